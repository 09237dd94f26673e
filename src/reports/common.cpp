#include "reports/common.h"

#include <cmath>
#include <limits>

namespace reports {

int field(const db::Recordset& rs, const char* name) {
    const int i = rs.FieldIndex(QLatin1String(name));
    if (i < 0)
        throw db::DbError(db::DbError::Sql, QString(),
                          QStringLiteral("조회 결과에 %1 필드가 없습니다.").arg(QLatin1String(name)));
    return i;
}

int code(const db::Recordset& rs, int f) {
    const double v = rs.Number(f);
    if (!std::isfinite(v) || v < double(std::numeric_limits<int>::min()) || v > double(std::numeric_limits<int>::max()))
        return -1;
    return int(v);
}

static constexpr double kMaxAmount = 1e12;

qint64 amount(const db::Recordset& rs, int f, int chartField, int dateField) {
    const double v = rs.Number(f);
    if (!std::isfinite(v) || std::fabs(v) > kMaxAmount)
        throw db::DbError(
            db::DbError::Other, QString(),
            QStringLiteral("%1 필드의 금액 %2 은(는) 진료비로 읽을 수 없습니다 (챠트번호 %3, 일자 %4).")
                .arg(rs.FieldName(f), rs.Value(f).toString(), rs.TrimmedText(chartField), rs.TrimmedText(dateField)));
    return qint64(std::llround(v));
}

void addAmount(qint64& sum, qint64 value) {
    if (__builtin_add_overflow(sum, value, &sum))
        throw db::DbError(db::DbError::Other, QString(), QStringLiteral("금액의 합계가 너무 커서 셀 수 없습니다."));
}

void appendChartNumber(const framework::QueryState& q, const char* field, QString& sql, QVariantList& params) {
    const QString chart = q.mask.trimmed();
    if (chart.isEmpty()) return;
    sql += QStringLiteral(" and %1 = ?").arg(QLatin1String(field));
    params << chart;
}

void appendVisitConditions(const framework::QueryState& q, QString& sql, QVariantList& params) {
    appendChartNumber(q, "code", sql, params);
    if (q.combo[0].index > 0) sql += QStringLiteral(" and gb1 = %1").arg(q.combo[0].index - 1);
    if (q.combo[1].index > 0) sql += QStringLiteral(" and tn1 = %1").arg(q.combo[1].index);
    if (q.combo[2].index > 0) sql += QStringLiteral(" and gb3 = %1").arg(q.combo[2].index);
    if (q.combo[4].index > 0) sql += QStringLiteral(" and gb5 = %1").arg(q.combo[4].index);
}

int chartColumn(const framework::ReportDocument& doc, int column, int least) {
    return std::max(least, column > 0 ? column : doc.grid(0).ActiveCol());
}

void showChart(framework::ReportDocument& doc, framework::ChartControl& chart, const QString& title) {
    chart.RecalcScale();
    chart.Title(title);
    chart.Fonts(256);
    doc.setChartVisible(true);
}

void claimSeries(framework::ChartControl& chart, const QStringList& legends) {
    static const quint32 colours[3] = {0x6000A0, 0xF08080, 0x00F080}; // the suite's 0x00BBGGRR
    const int n = int(std::min<qsizetype>(legends.size(), 3));
    chart.OpenDataEx(3, n, 0);
    for (int s = 0; s < n; ++s)
        chart.SeriesColor(s, colours[s]);
    chart.CloseData(3);
    for (int s = 0; s < n; ++s)
        chart.SeriesLegend(s, legends[s]);
    chart.SerLegBox(true);
}

QStringList entries(std::initializer_list<const char*> items) {
    QStringList l;
    for (const char* i : items)
        l << QString::fromUtf8(i);
    return l;
}

void colorRow(grid::Grid& g, int row) {
    if (g.MaxCols() > 0) g.SetBackColor({1, row, g.MaxCols(), row}, TotalRowColor);
}

} // namespace reports
