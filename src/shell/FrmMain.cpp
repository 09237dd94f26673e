#include "shell/FrmMain.h"
#include "core/usersettings.h"

#include "framework/catalogue.h"
#include "framework/reportdocument.h"
#include "framework/reportunit.h"
#include "framework/runner.h"
#include "framework/ui/FrmReport.h"
#include "framework/ui/QueryBar.h"
#include "framework/ui/ReportCommands.h"
#include "printing/psetstore.h"
#include "shell/AboutBox.h"
#include "shell/application.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace shell {

using framework::FrmReport;
using framework::ReportDocument;

static int px(const QWidget* w, int twips) {
    return twips * w->logicalDpiX() / 1440;
}

FrmMain::FrmMain(Session& s, QWidget* parent) : QMainWindow(parent), s_(s), toolbar_(s, q_), desk_(s, *this) {
    setWindowTitle(QStringLiteral("Marvane 통계"));
    setWindowIcon(programIcon(s_, QStringLiteral("app")));
    if (QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
    toolbar_.fillQueryControls(s_.today());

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
    list_ = new ListBar(s_, body);
    list_->setFixedWidth(px(this, 1110) + 40);
    connect(list_, &ListBar::reportChosen, this, &FrmMain::openReport);
    mdi_ = new ReportArea(body);
    row->addWidget(list_);
    row->addWidget(mdi_, 1);
    layout->addWidget(body, 1);
    buildMenus();

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("PanelProgress"));
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->setFixedWidth(px(this, 3135));
    // Shown only while a report runs; kept apart from the messages, which never cover it.
    progress_->hide();
    statusBar()->addPermanentWidget(progress_);
    // Stops a long run; shown only while one runs.
    stop_ = new QPushButton(QStringLiteral("중지"), this);
    stop_->setObjectName(QStringLiteral("CmdStop"));
    stop_->setToolTip(QStringLiteral("보고서 만들기를 멈춥니다 (읽은 만큼만 보입니다)"));
    stop_->hide();
    connect(stop_, &QPushButton::clicked, this, [this] { stopRequested_ = true; });
    statusBar()->addPermanentWidget(stop_);
    // The files the last run of the report in front expected and did not find; a click lists them.
    missing_ = new QToolButton(this);
    missing_->setObjectName(QStringLiteral("CmdMissingFiles"));
    missing_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    missing_->setAutoRaise(true);
    missing_->setToolTip(QStringLiteral("보고서가 읽으려던 파일 가운데 없는 것을 보여 줍니다"));
    missing_->hide();
    connect(missing_, &QToolButton::clicked, this, [this] {
        if (const ReportDocument* doc = activeDocument())
            QMessageBox::information(this, QStringLiteral("없는 파일"),
                                     framework::missingFilesList(doc->missingFiles()));
    });
    statusBar()->addPermanentWidget(missing_);

    connect(mdi_, &QMdiArea::subWindowActivated, this, &FrmMain::activated);
    bar_->sync();

    // The print settings of the report and view in front, loaded whenever they change.
    toolbar_.readPset = [this] {
        framework::ReportDocument* doc = activeDocument();
        // Into the document of the report the toolbar shows (not a window that is going).
        if (ReportWindowCount == 0 || !doc || doc->reportId() != toolbar_.ReportId()) return;
        showPsetProblem(printing::ReadPset(s_, doc->printSettings(), doc->reportId(), doc->view(),
                                           printing::viewRowCount(*doc, doc->view())));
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
    // The program ends at once, but not in the middle of a report: the run is stopped first,
    // when the user agrees, and the program ends as soon as it has.
    if (running_) {
        e->ignore();
        if (askStopForClose()) closeMainAfterRun_ = true;
        return;
    }
    e->accept();
}

QString FrmMain::stopAndCloseQuestion() {
    return QStringLiteral("보고서를 만드는 중입니다.\n중지하고 닫을까요?");
}

bool FrmMain::askStopForClose() {
    if (stopRequested_) return true; // asked and agreed already: the run is stopping
    QMessageBox box(QMessageBox::Question, QStringLiteral("확인"), stopAndCloseQuestion(), QMessageBox::NoButton, this);
    QPushButton* stop = box.addButton(QStringLiteral("중지하고 닫기"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("계속 만들기"), QMessageBox::RejectRole);
    box.setDefaultButton(stop);
    box.exec();
    if (box.clickedButton() != stop || !running_) return false;
    stopRequested_ = true;
    return true;
}

bool FrmMain::stopAndCloseLater(FrmReport& window) {
    if (!running_ || !askStopForClose()) return false;
    closeAfterRun_ = &window;
    return true;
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
        b->setIcon(programIcon(s_, QString::fromLatin1(icons[i])));
        b->setIconSize(QSize(px(this, 360), px(this, 360)));
        b->setGeometry(px(this, lefts[i]), px(this, 90), px(this, 555), px(this, 525));
        connect(b, &QToolButton::clicked, this, [this, i] { CmdMain_Click(i); });
        cmd_[size_t(i)] = b;
    }
    rib_ = new QToolButton(panel);
    rib_->setObjectName(QStringLiteral("RibMain"));
    rib_->setToolTip(QStringLiteral("그래프"));
    rib_->setCheckable(true);
    rib_->setIcon(programIcon(s_, QStringLiteral("graph")));
    rib_->setIconSize(QSize(px(this, 360), px(this, 360)));
    rib_->setGeometry(px(this, 1890), px(this, 90), px(this, 555), px(this, 525));
    connect(rib_, &QToolButton::clicked, this, &FrmMain::RibMain_Click);
    bar_ = new framework::QueryBar(
        q_, toolbar_, [this] { return activeDocument(); }, panel);
    bar_->setGeometry(px(this, 2580), 0, px(this, 2580 + 9 * 1545), px(this, 705));
}

void FrmMain::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("파일(&F)"));
    // The commands of every day have the keys desktop programs give them (Ctrl+O, Ctrl+P).
    runAction_ = file->addAction(QStringLiteral("열기(&O)"), QKeySequence::Open, this, [this] { CmdMain_Click(0); });
    file->addSeparator();
    printAction_ = file->addAction(QStringLiteral("인쇄(&P)"), QKeySequence::Print, this, [this] { CmdMain_Click(1); });
    previewAction_ = file->addAction(QStringLiteral("미리보기..."), this, &FrmMain::mPreview_Click);
    file->addAction(QStringLiteral("프린터설정"), this, [this] { desk_.printerSetup(); });
    saveChartAction_ = file->addAction(QStringLiteral("그래프 저장..."), this, [this] {
        if (framework::ReportCommands* c = activeCommands()) c->saveChart();
    });
    saveExcelAction_ = file->addAction(QStringLiteral("엑셀로 저장..."), this, [this] {
        if (framework::ReportCommands* c = activeCommands()) c->saveExcel();
    });
    file->addSeparator();
    file->addAction(QStringLiteral("종료(&X)"), this, &QWidget::close);
    QMenu* view = menuBar()->addMenu(QStringLiteral("보기(&V)"));
    view->addAction(QStringLiteral("이름찾기..."), QKeySequence(Qt::Key_F1), this, [this] { CmdMain_Click(2); });
    // Toggles the chart of the report in front, as the graph button does.
    chartAction_ = view->addAction(QStringLiteral("그래프(&G)"), this, [this] { rib_->click(); });
    view->addSeparator();
    // Lists show registration numbers masked unless the user asks for them whole; the choice is
    // the user's own and is kept for the next start.
    wholeIdsAction_ = view->addAction(QStringLiteral("주민번호 전체 보기"));
    wholeIdsAction_->setObjectName(QStringLiteral("mShowIds"));
    wholeIdsAction_->setCheckable(true);
    wholeIdsAction_->setChecked(s_.showWholeIds);
    connect(wholeIdsAction_, &QAction::toggled, this, &FrmMain::showWholeIds);
    QMenu* win = menuBar()->addMenu(QStringLiteral("창(&W)"));
    QMenu* help = menuBar()->addMenu(QStringLiteral("도움말(&H)"));
    help->addAction(QStringLiteral("사용 설명서(&M)"), this, [this] { showGuide(); });
    help->addAction(QStringLiteral("정보(&A)"), this, [this] { showAbout(s_, this); });
    win->addAction(QStringLiteral("모든 창 닫기(&X)"), this, &FrmMain::closeAll);
    win->addSeparator();
    win->addAction(QStringLiteral("수평 바둑판식 배열(&H)"), mdi_, &ReportArea::tileHorizontally);
    win->addAction(QStringLiteral("수직 바둑판식 배열(&V)"), mdi_, &ReportArea::tileVertically);
    win->addAction(QStringLiteral("계단식 배열(&C)"), mdi_, &ReportArea::cascade);
    win->addAction(QStringLiteral("아이콘 정렬(&A)"), mdi_, &ReportArea::arrangeIcons);
    // The open windows, numbered, the one in front checked: a click brings one forward.
    windowMenu_ = win;
    connect(win, &QMenu::aboutToShow, this, &FrmMain::fillWindowMenu);
    // Room for the longest item: Korean text measured with fallback fonts comes out short.
    for (QMenu* m : {file, view, win, help})
        m->setMinimumWidth(m->sizeHint().width() + px(this, 480));
    enableCommands();
}

