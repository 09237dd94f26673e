// marvane-demo: writes a complete demonstration clinic (setup databases, the suite's data
// databases, drive table) for trying the program and for the tests.
//
//   marvane-demo --out DIR [--scale N] [--seed N]
//
// Three departments: "01.내과" and "02.소아과" share their patients, yearly visits, orders and
// claims under drive C: (through ini/drives.ini); "03.산부인과" keeps its own under DATA\DEPT3,
// relative to the clinic folder. Masters are shared by all. Two calendar years of data.

#include "core/version.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <string>
#include <variant>
#include <vector>

namespace {

// ------------------------------------------------------------------ helpers

struct Rng {
    quint64 s;
    quint64 next() {
        quint64 z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int range(int lo, int hi) { return lo + int(next() % quint64(hi - lo + 1)); } // inclusive
    bool chance(int percent) { return range(1, 100) <= percent; }
    template <typename T> const T& pick(const std::vector<T>& v) { return v[size_t(range(0, int(v.size()) - 1))]; }
};

using V = std::variant<std::monostate, qint64, double, QString>;

[[noreturn]] void die(const QString& m) {
    std::fprintf(stderr, "marvane-demo: %s\n", m.toUtf8().constData());
    std::exit(1);
}

class Db {
public:
    explicit Db(const QString& path) : path_(path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(path);
        if (sqlite3_open(QFile::encodeName(path).constData(), &h_) != SQLITE_OK)
            die(QStringLiteral("열 수 없음: ") + path);
        exec("PRAGMA journal_mode = DELETE; PRAGMA synchronous = OFF; BEGIN");
    }
    ~Db() {
        exec("COMMIT");
        sqlite3_close(h_);
    }
    void exec(const QString& sql) {
        char* err = nullptr;
        if (sqlite3_exec(h_, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK)
            die(path_ + QStringLiteral(": ") + QString::fromUtf8(err) + QStringLiteral("\n") + sql);
    }
    sqlite3* handle() const { return h_; }
    const QString& path() const { return path_; }

private:
    QString path_;
    sqlite3* h_ = nullptr;
};

// A table: "name:type" columns (type i, r or t), created with text columns folding case as
// the suite's indexes do, and a prepared insert.
class Table {
public:
    Table(Db& db, const QString& name, const QStringList& columns) : db_(db), name_(name) {
        QStringList defs, marks;
        for (const QString& c : columns) {
            const int colon = c.indexOf(u':');
            const QString n = c.left(colon);
            const QChar t = c.at(colon + 1);
            names_ << n;
            defs << QStringLiteral("\"%1\" %2")
                        .arg(n, t == u'i'   ? QStringLiteral("INTEGER")
                                : t == u'r' ? QStringLiteral("REAL")
                                            : QStringLiteral("TEXT COLLATE NOCASE"));
            marks << QStringLiteral("?");
        }
        db.exec(QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(name, defs.join(QStringLiteral(", "))));
        const QByteArray sql = QStringLiteral("INSERT INTO \"%1\" VALUES (%2)").arg(name, marks.join(u',')).toUtf8();
        if (sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &ins_, nullptr) != SQLITE_OK)
            die(QString::fromUtf8(sqlite3_errmsg(db.handle())));
    }
    ~Table() { sqlite3_finalize(ins_); }
    int column(const QString& n) const { return int(names_.indexOf(n)); }
    int columns() const { return int(names_.size()); }
    void insert(const std::vector<V>& row) {
        for (int i = 0; i < columns(); ++i) {
            const V v = i < int(row.size()) ? row[size_t(i)] : V();
            if (std::holds_alternative<qint64>(v))
                sqlite3_bind_int64(ins_, i + 1, std::get<qint64>(v));
            else if (std::holds_alternative<double>(v))
                sqlite3_bind_double(ins_, i + 1, std::get<double>(v));
            else if (std::holds_alternative<QString>(v)) {
                const QByteArray u = std::get<QString>(v).toUtf8();
                sqlite3_bind_text(ins_, i + 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
            } else
                sqlite3_bind_null(ins_, i + 1);
        }
        if (sqlite3_step(ins_) != SQLITE_DONE)
            die(db_.path() + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db_.handle())));
        sqlite3_reset(ins_);
    }
    // A row given by column name.
    struct Row {
        Table& t;
        std::vector<V> v;
        Row& set(const QString& n, const V& x) {
            const int i = t.column(n);
            if (i < 0) die(QStringLiteral("열 없음: ") + n);
            v[size_t(i)] = x;
            return *this;
        }
        void insert() { t.insert(v); }
    };
    Row row() { return Row{*this, std::vector<V>(size_t(columns()))}; }
    void index(const QString& name, const QString& cols, bool unique = false) {
        db_.exec(QStringLiteral("CREATE %1INDEX \"%2_%3\" ON \"%3\" (%4)")
                     .arg(unique ? QStringLiteral("UNIQUE ") : QString(), name, name_, cols));
    }
    // Index named exactly as the suite names it (the lookups seek index "code" or "key").
    void namedIndex(const QString& name, const QString& cols) {
        db_.exec(QStringLiteral("CREATE INDEX \"%2:%1\" ON \"%2\" (%3)").arg(name, name_, cols));
    }

private:
    Db& db_;
    QString name_;
    QStringList names_;
    sqlite3_stmt* ins_ = nullptr;
};

QStringList numbered(const QString& prefix, int from, int to, const QString& type, const QString& suffix = {}) {
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << prefix + QString::number(i) + suffix + u':' + type;
    return out;
}
QStringList numberedFront(int from, int to, const QString& word, const QString& type) {
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QString::number(i) + word + u':' + type;
    return out;
}

QString d8(int y, int m, int d) {
    return QStringLiteral("%1%2%3").arg(y, 4, 10, QChar(u'0')).arg(m, 2, 10, QChar(u'0')).arg(d, 2, 10, QChar(u'0'));
}

// ------------------------------------------------------------------ clinic content

const std::vector<QString> kSurnames = {u"김"_qs, u"이"_qs, u"박"_qs, u"최"_qs, u"정"_qs, u"강"_qs, u"조"_qs,
                                        u"윤"_qs, u"장"_qs, u"임"_qs, u"한"_qs, u"오"_qs, u"서"_qs, u"신"_qs,
                                        u"권"_qs, u"황"_qs, u"안"_qs, u"송"_qs, u"류"_qs, u"홍"_qs};
// Given names by sex (a name goes with the sex digit of its registration number).
const std::vector<QString> kGivenMale = {u"민준"_qs, u"도윤"_qs, u"하준"_qs, u"예준"_qs, u"시우"_qs, u"영수"_qs,
                                         u"철수"_qs, u"정호"_qs, u"현우"_qs, u"지훈"_qs, u"복동"_qs};
const std::vector<QString> kGivenFemale = {u"서연"_qs, u"지우"_qs, u"서윤"_qs, u"하은"_qs, u"지민"_qs, u"순자"_qs,
                                           u"영희"_qs, u"미경"_qs, u"수빈"_qs, u"은지"_qs, u"말순"_qs};
// Streets with the post codes of their neighbourhoods (the suite keeps six-digit post codes).
struct Street {
    QString name;
    std::vector<QString> posts;
};
const std::vector<Street> kStreets = {
    {u"서울특별시 강남구 테헤란로"_qs, {u"135080"_qs, u"135081"_qs, u"135280"_qs}},
    {u"서울특별시 송파구 올림픽로"_qs, {u"138240"_qs, u"138220"_qs}},
    {u"경기도 성남시 분당구 판교로"_qs, {u"463400"_qs, u"463401"_qs, u"463070"_qs}},
    {u"인천광역시 남동구 인주대로"_qs, {u"405820"_qs, u"405220"_qs}},
    {u"부산광역시 해운대구 센텀중앙로"_qs, {u"612020"_qs, u"612021"_qs}},
    {u"대구광역시 수성구 달구벌대로"_qs, {u"706010"_qs, u"706020"_qs}},
};

struct Disease {
    QString code, name;
};
const std::vector<Disease> kDiseases = {
    {u"J00"_qs, u"급성 비인두염[감기]"_qs},   {u"J20.9"_qs, u"상세불명의 급성 기관지염"_qs},
    {u"I10"_qs, u"본태성(일차성) 고혈압"_qs}, {u"E11.9"_qs, u"합병증을 동반하지 않은 2형 당뇨병"_qs},
    {u"K29.7"_qs, u"상세불명의 위염"_qs},     {u"M54.5"_qs, u"요통"_qs},
    {u"F20.0"_qs, u"편집형 조현병"_qs},       {u"F32.9"_qs, u"상세불명의 우울에피소드"_qs},
    {u"H10.9"_qs, u"상세불명의 결막염"_qs},   {u"S93.4"_qs, u"발목의 염좌 및 긴장"_qs},
    {u"O80.0"_qs, u"두정위 자연분만"_qs},     {u"Z23.5"_qs, u"파상풍 예방접종"_qs},
};

// A fee item of the master: Korean name (nmk5), English name (nme5, the name the order lists
// show), price, its classes br1 (항목분류), br3 (일반분류), br4 (추가분류), br5 (마약분류), the
// claim item its amounts are claimed under (2 진찰료, 6 투약료(약품), 7 주사료(행위), 8 주사료(약품),
// 10 처치및수술료, 11 검사료, 12 영상진단료, 15 재활및물리치료료, 16 정신요법료, 21 초음파진단료) and
// whether insurance covers it (급여) or the patient pays it all (비급여).
struct Fee {
    QString code, nameK, nameE;
    int price = 0;
    int br1 = 0, br3 = 0, br4 = 1, br5 = 0;
    int claimItem = 2;
    bool covered = true;
    QString unit = u"회"_qs;
};
const std::vector<Fee> kFees = {
    {u"AA154"_qs, u"초진진찰료"_qs, u"Initial consultation"_qs, 17610, 1, 1, 1, 0, 2, true},
    {u"AA254"_qs, u"재진진찰료"_qs, u"Follow-up consultation"_qs, 12590, 1, 1, 1, 0, 2, true},
    {u"B1010"_qs, u"일반혈액검사"_qs, u"CBC"_qs, 3600, 31, 14, 1, 0, 11, true},
    {u"C3711"_qs, u"혈당검사"_qs, u"Glucose"_qs, 1200, 31, 14, 1, 0, 11, true},
    {u"HA010"_qs, u"흉부촬영"_qs, u"Chest PA"_qs, 9800, 33, 15, 1, 0, 12, true},
    {u"KK010"_qs, u"근육주사"_qs, u"IM injection"_qs, 1400, 16, 5, 1, 0, 7, true},
    {u"KK020"_qs, u"정맥주사"_qs, u"IV injection"_qs, 2100, 17, 5, 1, 0, 7, true},
    {u"MM010"_qs, u"물리치료(표층열)"_qs, u"Hot pack"_qs, 1100, 24, 7, 1, 0, 15, true},
    {u"NP100"_qs, u"정신요법"_qs, u"Psychotherapy"_qs, 15400, 25, 29, 1, 0, 16, true},
    {u"M0111"_qs, u"단순처치"_qs, u"Simple dressing"_qs, 1620, 26, 9, 1, 0, 10, true},
    {u"641900"_qs, u"타이레놀정500mg"_qs, u"Tylenol 500mg"_qs, 50, 12, 3, 3, 0, 6, true, u"정"_qs},
    {u"642100"_qs, u"아목시실린캡슐"_qs, u"Amoxicillin cap"_qs, 120, 12, 3, 4, 0, 6, true, u"캡슐"_qs},
    {u"655500"_qs, u"졸피뎀정"_qs, u"Zolpidem 10mg"_qs, 300, 12, 3, 4, 2, 6, true, u"정"_qs},
    {u"658800"_qs, u"염산페치딘주"_qs, u"Pethidine inj"_qs, 900, 16, 5, 3, 1, 8, true, u"앰플"_qs},
    {u"ab12"_qs, u"연고(소)"_qs, u"Ointment"_qs, 800, 13, 4, 3, 0, 6, true, u"개"_qs},
    {u"EB441"_qs, u"상복부초음파"_qs, u"Upper abdominal US"_qs, 60000, 31, 27, 1, 0, 21, false},
    {u"X0010"_qs, u"예방접종(인플루엔자)"_qs, u"Influenza vaccine"_qs, 25000, 21, 5, 1, 0, 8, false},
};
const Fee& fee(const QString& code) {
    for (const Fee& f : kFees)
        if (f.code == code) return f;
    die(QStringLiteral("수가 없음: ") + code);
}

struct Insurer {
    QString code, name;
    int gb;
};
const std::vector<Insurer> kInsurers = {
    {u"11110"_qs, u"서울의료보험조합"_qs, 1}, {u"11120"_qs, u"부산의료보험조합"_qs, 1},
    {u"21000"_qs, u"공무원교직원공단"_qs, 3}, {u"31100"_qs, u"강남구청"_qs, 2},
    {u"31200"_qs, u"송파구청"_qs, 2},         {u"31300"_qs, u"성남시청"_qs, 2},
    {u"12000"_qs, u"인천의료보험조합"_qs, 1}, {u"13000"_qs, u"대구의료보험조합"_qs, 1},
    {u"14000"_qs, u"광주의료보험조합"_qs, 1}, {u"15000"_qs, u"대전의료보험조합"_qs, 1},
    {u"16000"_qs, u"울산의료보험조합"_qs, 1}, {u"17000"_qs, u"경기의료보험조합"_qs, 1},
};

struct Patient {
    QString code, name, id, tel, post, addr1, addr2, guardian, insurer;
    int dept = 0, room = 0;
    int birthYear = 0;
    bool female = false;
};

// A diagnosis the patient's department would make: colds, bronchitis, gastritis at every
// department; hypertension, diabetes, back pain, depression and schizophrenia at the
// internist; conjunctivitis, sprains and vaccinations at the paediatrician; deliveries (of
// women) and vaccinations at the obstetrician.
const Disease& diagnosis(Rng& r, const Patient& p) {
    static const std::vector<int> internist = {0, 0, 1, 2, 2, 2, 3, 3, 4, 5, 6, 7, 9};
    static const std::vector<int> paediatrician = {0, 0, 0, 1, 1, 4, 8, 8, 9, 11, 11};
    static const std::vector<int> obstetrician = {10, 10, 10, 10, 11, 0, 4};
    const std::vector<int>& kinds = p.dept == 2 ? paediatrician : p.dept == 3 && p.female ? obstetrician : internist;
    return kDiseases[size_t(r.pick(kinds))];
}

struct Params {
    QString out;
    int scale = 1;
    quint64 seed = 1;
};

// A data set: the databases that one or more departments share.
struct DataSet {
    QString root;      // native folder
    QString suiteRoot; // as the setup database names it
    std::vector<Patient> patients;
    int depts[2];
    int deptCount;
};

// A registration number of a patient of the department: six birth-date digits, the sex-and-
// century digit (1/2 born 1900-1999, 3/4 from 2000, 5-8 the same for foreign residents) and six
// more. Ages fit the department: children at the paediatrician, women of child-bearing age and
// some older women at the obstetrician, adults of every age at the internist. About three in a
// hundred are foreign residents; nobody is born before 1900 (digits 9 and 0).
struct Birth {
    QString id;
    int year = 0;
    bool female = false;
};
Birth residentNumber(Rng& r, int dept) {
    Birth b;
    if (dept == 2) {
        b.year = r.range(2010, 2024);
        b.female = r.chance(50);
    } else if (dept == 3) {
        b.year = r.chance(80) ? r.range(1981, 2004) : r.range(1950, 1980);
        b.female = true;
    } else {
        // adults, half of them past sixty
        b.year = r.chance(50) ? r.range(1935, 1965) : r.range(1966, 2005);
        b.female = r.chance(55);
    }
    const bool foreign = r.chance(3);
    const int c = (b.year >= 2000 ? 3 : 1) + (b.female ? 1 : 0) + (foreign ? 4 : 0);
    const int m = r.range(1, 12), d = r.range(1, 28);
    b.id = QStringLiteral("%1%2%3%4%5")
               .arg(b.year % 100, 2, 10, QChar(u'0'))
               .arg(m, 2, 10, QChar(u'0'))
               .arg(d, 2, 10, QChar(u'0'))
               .arg(c)
               .arg(r.range(0, 999999), 6, 10, QChar(u'0'));
    return b;
}

void writeSetup(const Params& p, int k, const QString& name, const QMap<int, QString>& values) {
    Db db(p.out + (k == 1 ? QStringLiteral("/setup.mdb") : QStringLiteral("/setup%1.mdb").arg(k)));
    Table t(db, QStringLiteral("setup"), {QStringLiteral("code:i"), QStringLiteral("nm:t")});
    t.insert({qint64(12), name});
    for (auto it = values.begin(); it != values.end(); ++it)
        t.insert({qint64(it.key()), it.value()});
    t.insert({qint64(501), QStringLiteral("읽지 않는 코드")});
}

void writeMasters(const QString& dir) {
    {
        Db db(dir + QStringLiteral("/JOHAP.mdb"));
        Table t(db, QStringLiteral("johap"),
                {QStringLiteral("code:t"), QStringLiteral("nm:t"), QStringLiteral("gb:i")});
        for (const Insurer& i : kInsurers)
            t.insert({i.code, i.name, qint64(i.gb)});
        t.namedIndex(QStringLiteral("code"), QStringLiteral("code"));
    }
    {
        Db db(dir + QStringLiteral("/dis.mdb"));
        Table t(db, QStringLiteral("dis"),
                {QStringLiteral("code:t"), QStringLiteral("nmk:t"), QStringLiteral("nme:t")});
        for (const Disease& d : kDiseases)
            t.insert({d.code, d.name, QString()});
        t.namedIndex(QStringLiteral("code"), QStringLiteral("code"));
    }
    QStringList mediCols = {QStringLiteral("code:t"),   QStringLiteral("nme5:t"), QStringLiteral("nmk5:t"),
                            QStringLiteral("ycode5:t"), QStringLiteral("unit:t"), QStringLiteral("gp:t"),
                            QStringLiteral("nm:t")};
    mediCols << numbered(QStringLiteral("jk"), 1, 5, QStringLiteral("t"))
             << numbered(QStringLiteral("price1"), 1, 5, QStringLiteral("r"))
             << numbered(QStringLiteral("price2"), 1, 5, QStringLiteral("r")) << QStringLiteral("price35:r")
             << QStringLiteral("price45:r") << QStringLiteral("price55:r")
             << numbered(QStringLiteral("br"), 1, 5, QStringLiteral("i"));
    for (const QString& file : {QStringLiteral("/Medi.mdb"), QStringLiteral("/MEDI2.mdb")}) {
        Db db(dir + file);
        Table t(db, QStringLiteral("medi"), mediCols);
        const bool second = file.contains(u'2');
        for (const Fee& f : kFees) {
            auto r = t.row();
            r.set(QStringLiteral("code"), f.code)
                .set(QStringLiteral("nmk5"), f.nameK)
                .set(QStringLiteral("nme5"), f.nameE)
                .set(QStringLiteral("ycode5"), f.code.left(4))
                .set(QStringLiteral("unit"), f.unit)
                .set(QStringLiteral("jk5"), QStringLiteral("20240101"))
                .set(QStringLiteral("price15"), double(f.price))
                .set(QStringLiteral("price25"), double(f.price))
                .set(QStringLiteral("price35"), double(f.price * 2))
                .set(QStringLiteral("price45"), 0.0)
                .set(QStringLiteral("price55"), 0.0)
                .set(QStringLiteral("br1"), qint64(f.br1))
                .set(QStringLiteral("br2"), qint64(0))
                .set(QStringLiteral("br3"), qint64(f.br3))
                .set(QStringLiteral("br4"), qint64(f.br4))
                .set(QStringLiteral("br5"), qint64(f.br5));
            r.insert();
        }
        if (second) {
            auto r = t.row();
            r.set(QStringLiteral("code"), QStringLiteral("ZZ999"))
                .set(QStringLiteral("nme5"), QStringLiteral("공용수가(예시)"))
                .set(QStringLiteral("br1"), qint64(0))
                .set(QStringLiteral("br4"), qint64(5))
                .set(QStringLiteral("br5"), qint64(0));
            r.insert();
        }
        // Dated prices of the price table: item 25 (psychiatric day rate), 41 (fixed-amount
        // threshold), 44..49 (shares), 65/66 (outpatient rates). Unused steps start in 9999.
        // They are rows of the department's own fee master (the common one has none), named
        // for what they are, so that the registered-fees list tells them from fee items.
        if (second) {
            t.namedIndex(QStringLiteral("code"), QStringLiteral("code"));
            continue;
        }
        struct Step {
            int item;
            QString from[5];
            double p1[5];
        };
        const QMap<int, QString> stepNames = {
            {25, u"정신과 입원 정액(1일)"_qs},           {41, u"외래 정액 기준 진료비"_qs},
            {44, u"의료급여 1종 본인부담"_qs},           {45, u"의료급여 2종 외래 본인부담(1일)"_qs},
            {46, u"의료급여 2종 입원 본인부담률(%)"_qs}, {47, u"장애인기금 외래 부담(1일)"_qs},
            {49, u"의료급여 2종 외래 본인부담률(%)"_qs}, {65, u"정신과 외래 정액(1일)"_qs},
            {66, u"정신과 외래 투약일 정액(1일)"_qs},
        };
        const std::vector<Step> steps = {
            {25,
             {u"19990101"_qs, u"19991115"_qs, u"20250101"_qs, u"99991231"_qs, u"99991231"_qs},
             {30000, 32000, 41000, 0, 0}},
            {41,
             {u"19990101"_qs, u"20250101"_qs, u"20260101"_qs, u"99991231"_qs, u"99991231"_qs},
             {15000, 18000, 20000, 0, 0}},
            // Class 1 pays nothing itself: the price is both a per cent (inpatient) and won a day.
            {44, {u"19990101"_qs, u"99991231"_qs, u"99991231"_qs, u"99991231"_qs, u"99991231"_qs}, {0, 0, 0, 0, 0}},
            {45, {u"19990101"_qs, u"99991231"_qs, u"99991231"_qs, u"99991231"_qs, u"99991231"_qs}, {1500, 0, 0, 0, 0}},
            {46, {u"19990101"_qs, u"99991231"_qs, u"99991231"_qs, u"99991231"_qs, u"99991231"_qs}, {15, 0, 0, 0, 0}},
            {47, {u"19990101"_qs, u"99991231"_qs, u"99991231"_qs, u"99991231"_qs, u"99991231"_qs}, {500, 0, 0, 0, 0}},
            {49, {u"19990101"_qs, u"99991231"_qs, u"99991231"_qs, u"99991231"_qs, u"99991231"_qs}, {15, 0, 0, 0, 0}},
            {65,
             {u"19990101"_qs, u"20250101"_qs, u"99991231"_qs, u"99991231"_qs, u"99991231"_qs},
             {2500, 2770, 0, 0, 0}},
            {66,
             {u"19990101"_qs, u"20250101"_qs, u"99991231"_qs, u"99991231"_qs, u"99991231"_qs},
             {1100, 1210, 0, 0, 0}},
        };
        for (const Step& s : steps) {
            auto r = t.row();
            r.set(QStringLiteral("code"), QStringLiteral("zx%1").arg(s.item))
                .set(QStringLiteral("nmk5"), QStringLiteral("[단가표 %1] ").arg(s.item) + stepNames.value(s.item))
                .set(QStringLiteral("nme5"), QStringLiteral("Price table %1").arg(s.item));
            for (int k = 0; k < 5; ++k) {
                r.set(QStringLiteral("jk%1").arg(k + 1), s.from[k]);
                r.set(QStringLiteral("price1%1").arg(k + 1), s.p1[k]);
                r.set(QStringLiteral("price2%1").arg(k + 1), s.p1[k]);
            }
            r.insert();
        }
        t.namedIndex(QStringLiteral("code"), QStringLiteral("code"));
    }
    {
        Db db(dir + QStringLiteral("/select.mdb"));
        for (const QString& name :
             {QStringLiteral("past"), QStringLiteral("pre"), QStringLiteral("dis"), QStringLiteral("medi")}) {
            Table t(db, name, {QStringLiteral("code:t"), QStringLiteral("nm:t"), QStringLiteral("gp:t")});
            for (int i = 1; i <= 12; ++i)
                t.insert({QStringLiteral("%1%2").arg(name.left(2).toUpper()).arg(i, 3, 10, QChar(u'0')),
                          QStringLiteral("%1 항목 %2").arg(name).arg(i),
                          i % 5 == 0 ? QStringLiteral("*") : QStringLiteral("%1").arg(i % 3)});
            if (name == QLatin1String("medi"))
                for (const Fee& f : kFees)
                    t.insert({f.code, f.nameK, QStringLiteral("1")});
        }
    }
}

void writeRoutine(const QString& path) {
    Db db(path);
    QStringList slipCols = {QStringLiteral("Key:t"), QStringLiteral("defday:t"), QStringLiteral("tt2:t")};
    for (const QString& w : {QStringLiteral("code"), QStringLiteral("nm"), QStringLiteral("dos"), QStringLiteral("day"),
                             QStringLiteral("yb"), QStringLiteral("sw")})
        slipCols << numberedFront(1, 30, w,
                                  w == QLatin1String("dos")                                 ? QStringLiteral("r")
                                  : (w == QLatin1String("day") || w == QLatin1String("sw")) ? QStringLiteral("i")
                                                                                            : QStringLiteral("t"));
    Table slip(db, QStringLiteral("slip"), slipCols);
    QStringList disCols = {QStringLiteral("key:t")};
    disCols << numberedFront(1, 6, QStringLiteral("code"), QStringLiteral("t"))
            << numberedFront(1, 6, QStringLiteral("nm"), QStringLiteral("t"));
    Table dis(db, QStringLiteral("dis"), disCols);
    QStringList preCols = {QStringLiteral("key:t")};
    preCols << numberedFront(1, 30, QStringLiteral("pre"), QStringLiteral("t"));
    Table pre(db, QStringLiteral("present"), preCols);
    const QStringList sets = {QStringLiteral("감기"), QStringLiteral("고혈압"), QStringLiteral("위염")};
    for (int s = 0; s < sets.size(); ++s) {
        auto r = slip.row();
        r.set(QStringLiteral("Key"), sets[s])
            .set(QStringLiteral("defday"), QStringLiteral("3"))
            .set(QStringLiteral("tt2"), QStringLiteral("1"));
        for (int k = 1; k <= 3; ++k) {
            const Fee& f = kFees[size_t((s * 3 + k) % int(kFees.size()))];
            r.set(QStringLiteral("%1code").arg(k), f.code)
                .set(QStringLiteral("%1nm").arg(k), f.nameK)
                .set(QStringLiteral("%1dos").arg(k), 1.0)
                .set(QStringLiteral("%1day").arg(k), qint64(3))
                .set(QStringLiteral("%1yb").arg(k), QStringLiteral("1"))
                .set(QStringLiteral("%1sw").arg(k), qint64(0));
        }
        r.insert();
        if (s < 2) {
            auto d = dis.row();
            d.set(QStringLiteral("key"), sets[s])
                .set(QStringLiteral("1code"), kDiseases[size_t(s)].code)
                .set(QStringLiteral("1nm"), kDiseases[size_t(s)].name)
                .set(QStringLiteral("2code"), kDiseases[size_t(s + 4)].code)
                .set(QStringLiteral("2nm"), kDiseases[size_t(s + 4)].name);
            d.insert();
            auto p = pre.row();
            p.set(QStringLiteral("key"), sets[s])
                .set(QStringLiteral("1pre"), QStringLiteral("%1 증상").arg(sets[s]))
                .set(QStringLiteral("2pre"), QStringLiteral("약 처방"));
            p.insert();
        }
    }
    dis.namedIndex(QStringLiteral("key"), QStringLiteral("key"));
    pre.namedIndex(QStringLiteral("key"), QStringLiteral("key"));
}

struct Visit;
void writeClaimFile(const QString& path, const std::vector<Visit>& visits, Rng& rng, int year, int month);
QString formatDay(const QString& ymd) {
    return ymd.left(4) + u'-' + ymd.mid(4, 2) + u'-' + ymd.mid(6, 2);
}

// One fee line of a visit: the item, the quantity a day and the days.
struct Line {
    const Fee* fee = nullptr;
    int dos = 1, day = 1;
    qint64 amount() const { return qint64(fee->price) * dos * day; }
};

struct Visit {
    const Patient* p = nullptr;
    QString ymd;
    int gb1 = 0, tn1 = 0, gb3 = 0, gb5 = 0, dept = 0;
    qint64 tot = 0, b = 0, c = 0, m = 0, h = 0, i = 0, s = 0, dc = 0;
    int tn4 = 0;
    std::vector<Line> lines; // the consultation first, once per visit
};

// Visit kinds that are first visits (as the registered-patients report counts them).
bool isFirstVisit(int tn1) {
    for (int k : {1, 2, 3, 7, 8, 11, 13, 15})
        if (tn1 == k) return true;
    return false;
}

// What a visit is treated with: one consultation (초진 on a first visit, else 재진) and what
// the department usually adds: prescriptions for some days, an injection, tests, an X-ray,
// physiotherapy, psychotherapy, an ultrasound or a vaccination the patient pays alone.
std::vector<Line> treatment(Rng& r, int dept, int tn1) {
    std::vector<Line> out;
    out.push_back({&fee(isFirstVisit(tn1) ? u"AA154"_qs : u"AA254"_qs), 1, 1});
    auto add = [&](const QString& code, int dos, int day) { out.push_back({&fee(code), dos, day}); };
    const int days = r.pick(std::vector<int>{3, 3, 3, 5, 5, 7, 7, 14, 30});
    if (r.chance(dept == 3 ? 30 : 75)) {
        add(u"641900"_qs, r.range(2, 3), days);
        if (r.chance(40)) add(u"642100"_qs, 3, std::min(days, 7));
        if (r.chance(4)) add(u"655500"_qs, 1, days);
    }
    if (r.chance(10)) add(u"ab12"_qs, 1, 1);
    if (r.chance(20)) add(r.chance(60) ? u"KK010"_qs : u"KK020"_qs, 1, 1);
    if (r.chance(1)) add(u"658800"_qs, 1, 1);
    if (r.chance(dept == 2 ? 8 : 18)) {
        add(u"B1010"_qs, 1, 1);
        if (r.chance(60)) add(u"C3711"_qs, 1, 1);
    }
    if (r.chance(dept == 3 ? 3 : 8)) add(u"HA010"_qs, 1, 1);
    if (dept == 1 && r.chance(12)) add(u"MM010"_qs, 1, 1);
    if (dept == 1 && r.chance(4)) add(u"NP100"_qs, 1, 1);
    if (r.chance(4)) add(u"M0111"_qs, 1, 1);
    if (r.chance(dept == 3 ? 45 : 4)) add(u"EB441"_qs, 1, 1);
    if (r.chance(dept == 2 ? 10 : 4)) add(u"X0010"_qs, 1, 1);
    return out;
}

// Insurance class 0..17 in an outpatient clinic's proportions: two visits in three insured
// outpatients (01), then uninsured (00) and medical-aid outpatients (02, 03), a few of every
// other class (car and work accidents, the inpatient classes of the few admissions).
int insuranceClass(Rng& r) {
    static const std::vector<std::pair<int, int>> weights = {{0, 6},  {1, 60}, {2, 4},  {3, 4},  {4, 1},  {5, 1},
                                                             {6, 1},  {7, 2},  {8, 1},  {9, 1},  {10, 1}, {11, 1},
                                                             {12, 2}, {13, 1}, {14, 2}, {15, 1}, {16, 1}, {17, 1}};
    static const std::vector<int> classes = [] {
        std::vector<int> out;
        for (const auto& [c, w] : weights)
            out.insert(out.end(), size_t(w), c);
        return out;
    }();
    return r.pick(classes);
}

void writeDataSet(const Params& p, Rng& rng, DataSet& ds, int patientCount, int visitsPerYear, bool ownVaccine) {
    const QString root = ds.root;
    QDir().mkpath(root);
    // patients
    {
        Db db(root + QStringLiteral("/PERSON.mdb"));
        Table t(db, QStringLiteral("person"),
                {QStringLiteral("code:t"), QStringLiteral("nm:t"), QStringLiteral("ymd:t"), QStringLiteral("id:t"),
                 QStringLiteral("pnm5:t"), QStringLiteral("pid:t"), QStringLiteral("jh5:t"), QStringLiteral("jhnm5:t"),
                 QStringLiteral("jhid5:t"), QStringLiteral("tel:t"), QStringLiteral("post:t"),
                 QStringLiteral("addr1:t"), QStringLiteral("addr2:t"), QStringLiteral("gb2:i"),
                 QStringLiteral("gb5:i")});
        for (int k = 0; k < patientCount; ++k) {
            Patient pt;
            pt.code = QStringLiteral("%1").arg((ds.depts[0] == 3 ? 500000 : 100000) + k + 1, 6, 10, QChar(u'0'));
            pt.dept = ds.depts[k % ds.deptCount];
            const Birth birth = residentNumber(rng, pt.dept);
            pt.id = birth.id;
            pt.birthYear = birth.year;
            pt.female = birth.female;
            pt.name = rng.pick(kSurnames) + rng.pick(birth.female ? kGivenFemale : kGivenMale);
            pt.tel = QStringLiteral("010-%1-%2").arg(rng.range(1000, 9999)).arg(rng.range(1000, 9999));
            const Street& street = rng.pick(kStreets);
            pt.post = rng.pick(street.posts);
            pt.addr1 = street.name + QStringLiteral(" %1").arg(rng.range(1, 400));
            pt.addr2 = QStringLiteral("%1동 %2호").arg(rng.range(101, 120)).arg(rng.range(101, 1504));
            pt.guardian = rng.pick(kSurnames) + rng.pick(rng.chance(50) ? kGivenFemale : kGivenMale);
            pt.insurer = rng.pick(kInsurers).code;
            pt.room = rng.range(0, 6);
            ds.patients.push_back(pt);
            // registered in the clinic's years, not before the patient was born
            const int ry = rng.range(std::max(2015, pt.birthYear), 2026), rm = rng.range(1, 12), rd = rng.range(1, 28);
            t.insert({pt.code, pt.name, d8(ry, rm, rd), pt.id, pt.guardian, pt.id.left(6), pt.insurer, pt.guardian,
                      QStringLiteral("%1").arg(rng.range(10000000, 99999999)), pt.tel, pt.post, pt.addr1, pt.addr2,
                      qint64(pt.dept), qint64(pt.room)});
        }
        // A chart number written with a lower-case letter and blanks, as older records have.
        t.insert({QStringLiteral("a00001"), QStringLiteral("홍길동"), QStringLiteral("20200105"),
                  QStringLiteral("8001011234567"), QStringLiteral("홍판서"), QString(), QString(), QString(), QString(),
                  QStringLiteral("02-123-4567"), QStringLiteral("110240"),
                  QStringLiteral("  서울특별시 종로구 율곡로 1  "), QStringLiteral("101호"), qint64(ds.depts[0]),
                  qint64(0)});
        t.namedIndex(QStringLiteral("code"), QStringLiteral("code"));
        t.index(QStringLiteral("nm"), QStringLiteral("nm"));
        t.index(QStringLiteral("id"), QStringLiteral("id"));
    }
    const int n = int(ds.patients.size());
    // visits by year, with their orders, claims and claim details by month
    std::vector<std::vector<Visit>> byMonth(24);
    QHash<QString, QDate> lastVisit; // each patient's latest visit so far
    for (int year : {2025, 2026}) {
        Db db(root + QStringLiteral("/YEAR/list%1.mdb").arg(year));
        Table t(db, QStringLiteral("list"),
                {QStringLiteral("key:i"),    QStringLiteral("code:t"),     QStringLiteral("nm:t"),
                 QStringLiteral("ymd:t"),    QStringLiteral("sw1:i"),      QStringLiteral("gb1:i"),
                 QStringLiteral("tn1:i"),    QStringLiteral("gb2:i"),      QStringLiteral("gb3:i"),
                 QStringLiteral("gb5:i"),    QStringLiteral("ascode:t"),   QStringLiteral("sw4:i"),
                 QStringLiteral("tn4:i"),    QStringLiteral("totprice:i"), QStringLiteral("bprice:i"),
                 QStringLiteral("cprice:i"), QStringLiteral("mprice:i"),   QStringLiteral("hprice:i"),
                 QStringLiteral("iprice:i"), QStringLiteral("sprice:i"),   QStringLiteral("dc:i")});
        const int lastMonth = 12;
        std::vector<Visit> visits;
        visits.reserve(size_t(visitsPerYear));
        for (int v = 0; v < visitsPerYear; ++v) {
            Visit x;
            x.p = &ds.patients[size_t(rng.range(0, n - 1))];
            const int m = rng.range(1, lastMonth), d = rng.range(1, QDate(year, m, 1).daysInMonth());
            x.ymd = d8(year, m, d);
            x.gb1 = insuranceClass(rng);
            // most visits have no special treatment category; some are health checks, emergencies,
            // psychiatric, veterans' or disabled patients' visits, rarely anything else
            x.gb3 = rng.chance(90)   ? 0
                    : rng.chance(80) ? rng.pick(std::vector<int>{7, 7, 9, 10, 12, 13})
                                     : rng.range(1, 19);
            x.gb5 = x.p->room;
            x.dept = x.p->dept;
            visits.push_back(x);
        }
        std::sort(visits.begin(), visits.end(), [](const Visit& a, const Visit& b) { return a.ymd < b.ymd; });
        // In date order: a patient's first visit, the first after a month or more away and one
        // for a new complaint are first visits (초진: mostly by day, some at night or on a
        // holiday), the others revisits.
        static const std::vector<int> firstKinds = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 3, 7, 8, 11, 13, 15};
        static const std::vector<int> laterKinds = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 5, 6, 6, 9, 10, 12, 14, 16, 18};
        for (Visit& x : visits) {
            const QDate day = QDate::fromString(x.ymd, QStringLiteral("yyyyMMdd"));
            const auto seen = lastVisit.constFind(x.p->code);
            const bool first = seen == lastVisit.constEnd() || seen->daysTo(day) > 30 || rng.chance(15);
            lastVisit.insert(x.p->code, day);
            x.tn1 = rng.pick(first ? firstKinds : laterKinds);
            // The visit's amounts are its fee lines: the insured ones (급여) make the total, of
            // which the patient pays a share; the patient pays the others (비급여) alone.
            x.lines = treatment(rng, x.dept, x.tn1);
            for (const Line& l : x.lines)
                (l.fee->covered ? x.tot : x.s) += l.amount();
            x.b = x.gb1 == 0 ? x.tot : (x.tot * 3 / 10) / 100 * 100;
            x.c = x.tot - x.b;
            x.m = x.b + x.s;
            x.i = rng.chance(90) ? x.m : x.m - qint64(rng.range(1, 5)) * 1000;
            if (x.i < 0) x.i = 0;
            x.h = rng.chance(3) ? -qint64(rng.range(1, 3)) * 1000 : 0;
            x.dc = rng.chance(5) ? 1000 : 0;
            x.tn4 = rng.chance(5) ? 1 : 0;
        }
        qint64 key = 1;
        for (const Visit& x : visits) {
            const int sw1 = rng.chance(97) ? 9 : 1;
            t.insert({key++,
                      x.p->code,
                      x.p->name,
                      x.ymd,
                      qint64(sw1),
                      qint64(x.gb1),
                      qint64(x.tn1),
                      qint64(x.dept),
                      qint64(x.gb3),
                      qint64(x.gb5),
                      QStringLiteral("A%1").arg(x.gb1, 2, 10, QChar(u'0')),
                      qint64(rng.range(1, 3)),
                      qint64(x.tn4),
                      x.tot,
                      x.b,
                      x.c,
                      x.m,
                      x.h,
                      x.i,
                      x.s,
                      x.dc});
            if (sw1 == 9) byMonth[size_t((year - 2025) * 12 + x.ymd.mid(4, 2).toInt() - 1)].push_back(x);
        }
        t.index(QStringLiteral("ymd"), QStringLiteral("ymd"));
        t.index(QStringLiteral("code"), QStringLiteral("code"));
    }
    // monthly orders (slips only for a bounded number of patients at large scales)
    const int orderPatients = 3000;
    QHash<QString, int> patientIndex;
    for (int k = 0; k < n; ++k)
        patientIndex.insert(ds.patients[size_t(k)].code, k);
    for (int mi = 0; mi < 24; ++mi) {
        const int year = 2025 + mi / 12, month = mi % 12 + 1;
        const QString yymm = QStringLiteral("%1%2").arg(year % 100, 2, 10, QChar(u'0')).arg(month, 2, 10, QChar(u'0'));
        std::vector<Visit>& visits = byMonth[size_t(mi)];
        {
            Db db(root + QStringLiteral("/MONTH/slip%1.mdb").arg(yymm));
            QStringList slipCols = {QStringLiteral("ymd:t"),   QStringLiteral("code:t"),
                                    QStringLiteral("no:i"),    QStringLiteral("defday:t"),
                                    QStringLiteral("Johap:t"), QStringLiteral("boho_sung:t"),
                                    QStringLiteral("pnm:t"),   QStringLiteral("gb1:i"),
                                    QStringLiteral("gb2:i"),   QStringLiteral("gb3:i")};
            slipCols << numbered(QStringLiteral("code"), 1, 30, QStringLiteral("t"))
                     << numbered(QStringLiteral("nm"), 1, 30, QStringLiteral("t"))
                     << numbered(QStringLiteral("dos"), 1, 30, QStringLiteral("r"))
                     << numbered(QStringLiteral("day"), 1, 30, QStringLiteral("i"))
                     << numbered(QStringLiteral("yb"), 1, 30, QStringLiteral("t"))
                     << numbered(QStringLiteral("sw"), 1, 30, QStringLiteral("i"));
            Table slip(db, QStringLiteral("slip"), slipCols);
            QStringList preCols = {QStringLiteral("code:t"), QStringLiteral("ymd:t")};
            preCols << numbered(QStringLiteral("pre"), 1, 30, QStringLiteral("t"));
            Table pre(db, QStringLiteral("present"), preCols);
            QStringList disCols = {QStringLiteral("code:t"), QStringLiteral("sw:i")};
            disCols << numbered(QStringLiteral("code"), 1, 12, QStringLiteral("t"))
                    << numbered(QStringLiteral("nm"), 1, 12, QStringLiteral("t"))
                    << numbered(QStringLiteral("day"), 1, 12, QStringLiteral("t"));
            Table dis(db, QStringLiteral("dis"), disCols);
            QSet<QString> diagnosed;
            for (const Visit& x : visits) {
                if (patientIndex.value(x.p->code) >= orderPatients) continue;
                auto r = slip.row();
                r.set(QStringLiteral("ymd"), x.ymd)
                    .set(QStringLiteral("code"), x.p->code)
                    .set(QStringLiteral("no"), qint64(1))
                    .set(QStringLiteral("defday"), formatDay(x.ymd))
                    .set(QStringLiteral("Johap"), x.p->insurer)
                    .set(QStringLiteral("boho_sung"), QString())
                    .set(QStringLiteral("pnm"), x.p->guardian)
                    .set(QStringLiteral("gb1"), qint64(x.gb1))
                    .set(QStringLiteral("gb2"), qint64(x.tn1 > 6 ? 4 : x.tn1))
                    .set(QStringLiteral("gb3"), qint64(x.gb3));
                // the visit's own lines, the consultation first
                const int items = int(x.lines.size());
                for (int k = 1; k <= items; ++k) {
                    const Line& l = x.lines[size_t(k - 1)];
                    const bool marked = k > 1 && rng.chance(10);
                    r.set(QStringLiteral("code%1").arg(k), marked ? l.fee->code + QStringLiteral("+") : l.fee->code)
                        .set(QStringLiteral("nm%1").arg(k), l.fee->nameK)
                        .set(QStringLiteral("dos%1").arg(k), double(l.dos))
                        .set(QStringLiteral("day%1").arg(k), qint64(l.day))
                        .set(QStringLiteral("yb%1").arg(k), QStringLiteral("1"))
                        .set(QStringLiteral("sw%1").arg(k), qint64(k > 1 && rng.chance(10) ? 1 : 0));
                }
                r.set(QStringLiteral("nm%1").arg(items + 1), QStringLiteral("식후 30분 복용"));
                r.insert();
                if (rng.chance(60)) {
                    auto q = pre.row();
                    q.set(QStringLiteral("code"), x.p->code)
                        .set(QStringLiteral("ymd"), x.ymd)
                        .set(QStringLiteral("pre1"), QStringLiteral("C/C) 기침, 콧물"))
                        .set(QStringLiteral("pre2"), QStringLiteral("P/E) 인후 발적"));
                    q.insert();
                }
                if (!diagnosed.contains(x.p->code)) {
                    diagnosed.insert(x.p->code);
                    const Disease& d1 = diagnosis(rng, *x.p);
                    const Disease& d2 = diagnosis(rng, *x.p);
                    auto q = dis.row();
                    q.set(QStringLiteral("code"), x.p->code)
                        .set(QStringLiteral("sw"), qint64(1))
                        .set(QStringLiteral("code1"), d1.code)
                        .set(QStringLiteral("nm1"), d1.name)
                        .set(QStringLiteral("day1"), x.ymd)
                        .set(QStringLiteral("code2"), d2.code)
                        .set(QStringLiteral("nm2"), d2.name)
                        .set(QStringLiteral("day2"), x.ymd);
                    q.insert();
                }
            }
            slip.index(QStringLiteral("code"), QStringLiteral("code, ymd"));
            pre.index(QStringLiteral("code"), QStringLiteral("code, ymd"));
            dis.namedIndex(QStringLiteral("code"), QStringLiteral("code"));
        }
        // claim details of the month (every visit of the month)
        {
            Db db(root + QStringLiteral("/ASKMONTH/ask%1.mdb").arg(yymm));
            QStringList headCols = {QStringLiteral("key:i"),   QStringLiteral("code:t"),
                                    QStringLiteral("ymd:t"),   QStringLiteral("nae_bun:i"),
                                    QStringLiteral("johap:t"), QStringLiteral("johap_bun:i"),
                                    QStringLiteral("jong:i"),  QStringLiteral("yulyek:i")};
            headCols << numbered(QStringLiteral("he"), 2, 35, QStringLiteral("i"))
                     << numbered(QStringLiteral("i"), 2, 35, QStringLiteral("i"))
                     << numbered(QStringLiteral("ii"), 2, 35, QStringLiteral("i"))
                     << QStringList{QStringLiteral("he60:i"), QStringLiteral("i60:i"), QStringLiteral("ii60:i"),
                                    QStringLiteral("so1:i"),  QStringLiteral("so2:i"), QStringLiteral("pga:i"),
                                    QStringLiteral("tot:i"),  QStringLiteral("bu:i"),  QStringLiteral("jang:i"),
                                    QStringLiteral("dae:i"),  QStringLiteral("cho:i"), QStringLiteral("tn5:i"),
                                    QStringLiteral("tn4:i"),  QStringLiteral("tt1:t")};
            Table head(db, QStringLiteral("ask_head"), headCols);
            Table nae(db, QStringLiteral("ask_nae"),
                      {QStringLiteral("key:i"), QStringLiteral("code:t"), QStringLiteral("ymd:t"),
                       QStringLiteral("mcode:t"), QStringLiteral("ycode:t"), QStringLiteral("mem:t"),
                       QStringLiteral("dos:r"), QStringLiteral("day:i"), QStringLiteral("tot:i"),
                       QStringLiteral("price:i"), QStringLiteral("hang:t"), QStringLiteral("tt1:t"),
                       QStringLiteral("tn2:i")});
            Table dis(db, QStringLiteral("dis"),
                      {QStringLiteral("code:t"), QStringLiteral("dday:t"), QStringLiteral("dcode:t")});
            qint64 hk = 1, nk = 1;
            for (const Visit& x : visits) {
                auto r = head.row();
                r.set(QStringLiteral("key"), hk++)
                    .set(QStringLiteral("code"), x.p->code)
                    .set(QStringLiteral("ymd"), x.ymd)
                    .set(QStringLiteral("nae_bun"), qint64(x.gb1))
                    .set(QStringLiteral("johap"), x.p->insurer)
                    .set(QStringLiteral("johap_bun"), qint64(11))
                    .set(QStringLiteral("jong"), qint64(0))
                    .set(QStringLiteral("yulyek"), qint64(1))
                    .set(QStringLiteral("he60"), qint64(0))
                    .set(QStringLiteral("pga"), qint64(0))
                    .set(QStringLiteral("tot"), x.tot)
                    .set(QStringLiteral("bu"), x.b)
                    .set(QStringLiteral("jang"), qint64(0))
                    .set(QStringLiteral("dae"), qint64(0))
                    .set(QStringLiteral("cho"), x.c)
                    .set(QStringLiteral("tn5"), qint64(1))
                    .set(QStringLiteral("tn4"), qint64(3))
                    .set(QStringLiteral("tt1"), diagnosis(rng, *x.p).code);
                // Per claim item: how many lines, the insured amount (급여) and the amount the
                // patient pays alone (비급여); their sums are the subtotals.
                qint64 count[36] = {}, insured[36] = {}, own[36] = {};
                for (const Line& l : x.lines) {
                    const int item = l.fee->claimItem;
                    ++count[item];
                    (l.fee->covered ? insured[item] : own[item]) += l.amount();
                }
                qint64 so1 = 0, so2 = 0;
                for (int item = 2; item <= 35; ++item) {
                    r.set(QStringLiteral("he%1").arg(item), count[item])
                        .set(QStringLiteral("i%1").arg(item), insured[item])
                        .set(QStringLiteral("ii%1").arg(item), own[item]);
                    so1 += insured[item];
                    so2 += own[item];
                }
                r.set(QStringLiteral("so1"), so1).set(QStringLiteral("so2"), so2);
                r.insert();
                // the visit's fee lines, each under its claim item; the consultation once
                for (const Line& l : x.lines) {
                    const Fee& f = *l.fee;
                    const int tn2 = f.claimItem == 2 || rng.chance(80) ? 0 : rng.range(1, 3);
                    QString mcode = f.code;
                    if (tn2 == 1 || tn2 == 3) mcode += rng.chance(50) ? QStringLiteral("+") : QStringLiteral("-");
                    nae.insert({nk++, x.p->code, x.ymd, mcode, f.code.left(4), QString(), double(l.dos), qint64(l.day),
                                qint64(f.price) * l.dos, l.amount(),
                                QStringLiteral("%1").arg(f.claimItem, 2, 10, QChar(u'0')),
                                QStringLiteral("%1").arg(f.covered ? 1 : 2), qint64(tn2)});
                }
                if (rng.chance(50)) dis.insert({x.p->code, x.ymd, diagnosis(rng, *x.p).code});
            }
            head.index(QStringLiteral("ymd"), QStringLiteral("ymd"));
            nae.index(QStringLiteral("ymd"), QStringLiteral("ymd"));
            dis.index(QStringLiteral("dday"), QStringLiteral("dday"));
        }
        // the claim file of the month: one statement per patient
        writeClaimFile(root + QStringLiteral("/CLAIM/ask%1.mdb").arg(yymm), visits, rng, year, month);
        if (month == 3 || month == 9)
            writeClaimFile(root + QStringLiteral("/CLAIM/ASKRE%1.MDB").arg(yymm),
                           std::vector<Visit>(visits.begin(), visits.begin() + std::min<size_t>(visits.size(), 20)),
                           rng, year, month);
        if (month == 6)
            writeClaimFile(root + QStringLiteral("/CLAIM/askad%1.mdb").arg(yymm),
                           std::vector<Visit>(visits.begin(), visits.begin() + std::min<size_t>(visits.size(), 10)),
                           rng, year, month);
    }
    (void)p;
    (void)ownVaccine;
}

