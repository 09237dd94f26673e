#pragma once
// Excel export of a report grid (libxlsxwriter, constant memory): the title and the header row,
// dates as real dates, amounts as numbers in the grid's format, codes as text, tinted summary
// rows, hidden columns left out, A4 with the header rows repeated, and a report longer than a
// sheet split over several sheets.

#include "core/grid/grid.h"

#include <QString>

namespace framework {

// Rows of an Excel sheet.
constexpr int XlsxSheetRows = 1048576;

// Writes `g` with `title` to `path` (".xlsx"). Returns "" or a Korean message; a failed write
// leaves no half-written file under `path` (an existing one stays as it was). `sheetRows` is
// the rows a sheet may hold (tests make it small).
QString exportXlsx(const grid::Grid& g, const QString& path, const QString& title, int sheetRows = XlsxSheetRows);

} // namespace framework
