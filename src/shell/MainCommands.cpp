#include "shell/MainCommands.h"

#include "framework/reportdocument.h"
#include "framework/reportunit.h"
#include "framework/ui/FrmReport.h"
#include "framework/ui/QueryBar.h"
#include "framework/ui/ReportCommands.h"
#include "shell/AboutBox.h"
#include "shell/FrmMain.h"
#include "shell/ReportArea.h"
#include "shell/application.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolButton>

namespace shell {

MainCommands::MainCommands(FrmMain& main) : QObject(&main), main_(main) {}

QWidget* MainCommands::buildPanel(framework::QueryState& q, framework::QueryToolbar& toolbar,
                                  std::function<framework::ReportDocument*()> activeDocument) {
    core::Session& s = main_.session();
    auto* panel = new QWidget(&main_);
    panel->setObjectName(QStringLiteral("PanelTool"));
    panel->setFixedHeight(twips(&main_, 705));
    panel->setAutoFillBackground(true);
    const QString picture = backgroundPicture(s, QStringLiteral("통계1"));
    if (!picture.isEmpty())
        panel->setStyleSheet(QStringLiteral("QWidget#PanelTool { border-image: url(%1); }").arg(picture));
    const char* icons[3] = {"open", "print", "index"};
    const char* tips[3] = {"열기", "인쇄", "색인"};
    const int lefts[3] = {90, 690, 1290};
    const QSize iconSize(twips(&main_, 360), twips(&main_, 360));
    for (int i = 0; i < 3; ++i) {
        auto* b = new QToolButton(panel);
        b->setObjectName(QStringLiteral("CmdMain%1").arg(i));
        b->setToolTip(QString::fromUtf8(tips[i]));
        b->setIcon(programIcon(s, QString::fromLatin1(icons[i])));
        b->setIconSize(iconSize);
        b->setGeometry(twips(&main_, lefts[i]), twips(&main_, 90), twips(&main_, 555), twips(&main_, 525));
        connect(b, &QToolButton::clicked, &main_, [this, i] { main_.CmdMain_Click(i); });
        cmd_[size_t(i)] = b;
    }
    rib_ = new QToolButton(panel);
    rib_->setObjectName(QStringLiteral("RibMain"));
    rib_->setToolTip(QStringLiteral("그래프"));
    rib_->setCheckable(true);
    rib_->setIcon(programIcon(s, QStringLiteral("graph")));
    rib_->setIconSize(iconSize);
    rib_->setGeometry(twips(&main_, 1890), twips(&main_, 90), twips(&main_, 555), twips(&main_, 525));
    connect(rib_, &QToolButton::clicked, &main_, &FrmMain::RibMain_Click);
    bar_ = new framework::QueryBar(q, toolbar, std::move(activeDocument), panel);
    bar_->setGeometry(twips(&main_, 2580), 0, twips(&main_, 2580 + 9 * 1545), twips(&main_, 705));
    return panel;
}

void MainCommands::buildMenus(ReportArea& area) {
    FrmMain* m = &main_;
    auto onReport = [m](void (framework::ReportCommands::*command)()) {
        return [m, command] {
            if (framework::ReportCommands* c = m->activeCommands()) (c->*command)();
        };
    };
    QMenu* file = m->menuBar()->addMenu(QStringLiteral("파일(&F)"));
    // The commands of every day have the keys desktop programs give them (Ctrl+O, Ctrl+P).
    runAction_ = file->addAction(QStringLiteral("열기(&O)"), QKeySequence::Open, m, [m] { m->CmdMain_Click(0); });
    file->addSeparator();
    printAction_ = file->addAction(QStringLiteral("인쇄(&P)"), QKeySequence::Print, m, [m] { m->CmdMain_Click(1); });
    previewAction_ = file->addAction(QStringLiteral("미리보기..."), m, &FrmMain::mPreview_Click);
    file->addAction(QStringLiteral("프린터설정"), m, [m] { m->printDesk().printerSetup(); });
    saveChartAction_ =
        file->addAction(QStringLiteral("그래프 저장..."), m, onReport(&framework::ReportCommands::saveChart));
    saveExcelAction_ =
        file->addAction(QStringLiteral("엑셀로 저장..."), m, onReport(&framework::ReportCommands::saveExcel));
    file->addSeparator();
    file->addAction(QStringLiteral("종료(&X)"), m, &QWidget::close);
    QMenu* view = m->menuBar()->addMenu(QStringLiteral("보기(&V)"));
    view->addAction(QStringLiteral("이름찾기..."), QKeySequence(Qt::Key_F1), m, [m] { m->CmdMain_Click(2); });
    // Toggles the chart of the report in front, as the graph button does.
    chartAction_ = view->addAction(QStringLiteral("그래프(&G)"), m, [this] { rib_->click(); });
    view->addSeparator();
    // Lists show registration numbers masked unless the user asks for them whole; the choice is
    // the user's own and is kept for the next start.
    wholeIdsAction_ = view->addAction(QStringLiteral("주민번호 전체 보기"));
    wholeIdsAction_->setObjectName(QStringLiteral("mShowIds"));
    wholeIdsAction_->setCheckable(true);
    wholeIdsAction_->setChecked(m->session().showWholeIds);
    connect(wholeIdsAction_, &QAction::toggled, m, &FrmMain::showWholeIds);
    QMenu* win = m->menuBar()->addMenu(QStringLiteral("창(&W)"));
    QMenu* help = m->menuBar()->addMenu(QStringLiteral("도움말(&H)"));
    help->addAction(QStringLiteral("사용 설명서(&M)"), m, &FrmMain::showGuide);
    help->addAction(QStringLiteral("정보(&A)"), m, [m] { showAbout(m->session(), m); });
    win->addAction(QStringLiteral("모든 창 닫기(&X)"), m, &FrmMain::closeAll);
    win->addSeparator();
    win->addAction(QStringLiteral("수평 바둑판식 배열(&H)"), &area, &ReportArea::tileHorizontally);
    win->addAction(QStringLiteral("수직 바둑판식 배열(&V)"), &area, &ReportArea::tileVertically);
    win->addAction(QStringLiteral("계단식 배열(&C)"), &area, &ReportArea::cascade);
    win->addAction(QStringLiteral("아이콘 정렬(&A)"), &area, &ReportArea::arrangeIcons);
    // The open windows, numbered, the one in front checked: a click brings one forward.
    windowMenu_ = win;
    connect(win, &QMenu::aboutToShow, this, [this, &area] { fillWindowMenu(area); });
    // Room for the longest item: Korean text measured with fallback fonts comes out short.
    for (QMenu* menu : {file, view, win, help})
        menu->setMinimumWidth(menu->sizeHint().width() + twips(m, 480));
}

void MainCommands::enableFor(const framework::FrmReport* front) {
    const bool report = front && front->commands() && !front->isUnloaded();
    const framework::ReportDocument* doc = report ? front->document() : nullptr;
    const framework::ReportUnit* unit = doc ? framework::unitFor(doc->reportId()) : nullptr;
    const bool chart = unit && unit->chart;
    for (QAction* a : {printAction_, previewAction_, saveExcelAction_})
        if (a) a->setEnabled(report);
    cmd_[1]->setEnabled(report);
    rib_->setEnabled(chart);
    if (chartAction_) chartAction_->setEnabled(chart);
    if (saveChartAction_) saveChartAction_->setEnabled(chart && doc->chartVisible());
}

void MainCommands::setRunning(bool running) {
    if (runAction_) runAction_->setEnabled(!running);
}

void MainCommands::fillWindowMenu(ReportArea& area) {
    for (QAction* a : windowList_)
        delete a;
    windowList_.clear();
    const auto windows = area.subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty()) return;
    windowList_ << windowMenu_->addSeparator();
    int n = 0;
    for (QMdiSubWindow* w : windows) {
        ++n;
        const QString text = n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(w->windowTitle())
                                    : QStringLiteral("%1 %2").arg(n).arg(w->windowTitle());
        QAction* a = windowMenu_->addAction(text);
        a->setCheckable(true);
        a->setChecked(w == area.activeSubWindow());
        QPointer<QMdiSubWindow> target = w;
        connect(a, &QAction::triggered, this, [&area, target] {
            if (!target) return;
            if (target->isMinimized()) target->showNormal();
            area.setActiveSubWindow(target);
        });
        windowList_ << a;
    }
}

} // namespace shell