// Claim category of a visit's insurance class, spreading over every payer group.
int claimCategory(int gb1, Rng& rng) {
    switch (gb1) {
    case 1:
        return rng.pick(std::vector<int>{11, 11, 11, 12, 17, 22, 22, 27});
    case 7:
        return rng.chance(50) ? 10 : 20;
    case 2:
    case 3:
    case 4:
    case 5:
        return rng.pick(std::vector<int>{32, 33, 34, 35, 37});
    case 8:
    case 9:
    case 10:
    case 11:
        return rng.pick(std::vector<int>{30, 31, 39});
    case 12:
        return 77;
    case 13:
        return 70;
    case 14:
    case 16:
        return 87;
    case 15:
    case 17:
        return 80;
    case 6:
        return 21;
    default:
        return rng.chance(20) ? 38 : 13; // 38: the psychiatric outpatient form; a few outside the rows
    }
}

void writeClaimFile(const QString& path, const std::vector<Visit>& visits, Rng& rng, int year, int month) {
    Db db(path);
    Table head(db, QStringLiteral("ask_head"),
               {QStringLiteral("key:i"),       QStringLiteral("code:t"),      QStringLiteral("johap:t"),
                QStringLiteral("johap_bun:i"), QStringLiteral("jong:i"),      QStringLiteral("yulyek:i"),
                QStringLiteral("tot:i"),       QStringLiteral("bu:i"),        QStringLiteral("cho:i"),
                QStringLiteral("jang:i"),      QStringLiteral("tn5:i"),       QStringLiteral("tn4:i"),
                QStringLiteral("he2:i"),       QStringLiteral("he3:i"),       QStringLiteral("tt1:t"),
                QStringLiteral("tt3:t"),       QStringLiteral("naewon:t"),    QStringLiteral("nm:t"),
                QStringLiteral("pnm:t"),       QStringLiteral("boho_sung:t"), QStringLiteral("JuMin:t")});
    Table nae(db, QStringLiteral("ask_nae"),
              {QStringLiteral("key:i"), QStringLiteral("code:t"), QStringLiteral("mcode:t")});
    // one statement per patient and month
    QHash<QString, std::vector<const Visit*>> byPatient;
    QStringList order;
    for (const Visit& v : visits) {
        if (!byPatient.contains(v.p->code)) order << v.p->code;
        byPatient[v.p->code].push_back(&v);
    }
    qint64 key = 1;
    for (const QString& code : order) {
        const auto& vs = byPatient[code];
        const Visit& first = *vs.front();
        qint64 tot = 0, bu = 0, firstDays = 0;
        QStringList codes; // the fee items claimed, each once
        for (const Visit* v : vs) {
            tot += v->tot;
            bu += v->b;
            if (isFirstVisit(v->tn1)) ++firstDays;
            for (const Line& l : v->lines)
                if (l.fee->covered && !codes.contains(l.fee->code)) codes << l.fee->code;
        }
        const int cat = claimCategory(first.gb1, rng);
        const int jong = cat / 10 == 3 ? rng.pick(std::vector<int>{1, 2, 3, 6, 8}) : 0;
        const int yulyek = rng.pick(std::vector<int>{1, 1, 1, 21, 22, 3});
        const qint64 jang = (jong == 6 || jong == 8) ? bu / 2 : 0;
        const QString tt1 = QString(diagnosis(rng, *first.p).code).remove(u'.') +
                            (rng.chance(15) ? rng.pick(std::vector<QString>{u"+"_qs, u"-"_qs, u"*"_qs}) : QString());
        const QString johap = rng.chance(3) ? QString() : first.p->insurer;
        const qint64 statement = key++;
        head.insert({statement,
                     code,
                     johap,
                     qint64(cat),
                     qint64(jong),
                     qint64(yulyek),
                     tot,
                     bu,
                     tot - bu - jang,
                     jang,
                     qint64(vs.size()),
                     qint64(vs.size() * 3),
                     firstDays,
                     qint64(vs.size()) - firstDays,
                     tt1,
                     d8(year, month, 1),
                     first.ymd.mid(6, 2) + QStringLiteral("/"),
                     first.p->name,
                     first.p->guardian,
                     cat / 10 == 3 ? QStringLiteral("%1").arg(rng.range(100000, 999999)) : QString(),
                     first.p->id});
        for (const QString& c : codes)
            nae.insert({statement, code, c});
    }
}

