#pragma once
// The main window's commands: the toolbar panel (열기, 인쇄, 색인, the graph button and the query
// conditions) and the menus (파일, 보기, 창, 도움말). Their items call the main window; those
// that need a report in front are enabled for the one in front.

#include "framework/querytoolbar.h"

#include <QList>
#include <QObject>
#include <array>
#include <functional>

class QAction;
class QMenu;
class QToolButton;
class QWidget;

namespace framework {
class FrmReport;
class QueryBar;
class ReportDocument;
} // namespace framework

namespace shell {

class FrmMain;
class ReportArea;

class MainCommands : public QObject {
    Q_OBJECT
public:
    explicit MainCommands(FrmMain& main);

    // The toolbar panel ("PanelTool") with its buttons and the query bar over `toolbar`.
    QWidget* buildPanel(framework::QueryState& q, framework::QueryToolbar& toolbar,
                        std::function<framework::ReportDocument*()> activeDocument);
    // The menu bar's menus; "창" arranges and lists the windows of `area`.
    void buildMenus(ReportArea& area);

    // Enables what applies to `front` (the report window in front, nullptr for none): print,
    // preview and the Excel export for a report; the chart's commands for a report with a
    // chart, its picture only while it is shown.
    void enableFor(const framework::FrmReport* front);
    // No second run starts while one goes on.
    void setRunning(bool running);

    framework::QueryBar* queryBar() const { return bar_; }
    QToolButton* command(int i) const { return cmd_[size_t(i)]; }
    QToolButton* graphButton() const { return rib_; }
    QMenu* windowMenu() const { return windowMenu_; }
    QAction* showWholeIdsAction() const { return wholeIdsAction_; }

private:
    FrmMain& main_;
    framework::QueryBar* bar_ = nullptr;
    std::array<QToolButton*, 3> cmd_{};
    QToolButton* rib_ = nullptr;
    QAction* runAction_ = nullptr;
    QAction* wholeIdsAction_ = nullptr;
    QAction* printAction_ = nullptr;
    QAction* previewAction_ = nullptr;
    QAction* saveChartAction_ = nullptr;
    QAction* saveExcelAction_ = nullptr;
    QAction* chartAction_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    QList<QAction*> windowList_; // the open windows' items of the "창" menu
    void fillWindowMenu(ReportArea& area);
};

} // namespace shell
