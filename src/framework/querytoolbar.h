#pragma once
// The query-condition toolbar without its widgets: the state of every control, which controls
// a report shows and where, the option lists per report, and the view switching. The window
// layer mirrors this state in widgets; headless runs set it from the command line.

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace core {
class Session;
}

namespace framework {

class ReportDocument;

struct ComboState {
    QStringList items;
    int index = -1; // ListIndex
    QString text() const { return index >= 0 && index < items.size() ? items[index] : QString(); }
};

enum class QueryControl {
    DateS,
    DateE,
    Mask,
    MaskAge,
    Combo0,
    Combo1,
    Combo2,
    Combo3,
    Combo4,
    ComboY,
    ComboM,
    Sel0,
    Sel1,
    Sel2
};
constexpr int QueryControlCount = 14;

// The most characters the chart-number field holds.
constexpr int kChartNumberMaxLength = 14;

struct ControlPlace {
    bool visible = false;
    int left = 0, top = 0, width = 0; // twips
};

struct QueryState {
    QDate dateS, dateE;              // QDateS, QDateE
    QString mask;                    // QMask: chart number
    QString maskAge;                 // QMaskAge: "lll~uuu"
    std::array<ComboState, 5> combo; // QCombo(0..4)
    ComboState comboY, comboM;       // QComboY, QComboM
    std::array<ComboState, 3> sel;   // QComboSel(0..2)
    std::array<ControlPlace, QueryControlCount> place;

    ControlPlace& at(QueryControl c) { return place[size_t(c)]; }
    const ControlPlace& at(QueryControl c) const { return place[size_t(c)]; }
    // The age box's six digits: lower age in 1-3, upper in 4-6 (the separator left out).
    QString ageDigits() const;
};

QString toolTipOf(QueryControl c);
int widthOf(QueryControl c); // twips

class QueryToolbar {
public:
    QueryToolbar(core::Session& session, QueryState& state);

    // Fills the combo lists at start-up (today's year and month preselected).
    void fillQueryControls(const QDate& today);

    // Shows the controls of the report whose item text is `caption` for the active document
    // (nullptr when none); sets ReportId and the document's view (CurrentView); reloads the print
    // settings.
    void SetQueryControl(const QString& caption, ReportDocument* active);
    // A click on option combo `index` (its selection already changed).
    void QComboSel_Click(int index, ReportDocument* active);
    // Selects entry `entry` of option combo `index` as a user would, which counts as a click.
    void selectOption(int index, int entry, ReportDocument* active);

    // The report whose controls the toolbar shows (0: none); the view its option list chose is
    // the active document's (ReportDocument::view).
    int ReportId() const { return reportId_; }

private:
    core::Session& s_;
    QueryState& q_;
    int reportId_ = 0;
    void place();
    // The document of the report the toolbar shows loads the print settings of its view.
    void reloadPrintSettings(ReportDocument* active) const;
};

} // namespace framework