void writeOwnData(const DataSet& ds, Rng& rng, bool vaccineHere) {
    const QString root = ds.root;
    const auto& pts = ds.patients;
    {
        Db db(root + QStringLiteral("/reserve.mdb"));
        Table t(db, QStringLiteral("reserve"), {QStringLiteral("code:t"), QStringLiteral("ymd:t")});
        for (int k = 0; k < std::min<int>(int(pts.size()), 200); ++k)
            t.insert({pts[size_t(k)].code, d8(2026, rng.range(11, 12), rng.range(1, 28))});
        t.insert({pts[0].code, QStringLiteral("20261215")}); // a patient with two reservations
        t.insert({pts[0].code, QStringLiteral("20261216")});
    }
    {
        Db db(root + QStringLiteral("/history.mdb"));
        Table t(db, QStringLiteral("history"),
                {QStringLiteral("code:t"), QStringLiteral("ymd:t"), QStringLiteral("no:i"), QStringLiteral("nae:t")});
        for (int k = 0; k < std::min<int>(int(pts.size()), 300); k += 3) {
            t.insert({pts[size_t(k)].code, QStringLiteral("20200101"), qint64(1), QStringLiteral("고혈압 10년")});
            t.insert(
                {pts[size_t(k)].code, QStringLiteral("20200101"), qint64(2), QStringLiteral("당뇨 5년, 약 복용 중")});
        }
    }
    {
        Db db(root + QStringLiteral("/stock.mdb"));
        Table h(db, QStringLiteral("stockhead"),
                {QStringLiteral("code:t"), QStringLiteral("nm:t"), QStringLiteral("ant:t"), QStringLiteral("tel:t")});
        h.insert({QStringLiteral("S01"), QStringLiteral("한국약품"), QStringLiteral("김영업"),
                  QStringLiteral("02-111-2222")});
        h.insert({QStringLiteral("S02"), QStringLiteral("서울제약"), QStringLiteral("박대리"),
                  QStringLiteral("02-333-4444")});
        h.namedIndex(QStringLiteral("code"), QStringLiteral("code"));
        Table l(db, QStringLiteral("stocklist"),
                {QStringLiteral("mcode:t"), QStringLiteral("hcode:t"), QStringLiteral("cnt:i"), QStringLiteral("hal:i"),
                 QStringLiteral("muse:i"), QStringLiteral("ause:i")});
        l.insert({QStringLiteral("641900"), QStringLiteral("S01"), qint64(8), qint64(2), qint64(3), qint64(1)});
        l.insert({QStringLiteral("641900"), QStringLiteral("S01"), qint64(100), qint64(0), qint64(40), qint64(0)});
        l.insert({QStringLiteral("642100"), QStringLiteral("S02"), qint64(50), qint64(5), qint64(60), qint64(2)});
        l.insert({QStringLiteral("655500"), QStringLiteral("S99"), qint64(20), qint64(0), qint64(5), qint64(0)});
        l.insert({QString(), QStringLiteral("S01"), qint64(1), qint64(0), qint64(0), qint64(0)});
    }
    {
        Db db(root + QStringLiteral("/lab.mdb"));
        Table t(db, QStringLiteral("lab_list"),
                {QStringLiteral("chtno:t"), QStringLiteral("chtnm:t"), QStringLiteral("ymd:t"), QStringLiteral("g:i"),
                 QStringLiteral("h:i"), QStringLiteral("no:i"), QStringLiteral("nm:t"), QStringLiteral("kulga:t")});
        for (int k = 0; k < std::min<int>(int(pts.size()), 120); ++k) {
            const Patient& pt = pts[size_t(k)];
            for (int rep = 0; rep < 2; ++rep) {
                const QString ymd = d8(2026, rng.range(1, 11), rng.range(1, 28));
                t.insert(
                    {pt.code, pt.name, ymd, qint64(1), qint64(1), qint64(0), QStringLiteral("일반혈액"), QString()});
                const QStringList items = {QStringLiteral("WBC"), QStringLiteral("RBC"), QStringLiteral("Hb"),
                                           QStringLiteral("Hct"), QStringLiteral("PLT")};
                for (int i = 0; i < items.size(); ++i)
                    t.insert({pt.code, pt.name, ymd, qint64(1), qint64(0), qint64(i + 1), items[i],
                              QString::number(rng.range(30, 150) / 10.0)});
            }
        }
        Db db2(root + QStringLiteral("/labetc.mdb"));
        QStringList cols = {QStringLiteral("code:t"), QStringLiteral("ymd:t"), QStringLiteral("sw:t")};
        cols << numbered(QStringLiteral("nm"), 1, 20, QStringLiteral("t"));
        Table e(db2, QStringLiteral("labetc"), cols);
        for (int k = 0; k < std::min<int>(int(pts.size()), 60); ++k)
            for (const QString& sw : {QStringLiteral("기"), QStringLiteral("좌"), QStringLiteral("우")}) {
                auto r = e.row();
                r.set(QStringLiteral("code"), pts[size_t(k)].code)
                    .set(QStringLiteral("ymd"), d8(2026, 3, 10))
                    .set(QStringLiteral("sw"), sw);
                for (int i = 1; i <= 6; ++i)
                    r.set(QStringLiteral("nm%1").arg(i), QString::number(rng.range(50, 150)));
                r.insert();
            }
    }
    if (vaccineHere) {
        Db db(root + QStringLiteral("/vaccine.mdb"));
        QStringList cols = {QStringLiteral("code:t"), QStringLiteral("vcode:t"), QStringLiteral("vnm:t")};
        cols << numbered(QStringLiteral("ymd"), 1, 15, QStringLiteral("t"))
             << numbered(QStringLiteral("chk"), 1, 15, QStringLiteral("i"));
        Table t(db, QStringLiteral("vac_list"), cols);
        const std::vector<std::pair<QString, QString>> vaccines = {
            {u"V01"_qs, u"B형간염"_qs}, {u"V02"_qs, u"DTaP"_qs}, {u"V03"_qs, u"MMR"_qs}, {u"V04"_qs, u"인플루엔자"_qs}};
        // About half the patients have a vaccination record.
        for (int k = 0; k < int(pts.size()) / 2; ++k) {
            const auto& v = vaccines[size_t(k % int(vaccines.size()))];
            auto r = t.row();
            r.set(QStringLiteral("code"), pts[size_t(k)].code)
                .set(QStringLiteral("vcode"), v.first)
                .set(QStringLiteral("vnm"), v.second);
            const int doses = rng.range(1, 6);
            QDate due(2025, rng.range(1, 6), rng.range(1, 28));
            for (int j = 1; j <= doses; ++j) {
                r.set(QStringLiteral("ymd%1").arg(j), due.toString(QStringLiteral("yyyyMMdd")));
                due = due.addDays(rng.range(30, 120));
                r.set(QStringLiteral("chk%1").arg(j), qint64(j < doses || rng.chance(50) ? 1 : 0));
            }
            for (int j = doses + 1; j <= 15; ++j)
                r.set(QStringLiteral("chk%1").arg(j), qint64(0));
            r.insert();
        }
    }
    {
        Db db(root + QStringLiteral("/obstet.mdb"));
        Table g(db, QStringLiteral("prgdata"),
                {QStringLiteral("chartno:t"), QStringLiteral("edc:t"), QStringLiteral("lmp:t"), QStringLiteral("pmp:t"),
                 QStringLiteral("startm:t"), QStringLiteral("endm:t"), QStringLiteral("para1:i"),
                 QStringLiteral("para2:i"), QStringLiteral("para3:i"), QStringLiteral("para4:i"),
                 QStringLiteral("para5:i"), QStringLiteral("para6:i"), QStringLiteral("ld:t"), QStringLiteral("cont:t"),
                 QStringLiteral("mary:t"), QStringLiteral("pap:t")});
        Table n(db, QStringLiteral("dvnote"),
                {QStringLiteral("chartno:t"), QStringLiteral("wrdate:t"), QStringLiteral("rowid:i"),
                 QStringLiteral("dresult:t")});
        // Pregnancies of the obstetrician's women of child-bearing age, due in 2026: the due date
        // is 280 days after the last period; a delivery note follows each birth already due.
        const QString f = QStringLiteral("yyyyMMdd");
        int pregnancies = 0;
        for (const Patient& pt : pts) {
            if (pregnancies == 40) break;
            if (pt.dept != 3 || !pt.female || pt.birthYear < 1981 || pt.birthYear > 2006) continue;
            ++pregnancies;
            const QDate edc(2026, rng.range(1, 12), rng.range(1, 28));
            const QDate lmp = edc.addDays(-280), pmp = lmp.addDays(-rng.range(26, 33));
            const int born = rng.pick(std::vector<int>{0, 0, 1, 1, 2}), lost = rng.chance(20) ? 1 : 0;
            g.insert({pt.code, edc.toString(f), lmp.toString(f), pmp.toString(f), QString::number(rng.range(11, 15)),
                      QString(), qint64(born), qint64(0), qint64(lost), qint64(born), qint64(0), qint64(0),
                      born == 0        ? QStringLiteral("-")
                      : rng.chance(75) ? QStringLiteral("NSVD")
                                       : QStringLiteral("C/S"),
                      QStringLiteral("-"), rng.chance(95) ? QStringLiteral("기혼") : QStringLiteral("미혼"),
                      QStringLiteral("정상")});
            const QDate delivered = edc.addDays(rng.range(-14, 5));
            if (delivered.year() != 2026 || delivered > QDate(2026, 12, 10)) continue;
            const QString date = delivered.toString(f);
            n.insert(
                {pt.code, date, qint64(1), rng.chance(75) ? QStringLiteral("자연분만") : QStringLiteral("제왕절개")});
            n.insert({pt.code, date, qint64(2), rng.chance(50) ? QStringLiteral("남아") : QStringLiteral("여아")});
            n.insert({pt.code, date, qint64(5), QStringLiteral("%1kg").arg(rng.range(26, 40) / 10.0, 0, 'f', 1)});
            n.insert({pt.code, date, qint64(22), QStringLiteral("산모 상태 양호")});
        }
    }
}

