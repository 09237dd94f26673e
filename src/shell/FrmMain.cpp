#include "shell/FrmMain.h"

#include "framework/catalogue.h"
#include "framework/generators.h"
#include "framework/reportdocument.h"
#include "framework/reportunit.h"
#include "framework/ui/ChartRenderer.h"
#include "framework/ui/FrmReport.h"
#include "framework/ui/QueryBar.h"
#include "framework/xlsxexport.h"
#include "printing/gridprint.h"
#include "printing/printjobs.h"
#include "printing/psetstore.h"
#include "printing/ui/FrmPSet.h"
#include "printing/ui/FrmPrint.h"
#include "printing/ui/PrintOut.h"
#include "reports/index/ui/FrmFind.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBox>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace shell {

using framework::FrmReport;
using framework::ReportDocument;

static int px(const QWidget* w, int twips) {
    return twips * w->logicalDpiX() / 1440;
}

// One of the program's icons ("resources/icons/<name>.svg").
static QIcon icon(const Session& s, const QString& name) {
    return QIcon(s.programFile(QStringLiteral("icons/%1.svg").arg(name)));
}

// The first file in the program's background folder whose name is `name` with any extension.
static QString backgroundPicture(const Session& s, const QString& name) {
    const QDir dir(QFileInfo(s.programFile(QStringLiteral("background/") + name)).absolutePath());
    const QStringList found = dir.entryList({name + QStringLiteral(".*")}, QDir::Files, QDir::Name);
    return found.isEmpty() ? QString() : dir.filePath(found.first());
}

FrmMain::FrmMain(Session& s, QWidget* parent)
    : QMainWindow(parent), s_(s), toolbar_(s, q_), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    setWindowTitle(QStringLiteral("Marvane 통계"));
    setWindowIcon(icon(s_, QStringLiteral("app")));
    // A4 until the user chooses other paper in "프린터설정".
    printer_->setPageSize(QPageSize(QPageSize::A4));
    if (QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
    toolbar_.FillQueryControls(s_.today());

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(central);
    buildToolbar();
    layout->addWidget(findChild<QWidget*>(QStringLiteral("PanelTool")));
    auto* body = new QWidget(central);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    list_ = new QToolBox(body);
    list_->setObjectName(QStringLiteral("ListMainMenu"));
    list_->setFixedWidth(px(this, 1110) + 40);
    mdi_ = new QMdiArea(body);
    mdi_->setBackground(palette().brush(QPalette::Dark));
    row->addWidget(list_);
    row->addWidget(mdi_, 1);
    layout->addWidget(body, 1);
    buildListBar();
    buildMenus();

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("PanelProgress"));
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->setFixedWidth(px(this, 3135));
    statusBar()->addWidget(progress_);
    // Stops a long run; shown only while one runs.
    stop_ = new QPushButton(QStringLiteral("중지"), this);
    stop_->setObjectName(QStringLiteral("CmdStop"));
    stop_->setToolTip(QStringLiteral("보고서 만들기를 멈춥니다 (읽은 만큼만 보입니다)"));
    stop_->hide();
    connect(stop_, &QPushButton::clicked, this, [this] { stopRequested_ = true; });
    statusBar()->addWidget(stop_);

    connect(mdi_, &QMdiArea::subWindowActivated, this, &FrmMain::activated);
    bar_->sync();

    // The print settings of the report and view in front, loaded whenever they change.
    toolbar_.readPset = [this] {
        framework::ReportDocument* doc = activeDocument();
        showPsetProblem(printing::ReadPset(s_, doc ? printing::viewRowCount(*doc, s_.CurrentView) : 0));
    };
    const QString psetProblem = printing::ensurePsetFile(s_);
    if (!psetProblem.isEmpty()) QTimer::singleShot(0, this, [this, psetProblem] { showPsetProblem(psetProblem); });
    if (!s_.setupWarnings().isEmpty())
        QTimer::singleShot(
            0, this, [this] { QMessageBox::warning(this, QStringLiteral("확인"), s_.setupWarnings().join(u'\n')); });
}

