#include "reports/forms/dm.h"

#include "core/atomicfile.h"
#include "core/table.h"
#include "core/values.h"
#include "framework/querytoolbar.h"
#include "reports/common.h"
#include "reports/walks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace reports {

// ---- conditions

DmConditions::DmConditions(core::Session& s, const QDate& today) : session(s) {
    departments = s.sortedDepartmentNames();
    const QString day = yyyymmdd(today);
    reservation = vaccination = feePeriod = diseasePeriod = day + day;
}

void DmConditions::chooseDepartment(int index) {
    if (index < 0 || index >= departments.size()) return;
    department = index;
    session.SelectDepartment(departments[index]);
}

QString DmConditions::lookUp(List list, const QString& code) {
    const QString key = code.trimmed();
    if (key.isEmpty()) return {};
    core::Table table(session);
    // The combo's first entry admits every department; another only the one it names.
    const QString only = department > 0 ? departments.value(department) : QString();
    for (int j = 1; j <= session.DepartmentCount(); ++j) {
        const QString name = session.SetupMatrix(12, j);
        if (!only.isEmpty() && name != only) continue;
        session.SelectDepartment(name);
        const core::NameRecord found = list == FeeList ? table.LookupFeeItem(key) : table.LookupDisease(key);
        if (found) return found.LookupName;
    }
    return {};
}

DmConditions::Added DmConditions::add(List list, const QString& code, const QString& name) {
    if (name.trimmed().isEmpty()) return Added::NoName;
    QStringList& l = lists[size_t(list)];
    if (l.size() >= MaxEntries) return Added::Full;
    const QString key = code.trimmed().toUpper();
    for (const QString& e : l)
        if (e.left(10).trimmed().toUpper() == key) return Added::Duplicate;
    l << code.trimmed().leftJustified(10, u' ', true) + name;
    return Added::Yes;
}

void DmConditions::remove(List list, const QList<int>& selected) {
    QStringList& l = lists[size_t(list)];
    if (selected.isEmpty()) {
        l.clear();
        return;
    }
    QList<int> rows = selected;
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int i : rows)
        if (i >= 0 && i < l.size()) l.removeAt(i);
}

QString DmConditions::fullMessage(List list) {
    return list == FeeList ? QStringLiteral("선택 수가는 38개 까지 입니다.")
                           : QStringLiteral("선택 병명은 38개 까지 입니다.");
}

QString maskDigits(const QString& text) {
    QString d;
    for (QChar c : text)
        if (c >= u'0' && c <= u'9') d += c;
    return d;
}

QString postCodeText(const QString& post) {
    const QString p = post.trimmed();
    if (p.size() == 6 && maskDigits(p) == p) return p.left(3) + u'-' + p.mid(3);
    return p;
}

QString areaDigits(const QString& text) {
    const QStringList parts = text.split(u'~');
    if (parts.size() > 2) return {};
    QString out;
    int previous = 0;
    for (const QString& part : parts) {
        QString d = part.trimmed();
        // A dash only where the old codes have it.
        if (d.size() == 7 && d[3] == u'-') d.remove(3, 1);
        if ((d.size() != 5 && d.size() != 6) || maskDigits(d) != d) return {};
        // A range from an old code to a new one is backwards: none.
        if (int(d.size()) < previous) return {};
        previous = int(d.size());
        out += d;
    }
    return out;
}

QString areaText(const QString& digits) {
    auto code = [](const QString& d) { return d.size() == 6 ? d.left(3) + u'-' + d.mid(3) : d; };
    switch (digits.size()) {
    case 5:
    case 6:
        return code(digits);
    case 10:
        return code(digits.left(5)) + u'~' + code(digits.mid(5));
    case 11:
        return code(digits.left(5)) + u'~' + code(digits.mid(5));
    case 12:
        return code(digits.left(6)) + u'~' + code(digits.mid(6));
    default:
        return digits;
    }
}

