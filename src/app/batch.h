#pragma once
// A month-end batch: a file of headless runs, one a line.

#include "app/commandline.h"

namespace app {

// Runs every line of a batch file as a headless run (the same options; "{year}" and "{month}"
// filled from --year and --month, else the previous month), writing the exports into the
// --out folder; prints a Korean summary; returns 1 when any line failed. A bad line never stops
// the others. A line names its export by a file name alone, in the --out folder, and no two lines
// name the same file; it reads the clinic of the command line and changes no data (no --app-dir,
// --out, --batch or a report's confirmation in a line). A line holding "{department}" runs once
// for each department of the clinic (a claim report once for each department's own claim
// files), and the summary names the department of every line that read one department alone.
int runBatch(const CommandLine& cl);

} // namespace app
