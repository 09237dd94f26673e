// Report 33 "등록환자": the patients registered in a date range, narrowed by sex and age and,
// when chosen, to those who had a visit (or a first visit) in the range.

#include "core/table.h"
#include "core/values.h"
#include "reports/common.h"
#include "reports/walks.h"

#include <map>

namespace reports {

namespace {

// The sex and age condition: for each century digit pair, the sex chosen and, with an age
// range, the age (today - birth) / 10000 as a fraction between the bounds (bound values).
QString sexAndAge(int sex, bool withAge, const QString& today, QVariantList& params, int lower, int upper) {
    // Century bases and the digits of men and women born in them.
    const struct {
        const char* base;
        const char* man;
        const char* woman;
    } centuries[] = {{"18000000", "0", "9"}, {"19000000", "1", "2"}, {"20000000", "3", "4"}};
    QString sql;
    for (int i = 0; i < 3; ++i) {
        const auto& c = centuries[i];
        QString digits;
        if (sex == 1)
            digits = QStringLiteral("mid(id,7,1) = '%1'").arg(QLatin1String(c.man));
        else if (sex == 2)
            digits = QStringLiteral("mid(id,7,1) = '%1'").arg(QLatin1String(c.woman));
        else
            digits = QStringLiteral("mid(id,7,1) = '%1' or mid(id,7,1) = '%2'")
                         .arg(QLatin1String(c.man), QLatin1String(c.woman));
        sql += i == 0 ? QStringLiteral(" and (") : QStringLiteral(" or ");
        if (withAge) {
            const QString age =
                QStringLiteral("(%1 - (%2 + val(mid(id,1,6)))) / 10000").arg(today, QLatin1String(c.base));
            sql += QStringLiteral("((%1) and %2 >= ? and %2 <= ?)").arg(digits, age);
            params << lower << upper;
        } else {
            sql += u'(' + digits + u')';
        }
    }
    return sql + u')';
}

} // namespace

static void ReadReport33(framework::RunContext& ctx) {
    core::Session& s = ctx.session;
    framework::QueryState& q = ctx.query;
    grid::Grid& g = ctx.doc.grid(0);
    g.SetMaxRows(0);
    markRegistrationNumbers(g, 3);
    const QString from = yyyymmdd(q.dateS), to = yyyymmdd(q.dateE);
    const QString today = yyyymmdd(s.today());
    const int sex = std::max(0, q.sel[0].index), visits = std::max(0, q.sel[1].index);
    core::Table table(s);

    walkDepartmentDatabases(ctx, 26, [&](DataFile& file) {
        // Ages above 200 are read as 200, and the box shows it.
        QString digits = q.ageDigits().leftJustified(6, u' ');
        if (core::Val(digits.left(3)) > 200) digits = QStringLiteral("200") + digits.mid(3);
        if (core::Val(digits.mid(3, 3)) > 200) digits = digits.left(3) + QStringLiteral("200");
        const bool withAge = !digits.trimmed().isEmpty();
        if (withAge) q.maskAge = digits.left(3) + u'~' + digits.mid(3, 3);
        QVariantList params{from, to};
        QString sql = QStringLiteral("select code, ymd, id, nm, pnm5, [pid], jh5, jhid5, jhnm5, tel, addr1, addr2"
                                     " from person  where (ymd >= ? and ymd <= ?)");
        sql += sexAndAge(sex, withAge, today, params, int(core::Val(digits.left(3))), int(core::Val(digits.mid(3, 3))));
        sql += QStringLiteral(" order by code asc");
        auto rs = file.database.OpenRecordset(sql, db::dbOpenDynaset, params);
        const int code = field(*rs, "code"), ymd = field(*rs, "ymd"), id = field(*rs, "id"), nm = field(*rs, "nm"),
                  pnm5 = field(*rs, "pnm5"), pid = field(*rs, "pid"), jh5 = field(*rs, "jh5"),
                  jhnm5 = field(*rs, "jhnm5"), jhid5 = field(*rs, "jhid5"), tel = field(*rs, "tel"),
                  addr1 = field(*rs, "addr1"), addr2 = field(*rs, "addr2");
        // The department's yearly visit databases, opened once for the visit search.
        std::map<int, std::unique_ptr<db::Database>> years;
        if (visits > 0)
            for (int y = q.dateS.year(); y <= q.dateE.year(); ++y)
                if (s.fileExists(s.yearlyDatabase(y))) years[y] = s.openReadOnly(s.yearlyDatabase(y));
        QString visitSql = QStringLiteral("select ymd from list where code = ? and ymd >= ? and ymd <= ? and sw1 = 9");
        if (visits == 2)
            visitSql +=
                QStringLiteral(" and (tn1 = 1 or tn1 = 2 or tn1 = 3 or tn1 = 7 or tn1 = 8 or tn1 = 11 or tn1 = 13"
                               " or tn1 = 15)");
        visitSql += QStringLiteral(" order by ymd desc");
        forEachRecord(ctx, *rs, [&] {
            const QString chart = text(*rs, code);
            QString reference = text(*rs, ymd);
            if (visits > 0) {
                // The latest visit of the first year that has one.
                reference.clear();
                for (auto& [year, database] : years) {
                    auto found = database->OpenRecordset(visitSql, db::dbOpenDynaset, {chart, from, to});
                    if (!found->Eof()) {
                        reference = found->TrimmedText(0);
                        break;
                    }
                }
                if (reference.isEmpty()) return;
            }
            const QString number = text(*rs, id);
            const int r = appendRow(g);
            g.SetText(r, 1, chart);
            g.SetText(r, 2, text(*rs, nm));
            g.SetText(r, 3, rs->Value(id).toString());
            const QChar digit = number.size() > 6 ? number[6] : QChar();
            g.SetText(r, 4,
                      QStringLiteral("013").contains(digit) && !digit.isNull()   ? QStringLiteral("남")
                      : QStringLiteral("924").contains(digit) && !digit.isNull() ? QStringLiteral("여")
                                                                                 : QString());
            g.SetText(r, 5, core::AgeText(number, s.today()));
            g.SetText(r, 6, rs->Value(pnm5).toString());
            g.SetText(r, 7, rs->Value(pid).toString());
            g.SetText(r, 8, rs->Value(jh5).toString());
            g.SetText(r, 9, rs->Value(jhnm5).toString());
            g.SetText(r, 10, rs->Value(jhid5).toString());
            g.SetText(r, 11, rs->Value(tel).toString());
            g.SetText(r, 12, text(*rs, addr1) + u' ' + text(*rs, addr2));
            // The diagnosis of the reference month, when that month's order file is kept.
            const QString yymm = reference.mid(2, 4);
            if (s.fileExists(s.prefix(30) + yymm + QStringLiteral(".mdb"))) {
                if (const core::DiagnosisRecord d = table.LookupMonthDiagnosis(yymm, chart)) {
                    g.SetText(r, 13, d.LookupCode);
                    g.SetText(r, 14, d.LookupName);
                }
            }
            g.SetText(r, 15, core::formatDateText(reference));
        });
    });
    ctx.doc.setGridVisible(0, true);
}

framework::ReportUnit unit33() {
    using C = framework::QueryControl;
    framework::ReportUnit u;
    u.id = 33;
    u.caption = QStringLiteral("등록환자");
    u.group = 3;
    u.run = ReadReport33;
    u.toolbar.controls = {C::DateS, C::DateE, C::MaskAge, C::Combo3};
    u.toolbar.lists = {{entries({"", "남자", "여자"}), 0, QStringLiteral("성별"), QStringLiteral("성별 전체"),
                        entries({"남녀 모두", "남자만", "여자만"})},
                       {entries({"", "진료", "초진"}), 0, QStringLiteral("내원"), QStringLiteral("내원 조건 없음"),
                        entries({"등록한 날로 봅니다 (내원 조건 없음)", "기간 안에 진료받은 환자만",
                                 "기간 안에 초진으로 온 환자만"})}};
    return u;
}

} // namespace reports