namespace {

// A post code's place in the order of areas: today's five-digit codes first, then the old
// six-digit ones (stored with or without their dash); -1 for anything else.
qint64 postOrder(const QString& post) {
    QString d = post.trimmed();
    if (d.size() == 7 && d[3] == u'-') d.remove(3, 1);
    if (maskDigits(d) != d) return -1;
    if (d.size() == 5) return d.toLongLong();
    if (d.size() == 6) return 100000 + d.toLongLong();
    return -1;
}

// The first and last place of an area's digits (see areaDigits); false for no area.
bool areaRange(const QString& digits, qint64& from, qint64& to) {
    QString a, b;
    switch (digits.size()) {
    case 5:
    case 6:
        a = b = digits;
        break;
    case 10:
    case 11:
        a = digits.left(5), b = digits.mid(5);
        break;
    case 12:
        a = digits.left(6), b = digits.mid(6);
        break;
    default:
        return false;
    }
    from = postOrder(a);
    to = postOrder(b);
    return from >= 0 && to >= 0;
}

} // namespace

const DmOptions& dmOptions() {
    using O = framework::DialogOption;
    static const QString no = QStringLiteral("아니오"), yes = QStringLiteral("예");
    static const DmOptions o{
        {QStringLiteral("--dm-mode"),
         QStringLiteral("N"),
         QStringLiteral("DM: 검색 방법 (0 지역, 1 생일/나이, 2 예약, 3 예방접종, 4 수가, 5 병명)"),
         O::Choice,
         {{QStringLiteral("0"), QStringLiteral("지역")},
          {QStringLiteral("1"), QStringLiteral("생일/나이")},
          {QStringLiteral("2"), QStringLiteral("예약")},
          {QStringLiteral("3"), QStringLiteral("예방접종")},
          {QStringLiteral("4"), QStringLiteral("수가")},
          {QStringLiteral("5"), QStringLiteral("병명")}}},
        {QStringLiteral("--dm-range"), QStringLiteral("숫자"),
         QStringLiteral("DM: 그 방법의 범위, 구분 기호 없이 (예: 2026120120261231)")},
        {QStringLiteral("--dm-birth"),
         QString(),
         QStringLiteral("DM: 1 이면 나이선택 (아니면 생일선택)"),
         O::Choice,
         {{QStringLiteral("0"), QStringLiteral("생일선택")}, {QStringLiteral("1"), QStringLiteral("나이선택")}}},
        {QStringLiteral("--dm-vaccine"),
         QString(),
         QStringLiteral("DM: 1 이면 예방접종표 (아니면 다음접종일)"),
         O::Choice,
         {{QStringLiteral("0"), QStringLiteral("다음접종일")}, {QStringLiteral("1"), QStringLiteral("예방접종표")}}},
        {QStringLiteral("--dm-je"),
         QString(),
         QStringLiteral("DM: 일본뇌염유행"),
         O::Choice,
         {{QStringLiteral("0"), no}, {QStringLiteral("1"), yes}}},
        {QStringLiteral("--dm-codes"), QStringLiteral("코드,..."), QStringLiteral("DM: 수가 또는 병명 코드")},
        {QStringLiteral("--dm-department"), QStringLiteral("이름"), QStringLiteral("DM: 코드를 찾을 진료과")},
        {QStringLiteral("--dm-paper"),
         QString(),
         QStringLiteral("DM형식 인쇄 용지 (0 라벨용지 14매, 1 라벨용지 16매, 2 일반용지, 3 POS용지)"),
         O::Choice,
         {{QStringLiteral("0"), QStringLiteral("라벨용지 14매")},
          {QStringLiteral("1"), QStringLiteral("라벨용지 16매")},
          {QStringLiteral("2"), QStringLiteral("일반용지")},
          {QStringLiteral("3"), QStringLiteral("POS용지")}}},
    };
    return o;
}

