#pragma once
// A report unit: everything one report brings. Its caption, list-bar group and icon, its
// generator, the toolbar controls and option lists it shows, how its option lists switch views
// and titles, the templates of its extra views, its hidden columns, its chart, its composed
// printouts and the fixed layout they print in, and the command-line options (with their help)
// that stand for its dialog. Each report builds its unit in its own file; the list of reports
// (src/units/reportlist.cpp) registers them once at start-up, and the shell, the toolbar, the
// print settings and headless runs ask the unit of the report in front.

#include "core/grid/grid.h"
#include "core/printsettings.h"
#include "framework/generators.h"
#include "framework/querytoolbar.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace framework {

class ReportDocument;

// The controls a report shows on the toolbar.
struct ToolbarLayout {
    std::vector<QueryControl> controls; // first row, left to right
    std::vector<QStringList> options;   // entries of the option lists QComboSel(0..2)
    std::vector<int> presets;           // the entry each option list starts on
    // The department combo starts on the first department (the claim reports read one
    // department's claim files).
    bool firstDepartment = false;
};

// How an option list chooses the report's view.
struct ViewSwitch {
    int option = -1;    // the option list whose entry is the view (CurrentView); -1: none
    int lastGrid = -1;  // grids 0..lastGrid are the views, shown one at a time; -1: no grid changes
    QStringList titles; // the window title of each view; empty: the title stays
    // A title made from the conditions instead of `titles`.
    std::function<QString(const QueryState&)> title;
};

// A column the report hides, shown by the hidden-column key.
struct HiddenColumn {
    int grid;
    int col;
    double width;
    int view = -1; // only in this view; -1: in every view
};

// How the print settings apply to a report's printout in one view.
struct PrintRule {
    // The printout has a fixed layout: only margins, border, title and page-number settings apply.
    bool fixed = false;
    qint16 orientation = 0; // the orientation a fixed layout prints in
};

// What a composed printout is asked for.
struct PrintoutRequest {
    core::Session& session;
    const QueryState& query;
    ReportDocument& doc;
    bool previewOnly = false; // compose the first document only, for the preview
    QDate today;
    // A headless run's options: they stand for a print window, which a headless run cannot show.
    const DialogInputs* headlessInputs = nullptr;
};

// A report's composed printout (patient charts, lab sheets, claim forms, statements), or the
// news that the grid prints as usual this time.
struct Printout {
    enum Kind {
        Grid,   // no composed printout: the grid shown prints under the print settings
        Forms,  // the documents below, each printed as a job of its own
        Window, // the report's own print window takes over (the window layer opens it)
    };
    Kind kind = Grid;
    QString title; // document name of the print jobs and title of the preview
    std::vector<std::shared_ptr<grid::Grid>> documents;
    // The title line printed over each document (by index; none when empty or missing), with the
    // page numbers under it as the print settings say.
    QStringList headers;
    // How the documents' rows fall on the paper (label sheets: whole labels a page).
    core::PageFlow flow;
    // Why nothing could be composed (no department chosen, no rows), for the user.
    QString problem;
    // Where the print stopped short of its range (a list row it cannot print), for the user:
    // the documents before it print, none after it.
    QString stopped;
    // How many documents the print holds, counted as `counter` ("명", "장"), each a `noun`
    // ("챠트"): the preview says which of them it shows (the first, or the last when `showsLast`).
    int count = 0;
    QString counter, noun;
    bool showsLast = false;
};

// A command-line option that stands for an input of a report's dialog (or of its own print
// window) in headless runs, with its line of the help text.
struct DialogOption {
    QString name;  // "--fee-items"
    QString value; // what it takes ("코드,코드,..."); "" for a confirmation that takes none
    QString help;  // "수가사용: 고른 수가"; a line break continues it on the next line
};

