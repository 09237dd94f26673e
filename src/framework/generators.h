#pragma once
// Report generators and what they are given when they run.

#include "core/session.h"
#include "framework/querytoolbar.h"
#include "framework/reportdocument.h"

#include <QElapsedTimer>
#include <QHash>
#include <QVariant>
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

struct RunContext {
    core::Session& session;
    QueryState& query;
    ReportDocument& doc;
    // The progress panel: 0..100.
    std::function<void(int percent)> progress = [](int) {};
    // Lets pending window events run (repaints, the progress bar).
    std::function<void()> processEvents = [] {};
    // Shows the report's condition dialog over the window the report runs in; false when the
    // user cancelled (or there is no window to show it in).
    std::function<bool(ConditionDialog&)> showDialog = [](ConditionDialog&) { return false; };
    // Set for runs without a window.
    const DialogInputs* headlessInputs = nullptr;
    // Whether the user asked to stop the run ("중지"); checked as progress is reported.
    std::function<bool()> cancelled = [] { return false; };
    // Set by runReport when the run was stopped: the grid holds what was read so far and the
    // title says that the result is partial.
    bool stopped = false;
    // What a stopped run did, when the report says so itself (the conversion); otherwise the
    // window says how many rows were read.
    QString stopMessage = QString();
    // A line for the status bar while a long run goes on ("파일 2/5 ...").
    std::function<void(const QString&)> status = [](const QString&) {};
    // Tells the user something the run found (a warning box titled "확인" in the window; standard
    // error in a headless run).
    std::function<void(const QString&)> notify = [](const QString&) {};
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

// Runs the generator of the document's report unit with the session in a command scope. Returns
// an empty text when it ran, else a Korean message (no generator, a database error).
QString runReport(RunContext& ctx);

} // namespace framework
