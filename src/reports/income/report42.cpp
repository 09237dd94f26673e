// Report 42 "년월간진료비수입": the visits and fees of a month per day, or of a year per
// month, inpatient and outpatient, in all and per payer group, with a chart of one column.

#include "reports/common.h"
#include "reports/walks.h"

namespace reports {

// Grid (1..6) and side (0 inpatient, 5 outpatient) of an insurance class; grid 0 when the class
// is outside 0..17.
static std::pair<int, int> report42Place(int gb1) {
    switch (gb1) {
    case 0:
        return {1, 5};
    case 1:
        return {2, 5};
    case 2:
    case 3:
    case 4:
    case 5:
        return {3, 5};
    case 6:
        return {1, 0};
    case 7:
        return {2, 0};
    case 8:
    case 9:
    case 10:
    case 11:
        return {3, 0};
    case 12:
        return {4, 5};
    case 13:
        return {4, 0};
    case 14:
        return {5, 5};
    case 15:
        return {5, 0};
    case 16:
        return {6, 5};
    case 17:
        return {6, 0};
    default:
        return {0, 5};
    }
}

// The window's title: the year and month the report ran for (no month for a whole year) and the
// view chosen.
static QString title42(const framework::QueryState& q) {
    const QString month = q.comboM.index > 0 ? u' ' + q.comboM.text() : QString();
    return q.comboY.text() + month + QStringLiteral(" 진료비수입 현황") + QStringLiteral(" [") + q.sel[0].text() + u']';
}

static void ReadReport42(framework::RunContext& ctx, bool excludeHidden) {
    const framework::QueryState& q = ctx.query;
    const bool byDay = q.comboM.index > 0;
    const int rows = byDay ? 32 : 13;
    for (int i = 0; i <= 6; ++i) {
        grid::Grid& g = ctx.doc.grid(i);
        g.SetMaxRows(0);
        g.SetMaxRows(rows);
    }
    const QString year = q.comboY.text().left(4);
    const QString month = byDay ? q.comboM.text().left(2) : QString();
    const int y = year.toInt();
    walkYearlyDatabases(ctx, y, y, [&](DataFile& file) {
        QString sql = QStringLiteral("select ymd, gb1, count(key) as cnt, sum(totprice) as totp, ") +
                      QStringLiteral(" sum(cprice) as cp, sum(bprice) as bp, sum(sprice) as sp ") +
                      QStringLiteral(" from list where ") + QStringLiteral(" ymd >= ?") +
                      QStringLiteral(" and ymd <= ?") +
                      QStringLiteral(" and (totprice > 0  or cprice > 0 or bprice > 0 or sprice > 0 )");
        const QVariantList params{year + month + QStringLiteral("01"), year + month + QStringLiteral("31")};
        if (q.combo[4].index > 0) sql += QStringLiteral(" and gb5 = %1").arg(q.combo[4].index);
        if (excludeHidden) sql += QStringLiteral(" and tn4 <> 1");
        sql += QStringLiteral(" group by ymd, gb1");
        auto rs = file.database.OpenRecordset(sql, db::dbOpenDynaset, params);
        const int ymd = field(*rs, "ymd"), gb1 = field(*rs, "gb1");
        const int amounts[5] = {field(*rs, "cnt"), field(*rs, "totp"), field(*rs, "cp"), field(*rs, "bp"),
                                field(*rs, "sp")};
        forEachRecord(ctx, *rs, [&] {
            const QString date = text(*rs, ymd);
            const int row = int(core::Val(byDay ? date.right(2) : date.mid(4, 2)));
            const auto [payer, side] = report42Place(code(*rs, gb1));
            if (row < 1 || row >= rows) return;
            for (int k = 0; k < 5; ++k) {
                const double v = number(*rs, amounts[k]);
                ctx.doc.grid(0).AddValue(row, side + 1 + k, v);
                // A class outside 0..17 counts in the total grid only.
                if (payer) ctx.doc.grid(payer).AddValue(row, side + 1 + k, v);
            }
        });
    });
    for (int i = 0; i <= 6; ++i) {
        grid::Grid& g = ctx.doc.grid(i);
        g.SetText(rows, 0, QStringLiteral("계"));
        g.SetFormula({1, rows, std::min(15, g.MaxCols()), rows}, QStringLiteral("sum(#1:#%1)").arg(rows - 1));
        colorRow(g, rows);
    }
    ctx.doc.showOnlyGrid(std::clamp(q.sel[0].index, 0, 6), 6);
    // The title names the period read, whatever the toolbar showed when the view was chosen.
    ctx.doc.setTitle(title42(q));
}

static void ChartReport42(framework::ReportDocument& doc, int view, int column) {
    const grid::Grid& g = doc.grid(view);
    if (column <= 0) column = g.ActiveCol();
    framework::ChartControl c(doc.chart());
    const int points = std::max(0, g.MaxRows() - 1);
    c.OpenDataEx(1, 1, points);
    for (int i = 1; i <= points; ++i) {
        c.ValueEx(0, i - 1, g.Value(i, column));
        c.Legend(i - 1, QString::number(i));
    }
    c.CloseData(1);
    c.MultipleColors(true);
    showChart(doc, c, g.Text(0, column));
}

framework::ReportUnit unit42() {
    using C = framework::QueryControl;
    framework::ReportUnit u;
    u.id = 42;
    u.caption = QStringLiteral("년월간진료비수입");
    u.group = 4;
    // Report 42 counts the records marked tn4 = 1.
    u.run = [](framework::RunContext& ctx) { ReadReport42(ctx, false); };
    u.toolbar.controls = {C::ComboY, C::ComboM, C::Combo3, C::Combo4};
    u.toolbar.lists = {{entries({"합계", "일반", "보험", "보호", "자보", "산재", "공상"}),
                        0,
                        QStringLiteral("보험구분"),
                        {},
                        entries({"모든 환자의 합계", "일반 환자만", "보험 환자만", "보호 환자만", "자보 환자만",
                                 "산재 환자만", "공상 환자만"})}};
    u.views.option = 0;
    u.views.lastGrid = 6;
    u.views.title = title42;
    for (int g = 1; g <= 6; ++g)
        u.viewTemplates[g] = QStringLiteral("report42");
    u.sortsByHeader = false;
    for (int g = 0; g <= 6; ++g)
        for (int c : {5, 10, 15})
            u.hiddenColumns.push_back({g, c, 14});
    u.chart = ChartReport42;
    return u;
}

} // namespace reports
