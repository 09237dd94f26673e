#include "shell/FrmMain.h"

#include "framework/catalogue.h"
#include "framework/reportdocument.h"
#include "framework/reportunit.h"
#include "framework/runner.h"
#include "framework/ui/FrmReport.h"
#include "framework/ui/QueryBar.h"
#include "framework/ui/ReportCommands.h"
#include "printing/psetstore.h"
#include "shell/MainCommands.h"
#include "shell/RunPanel.h"
#include "shell/application.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace shell {

using framework::FrmReport;
using framework::ReportDocument;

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
    commands_ = new MainCommands(*this);
    layout->addWidget(commands_->buildPanel(q_, toolbar_, [this] { return activeDocument(); }));
    auto* body = new QWidget(central);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    list_ = new ListBar(s_, body);
    list_->setFixedWidth(twips(this, 1110) + 40);
    connect(list_, &ListBar::reportChosen, this, &FrmMain::openReport);
    mdi_ = new ReportArea(body);
    row->addWidget(list_);
    row->addWidget(mdi_, 1);
    layout->addWidget(body, 1);
    commands_->buildMenus(*mdi_);
    enableCommands();
    panel_ = new RunPanel(*this, *statusBar(), [this] {
        const ReportDocument* doc = activeDocument();
        return doc ? doc->missingFiles() : QStringList();
    });

    connect(mdi_, &QMdiArea::subWindowActivated, this, &FrmMain::activated);
    commands_->queryBar()->sync();

    const QString psetProblem = printing::ensurePsetFile(s_);
    if (!psetProblem.isEmpty())
        QTimer::singleShot(0, this, [this, psetProblem] { showPrintSettingsProblem(psetProblem); });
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
    if (panel_->stopRequested()) return true; // asked and agreed already: the run is stopping
    QMessageBox box(QMessageBox::Question, QStringLiteral("확인"), stopAndCloseQuestion(), QMessageBox::NoButton, this);
    QPushButton* stop = box.addButton(QStringLiteral("중지하고 닫기"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("계속 만들기"), QMessageBox::RejectRole);
    box.setDefaultButton(stop);
    box.exec();
    if (box.clickedButton() != stop || !running_) return false;
    panel_->requestStop();
    return true;
}

bool FrmMain::stopAndCloseLater(FrmReport& window) {
    if (!running_ || !askStopForClose()) return false;
    closeAfterRun_ = &window;
    return true;
}

void FrmMain::enableCommands() {
    if (destroying_) return;
    commands_->enableFor(ReportWindowCount > 0 ? activeReport() : nullptr);
}

void FrmMain::showWholeIds(bool on) {
    framework::chooseWholeIds(s_, on);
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
    commands_->queryBar()->sync();
}

void FrmMain::activated(QMdiSubWindow* w) {
    if (destroying_ || ClosingAll || running_ || !w) return;
    setQueryControl(w->windowTitle());
    // The chart belongs to its window: the graph button shows the state of the one in front.
    ReportDocument* doc = activeDocument();
    commands_->graphButton()->setChecked(doc && doc->chartVisible());
    enableCommands();
    panel_->showMissingFiles(running_);
}

void FrmMain::reportClosed(FrmReport* window) {
    // A window's message goes with it.
    if (statusOwner_ == window) {
        statusBar()->clearMessage();
        statusOwner_ = nullptr;
    }
    panel_->hideMissingFiles();
    if (destroying_ || ClosingAll) return;
    setQueryControl(QString());
    commands_->graphButton()->setChecked(false);
    enableCommands();
    // The window that becomes active next sets the toolbar again, once the close is done.
    QTimer::singleShot(0, this, [this] {
        if (destroying_ || ClosingAll) return;
        enableCommands();
        if (running_) return;
        QMdiSubWindow* w = mdi_->activeSubWindow();
        auto* form = w ? qobject_cast<FrmReport*>(w->widget()) : nullptr;
        if (form && !form->isUnloaded() && w->isVisible()) setQueryControl(w->windowTitle());
        panel_->showMissingFiles(running_);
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
    commands_->graphButton()->setChecked(false);
    enableCommands();
}

void FrmMain::CmdMain_Click(int index) {
    QToolButton* b = commands_->command(index);
    if (!b->isEnabled()) return;
    // A report runs over the dates as typed, or not at all.
    if (index == 0 && activeReport() && !commands_->queryBar()->commitDates()) return;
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
    if (!c || !c->showChart(down)) commands_->graphButton()->setChecked(false);
    enableCommands();
}

void FrmMain::syncToolbar() {
    commands_->queryBar()->sync();
}

void FrmMain::showProgress(int percent) {
    panel_->progress(percent);
}

bool FrmMain::beginRun() {
    if (running_) return false;
    running_ = true;
    commands_->setRunning(true);
    runWindow_ = activeReport();
    panel_->begin();
    return true;
}

void FrmMain::endRun(FrmReport& window, const framework::RunOutcome& outcome) {
    panel_->end();
    running_ = false;
    runWindow_ = nullptr;
    commands_->setRunning(false);
    if (!outcome.ran()) {
        QMessageBox::warning(this, QStringLiteral("확인"), outcome.failure);
    } else {
        statusBar()->showMessage(outcome.statusLine(*window.document()));
        statusOwner_ = &window;
    }
    panel_->showMissingFiles(running_);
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
        commands_->queryBar()->sync();
    // After a run the keys move through what it made (arrows, Page Down), not the condition boxes.
    if (outcome.ran() && now == &window && isActiveWindow()) window.focusResult();
}

void FrmMain::showStatus(const QString& text, int timeoutMs) {
    statusBar()->showMessage(text, timeoutMs);
    // The message belongs to the window that runs (or the one in front).
    statusOwner_ = running_ && runWindow_ ? static_cast<QWidget*>(runWindow_) : activeReport();
}

void FrmMain::showPrintSettingsProblem(const QString& message) {
    // Told once; the defaults apply meanwhile.
    if (message.isEmpty() || psetProblemShown_) return;
    psetProblemShown_ = true;
    QMessageBox::warning(this, QStringLiteral("확인"), message);
}

} // namespace shell
