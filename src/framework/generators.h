#pragma once
// Report generators and what they are given when they run.

#include "core/session.h"
#include "framework/querytoolbar.h"
#include "framework/reportdocument.h"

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
    // Tells the user something the run found (a warning box titled "확인" in the window; standard
    // error in a headless run).
    std::function<void(const QString&)> notify = [](const QString&) {};
};

using Generator = std::function<void(RunContext&)>;

// Progress as generators report it: counter / total x 100, calling the panel only when the
// whole percentage changes.
class Progress {
public:
    Progress(RunContext& ctx, qint64 total) : ctx_(ctx), total_(total) {}
    void step() {
        ++done_;
        const int p = total_ > 0 ? int(done_ * 100 / total_) : 0;
        if (p != last_) {
            last_ = p;
            ctx_.progress(p);
            ctx_.processEvents();
        }
    }

private:
    RunContext& ctx_;
    qint64 total_;
    qint64 done_ = 0;
    int last_ = -1;
};

// Runs a piece of work; returns "" or, in Korean, the problem it met: a database, set-up or
// template error, or anything else thrown. Commands use it so that no problem ends the program.
QString failureOf(const std::function<void()>& work);

// Runs the generator of the document's report unit with the session in a command scope. Returns
// an empty text when it ran, else a Korean message (no generator, a database error).
QString runReport(RunContext& ctx);

} // namespace framework
