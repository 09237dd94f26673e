#pragma once
// A report chart without its widget: series of values over points, their labels, colours and
// title. Generators fill it through the chart operations the reports use; the window draws it
// with Qt Charts, and headless runs write it to an image.

#include <QString>
#include <QStringList>
#include <vector>

namespace framework {

struct ChartData {
    int series = 0, points = 0;
    std::vector<std::vector<double>> values; // [series][point]
    QStringList pointLabels;                 // Legend(point)
    std::vector<qint64> seriesColors;        // 0xRRGGBB, -1 unset
    QStringList seriesLegends;
    bool seriesLegendBox = false;
    bool multipleColors = false;
    QString title;
    int titleFont = 0;
    int axisStyle = 0;
    bool empty() const { return series == 0 || points == 0; }
};

// The chart operations, in the shape the reports use them.
class ChartControl {
public:
    explicit ChartControl(ChartData& d) : d_(d) {}
    // kind 1: values, with the number of series and points; kind 3: colours (series, 0).
    void OpenDataEx(int kind, int series, int points);
    void ValueEx(int series, int point, double value);
    void Legend(int point, const QString& text);
    void CloseData(int kind) { (void)kind; }
    // Colour written the suite's way, 0x00BBGGRR.
    void SeriesColor(int series, quint32 bgr);
    void SeriesLegend(int series, const QString& text);
    void SerLegBox(bool on) { d_.seriesLegendBox = on; }
    void RecalcScale() {}
    void MultipleColors(bool on) { d_.multipleColors = on; }
    void Title(const QString& text) { d_.title = text; }
    void Fonts(int value) { d_.titleFont = value; }
    void AxisStyle(int value) { d_.axisStyle = value; }

private:
    ChartData& d_;
};

} // namespace framework