const char* const kHelp =
    "marvane-demo — 연습용 데모 의원을 만듭니다\n"
    "\n"
    "사용법:\n"
    "  marvane-demo --out 폴더 [--scale N] [--seed N]\n"
    "  marvane-demo --help | --version\n"
    "\n"
    "진짜 환자 자료 없이 Marvane 통계를 익히거나 시험할 수 있게, 진료 프로그램의 자료와 같은 모양의 의원\n"
    "폴더를 만듭니다: 설정(setup.mdb, setup2.mdb, setup3.mdb), 진료과의 자료(환자, 해마다의 진료, 달마다의\n"
    "처방, 청구, 검사, 예방접종), 공통 마스터와 드라이브 표(ini/drives.ini). 진료과는 01.내과, 02.소아과,\n"
    "03.산부인과 셋이고, 자료는 두 해의 것입니다. 환자와 진료는 지어낸 것이며, 같은 --seed 와 --scale 은\n"
    "언제나 같은 의원을 만듭니다. 폴더에 같은 이름의 파일이 있으면 새로 씁니다.\n"
    "\n"
    "옵션:\n"
    "  --out 폴더     의원을 만들 폴더 (없으면 만듭니다)\n"
    "  --scale N      자료의 양: 1 은 환자 약 400명, 한 해 진료 약 2만 건이고 N 은 그 N 배 (기본 1)\n"
    "  --seed N       지어낼 자료를 정하는 수 (기본 1)\n"
    "  --help         이 도움말을 보여 줍니다\n"
    "  --version      프로그램 이름과 버전을 보여 줍니다\n"
    "\n"
    "예:\n"
    "  데모 의원을 만들고 그 의원으로 Marvane 통계를 엽니다:\n"
    "    marvane-demo --out ~/데모의원\n"
    "    marvane-stats --app-dir ~/데모의원\n"
    "  자료가 세 배인 다른 의원을 만듭니다:\n"
    "    marvane-demo --out /tmp/큰의원 --scale 3 --seed 5\n";

