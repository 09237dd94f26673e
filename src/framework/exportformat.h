#pragma once
// The file formats a report is written to (CSV, Excel, PDF, PNG), each one file of its own in
// src/formats behind this small interface, registered at start by the program that can write it.
// A headless run, a batch line and the window's save commands all ask here: which formats take
// a grid, a printout or a chart, by what name, and who writes them.

#include "framework/chart.h"
#include "framework/generators.h"

#include <QString>
#include <functional>
#include <vector>

namespace core {
class Session;
}
namespace grid {
class Grid;
}

namespace framework {

class ReportDocument;
struct QueryState;

// What a headless run asks of a format that writes a report's printout.
struct PrintoutExport {
    core::Session& session;
    QueryState& query;
    ReportDocument& doc;
    int view;       // the view to print
    bool viewAsked; // the view was named (--view), not the one the report ends on
    const DialogInputs& dialog;
    QString file;
    std::function<void(const QString&)> note; // a warning that does not stop the export
};

// How an export ended: 0 written, 1 failed while writing, 2 nothing to write, 3 nothing to write
// because the data holds nothing of its kind (no fault: a month without such claims); a Korean
// message when it did not end well.
struct ExportOutcome {
    int code = 0;
    QString message;
};

struct ExportFormat {
    QString suffix; // "xlsx", lower case
    QString name;   // "Excel 파일": how save dialogs and messages name it
    // What it writes; unset where it cannot. A grid with its title; the report's printout; a chart.
    std::function<QString(const grid::Grid& g, const QString& file, const QString& title)> grid;
    std::function<ExportOutcome(const PrintoutExport& request)> printout;
    std::function<QString(const ChartData& chart, const QString& file)> chart;

    // "Excel 파일 (*.xlsx)", for a save dialog.
    QString filter() const;
};

enum class ExportContent { Grid, Printout, Chart };

// Registers a format (in place of one of the same suffix).
void registerExportFormat(ExportFormat format);
// The format of a file name by its suffix (case aside); nullptr when none is registered.
const ExportFormat* exportFormatOf(const QString& fileName);
// Whether a format writes that content.
bool writes(const ExportFormat& format, ExportContent content);
// The formats that write a content, in the order they were registered.
std::vector<const ExportFormat*> exportFormatsFor(ExportContent content);
// The suffixes of those formats as a message lists them (".csv, .pdf, .xlsx"), and their save
// dialog filter ("그림 파일 (*.png);;PDF 파일 (*.pdf)").
QString exportSuffixes(ExportContent content);
QString exportFilter(ExportContent content);

} // namespace framework