void FrmMain::enableCommands() {
    if (destroying_) return;
    framework::FrmReport* front = ReportWindowCount > 0 ? activeReport() : nullptr;
    const bool report = front && front->commands() && !front->isUnloaded();
    ReportDocument* doc = report ? front->document() : nullptr;
    const framework::ReportUnit* unit = doc ? framework::unitFor(doc->reportId()) : nullptr;
    const bool chart = unit && unit->chart;
    for (QAction* a : {printAction_, previewAction_, saveExcelAction_})
        if (a) a->setEnabled(report);
    cmd_[1]->setEnabled(report);
    rib_->setEnabled(chart);
    if (chartAction_) chartAction_->setEnabled(chart);
    if (saveChartAction_) saveChartAction_->setEnabled(chart && doc->chartVisible());
}

void FrmMain::fillWindowMenu() {
    for (QAction* a : windowList_)
        delete a;
    windowList_.clear();
    const auto windows = mdi_->subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty()) return;
    windowList_ << windowMenu_->addSeparator();
    int n = 0;
    for (QMdiSubWindow* w : windows) {
        ++n;
        const QString text = n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(w->windowTitle())
                                    : QStringLiteral("%1 %2").arg(n).arg(w->windowTitle());
        QAction* a = windowMenu_->addAction(text);
        a->setCheckable(true);
        a->setChecked(w == mdi_->activeSubWindow());
        QPointer<QMdiSubWindow> target = w;
        connect(a, &QAction::triggered, this, [this, target] {
            if (!target) return;
            if (target->isMinimized()) target->showNormal();
            mdi_->setActiveSubWindow(target);
        });
        windowList_ << a;
    }
}

