/*
 * Turns a report's first grid into a chart of at most ten points, after sorting its data rows on
 * the given column, with labels from labelColumn.
 */
#include "reports/claims/rankchart.h"

#include "reports/common.h"

namespace reports {

void rankedChart(framework::ReportDocument& doc, int column, int dataRows, int labelColumn) {
    grid::Grid& g = doc.grid(0);
    if (dataRows > 1) g.Sort({1, 1, g.MaxCols(), dataRows}, {{column, true}});
    // With more than ten rows, the first nine keep their own points and the tenth, "기타", sums rows
    // 10 onward: 15 rows give rows 1–9 plus one point for rows 10–15.
    const int points = dataRows > 10 ? 10 : dataRows;
    framework::ChartControl c(doc.chart());
    c.OpenDataEx(1, 1, points);
    for (int p = 0; p < points; ++p) {
        if (dataRows > 10 && p == 9) {
            double rest = 0;
            for (int r = 10; r <= dataRows; ++r)
                rest += g.Value(r, column);
            c.Legend(p, QStringLiteral("기타"));
            c.ValueEx(0, p, rest);
        } else {
            c.Legend(p, g.Text(p + 1, labelColumn));
            c.ValueEx(0, p, g.Value(p + 1, column));
        }
    }
    c.CloseData(1);
    c.MultipleColors(true);
    // The chart is titled with the column's header text from row 0.
    showChart(doc, c, g.Text(0, column));
    doc.notifyChanged();
}

} // namespace reports