FrmMain::~FrmMain() {
    // Closing the main window ends the program at once: the report windows go without
    // touching the toolbar.
    destroying_ = true;
    const auto windows = mdi_->subWindowList();
    for (QMdiSubWindow* w : windows)
        delete w;
}

void FrmMain::closeEvent(QCloseEvent* e) {
    // The program ends at once, but not in the middle of a report: it finishes or is waited for.
    if (running_) {
        e->ignore();
        statusBar()->showMessage(QStringLiteral("보고서를 만드는 중입니다. 끝난 뒤에 닫아 주십시오."), 5000);
        return;
    }
    e->accept();
}

void FrmMain::buildToolbar() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelTool"));
    panel->setFixedHeight(px(this, 705));
    panel->setAutoFillBackground(true);
    const QString picture = backgroundPicture(s_, QStringLiteral("통계1"));
    if (!picture.isEmpty())
        panel->setStyleSheet(QStringLiteral("QWidget#PanelTool { border-image: url(%1); }").arg(picture));
    const char* icons[3] = {"open", "print", "index"};
    const char* tips[3] = {"열기", "인쇄", "색인"};
    const int lefts[3] = {90, 690, 1290};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QToolButton(panel);
        b->setObjectName(QStringLiteral("CmdMain%1").arg(i));
        b->setToolTip(QString::fromUtf8(tips[i]));
        b->setIcon(icon(s_, QString::fromLatin1(icons[i])));
        b->setIconSize(QSize(px(this, 360), px(this, 360)));
        b->setGeometry(px(this, lefts[i]), px(this, 90), px(this, 555), px(this, 525));
        connect(b, &QToolButton::clicked, this, [this, i] { CmdMain_Click(i); });
        cmd_[size_t(i)] = b;
    }
    rib_ = new QToolButton(panel);
    rib_->setObjectName(QStringLiteral("RibMain"));
    rib_->setToolTip(QStringLiteral("그래프"));
    rib_->setCheckable(true);
    rib_->setIcon(icon(s_, QStringLiteral("graph")));
    rib_->setIconSize(QSize(px(this, 360), px(this, 360)));
    rib_->setGeometry(px(this, 1890), px(this, 90), px(this, 555), px(this, 525));
    connect(rib_, &QToolButton::clicked, this, &FrmMain::RibMain_Click);
    bar_ = new framework::QueryBar(
        q_, toolbar_, [this] { return activeDocument(); }, panel);
    bar_->setGeometry(px(this, 2580), 0, px(this, 2580 + 9 * 1545), px(this, 705));
}

