// Report 24 "약품재고": the drug stock, one line per drug and stock item, with the quantities
// received, used and remaining and the stock item's name and contact.

#include "core/table.h"
#include "reports/common.h"
#include "reports/fees/fees.h"
#include "reports/walks.h"

namespace reports {

static void ReadReport24(framework::RunContext& ctx) {
    core::Session& s = ctx.session;
    grid::Grid& g = ctx.doc.grid(0);
    g.SetMaxRows(0);
    core::Table table(s);
    walkDepartmentDatabases(ctx, 35, [&](DataFile& f) {
        auto rs = f.database.OpenRecordset(
            QStringLiteral("select [mcode], [hcode], sum(cnt + hal) as [icnt], sum(muse + ause) as [ucnt]") +
            QStringLiteral(" from stocklist where [mcode] <> '' group by [mcode], [hcode]"));
        const int mcode = field(*rs, "mcode"), hcode = field(*rs, "hcode"), icnt = field(*rs, "icnt"),
                  ucnt = field(*rs, "ucnt");
        forEachRecord(ctx, *rs, [&] {
            const int r = appendRow(g);
            const QString drug = rs->Value(mcode).toString();
            g.SetText(r, 1, drug);
            g.SetText(r, 2, table.LookupFeeItem(drug.trimmed()).LookupName);
            const double in = number(*rs, icnt), used = number(*rs, ucnt);
            g.SetValue(r, 3, in);
            g.SetValue(r, 4, used);
            g.SetValue(r, 5, in - used);
            const core::StockRecord stock = table.LookupStockItem(text(*rs, hcode));
            g.SetText(r, 6, stock.LookupName);
            g.SetText(r, 7, stock.LookupAnt);
            g.SetText(r, 8, stock.LookupTel);
        });
    });
}

framework::ReportUnit unit24() {
    using C = framework::QueryControl;
    framework::ReportUnit u;
    u.id = 24;
    u.caption = QStringLiteral("약품재고");
    u.group = 2;
    u.run = ReadReport24;
    u.toolbar.controls = {C::Combo3};
    return u;
}

} // namespace reports