// The options' values were checked against their declarations before the run; what is read
// here needs the clinic (a department, codes) or the chosen method (a range).
QString dmFromOptions(const framework::DialogInputs& in, DmConditions& c) {
    const DmOptions& o = dmOptions();
    if (o.mode.given(in)) c.mode = o.mode.number(in);
    if (o.birth.given(in)) c.byAge = o.birth.isOn(in);
    if (o.vaccine.given(in)) c.fromSchedule = o.vaccine.isOn(in);
    if (o.je.given(in)) c.japaneseEncephalitis = o.je.isOn(in);
    if (o.department.given(in)) {
        const QString name = o.department.valueIn(in);
        const int i = c.departments.indexOf(name);
        if (i < 0) return QStringLiteral("--dm-department: 진료과 '%1' 이(가) 없습니다.").arg(name);
        c.chooseDepartment(i);
    }
    if (o.range.given(in)) {
        const QString raw = o.range.valueIn(in);
        const QString d = maskDigits(raw);
        if (d.size() != raw.size())
            return QStringLiteral("--dm-range '%1' 에는 숫자만 씁니다 (구분 기호 없이).").arg(raw);
        switch (c.mode) {
        case DmConditions::Area:
            c.area = d;
            break;
        case DmConditions::BirthOrAge:
            (c.byAge ? c.age : c.birthday) = d;
            break;
        case DmConditions::Reservation:
            c.reservation = d;
            break;
        case DmConditions::Vaccination:
            c.vaccination = d;
            break;
        case DmConditions::FeeItems:
            c.feePeriod = d;
            break;
        default:
            c.diseasePeriod = d;
            break;
        }
    }
    if (o.codes.given(in)) {
        if (c.mode != DmConditions::FeeItems && c.mode != DmConditions::Diseases)
            return QStringLiteral("--dm-codes 는 수가(4)와 병명(5) 검색에만 씁니다.");
        const auto list = c.mode == DmConditions::FeeItems ? DmConditions::FeeList : DmConditions::DiseaseList;
        for (const QString& code : o.codes.valueIn(in).split(u',', Qt::SkipEmptyParts)) {
            const QString name = c.lookUp(list, code);
            if (name.isEmpty())
                return QStringLiteral("%1 '%2' 을(를) 찾을 수 없습니다.")
                    .arg(list == DmConditions::FeeList ? QStringLiteral("수가") : QStringLiteral("병명"),
                         code.trimmed());
            if (c.add(list, code, name) == DmConditions::Added::Full) return DmConditions::fullMessage(list);
        }
    }
    return {};
}

QString birthDate(const QString& id) {
    const QChar c = id.size() >= 7 ? id[6] : QChar(u' ');
    const QString century = (c == u'0' || c == u'9')   ? QStringLiteral("18")
                            : (c == u'3' || c == u'4') ? QStringLiteral("20")
                                                       : QStringLiteral("19");
    return century + id.left(6);
}

QString dueDate(const QString& birth, int months) {
    const int y = birth.left(4).toInt(), m = birth.mid(4, 2).toInt(), d = birth.mid(6, 2).toInt();
    if (m < 1 || m > 12 || d < 1 || d > 31) return {};
    const int index = (m - 1) + months;
    const QDate first(y + index / 12, index % 12 + 1, 1);
    return yyyymmdd(first.addDays(d - 1));
}

// ---- the selection

namespace {

struct Step {
    int months;
    QString text;
};

const std::vector<Step>& standardSchedule() {
    static const std::vector<Step> s = [] {
        std::vector<Step> out;
        for (const char* e :
             {"001 B형간염,BCG", "002 B형간염,DTaP,소아마비", "004 DTaP,소아마비", "006 B형간염,DTaP,소아마비",
              "012 수두", "013 MMR", "018 DTaP", "036 일본뇌염", "048 DTaP,소아마비,MMR", "060 항체검사"}) {
            const QString t = QString::fromUtf8(e);
            out.push_back({t.left(3).toInt(), t.mid(3)});
        }
        return out;
    }();
    return s;
}

const std::vector<Step>& encephalitisSchedule() {
    static const std::vector<Step> s = [] {
        std::vector<Step> out;
        for (int m = 48; m <= 240; m += 12)
            out.push_back({m, QStringLiteral(" 일본뇌염")});
        return out;
    }();
    return s;
}

class Selection {
public:
    Selection(framework::RunContext& ctx, const DmConditions& c)
        : ctx_(ctx), s_(ctx.session), c_(c), g_(ctx.doc.grid(0)), table_(ctx.session) {}

