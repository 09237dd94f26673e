// Report 12 "검사결과": the patients with laboratory results in a date range, one row per chart
// number and department, with the first and last result date; its printout is a result sheet
// per patient.

#include "reports/common.h"
#include "reports/forms/formprint.h"
#include "reports/walks.h"

namespace reports {

static void ReadReport12(framework::RunContext& ctx) {
    core::Session& s = ctx.session;
    const framework::QueryState& q = ctx.query;
    grid::Grid& g = ctx.doc.grid(0);
    g.SetMaxRows(0);
    walkDepartmentDatabases(ctx, 37, [&](DataFile& file) {
        const QString departmentName = s.SetupMatrix(12, file.department);
        QString sql = QStringLiteral("select chtno, chtnm, min(ymd) as minymd, max(ymd) as maxymd from lab_list"
                                     " where ymd >= ? and ymd <= ?");
        QVariantList params{yyyymmdd(q.dateS), yyyymmdd(q.dateE)};
        appendChartNumber(q, "[chtno]", sql, params);
        sql += QStringLiteral(" group by chtno, chtnm order by [chtno] asc");
        auto rs = file.database.OpenRecordset(sql, db::dbOpenDynaset, params);
        const int chtno = field(*rs, "chtno"), chtnm = field(*rs, "chtnm"), minymd = field(*rs, "minymd"),
                  maxymd = field(*rs, "maxymd");
        forEachRecord(ctx, *rs, [&] {
            const int r = appendRow(g);
            g.SetText(r, 1, text(*rs, chtno));
            g.SetText(r, 2, text(*rs, chtnm));
            g.SetText(r, 3, departmentName);
            g.SetText(r, 4, text(*rs, minymd));
            g.SetText(r, 5, text(*rs, maxymd));
        });
    });
    // The sheets cover the whole new list until a range is chosen (as for the patient charts).
    ctx.doc.printSettings().RowFrom = 1;
    ctx.doc.printSettings().RowTo = g.MaxRows();
    ctx.doc.setGridVisible(0, true);
}

framework::ReportUnit unit12() {
    using C = framework::QueryControl;
    framework::ReportUnit u;
    u.id = 12;
    u.caption = QStringLiteral("검사결과");
    u.group = 1;
    u.run = ReadReport12;
    u.toolbar.controls = {C::DateS, C::DateE, C::Mask, C::Combo3, C::Combo4};
    // The lab result sheets: always the printout, in a fixed layout.
    u.printout = PrintReport12;
    u.printRule = [](int) { return framework::PrintRule{true, 0}; };
    return u;
}

} // namespace reports
