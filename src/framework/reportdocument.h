#pragma once
// What a report window shows, without the window: its caption, title, the grids of its views,
// which of them is visible, and whether the chart stands in their place. Generators fill it;
// the window, the printer and the exports only read it.

#include "core/grid/grid.h"
#include "core/printsettings.h"
#include "framework/chart.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace core {
class Session;
}

namespace framework {

// The conditions a report last ran with, as the access log names them.
struct RunConditions {
    QString period = QString();      // "2026-03-01~2026-03-31", or the year and month
    QString department = QString();  // "전체" when none is chosen
    QString chartNumber = QString(); // typed into the toolbar
};

class ReportDocument : public QObject {
    Q_OBJECT
public:
    static constexpr int GridCount = 7;

    ReportDocument(int reportId, const QString& caption, QObject* parent = nullptr);

    int reportId() const { return reportId_; }
    const QString& caption() const { return caption_; }
    const QString& title() const { return title_; }
    void setTitle(const QString& title);

    grid::Grid& grid(int i) { return grids_[size_t(i)]; }
    const grid::Grid& grid(int i) const { return grids_[size_t(i)]; }
    bool gridVisible(int i) const { return visible_[size_t(i)]; }
    void setGridVisible(int i, bool visible);
    // Shows grid i and hides the other grids of the views 0..last.
    void showOnlyGrid(int i, int last = GridCount - 1);
    // The first visible grid; -1 when none.
    int firstVisibleGrid() const;
    // The grid the window shows: of several visible grids, the last one lies on top.
    int shownGrid() const;
    // Whether the grids show resident registration numbers whole (the user's choice; masked
    // otherwise).
    bool showsWholeIds() const { return grids_[0].ShowsWholeIds(); }
    void setShowWholeIds(bool on);
    // The view the report's option list chose (CurrentView; 0 for a report of one view).
    int view() const { return view_; }
    void setView(int view) { view_ = view; }
    bool chartVisible() const { return chartVisible_; }
    void setChartVisible(bool on);

    // The chart shown in place of the grids when the graph button is down.
    ChartData& chart() { return chart_; }
    const ChartData& chart() const { return chart_; }

    // The print settings of the report and view shown, loaded whenever the window comes to the
    // front or its view changes; the report's printouts may set their rows.
    core::PrintSettings& printSettings() { return printSettings_; }
    const core::PrintSettings& printSettings() const { return printSettings_; }
    // Where the document loads its print settings from (the printing layer's store, which this
    // layer cannot name); without one they stay as they are.
    void setPrintSettingsSource(std::function<void(ReportDocument&)> source) { printSource_ = std::move(source); }
    // Loads the print settings of the report and view the document shows now.
    void reloadPrintSettings() {
        if (printSource_) printSource_(*this);
    }

    // The page-number footer last set on a grid's print; a print that leaves the footer alone
    // (page numbers off) keeps the one a preview set before.
    QString& printFooter(int i) { return footers_[size_t(i)]; }

    const RunConditions& lastConditions() const { return lastConditions_; }
    void setLastConditions(const RunConditions& c) { lastConditions_ = c; }
    // The files the last run expected and did not find: what they hold is not in the result.
    const QStringList& missingFiles() const { return missingFiles_; }
    void setMissingFiles(const QStringList& files) { missingFiles_ = files; }

    bool running() const { return running_; }
    void setRunning(bool on) { running_ = on; }

    // Problems met while setting the window up (a template that could not be read).
    const QStringList& setupProblems() const { return problems_; }
    void addSetupProblem(const QString& p) { problems_ << p; }

    // Tells views that grid contents changed (after a run, a sort or a reveal).
    void notifyChanged() { Q_EMIT contentChanged(); }

Q_SIGNALS:
    void titleChanged(const QString& title);
    void visibilityChanged();
    void contentChanged();

private:
    int reportId_;
    QString caption_;
    QString title_;
    std::array<grid::Grid, GridCount> grids_;
    std::array<bool, GridCount> visible_{};
    std::array<QString, GridCount> footers_;
    bool chartVisible_ = false;
    int view_ = 0;
    core::PrintSettings printSettings_;
    std::function<void(ReportDocument&)> printSource_;
    ChartData chart_;
    bool running_ = false;
    RunConditions lastConditions_;
    QStringList missingFiles_;
    QStringList problems_;
};

// A new report document as the list bar creates it: grid 0 from "ss_tab/report<id>.ss3", the
// extra views from their templates, header rows 20 high, the initial title. A template that
// cannot be read leaves its grid empty and is noted in setupProblems(). The document follows
// the session's choice of whole registration numbers for as long as it lives.
ReportDocument* createReportDocument(const core::Session& session, int reportId, QObject* parent = nullptr);

// The user chose to see registration numbers whole (or masked): the session and every document
// made for it follow at once, and the choice is kept for the next start.
void chooseWholeIds(core::Session& session, bool on);

} // namespace framework
