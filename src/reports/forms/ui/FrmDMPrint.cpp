#include "reports/forms/ui/FrmDMPrint.h"

#include "core/session.h"
#include "framework/reportdocument.h"
#include "framework/ui/ReportFrame.h"
#include "printing/psetstore.h"

#include <QCloseEvent>
#include <QDoubleValidator>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace reports {

FrmDMPrint::FrmDMPrint(core::Session& s, const framework::QueryState& q, printing::PrintHost* host, QWidget* parent)
    : QWidget(parent, Qt::Window), s_(s), q_(q), host_(host), sheet_(std::make_shared<grid::Grid>()) {
    setWindowTitle(QStringLiteral("DM 출력"));
    // The sheet is laid out on the paper of the printer it prints on.
    if (!host_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setPageSize(QPageSize(QPageSize::A4));
    }
    auto* layout = new QVBoxLayout(this);
    auto* panel = new QHBoxLayout;
    for (int p = 0; p < 4; ++p) {
        RibbonDM[size_t(p)] = new QToolButton(this);
        RibbonDM[size_t(p)]->setText(dmPaperName(p));
        RibbonDM[size_t(p)]->setCheckable(true);
        connect(RibbonDM[size_t(p)], &QToolButton::clicked, this, [this, p] { RibbonDM_Click(p); });
        panel->addWidget(RibbonDM[size_t(p)]);
    }
    panel->addSpacing(12);
    const char* margins[4] = {"왼쪽여백", "오른쪽여백", "위쪽여백", "아래쪽여백"};
    for (int i = 0; i < 4; ++i) {
        panel->addWidget(new QLabel(QString::fromUtf8(margins[i]), this));
        TextMargin[size_t(i)] = new QLineEdit(this);
        TextMargin[size_t(i)]->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00.00")) + 16);
        panel->addWidget(TextMargin[size_t(i)]);
    }
    panel->addSpacing(12);
    const char* range[2] = {"부터", "까지"};
    for (int i = 0; i < 2; ++i) {
        TextRange[size_t(i)] = new QLineEdit(this);
        TextRange[size_t(i)]->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 16);
        panel->addWidget(TextRange[size_t(i)]);
        panel->addWidget(new QLabel(QString::fromUtf8(range[i]), this));
    }
    panel->addSpacing(12);
    const char* cmds[3] = {"출력", "취소", "적용"};
    for (int i = 0; i < 3; ++i) {
        CmdDM[size_t(i)] = new QPushButton(QString::fromUtf8(cmds[i]), this);
        connect(CmdDM[size_t(i)], &QPushButton::clicked, this, [this, i] { CmdDM_Click(i); });
        panel->addWidget(CmdDM[size_t(i)]);
    }
    PanelDM = new QLabel(this);
    panel->addSpacing(12);
    panel->addWidget(PanelDM, 1);
    layout->addLayout(panel);
    SpPreview = new QPrintPreviewWidget(host_ ? &host_->printer() : printer_.get(), this);
    SpPreview->setViewMode(QPrintPreviewWidget::SinglePageView);
    layout->addWidget(SpPreview, 1);
    connect(SpPreview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        printing::GridPrinter gp(*sheet_, props_);
        gp.print(*printer, 1, 300);
        pages_ = gp.pageCount();
    });
    connect(SpPreview, &QPrintPreviewWidget::previewChanged, this, &FrmDMPrint::updateCaption);
}

FrmDMPrint::~FrmDMPrint() = default;

void FrmDMPrint::setSource(const grid::Grid& source, int dmOption, QObject* owner) {
    const bool first = paper_ < 0;
    source_ = &source;
    dmOption_ = dmOption;
    auto* doc = qobject_cast<framework::ReportDocument*>(owner);
    if (doc) {
        psetReport_ = doc->reportId();
        psetView_ = doc->view();
    }
    if (owner != owner_) {
        disconnect(ownerGone_);
        owner_ = owner;
        if (owner)
            ownerGone_ = connect(owner, &QObject::destroyed, this, [this] {
                source_ = nullptr;
                close();
            });
    }
    // The labels print as laid out: no headers, lines or shading, the block range.
    if (doc) settings_ = doc->printSettings();
    core::PrintSettings& p = settings_;
    dmPrintSettings(p, source.MaxRows());
    const double m[4] = {p.MarginLeft, p.MarginRight, p.MarginTop, p.MarginBottom};
    for (int i = 0; i < 4; ++i)
        TextMargin[size_t(i)]->setText(QString::number(m[i]));
    TextRange[0]->setText(QString::number(p.RowFrom));
    TextRange[1]->setText(QString::number(p.RowTo));
    // The paper remembered when the window opens; the one chosen here while it stays open.
    RibbonDM_Click(first ? readDmPaper(s_) : paper_);
}

bool FrmDMPrint::takeBoxes() {
    double m[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        m[i] = TextMargin[size_t(i)]->text().trimmed().toDouble(&ok);
        if (!ok || m[i] < 0 || m[i] > 10) {
            QMessageBox::warning(this, QStringLiteral("확인"),
                                 QStringLiteral("여백은 0 에서 10 cm 사이의 수로 적어 주십시오."));
            TextMargin[size_t(i)]->setFocus();
            return false;
        }
    }
    // The range counts label blocks from 1; an empty list has the range 1 to 0 (nothing).
    int r[2];
    for (int i = 0; i < 2; ++i) {
        bool ok = false;
        r[i] = TextRange[size_t(i)]->text().trimmed().toInt(&ok);
        if (!ok || r[i] < 1 - i) {
            QMessageBox::warning(this, QStringLiteral("확인"), QStringLiteral("범위는 1 이상의 정수로 적어 주십시오."));
            TextRange[size_t(i)]->setFocus();
            return false;
        }
    }
    core::PrintSettings& p = settings_;
    p.MarginLeft = m[0];
    p.MarginRight = m[1];
    p.MarginTop = m[2];
    p.MarginBottom = m[3];
    p.RowFrom = r[0];
    p.RowTo = r[1];
    return true;
}