void FrmMain::buildListBar() {
    const QString picture = backgroundPicture(s_, QStringLiteral("통계2"));
    if (!picture.isEmpty())
        list_->setStyleSheet(QStringLiteral("QToolBox { background-image: url(%1); }").arg(picture));
    const QString groupPicture = backgroundPicture(s_, QStringLiteral("통계3"));
    const QStringList& groups = framework::groupCaptions();
    for (int g = 1; g <= groups.size(); ++g) {
        auto* items = new QListWidget(list_);
        items->setObjectName(QStringLiteral("ListMainMenuGroup%1").arg(g));
        items->setViewMode(QListView::IconMode);
        items->setFlow(QListView::TopToBottom);
        items->setMovement(QListView::Static);
        items->setWordWrap(true);
        items->setSpacing(4);
        const QIcon kind = icon(s_, QStringLiteral("group%1").arg(g));
        for (const framework::ReportInfo& r : framework::groupItems(g)) {
            auto* it = new QListWidgetItem(kind, r.text, items);
            it->setData(Qt::UserRole, r.id);
            const framework::ReportUnit* unit = framework::unitFor(r.id);
            if (!unit || !unit->built()) {
                // Shown, but greyed: the report is not ready yet.
                it->setFlags(it->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
                it->setToolTip(QStringLiteral("%1: 아직 준비되지 않은 보고서입니다.").arg(r.text));
            }
        }
        connect(items, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { openReport(it->text()); });
        list_->addItem(items, groupPicture.isEmpty() ? kind : QIcon(groupPicture), groups[g - 1]);
    }
}

void FrmMain::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("파일(&F)"));
    runAction_ = file->addAction(QStringLiteral("열기(&O)"), this, [this] { CmdMain_Click(0); });
    file->addSeparator();
    file->addAction(QStringLiteral("인쇄(&P)"), this, [this] { CmdMain_Click(1); });
    file->addAction(QStringLiteral("미리보기..."), this, &FrmMain::mPreview_Click);
    file->addAction(QStringLiteral("프린터설정"), this, &FrmMain::printerSetup);
    file->addAction(QStringLiteral("그래프 저장..."), this, &FrmMain::saveChart);
    file->addAction(QStringLiteral("엑셀로 저장..."), this, [this] { guarded([this] { saveExcel(); }); });
    file->addSeparator();
    file->addAction(QStringLiteral("종료(&X)"), this, &QWidget::close);
    QMenu* view = menuBar()->addMenu(QStringLiteral("보기(&V)"));
    view->addAction(QStringLiteral("이름찾기..."), QKeySequence(Qt::Key_F1), this, [this] { CmdMain_Click(2); });
    // Toggles the chart of the report in front, as the graph button does.
    view->addAction(QStringLiteral("그래프(&G)"), this, [this] { rib_->click(); });
    QMenu* win = menuBar()->addMenu(QStringLiteral("창(&W)"));
    QMenu* help = menuBar()->addMenu(QStringLiteral("도움말(&H)"));
    help->addAction(QStringLiteral("사용 설명서(&M)"), this, &FrmMain::showGuide);
    win->addAction(QStringLiteral("모든 창 닫기(&X)"), this, &FrmMain::closeAll);
    win->addSeparator();
    win->addAction(QStringLiteral("수평 바둑판식 배열(&H)"), this, [this] {
        const auto list = mdi_->subWindowList();
        if (list.isEmpty()) return;
        const int h = mdi_->viewport()->height() / int(list.size());
        for (int i = 0; i < list.size(); ++i)
            list[i]->setGeometry(0, i * h, mdi_->viewport()->width(), h);
    });
    win->addAction(QStringLiteral("수직 바둑판식 배열(&V)"), this, [this] {
        const auto list = mdi_->subWindowList();
        if (list.isEmpty()) return;
        const int w = mdi_->viewport()->width() / int(list.size());
        for (int i = 0; i < list.size(); ++i)
            list[i]->setGeometry(i * w, 0, w, mdi_->viewport()->height());
    });
    win->addAction(QStringLiteral("계단식 배열(&C)"), mdi_, &QMdiArea::cascadeSubWindows);
    win->addAction(QStringLiteral("아이콘 정렬(&A)"), this, &FrmMain::arrangeIcons);
    // Room for the longest item: Korean text measured with fallback fonts comes out short.
    for (QMenu* m : {file, view, win})
        m->setMinimumWidth(m->sizeHint().width() + px(this, 480));
}

FrmReport* FrmMain::activeReport() const {
    QMdiSubWindow* w = mdi_->activeSubWindow();
    auto* form = w ? qobject_cast<FrmReport*>(w->widget()) : nullptr;
    return form && !form->isUnloaded() ? form : nullptr;
}

ReportDocument* FrmMain::activeDocument() const {
    FrmReport* r = activeReport();
    return r ? r->document() : nullptr;
}

bool FrmMain::CheckForm(const QString& caption) {
    for (QMdiSubWindow* w : mdi_->subWindowList()) {
        auto* form = qobject_cast<FrmReport*>(w->widget());
        if (w->windowTitle() == caption && form && !form->isUnloaded()) {
            mdi_->setActiveSubWindow(w);
            w->showNormal();
            return true;
        }
    }
    return false;
}

void FrmMain::openReport(const QString& caption) {
    if (!CheckForm(caption)) CreateFrmR(caption);
}

