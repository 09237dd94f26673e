#pragma once
// The main window, a frame around the report windows: menus, the toolbar panel with the three
// commands, the graph button and the query conditions, the list bar of reports, the report
// windows and the progress panel. Its commands ask the report window in front, which reaches
// it back through framework::ReportFrame.

#include "core/session.h"
#include "framework/querytoolbar.h"
#include "framework/ui/ReportFrame.h"
#include "shell/ListBar.h"
#include "shell/MainCommands.h"
#include "shell/PrintDesk.h"
#include "shell/ReportArea.h"
#include "shell/RunPanel.h"
#include "shell/application.h"

#include <QMainWindow>
#include <QPointer>
#include <QTextBrowser>
#include <array>
#include <functional>

class QAction;
class QMenu;
class QMdiSubWindow;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace framework {
class FrmReport;
class QueryBar;
class ReportCommands;
class ReportDocument;
} // namespace framework

namespace shell {

using core::Session;

class FrmMain : public QMainWindow, public framework::ReportFrame {
    Q_OBJECT
public:
    explicit FrmMain(Session& session, QWidget* parent = nullptr);
    ~FrmMain() override;

    framework::QueryBar* queryBar() const { return commands_->queryBar(); }
    framework::FrmReport* activeReport() const;
    framework::ReportDocument* activeDocument() const;
    QToolButton* command(int i) const { return commands_->command(i); }
    QToolButton* graphButton() const { return commands_->graphButton(); }
    QToolBox* listBar() const { return list_; }
    QMdiArea* mdiArea() const { return mdi_; }
    // The "창" menu (its list of open windows is filled as it opens).
    QMenu* windowMenu() const { return commands_->windowMenu(); }

    // A click on a list-bar item: focus its window or open one.
    void openReport(const QString& caption);
    bool CheckForm(const QString& caption);
    framework::FrmReport* CreateFrmR(const QString& caption);
    // The toolbar's three commands (열기, 인쇄, 색인) for the report window in front.
    void CmdMain_Click(int index);
    // "미리보기..." for the report window in front.
    void mPreview_Click();
    // The graph button: the chart of the report window in front, shown or hidden.
    void RibMain_Click(bool down);
    // "도움말 → 사용 설명서": the user guide in a window of its own.
    void showGuide() { shell::showGuide(s_, guide_, this); }
    QWidget* guideWindow() const { return guide_; }
    printing::FrmPrint* previewWindow() const { return desk_.previewWindow(); }
    void closeAll();
    // "보기 → 주민번호 전체 보기": registration numbers whole or masked in every list, and remembered.
    void showWholeIds(bool on);
    QAction* showWholeIdsAction() const { return commands_->showWholeIdsAction(); }
    // The commands of the report window in front; nullptr when there is none.
    framework::ReportCommands* activeCommands() const;
    PrintDesk& printDesk() { return desk_; }

    // What a report window asks of the frame.
    Session& session() override { return s_; }
    framework::QueryState& query() override { return q_; }
    void syncToolbar() override;
    bool beginRun() override;
    void showProgress(int percent) override;
    bool stopRequested() const override { return panel_->stopRequested(); }
    bool stopAndCloseLater(framework::FrmReport& window) override;
    void endRun(framework::FrmReport& window, const framework::RunOutcome& outcome) override;
    void showStatus(const QString& text, int timeoutMs = 0) override;
    void showPrintSettingsProblem(const QString& message) override;
    printing::PrintHost& printHost() override { return desk_; }
    QWidget* frameWindow() override { return this; }

    // The question asked when a window (or the program) is closed during a run.
    static QString stopAndCloseQuestion();
    QProgressBar* progressBar() const { return panel_->progressBar(); }
    // The report windows open, closing ones counted out.
    int reportWindowCount() const { return ReportWindowCount; }
    // The report and view in front, as the toolbar shows them.
    const framework::QueryToolbar& toolbar() const { return toolbar_; }
    QPushButton* stopButton() const { return panel_->stopButton(); }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    Session& s_;
    framework::QueryState q_;
    framework::QueryToolbar toolbar_;
    PrintDesk desk_;
    ReportArea* mdi_;
    ListBar* list_;
    MainCommands* commands_;
    RunPanel* panel_;
    bool running_ = false;
    bool destroying_ = false;
    int ReportWindowCount = 0;
    bool ClosingAll = false; // "모든 창 닫기" is closing the report windows
    bool psetProblemShown_ = false;
    // What is closed once the run stops (the user agreed to stop it for that).
    QPointer<framework::FrmReport> closeAfterRun_;
    bool closeAllAfterRun_ = false, closeMainAfterRun_ = false;
    // The report window that ran the report (or saved) whose message the status line shows.
    QPointer<QWidget> statusOwner_;
    QPointer<framework::FrmReport> runWindow_;
    // Offers to stop the run so as to close; true when the user agreed (the run stops).
    bool askStopForClose();
    QPointer<QTextBrowser> guide_;

    void activated(QMdiSubWindow* w);
    void reportClosed(framework::FrmReport* window);
    void setQueryControl(const QString& caption);
    // Enables the commands that apply to the report window in front (none without one; the
    // chart's only for a report with a chart, its picture only while it is shown).
    void enableCommands();
};

} // namespace shell