void FrmDMPrint::applyProps() {
    const core::PrintSettings& p = settings_;
    props_ = printing::PrintProps();
    props_.printType = p.PrintRange;
    props_.orientation = p.Orientation;
    props_.colHeaders = p.ColHeaders;
    props_.rowHeaders = p.RowHeaders;
    props_.gridLines = p.GridLines;
    props_.border = p.BorderLines;
    props_.dataOnly = p.DataCellsOnly;
    props_.color = p.Color;
    props_.shadows = p.Shadows;
    props_.marginLeft = p.MarginLeft * 567;
    props_.marginRight = p.MarginRight * 567;
    props_.marginTop = p.MarginTop * 567;
    props_.marginBottom = p.MarginBottom * 567;
    // The range counts label blocks, three rows each.
    if (p.PrintRange == 1) props_.block = dmBlocks(*sheet_, p.RowFrom, p.RowTo);
    props_.flow = dmPageFlow(paper_, dmOption_ == 1);
    SpPreview->updatePreview();
    updateCaption();
}

void FrmDMPrint::RibbonDM_Click(int paper) {
    if (paper < 0 || paper > 3) return;
    paper_ = paper;
    for (int i = 0; i < 4; ++i)
        RibbonDM[size_t(i)]->setChecked(i == paper);
    if (!source_) return;
    buildDmSheet(s_, q_, *source_, paper, dmOption_ == 1, *sheet_);
    if (!takeBoxes()) return;
    applyProps();
}

void FrmDMPrint::updateCaption() {
    const QString page = QStringLiteral("%1 / %2 쪽").arg(SpPreview->currentPage()).arg(pages_);
    setWindowTitle(QStringLiteral("DM 출력 - ") + page);
    PanelDM->setText(page + QStringLiteral("  "));
}

bool FrmDMPrint::hasLabels() const {
    const grid::Block b =
        props_.printType == 1 ? props_.block : grid::Block{1, 1, sheet_->MaxCols(), sheet_->MaxRows()};
    return sheet_->MaxRows() > 0 && b.row1 <= b.row2 && b.row1 <= sheet_->MaxRows();
}

void FrmDMPrint::CmdDM_Click(int index) {
    switch (index) {
    case 0:
        if (!host_) return;
        if (!hasLabels()) {
            QMessageBox::information(this, QStringLiteral("확인"),
                                     QStringLiteral("출력할 라벨이 없습니다. 목록과 범위를 확인하십시오."));
            return;
        }
        // Told only when something went to the printer or into a file (not when the file was
        // not chosen or the print was called off).
        if (host_->printJobs({{sheet_, props_, QStringLiteral("DM 출력"), -1}}, labelsRecord()))
            QMessageBox::information(this, QStringLiteral("확인"), QStringLiteral("출력완료"));
        break;
    case 1:
        close();
        break;
    case 2: {
        if (!takeBoxes()) return;
        const QString m = printing::WritePset(s_, settings_, psetReport_, psetView_);
        if (!m.isEmpty()) {
            QMessageBox::warning(this, QStringLiteral("확인"), m);
        } else if (auto* doc = qobject_cast<framework::ReportDocument*>(owner_.data());
                   doc && doc->reportId() == psetReport_ && doc->view() == psetView_) {
            // The DM list's document holds what is stored, so the window opened again (or the
            // list printed) uses the margins just applied.
            doc->printSettings() = settings_;
        }
        applyProps();
        break;
    }
    default:
        break;
    }
}

framework::AccessRecord FrmDMPrint::labelsRecord() const {
    // The DM list the labels are made of, with the conditions it was chosen by.
    framework::AccessRecord what;
    what.action = framework::Access::Print;
    if (auto* doc = qobject_cast<const framework::ReportDocument*>(owner_.data()))
        what = framework::accessRecord(*doc, framework::Access::Print, QString(), 0);
    return what;
}

void FrmDMPrint::closeEvent(QCloseEvent* event) {
    const QString m = writeDmPaper(s_, paper_ < 0 ? -1 : paper_);
    if (!m.isEmpty()) QMessageBox::warning(this, QStringLiteral("확인"), m);
    QWidget::closeEvent(event);
}

void showFrmDMPrint(const framework::PrintoutRequest& r, QObject* window) {
    // One label window: a second print or preview command brings it forward with the list.
    auto* frame = dynamic_cast<framework::ReportFrame*>(window);
    auto* parent = qobject_cast<QWidget*>(window);
    FrmDMPrint* w = parent ? parent->findChild<FrmDMPrint*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    const bool opened = w == nullptr;
    if (opened) {
        w = new FrmDMPrint(r.session, r.query, frame ? &frame->printHost() : nullptr, parent);
        w->setAttribute(Qt::WA_DeleteOnClose);
    }
    w->setSource(r.doc.grid(0), r.query.sel[1].index, &r.doc);
    if (opened)
        if (QScreen* sc = QGuiApplication::primaryScreen()) w->setGeometry(sc->availableGeometry());
    w->show();
    w->raise();
    w->activateWindow();
}

// The DM report's labels print here (its printout of kind Window).
static const bool registered = framework::registerPrintWindow(13, showFrmDMPrint);

} // namespace reports
