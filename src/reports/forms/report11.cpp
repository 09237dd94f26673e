// Report 11 "챠트": the patients seen in a date range, one row per chart number, department
// data set and year, with the number of visits and the first and last visit date.

#include "reports/common.h"
#include "reports/reports.h"

namespace reports {

void ReadReport11(framework::RunContext& ctx) {
    core::Session& s = ctx.session;
    const framework::QueryState& q = ctx.query;
    grid::Grid& g = ctx.doc.grid(0);
    g.SetMaxRows(0);
    const QString from = yyyymmdd(q.dateS), to = yyyymmdd(q.dateE);

    core::DepartmentIteration(s, departmentFilter(q), [](const core::Session& x) { return x.Prefix(28); },
                              [&](int department) {
        const QString departmentName = s.SetupMatrix(12, department);
        for (int year : core::yearWalk(q.dateS, q.dateE)) {
            const QString path = s.yearlyDatabase(year);
            if (!s.FileExists(path)) continue;
            QString sql = QStringLiteral("select code, nm, min(ymd) as [minymd], max(ymd) as [maxymd], count(code) as cntcode"
                                         " from list where ymd >= ?"
                                         " and ymd <= ?"
                                         " and sw1 = 9");
            QVariantList params{from, to};
            appendVisitConditions(q, sql, params);
            sql += QStringLiteral(" group by [code], [nm] order by [code] asc");

            auto database = s.openReadOnly(path);
            auto rs = database->OpenRecordset(sql, db::dbOpenDynaset, params);
            const int code = field(*rs, "code"), nm = field(*rs, "nm"), minymd = field(*rs, "minymd"),
                      maxymd = field(*rs, "maxymd"), count = field(*rs, "cntcode");
            framework::Progress progress(ctx, rs->RecordCount());
            for (; !rs->Eof(); rs->MoveNext()) {
                const int r = appendRow(g);
                g.SetText(r, 1, text(*rs, code));
                g.SetText(r, 2, text(*rs, nm));
                g.SetText(r, 3, departmentName);
                g.SetValue(r, 4, number(*rs, count));
                g.SetText(r, 5, rs->Value(minymd).toString());
                g.SetText(r, 6, rs->Value(maxymd).toString());
                progress.step();
            }
        }
    });
    s.printSettings.RowFrom = 1;
    s.printSettings.RowTo = g.MaxRows();
}

} // namespace reports
