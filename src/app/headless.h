#pragma once
// Runs a report without a window, from command-line options, and exports what it shows.

#include "framework/generators.h"

#include <QStringList>
#include <functional>

namespace core {
class Session;
}

namespace framework {

class ReportDocument;
struct QueryState;

struct CommandLine {
    QString appDir;
    int runId = 0; // 0: start the desktop program
    QString exportFile;
    int view = -1;          // -1: the grid the report shows at its end
    int graphColumn = 0;    // --graph: write the chart of this column instead of the grid
    QStringList conditions; // the remaining options, applied after the toolbar set-up
    bool help = false;
    bool version = false;         // --version: the program's name and version (each program prints its own)
    bool showIds = false;         // --show-ids: registration numbers whole in the exports
    QString batchFile, outFolder; // --batch FILE --out FOLDER: a month-end batch
    QString undoFolder;           // --undo FOLDER: a used-fee conversion's backup folder to write back
    QStringList given;            // the options named, in order ("--run", "--from", ...)
    QString error;                // a Korean message when the options are wrong
};

// Reads the options and checks what needs no clinic: no file or folder named empty, numbers in
// digits alone, options that belong together, a batch's month; the conditions' values are
// checked against the report's toolbar when it runs, before anything is read.
CommandLine parseCommandLine(const QStringList& args);

// A text as it is written to the terminal: control characters other than the line break (from
// a file name, a batch line, an option's value) shown as "\x1b", never sent as they are.
QString shownOnTerminal(const QString& text);

// Names the program for its settings (shared by the launcher and the full program) and reads
// its command line.
CommandLine startCommandLine(int argc, char** argv);

// The clinic folder chosen before (the user's settings); "" when none was.
QString rememberedClinicFolder();
void rememberClinicFolder(const QString& folder);
QString helpText();

// What a headless run reports back: its messages and the rows of the grid it exported.
struct HeadlessResult {
    QStringList messages;
    int rows = -1;
    QStringList missingFiles; // the files the run expected and did not find
    // The one department the run read, when it chose one of a clinic of several ("": every
    // department, or a report without the department list).
    QString department = QString();
};

// Runs the report headless; prints messages to standard error; returns the exit code.
int runHeadless(const CommandLine& cl, HeadlessResult* result = nullptr);

// Whether the run draws (a chart, a printout, or a batch that may): it needs the widget
// application and the fonts; a run that only writes a table needs neither.
bool runDraws(const CommandLine& cl);

// Whether the command line asks for more than a CSV table: the window, a batch, a chart, a
// printout or an Excel file. The launcher (marvane-stats) does CSV runs itself with Qt's core
// library alone and hands everything else to the full program, which loads Qt's drawing and
// widget libraries and libxlsxwriter.
bool needsFullProgram(const CommandLine& cl);

// An export beyond a CSV table, done by the full program (app/exports.h) once the report ran.
struct ExportJob {
    core::Session& session;
    QueryState& query;
    ReportDocument& doc;
    int view;       // the grid to export
    bool viewAsked; // --view named one of the report's grids
    DialogInputs& dialog;
    const CommandLine& cl;
    std::function<void(const QString&)> note; // a warning that does not stop the export
};
struct ExportOutcome {
    int code = 0;    // the run's exit code
    QString message; // a Korean message when it failed
};
void setFullExport(std::function<ExportOutcome(ExportJob&)> exporter);

// Prints the help or the command line's error; returns the exit code, or -1 when the command
// line asks for neither.
int answerHelpOrError(const CommandLine& cl);

// Runs the headless run or the batch the command line asks for and ends the process with its
// exit code (the application object is already made).
[[noreturn]] void runAndExit(const CommandLine& cl);

// Writes the files of a used-fee conversion back from its backup folder (--undo FOLDER: a path,
// or a folder name in the clinic's backup folder): prints what became of each file; returns 0
// when every file holds what it held before the conversion, 1 when a file was left as it is, 2
// when the folder cannot be undone at all (nothing is changed then).
int runUndo(const CommandLine& cl);

// Runs every line of a batch file as a headless run (the same options; "{year}" and "{month}"
// filled from --year and --month, else the previous month), writing the exports into the
// --out folder; prints a Korean summary; returns 1 when any line failed. A bad line never stops
// the others. A line names its export by a file name alone, in the --out folder, and no two lines
// name the same file; it reads the clinic of the command line and changes no data (no --app-dir,
// --out, --batch or --yes in a line). A line holding "{department}" runs once for each
// department of the clinic (a claim report once for each department's own claim files), and
// the summary names the department of every line that read one department alone.
int runBatch(const CommandLine& cl);

} // namespace framework
