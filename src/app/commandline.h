#pragma once
// The command line of marvane-stats: its options, each condition of the toolbar declared once
// (the reports' dialog options are declared by their units), and the help made from them.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace framework {
class QueryToolbar;
class ReportDocument;
struct QueryState;
} // namespace framework

namespace app {

struct CommandLine {
    QString appDir;
    int runId = 0; // 0: start the desktop program
    QString exportFile;
    int view = -1;          // -1: the grid the report shows at its end
    int graphColumn = 0;    // --graph: write the chart of this column instead of the grid
    QStringList conditions; // the remaining options with their values, applied after the toolbar set-up
    bool help = false;
    bool version = false;         // --version: the program's name and version (each program prints its own)
    bool showIds = false;         // --show-ids: registration numbers whole in the exports
    QString batchFile, outFolder; // --batch FILE --out FOLDER: a month-end batch
    QString undoFolder;           // --undo FOLDER: a used-fee conversion's backup folder to write back
    QStringList given;            // the options named, in order ("--run", "--from", ...)
    QString error;                // a Korean message when the options are wrong
};

// Reads the options and checks what needs no clinic: no file or folder named empty, numbers in
// digits alone, options that belong together, a batch's month, a dialog option only for a
// report that declares it; the conditions' values are checked against the report's toolbar when
// it runs, before anything is read.
CommandLine parseCommandLine(const QStringList& args);

// Names the program for its settings (shared by the launcher and the full program) and reads
// its command line.
CommandLine startCommandLine(int argc, char** argv);

// What a condition of the toolbar is set on.
struct ConditionTarget {
    framework::QueryState& query;
    framework::QueryToolbar& bar;
    framework::ReportDocument& doc;
};

// A condition of the toolbar as the command line names it, declared once: the command line
// takes it, --help lists it, and a run applies it to the toolbar before it reads anything.
struct ConditionOption {
    QString name;  // "--from"
    QString value; // what it takes, in the help ("YYYY-MM-DD")
    QString help;  // "검색시작일"
    // Sets the toolbar; a Korean message when the value is wrong.
    std::function<QString(const QString& value, ConditionTarget& target)> apply;
};
const std::vector<ConditionOption>& conditionOptions();
const ConditionOption* conditionOption(const QString& name);

// The help (--help), made from the options' declarations.
QString helpText();

// What a program (`program`, by its name) answers before it starts anything: a report declared
// in part, a fault of the build (`windows`: the full program, whose dialogs need their windows),
// exit 70; --version; --help; a wrong command line, exit 2. Returns the exit code, or -1 when the
// command line asks for a run or the window.
int answerBeforeStart(const CommandLine& cl, const QString& program, bool windows);

// A text as it is written to the terminal: control characters other than the line break (from
// a file name, a batch line, an option's value) shown as "\x1b", never sent as they are.
QString shownOnTerminal(const QString& text);

// A whole number written in ASCII digits alone (no sign, blank or other digits), at most
// `maxDigits` of them; -1 otherwise.
int digitsValue(const QString& v, int maxDigits);

} // namespace app
