// Report 11 "챠트": the patients seen in a date range, one row per chart number, department
// data set and year, with the number of visits and the first and last visit date.

#include "reports/common.h"
#include "reports/forms/formprint.h"
#include "reports/walks.h"

namespace reports {

static void ReadReport11(framework::RunContext& ctx) {
    core::Session& s = ctx.session;
    const framework::QueryState& q = ctx.query;
    grid::Grid& g = ctx.doc.grid(0);
    g.SetMaxRows(0);
    const QString from = yyyymmdd(q.dateS), to = yyyymmdd(q.dateE);

    walkYearlyDatabases(ctx, q.dateS.year(), q.dateE.year(), [&](DataFile& file) {
        const QString departmentName = s.SetupMatrix(12, file.department);
        QString sql =
            QStringLiteral("select code, nm, min(ymd) as [minymd], max(ymd) as [maxymd], count(code) as cntcode"
                           " from list where ymd >= ?"
                           " and ymd <= ?"
                           " and sw1 = 9");
        QVariantList params{from, to};
        appendVisitConditions(q, sql, params);
        sql += QStringLiteral(" group by [code], [nm] order by [code] asc");
        auto rs = file.database.OpenRecordset(sql, db::dbOpenDynaset, params);
        const int code = field(*rs, "code"), nm = field(*rs, "nm"), minymd = field(*rs, "minymd"),
                  maxymd = field(*rs, "maxymd"), count = field(*rs, "cntcode");
        forEachRecord(ctx, *rs, [&] {
            const int r = appendRow(g);
            g.SetText(r, 1, text(*rs, code));
            g.SetText(r, 2, text(*rs, nm));
            g.SetText(r, 3, departmentName);
            g.SetValue(r, 4, number(*rs, count));
            g.SetText(r, 5, rs->Value(minymd).toString());
            g.SetText(r, 6, rs->Value(maxymd).toString());
        });
    });
    ctx.doc.printSettings().RowFrom = 1;
    ctx.doc.printSettings().RowTo = g.MaxRows();
}

framework::ReportUnit unit11() {
    using C = framework::QueryControl;
    framework::ReportUnit u;
    u.id = 11;
    u.caption = QStringLiteral("챠트");
    u.group = 1;
    u.run = ReadReport11;
    u.toolbar.controls = {C::DateS, C::DateE, C::Mask, C::Combo0, C::Combo1, C::Combo2, C::Combo3, C::Combo4};
    u.toolbar.lists = {{entries({"", "기초검사"}), 1, QStringLiteral("기초검사"), QStringLiteral("기초검사 빼기"),
                        entries({"챠트에 기초검사를 싣지 않습니다", "챠트에 기초검사 결과를 싣습니다"})},
                       {entries({"", "좌우검사"}), 1, QStringLiteral("좌우검사"), QStringLiteral("좌우검사 빼기"),
                        entries({"챠트에 좌우검사를 싣지 않습니다", "챠트에 좌우검사 결과를 싣습니다"})},
                       {entries({"", "일반검사"}), 1, QStringLiteral("일반검사"), QStringLiteral("일반검사 빼기"),
                        entries({"챠트에 일반검사를 싣지 않습니다", "챠트에 일반검사 결과를 싣습니다"})}};
    // Printing and previewing report 11 always gives the patient charts, in a fixed layout.
    u.printout = PrintReport11;
    u.printRule = [](int) { return framework::PrintRule{true, 0}; };
    return u;
}

} // namespace reports