FrmReport* FrmMain::CreateFrmR(const QString& caption) {
    const framework::ReportInfo* info = framework::reportByCaption(caption);
    if (!info) return nullptr;
    s_.ReportId = qint16(info->id);
    ReportDocument* doc = framework::createReportDocument(s_, info->id);
    auto* form = new FrmReport(s_, doc);
    for (const QString& p : doc->setupProblems())
        statusBar()->showMessage(p, 8000);
    connect(form, &FrmReport::message, this, [this](const QString& m) { statusBar()->showMessage(m, 5000); });
    QMdiSubWindow* sub = mdi_->addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(caption);
    sub->setWindowIcon(icon(s_, QStringLiteral("group%1").arg(info->id / 10)));
    connect(form, &FrmReport::unloaded, this, &FrmMain::reportClosed);
    // Each new window a step below and to the right of the one before, most of the area in size.
    const int n = int(mdi_->subWindowList().size()) - 1;
    const int step = 24 * (n % 8);
    sub->setGeometry(step, step, int(mdi_->viewport()->width() * 0.85), int(mdi_->viewport()->height() * 0.85));
    sub->show();
    mdi_->setActiveSubWindow(sub);
    return form;
}

void FrmMain::setQueryControl(const QString& caption) {
    toolbar_.SetQueryControl(caption, activeDocument());
    bar_->sync();
}

void FrmMain::activated(QMdiSubWindow* w) {
    if (destroying_ || s_.ClosingAll || running_ || !w) return;
    setQueryControl(w->windowTitle());
    // The chart belongs to its window: the graph button shows the state of the one in front.
    ReportDocument* doc = activeDocument();
    rib_->setChecked(doc && doc->chartVisible());
}

void FrmMain::reportClosed() {
    if (destroying_ || s_.ClosingAll) return;
    setQueryControl(QString());
    rib_->setChecked(false);
    // The window that becomes active next sets the toolbar again, once the close is done.
    QTimer::singleShot(0, this, [this] {
        if (destroying_ || s_.ClosingAll || running_) return;
        QMdiSubWindow* w = mdi_->activeSubWindow();
        auto* form = w ? qobject_cast<FrmReport*>(w->widget()) : nullptr;
        if (form && !form->isUnloaded() && w->isVisible()) setQueryControl(w->windowTitle());
    });
}

void FrmMain::arrangeIcons() {
    // Minimised windows in a row along the bottom of the area, left to right.
    int x = 0;
    const int bottom = mdi_->viewport()->height();
    for (QMdiSubWindow* w : mdi_->subWindowList(QMdiArea::CreationOrder)) {
        if (!w->isMinimized()) continue;
        const QSize size = w->size();
        if (x > 0 && x + size.width() > mdi_->viewport()->width()) x = 0;
        w->move(x, bottom - size.height());
        x += size.width();
    }
}

void FrmMain::closeAll() {
    if (running_) {
        statusBar()->showMessage(QStringLiteral("보고서를 만드는 중에는 창을 닫을 수 없습니다."), 5000);
        return;
    }
    setQueryControl(QString());
    s_.ClosingAll = true;
    for (QMdiSubWindow* w : mdi_->subWindowList()) {
        w->close();
        delete w;
    }
    s_.ClosingAll = false;
    setQueryControl(QString());
}

