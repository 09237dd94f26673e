#pragma once
// Runs a report without a window, from the command line, and writes what it shows in the format
// the export file's name asks for; runs a used-fee conversion's undo.

#include "app/commandline.h"

#include <QStringList>
#include <functional>

namespace app {

// What a headless run reports back: its messages and the rows of the grid it exported.
struct HeadlessResult {
    QStringList messages;
    int rows = -1;
    QStringList missingFiles; // the files the run expected and did not find
    // The one department the run read, when it chose one of a clinic of several ("": every
    // department, or a report without the department list).
    QString department = QString();
    // The export wrote no file because the data holds nothing of its kind (a statement of a month
    // without such claims): no fault of the run, though no file was written.
    bool nothingInData = false;
};

// Runs the report headless; prints messages to standard error (and keeps them in `result`);
// returns the exit code.
int runHeadless(const CommandLine& cl, HeadlessResult* result = nullptr);

// Whether the run draws (a chart, a printout, or a batch that may): it needs the widget
// application and the fonts; a run that only writes a table needs neither.
bool runDraws(const CommandLine& cl);

// Whether the command line asks for more than this program's export formats write: the window,
// a batch, a chart, a printout or a format registered by the full program alone. The launcher
// (marvane-stats) does CSV runs itself with Qt's core library alone and hands everything else to
// the full program, which loads Qt's drawing and widget libraries and libxlsxwriter.
bool needsFullProgram(const CommandLine& cl);

// What a run does before it first draws (the full program sets up the Korean fonts); a problem
// it returns is told and the run goes on.
void setBeforeDrawing(std::function<QString()> prepare);

// Runs the headless run, the batch or the undo the command line asks for and ends the process
// with its exit code (the application object is already made).
[[noreturn]] void runAndExit(const CommandLine& cl);

// Writes the files of a used-fee conversion back from its backup folder (--undo FOLDER: a path,
// or a folder name in the clinic's backup folder): prints what became of each file; returns 0
// when every file holds what it held before the conversion, 1 when a file was left as it is, 2
// when the folder cannot be undone at all (nothing is changed then).
int runUndo(const CommandLine& cl);

// The clinic folder of a run: --app-dir, else the one remembered; "" (told) when there is none.
QString clinicFolder(const CommandLine& cl);

// Tells the user a problem of a headless run (standard error, and the batch's summary while a
// batch line runs).
void tell(const QString& message);

} // namespace app
