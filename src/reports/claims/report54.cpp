// Report 54 "보호청구": the medical-aid claims of a month (or of picked claim files) per medical-aid
// office and class, in groups of four rows with a subtotal, a total group, and a chart of the
// offices with the three classes as series.

#include "core/table.h"
#include "reports/common.h"
#include "reports/walks.h"

namespace reports {

namespace {

const char* const kClasses[3] = {"1종", "2종", "2종장애"};

} // namespace

static void ReadReport54(framework::RunContext& ctx) {
    core::Session& s = ctx.session;
    const framework::QueryState& q = ctx.query;
    grid::Grid& g = ctx.doc.grid(0);
    ctx.doc.setTitle(q.comboY.text() + u' ' + q.comboM.text() + QStringLiteral(" 의료보호청구 현황"));
    g.SetMaxRows(0);
    core::Table table(s);
    QHash<QString, int> groupOf; // trimmed office code -> the first row of its group
    auto colour = [&](int row) { g.SetBackColor({1, row, std::min(10, g.MaxCols()), row}, TotalRowColor); };
    walkClaimFiles(ctx, claimKind(0), false, [&](DataFile& f) {
        auto rs = f.database.OpenRecordset(
            QStringLiteral("select johap, jong, count(key) as cntp, sum(tn5) as cnts, sum(tn4) as cnty,"
                           " sum(tot) as totp, sum(cho) as cp, sum(bu) as bp, sum(jang) as jp"
                           " from ask_head where johap_bun >= 30 and johap_bun <= 39"
                           " group by johap, jong order by  johap desc"));
        const int johap = field(*rs, "johap"), jong = field(*rs, "jong");
        const int sums[7] = {field(*rs, "cntp"), field(*rs, "cnts"), field(*rs, "cnty"), field(*rs, "totp"),
                             field(*rs, "cp"),   field(*rs, "bp"),   field(*rs, "jp")};
        forEachRecord(ctx, *rs, [&] {
            const QString office = text(*rs, johap);
            int first = groupOf.value(office, 0);
            if (!first) {
                first = g.MaxRows() + 1;
                g.SetMaxRows(first + 3);
                groupOf.insert(office, first);
                g.SetText(first, 1, office);
                g.SetText(first, 2, table.LookupInsurer(office).LookupName);
                for (int k = 0; k < 3; ++k)
                    g.SetText(first + k, 3, QString::fromUtf8(kClasses[k]));
                g.SetText(first + 3, 3, QStringLiteral("소계"));
                g.SetFormula({4, first + 3, 10, first + 3}, QStringLiteral("sum(#%1:#%2)").arg(first).arg(first + 2));
                colour(first + 3);
            }
            // Classes 1 to 3 have their rows; others (6, 8) have none and are left out.
            const int kind = code(*rs, jong);
            if (kind < 1 || kind > 3) return;
            for (int k = 0; k < 7; ++k)
                g.AddValue(first + kind - 1, 4 + k, number(*rs, sums[k]));
        });
    });
    const int offices = g.MaxRows() / 4;
    if (offices > 0) {
        const int t = g.MaxRows() + 1;
        g.SetMaxRows(t + 3);
        g.SetText(t, 2, QStringLiteral("합계"));
        for (int k = 0; k < 4; ++k) {
            g.SetText(t + k, 3, k < 3 ? QString::fromUtf8(kClasses[k]) : QStringLiteral("총계"));
            QStringList rows;
            for (int o = 0; o < offices; ++o)
                rows << QStringLiteral("#%1").arg(o * 4 + 1 + k);
            const QString formula = rows.join(u'+');
            if (formula.size() <= grid::kFormulaMaxLength) {
                g.SetFormula({4, t + k, 10, t + k}, formula);
            } else {
                // More offices than one formula holds: the sums themselves.
                for (int c = 4; c <= 10; ++c) {
                    double sum = 0;
                    for (int o = 0; o < offices; ++o)
                        sum += g.Value(o * 4 + 1 + k, c);
                    g.SetValue(t + k, c, sum);
                }
            }
        }
        colour(t + 3);
    }
    ctx.doc.setGridVisible(0, true);
}

static void ChartReport54(framework::ReportDocument& doc, int column) {
    const grid::Grid& g = doc.grid(0);
    const int offices = std::max(0, g.MaxRows() / 4 - 1);
    const int points = std::min(offices, 10);
    framework::ChartControl c(doc.chart());
    c.OpenDataEx(1, 3, points);
    for (int p = 0; p < points; ++p) {
        const bool rest = offices > 10 && p == 9;
        c.Legend(p, rest ? QStringLiteral("기타") : g.Text(p * 4 + 1, 2));
        for (int s = 0; s < 3; ++s) {
            double v = 0;
            for (int o = p; o < (rest ? offices : p + 1); ++o)
                v += g.Value(o * 4 + 1 + s, column);
            c.ValueEx(s, p, v);
        }
    }
    c.CloseData(1);
    claimSeries(c, entries({kClasses[0], kClasses[1], kClasses[2]}));
    showChart(doc, c, g.Text(0, column));
}

framework::ReportUnit unit54() {
    using C = framework::QueryControl;
    framework::ReportUnit u;
    u.id = 54;
    u.caption = QStringLiteral("보호청구");
    u.group = 5;
    u.run = ReadReport54;
    u.toolbar.controls = {C::ComboY, C::ComboM, C::Combo3};
    u.toolbar.firstDepartment = true;
    u.sortsByHeader = false;
    u.chart = [](framework::ReportDocument& doc, int, int column) { ChartReport54(doc, chartColumn(doc, column, 4)); };
    u.dialog = framework::dialogType<ClaimFilesDialog>();
    u.dialogOptions = {claimFilesOption()};
    return u;
}

} // namespace reports
