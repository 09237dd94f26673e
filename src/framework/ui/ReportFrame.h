#pragma once
// What a report window needs from the main window it lives in, so that it never names the main
// window's class: the session and the toolbar's conditions, the run's progress panel with its
// stop button, the status line, the print settings' problems, and the printer. The main window
// implements it.

#include "framework/generators.h"
#include "framework/querytoolbar.h"
#include "framework/runner.h"

#include <QString>

class QWidget;

namespace core {
class Session;
}
namespace printing {
class PrintHost;
}

namespace framework {

class FrmReport;

class ReportFrame {
public:
    virtual ~ReportFrame() = default;

    virtual core::Session& session() = 0;
    // The toolbar's conditions; a run takes a copy of them as they stand when it starts.
    virtual QueryState& query() = 0;
    // Shows the toolbar's state again after a command changed it.
    virtual void syncToolbar() = 0;

    // A run starts: the progress panel and "중지" show, and the main window neither closes nor
    // starts another run meanwhile. False when a run goes on already.
    virtual bool beginRun() = 0;
    // The progress panel (0..100) and whether "중지" was pressed since the run began.
    virtual void showProgress(int percent) = 0;
    virtual bool stopRequested() const = 0;
    // `window` is asked to close while its report runs: the user is offered to stop the run and
    // close. True when they agreed: the run stops and the window closes as soon as it has.
    virtual bool stopAndCloseLater(FrmReport& window) = 0;
    // The run in `window` ended: the progress panel and "중지" go, the outcome is told (a warning
    // box for a failure, else the status line), and the toolbar keeps the conditions the report
    // ran with unless another window became active meanwhile.
    virtual void endRun(FrmReport& window, const RunOutcome& outcome) = 0;

    // A problem with the print settings file ("" for none): told once while the program runs;
    // the defaults apply meanwhile.
    virtual void showPrintSettingsProblem(const QString& message) = 0;
    // A message on the status line (timeout 0: until the next one).
    virtual void showStatus(const QString& text, int timeoutMs = 0) = 0;
    // Prints and previews on the printer the user chose.
    virtual printing::PrintHost& printHost() = 0;
    // The main window: the parent of the dialogs and of the reports' own print windows.
    virtual QWidget* frameWindow() = 0;
};

} // namespace framework
