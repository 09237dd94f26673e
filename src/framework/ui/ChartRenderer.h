#pragma once
// Draws report charts with Qt Charts: on screen, on a printer, into a PNG or PDF file.

#include "framework/chart.h"

#include <QString>

class QChart;
class QImage;
class QPainter;
class QRectF;

namespace framework {

class ChartRenderer {
public:
    // A chart scene for the data (the caller owns it).
    static QChart* build(const ChartData& d);
    // Paints the chart into the rectangle; `plotArea`, when given, receives where the bars stand
    // (in the chart's own 1200 x 800 coordinates).
    static void render(const ChartData& d, QPainter& painter, const QRectF& target, QRectF* plotArea = nullptr);
    // The chart as a 1200 x 800 picture on white.
    static QImage image(const ChartData& d, QRectF* plotArea = nullptr);
    // Writes the chart to a PNG or PDF file. Returns "" or a Korean message.
    static QString save(const ChartData& d, const QString& path);
};

} // namespace framework