// A command of a report's window of its own, beside the toolbar's (report 26's "사용수가변환
// 되돌리기"): a button in the window's title strip. It shows its own windows over `window`, the
// report window of `doc`.
struct WindowCommand {
    QString text; // the button's words
    QString tip;  // what it does, as its tool tip
    std::function<void(core::Session& session, ReportDocument& doc, QObject* window)> run;
};

struct ReportUnit {
    int id = 0;
    // The list-bar item's text, also the caption of the report's window ("수가사용").
    QString caption;
    // The list-bar group (a number of reportGroups(), framework/catalogue.h).
    int group = 0;
    // The program icon of its list-bar item and window ("resources/icons/<icon>.svg"); "": its
    // group's.
    QString icon;
    // Runs the report into the document; unset for a report not built yet.
    Generator run;
    ToolbarLayout toolbar;
    ViewSwitch views;
    // Templates of the extra views: grid (1..6) -> template name ("report22-1").
    std::map<int, QString> viewTemplates;
    // Rows grid 0 starts with (-1: as its template has them).
    int initialRows = -1;
    // The title a new window starts with; empty: the caption and its group's word ("DM 출력").
    QString initialTitle;
    bool sortsByHeader = true;
    // A report whose grid 0 ends in a total row: the column holding its label "합계" (0: none).
    // A header sort orders the rows above it and leaves the total row last, summing them.
    int totalRowLabelColumn = 0;
    // Columns of grid 0 the user types into (the conversion rules of report 26), and those of
    // them that take numbers.
    std::vector<int> editableColumns, editableNumbers;
    std::vector<HiddenColumn> hiddenColumns;
    // Draws the chart of `column` of the view's grid into the document (column <= 0: the grid's
    // active column); unset for a report without a chart.
    std::function<void(ReportDocument& doc, int view, int column)> chart;
    // Composes the printout for the conditions; unset: the grid always prints.
    std::function<Printout(const PrintoutRequest&)> printout;
    // How the print settings apply in a view; unset: the generic grid print.
    std::function<PrintRule(int view)> printRule;
    // Shows the report's condition dialog over `window` (a widget of the window layer) during a
    // run; false when the user cancelled. The window layer sets it where the units are registered.
    std::function<bool(RunContext& ctx, ConditionDialog& dialog, QObject* window)> dialog;
    // Command-line options that stand for the report's condition dialog ("--fee-items").
    std::vector<DialogOption> dialogOptions;
    // Opens the report's own print window (a printout of kind Window) over `window`, for the
    // print (preview false) or the preview. The window layer sets it where the units are registered.
    std::function<void(const PrintoutRequest& request, QObject* window)> printWindow;

    // The window's own commands; the window layer adds them where the units are registered.
    std::vector<WindowCommand> windowCommands;

    // A printout whose print range counts its documents rather than the list's rows (the claim
    // forms of a view): how many there are at most; unset or 0: the list's rows.
    std::function<int(int view)> documentsInView;

    bool built() const { return bool(run); }
    // Whether one of its dialog options is `name` ("--fee-items").
    bool takesOption(const QString& name) const;
    PrintRule printRuleFor(int view) const { return printRule ? printRule(view) : PrintRule(); }
};

// Registers the program's units, in place of any registered before.
void registerUnits(std::vector<ReportUnit> units);
// Registers one more unit (a second unit of one id replaces the first).
void registerUnit(ReportUnit unit);
// Attaches the window layer's condition dialog and own print window to the registered unit of a
// report (each report group's window layer attaches those of its reports).
void attachWindows(int reportId, decltype(ReportUnit::dialog) dialog,
                   decltype(ReportUnit::printWindow) printWindow = {});
// Adds a command of its own to the window of a registered report.
void attachCommand(int reportId, WindowCommand command);
// Draws the chart of the document's report for a column of the view (column <= 0: the grid's
// active column); false when the report has no chart.
bool drawChart(ReportDocument& doc, int view, int column);
// The unit of a report; nullptr when none is registered.
const ReportUnit* unitFor(int reportId);
// Every registered unit, by id.
std::vector<const ReportUnit*> registeredUnits();

} // namespace framework