void FrmMain::CmdMain_Click(int index) {
    QToolButton* b = cmd_[size_t(index)];
    if (!b->isEnabled()) return;
    b->setEnabled(false);
    if (index == 0) {
        FrmReport* form = activeReport();
        if (form && !running_) {
            running_ = true;
            if (runAction_) runAction_->setEnabled(false);
            // The run reads the conditions as they stand now, whatever is clicked meanwhile.
            framework::QueryState conditions = q_;
            framework::RunContext ctx{s_, conditions, *form->document()};
            ctx.progress = [this](int p) { progress_->setValue(p); };
            ctx.status = [this](const QString& m) { statusBar()->showMessage(m); };
            stopRequested_ = false;
            ctx.cancelled = [this] { return stopRequested_; };
            stop_->show();
            ctx.processEvents = [] { QCoreApplication::processEvents(); };
            const framework::ReportUnit* unit = framework::unitFor(form->document()->reportId());
            ctx.notify = [this](const QString& m) { QMessageBox::warning(this, QStringLiteral("확인"), m); };
            ctx.showDialog = [this, unit, &ctx](framework::ConditionDialog& d) {
                return unit && unit->dialog ? unit->dialog(ctx, d, this) : false;
            };
            const QString failure = framework::runReport(ctx);
            stop_->hide();
            running_ = false;
            q_.maskAge = conditions.maskAge; // a report may correct the age box
            if (runAction_) runAction_->setEnabled(true);
            if (!failure.isEmpty())
                QMessageBox::warning(this, QStringLiteral("확인"), failure);
            else if (ctx.stopped && !ctx.stopMessage.isEmpty())
                statusBar()->showMessage(ctx.stopMessage);
            else if (ctx.stopped)
                statusBar()->showMessage(
                    QStringLiteral("중지했습니다: 읽은 %1행만 보입니다. 합계 등은 빠졌을 수 있습니다 (제목에 표시).")
                        .arg(form->document()->grid(std::max(0, form->document()->firstVisibleGrid())).MaxRows()));
            else
                showRowCount(*form->document());
            // The toolbar keeps the conditions the report ran with; only a window that became
            // active meanwhile sets it up for itself now.
            FrmReport* now = activeReport();
            if (now && now != form)
                setQueryControl(now->windowTitle());
            else
                bar_->sync();
        }
    } else if (index == 1) {
        guarded([this] { printCommand(); });
    } else if (s_.ReportWindowCount > 0) {
        guarded([this] { findPatient(); });
    }
    b->setEnabled(true);
}

void FrmMain::findPatient() {
    {
        reports::FrmFind find(s_, q_, this);
        find.exec();
    }
    // The chosen chart number (or the one chosen before, when the index was closed) goes into
    // the toolbar and the cursor of the active report moves to that patient's row.
    const QString chosen = s_.lookup.LookupCode;
    if (bar_->control(framework::QueryControl::Mask)->isVisibleTo(bar_)) {
        q_.mask = chosen;
        bar_->sync();
    }
    FrmReport* form = activeReport();
    if (!form) return;
    const int shown = form->document()->firstVisibleGrid();
    if (shown < 0) return;
    const reports::GridCell cell = reports::findChartNumber(form->document()->grid(shown), chosen);
    if (cell.row > 0) form->setActiveCell(shown, cell.row, cell.col);
}

void FrmMain::guarded(const std::function<void()>& command) {
    // A command that meets a database or set-up problem says so and leaves the program usable.
    const QString problem = framework::failureOf(command);
    if (!problem.isEmpty()) QMessageBox::warning(this, QStringLiteral("확인"), problem);
}

void FrmMain::showRowCount(const ReportDocument& doc) {
    const int shown = doc.shownGrid();
    const int rows = shown >= 0 ? doc.grid(shown).MaxRows() : 0;
    statusBar()->showMessage(rows > 0
                                 ? QStringLiteral("%1: %2행을 만들었습니다.").arg(doc.caption(), QString::number(rows))
                                 : QStringLiteral("%1: 조건에 맞는 자료가 없습니다.").arg(doc.caption()));
}

void FrmMain::showPsetProblem(const QString& message) {
    // Told once; the defaults apply meanwhile.
    if (message.isEmpty() || psetProblemShown_) return;
    psetProblemShown_ = true;
    QMessageBox::warning(this, QStringLiteral("확인"), message);
}

bool FrmMain::noPrinterSaveAsPdf(const QString& title, const std::function<QString(const QString&)>& write) {
    bool noPrinter = false;
    const printing::PrintOutcome out = printing::saveAsPdfInstead(this, s_.AppPath(), title, write, &noPrinter);
    if (out.done) statusBar()->showMessage(QStringLiteral("%1 에 저장했습니다.").arg(out.savedFile), 5000);
    return noPrinter;
}

