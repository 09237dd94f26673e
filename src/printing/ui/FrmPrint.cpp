/*
 * Shows either a grid print job or a single chart page in a QPrintPreviewWidget laid out on the
 * caller's printer. setSource, setChart and setProps store what to draw and ask the widget to
 * repaint; its paintRequested handler draws the chart, or runs GridPrinter over at most
 * MaxPreviewPages pages, and records pages_. UpdatePage reads pages_ and the widget's current page
 * to fill the label and enable the next and previous buttons. follow ties the shown content to an
 * owner object, clearing it and closing the window when that object is destroyed.
 */
#include "printing/ui/FrmPrint.h"

#include "framework/ui/ChartRenderer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace printing {

FrmPrint::FrmPrint(QPrinter& printer, QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("인쇄 미리보기"));
    auto* layout = new QVBoxLayout(this);
    auto* panel = new QHBoxLayout;
    // The caption order fixes the indexes that CmdPreView_Click switches on: 0 next, 1 previous, 2
    // zoom, 3 print, 4 settings, 5 close.
    const char* captions[6] = {"다음", "이전", "확대", "인쇄", "설정...", "닫기"};
    for (int i = 0; i < 6; ++i) {
        CmdPreView[size_t(i)] = new QPushButton(QString::fromUtf8(captions[i]), this);
        connect(CmdPreView[size_t(i)], &QPushButton::clicked, this, [this, i] { CmdPreView_Click(i); });
        panel->addWidget(CmdPreView[size_t(i)]);
    }
    PanelPreview = new QLabel(this);
    panel->addSpacing(16);
    panel->addWidget(PanelPreview, 1);
    layout->addLayout(panel);
    SpPreview = new QPrintPreviewWidget(&printer, this);
    SpPreview->setViewMode(QPrintPreviewWidget::SinglePageView);
    layout->addWidget(SpPreview, 1);
    connect(SpPreview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        // A chart takes precedence over any job and always counts as one landscape page.
        if (chart_) {
            setPrintPage(*printer, QPageLayout::Landscape);
            QPainter painter(printer);
            framework::ChartRenderer::render(*chart_, painter, QRectF(painter.viewport()));
            pages_ = 1;
            return;
        }
        // With no grid, nothing is painted and the page count drops to 0, which disables both page
        // buttons.
        if (!job_.grid) {
            pages_ = 0;
            return;
        }
        GridPrinter gp(*job_.grid, job_.props);
        // Painting stops after MaxPreviewPages; pages_ is compared with that limit in UpdatePage
        // to add the note that only the first pages are shown.
        gp.print(*printer, 1, MaxPreviewPages);
        pages_ = gp.pageCount();
    });
    connect(SpPreview, &QPrintPreviewWidget::previewChanged, this, &FrmPrint::UpdatePage);
}

FrmPrint::~FrmPrint() = default;

void FrmPrint::follow(QObject* owner) {
    // Same owner: the existing connection is kept, so no second destroyed handler is added.
    if (owner_ == owner) return;
    // The previous owner's destruction must no longer clear or close this window.
    disconnect(ownerGone_);
    owner_ = owner;
    if (owner)
        ownerGone_ = connect(owner, &QObject::destroyed, this, [this] {
            // The grid shown belonged to the closed window: nothing of it may be read again.
            job_ = PrintJob();
            composed_ = ComposedPreview();
            chart_.reset();
            owner_ = nullptr;
            close();
        });
}

void FrmPrint::setSource(const PrintJob& job, QObject* owner, const ComposedPreview& composed) {
    job_ = job;
    composed_ = composed;
    // Dropping the chart makes the paint handler take the grid path.
    chart_.reset();
    SpTitle = job.title;
    follow(owner);
    // Repaint comes before UpdatePage because the paint handler is what sets the pages_ that
    // UpdatePage reads.
    SpPreview->updatePreview();
    UpdatePage();
}

void FrmPrint::setChart(const framework::ChartData& chart, QObject* owner) {
    job_ = PrintJob();
    composed_ = ComposedPreview();
    chart_ = chart;
    SpTitle = chart.title;
    follow(owner);
    SpPreview->updatePreview();
    UpdatePage();
}

void FrmPrint::setProps(const PrintProps& props) {
    // Only the properties change; the grid, title and owner stay.
    job_.props = props;
    SpPreview->updatePreview();
    UpdatePage();
}

int FrmPrint::currentPage() const {
    return SpPreview->currentPage();
}

void FrmPrint::UpdatePage() {
    const int current = SpPreview->currentPage();
    QString text = QStringLiteral("%1 / %2 쪽").arg(current).arg(pages_);
    if (!composed_.which.isEmpty()) text += QStringLiteral("   ") + composed_.which;
    if (pages_ > MaxPreviewPages)
        text +=
            QStringLiteral("   (미리보기는 처음 %1쪽까지 보여 줍니다. 인쇄는 모든 쪽을 합니다.)").arg(MaxPreviewPages);
    PanelPreview->setText(text);
    // For example, with 450 pages, shown is 300, so "다음" is disabled on page 300.
    const int shown = std::min(pages_, int(MaxPreviewPages));
    CmdPreView[0]->setEnabled(current < shown);
    CmdPreView[1]->setEnabled(current > 1);
}

void FrmPrint::CmdPreView_Click(int index) {
    switch (index) {
    case 0:
        SpPreview->setCurrentPage(SpPreview->currentPage() + 1);
        UpdatePage();
        break;
    case 1:
        SpPreview->setCurrentPage(SpPreview->currentPage() - 1);
        UpdatePage();
        break;
    case 2:
        // The caption is the zoom state: "확대" zooms in by 1.5 and becomes "축소", whose next click
        // fits the page back in view.
        if (CmdPreView[2]->text() == QStringLiteral("확대"))
            SpPreview->zoomIn(1.5);
        else
            SpPreview->setZoomMode(QPrintPreviewWidget::FitInView);
        CmdPreView[2]->setText(CmdPreView[2]->text() == QStringLiteral("확대") ? QStringLiteral("축소")
                                                                               : QStringLiteral("확대"));
        break;
    case 3:
        // Printing and settings are left to the callbacks; when unset, the click does nothing.
        if (print) print(*this);
        break;
    case 4:
        if (settings) settings(*this);
        break;
    case 5:
        close();
        break;
    default:
        break;
    }
}

} // namespace printing
