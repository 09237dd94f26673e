// Report 53 "조합별분포": the claims of a month (or of picked claim files) per insurer, optionally
// of one payer group, with a total row and a ranked chart.

#include "core/table.h"
#include "reports/claims/rankchart.h"
#include "reports/common.h"
#include "reports/walks.h"

namespace reports {

static void ReadReport53(framework::RunContext& ctx) {
    core::Session& s = ctx.session;
    const framework::QueryState& q = ctx.query;
    grid::Grid& g = ctx.doc.grid(0);
    ctx.doc.setTitle(q.comboY.text() + u' ' + q.comboM.text() + QStringLiteral(" 조합별분포 현황"));
    g.SetMaxRows(0);
    QString sql = QStringLiteral("select johap, yulyek, count(key) as cnt, sum(tn5) as cntn, sum(tot) as totp,"
                                 " sum(cho) as cp, sum(bu) as bp, sum(jang) as jp from ask_head ");
    const int group = q.sel[0].index; // 1 연합 (10-19), 2 공단 (20-29), 3 보호 (30-39)
    if (group > 0)
        sql += QStringLiteral(" where johap_bun >= %1 and  johap_bun <= %2").arg(group * 10).arg(group * 10 + 9);
    sql += QStringLiteral(" group by johap, yulyek order by johap, yulyek");
    core::Table table(s);
    QHash<QString, int> rowOf; // trimmed insurer code -> its row
    walkClaimFiles(ctx, claimKind(0), false, [&](DataFile& f) {
        auto rs = f.database.OpenRecordset(sql);
        const int johap = field(*rs, "johap"), yulyek = field(*rs, "yulyek"), cnt = field(*rs, "cnt"),
                  cntn = field(*rs, "cntn"), totp = field(*rs, "totp"), cp = field(*rs, "cp"), bp = field(*rs, "bp"),
                  jp = field(*rs, "jp");
        forEachRecord(ctx, *rs, [&] {
            const QString insurer = text(*rs, johap);
            int r = rowOf.value(insurer, 0);
            if (!r) {
                r = appendRow(g);
                rowOf.insert(insurer, r);
                g.SetText(r, 1, rs->Value(johap).toString());
                if (insurer.isEmpty()) {
                    g.SetText(r, 2, QStringLiteral("국민공단"));
                    g.SetText(r, 3, QStringLiteral("공단"));
                } else {
                    const core::InsurerRecord found = table.LookupInsurer(insurer);
                    g.SetText(r, 2, found.LookupName);
                    const int kind = found.InsurerKind;
                    g.SetText(r, 3,
                              kind == 1   ? QStringLiteral("연합")
                              : kind == 2 ? QStringLiteral("보호")
                              : kind == 3 ? QStringLiteral("공단")
                                          : QString());
                }
            }
            const double count = number(*rs, cnt);
            if (code(*rs, yulyek) != 21) g.AddValue(r, 4, count);
            g.AddValue(r, 5, count);
            g.AddValue(r, 6, number(*rs, cntn));
            g.AddValue(r, 8, number(*rs, totp));
            g.AddValue(r, 9, number(*rs, cp));
            g.AddValue(r, 10, number(*rs, bp));
            g.AddValue(r, 11, number(*rs, jp));
        });
    });
    if (g.MaxRows() > 1) {
        const int last = g.MaxRows();
        const int t = appendRow(g);
        g.SetText(t, 3, QStringLiteral("합계"));
        g.SetFormula({4, t, 11, t}, QStringLiteral("sum(#1:#%1)").arg(last));
        g.SetFormula({7, t, 7, t}, QStringLiteral("h#/e#"));
        g.SetBackColor({1, t, std::min(11, g.MaxCols()), t}, TotalRowColor);
    }
    ctx.doc.setGridVisible(0, true);
}

framework::ReportUnit unit53() {
    using C = framework::QueryControl;
    framework::ReportUnit u;
    u.id = 53;
    u.caption = QStringLiteral("조합별분포");
    u.group = 5;
    u.run = ReadReport53;
    u.totalRowLabelColumn = 3; // "합계"
    u.toolbar.controls = {C::ComboY, C::ComboM, C::Combo3};
    u.toolbar.lists = {{entries({"", "연합", "공단", "보호"}), 0, QStringLiteral("보험자"),
                        QStringLiteral("보험자 전체"), entries({"모든 보험자", "연합만", "공단만", "보호만"})}};
    u.toolbar.firstDepartment = true;
    u.chart = [](framework::ReportDocument& doc, int, int column) {
        // The insurers above the total row (there is one from two insurers on), at least column 4.
        const grid::Grid& g = doc.grid(0);
        const int rows = g.MaxRows() > 1 ? g.MaxRows() - 1 : g.MaxRows();
        rankedChart(doc, chartColumn(doc, column, 4), rows, 2);
        framework::ChartControl(doc.chart()).AxisStyle(4);
    };
    u.dialog = framework::dialogType<ClaimFilesDialog>();
    u.dialogOptions = {claimFilesOption()};
    return u;
}

} // namespace reports
