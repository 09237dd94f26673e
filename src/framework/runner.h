#pragma once
// The one way a report runs: in a report window, headless, in the tests, the benchmarks and the
// screenshot tool. The place a run happens in answers it through a RunFeedback
// (framework/generators.h); the run itself and what came of it are the same everywhere, so a
// headless run tests what the user sees.

#include "framework/generators.h"
#include "framework/querytoolbar.h"
#include "framework/reportdocument.h"

#include <QDate>
#include <functional>
#include <memory>

namespace framework {

// What came of a run.
struct RunOutcome {
    QString failure = QString();              // why the report did not run, in Korean; "" when it ran
    bool stopped = false;                     // stopped by the user: the grid holds what was read so far
    QString stopMessage = QString();          // what the stopped run did, when the report says so itself
    QString doneMessage = QString();          // what the run did, when the report says so itself
    QStringList notes = QStringList();        // what the run passed over (a department's prices it could not read)
    QStringList missingFiles = QStringList(); // the files the run expected and did not find

    bool ran() const { return failure.isEmpty(); }
    // The status line after a run that did not fail: the report's own word on a stopped run,
    // else how many rows a stopped run read, or how many rows the run made (or that nothing
    // was found), followed by the notes and the count of missing files.
    QString statusLine(const ReportDocument& doc) const;
};

// "파일 3개 없음" for the files a run expected and did not find; "" for none.
QString missingFilesNote(const QStringList& files);
// The missing files, a line each, after a line saying what their absence means.
QString missingFilesList(const QStringList& files);

// Runs the generator of the document's report unit on the conditions, inside a command scope of
// the session. `inputs`: the options of a headless run, which stand for the report's dialogs.
// A stopped run keeps what it read and marks the title as partial; the next run starts clean.
RunOutcome runReport(core::Session& session, QueryState& conditions, ReportDocument& doc, RunFeedback& feedback,
                     const DialogInputs* inputs = nullptr);

// A report made ready to run outside a report window, as a new window makes it: the toolbar's
// lists filled for `today`, the document made from its templates (a template that cannot be read
// is told through the feedback) and the toolbar set up for the report. Headless runs and the
// tests run reports this way.
class StandaloneRun {
public:
    // `readPrintSettings`, when given, is where the document loads the print settings of its
    // report and view whenever the toolbar changes them (the printing layer's store, which this
    // layer cannot name).
    StandaloneRun(core::Session& session, int reportId, const QDate& today, RunFeedback& feedback,
                  std::function<void(ReportDocument& doc)> readPrintSettings = {});
    ~StandaloneRun();
    StandaloneRun(const StandaloneRun&) = delete;
    StandaloneRun& operator=(const StandaloneRun&) = delete;

    core::Session& session() { return session_; }
    QueryState& query() { return query_; }
    QueryToolbar& toolbar() { return toolbar_; }
    ReportDocument& document() { return *doc_; }
    RunFeedback& feedback() { return feedback_; }

    RunOutcome run(const DialogInputs* inputs = nullptr) {
        return runReport(session_, query_, *doc_, feedback_, inputs);
    }

private:
    core::Session& session_;
    RunFeedback& feedback_;
    QueryState query_;
    QueryToolbar toolbar_;
    std::unique_ptr<ReportDocument> doc_;
};

} // namespace framework
