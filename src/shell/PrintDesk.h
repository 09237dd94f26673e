#pragma once
// The main window's printing: the printer the user chose ("프린터설정", remembered for the next
// start; its copies are the next print's alone), print jobs and charts sent to it (or, without a
// printer, to a PDF file the user names), and the preview window, kept open and reused, with its
// print settings dialog.

#include "printing/printjobs.h"
#include "printing/ui/FrmPrint.h"
#include "printing/ui/PrintOut.h"

#include <QPointer>
#include <functional>
#include <memory>

class QMainWindow;
class QPrinter;

namespace core {
class Session;
}

namespace shell {

class PrintDesk : public printing::PrintHost {
public:
    PrintDesk(core::Session& session, QMainWindow& window);
    ~PrintDesk() override;

    QPrinter& printer() override { return *printer_; }
    bool printJobs(const std::vector<printing::PrintJob>& jobs, const framework::AccessRecord& what) override;
    void printChart(const framework::ChartData& chart, const framework::AccessRecord& what) override;
    void preview(const printing::PrintJob& job, QObject* owner, const printing::ComposedPreview& composed) override;
    void preview(const framework::ChartData& chart, QObject* owner) override;

    // "프린터설정": the printer (remembered for the next start), its paper and the copies of the
    // next print.
    void printerSetup();
    printing::FrmPrint* previewWindow() const { return preview_; }

private:
    core::Session& s_;
    QMainWindow& window_;
    std::unique_ptr<QPrinter> printer_;
    QPointer<printing::FrmPrint> preview_;
    printing::FrmPrint* ensurePreview();
    void showPreview();
    // What became of a print: the notice of a file written, and the print's line in the access
    // log (the printer, or the file), only when it went out.
    bool printed(const printing::PrintOutcome& out, framework::AccessRecord what);
};

} // namespace shell
