/*
 * Builds the report window around a ReportDocument, which it takes as a child. The window holds a
 * title label, optional buttons for the report's own commands, and a stacked widget with one table
 * view per grid followed by the chart view. The document's signals drive it: titleChanged sets the
 * label, contentChanged refreshes the models and column sizes, and visibilityChanged picks the
 * grid or chart to show. Closing is refused while the document runs, and unload lets unloaded fire
 * once, whether the window is closed, destroyed or both.
 */
#include "framework/ui/FrmReport.h"

#include "core/session.h"
#include "framework/catalogue.h"
#include "framework/gridactions.h"
#include "framework/reportunit.h"
#include "framework/ui/ChartRenderer.h"
#include "framework/ui/GridModel.h"
#include "framework/ui/ReportCommands.h"
#include "framework/ui/ReportFrame.h"
#include "printing/psetstore.h"

#include <QChart>
#include <QChartView>

#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace framework {

static int twipsToPixels(const QWidget* w, int twips) {
    // There are 1440 twips to an inch: 435 twips at 96 dpi give 435 x 96 / 1440 = 29 pixels, with
    // the fraction dropped.
    return twips * w->logicalDpiY() / 1440;
}

FrmReport::FrmReport(core::Session& s, ReportDocument* doc, ReportFrame* frame, QWidget* parent)
    : QWidget(parent), s_(s), doc_(doc), frame_(frame) {
    // As the document's QObject parent, the window deletes it when the window goes.
    doc_->setParent(this);
    // Without a frame there are no commands and no print settings source.
    if (frame) {
        commands_ = new ReportCommands(*this, *frame);
        // The document loads the print settings of its report and view whenever they are
        // chosen; a settings file that cannot be read is told by the main window, once.
        doc_->setPrintSettingsSource(
            [this](ReportDocument& d) { frame_->showPrintSettingsProblem(printing::loadPrintSettings(s_, d)); });
    }
    setWindowTitle(doc_->caption());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    title_ = new QLabel(doc_->title(), this);
    title_->setObjectName(QStringLiteral("PanelTitle"));
    title_->setFixedHeight(twipsToPixels(this, 435));
    title_->setAlignment(Qt::AlignCenter);
    QFont tf = title_->font();
    tf.setPointSizeF(tf.pointSizeF() * 1.4);
    tf.setBold(true);
    title_->setFont(tf);
    const QString picture = [&] {
        // Only the folder of this background path is used; the file name in it is never opened.
        const QDir dir(QFileInfo(s_.programFile(QStringLiteral("background/x"))).absolutePath());
        const QStringList found = dir.entryList({QStringLiteral("통계제목.*")}, QDir::Files);
        // The first matching file listed is used, whatever its extension; without one the title
        // gets a plain background.
        return found.isEmpty() ? QString() : dir.filePath(found.first());
    }();
    if (!picture.isEmpty())
        title_->setStyleSheet(
            QStringLiteral("QLabel#PanelTitle { border-image: url(%1); color: #1a1a1a; }").arg(picture));
    else
        title_->setStyleSheet(QStringLiteral("QLabel#PanelTitle { background: #dfe6f3; color: #1a1a1a; }"));
    // The report's own commands (the conversion's undoing) stand beside the title.
    const std::vector<WindowCommand> own = windowCommandsFor(doc_->reportId());
    if (!own.empty()) {
        auto* strip = new QHBoxLayout;
        strip->setContentsMargins(0, 0, 0, 0);
        strip->setSpacing(0);
        strip->addWidget(title_, 1);
        for (size_t k = 0; k < own.size(); ++k) {
            const WindowCommand& c = own[k];
            auto* b = new QPushButton(c.text, this);
            b->setObjectName(QStringLiteral("WindowCommand%1").arg(k));
            b->setToolTip(c.tip);
            b->setFixedHeight(title_->height());
            // The command's function is copied into the button's slot; an empty function makes the
            // button do nothing.
            connect(b, &QPushButton::clicked, this, [this, run = c.run] {
                if (run) run(s_, *doc_, this);
            });
            strip->addWidget(b);
        }
        layout->addLayout(strip);
    } else {
        layout->addWidget(title_);
    }
    stack_ = new QStackedWidget(this);
    layout->addWidget(stack_, 1);
    for (int i = 0; i < ReportDocument::GridCount; ++i) {
        auto* v = new QTableView(stack_);
        v->setObjectName(QStringLiteral("SpReport%1").arg(i));
        // Each model reads its grid in place and is owned by its view.
        models_[size_t(i)] = new GridModel(&doc_->grid(i), v);
        v->setModel(models_[size_t(i)]);
        v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        // Overwritten by syncColumns below, from the grid's row height.
        v->verticalHeader()->setDefaultSectionSize(v->fontMetrics().height() + 6);
        v->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
        v->setSelectionMode(QAbstractItemView::ContiguousSelection);
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v->setWordWrap(false);
        // The filter catches the key that reveals hidden columns.
        v->installEventFilter(this);
        connect(v->horizontalHeader(), &QWidget::customContextMenuRequested, this,
                [this, i](const QPoint& p) { headerMenu(i, p); });
        connect(v->selectionModel(), &QItemSelectionModel::currentChanged, this, [this, i](const QModelIndex& cur) {
            // The model counts from 0 and the grid from 1, so row 0, column 0 becomes cell 1, 1.
            if (cur.isValid()) doc_->grid(i).SetActiveCell(cur.row() + 1, cur.column() + 1);
        });
        views_[size_t(i)] = v;
        stack_->addWidget(v);
        syncColumns(i);
    }
    // A report whose grid the user fills (the conversion rules) takes typing in those columns.
    if (const ReportUnit* unit = unitFor(doc_->reportId()); unit && !unit->editableColumns.empty()) {
        // Only the first grid can be edited, and only in the columns the report unit lists.
        models_[0]->setEditable(unit->editableColumns, unit->editableNumbers);
        views_[0]->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed);
    }
    chart_ = new QChartView(stack_);
    chart_->setRenderHint(QPainter::Antialiasing);
    // Added after the grids, so each grid index stays the same as its page number in the stack.
    stack_->addWidget(chart_);
    connect(doc_, &ReportDocument::titleChanged, title_, &QLabel::setText);
    connect(doc_, &ReportDocument::visibilityChanged, this, &FrmReport::syncVisibility);
    connect(doc_, &ReportDocument::contentChanged, this, &FrmReport::refresh);
    // Shows the chart or the grid in front from the start.
    syncVisibility();
}