[[noreturn]] void usage() {
    std::fprintf(stderr, "사용법: marvane-demo --out 폴더 [--scale N] [--seed N] (--help 로 자세히 봅니다)\n");
    std::exit(2);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Params p;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&]() -> QString {
            if (i + 1 >= args.size()) usage();
            return args[++i];
        };
        bool ok = true;
        if (a == QLatin1String("--out"))
            p.out = value();
        else if (a == QLatin1String("--scale"))
            p.scale = value().toInt(&ok);
        else if (a == QLatin1String("--seed"))
            p.seed = value().toULongLong(&ok);
        else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::fputs(kHelp, stdout);
            return 0;
        } else if (a == QLatin1String("--version")) {
            std::printf("%s\n", core::versionLine(QStringLiteral("marvane-demo")).toUtf8().constData());
            return 0;
        } else
            usage();
        if (!ok || p.scale < 1) usage();
    }
    if (p.out.isEmpty()) usage();
    p.out = QDir(p.out).absolutePath();
    QDir().mkpath(p.out + QStringLiteral("/ini"));
    {
        QFile drives(p.out + QStringLiteral("/ini/drives.ini"));
        if (!drives.open(QIODevice::WriteOnly)) die(QStringLiteral("쓸 수 없음: ") + drives.fileName());
        drives.write("# 드라이브 표: 진료 프로그램의 드라이브를 이 컴퓨터의 폴더로 옮깁니다.\n"
                     "# 상대 경로는 의원 폴더(이 ini 폴더가 있는 폴더)를 기준으로 합니다.\n"
                     "C:=drive_c\n");
    }
    Rng rng{p.seed};
    writeMasters(p.out + QStringLiteral("/drive_c/Clinic/Master"));
    writeRoutine(p.out + QStringLiteral("/drive_c/Clinic/Master/routine.mdb"));

    DataSet a{p.out + QStringLiteral("/drive_c/Clinic/Data"), QStringLiteral("c:\\clinic\\data"), {}, {1, 2}, 2};
    DataSet b{p.out + QStringLiteral("/data/dept3"), QStringLiteral("DATA\\DEPT3"), {}, {3, 3}, 1};
    writeDataSet(p, rng, a, 300 * p.scale, 16000 * p.scale, true);
    writeDataSet(p, rng, b, 100 * p.scale, 4000 * p.scale, true);
    writeOwnData(a, rng, true);
    writeOwnData(b, rng, true);
    // Department 2 keeps its vaccinations apart from department 1.
    {
        DataSet ped{p.out + QStringLiteral("/drive_c/Clinic/Ped"), QString(), a.patients, {2, 2}, 1};
        QDir().mkpath(ped.root);
        Rng r2{p.seed + 7};
        DataSet tmp = ped;
        tmp.patients.assign(a.patients.begin() + std::min<size_t>(a.patients.size(), 150), a.patients.end());
        if (tmp.patients.empty()) tmp.patients = a.patients;
        writeOwnData(tmp, r2, true);
    }

    auto common = [](const QString& master) {
        QMap<int, QString> v;
        v.insert(2, QStringLiteral("12345678"));
        v.insert(6, QStringLiteral("마르반의원"));
        v.insert(7, QStringLiteral("06236"));
        v.insert(8, QStringLiteral("서울특별시 강남구 테헤란로 123"));
        v.insert(10, QStringLiteral("02-555-1234"));
        v.insert(11, QStringLiteral("김민수"));
        v.insert(13, QStringLiteral("01"));
        v.insert(21, master + QStringLiteral("\\johap"));
        v.insert(22, master + QStringLiteral("\\DIS"));
        v.insert(23, master + QStringLiteral("\\medi"));
        v.insert(25, master + QStringLiteral("\\select"));
        v.insert(34, master + QStringLiteral("\\routine"));
        v.insert(353, master + QStringLiteral("\\medi2"));
        const QStringList base = {QStringLiteral("키"),   QStringLiteral("체중"), QStringLiteral("혈압"),
                                  QStringLiteral("맥박"), QStringLiteral("체온"), QStringLiteral("시력")};
        for (int i = 0; i < base.size(); ++i) {
            v.insert(51 + i, base[i]);
            v.insert(171 + i, base[i]);
        }
        return v;
    };
    auto dataPaths = [](QMap<int, QString>& v, const QString& d) {
        v.insert(26, d + QStringLiteral("\\person"));
        v.insert(27, d + QStringLiteral("\\Reserve"));
        v.insert(28, d + QStringLiteral("\\year\\LIST"));
        v.insert(30, d + QStringLiteral("\\month\\slip"));
        v.insert(31, d + QStringLiteral("\\history"));
        v.insert(33, d + QStringLiteral("\\claim\\ASK"));
        v.insert(35, d + QStringLiteral("\\stock"));
        v.insert(37, d + QStringLiteral("\\lab"));
        v.insert(38, d + QStringLiteral("\\labetc"));
        v.insert(44, d + QStringLiteral("\\vaccine"));
        v.insert(271, d + QStringLiteral("\\obstet"));
        v.insert(351, d + QStringLiteral("\\askmonth\\ask"));
    };
    QMap<int, QString> d1 = common(QStringLiteral("c:\\clinic\\master"));
    dataPaths(d1, QStringLiteral("c:\\clinic\\data"));
    d1.insert(77, QStringLiteral("이작성"));
    QMap<int, QString> d2 = common(QStringLiteral("C:\\CLINIC\\MASTER"));
    dataPaths(d2, QStringLiteral("C:\\Clinic\\Data"));
    d2.insert(26, QStringLiteral("  c:\\clinic\\data\\person  "));
    d2.insert(44, QStringLiteral("c:\\clinic\\ped\\vaccine"));
    d2.insert(11, QStringLiteral("박소아"));
    QMap<int, QString> d3 = common(QStringLiteral("c:\\clinic\\master"));
    dataPaths(d3, QStringLiteral("data\\dept3"));
    d3.insert(11, QStringLiteral("최산부"));
    d3.insert(13, QStringLiteral("04"));
    writeSetup(p, 1, QStringLiteral("01.내과"), d1);
    writeSetup(p, 2, QStringLiteral("02.소아과"), d2);
    writeSetup(p, 3, QStringLiteral("03.산부인과"), d3);
    std::printf("데모 의원을 %s 에 만들었습니다 (배율 %d).\n", p.out.toUtf8().constData(), p.scale);
    return 0;
}
