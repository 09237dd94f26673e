/*
 * Builds a Qt Charts bar chart from ChartData and turns it into a picture. build makes the chart;
 * render lays it out in a throwaway scene at a fixed 1200 x 800 and paints it, scaled, into any
 * rectangle. image paints that onto a white bitmap, and save writes a PDF page or a PNG through an
 * atomic file. The value axis always reaches zero and is cut into round steps, so bars of any size
 * get whole-number ticks.
 */
#include "framework/ui/ChartRenderer.h"

#include "core/atomicfile.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <cmath>

namespace framework {

// Takes the colour from the low 24 bits as red, green and blue bytes: 0xFF8000 gives 255, 128, 0,
// and any higher bits are ignored.
static QColor rgb(qint64 v) {
    return QColor(int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff));
}

// A round step for an axis from 0 to `top`: 1, 2, 2.5 or 5 times a power of ten, about five steps.
static double roundStep(double top) {
    // A chart with nothing above zero still gets a step of 1.
    if (top <= 0) return 1;
    const double rough = top / 5;
    // power is the power of ten at or below rough. For top 730, rough is 146 and power is 100; 1 x
    // 100 falls short, so 2 x 100 = 200 is the step. The step is never below 1, since the labels
    // show no decimals.
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (m * power >= rough) return std::max(1.0, m * power);
    return std::max(1.0, 10 * power);
}

// Category labels as the axis needs them: every one shown, so none may be empty or repeated.
static QStringList distinctLabels(const QStringList& labels) {
    QStringList out;
    for (int i = 0; i < labels.size(); ++i) {
        // An empty label becomes its 1-based place, and a repeated one grows trailing spaces until
        // it is unique: {"A", "", "A"} gives {"A", "2", "A "}.
        QString l = labels[i].isEmpty() ? QString::number(i + 1) : labels[i];
        while (out.contains(l))
            l += u' ';
        out << l;
    }
    return out;
}

QChart* ChartRenderer::build(const ChartData& d) {
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setTitle(d.title);
    QFont tf = chart->titleFont();
    tf.setPointSize(14);
    tf.setBold(true);
    chart->setTitleFont(tf);
    // Strong colours that read well on white paper and screens.
    static const QColor palette[] = {QColor(0x2f5d9a), QColor(0xd9622b), QColor(0x3c8d40), QColor(0xb8323c),
                                     QColor(0x7a4fa0), QColor(0x1f8a8a), QColor(0xa06a1b), QColor(0xc2407f),
                                     QColor(0x4d6b2f), QColor(0x5a5a9e)};
    // Both start at zero, so the axis always takes zero in, whatever the values.
    double top = 0, bottom = 0;
    QAbstractBarSeries* series = nullptr;
    if (d.series == 1 && d.multipleColors) {
        // One colour per point: a set per point holding its value at its own place, stacked so
        // that every bar takes the full width of its category.
        series = new QStackedBarSeries;
        for (int p = 0; p < d.points; ++p) {
            auto* set = new QBarSet(d.pointLabels.value(p));
            // values is read as d.series rows of d.points numbers each; here only row 0 is used.
            const double v = d.values[0][size_t(p)];
            for (int k = 0; k < d.points; ++k)
                *set << (k == p ? v : 0.0);
            set->setColor(palette[p % 10]);
            set->setBorderColor(palette[p % 10].darker(130));
            series->append(set);
            top = std::max(top, v);
            bottom = std::min(bottom, v);
        }
        series->setBarWidth(0.8);
    } else {
        series = new QBarSeries;
        for (int s = 0; s < d.series; ++s) {
            auto* set = new QBarSet(d.seriesLegends.value(s));
            for (int p = 0; p < d.points; ++p) {
                const double v = d.values[size_t(s)][size_t(p)];
                *set << v;
                top = std::max(top, v);
                bottom = std::min(bottom, v);
            }
            // A negative entry in seriesColors means no colour was set, and the palette colour for
            // the series' place is used, repeating after ten.
            set->setColor(d.seriesColors[size_t(s)] >= 0 ? rgb(d.seriesColors[size_t(s)]) : palette[s % 10]);
            series->append(set);
        }
        series->setBarWidth(0.8);
    }
    series->setLabelsVisible(false);
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(distinctLabels(d.pointLabels));
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto* y = new QValueAxis;
    const double step = roundStep(std::max(top, -bottom));
    // Top and bottom are widened to whole steps: with top 730 and bottom -120 the step is 200, hi
    // is 800, lo is -200, and there are six ticks. A chart with no positive value still shows one
    // step above zero.
    const double hi = top > 0 ? std::ceil(top / step) * step : step;
    const double lo = bottom < 0 ? std::floor(bottom / step) * step : 0;
    y->setRange(lo, hi);
    y->setTickCount(int(std::lround((hi - lo) / step)) + 1);
    y->setLabelFormat(QStringLiteral("%.0f"));
    chart->setLocale(QLocale(QLocale::Korean, QLocale::SouthKorea));
    chart->setLocalizeNumbers(true); // thousands separators
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    // The one-colour-per-point chart already names its points on the axis, so its legend is never
    // shown.
    chart->legend()->setVisible(d.seriesLegendBox && !(d.series == 1 && d.multipleColors));
    chart->legend()->setAlignment(Qt::AlignRight);
    return chart;
}

// The fixed size every chart is laid out at; render scales it to the target, and plotArea is given
// in these coordinates.
static const QRectF kArea(0, 0, 1200, 800);

void ChartRenderer::render(const ChartData& d, QPainter& painter, const QRectF& target, QRectF* plotArea) {
    // The scene lives only for this call, and when it goes it deletes the chart added to it.
    QGraphicsScene scene;
    QChart* chart = build(d);
    scene.addItem(chart); // the scene owns it
    chart->setGeometry(kArea);
    scene.setSceneRect(kArea);
    // The aspect ratio is kept, so a target of another shape leaves margins.
    scene.render(&painter, target, kArea, Qt::KeepAspectRatio);
    // Read while the scene still holds the chart.
    if (plotArea) *plotArea = chart->plotArea();
}

QImage ChartRenderer::image(const ChartData& d, QRectF* plotArea) {
    // Filled white first, since a fresh ARGB32 image holds undefined pixels.
    QImage image(int(kArea.width()), int(kArea.height()), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    render(d, painter, kArea, plotArea);
    // Ended before the image is returned, so the painting is complete.
    painter.end();
    return image;
}

QString ChartRenderer::save(const ChartData& d, const QString& path) {
    // Only a "pdf" suffix, in any case, gives a PDF; every other name is written as PNG.
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Written beside the target and moved into place, so a failed write leaves the old file.
    core::AtomicFile file(path);
    if (!file.open()) return file.problem();
    if (suffix == QLatin1String("pdf")) {
        QPdfWriter pdf(&file);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10)));
        pdf.setTitle(d.title);
        QPainter painter(&pdf);
        if (!painter.isActive()) return QStringLiteral("%1 파일을 쓸 수 없습니다.").arg(path);
        render(d, painter, QRectF(0, 0, pdf.width(), pdf.height()));
        painter.end();
    } else if (!image(d).save(&file, "PNG") && file.problem().isEmpty()) {
        return QStringLiteral("%1 파일을 쓸 수 없습니다.").arg(path);
    }
    if (!file.problem().isEmpty()) return file.problem();
    // commit moves the written file into place and returns "" or its own message.
    return file.commit();
}

} // namespace framework
