#pragma once
// The main window: menus, the toolbar panel with the three commands, the graph button and the
// query conditions, the list bar of reports, the report windows and the progress panel.

#include "core/session.h"
#include "framework/querytoolbar.h"
#include "printing/ui/FrmPrint.h"

#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QProgressBar;
class QToolBox;
class QToolButton;

class QPrinter;

namespace framework {
class FrmReport;
class QueryBar;
class ReportDocument;
} // namespace framework

namespace shell {

using core::Session;

class FrmMain : public QMainWindow, public printing::PrintHost {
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

    QMdiArea* mdiArea() const { return mdi_; }

    // A click on a list-bar item: focus its window or open one.
    void openReport(const QString& caption);
    bool CheckForm(const QString& caption);
    framework::FrmReport* CreateFrmR(const QString& caption);
    void CmdMain_Click(int index);
    // "미리보기...": the preview window (kept open and reused); "프린터설정".
    void mPreview_Click();
    void printerSetup();
    // "그래프 저장...": the chart in front as a PNG or PDF file.
    void saveChart();
    // "엑셀로 저장...": the grid in front as an Excel file.
    void saveExcel();
    // "도움말 → 사용 설명서": the user guide in a window of its own.
    void showGuide();
    QWidget* guideWindow() const { return guide_; }
    printing::FrmPrint* previewWindow() const { return preview_; }
    // Prints the jobs on the chosen printer, each a job of its own; without a printer, offers a
    // PDF file for them instead. False when nothing was printed or saved.
    bool printJobs(const std::vector<printing::PrintJob>& jobs) override;
    // "색인": the patient index, then the jump to the chosen patient in the active report.
    void findPatient();
    // Opens the report's own print window (the DM labels).
    void openPrintWindow(framework::ReportDocument& doc, bool preview);
    void RibMain_Click(bool down);
    void closeAll();
    // "아이콘 정렬": the minimised report windows in a row along the bottom.
    void arrangeIcons();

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
    QPointer<printing::FrmPrint> preview_;
    QPointer<QTextBrowser> guide_;
    QPushButton* stop_ = nullptr;
    bool stopRequested_ = false;
    void printCommand();
    void preview();
    void graph(bool down);
    // Runs a command; a problem it meets is shown, and the program stays usable.
    void guarded(const std::function<void()>& command);
    // The chart of a window as printed: titled with the window title and the charted column.
    framework::ChartData chartToPrint(const framework::ReportDocument& doc) const;
    void printChart(const framework::ChartData& chart);
    printing::FrmPrint* ensurePreview();
    void showPsetProblem(const QString& message);
    // After a run: how many rows the shown grid has, or that nothing was found.
    void showRowCount(const framework::ReportDocument& doc);
    // Without a printer, offers a PDF file and writes it with `write`; false when there is a printer.
    bool noPrinterSaveAsPdf(const QString& title, const std::function<QString(const QString&)>& write);

    void buildMenus();
    void buildToolbar();
    void buildListBar();
    void activated(QMdiSubWindow* w);
    void reportClosed();
    void setQueryControl(const QString& caption);
};

} // namespace shell