void FrmMain::showWholeIds(bool on) {
    s_.showWholeIds = on;
    core::UserSettings::setShowWholeIds(on);
    for (QMdiSubWindow* w : mdi_->subWindowList())
        if (auto* form = qobject_cast<FrmReport*>(w->widget()); form && form->document())
            form->document()->setShowWholeIds(on);
}

FrmReport* FrmMain::activeReport() const {
    return mdi_->activeReport();
}

ReportDocument* FrmMain::activeDocument() const {
    FrmReport* r = activeReport();
    return r ? r->document() : nullptr;
}

framework::ReportCommands* FrmMain::activeCommands() const {
    FrmReport* r = activeReport();
    return r ? r->commands() : nullptr;
}

bool FrmMain::CheckForm(const QString& caption) {
    QMdiSubWindow* w = mdi_->windowOf(caption);
    if (!w) return false;
    mdi_->setActiveSubWindow(w);
    w->showNormal();
    return true;
}

void FrmMain::openReport(const QString& caption) {
    if (!CheckForm(caption)) CreateFrmR(caption);
}

FrmReport* FrmMain::CreateFrmR(const QString& caption) {
    const framework::ReportUnit* unit = framework::unitByCaption(caption);
    if (!unit) return nullptr;
    ReportDocument* doc = framework::createReportDocument(s_, unit->id);
    auto* form = new FrmReport(s_, doc, this);
    for (const QString& p : doc->setupProblems())
        statusBar()->showMessage(p, 8000);
    connect(form, &FrmReport::message, this, [this](const QString& m) { statusBar()->showMessage(m, 5000); });
    // "그래프 저장..." applies while the chart is shown.
    connect(doc, &ReportDocument::visibilityChanged, this, &FrmMain::enableCommands);
    QMdiSubWindow* sub = mdi_->addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(caption);
    sub->setWindowIcon(programIcon(s_, framework::iconOf(*unit)));
    ++ReportWindowCount;
    connect(form, &FrmReport::unloaded, this, [this, form] {
        --ReportWindowCount;
        reportClosed(form);
    });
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
    if (destroying_ || ClosingAll || running_ || !w) return;
    setQueryControl(w->windowTitle());
    // The chart belongs to its window: the graph button shows the state of the one in front.
    ReportDocument* doc = activeDocument();
    rib_->setChecked(doc && doc->chartVisible());
    enableCommands();
    showMissingFiles();
}

void FrmMain::showMissingFiles() {
    const ReportDocument* doc = activeDocument();
    const QStringList files = doc ? doc->missingFiles() : QStringList();
    missing_->setText(framework::missingFilesNote(files));
    missing_->setVisible(!files.isEmpty() && !running_);
}

