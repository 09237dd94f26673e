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
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace framework {

class ReportDocument;

// One of the option lists of the toolbar's second row, declared once: what it offers, where it
// starts, and what it is for in the report's words. The toolbar shows its name for the empty
// entry and as tool tips, the command line's --option0..2 take its entries by number, and
// --help lists them.
struct OptionList {
    QStringList entries; // the entries ("" for an empty one)
    int preset = 0;      // the entry it starts on
    QString label;       // the list's name ("보기")
    QString empty;       // what its empty entry shows ("" when it has none)
    QStringList tips;    // what each entry does, one for each entry
};

// The controls a report shows on the toolbar.
struct ToolbarLayout {
    std::vector<QueryControl> controls; // first row, left to right
    std::vector<OptionList> lists;      // the option lists QComboSel(0..2)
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
    // Set with `problem` when the conditions were sound and the month simply holds nothing of the
    // printout's kind (no psychiatric inpatient claim, say): no fault, so a batch line that
    // writes it writes no file and does not fail.
    bool nothingInData = false;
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
// window) in headless runs, declared once in the report's unit: the command line takes it (for
// the reports that declare it), --help and the manual page list it, its value is checked before
// the run, and the report reads it (and its dialog starts on its default) through it.
struct DialogOption {
    enum Kind {
        Text,    // a text the report reads and checks itself (codes, a range, a file)
        Choice,  // one of `choices`, checked before the run
        Confirm, // takes no value: given, it says yes
    };
    QString name;  // "--fee-items"
    QString value; // what it takes, in the help ("코드,코드,..."); a Choice shows its choices
    QString help;  // "수가사용: 고른 수가"; a line break continues it on the next line
    Kind kind = Text;
    // A Choice's values, each with what it means ({"0", "지역"}).
    std::vector<std::pair<QString, QString>> choices = {};
    // What the report takes when the option is not given ("" for nothing).
    QString defaultValue = QString();

    // Its name among a run's DialogInputs ("fee-items").
    QString key() const { return name.mid(2); }
    // Whether a run was given it.
    bool given(const DialogInputs& in) const { return in.contains(key()); }
    // The value a run was given, else the default.
    QString valueIn(const DialogInputs& in) const;
    // A Choice between "0" and "1": whether the value (or the default) is "1".
    bool isOn(const DialogInputs& in) const { return valueIn(in) == QLatin1String("1"); }
    // A Choice of digits: the value (or the default) as a number.
    int number(const DialogInputs& in) const { return valueIn(in).toInt(); }
    // Why `v` is not a value it takes, in Korean; "" when it is.
    QString problem(const QString& v) const;
    // "0|1", "0..3" or `value`: how the help shows what it takes.
    QString takes() const;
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
    // The type of the report's condition dialog (dialogType<FeeItemsDialog>()), which its
    // generator shows through ctx.showDialog; nullptr for a report without one. The window layer
    // registers a window for each such type (registerDialogWindow); a unit that declares dialog
    // options declares its dialog.
    const std::type_info* dialog = nullptr;
    // Command-line options that stand for the report's condition dialog ("--fee-items").
    std::vector<DialogOption> dialogOptions;

    // A printout whose print range counts its documents rather than the list's rows (the claim
    // forms of a view): how many there are at most; unset or 0: the list's rows.
    std::function<int(int view)> documentsInView;

    bool built() const { return bool(run); }
    // Whether one of its dialog options is `name` ("--fee-items").
    bool takesOption(const QString& name) const;
    PrintRule printRuleFor(int view) const { return printRule ? printRule(view) : PrintRule(); }
};

// The type of a condition dialog, as a unit declares it.
template <class D> const std::type_info* dialogType() {
    static_assert(std::is_base_of_v<ConditionDialog, D>);
    return &typeid(D);
}

// Shows a condition dialog over `window` (a widget of the window layer) during a run; false when
// the user cancelled.
using DialogWindow = std::function<bool(RunContext& ctx, ConditionDialog& dialog, QObject* window)>;
// Opens a report's own print window (a printout of kind Window) over `window`, for the print
// (preview false) or the preview.
using PrintWindow = std::function<void(const PrintoutRequest& request, QObject* window)>;

// The window layer's parts register themselves where they are written (each report group's ui
// folder), when the program loads: the window of every condition dialog by the dialog's type, a
// report's own print window and its window commands by the report. Each returns true, for a
// static initializer.
bool registerDialogWindow(const std::type_info& dialogType, DialogWindow show);
bool registerPrintWindow(int reportId, PrintWindow open);
bool registerWindowCommand(int reportId, WindowCommand command);
// The window that shows a dialog of that type; nullptr when none is registered.
const DialogWindow* dialogWindowFor(const std::type_info& dialogType);
// A report's own print window; nullptr when it has none.
const PrintWindow* printWindowFor(int reportId);
// A report's window commands, in the order they were registered.
std::vector<WindowCommand> windowCommandsFor(int reportId);

// What is wrong with the registered units, one Korean line each: an option list without its
// name or the words of an entry, a dialog option without a dialog to stand for, and, with
// `windows`, a declared dialog that no window shows. The full program refuses to start when
// there is any.
QStringList unitProblems(bool windows);

// Registers the program's units, in place of any registered before.
void registerUnits(std::vector<ReportUnit> units);
// Registers one more unit (a second unit of one id replaces the first).
void registerUnit(ReportUnit unit);
// Draws the chart of the document's report for a column of the view (column <= 0: the grid's
// active column); false when the report has no chart.
bool drawChart(ReportDocument& doc, int view, int column);
// The unit of a report; nullptr when none is registered.
const ReportUnit* unitFor(int reportId);
// Every registered unit, by id.
std::vector<const ReportUnit*> registeredUnits();

} // namespace framework