    void run() {
        g_.SetMaxRows(0);
        // The people, reservations and vaccination lists are the suite's own records: a missing
        // file is a set-up fault to name, not an empty list.
        switch (c_.mode) {
        case DmConditions::Area:
        case DmConditions::BirthOrAge:
            eachDatabase(26, [&](db::Database& d) { people(d); });
            break;
        case DmConditions::Reservation:
            eachDatabase(27, [&](db::Database& d) { reservations(d); });
            break;
        case DmConditions::Vaccination:
            if (c_.fromSchedule)
                eachDatabase(26, [&](db::Database& d) { schedule(d); });
            else
                eachDatabase(44, [&](db::Database& d) { nextDoses(d); });
            break;
        default:
            claims();
            break;
        }
    }

private:
    framework::RunContext& ctx_;
    core::Session& s_;
    const DmConditions& c_;
    grid::Grid& g_;
    core::Table table_;
    QSet<QString> listed_;

    void eachDatabase(int code, const std::function<void(db::Database&)>& read) {
        core::DepartmentIteration(
            s_, departmentFilter(ctx_.query), [code](const core::Session& x) { return x.database(code); },
            [&](int) {
                const QString path = s_.database(code);
                if (!s_.fileExists(path))
                    throw core::ConfigError(
                        QStringLiteral("%1 진료과의 자료 파일 %2 이(가) 없습니다.").arg(s_.Setup(12), path));
                auto database = s_.openReadOnly(path);
                namingTheFile(path, [&] { read(*database); });
            });
    }

    int row(const QString& code) {
        const int r = appendRow(g_);
        g_.SetText(r, 1, code);
        return r;
    }
    // A row for a chart number with columns 2..5 from the patient index (empty when not found).
    int indexRow(const QString& code) { return patientRow(code, table_.LookupPatient(code)); }
    // A row with columns 2..5 from a patient looked up.
    int patientRow(const QString& code, const core::PatientRecord& l) {
        const int r = row(code);
        g_.SetText(r, 2, l.LookupName);
        g_.SetText(r, 3, l.PatientTel);
        writePost(r, l.PatientPost);
        g_.SetText(r, 5, l.PatientAddr1 + u' ' + l.PatientAddr2);
        return r;
    }
    void writePost(int r, const QString& post) { g_.SetText(r, 4, postCodeText(post)); }

    // " where <expr> = ?" for one value of `width` digits, or ">= ? and <= ?" for two; false
    // (no query) for any other number of digits.
    static bool whereRange(const QString& digits, int width, const char* expr, QString& sql, QVariantList& params) {
        const QString e = QLatin1String(expr);
        if (digits.size() == width) {
            sql += QStringLiteral(" where %1 = ?").arg(e);
            params << digits;
        } else if (digits.size() == 2 * width) {
            sql += QStringLiteral(" where %1 >= ? and %1 <= ?").arg(e);
            params << digits.left(width) << digits.right(width);
        } else {
            return false;
        }
        return true;
    }

