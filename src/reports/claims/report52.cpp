// Report 52 "정율정액청구": the outpatient claims of the two health-insurance payer groups by
// charging class (fixed rate, rate and amount, fixed amount), with a chart of one column.

#include "reports/common.h"
#include "reports/walks.h"

namespace reports {

static void ReadReport52(framework::RunContext& ctx) {
    const framework::QueryState& q = ctx.query;
    grid::Grid& g = ctx.doc.grid(0);
    ctx.doc.setTitle(q.comboY.text() + u' ' + q.comboM.text() + QStringLiteral(" 정율정액청구 현황"));
    g.Clear({3, 1, 5, 12});
    walkClaimFiles(ctx, claimKind(0), false, [&](DataFile& f) {
        auto rs =
            f.database.OpenRecordset(QStringLiteral("select johap_bun, yulyek, count(key) as cnt, sum(tot) as totp"
                                                    " from ask_head  where (johap_bun = 17 or johap_bun = 27) "
                                                    " and (yulyek = 1 or yulyek = 21 or yulyek = 22 or yulyek = 3)"
                                                    " group by johap_bun, yulyek order by johap_bun, yulyek"));
        const int category = field(*rs, "johap_bun"), yulyek = field(*rs, "yulyek"), cnt = field(*rs, "cnt"),
                  totp = field(*rs, "totp");
        forEachRecord(ctx, *rs, [&] {
            const int kind = code(*rs, yulyek);
            const int row = (code(*rs, category) == 17 ? 1 : 5) + (kind == 21 || kind == 22 ? 1 : kind == 3 ? 2 : 0);
            if (!rs->Value(cnt).isNull()) g.AddValue(row, 3, number(*rs, cnt));
            if (!rs->Value(totp).isNull()) g.AddValue(row, 4, number(*rs, totp));
        });
    });
}

static void ChartReport52(framework::ReportDocument& doc, int column) {
    const grid::Grid& g = doc.grid(0);
    framework::ChartControl c(doc.chart());
    c.OpenDataEx(1, 3, 2);
    for (int p = 0; p <= 1; ++p) {
        for (int s = 0; s <= 2; ++s)
            c.ValueEx(s, p, g.Value(4 * p + 1 + s, column));
        c.Legend(p, g.Text(4 * p + 2, 1));
    }
    c.CloseData(1);
    claimSeries(c, entries({"정율", "율&액", "정액"}));
    showChart(doc, c, g.Text(0, column));
}

framework::ReportUnit unit52() {
    using C = framework::QueryControl;
    framework::ReportUnit u;
    u.id = 52;
    u.caption = QStringLiteral("정율정액청구");
    u.group = 5;
    u.run = ReadReport52;
    u.toolbar.controls = {C::ComboY, C::ComboM, C::Combo3};
    u.toolbar.firstDepartment = true;
    u.sortsByHeader = false;
    u.chart = [](framework::ReportDocument& doc, int, int column) { ChartReport52(doc, chartColumn(doc, column, 3)); };
    u.dialog = framework::dialogType<ClaimFilesDialog>();
    u.dialogOptions = {claimFilesOption()};
    return u;
}

} // namespace reports