void FrmMain::reportClosed(FrmReport* window) {
    // A window's message goes with it.
    if (statusOwner_ == window) {
        statusBar()->clearMessage();
        statusOwner_ = nullptr;
    }
    missing_->hide();
    if (destroying_ || ClosingAll) return;
    setQueryControl(QString());
    rib_->setChecked(false);
    enableCommands();
    // The window that becomes active next sets the toolbar again, once the close is done.
    QTimer::singleShot(0, this, [this] {
        if (destroying_ || ClosingAll) return;
        enableCommands();
        if (running_) return;
        QMdiSubWindow* w = mdi_->activeSubWindow();
        auto* form = w ? qobject_cast<FrmReport*>(w->widget()) : nullptr;
        if (form && !form->isUnloaded() && w->isVisible()) setQueryControl(w->windowTitle());
        showMissingFiles();
    });
}

void FrmMain::closeAll() {
    if (running_) {
        if (askStopForClose()) closeAllAfterRun_ = true;
        return;
    }
    setQueryControl(QString());
    ClosingAll = true;
    for (QMdiSubWindow* w : mdi_->subWindowList()) {
        w->close();
        delete w;
    }
    ClosingAll = false;
    setQueryControl(QString());
    rib_->setChecked(false);
    enableCommands();
}

void FrmMain::CmdMain_Click(int index) {
    QToolButton* b = cmd_[size_t(index)];
    if (!b->isEnabled()) return;
    // A report runs over the dates as typed, or not at all.
    if (index == 0 && activeReport() && !bar_->commitDates()) return;
    b->setEnabled(false);
    if (framework::ReportCommands* c = activeCommands()) {
        if (index == 0)
            c->run();
        else if (index == 1)
            c->print();
        else
            c->findPatient();
    }
    b->setEnabled(true);
    enableCommands();
}

void FrmMain::mPreview_Click() {
    if (framework::ReportCommands* c = activeCommands()) c->preview();
}

void FrmMain::RibMain_Click(bool down) {
    framework::ReportCommands* c = activeCommands();
    // A report without a chart: the button springs back.
    if (!c || !c->showChart(down)) rib_->setChecked(false);
    enableCommands();
}

void FrmMain::syncToolbar() {
    bar_->sync();
}

void FrmMain::showProgress(int percent) {
    // Until a report says how far it is, the bar shows that it is busy.
    if (percent > 0 && progress_->maximum() == 0) progress_->setRange(0, 100);
    if (progress_->maximum() > 0) progress_->setValue(percent);
}

bool FrmMain::beginRun() {
    if (running_) return false;
    running_ = true;
    if (runAction_) runAction_->setEnabled(false);
    stopRequested_ = false;
    runWindow_ = activeReport();
    progress_->setRange(0, 0);
    progress_->show();
    stop_->show();
    missing_->hide();
    return true;
}

void FrmMain::endRun(FrmReport& window, const framework::RunOutcome& outcome) {
    stop_->hide();
    progress_->hide();
    progress_->setRange(0, 100);
    progress_->setValue(0);
    running_ = false;
    runWindow_ = nullptr;
    if (runAction_) runAction_->setEnabled(true);
    if (!outcome.ran()) {
        QMessageBox::warning(this, QStringLiteral("확인"), outcome.failure);
    } else {
        statusBar()->showMessage(outcome.statusLine(*window.document()));
        statusOwner_ = &window;
    }
    showMissingFiles();
    // What the user closed during the run closes now that it has stopped.
    if (closeMainAfterRun_) {
        closeMainAfterRun_ = closeAllAfterRun_ = false;
        closeAfterRun_ = nullptr;
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    if (closeAllAfterRun_) {
        closeAllAfterRun_ = false;
        closeAfterRun_ = nullptr;
        QTimer::singleShot(0, this, &FrmMain::closeAll);
        return;
    }
    if (closeAfterRun_ == &window) {
        closeAfterRun_ = nullptr;
        QPointer<QWidget> sub = window.parentWidget();
        QTimer::singleShot(0, this, [sub] {
            if (sub) sub->close();
        });
    }
    // The toolbar keeps the conditions the report ran with; only a window that became active
    // meanwhile sets it up for itself now.
    FrmReport* now = activeReport();
    if (now && now != &window)
        setQueryControl(now->windowTitle());
    else
        bar_->sync();
    // After a run the keys move through what it made (arrows, Page Down), not the condition boxes.
    if (outcome.ran() && now == &window && isActiveWindow()) window.focusResult();
}

void FrmMain::showStatus(const QString& text, int timeoutMs) {
    statusBar()->showMessage(text, timeoutMs);
    // The message belongs to the window that runs (or the one in front).
    statusOwner_ = running_ && runWindow_ ? static_cast<QWidget*>(runWindow_) : activeReport();
}

void FrmMain::showPsetProblem(const QString& message) {
    // Told once; the defaults apply meanwhile.
    if (message.isEmpty() || psetProblemShown_) return;
    psetProblemShown_ = true;
    QMessageBox::warning(this, QStringLiteral("확인"), message);
}

} // namespace shell
