// The used-fee conversion (26), the one writer of the suite's data: its rules, and that no other
// writer, sequence of runs or rules file can damage a month file, lose an original, convert a
// line twice or report an unconverted file as converted.

#include "core/database/jetfile.h"
#include "fixture.h"
#include "framework/accesslog.h"
#include "framework/gridactions.h"
#include "reports/fees/conversionundo.h"
#include "reports/fees/report26.h"
#include "units/registry.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray fileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

struct Slot {
    const char* code;
    const char* name;
    double dos;
};

// An order database: slips of `slots` lines each, named "1code" (prefix) or "code1".
QString slipFile(bool prefix, const std::vector<std::tuple<QString, int, std::vector<Slot>>>& slips) {
    auto col = [prefix](int k, const char* f) {
        const QString n = QString::number(k), name = QLatin1String(f);
        return prefix ? u'"' + n + name + u'"' : name + n;
    };
    QString sql = u"CREATE TABLE slip (ymd TEXT, code TEXT, gb1 INTEGER, gb2 INTEGER, gb3 INTEGER"_qs;
    for (int k = 1; k <= 5; ++k)
        sql += QStringLiteral(", %1 TEXT, %2 TEXT, %3 REAL, %4 INTEGER, %5 TEXT, %6 INTEGER")
                   .arg(col(k, "code"), col(k, "nm"), col(k, "dos"), col(k, "day"), col(k, "yb"), col(k, "sw"));
    sql += u"); CREATE INDEX code_slip ON slip (code, ymd); BEGIN;"_qs;
    int n = 0;
    for (const auto& [ymd, gb1, lines] : slips) {
        QStringList cols{u"ymd"_qs, u"code"_qs, u"gb1"_qs},
            vals{QStringLiteral("'%1'").arg(ymd), QStringLiteral("'P%1'").arg(++n), QString::number(gb1)};
        for (size_t k = 0; k < lines.size(); ++k) {
            cols << col(int(k + 1), "code") << col(int(k + 1), "nm") << col(int(k + 1), "dos") << col(int(k + 1), "day")
                 << col(int(k + 1), "sw");
            vals << QStringLiteral("'%1'").arg(QString::fromUtf8(lines[k].code))
                 << QStringLiteral("'%1'").arg(QString::fromUtf8(lines[k].name)) << QString::number(lines[k].dos)
                 << u"3"_qs << u"0"_qs;
        }
        sql += QStringLiteral("INSERT INTO slip (%1) VALUES (%2);").arg(cols.join(u','), vals.join(u','));
    }
    return sql + u"COMMIT;"_qs;
}

// Rows of a query on a database file, fields joined by '/'. Read as the suite would: a
// connection that may write rolls back what a killed writer left in its journal.
QStringList query(const QString& file, const QString& sql) {
    sqlite3* h = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* st = nullptr;
    QStringList out;
    if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        out << QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(h));
    } else {
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QStringList fields;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                fields << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
            out << fields.join(u'/');
        }
        if (rc != SQLITE_DONE) out << QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(h));
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    return out;
}

// Slot k of every slip, as "code/name/dos".
QStringList slotsOf(const QString& file, int k, bool prefix) {
    const QString c = prefix ? QStringLiteral("\"%1code\", \"%1nm\", \"%1dos\"").arg(k)
                             : QStringLiteral("code%1, nm%1, dos%1").arg(k);
    sqlite3* h = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, QStringLiteral("select %1 from slip order by rowid").arg(c).toUtf8().constData(), -1, &st,
                       nullptr);
    QStringList out;
    while (sqlite3_step(st) == SQLITE_ROW)
        out << QStringLiteral("%1/%2/%3")
                   .arg(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
                        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))))
                   .arg(sqlite3_column_double(st, 2));
    sqlite3_finalize(st);
    sqlite3_close(h);
    return out;
}

// Every row of the slip table: what a backup must hold of its original.
QStringList contentOf(const QString& file) {
    return query(file, u"select * from slip order by rowid"_qs);
}

QString integrity(const QString& file) {
    return query(file, u"pragma integrity_check"_qs).join(u' ');
}

