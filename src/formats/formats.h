#pragma once
// The file formats reports are written to, one file each; the list below names them all.
// Adding a format: its file here (a function giving its framework::ExportFormat) and its line
// in registerAll() (list.cpp).

#include "framework/exportformat.h"

namespace formats {

framework::ExportFormat csv();  // csv.cpp: a grid as comma-separated text
framework::ExportFormat pdf();  // pdf.cpp: a report's printout, a chart
framework::ExportFormat xlsx(); // xlsx.cpp: a grid as an Excel workbook
framework::ExportFormat png();  // png.cpp: a chart as a picture

// The formats a program with Qt's core library alone writes (the launcher): CSV.
void registerTableFormats();
// Every format (the full program, the window, the tests).
void registerAll();

} // namespace formats
