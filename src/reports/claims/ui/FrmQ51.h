#pragma once
// "청구 파일 선택": picking the claim files a claim report reads.

#include "reports/claims/claimwalk.h"

#include <QDialog>
#include <array>

class QChart;
class QPainter;
class QRectF;
class QListWidget;
class QPushButton;

namespace reports {

class FrmQ51 : public QDialog {
    Q_OBJECT
public:
    FrmQ51(const QList<ClaimFileLine>& lines, QWidget* parent = nullptr);
    QListWidget* ListQuery;
    std::array<QPushButton*, 2> CmdSelect{};
    std::array<QPushButton*, 2> CmdQuery{};
    QList<int> chosen() const;
};

// Draws report charts with Qt Charts.
class ChartRenderer {
public:
    // A chart scene for the data (the caller owns it).
    static QChart* build(const framework::ChartData& d);
    // Paints the chart into the rectangle.
    static void render(const framework::ChartData& d, QPainter& painter, const QRectF& target);
    // Writes the chart to a PNG or PDF file. Returns "" or a Korean message.
    static QString save(const framework::ChartData& d, const QString& path);
};

} // namespace reports