    // The person fields of a `person` recordset, written as columns 1..5 of a new row.
    struct PersonFields {
        int code, nm, tel, post, addr1, addr2;
        explicit PersonFields(const db::Recordset& rs)
            : code(field(rs, "code")), nm(field(rs, "nm")), tel(field(rs, "tel")), post(field(rs, "post")),
              addr1(field(rs, "addr1")), addr2(field(rs, "addr2")) {}
    };
    int personRow(const db::Recordset& rs, const PersonFields& f) {
        const int r = row(rs.Value(f.code).toString());
        g_.SetText(r, 2, rs.Value(f.nm).toString());
        g_.SetText(r, 3, rs.Value(f.tel).toString());
        writePost(r, rs.Value(f.post).toString());
        g_.SetText(r, 5, text(rs, f.addr1) + u' ' + text(rs, f.addr2));
        return r;
    }

    void people(db::Database& d) {
        if (c_.mode == DmConditions::Area) {
            area(d);
            return;
        }
        QString sql = QStringLiteral("select code, nm, tel, post, addr1, addr2 from person");
        QVariantList params;
        if (!c_.byAge) {
            if (!whereRange(c_.birthday, 4, "mid(id,3,4)", sql, params)) return;
            sql += QStringLiteral(" order by id");
        } else {
            if (c_.age.isEmpty()) return;
            const QString a = QString::number(c_.age.left(3).toInt()), b = QString::number(c_.age.mid(3, 3).toInt());
            const QString t = yyyymmdd(s_.today());
            auto band = [&](const char* digits, const char* base) {
                const QString years = QStringLiteral("(%1 - (%2 + val(mid(id,1,6)))) / 10000").arg(t, base);
                return QStringLiteral("(%1 and %2 >= %3 and %2 <= %4)").arg(QLatin1String(digits), years, a, b);
            };
            sql += QStringLiteral(" where (") + band("(mid(id,7,1) = '0' or mid(id,7,1) = '9')", "18000000") +
                   QStringLiteral(" or ") + band("(mid(id,7,1) = '1' or mid(id,7,1) = '2')", "19000000") +
                   QStringLiteral(" or ") + band("(mid(id,7,1) = '3' or mid(id,7,1) = '4')", "20000000") +
                   QStringLiteral(") order by id");
        }
        auto rs = d.OpenRecordset(sql, db::dbOpenDynaset, params);
        const PersonFields f(*rs);
        forEachRecord(ctx_, *rs, [&] { personRow(*rs, f); });
    }

