#include "framework/chart.h"

namespace framework {

void ChartControl::OpenDataEx(int kind, int series, int points) {
    if (kind == 1) {
        d_ = ChartData();
        d_.series = series;
        d_.points = points;
        d_.values.assign(size_t(series), std::vector<double>(size_t(points), 0.0));
        d_.pointLabels = QStringList();
        for (int p = 0; p < points; ++p)
            d_.pointLabels << QString();
        d_.seriesColors.assign(size_t(series), -1);
        for (int s = 0; s < series; ++s)
            d_.seriesLegends << QString();
    }
}

void ChartControl::ValueEx(int series, int point, double value) {
    if (series < 0 || series >= d_.series || point < 0 || point >= d_.points) return;
    d_.values[size_t(series)][size_t(point)] = value;
}

void ChartControl::Legend(int point, const QString& text) {
    if (point >= 0 && point < d_.points) d_.pointLabels[point] = text;
}

void ChartControl::SeriesColor(int series, quint32 bgr) {
    if (series < 0 || series >= d_.series) return;
    d_.seriesColors[size_t(series)] = qint64(((bgr & 0xff) << 16) | (bgr & 0xff00) | ((bgr >> 16) & 0xff));
}

void ChartControl::SeriesLegend(int series, const QString& text) {
    if (series >= 0 && series < d_.series) d_.seriesLegends[series] = text;
}

} // namespace framework