void rule(grid::Grid& g, int row, std::initializer_list<std::pair<int, QVariant>> cells) {
    for (const auto& [col, v] : cells)
        if (v.typeId() == QMetaType::QString)
            g.SetText(row, col, v.toString());
        else
            g.SetValue(row, col, v.toDouble());
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Runs SQL on a file as another program (the suite) would, waiting for a lock if one is held.
QString suiteWrites(const QString& file, const char* sql) {
    sqlite3* h = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(h, 10000);
    char* err = nullptr;
    const int rc = sqlite3_exec(h, sql, nullptr, nullptr, &err);
    const QString m = rc == SQLITE_OK ? QString() : QString::fromUtf8(err ? err : "?");
    sqlite3_free(err);
    sqlite3_close(h);
    return m;
}

struct Conversion : ::testing::Test {
    FixtureClinic c;
    QStringList notices;
    QString march, april;

    void SetUp() override {
        units::registerAll();
        c.department(1, u"01.내과"_qs, {{30, u"orders\\slip"_qs}});
        c.department(2, u"02.소아과"_qs, {{30, u"orders\\slip"_qs}});
        march = c.dir.filePath(u"orders/slip2603.mdb"_qs);
        april = c.dir.filePath(u"orders/slip2604.mdb"_qs);
    }
    std::unique_ptr<ReportRun> run26(const std::function<void(grid::Grid&)>& rules, bool confirm = true) {
        auto r = std::make_unique<ReportRun>(c.dir.path(), 26);
        r->query.dateS = QDate(2026, 3, 1);
        r->query.dateE = QDate(2026, 4, 30);
        rules(r->grid());
        r->dialog = [confirm](framework::ConditionDialog&) { return confirm; };
        return r;
    }
    QString stopMessage, lastStatus;
    std::function<bool()> stopWhen;
    QString run(ReportRun& r) {
        r.noticed = [this](const QString& m) { notices << m; };
        r.statusShown = [this](const QString& m) { lastStatus = m; };
        r.stopWhen = stopWhen;
        const QString failure = r.run();
        stopMessage = r.outcome.stopMessage;
        return failure;
    }
    // The backup folders the runs made, oldest first.
    QStringList backupFolders() {
        return QDir(c.dir.filePath(u"backup"_qs)).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    QString backupOf(const QString& folder, const QString& name) {
        QDirIterator it(c.dir.filePath(u"backup/"_qs + folder), {name}, QDir::Files, QDirIterator::Subdirectories);
        return it.hasNext() ? it.next() : QString();
    }
    // The lines of the clinic's access log, the header left out: report and action of each.
    QStringList accessLog() {
        QStringList out;
        const QDir logs(c.dir.filePath(u"log"_qs));
        for (const QString& name : logs.entryList({u"access-*.csv"_qs}, QDir::Files, QDir::Name)) {
            QFile f(logs.filePath(name));
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QList<QStringList> lines = framework::parseCsv(QString::fromUtf8(f.readAll()));
            for (qsizetype i = 1; i < lines.size(); ++i)
                out << lines[i].value(3) + u' ' + lines[i].value(9);
        }
        return out;
    }
    ProcessResult headless(const QStringList& extra) {
        return runProgram(QStringLiteral(STATS_BINARY),
                          QStringList{u"--app-dir"_qs, c.dir.path(), u"--run"_qs, u"26"_qs, u"--from"_qs,
                                      u"2026-03-01"_qs, u"--to"_qs, u"2026-04-30"_qs} +
                              extra);
    }
};

} // namespace

TEST(ConversionRules, QuantitiesAreStoredAsTheirShortestDecimal) {
    const std::pair<double, double> cases[] = {
        {0.33, 0.33}, {0.1, 0.1}, {1.1, 1.1}, {2, 2}, {0.001, 0.001}, {1.0 / 3, 0.33333334}, {123456.789, 123456.79}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(reports::singlePrecisionQuantity(in), out) << in;
}

// A value no order line can hold stops the run before anything is read: named by its row and
// column.
TEST(ConversionRules, GridValuesOutsideWhatAnOrderLineHoldsAreRefused) {
    struct Case {
        int col;
        QVariant value;
        const char* expected;
    };
    const Case cases[] = {
        {3, std::nan(""), "3열"},
        {9, HUGE_VAL, "숫자가 아닙니다"},
        {9, -2.0, "수량"},
        {4, 1e300, "일수"},
        {10, -5.0, "일수"},
        {10, 2.5, "일수"},
        {6, 7.0, "1(sw 1) 또는 2(sw 0)"},
        {12, -1.0, "1(sw 1) 또는 2(sw 0)"},
        {1, QString(21, u'X'), "20자"},
        {8, QString(64 << 10, u'가'), "255자"},
        {11, u"1\u00002"_qs, "제어 문자"},
        {2, u"줄\n바꿈"_qs, "제어 문자"},
        // Codes that look like others: a direction change, a byte-order mark, a zero width and a
        // Hangul filler inside.
        {1, u"A\u202E1"_qs, "U+202e"},
        {7, u"\uFEFFB2"_qs, "U+feff"},
        {2, u"이\u200B름"_qs, "보이지 않거나"},
        {7, u"B\u31642"_qs, "보이지 않거나"},
    };
    for (const Case& k : cases) {
        grid::Grid g;
        g.SetMaxRows(3);
        g.SetMaxCols(13);
        rule(g, 1, {{1, u"A1"_qs}, {7, u"B2"_qs}});
        rule(g, 2, {{1, u"A2"_qs}, {7, u"B3"_qs}, {k.col, k.value}});
        QString problem;
        EXPECT_TRUE(reports::readRules(g, &problem).empty()) << k.col;
        EXPECT_TRUE(problem.contains(u"2행"_qs) && problem.contains(QString::fromUtf8(k.expected)))
            << k.col << ": " << problem;
    }
    grid::Grid g;
    g.SetMaxRows(600);
    g.SetMaxCols(13);
    for (int r = 1; r <= 501; ++r)
        rule(g, r, {{1, u"A1"_qs}, {7, u"B2"_qs}});
    QString problem;
    EXPECT_TRUE(reports::readRules(g, &problem).empty());
    EXPECT_TRUE(problem.contains(u"500개"_qs)) << problem;
}

TEST(ConversionRules, RulesFilesThatAreNotPlainRulesAreRefused) {
    QTemporaryDir dir;
    const QString plain = dir.filePath(u"rules.csv"_qs);
    struct Case {
        QByteArray bytes;
        const char* expected;
    };
    QByteArray many;
    for (int i = 0; i < 501; ++i)
        many += "A1,,,,,,B2,,,,,\n";
    const Case cases[] = {
        {"A1,,,,,,\"B2,,,,,\n", "따옴표"},
        {"A1,,nan,,,,B2,,,,,\n", "숫자가 아닙니다"},
        {"A1,,inf,,,,B2,,,,,\n", "숫자가 아닙니다"},
        {"A1,,1e400,,,,B2,,,,,\n", "숫자가 아닙니다"},
        {"A1,,,1e300,,,B2,,,,,\n", "일수"},
        {"A1,,,-5,,,B2,,,,,\n", "일수"},
        {"A1,,,,,7,B2,,,,,\n", "1(sw 1) 또는 2(sw 0)"},
        {QByteArray("A1,a\0b,,,,,B2,,,,,\n", 19), "제어 문자"},
        {"A\xe2\x80\xae"
         "1,,,,,,B2,,,,,\n",
         "U+202e"},
        {"A1,\xbe\xe0,,,,,B2,,,,,\n", "UTF-8"},
        {"A1,,,,,,B2," + QByteArray(300, 'x') + ",,,,\n", "255자"},
        {many, "500개"},
        {QByteArray(2 << 20, ' '), "너무 큽니다"},
    };
    for (const Case& k : cases) {
        writeFile(plain, k.bytes);
        grid::Grid g;
        g.SetMaxRows(500);
        g.SetMaxCols(13);
        const QString m = reports::loadRulesCsv(plain, g);
        EXPECT_TRUE(m.contains(QString::fromUtf8(k.expected))) << k.bytes.left(40).toStdString() << ": " << m;
    }
    // Only a regular file is read: a device, a pipe or a folder is refused at once.
    const QString fifo = dir.filePath(u"fifo"_qs);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {u"/dev/zero"_qs, fifo, dir.path()}) {
        grid::Grid g;
        EXPECT_TRUE(reports::loadRulesCsv(path, g).contains(u"보통 파일이 아닙니다"_qs)) << path;
    }
    // A header line and a rule: read.
    writeFile(plain, "변환전 코드,변환전 이름\nA1,,0.5,,,2,B2,,,,,1\n");
    grid::Grid g;
    g.SetMaxRows(500);
    g.SetMaxCols(13);
    EXPECT_EQ(reports::loadRulesCsv(plain, g), QString());
    EXPECT_EQ(g.Text(1, 1), u"A1"_qs);
    EXPECT_EQ(g.Value(1, 3), 0.5);
}

TEST_F(Conversion, RulesMatchChainAndCount) {
    c.data(u"orders/slip2603.mdb"_qs, slipFile(false, {{u"20260305"_qs, 1, {{"A1", "약", 2}, {"B7", "다른약", 2}}},
                                                       {u"20260310"_qs, 0, {{"A1", "약", 1}}}}));
    c.data(u"orders/slip2604.mdb"_qs, slipFile(true, {{u"20260401"_qs, 1, {{"X9", "", 1}, {"A1", "약", 2}}}}));
    auto r = run26([](grid::Grid& g) {
        rule(g, 1, {{1, u"A1"_qs}, {3, 2.0}, {9, 3.0}}); // quantity 2 -> 3 of A1
        rule(g, 2, {{1, u"A1"_qs}, {7, u"B2"_qs}});      // then A1 -> B2
        rule(g, 3, {{1, u"B2"_qs}, {7, u"C3"_qs}});      // and B2 -> C3
        rule(g, 4, {{1, u"B7"_qs}});                     // no to-field: skipped
        // row 5 blank: the rules end here
        rule(g, 6, {{1, u"X9"_qs}, {7, u"Y9"_qs}});
    });
    ASSERT_EQ(run(*r), QString());
    EXPECT_EQ(slotsOf(march, 1, false), (QStringList{u"C3/약/3"_qs, u"C3/약/1"_qs}));
    EXPECT_EQ(slotsOf(march, 2, false), (QStringList{u"B7/다른약/2"_qs, u"//0"_qs}));
    EXPECT_EQ(slotsOf(april, 1, true), QStringList{u"X9//1"_qs}); // past the blank row
    EXPECT_EQ(slotsOf(april, 2, true), QStringList{u"C3/약/3"_qs});
    grid::Grid& g = r->grid();
    EXPECT_EQ(g.Value(1, 13), 2);
    EXPECT_EQ(g.Value(2, 13), 3);
    EXPECT_EQ(g.Value(3, 13), 3);
    EXPECT_TRUE(g.IsEmpty(4, 13));
    EXPECT_TRUE(g.IsEmpty(6, 13));
    ASSERT_FALSE(notices.isEmpty());
    EXPECT_TRUE(notices.last().endsWith(u"청구전에 반드시 다시 계산을 해야 합니다."_qs));
    EXPECT_TRUE(notices.last().contains(u"처방 3줄을 바꿨습니다 (파일 2개)"_qs)) << notices.last();
    EXPECT_TRUE(notices.last().contains(u"백업"_qs));
    // The status line says what was converted, not the size of the rule grid.
    EXPECT_EQ(r->outcome.statusLine(*r->doc), u"사용수가변환: 처방 3줄을 바꿨습니다 (파일 2개)."_qs);
}

TEST_F(Conversion, PatientKindConfirmationAndTheBackup) {
    c.data(u"orders/slip2603.mdb"_qs,
           slipFile(false, {{u"20260305"_qs, 1, {{"A1", "약", 2}}}, {u"20260310"_qs, 0, {{"A1", "약", 2}}}}));
    c.data(u"orders/slip2604.mdb"_qs, slipFile(false, {})); // April too: no month is missing
    const QByteArray before = fileHash(march);
    const QStringList content = contentOf(march);
    auto no = run26([](grid::Grid& g) { rule(g, 1, {{1, u"A1"_qs}, {7, u"B2"_qs}}); }, false);
    ASSERT_EQ(run(*no), QString());
    EXPECT_EQ(fileHash(march), before); // not confirmed: nothing written
    EXPECT_FALSE(QDir(c.dir.filePath(u"backup"_qs)).exists());
    EXPECT_EQ(accessLog(), QStringList{u"26 조회"_qs}); // a look at the orders, not a conversion
    auto r = run26([](grid::Grid& g) { rule(g, 1, {{1, u"A1"_qs}, {7, u"B2"_qs}, {9, 0.33}}); });
    r->query.combo[0].index = 1; // "00.일반외래": gb1 = 0
    ASSERT_EQ(run(*r), QString());
    EXPECT_EQ(slotsOf(march, 1, false), (QStringList{u"A1/약/2"_qs, u"B2/약/0.33"_qs}));
    // The backup holds the file as it was, for the user alone, in a folder the notice names.
    const QStringList folders = backupFolders();
    ASSERT_EQ(folders.size(), 1);
    const QString copy = backupOf(folders[0], u"slip2603.mdb"_qs);
    EXPECT_EQ(contentOf(copy), content);
    EXPECT_EQ(QFileInfo(copy).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
    EXPECT_EQ(QFileInfo(c.dir.filePath(u"backup/"_qs + folders[0])).permissions() &
                  (QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther),
              0);
    EXPECT_TRUE(notices.last().contains(folders[0])) << notices.last();
    EXPECT_EQ(accessLog(), (QStringList{u"26 조회"_qs, u"26 변환"_qs}));
}

// The suite writes the month file while the confirmation is open: the conversion reads it again
// under its lock and converts what is there now. A line the suite changed to another item keeps
// the suite's item, a line the suite added is converted, and the counts are the lines changed.
TEST_F(Conversion, AFileWrittenWhileTheConfirmationIsOpenIsReadAgain) {
    c.data(u"orders/slip2603.mdb"_qs,
           slipFile(false, {{u"20260305"_qs, 1, {{"A1", "약", 2}}}, {u"20260306"_qs, 1, {{"A1", "약", 2}}}}));
    auto r = run26([](grid::Grid& g) { rule(g, 1, {{1, u"A1"_qs}, {7, u"B2"_qs}}); });
    QString written = u"not asked"_qs;
    r->dialog = [&](framework::ConditionDialog&) {
        written = suiteWrites(march, "UPDATE slip SET code1 = 'Z5', nm1 = '바꾼약' WHERE code = 'P1';"
                                     "INSERT INTO slip (ymd, code, gb1, code1, nm1, dos1) "
                                     "VALUES ('20260307', 'P3', 1, 'A1', '새처방', 1);");
        return true;
    };
    ASSERT_EQ(run(*r), QString());
    ASSERT_EQ(written, QString());
    EXPECT_EQ(slotsOf(march, 1, false), (QStringList{u"Z5/바꾼약/2"_qs, u"B2/약/2"_qs, u"B2/새처방/1"_qs}));
    EXPECT_EQ(r->grid().Value(1, 13), 2);
    ASSERT_FALSE(notices.isEmpty());
    EXPECT_TRUE(notices.last().contains(u"처방 2줄을 바꿨습니다 (파일 1개)"_qs)) << notices.last();
    // The backup holds the file as the suite left it, its lines included.
    const QStringList folders = backupFolders();
    ASSERT_EQ(folders.size(), 1);
    EXPECT_EQ(slotsOf(backupOf(folders[0], u"slip2603.mdb"_qs), 1, false),
              (QStringList{u"Z5/바꾼약/2"_qs, u"A1/약/2"_qs, u"A1/새처방/1"_qs}));
}

// Two runs within one second (a batch, a second click) each keep a backup of their own: the
// second never replaces the first run's copy of the original.
TEST_F(Conversion, EveryRunKeepsABackupOfItsOwn) {
    c.data(u"orders/slip2603.mdb"_qs, slipFile(false, {{u"20260305"_qs, 1, {{"A1", "약", 2}}}}));
    const QStringList original = contentOf(march);
    auto first = run26([](grid::Grid& g) { rule(g, 1, {{1, u"A1"_qs}, {7, u"B2"_qs}}); });
    auto second = run26([](grid::Grid& g) { rule(g, 1, {{1, u"B2"_qs}, {7, u"C3"_qs}}); });
    ASSERT_EQ(run(*first), QString());
    const QStringList between = contentOf(march);
    ASSERT_EQ(run(*second), QString());
    const QStringList folders = backupFolders();
    ASSERT_EQ(folders.size(), 2) << folders.join(u' ');
    EXPECT_EQ(contentOf(backupOf(folders[0], u"slip2603.mdb"_qs)), original);
    EXPECT_EQ(contentOf(backupOf(folders[1], u"slip2603.mdb"_qs)), between);
    EXPECT_EQ(slotsOf(march, 1, false), QStringList{u"C3/약/2"_qs});
}

// Departments whose order paths differ in text but lead to one file convert it once: chained
// rules apply once and the counts do not double.
TEST_F(Conversion, OneFileReachedByTwoPathsIsConvertedOnce) {
    c.data(u"orders/slip2603.mdb"_qs, slipFile(false, {{u"20260305"_qs, 1, {{"A1", "약", 2}}}}));
    ASSERT_TRUE(QFile::link(c.dir.filePath(u"orders"_qs), c.dir.filePath(u"linked"_qs)));
    QDir().mkpath(c.dir.filePath(u"ini"_qs));
    writeFile(c.dir.filePath(u"ini/drives.ini"_qs), "C:=.\n");
    for (const QString& second : {u"C:\\ORDERS\\SLIP"_qs, u"linked\\Slip"_qs}) {
        SCOPED_TRACE(second.toStdString());
        QFile::remove(march);
        c.data(u"orders/slip2603.mdb"_qs, slipFile(false, {{u"20260305"_qs, 1, {{"A1", "약", 2}}}}));
        QFile::remove(c.dir.filePath(u"setup2.mdb"_qs));
        c.department(2, u"02.소아과"_qs, {{30, second}});
        auto r = run26([](grid::Grid& g) {
            rule(g, 1, {{1, u"B2"_qs}, {7, u"C3"_qs}});
            rule(g, 2, {{1, u"A1"_qs}, {7, u"B2"_qs}});
        });
        ASSERT_EQ(run(*r), QString());
        EXPECT_EQ(slotsOf(march, 1, false), QStringList{u"B2/약/2"_qs});
        EXPECT_TRUE(r->grid().IsEmpty(1, 13));
        EXPECT_EQ(r->grid().Value(2, 13), 1);
    }
}

// The suite holds April: March is converted, April is named as not converted, and the run is a
// failure (a headless run exits non-zero).
TEST_F(Conversion, AFileTheSuiteHoldsIsNamedAndLeftAlone) {
    c.data(u"orders/slip2603.mdb"_qs, slipFile(false, {{u"20260305"_qs, 1, {{"A1", "약", 2}}}}));
    c.data(u"orders/slip2604.mdb"_qs, slipFile(false, {{u"20260405"_qs, 1, {{"A1", "약", 2}}}}));
    sqlite3* suite = nullptr;
    sqlite3_open(QFile::encodeName(april).constData(), &suite);
    sqlite3_exec(suite, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    const QByteArray aprilBefore = fileHash(april);
    const int timeout = db::busyTimeout();
    db::setBusyTimeout(200);
    auto r = run26([](grid::Grid& g) { rule(g, 1, {{1, u"A1"_qs}, {7, u"B2"_qs}}); });
    const QString failure = run(*r);
    db::setBusyTimeout(timeout);
    sqlite3_exec(suite, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(suite);
    EXPECT_EQ(slotsOf(march, 1, false), QStringList{u"B2/약/2"_qs});
    EXPECT_EQ(slotsOf(april, 1, false), QStringList{u"A1/약/2"_qs});
    EXPECT_EQ(fileHash(april), aprilBefore);
    EXPECT_TRUE(failure.contains(u"SLIP2604"_qs, Qt::CaseInsensitive)) << failure;
    EXPECT_TRUE(failure.contains(u"처방 1줄을 바꿨습니다 (파일 1개)"_qs)) << failure;
    EXPECT_TRUE(failure.contains(u"처방 1줄은 바꾸지 못했습니다"_qs)) << failure;
    EXPECT_EQ(r->grid().Value(1, 13), 1);
}

// A month file that cannot be opened for writing (an immutable file for root, a read-only one
// otherwise) is never reported as converted, and the headless run exits non-zero.
TEST_F(Conversion, AFileThatCannotBeWrittenIsNotReportedAsDone) {
    c.data(u"orders/slip2603.mdb"_qs, slipFile(false, {{u"20260305"_qs, 1, {{"A1", "약", 2}}}}));
    c.data(u"orders/slip2604.mdb"_qs, slipFile(false, {{u"20260405"_qs, 1, {{"A1", "약", 2}}}}));
    const UnwritableFile unwritable(april);
    if (!unwritable.made()) GTEST_SKIP() << "chattr +i is not available here";
    const QByteArray before = fileHash(april);
    QTemporaryDir work;
    const QString rules = work.filePath(u"rules.csv"_qs);
    writeFile(rules, "A1,,,,,,B2,,,,,\n");
    const ProcessResult p = headless({u"--rules"_qs, rules, u"--yes"_qs, u"--export"_qs, work.filePath(u"o.csv"_qs)});
    EXPECT_NE(p.code, 0) << p.err;
    EXPECT_TRUE(p.err.contains(u"slip2604"_qs, Qt::CaseInsensitive) && p.err.contains(u"쓸 수 없습니다"_qs)) << p.err;
    EXPECT_TRUE(p.err.contains(u"처방 1줄은 바꾸지 못했습니다"_qs)) << p.err;
    EXPECT_EQ(fileHash(april), before);
    EXPECT_EQ(slotsOf(march, 1, false), QStringList{u"B2/약/2"_qs});
}

// A month file marked read-only (0444) is kept as it is, as exports keep such files: for the
// administrator too, whom permissions do not stop.
TEST_F(Conversion, AFileMarkedReadOnlyIsKept) {
    c.data(u"orders/slip2603.mdb"_qs, slipFile(false, {{u"20260305"_qs, 1, {{"A1", "약", 2}}}}));
    c.data(u"orders/slip2604.mdb"_qs, slipFile(false, {{u"20260405"_qs, 1, {{"A1", "약", 2}}}}));
    ASSERT_TRUE(QFile::setPermissions(april, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray before = fileHash(april);
    auto r = run26([](grid::Grid& g) { rule(g, 1, {{1, u"A1"_qs}, {7, u"B2"_qs}}); });
    const QString failure = run(*r);
    QFile::setPermissions(april, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(fileHash(april), before);
    EXPECT_EQ(slotsOf(april, 1, false), QStringList{u"A1/약/2"_qs});
    EXPECT_EQ(slotsOf(march, 1, false), QStringList{u"B2/약/2"_qs});
    EXPECT_TRUE(failure.contains(u"SLIP2604"_qs, Qt::CaseInsensitive) && failure.contains(u"읽기 전용"_qs)) << failure;
    EXPECT_TRUE(failure.contains(u"처방 1줄은 바꾸지 못했습니다"_qs)) << failure;
}

// A file in WAL mode keeps its latest changes in its log: the backup holds them too, and so does
// the file undone.
TEST_F(Conversion, TheBackupHoldsWhatTheWriteAheadLogHolds) {
    c.data(u"orders/slip2603.mdb"_qs,
           u"PRAGMA journal_mode = WAL;"_qs + slipFile(false, {{u"20260305"_qs, 1, {{"A1", "약", 2}}}}));
    {
        sqlite3* h = nullptr;
        sqlite3_open(QFile::encodeName(march).constData(), &h);
        sqlite3_db_config(h, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_exec(h,
                     "PRAGMA wal_autocheckpoint = 0; INSERT INTO slip (ymd, code, code1, nm1, dos1) VALUES "
                     "('20260306', 'W1', 'A1', '최근', 1)",
                     nullptr, nullptr, nullptr);
        sqlite3_close(h);
    }
    ASSERT_GT(QFileInfo(march + u"-wal"_qs).size(), 0);
    const QStringList content = contentOf(march);
    ASSERT_EQ(content.size(), 2);
    auto r = run26([](grid::Grid& g) { rule(g, 1, {{1, u"A1"_qs}, {7, u"B2"_qs}}); });
    ASSERT_EQ(run(*r), QString());
    const QStringList folders = backupFolders();
    ASSERT_EQ(folders.size(), 1);
    EXPECT_EQ(contentOf(backupOf(folders[0], u"slip2603.mdb"_qs)), content);
    EXPECT_EQ(slotsOf(march, 1, false), (QStringList{u"B2/약/2"_qs, u"B2/최근/1"_qs}));
    EXPECT_EQ(integrity(march), u"ok"_qs);
    // Undone, the file holds what its log held before, and stays in WAL mode.
    const ProcessResult p = runProgram(QStringLiteral(STATS_BINARY), {u"--app-dir"_qs, c.dir.path(), u"--undo"_qs,
                                                                      c.dir.filePath(u"backup/"_qs + folders[0])});
    EXPECT_EQ(p.code, 0) << p.out << p.err;
    EXPECT_EQ(contentOf(march), content);
    EXPECT_EQ(query(march, u"pragma journal_mode"_qs), QStringList{u"wal"_qs});
}

// A damaged month file is refused, not converted.
TEST_F(Conversion, ADamagedFileIsRefused) {
    std::vector<std::tuple<QString, int, std::vector<Slot>>> slips;
    for (int i = 0; i < 400; ++i)
        slips.push_back({u"20260305"_qs, 1, {{"A1", "약이 든 긴 이름의 처방", 2}}});
    c.data(u"orders/slip2603.mdb"_qs, slipFile(false, slips));
    {
        QFile f(march);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const qint64 page = 4096;
        f.seek(f.size() - page);
        f.write(QByteArray(page, '\0'));
    }
    const QByteArray before = fileHash(march);
    auto r = run26([](grid::Grid& g) { rule(g, 1, {{1, u"A1"_qs}, {7, u"B2"_qs}}); });
    const QString failure = run(*r);
    EXPECT_TRUE(failure.contains(u"손상"_qs)) << failure;
    EXPECT_EQ(fileHash(march), before);
    EXPECT_TRUE(r->grid().IsEmpty(1, 13));
}

// While the conversion works on a file, another program that writes it every few milliseconds
// waits: it never sees a damaged file, loses no row of its own, and every line the rules meet is
// converted.
TEST_F(Conversion, AnotherProgramWritingMeanwhileNeverDamagesTheFile) {
    std::vector<std::tuple<QString, int, std::vector<Slot>>> slips;
    for (int i = 0; i < 3000; ++i)
        slips.push_back({u"20260305"_qs, 1, {{"A1", "약", 2}, {"K1", "그대로", 1}}});
    c.data(u"orders/slip2603.mdb"_qs, slipFile(false, slips));
    int results[2], stop[2];
    ASSERT_EQ(::pipe(results), 0);
    ASSERT_EQ(::pipe(stop), 0);
    const QByteArray file = QFile::encodeName(march);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The suite: a slip every 5 ms until told to stop; one byte a commit, 'E' and the
        // message for anything but a wait.
        ::close(results[0]);
        ::close(stop[1]);
        ::fcntl(stop[0], F_SETFL, O_NONBLOCK);
        char b;
        while (::read(stop[0], &b, 1) < 0) {
            sqlite3* h = nullptr;
            sqlite3_open_v2(file.constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_busy_timeout(h, 30000);
            char* err = nullptr;
            const int rc = sqlite3_exec(h,
                                        "INSERT INTO slip (ymd, code, code1, nm1, dos1) VALUES "
                                        "('20260320', 'W', 'Z9', '쓰는 중', 1)",
                                        nullptr, nullptr, &err);
            if (rc == SQLITE_OK) {
                [[maybe_unused]] auto n = ::write(results[1], "+", 1);
            } else {
                const std::string m = std::string("E") + (err ? err : "?") + "\n";
                [[maybe_unused]] auto n = ::write(results[1], m.data(), m.size());
            }
            sqlite3_free(err);
            sqlite3_close(h);
            ::usleep(5000);
        }
        ::_exit(0);
    }
    ::close(results[1]);
    ::close(stop[0]);
    QThread::msleep(50);
    auto r = run26([](grid::Grid& g) { rule(g, 1, {{1, u"A1"_qs}, {7, u"B2"_qs}, {8, QString(200, u'긴')}}); });
    const QString failure = run(*r);
    ::close(stop[1]);
    ::waitpid(child, nullptr, 0);
    QByteArray said;
    char buf[4096];
    for (ssize_t n; (n = ::read(results[0], buf, sizeof buf)) > 0;)
        said.append(buf, n);
    ::close(results[0]);
    ASSERT_EQ(failure, QString()) << failure.toStdString();
    EXPECT_FALSE(said.contains('E')) << said.toStdString();
    EXPECT_EQ(integrity(march), u"ok"_qs);
    EXPECT_EQ(query(march, u"select count(*) from slip where code1 = 'Z9'"_qs),
              QStringList{QString::number(said.count('+'))});
    EXPECT_EQ(query(march, u"select count(*) from slip where code1 = 'A1'"_qs), QStringList{u"0"_qs});
    EXPECT_EQ(query(march, u"select count(*) from slip where code1 = 'B2'"_qs), QStringList{u"3000"_qs});
    EXPECT_EQ(r->grid().Value(1, 13), 3000);
}

// "중지" during the writes: files done stay done, the file in hand and the rest are as they were,
// and the message says so (not the grid's "rows read").
TEST_F(Conversion, StoppedBetweenFilesSaysWhatWasDone) {
    c.data(u"orders/slip2603.mdb"_qs, slipFile(false, {{u"20260305"_qs, 1, {{"A1", "약", 2}}}}));
    std::vector<std::tuple<QString, int, std::vector<Slot>>> slips;
    for (int i = 0; i < 600; ++i)
        slips.push_back({u"20260405"_qs, 1, {{"A1", "약", 2}}});
    c.data(u"orders/slip2604.mdb"_qs, slipFile(false, slips));
    const QByteArray aprilBefore = fileHash(april);
    stopWhen = [this] { return lastStatus.contains(u"파일 2/2"_qs) && lastStatus.contains(u"처방전"_qs); };
    auto r = run26([](grid::Grid& g) { rule(g, 1, {{1, u"A1"_qs}, {7, u"B2"_qs}}); });
    EXPECT_EQ(run(*r), QString());
    EXPECT_EQ(slotsOf(march, 1, false), QStringList{u"B2/약/2"_qs});
    EXPECT_EQ(fileHash(april), aprilBefore);
    EXPECT_TRUE(stopMessage.contains(u"중지"_qs) && !stopMessage.contains(u"행만"_qs)) << stopMessage;
    ASSERT_FALSE(notices.isEmpty());
    EXPECT_TRUE(notices.last().contains(u"처방 1줄을 바꿨습니다 (파일 1개)"_qs)) << notices.last();
    EXPECT_TRUE(notices.last().contains(u"SLIP2604"_qs, Qt::CaseInsensitive)) << notices.last();
    EXPECT_EQ(r->grid().Value(1, 13), 1);
}

// A conversion killed at any moment of its write leaves the file either as it was or wholly
// converted, and its backup holds the file as it was before the run. The kills fall inside the
// write: a run left alone shows how long it takes from the moment its backup of the file appears
// to its end, and each round kills at a moment of its own share of that time after the backup
// appeared. Some rounds must hit the write mid-way (the run not yet done).
TEST_F(Conversion, KilledAtRandomMomentsLeavesTheFileWholeOrUntouched) {
    std::vector<std::tuple<QString, int, std::vector<Slot>>> slips;
    for (int i = 0; i < 4000; ++i)
        slips.push_back({u"20260305"_qs, 1, {{"A1", "약", 2}, {"K1", "그대로", 1}, {"A1", "약", 2}}});
    const QString sql = slipFile(false, slips);
    QTemporaryDir work;
    const QString rules = work.filePath(u"rules.csv"_qs);
    writeFile(rules, "A1,,2,,,,B2,새약,3,,,\n");
    auto fresh = [&] {
        QFile::remove(march);
        QFile::remove(march + u"-journal"_qs);
        QDir(c.dir.filePath(u"backup"_qs)).removeRecursively();
        c.data(u"orders/slip2603.mdb"_qs, sql);
    };
    auto backupStarted = [&] {
        const QStringList folders = backupFolders();
        return !folders.isEmpty() && !backupOf(folders[0], u"slip2603.mdb"_qs).isEmpty();
    };
    // Starts the conversion and waits until its backup of the file appears (true) or it ends.
    auto startUntilBackup = [&](QProcess& p) {
        p.start(QStringLiteral(STATS_BINARY),
                {u"--app-dir"_qs, c.dir.path(), u"--run"_qs, u"26"_qs, u"--from"_qs, u"2026-03-01"_qs, u"--to"_qs,
                 u"2026-03-31"_qs, u"--rules"_qs, rules, u"--yes"_qs, u"--export"_qs, work.filePath(u"out.csv"_qs)});
        if (!p.waitForStarted()) return false;
        while (!backupStarted()) {
            if (p.waitForFinished(0) || p.state() == QProcess::NotRunning) return false;
            QThread::usleep(200);
        }
        return true;
    };
    // A run left alone: how long its write takes.
    fresh();
    qint64 writeUs = 0;
    {
        QProcess p;
        ASSERT_TRUE(startUntilBackup(p)) << "the run never made a backup";
        QElapsedTimer since;
        since.start();
        while (p.state() != QProcess::NotRunning && !p.waitForFinished(0))
            QThread::usleep(200);
        writeUs = since.nsecsElapsed() / 1000;
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    const int rounds = 6;
    int converted = 0, midway = 0;
    for (int round = 0; round < rounds; ++round) {
        fresh();
        const QStringList before = contentOf(march);
        QProcess p;
        const bool started = startUntilBackup(p);
        // A moment in this round's share of the write.
        const double at = (round + QRandomGenerator::global()->generateDouble()) / rounds;
        QThread::usleep(quint64(at * double(writeUs)));
        const bool running = started && p.state() != QProcess::NotRunning && !p.waitForFinished(0);
        // Never kill(0): a run that ended has no process id any more.
        if (const qint64 pid = p.processId(); pid > 0) ::kill(pid_t(pid), SIGKILL);
        p.waitForFinished();
        // A second reader: the whole file as it was, or every line converted.
        const QStringList first = slotsOf(march, 1, false), third = slotsOf(march, 3, false);
        ASSERT_EQ(first.size(), 4000);
        const bool done = first.count(u"B2/새약/3"_qs) == 4000 && third.count(u"B2/새약/3"_qs) == 4000;
        EXPECT_TRUE(done || contentOf(march) == before) << "round " << round;
        EXPECT_EQ(slotsOf(march, 2, false).count(u"K1/그대로/1"_qs), 4000);
        EXPECT_EQ(integrity(march), u"ok"_qs);
        converted += done;
        midway += running && !done;
        const QStringList folders = backupFolders();
        if (!folders.isEmpty()) {
            const QString copy = backupOf(folders[0], u"slip2603.mdb"_qs);
            // A backup is either not there yet or whole.
            if (!copy.isEmpty() && QFileInfo(copy).size() > 0 && integrity(copy) == u"ok"_qs) {
                EXPECT_EQ(contentOf(copy), before) << "round " << round;
            }
            EXPECT_TRUE(!done || contentOf(copy) == before) << "round " << round;
        }
    }
    RecordProperty("write (us)", int(writeUs));
    RecordProperty("rounds converted", converted);
    RecordProperty("rounds killed mid-way", midway);
    EXPECT_GT(midway, 0) << "no kill fell inside the write (" << writeUs << " us long); " << converted
                         << " rounds found it done";
}

// The suite's own Access files are never written: the conversion says to convert them first.
TEST_F(Conversion, RefusesTheSuitesAccessFiles) {
    QDir().mkpath(QFileInfo(march).absolutePath());
    ASSERT_TRUE(QFile::copy(QStringLiteral(JET_TESTDATA "/nwind.mdb"), march));
    QFile::setPermissions(march, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray before = fileHash(march);
    QTemporaryDir cache;
    db::setJetCacheFolder(cache.path());
    auto r = run26([](grid::Grid& g) { rule(g, 1, {{1, u"A1"_qs}, {7, u"B2"_qs}}); });
    const QString failure = run(*r);
    db::setJetCacheFolder(QString());
    EXPECT_TRUE(failure.contains(u"marvane-convert"_qs)) << failure;
    EXPECT_EQ(fileHash(march), before);
    EXPECT_FALSE(QDir(c.dir.filePath(u"backup"_qs)).exists());
}

// A rules file that holds a value no order line can hold converts nothing, headless or not.
TEST_F(Conversion, ABadRulesFileConvertsNothing) {
    c.data(u"orders/slip2603.mdb"_qs, slipFile(false, {{u"20260305"_qs, 1, {{"A1", "약", 2}}}}));
    const QByteArray before = fileHash(march);
    QTemporaryDir work;
    const QString rules = work.filePath(u"rules.csv"_qs);
    writeFile(rules, "A1,,,,,,B2,,,,,\nA1,,,,,7,B2,,,,,\n");
    const ProcessResult p = headless({u"--rules"_qs, rules, u"--yes"_qs, u"--export"_qs, work.filePath(u"o.csv"_qs)});
    EXPECT_NE(p.code, 0);
    EXPECT_TRUE(p.err.contains(u"2행"_qs) && p.err.contains(u"6열"_qs)) << p.err;
    EXPECT_EQ(fileHash(march), before);
    EXPECT_FALSE(QDir(c.dir.filePath(u"backup"_qs)).exists());
}

// A batch line exports; it never converts (a conversion is a run of its own, confirmed on its own).
TEST_F(Conversion, ABatchLineNeverConverts) {
    c.data(u"orders/slip2603.mdb"_qs, slipFile(false, {{u"20260305"_qs, 1, {{"A1", "약", 2}}}}));
    const QByteArray before = fileHash(march);
    QTemporaryDir work;
    const QString rules = work.filePath(u"rules.csv"_qs);
    writeFile(rules, "A1,,,,,,B2,,,,,\n");
    const QByteArray run = "--run 26 --from 2026-03-01 --to 2026-04-30 --rules \"" + rules.toUtf8() + "\" ";
    const QString batch = work.filePath(u"b.batch"_qs);
    writeFile(batch, run + "--yes --export yes.csv\n" + run + "--export plan.csv\n");
    const ProcessResult r = runProgram(QStringLiteral(STATS_BINARY), {u"--app-dir"_qs, c.dir.path(), u"--batch"_qs,
                                                                      batch, u"--out"_qs, work.filePath(u"out"_qs)});
    EXPECT_EQ(r.code, 1) << r.out << r.err;
    EXPECT_TRUE(r.out.contains(u"2건 가운데 1건 성공, 1건 실패"_qs)) << r.out; // the plan alone ran
    EXPECT_TRUE(r.out.contains(u"자료를 바꾸지 않습니다"_qs)) << r.out;
    EXPECT_FALSE(QFile::exists(work.filePath(u"out/yes.csv"_qs)));
    EXPECT_EQ(fileHash(march), before);
    EXPECT_TRUE(backupFolders().isEmpty()) << backupFolders().join(u' ');
}

// Under a file-size limit the backup fails whole and nothing is converted: the run ends with a
// message instead of being killed by the signal halfway through the backup.
TEST_F(Conversion, AFileSizeLimitStopsTheBackupWithAMessage) {
    c.data(u"orders/slip2603.mdb"_qs,
           slipFile(false, {{u"20260305"_qs, 1, {{"A1", "약", 2}}}}) +
               u"CREATE TABLE filler (x BLOB); INSERT INTO filler VALUES (zeroblob(400000));"_qs);
    const QByteArray before = fileHash(march);
    QTemporaryDir work;
    const QString rules = work.filePath(u"rules.csv"_qs);
    writeFile(rules, "A1,,,,,,B2,,,,,\n");
    // 64 KB: the settings files fit, a backup of the month file does not.
    const ProcessResult p = runProgram(
        u"bash"_qs, {u"-c"_qs, u"ulimit -f 64; exec \"$0\" \"$@\""_qs, QStringLiteral(STATS_BINARY), u"--app-dir"_qs,
                     c.dir.path(), u"--run"_qs, u"26"_qs, u"--from"_qs, u"2026-03-01"_qs, u"--to"_qs, u"2026-04-30"_qs,
                     u"--rules"_qs, rules, u"--yes"_qs, u"--export"_qs, work.filePath(u"o.csv"_qs)});
    EXPECT_EQ(p.code, 1) << p.err; // not killed by SIGXFSZ
    EXPECT_TRUE(p.err.contains(u"백업하지 못했습니다"_qs)) << p.err;
    EXPECT_EQ(fileHash(march), before);
    QDirIterator files(c.dir.filePath(u"backup"_qs), QDir::Files, QDirIterator::Subdirectories);
    EXPECT_FALSE(files.hasNext()) << files.next(); // no part of a backup left
}

namespace {

// When the file was last written, to the nanosecond, and its size.
QByteArray modified(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
    return QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.' + QByteArray::number(qint64(st.st_mtim.tv_nsec)) + '/' +
           QByteArray::number(qint64(st.st_size));
}

// A database file's bytes but for the fields of its first page that every commit and every copy
// moves (the change counter, the schema cookie, the version that wrote it): other connections
// watch them to know that the file changed, so a file written back moves them as well.
QByteArray bytesBesideCounters(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QByteArray b = f.readAll();
    for (auto [from, to] : {std::pair{24, 27}, {40, 43}, {92, 99}})
        if (b.size() > to) std::fill(b.begin() + from, b.begin() + to + 1, '\0');
    return b;
}

// The lines of the clinic's access log.
QStringList accessLogLines(const QString& clinic) {
    QStringList lines;
    for (const QFileInfo& f : QDir(clinic + u"/log"_qs).entryInfoList({u"access-*.csv"_qs}, QDir::Files)) {
        QFile file(f.filePath());
        if (file.open(QIODevice::ReadOnly)) lines << QString::fromUtf8(file.readAll()).split(u"\r\n"_qs);
    }
    return lines;
}

} // namespace

// A conversion is undone from its backup folder: every file holds its original rows again, the
// restore's own backup keeps the converted files (so that the restore can be undone in turn),
// and the access log has the restore's line. Of two conversions of one file the later is undone
// first: undoing the earlier one before it would lose the later one's lines.
TEST_F(Conversion, UndoGivesTheOriginalRowsBack) {
    c.data(u"orders/slip2603.mdb"_qs,
           slipFile(false, {{u"20260305"_qs, 1, {{"A1", "약", 2}}}, {u"20260310"_qs, 0, {{"K1", "그대로", 1}}}}));
    c.data(u"orders/slip2604.mdb"_qs, slipFile(true, {{u"20260401"_qs, 1, {{"X9", "", 1}, {"A1", "약", 2}}}}));
    const QStringList marchBefore = contentOf(march), aprilBefore = contentOf(april);
    const QByteArray marchBytes = bytesBesideCounters(march), aprilBytes = bytesBesideCounters(april);
    auto first = run26([](grid::Grid& g) { rule(g, 1, {{1, u"A1"_qs}, {7, u"B2"_qs}}); });
    ASSERT_EQ(run(*first), QString());
    const QStringList converted = contentOf(march);
    auto second = run26([](grid::Grid& g) { rule(g, 1, {{1, u"B2"_qs}, {7, u"C3"_qs}}); });
    ASSERT_EQ(run(*second), QString());
    const QStringList folders = backupFolders();
    ASSERT_EQ(folders.size(), 2);
    const QString earlier = c.dir.filePath(u"backup/"_qs + folders[0]),
                  later = c.dir.filePath(u"backup/"_qs + folders[1]);
    // The manifest names each file by its suite path, the folder it was in and its department.
    QString problem;
    const reports::BackupManifest m = reports::BackupManifest::read(earlier, &problem);
    ASSERT_EQ(problem, QString());
    ASSERT_EQ(m.files.size(), size_t(2));
    EXPECT_EQ(m.files[0].suitePath.toUpper(), u"ORDERS\\SLIP2603.MDB"_qs);
    EXPECT_EQ(m.files[0].folder, QFileInfo(march).absolutePath());
    EXPECT_EQ(m.files[0].department, u"01.내과"_qs);
    EXPECT_EQ(m.files[0].lines, 1);

    // The earlier conversion first: refused, naming the later one; nothing changes.
    const QByteArray marchNow = fileHash(march);
    ProcessResult p = runProgram(QStringLiteral(STATS_BINARY), {u"--app-dir"_qs, c.dir.path(), u"--undo"_qs, earlier});
    EXPECT_EQ(p.code, 1) << p.out << p.err;
    EXPECT_TRUE(p.out.contains(folders[1])) << p.out;
    EXPECT_EQ(fileHash(march), marchNow);
    // The later one, then the earlier one (by its name alone): the original rows.
    p = runProgram(QStringLiteral(STATS_BINARY), {u"--app-dir"_qs, c.dir.path(), u"--undo"_qs, later});
    EXPECT_EQ(p.code, 0) << p.out << p.err;
    EXPECT_EQ(contentOf(march), converted);
    p = runProgram(QStringLiteral(STATS_BINARY), {u"--app-dir"_qs, c.dir.path(), u"--undo"_qs, folders[0]});
    EXPECT_EQ(p.code, 0) << p.out << p.err;
    EXPECT_TRUE(p.out.contains(u"파일 2개를 사용수가변환 전으로 되돌렸습니다 (처방 2줄)"_qs)) << p.out;
    EXPECT_TRUE(p.out.contains(u"청구전에 반드시 다시 계산을 해야 합니다."_qs)) << p.out;
    EXPECT_EQ(contentOf(march), marchBefore);
    EXPECT_EQ(contentOf(april), aprilBefore);
    // Byte for byte the files as they were, but for the counters that tell other programs that
    // the file changed.
    EXPECT_EQ(bytesBesideCounters(march), marchBytes);
    EXPECT_EQ(bytesBesideCounters(april), aprilBytes);
    EXPECT_EQ(integrity(march), u"ok"_qs);
    // The access log: a line for each restore.
    EXPECT_EQ(accessLogLines(c.dir.path()).filter(u",되돌리기,"_qs).size(), 2); // the refused one changed nothing
    // Each restore kept what it replaced, with a manifest of its own: undoing the last restore
    // converts the files again.
    const QStringList all = backupFolders();
    ASSERT_EQ(all.size(), 4) << all.join(u' ');
    const QString restore = c.dir.filePath(u"backup/"_qs + all.filter(u"되돌리기"_qs).last());
    EXPECT_EQ(reports::BackupManifest::read(restore, &problem).kind, reports::BackupManifest::Restore);
    p = runProgram(QStringLiteral(STATS_BINARY), {u"--app-dir"_qs, c.dir.path(), u"--undo"_qs, restore});
    EXPECT_EQ(p.code, 0) << p.out << p.err;
    EXPECT_EQ(contentOf(march), converted);
}

// A file the suite wrote after the conversion keeps the suite's lines: it is named, with the
// reason, and left as it is; the other files are restored.
TEST_F(Conversion, UndoLeavesAFileTheSuiteWroteSince) {
    c.data(u"orders/slip2603.mdb"_qs, slipFile(false, {{u"20260305"_qs, 1, {{"A1", "약", 2}}}}));
    c.data(u"orders/slip2604.mdb"_qs, slipFile(false, {{u"20260405"_qs, 1, {{"A1", "약", 2}}}}));
    const QStringList marchBefore = contentOf(march);
    auto r = run26([](grid::Grid& g) { rule(g, 1, {{1, u"A1"_qs}, {7, u"B2"_qs}}); });
    ASSERT_EQ(run(*r), QString());
    sqliteExec(april, "INSERT INTO slip (ymd, code, code1, nm1, dos1) VALUES ('20260420', 'NEW', 'A1', '새 처방', 1)");
    const QByteArray aprilWritten = fileHash(april);
    const ProcessResult p =
        runProgram(QStringLiteral(STATS_BINARY),
                   {u"--app-dir"_qs, c.dir.path(), u"--undo"_qs, c.dir.filePath(u"backup/"_qs + backupFolders()[0])});
    EXPECT_EQ(p.code, 1) << p.out << p.err;
    EXPECT_EQ(contentOf(march), marchBefore);
    EXPECT_EQ(fileHash(april), aprilWritten);
    const QString said = p.out.section(u"그대로 두었습니다:"_qs, 1);
    EXPECT_TRUE(said.contains(u"slip2604"_qs, Qt::CaseInsensitive)) << p.out;
    EXPECT_FALSE(said.contains(u"slip2603"_qs, Qt::CaseInsensitive)) << p.out;
    EXPECT_TRUE(p.out.contains(u"진료 프로그램이 그 뒤에 쓴 처방이 없어집니다"_qs)) << p.out;
}

// A restore killed at any moment leaves each file whole: as the conversion left it, or as it was
// before; never torn. An undo run again at once, before any other program has opened the file,
// finishes the job: a restore killed in its write left the file's journal for that undo's
// exclusive open to roll back, a restore killed after its commit is recognised as done.
TEST_F(Conversion, UndoKilledAtAnyMomentLeavesTheFileWhole) {
    std::vector<std::tuple<QString, int, std::vector<Slot>>> slips;
    for (int i = 0; i < 4000; ++i)
        slips.push_back({u"20260305"_qs, 1, {{"A1", "약", 2}, {"K1", "그대로", 1}, {"A1", "약", 2}}});
    c.data(u"orders/slip2603.mdb"_qs, slipFile(false, slips));
    const QStringList original = contentOf(march);
    auto r = run26([](grid::Grid& g) { rule(g, 1, {{1, u"A1"_qs}, {7, u"B2"_qs}, {8, u"새약"_qs}}); });
    ASSERT_EQ(run(*r), QString());
    const QStringList converted = contentOf(march);
    ASSERT_NE(converted, original);
    const QString folder = c.dir.filePath(u"backup/"_qs + backupFolders()[0]);
    QTemporaryDir work;
    const QString keep = work.filePath(u"converted.mdb"_qs);
    ASSERT_TRUE(QFile::copy(march, keep));
    // What a reader of the file as the kill left it finds, read from a copy of the file and its
    // journal (so that the file itself stays as the kill left it for the next undo).
    const auto readAsLeft = [&] {
        const QString copy = work.filePath(u"as-left.mdb"_qs);
        for (const QString& suffix : {QString(), u"-journal"_qs}) {
            QFile::remove(copy + suffix);
            if (QFile::exists(march + suffix)) QFile::copy(march + suffix, copy + suffix);
        }
        return std::pair{contentOf(copy), integrity(copy)};
    };
    int restored = 0, killedInTheWrite = 0, journalLeft = 0;
    for (int round = 0; round < 9; ++round) {
        SCOPED_TRACE(round);
        QFile::remove(march);
        QFile::remove(march + u"-journal"_qs);
        ASSERT_TRUE(QFile::copy(keep, march));
        QFile::setPermissions(march, QFile::ReadOwner | QFile::WriteOwner);
        for (const QString& f : backupFolders().filter(u"되돌리기"_qs))
            QDir(c.dir.filePath(u"backup/"_qs + f)).removeRecursively();
        QProcess p;
        p.start(QStringLiteral(STATS_BINARY), {u"--app-dir"_qs, c.dir.path(), u"--undo"_qs, folder});
        ASSERT_TRUE(p.waitForStarted());
        const pid_t pid = pid_t(p.processId());
        ASSERT_GT(pid, 0);
        // As soon as the file's journal shows that the restore has begun, as soon as the file
        // itself is written, or at a random moment.
        QElapsedTimer waited;
        waited.start();
        const auto untilFinishedOr = [&](const std::function<bool()>& moment) {
            while (!moment() && !p.waitForFinished(0) && waited.elapsed() < 20000)
                QThread::usleep(100);
            return moment() && p.state() != QProcess::NotRunning;
        };
        if (round % 3 == 0) {
            killedInTheWrite += untilFinishedOr([&] { return QFile::exists(march + u"-journal"_qs); });
        } else if (round % 3 == 1) {
            const QByteArray before = modified(march);
            killedInTheWrite += untilFinishedOr([&] { return modified(march) != before; });
        } else {
            QThread::msleep(quint64(QRandomGenerator::global()->bounded(20, 400)));
        }
        if (p.state() != QProcess::NotRunning) ::kill(pid, SIGKILL);
        p.waitForFinished();
        journalLeft += QFileInfo(march + u"-journal"_qs).size() > 0;
        // A second reader: the whole file as converted, or as it was.
        const auto [now, check] = readAsLeft();
        EXPECT_TRUE(now == converted || now == original);
        EXPECT_EQ(check, u"ok"_qs);
        restored += now == original;
        // The undo again, on the file as the kill left it: every file as it was before.
        const ProcessResult again =
            runProgram(QStringLiteral(STATS_BINARY), {u"--app-dir"_qs, c.dir.path(), u"--undo"_qs, folder});
        EXPECT_EQ(again.code, 0) << again.out << again.err;
        EXPECT_TRUE(contentOf(march) == original) << again.out;
        EXPECT_EQ(integrity(march), u"ok"_qs);
    }
    RecordProperty("rounds restored", restored);
    RecordProperty("rounds killed while writing", killedInTheWrite);
    RecordProperty("rounds that left a journal", journalLeft);
    EXPECT_GT(killedInTheWrite, 0) << "no kill fell inside the restore's write";
}

// A backup folder whose manifest is missing or damaged is refused with a Korean message naming
// the fault, and nothing is changed; so is a file whose backup is no longer what was backed up.
TEST_F(Conversion, UndoRefusesAMissingOrDamagedManifest) {
    c.data(u"orders/slip2603.mdb"_qs, slipFile(false, {{u"20260305"_qs, 1, {{"A1", "약", 2}}}}));
    auto r = run26([](grid::Grid& g) { rule(g, 1, {{1, u"A1"_qs}, {7, u"B2"_qs}}); });
    ASSERT_EQ(run(*r), QString());
    const QString folder = c.dir.filePath(u"backup/"_qs + backupFolders()[0]);
    const QString manifest = folder + u"/manifest.json"_qs;
    QFile f(manifest);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    f.close();
    const QString copy = backupOf(backupFolders()[0], u"slip2603.mdb"_qs);
    QFile b(copy);
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    const QByteArray backup = b.readAll();
    b.close();
    const QByteArray converted = fileHash(march);
    QByteArray edited = good;
    edited.replace("\"lines\": 1", "\"lines\": 7");
    ASSERT_NE(edited, good);
    struct Case {
        const char* what;
        std::function<void()> damage;
        QString folder;
        int code;
        const char* says;
    } cases[] = {
        {"missing", [&] { QFile::remove(manifest); }, folder, 2, "manifest.json)이 없습니다"},
        {"cut short", [&] { writeFile(manifest, good.left(good.size() / 2)); }, folder, 2, "손상되어 있습니다"},
        {"edited", [&] { writeFile(manifest, edited); }, folder, 2, "쓸 때와 다릅니다"},
        {"not a manifest", [&] { writeFile(manifest, "[1, 2, 3]"); }, folder, 2, "손상되어 있습니다"},
        {"no such folder", [] {}, c.dir.filePath(u"backup/사용수가변환-없음"_qs), 2, "없습니다"},
        {"backup changed", [&] { sqliteExec(copy, "DELETE FROM slip"); }, folder, 1, "백업할 때와 다릅니다"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        writeFile(manifest, good);
        writeFile(copy, backup);
        k.damage();
        const ProcessResult p =
            runProgram(QStringLiteral(STATS_BINARY), {u"--app-dir"_qs, c.dir.path(), u"--undo"_qs, k.folder});
        EXPECT_EQ(p.code, k.code) << p.out << p.err;
        EXPECT_TRUE((p.out + p.err).contains(QString::fromUtf8(k.says))) << p.out << p.err;
        if (k.code == 2) {
            EXPECT_TRUE(p.err.contains(u"아무것도 바꾸지 않았습니다"_qs)) << p.err;
        }
        EXPECT_EQ(fileHash(march), converted);
        EXPECT_EQ(backupFolders().size(), 1) << backupFolders().join(u' ');
    }
}