    // The people whose post code lies in the area, in the order of their codes (today's first).
    void area(db::Database& d) {
        qint64 from = 0, to = 0;
        if (!areaRange(c_.area, from, to)) return;
        auto rs = d.OpenRecordset(QStringLiteral("select code, nm, tel, post, addr1, addr2 from person order by code"));
        const PersonFields f(*rs);
        struct Found {
            qint64 order;
            QString code, name, tel, post, address;
        };
        std::vector<Found> found;
        forEachRecord(ctx_, *rs, [&] {
            const QString post = rs->Value(f.post).toString();
            const qint64 order = postOrder(post);
            if (order < from || order > to) return;
            found.push_back({order, rs->Value(f.code).toString(), rs->Value(f.nm).toString(),
                             rs->Value(f.tel).toString(), post, text(*rs, f.addr1) + u' ' + text(*rs, f.addr2)});
        });
        std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.order < b.order; });
        for (const Found& x : found) {
            const int r = row(x.code);
            g_.SetText(r, 2, x.name);
            g_.SetText(r, 3, x.tel);
            writePost(r, x.post);
            g_.SetText(r, 5, x.address);
        }
    }

    void reservations(db::Database& d) {
        QString sql = QStringLiteral("select code from reserve");
        QVariantList params;
        if (!whereRange(c_.reservation, 8, "ymd", sql, params)) return;
        auto rs = d.OpenRecordset(sql + QStringLiteral(" order by ymd"), db::dbOpenDynaset, params);
        const int code = field(*rs, "code");
        forEachRecord(ctx_, *rs, [&] { indexRow(rs->Value(code).toString()); });
    }

    void nextDoses(db::Database& d) {
        const QString& v = c_.vaccination;
        if (v.size() != 8 && v.size() != 16) return;
        auto rs = d.OpenRecordset(QStringLiteral("select * from vac_list order by code"));
        const int code = field(*rs, "code"), vnm = field(*rs, "vnm");
        int ymd[16], chk[16];
        for (int k = 1; k <= 15; ++k) {
            ymd[k] = rs->FieldIndex(QStringLiteral("ymd%1").arg(k));
            chk[k] = rs->FieldIndex(QStringLiteral("chk%1").arg(k));
        }
        forEachRecord(ctx_, *rs, [&] {
            QString notice;
            for (int k = 1; k <= 15; ++k) {
                if (ymd[k] < 0 || chk[k] < 0 || rs->Number(chk[k]) != 0) continue;
                const QString due = rs->Value(ymd[k]).toString().trimmed();
                const QString shown = core::formatDateText(due);
                if (v.size() == 8) {
                    if (due == v) notice = text(*rs, vnm) + QStringLiteral(" 예정일이 ") + shown;
                } else if (due >= v.left(8) && due <= v.right(8)) {
                    notice += notice.isEmpty() ? text(*rs, vnm) + QStringLiteral(" 예정일이 ") + shown
                                               : QStringLiteral(", ") + shown;
                }
            }
            if (notice.isEmpty()) return;
            g_.SetText(indexRow(rs->Value(code).toString()), 6, notice + QStringLiteral(" 입니다."));
        });
    }

    void schedule(db::Database& d) {
        const QString& v = c_.vaccination;
        if (v.size() != 16) return;
        const QString from = v.left(8), to = v.right(8);
        const int back = c_.japaneseEncephalitis ? 20 : 5;
        const QString earliest = QString::number(from.left(4).toInt() - back) + from.mid(4, 4);
        auto rs =
            d.OpenRecordset(QStringLiteral("select * from person where cstr(19 + (val(mid(id,7,1)) \\ 3)) & id >= ?"
                                           " and cstr(19 + (val(mid(id,7,1)) \\ 3)) & id <= ? order by code"),
                            db::dbOpenDynaset, {earliest, to});
        const PersonFields person(*rs);
        const int id = field(*rs, "id");
        forEachRecord(ctx_, *rs, [&] {
            const QString birth = birthDate(rs->Value(id).toString().trimmed());
            QString notice;
            auto steps = [&](const std::vector<Step>& schedule) {
                for (const Step& st : schedule) {
                    const QString due = dueDate(birth, st.months);
                    if (due.isEmpty() || due < from || due > to) continue;
                    if (!notice.isEmpty()) notice += QStringLiteral("\r\n");
                    notice +=
                        st.text + QStringLiteral(" 예정일이 ") + core::formatDateText(due) + QStringLiteral(" 입니다.");
                }
            };
            steps(standardSchedule());
            if (c_.japaneseEncephalitis) steps(encephalitisSchedule());
            if (notice.isEmpty()) return;
            const int r = personRow(*rs, person);
            g_.SetText(r, 6, notice);
            g_.SetRowHeight(r, g_.MaxTextRowHeight(r));
        });
    }

    void claims() {
        const bool fees = c_.mode == DmConditions::FeeItems;
        const QStringList& list = c_.lists[fees ? 0 : 1];
        const QString& period = fees ? c_.feePeriod : c_.diseasePeriod;
        if (list.isEmpty() || period.size() != 16) return;
        const QString first = period.left(8), last = period.right(8);
        const QDate a = QDate::fromString(first, QStringLiteral("yyyyMMdd")),
                    b = QDate::fromString(last, QStringLiteral("yyyyMMdd"));
        if (!a.isValid() || !b.isValid() || a > b) return;
        QString sql = fees ? QStringLiteral("select distinct code from ask_nae where (ymd >= ? and ymd <= ?) and (")
                           : QStringLiteral("select distinct code from dis where (dday >= ? and dday <= ?) and (");
        QVariantList params{first, last};
        for (int i = 0; i < list.size(); ++i) {
            sql += (i ? QStringLiteral(" or ") : QString()) +
                   (fees ? QStringLiteral("mcode = ?") : QStringLiteral("dcode = ?"));
            const QString code = list[i].left(10).trimmed();
            params << (fees ? code : code.toUpper());
        }
        sql += u')';
        walkMonthlyDatabases(ctx_, 351, core::yyyymm(a), core::yyyymm(b), [&](DataFile& f) {
            auto rs = f.database.OpenRecordset(sql, db::dbOpenDynaset, params);
            const int code = field(*rs, "code");
            forEachRecord(ctx_, *rs, [&] {
                const QString c = rs->Value(code).toString();
                if (listed_.contains(c.trimmed())) return;
                const core::PatientRecord patient = table_.LookupPatient(c);
                if (!patient) return;
                listed_.insert(c.trimmed());
                patientRow(c, patient);
            });
        });
    }
};

} // namespace