bool FrmMain::printJobs(const std::vector<printing::PrintJob>& jobs) {
    const printing::PrintOutcome out = printing::printJobsOn(this, *printer_, jobs, s_.AppPath());
    if (!out.savedFile.isEmpty())
        statusBar()->showMessage(QStringLiteral("%1 에 저장했습니다.").arg(out.savedFile), 5000);
    return out.done;
}

framework::ChartData FrmMain::chartToPrint(const ReportDocument& doc) const {
    // Titled with the window title and the header of the charted column.
    const grid::Grid& g = doc.grid(0);
    framework::ChartData c = doc.chart();
    c.title = doc.title() + QStringLiteral(" [") + g.Text(0, g.ActiveCol()) + u']';
    return c;
}

void FrmMain::printChart(const framework::ChartData& chart) {
    const bool saved = noPrinterSaveAsPdf(
        chart.title, [&](const QString& file) { return framework::ChartRenderer::save(chart, file); });
    if (saved) return;
    printer_->setDocName(chart.title);
    printer_->setPageOrientation(QPageLayout::Landscape);
    QPainter painter(printer_.get());
    framework::ChartRenderer::render(chart, painter, QRectF(painter.viewport()));
}

void FrmMain::saveChart() {
    ReportDocument* doc = activeDocument();
    if (!doc || !doc->chartVisible()) {
        QMessageBox::information(this, QStringLiteral("확인"),
                                 QStringLiteral("저장할 그래프가 없습니다. 먼저 그래프를 보이십시오."));
        return;
    }
    const framework::ChartData chart = chartToPrint(*doc);
    const QString file = QFileDialog::getSaveFileName(
        this, QStringLiteral("그래프 저장"), QDir(s_.AppPath()).filePath(doc->title() + QStringLiteral(".png")),
        QStringLiteral("그림 파일 (*.png);;PDF 파일 (*.pdf)"));
    if (file.isEmpty()) return;
    const QString m = framework::ChartRenderer::save(chart, file);
    if (!m.isEmpty())
        QMessageBox::warning(this, QStringLiteral("확인"), m);
    else
        statusBar()->showMessage(QStringLiteral("%1 에 저장했습니다.").arg(file), 5000);
}

void FrmMain::showGuide() {
    const QString guide = s_.programFile(QStringLiteral("docs/guide.md"));
    if (guide.isEmpty() || !QFileInfo::exists(guide)) {
        QMessageBox::information(this, QStringLiteral("확인"),
                                 QStringLiteral("사용 설명서 파일(docs/guide.md)을 찾지 못했습니다."));
        return;
    }
    if (!guide_) {
        guide_ = new QTextBrowser(nullptr);
        guide_->setAttribute(Qt::WA_DeleteOnClose);
        guide_->setWindowTitle(QStringLiteral("Marvane 통계 사용 설명서"));
        guide_->setOpenExternalLinks(true);
        guide_->resize(900, 760);
    }
    guide_->setSearchPaths({QFileInfo(guide).absolutePath()});
    guide_->setSource(QUrl::fromLocalFile(guide), QTextDocument::MarkdownResource);
    guide_->show();
    guide_->raise();
}

void FrmMain::saveExcel() {
    ReportDocument* doc = activeDocument();
    const int shown = doc ? doc->firstVisibleGrid() : -1;
    if (shown < 0) {
        QMessageBox::information(this, QStringLiteral("확인"),
                                 QStringLiteral("저장할 표가 없습니다. 보고서 창을 여십시오."));
        return;
    }
    QString name = doc->title();
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("엑셀로 저장"),
                                                      QDir(s_.AppPath()).filePath(name + QStringLiteral(".xlsx")),
                                                      QStringLiteral("Excel 파일 (*.xlsx)"));
    if (file.isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString m = framework::exportXlsx(doc->grid(shown), file, doc->title());
    QApplication::restoreOverrideCursor();
    if (!m.isEmpty())
        QMessageBox::warning(this, QStringLiteral("확인"), m);
    else
        statusBar()->showMessage(QStringLiteral("%1 에 저장했습니다.").arg(file), 5000);
}