FrmReport::~FrmReport() {
    unload();
}

void FrmReport::unload() {
    if (unloaded_) return;
    unloaded_ = true;
    Q_EMIT unloaded();
}

void FrmReport::focusResult() {
    QWidget* shown = stack_->currentWidget();
    if (shown && shown->isVisible()) shown->setFocus(Qt::OtherFocusReason);
}

void FrmReport::syncColumns(int i) {
    const grid::Grid& g = doc_->grid(i);
    QTableView* v = views_[size_t(i)];
    // The width of '0' is the unit of the template's column widths.
    const int unit = v->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    const QFontMetrics headerFont(v->horizontalHeader()->font());
    for (int c = 1; c <= g.MaxCols(); ++c) {
        v->setColumnHidden(c - 1, g.ColHidden(c));
        // As the template sets it, but never narrower than the header's text.
        int width = int(g.ColWidth(c) * unit) + 8;
        for (const QString& line : columnHeaderText(g, c).split(u'\n'))
            width = std::max(width, headerFont.horizontalAdvance(line) + 14);
        v->setColumnWidth(c - 1, width);
    }
    // Grid heights are in points, 72 to the inch: 12 points at 96 dpi is 16 pixels, raised to the
    // font height plus 4 if that is larger.
    const int rowPx = int(g.DefaultRowHeight() * logicalDpiY() / 72.0);
    v->verticalHeader()->setDefaultSectionSize(std::max(rowPx, v->fontMetrics().height() + 4));
    // Row 0 gives the height of the column headers.
    const double header = g.RowHeight(0);
    v->horizontalHeader()->setFixedHeight(std::max(int(header * logicalDpiY() / 72.0), v->fontMetrics().height() + 6));
}

void FrmReport::refresh() {
    for (int i = 0; i < ReportDocument::GridCount; ++i) {
        models_[size_t(i)]->refresh();
        syncColumns(i);
        // The widest row header + 2, as the generators ask for.
        const double w = doc_->grid(i).MaxTextColWidth(0) + 2;
        views_[size_t(i)]->verticalHeader()->setMinimumWidth(
            int(w * views_[size_t(i)]->fontMetrics().horizontalAdvance(QLatin1Char('0'))));
    }
    syncVisibility();
}

void FrmReport::syncVisibility() {
    if (doc_->chartVisible()) {
        // QChartView gives up the old chart without deleting it, so it is deleted here once the
        // new one is set.
        QChart* old = chart_->chart();
        chart_->setChart(ChartRenderer::build(doc_->chart()));
        delete old;
        stack_->setCurrentWidget(chart_);
        return;
    }
    const int g = doc_->shownGrid();
    stack_->setCurrentIndex(g < 0 ? 0 : g);
    // With no grid to show, grid 0's page is made current but hidden, which leaves the area empty.
    stack_->currentWidget()->setVisible(g >= 0);
}

void FrmReport::setActiveCell(int gridIndex, int row, int col) {
    QTableView* v = views_[size_t(gridIndex)];
    // Row and column come in 1-based, as in the grid.
    const QModelIndex idx = models_[size_t(gridIndex)]->index(row - 1, col - 1);
    v->setCurrentIndex(idx);
    v->scrollTo(idx);
}

void FrmReport::headerMenu(int i, const QPoint& pos) {
    // Sorting is ignored while a report runs.
    if (doc_->running()) return;
    QTableView* v = views_[size_t(i)];
    const int col = v->horizontalHeader()->logicalIndexAt(pos);
    if (col < 0) return;
    // The column is passed 1-based, and the model is refreshed only when the sort returns a
    // positive count.
    if (sortReportByHeader(s_, *doc_, i, col + 1) > 0) models_[size_t(i)]->refresh();
}

void FrmReport::closeEvent(QCloseEvent* e) {
    if (doc_->running()) {
        // The run is stopped first (when the user agrees); the window closes once it has.
        e->ignore();
        if (frame_)
            frame_->stopAndCloseLater(*this);
        else
            Q_EMIT message(QStringLiteral("보고서를 만드는 중에는 창을 닫을 수 없습니다."));
        return;
    }
    e->accept();
    // unload is also called from the destructor; its flag keeps unloaded from firing twice.
    unload();
}

bool FrmReport::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // The key that reveals the hidden columns depends on the current month. The press is
        // consumed only when revealHiddenColumns returns true.
        if (k->modifiers() == Qt::ShiftModifier && k->key() == hiddenColumnKey(QDate::currentDate().month())) {
            if (revealHiddenColumns(*doc_, doc_->view())) return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

} // namespace framework