void ReadReport13(framework::RunContext& ctx) {
    DmConditions c(ctx.session, ctx.session.today());
    if (ctx.headlessInputs) {
        const QString m = dmFromOptions(*ctx.headlessInputs, c);
        if (!m.isEmpty()) throw core::ConfigError(m);
    } else if (!ctx.showDialog(c)) {
        return; // cancelled: the list stays as it was
    }
    Selection(ctx, c).run();
    grid::Grid& g = ctx.doc.grid(0);
    ctx.doc.printSettings().RowFrom = 1;
    ctx.doc.printSettings().RowTo = g.MaxRows();
}

// ---- the label sheet

QString dmPaperName(int paper) {
    switch (paper) {
    case Label14:
        return QStringLiteral("라벨용지 14매");
    case Label16:
        return QStringLiteral("라벨용지 16매");
    case PlainPaper:
        return QStringLiteral("일반용지");
    default:
        return QStringLiteral("POS용지");
    }
}

void buildDmSheet(core::Session& s, const framework::QueryState& q, const grid::Grid& selection, int paper,
                  bool withMemo, grid::Grid& sheet) {
    const QString sender = q.combo[3].index > 0 ? q.combo[3].text() : s.SetupMatrix(12, 1);
    const int dept = s.SelectDepartment(sender);
    const QString senderLine = s.SetupMatrix(6, dept) + QStringLiteral(" TEL:") + s.SetupMatrix(10, dept);
    sheet = grid::Grid();
    const bool pos = paper == PosPaper;
    sheet.SetMaxCols(pos ? 1 : 2);
    for (int c = 1; c <= sheet.MaxCols(); ++c)
        sheet.SetColWidth(c, 40);
    const double heights[3][3] = {{38, 38, 37}, {34, 34, 32.6}, {34, 34, 32.6}};
    auto newBlock = [&] {
        const int top = sheet.MaxRows() + 1;
        sheet.SetMaxRows(sheet.MaxRows() + 3);
        // Plain paper is cut along a dotted line around each label (its three rows of a column).
        if (paper == PlainPaper)
            for (int c = 1; c <= 2; ++c) {
                sheet.SetBorder({c, top, c, top + 2}, grid::BorderLeft | grid::BorderRight, grid::BorderStyle::Dot, 0);
                sheet.SetBorder({c, top, c, top}, grid::BorderTop, grid::BorderStyle::Dot, 0);
                sheet.SetBorder({c, top + 2, c, top + 2}, grid::BorderBottom, grid::BorderStyle::Dot, 0);
            }
        return top;
    };
    auto cell = [&](int r, int c) { return selection.Text(r, c).trimmed(); };
    auto label = [&](int top, int col, int r) {
        if (pos) {
            sheet.SetText(top, col, cell(r, 5));
            sheet.SetText(top + 1, col, cell(r, 2));
            sheet.SetText(top + 2, col, cell(r, 4));
            return;
        }
        sheet.SetText(top, col, cell(r, 5));
        sheet.SetText(top + 1, col, QStringLiteral("  ") + cell(r, 2) + QStringLiteral(" 귀하"));
        sheet.SetFontSize(grid::Block::cell(top + 1, col), 14);
        sheet.SetText(top + 2, col, cell(r, 4) + QStringLiteral("  "));
        sheet.SetBold(grid::Block::cell(top + 2, col), true);
        sheet.SetFontSize(grid::Block::cell(top + 2, col), 16);
        sheet.SetAlign(grid::Block::cell(top + 2, col), grid::Align::Right);
    };
    auto memo = [&](int top, int col, int r) {
        sheet.SetText(top, col, cell(r, 6));
        sheet.SetText(top + 1, col, selection.MaxCols() >= 7 ? cell(r, 7) : QString());
        sheet.SetText(top + 2, col, senderLine);
        if (!pos) sheet.SetFontSize(grid::Block::cell(top + 2, col), 12);
    };
    int f = 0, top = 0;
    for (int r = 1; r <= selection.MaxRows(); ++r) {
        if (cell(r, 2).isEmpty()) continue;
        if (pos) {
            label(newBlock(), 1, r);
            if (withMemo) memo(newBlock(), 1, r);
            f = 1;
            continue;
        }
        if (withMemo || f != 1) {
            top = newBlock();
            f = 1;
        } else {
            f = 2;
        }
        label(top, f, r);
        if (withMemo) memo(top, f + 1, r);
        for (int k = 0; k < 3; ++k)
            sheet.SetRowHeight(top + k, heights[paper][k]);
    }
}

