#pragma once
// What the print command, the preview and a headless PDF export print for a report window: the
// report's composed printout (charts of patients, claim forms, ...) when its unit has one for the
// chosen options, else the grid of the view under the print settings of the report and view.
// All three take their pages from here, so they always agree.

#include "framework/accesslog.h"
#include "framework/chart.h"
#include "framework/reportunit.h"
#include "printing/gridprint.h"

#include <functional>
#include <memory>
#include <vector>

class QPrinter;

namespace printing {

// One print job: a grid with its print properties.
struct PrintJob {
    std::shared_ptr<const grid::Grid> grid;
    PrintProps props;
    QString title;
    int view = -1; // the report grid printed; -1 for a composed document
};

struct PrintPlan {
    framework::Printout::Kind kind = framework::Printout::Grid;
    std::vector<PrintJob> jobs;
    QString problem;            // a Korean message when there is nothing to print
    QString stopped;            // a Korean message when the print stopped short of its range
    QString which;              // which of the print's documents the preview shows ("43명 중 첫 번째 챠트")
    bool nothingInData = false; // the data holds nothing of the printout's kind (no fault)
};

// "43명 중 첫 번째 챠트": document `shown` (1-based) of `count`; "" for fewer than two.
QString whichDocument(int count, const QString& counter, const QString& noun, int shown);

// A composed printout in the preview: which of its documents the preview shows, how the preview
// composes it again under new print settings, and how it prints all of it ("인쇄").
struct ComposedPreview {
    QString which;
    std::function<PrintPlan()> again;
    std::function<void()> printAll;
};

// What prints on the printer the user chose and shows the preview (the main window); the report
// window's commands and a report's own print window hand their pages to it.
class PrintHost {
public:
    virtual ~PrintHost() = default;
    // The printer chosen in "프린터설정", with its paper: what prints on it and every preview of
    // it are laid out on it.
    virtual QPrinter& printer() = 0;
    // Prints the jobs, each a job of its own; without a printer, offers a PDF file for them.
    // True when the jobs went to the printer or into a file; false when the user called it off
    // or the printer could not take them (which is told). `what` says what is printed for the
    // access log, which gets the printer or file, and only for what went out.
    virtual bool printJobs(const std::vector<PrintJob>& jobs, const framework::AccessRecord& what) = 0;
    // Prints a chart on a landscape page; without a printer, offers a PDF file for it.
    virtual void printChart(const framework::ChartData& chart, const framework::AccessRecord& what) = 0;
    // Shows the job, or the chart, in the preview window, which closes when `owner` goes. A
    // composed printout's preview composes it again after new print settings and prints all of it.
    virtual void preview(const PrintJob& job, QObject* owner, const ComposedPreview& composed) = 0;
    virtual void preview(const framework::ChartData& chart, QObject* owner) = 0;
};

// The page-number footer of a report grid's print and of its preview alike: the page number,
// centred.
QString pageNumberFooter();

// Plans the print of the document. `preview`: the first composed document only (the pages of a
// grid are those of its print). `view`: the grid to print; -1 the first visible one.
// `inputs`: the options of a headless run, which stand for the report's own print window.
PrintPlan planPrint(core::Session& s, const framework::QueryState& q, framework::ReportDocument& doc, bool preview,
                    int view = -1, const framework::DialogInputs* inputs = nullptr);

// The print properties of a composed printout: no title or footer lines; the settings' margins
// and border; the orientation of its fixed layout, whose width fits the page (0: portrait). The
// document prints whole.
PrintProps formProps(const core::PrintSettings& ps, const framework::PrintRule& rule);

// The print properties of a report grid: the settings, the title header, the page-number footer
// when page numbers are on, and the rows of the print range.
PrintProps gridProps(const core::PrintSettings& ps, const grid::Grid& g, const QString& title, const QString& footer);

} // namespace printing
