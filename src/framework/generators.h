#pragma once
// Report generators and what they are given when they run.

#include "core/session.h"
#include "framework/querytoolbar.h"
#include "framework/reportdocument.h"

#include <QElapsedTimer>
#include <QHash>
#include <QVariant>
#include <algorithm>
#include <functional>

namespace framework {

// Inputs of a report's own condition dialog, by name, when it runs without a window
// (headless runs set them from command-line options). Empty when the dialog is to be shown.
using DialogInputs = QHash<QString, QVariant>;

// The data a report's condition dialog works on (each report derives its own), shown by the
// window layer during a run.
struct ConditionDialog {
    virtual ~ConditionDialog() = default;
};

struct RunContext;

// What a run tells the place it runs in (the report window, a headless run, a test, a benchmark)
// and what it asks of it. Every run goes through one (see framework/runner.h); a place answers
// what it can and leaves the rest quiet.
class RunFeedback {
public:
    virtual ~RunFeedback() = default;
    // The progress panel: 0..100.
    virtual void progress(int percent) {}
    // A line for the status bar while a long run goes on ("파일 2/5 ...").
    virtual void status(const QString& line) {}
    // Whether the user asked to stop the run ("중지"); asked as progress is reported.
    virtual bool stopRequested() { return false; }
    // Lets pending window events run (repaints, the progress bar, "중지").
    virtual void processEvents() {}
    // Tells the user something the run found (a warning box titled "확인" in the window; standard
    // error in a headless run).
    virtual void notice(const QString& message) {}
    // Shows the report's condition dialog over the window the report runs in; false when the
    // user cancelled (or there is no window to show it in).
    virtual bool showDialog(RunContext& ctx, ConditionDialog& dialog) { return false; }
};

// A run as its generator sees it: the session, the conditions, the document it fills, and the
// feedback of the place it runs in.
struct RunContext {
    RunContext(core::Session& s, QueryState& q, ReportDocument& d, RunFeedback* f = nullptr,
               const DialogInputs* inputs = nullptr)
        : session(s), query(q), doc(d), feedback(f), headlessInputs(inputs) {}

    core::Session& session;
    QueryState& query;
    ReportDocument& doc;
    // The place the run reports to; none: a quiet run that shows no dialog.
    RunFeedback* feedback = nullptr;
    // Set for runs without a window.
    const DialogInputs* headlessInputs = nullptr;
    // Set when the run was stopped: the grid holds what was read so far and the title says that
    // the result is partial.
    bool stopped = false;
    // What a stopped run did, when the report says so itself (the conversion); otherwise the
    // window says how many rows were read.
    QString stopMessage = QString();
    // What a run that does more than fill its grid did (the conversion), for the status line
    // instead of the grid's row count.
    QString doneMessage = QString();
    // Set by a run that began writing the suite's data (the used-fee conversion): the access log
    // records it as a conversion.
    bool converted = false;
    // The files the run expected and did not find (the suite's paths, each once), shown with the
    // result: what they hold is missing from it.
    QStringList missingFiles = QStringList();
    void missing(const QString& path) {
        if (!missingFiles.contains(path, Qt::CaseInsensitive)) missingFiles << path;
    }

    // Reports `percent` of the work in hand, placed in its share of the whole run's bar: a walk
    // gives each of its files a share, so the bar runs once over the walk and never back.
    void progress(int percent) {
        int shown = share_.from + std::clamp(percent, 0, 100) * (share_.to - share_.from) / 100;
        shown = std::max(shown, shown_);
        shown_ = shown;
        to().progress(shown);
    }
    // The share of the bar the work in hand fills, as percentages of the whole run.
    struct ProgressShare {
        int from = 0, to = 100;
    };
    ProgressShare progressShare() const { return share_; }
    void setProgressShare(ProgressShare share) {
        share_ = share;
        shown_ = std::max(shown_, share.from);
    }
    // A new stage of the run that fills the bar again from the start (the conversion's writing
    // after its count).
    void restartProgress() {
        share_ = {};
        shown_ = 0;
    }
    void status(const QString& line) { to().status(line); }
    bool cancelled() { return to().stopRequested(); }
    void processEvents() { to().processEvents(); }
    void notify(const QString& message) { to().notice(message); }
    bool showDialog(ConditionDialog& dialog) { return to().showDialog(*this, dialog); }

private:
    ProgressShare share_;
    int shown_ = 0; // the bar's last value
    RunFeedback& to() {
        static RunFeedback quiet;
        return feedback ? *feedback : quiet;
    }
};

using Generator = std::function<void(RunContext&)>;

// Thrown when the user stops a run.
struct RunCancelled {};

// Lets pending window events run and stops the run when the user asked to.
inline void keepResponsive(RunContext& ctx) {
    db::expireReadWindows(); // no lookup file stays locked through a long walk
    ctx.processEvents();
    if (ctx.cancelled()) throw RunCancelled();
}

// The mark a stopped run's title carries.
inline QString partialMark() {
    return QStringLiteral(" — 중지됨 (일부만 읽음)");
}

// Progress as generators report it: counter / total x 100, calling the panel only when the
// whole percentage changes.
class Progress {
public:
    Progress(RunContext& ctx, qint64 total) : ctx_(ctx), total_(total) { clock_.start(); }
    void step() {
        ++done_;
        const int p = total_ > 0 ? int(done_ * 100 / total_) : 0;
        if (p != last_) {
            last_ = p;
            ctx_.progress(p);
            respond();
        } else if ((done_ & 1023) == 0 && clock_.elapsed() > 100) {
            // A long percent: the window still repaints and "중지" still answers.
            respond();
        }
    }

private:
    RunContext& ctx_;
    qint64 total_;
    qint64 done_ = 0;
    int last_ = -1;
    QElapsedTimer clock_;
    void respond() {
        clock_.restart();
        keepResponsive(ctx_);
    }
};

// Runs a piece of work; returns "" or, in Korean, the problem it met: a database, set-up or
// template error, or anything else thrown. Commands use it so that no problem ends the program.
QString failureOf(const std::function<void()>& work);

} // namespace framework