core::PageFlow dmPageFlow(int paper, bool withMemo) {
    core::PageFlow flow;
    // POS paper puts a memo half in a block below its label: the two stay together, so that
    // every full page holds as many labels.
    flow.keepRows = paper == PosPaper && withMemo ? 6 : 3;
    // 14 labels a sheet are seven rows of two, 16 are eight; plain and POS paper take as many
    // whole labels as fit.
    flow.groupsPerPage = paper == Label14 ? 7 : paper == Label16 ? 8 : 0;
    flow.fillWidth = true;
    // The text keeps off the label's cut edges.
    flow.inset = paper == PosPaper ? 4 : 8;
    return flow;
}

void dmPrintSettings(core::PrintSettings& p, int rows) {
    p.Orientation = 0;
    p.ColHeaders = p.RowHeaders = p.GridLines = p.BorderLines = p.DataCellsOnly = p.Color = p.Shadows = 0;
    p.TitleFont = QStringLiteral("가는각진제목체");
    p.TitleSize = 18;
    p.TitleBold = 1;
    p.TitleItalic = p.TitleUnderline = p.TitleStrike = 0;
    p.PageNumbers = QStringLiteral("0");
    p.PrintRange = 1;
    p.RowFrom = 1;
    p.RowTo = rows;
}

int readDmPaper(const core::Session& s) {
    QFile f(s.ownFile(QStringLiteral("ini/dmpaper.ini")));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QString line = QString::fromLatin1(f.readLine(64)).trimmed();
    // Its leading number; anything else (or a number outside 0..3) leaves the first paper.
    QString digits;
    for (QChar c : line) {
        if (!c.isDigit() && !(digits.isEmpty() && c == u'-')) break;
        digits += c;
    }
    bool ok = false;
    const int p = digits.toInt(&ok);
    return ok && p >= 0 && p <= 3 ? p : 0;
}

QString writeDmPaper(const core::Session& s, int paper) {
    const QString path = s.ownFile(QStringLiteral("ini/dmpaper.ini"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    core::AtomicFile f(path);
    if (!f.open()) return f.problem();
    f.write(QByteArray::number(paper) + "\r\n");
    return f.commit();
}

grid::Block dmBlocks(const grid::Grid& sheet, int from, int to) {
    const int first = std::max(1, from * 3 - 2), last = std::min(sheet.MaxRows(), to * 3);
    return {1, first, sheet.MaxCols(), last};
}

} // namespace reports
