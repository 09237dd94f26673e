#pragma once
// Actions on a report's grids shared by the window and headless runs: the header sort with
// its order file, the hidden-column key, the display texts of headers, and exports.

#include "core/grid/grid.h"

#include <QString>
#include <string>

namespace core {
class Session;
}

namespace framework {

class ReportDocument;

// Sorts rows 1..`lastRow` of the grid (-1: all its rows) by `col`, in the order opposite to the
// one used last ("ini/rsorder.ini": 1 ascending, 2 descending; missing counts as 1), and writes
// the order it used. Returns the order used (1 or 2). Where the file cannot be written (a clinic
// folder the user may only read) the order is kept while the program runs, so that the next
// sort still reverses it.
int sortByHeader(const core::Session& s, grid::Grid& g, int col, int lastRow = -1);
// The right click on a column header of a report's grid: sorts it as above, the report's total
// row left last (see ReportUnit::totalRowLabelColumn). Returns the order used, or 0 for a
// report whose rows keep their places.
int sortReportByHeader(const core::Session& s, ReportDocument& doc, int grid, int col);

// The key (with Shift alone) that shows the hidden columns this month.
int hiddenColumnKey(int month);
// Shows the hidden columns of the report (in the view); false when the report has none.
bool revealHiddenColumns(ReportDocument& doc, int currentView);

// Header texts as the grid shows them: a column header with no text shows its letter, a row
// header with no text its number.
QString columnHeaderText(const grid::Grid& g, int col);
QString rowHeaderText(const grid::Grid& g, int row);

// Writes the grid as shown to a CSV file (UTF-8 with a byte-order mark, CRLF, standard quoting):
// header row 0 first, then rows 1..MaxRows, columns 0..MaxCols without the hidden ones.
// Returns an empty text, or a Korean message when the file cannot be written (an existing
// file is then left as it was).
QString exportCsv(const grid::Grid& g, const QString& path);

// Appends one text field as UTF-8 the way the CSV export writes it: quoted when it holds a comma,
// a quote or a line break, and a text that starts like a formula ("=", "+", "-", "@")
// kept as text by a leading "'".
void appendCsvField(std::string& out, const QString& text);

// The rows of a CSV text: fields separated by commas, "..." quoting with "" for a quote (a
// quoted field may hold commas and line breaks), CRLF or LF line ends, a leading byte-order
// mark ignored. A quote left open at the end sets `unclosedQuoteLine` (when given) to the line
// (1-based) where it was opened; 0 otherwise.
QList<QStringList> parseCsv(const QString& text, int* unclosedQuoteLine = nullptr);

} // namespace framework
