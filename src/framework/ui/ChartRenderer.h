#pragma once
// Draws report charts with Qt Charts: on screen, on a printer, into a PNG or PDF file.

#include "framework/chart.h"

#include <QString>

class QChart;
class QPainter;
class QRectF;

namespace framework {

class ChartRenderer {
public:
    // A chart scene for the data (the caller owns it).
    static QChart* build(const ChartData& d);
    // Paints the chart into the rectangle.
    static void render(const ChartData& d, QPainter& painter, const QRectF& target);
    // Writes the chart to a PNG or PDF file. Returns "" or a Korean message.
    static QString save(const ChartData& d, const QString& path);
};

} // namespace framework
