#pragma once
// The main window: menus, the toolbar panel with the three commands, the graph button and the
// query conditions, the list bar of reports, the report windows and the progress panel.

#include "core/session.h"
#include "core/grid/grid.h"
#include "framework/querytoolbar.h"

#include <QMainWindow>
#include <array>
#include <functional>
#include <map>
#include <memory>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QProgressBar;
class QToolBox;
class QToolButton;

namespace printing {
class FrmPrint;
struct PrintProps;
} // namespace printing
class QPrinter;

namespace framework {
class FrmReport;
class QueryBar;
class ReportDocument;
} // namespace framework

namespace core {

class FrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit FrmMain(Session& session, QWidget* parent = nullptr);
    ~FrmMain() override;

    Session& session() { return s_; }
    framework::QueryState& query() { return q_; }
    framework::QueryBar* queryBar() const { return bar_; }
    framework::FrmReport* activeReport() const;
    framework::ReportDocument* activeDocument() const;
    QToolButton* command(int i) const { return cmd_[size_t(i)]; }
    QToolButton* graphButton() const { return rib_; }
    QToolBox* listBar() const { return list_; }

    // Hidden page layouts of the special printouts.
    grid::Grid Sp11, Sp12, Sp511, Sp512, Sp54, Sp551, Sp552;
    QMdiArea* mdiArea() const { return mdi_; }

    // A click on a list-bar item: focus its window or open one.
    void openReport(const QString& caption);
    bool CheckForm(const QString& caption);
    framework::FrmReport* CreateFrmR(const QString& caption);
    void CmdMain_Click(int index);
    // "미리보기...": the preview window (kept open and reused); "프린터설정".
    void mPreview_Click();
    void printerSetup();
    printing::FrmPrint* previewWindow() const { return preview_; }
    // Prints a grid on the chosen printer; without a printer, offers a PDF file instead.
    void printGrid(const grid::Grid& g, const printing::PrintProps& props, const QString& title);
    void RibMain_Click(bool down);
    void closeAll();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    Session& s_;
    framework::QueryState q_;
    framework::QueryToolbar toolbar_;
    QMdiArea* mdi_;
    QToolBox* list_;
    framework::QueryBar* bar_;
    std::array<QToolButton*, 3> cmd_{};
    QToolButton* rib_;
    QAction* runAction_ = nullptr;
    QProgressBar* progress_;
    bool running_ = false;
    bool destroying_ = false;
    bool psetProblemShown_ = false;
    std::unique_ptr<QPrinter> printer_;
    printing::FrmPrint* preview_ = nullptr;
    // Print properties set on a grid stay on it for the next print or preview.
    std::map<const grid::Grid*, printing::PrintProps> gridProps_;
    void printCommand();
    void showPsetProblem(const QString& message);
    // Without a printer, offers a PDF file and writes it with `write`; false when there is a printer.
    bool noPrinterSaveAsPdf(const QString& title, const std::function<QString(const QString&)>& write);

    void buildMenus();
    void buildToolbar();
    void buildListBar();
    void activated(QMdiSubWindow* w);
    void reportClosed();
    void setQueryControl(const QString& caption);
};

} // namespace core
