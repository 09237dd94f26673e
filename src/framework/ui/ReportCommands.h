#pragma once
// The commands of a report window: run, print, preview, the Excel file, the chart and its
// picture, and the jump to a patient chosen in the index. The main window's toolbar and menus
// ask the window in front; the window reaches the main window through ReportFrame.

#include "framework/accesslog.h"
#include "framework/reportdocument.h"

#include <QObject>
#include <QString>
#include <functional>

class QWidget;

namespace core {
class Session;
}
namespace printing {
struct PrintPlan;
}

namespace framework {

class FrmReport;
class ReportFrame;
struct QueryState;

// A patient chosen in the index ("색인"), and where that patient's row is in the grid the report
// window shows (row 0: not in it).
struct PatientChoice {
    QString chartNumber;
    int row = 0, col = 0;
};
// The patient index as its own folder's window layer shows it over `parent`; `shown` is the grid
// of the report window in front (nullptr: none).
using PatientIndex = std::function<PatientChoice(core::Session& session, const QueryState& query,
                                                 const grid::Grid* shown, QWidget* parent)>;

// Writes the record to the access log; what went wrong with the log is said over `parent` (each
// kind of trouble once).
void logAccessOver(QWidget* parent, const core::Session& s, const AccessRecord& what);

class ReportCommands : public QObject {
    Q_OBJECT
public:
    ReportCommands(FrmReport& window, ReportFrame& frame);

    // "열기": runs the report on the toolbar's conditions.
    void run();
    // "인쇄": the chart when it is shown, else the report's printout or its grid.
    void print();
    // "미리보기...": the same pages in the preview window.
    void preview();
    // "엑셀로 저장...": the grid shown as an Excel file.
    void saveExcel();
    // "그래프 저장...": the chart shown as a PNG or PDF file.
    void saveChart();
    // The graph button: shows the chart of the active column, or hides it. Returns false when it
    // was to be shown and the report has none (the button springs back).
    bool showChart(bool on);
    // "색인": the patient index; the chosen chart number goes into the toolbar's chart-number box
    // (when shown) and the cursor to that patient's row.
    void findPatient();

    // What the menus say when there is nothing to save.
    static QString noChartToSave();
    static QString noGridToSave();

    // Attached by the index's window layer.
    static void setPatientIndex(PatientIndex index);

private:
    FrmReport& w_;
    ReportFrame& frame_;
    ReportDocument& doc();
    // Runs a command; a problem it meets is shown, and the program stays usable.
    void guarded(const std::function<void()>& command);
    // The chart as printed and saved: titled with the window title and the charted column.
    ChartData chartToPrint();
    // Opens the report's own print window (the DM labels).
    void openPrintWindow(bool preview);
    // Prints the report's printout or its grid (the print command without the chart).
    void printPlanned();
    // A plan with nothing to print: says why (no rows, the row it stopped at); true then.
    bool toldNothingToPrint(const printing::PrintPlan& plan);
    void saved(const QString& file, const QString& problem);
};

} // namespace framework