void FrmMain::printCommand() {
    if (s_.ReportWindowCount <= 0) return;
    ReportDocument* doc = activeDocument();
    if (!doc) return;
    if (doc->chartVisible()) {
        printChart(chartToPrint(*doc));
        return;
    }
    const printing::PrintPlan plan = printing::planPrint(s_, q_, *doc, false);
    if (plan.kind == framework::Printout::Window) {
        openPrintWindow(*doc, false);
        return;
    }
    if (plan.jobs.empty()) {
        if (!plan.problem.isEmpty()) QMessageBox::information(this, QStringLiteral("확인"), plan.problem);
        return;
    }
    printJobs(plan.jobs);
}

printing::FrmPrint* FrmMain::ensurePreview() {
    if (preview_) return preview_;
    preview_ = new printing::FrmPrint(this);
    preview_->setAttribute(Qt::WA_DeleteOnClose);
    preview_->print = [this](printing::FrmPrint& f) {
        if (f.chart())
            printChart(*f.chart());
        else if (f.SourceSpread())
            printJobs({f.job()});
    };
    preview_->settings = [this](printing::FrmPrint& f) {
        printing::FrmPSet dialog(s_, &f);
        dialog.applied = [this, &f] {
            if (!f.SourceSpread()) return;
            const printing::PrintJob& job = f.job();
            if (job.view < 0) {
                const framework::ReportUnit* unit = framework::unitFor(s_.ReportId);
                f.setProps(printing::formProps(s_.printSettings,
                                               unit ? unit->printRuleFor(s_.CurrentView) : framework::PrintRule()));
                return;
            }
            const printing::PrintProps p =
                printing::gridProps(s_.printSettings, *job.grid, job.title, QStringLiteral("/n/c/p"));
            if (auto* owner = qobject_cast<ReportDocument*>(f.owner())) owner->printFooter(job.view) = p.footer;
            f.setProps(p);
        };
        dialog.exec();
    };
    return preview_;
}

void FrmMain::mPreview_Click() {
    guarded([this] { preview(); });
}

void FrmMain::preview() {
    if (s_.ReportWindowCount < 1) return;
    ReportDocument* doc = activeDocument();
    if (!doc) return;
    if (doc->chartVisible()) {
        ensurePreview()->setChart(chartToPrint(*doc), doc);
    } else {
        const printing::PrintPlan plan = printing::planPrint(s_, q_, *doc, true);
        if (plan.kind == framework::Printout::Window) {
            openPrintWindow(*doc, true);
            return;
        }
        if (plan.jobs.empty()) {
            if (!plan.problem.isEmpty()) QMessageBox::information(this, QStringLiteral("확인"), plan.problem);
            return;
        }
        ensurePreview()->setSource(plan.jobs.front(), doc);
    }
    preview_->showMaximized();
    preview_->raise();
}

void FrmMain::openPrintWindow(framework::ReportDocument& doc, bool preview) {
    const framework::ReportUnit* unit = framework::unitFor(doc.reportId());
    if (unit && unit->printWindow) unit->printWindow({s_, q_, doc, preview, s_.today()}, this);
}

void FrmMain::printerSetup() {
    QPrintDialog dialog(printer_.get(), this);
    dialog.setWindowTitle(QStringLiteral("프린터설정"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.exec();
}

void FrmMain::RibMain_Click(bool down) {
    guarded([this, down] { graph(down); });
}

void FrmMain::graph(bool down) {
    ReportDocument* doc = activeDocument();
    if (!doc) {
        rib_->setChecked(false);
        return;
    }
    if (!down) {
        doc->setChartVisible(false);
        return;
    }
    // A report without a chart: the button springs back.
    if (!framework::drawChart(*doc, s_.CurrentView, 0)) rib_->setChecked(false);
}

} // namespace shell
