#include "framework/ui/ChartRenderer.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QValueAxis>

namespace framework {

static QColor rgb(qint64 v) { return QColor(int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff)); }

QChart* ChartRenderer::build(const ChartData& d) {
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setTitle(d.title);
    QFont tf = chart->titleFont();
    tf.setPointSize(14);
    tf.setBold(true);
    chart->setTitleFont(tf);
    auto* series = new QBarSeries;
    static const QColor palette[] = {QColor(0x4e79a7), QColor(0xf28e2b), QColor(0xe15759), QColor(0x76b7b2), QColor(0x59a14f),
                                     QColor(0xedc948), QColor(0xb07aa1), QColor(0xff9da7), QColor(0x9c755f), QColor(0xbab0ac)};
    double top = 0;
    if (d.series == 1 && d.multipleColors) {
        // One colour per point: a set per point, each holding its value at its own place.
        for (int p = 0; p < d.points; ++p) {
            auto* set = new QBarSet(d.pointLabels.value(p));
            for (int k = 0; k < d.points; ++k) *set << (k == p ? d.values[0][size_t(p)] : 0.0);
            set->setColor(palette[p % 10]);
            series->append(set);
            top = std::max(top, d.values[0][size_t(p)]);
        }
        series->setBarWidth(0.9);
        series->setLabelsVisible(false);
    } else {
        for (int s = 0; s < d.series; ++s) {
            auto* set = new QBarSet(d.seriesLegends.value(s));
            for (int p = 0; p < d.points; ++p) {
                *set << d.values[size_t(s)][size_t(p)];
                top = std::max(top, d.values[size_t(s)][size_t(p)]);
            }
            if (d.seriesColors[size_t(s)] >= 0) set->setColor(rgb(d.seriesColors[size_t(s)]));
            series->append(set);
        }
    }
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(d.pointLabels);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto* y = new QValueAxis;
    y->setRange(0, top > 0 ? top * 1.1 : 1);
    y->setLabelFormat(QStringLiteral("%.0f"));
    chart->setLocale(QLocale(QLocale::Korean, QLocale::SouthKorea));
    chart->setLocalizeNumbers(true); // thousands separators
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    chart->legend()->setVisible(d.seriesLegendBox && !(d.series == 1 && d.multipleColors));
    chart->legend()->setAlignment(Qt::AlignRight);
    return chart;
}

void ChartRenderer::render(const ChartData& d, QPainter& painter, const QRectF& target) {
    QGraphicsScene scene;
    QChart* chart = build(d);
    scene.addItem(chart); // the scene owns it
    const QRectF area(0, 0, 1200, 800);
    chart->setGeometry(area);
    scene.setSceneRect(area);
    scene.render(&painter, target, area, Qt::KeepAspectRatio);
}

QString ChartRenderer::save(const ChartData& d, const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("pdf")) {
        QPdfWriter pdf(path);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10)));
        pdf.setTitle(d.title);
        QPainter painter(&pdf);
        if (!painter.isActive()) return QStringLiteral("%1 파일을 쓸 수 없습니다.").arg(path);
        render(d, painter, QRectF(0, 0, pdf.width(), pdf.height()));
        painter.end();
        return {};
    }
    QImage image(1200, 800, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    render(d, painter, QRectF(0, 0, 1200, 800));
    painter.end();
    if (!image.save(path)) return QStringLiteral("%1 파일을 쓸 수 없습니다.").arg(path);
    return {};
}

} // namespace framework
