#pragma once
// Runs a report without a window, from command-line options, and exports what it shows.

#include <QStringList>

namespace framework {

struct CommandLine {
    QString appDir;
    int runId = 0; // 0: start the desktop program
    QString exportFile;
    int view = -1;          // -1: the grid the report shows at its end
    int graphColumn = 0;    // --graph: write the chart of this column instead of the grid
    QStringList conditions; // the remaining options, applied after the toolbar set-up
    bool help = false;
    QString batchFile, outFolder; // --batch FILE --out FOLDER: a month-end batch
    QString error;                // a Korean message when the options are wrong
};

CommandLine parseCommandLine(const QStringList& args);

// The clinic folder chosen before (the user's settings); "" when none was.
QString rememberedClinicFolder();
void rememberClinicFolder(const QString& folder);
QString helpText();

// What a headless run reports back: its messages and the rows of the grid it exported.
struct HeadlessResult {
    QStringList messages;
    int rows = -1;
};

// Runs the report headless; prints messages to standard error; returns the exit code.
int runHeadless(const CommandLine& cl, HeadlessResult* result = nullptr);

// Whether the run draws (a chart, a printout, or a batch that may): it needs the widget
// application and the fonts; a run that only writes a table needs neither.
bool runDraws(const CommandLine& cl);

// Runs every line of a batch file as a headless run (the same options; "{year}" and "{month}"
// filled from --year and --month, else the previous month), writing the exports into the
// --out folder; prints a Korean summary; returns 1 when any line failed. A bad line never stops
// the others.
int runBatch(const CommandLine& cl);

} // namespace framework
