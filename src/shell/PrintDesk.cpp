#include "shell/PrintDesk.h"

#include "core/session.h"
#include "framework/reportdocument.h"
#include "framework/reportunit.h"
#include "framework/ui/ChartRenderer.h"
#include "framework/ui/ReportCommands.h"
#include "framework/ui/SaveDialog.h"
#include "printing/gridprint.h"
#include "printing/printqueue.h"
#include "printing/ui/FrmPSet.h"
#include "printing/ui/FrmPrint.h"
#include "shell/PrinterChoice.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace shell {

PrintDesk::PrintDesk(core::Session& s, QMainWindow& window)
    : s_(s), window_(window), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    // The printer chosen in "프린터설정" before, while it is there.
    const QString gone =
        useRememberedPrinter(printing::printQueues(), [this](const QString& name) { printer_->setPrinterName(name); });
    if (!gone.isEmpty())
        QTimer::singleShot(0, &window_,
                           [this, gone] { QMessageBox::information(&window_, QStringLiteral("확인"), gone); });
    // A4 until the user chooses other paper in "프린터설정", then that paper at every start.
    if (!printer_->setPageSize(rememberedPaper())) printer_->setPageSize(QPageSize(QPageSize::A4));
}

PrintDesk::~PrintDesk() {
    // The windows that preview on the printer (the preview, the label window) go before it.
    QList<QPointer<QWidget>> windows;
    for (QPrintPreviewWidget* preview : window_.findChildren<QPrintPreviewWidget*>())
        if (preview->window() != &window_) windows << preview->window();
    for (const QPointer<QWidget>& w : windows)
        delete w.data();
}

bool PrintDesk::printed(const printing::PrintOutcome& out, framework::AccessRecord what) {
    // The copies chosen in "프린터설정" were this print's: the next one starts at one copy.
    printer_->setCopyCount(1);
    if (!out.savedFile.isEmpty()) window_.statusBar()->showMessage(framework::savedNotice(out.savedFile), 30000);
    if (!out.done) return false;
    what.action = framework::Access::Print;
    what.target = !out.savedFile.isEmpty() ? out.savedFile : out.printer;
    framework::logAccessOver(&window_, s_, what);
    return true;
}

bool PrintDesk::printJobs(const std::vector<printing::PrintJob>& jobs, const framework::AccessRecord& what) {
    return printed(printing::printJobsOn(&window_, *printer_, jobs), what);
}

void PrintDesk::printChart(const framework::ChartData& chart, const framework::AccessRecord& what) {
    printing::PrintWork work;
    work.title = chart.title;
    work.paint = [&chart](QPrinter& printer, int) {
        printer.setDocName(chart.title);
        printing::setPrintPage(printer, QPageLayout::Landscape);
        QPainter painter;
        if (!painter.begin(&printer)) return false;
        framework::ChartRenderer::render(chart, painter, QRectF(painter.viewport()));
        return painter.end();
    };
    work.writePdf = [&chart](const QString& file) { return framework::ChartRenderer::save(chart, file); };
    printed(printing::printOut(&window_, *printer_, work), what);
}

printing::FrmPrint* PrintDesk::ensurePreview() {
    if (preview_) return preview_;
    preview_ = new printing::FrmPrint(*printer_, &window_);
    preview_->setAttribute(Qt::WA_DeleteOnClose);
    preview_->print = [this](printing::FrmPrint& f) {
        // A preview sent to the printer is a print of the report it shows.
        framework::AccessRecord what;
        if (auto* owner = qobject_cast<framework::ReportDocument*>(f.owner()))
            what = framework::accessRecord(*owner, framework::Access::Print, QString(),
                                           f.SourceSpread() && !f.chart() ? f.job().view : -1);
        if (f.chart())
            printChart(*f.chart(), what);
        else if (f.SourceSpread() && f.composed().printAll)
            f.composed().printAll(); // every document of the print range, as the print command prints
        else if (f.SourceSpread())
            printJobs({f.job()}, what);
    };
    preview_->settings = [this](printing::FrmPrint& f) {
        // The settings of the report the preview shows, whichever window is in front.
        auto* doc = qobject_cast<framework::ReportDocument*>(f.owner());
        if (!doc) return;
        printing::FrmPSet dialog(s_, *doc, &f);
        dialog.applied = [this, &f, doc] {
            if (!f.SourceSpread()) return;
            const printing::PrintJob& job = f.job();
            if (job.view < 0 && f.composed().again) {
                // A composed printout is composed again: the range chooses its documents (the
                // list's rows), and each keeps its title and page-number lines.
                printing::ComposedPreview composed = f.composed();
                const printing::PrintPlan plan = composed.again();
                if (plan.jobs.empty()) {
                    QMessageBox::information(&f, QStringLiteral("확인"),
                                             plan.problem.isEmpty() ? QStringLiteral("인쇄할 내용이 없습니다.")
                                                                    : plan.problem);
                    return;
                }
                composed.which = plan.which;
                f.setSource(plan.jobs.front(), f.owner(), composed);
                return;
            }
            if (job.view < 0) {
                const framework::ReportUnit* unit = framework::unitFor(doc->reportId());
                printing::PrintProps p = printing::formProps(
                    doc->printSettings(), unit ? unit->printRuleFor(doc->view()) : framework::PrintRule());
                // The document's own lines stay: its title and page numbers, how it falls on paper.
                p.header = job.props.header;
                p.footer = job.props.footer;
                p.flow = job.props.flow;
                f.setProps(p);
                return;
            }
            // Page numbers turned off here are off for the print too.
            const printing::PrintProps p =
                printing::gridProps(doc->printSettings(), *job.grid, job.title, printing::pageNumberFooter());
            doc->printFooter(job.view) = p.footer;
            f.setProps(p);
        };
        dialog.exec();
    };
    return preview_;
}

void PrintDesk::showPreview() {
    preview_->showMaximized();
    preview_->raise();
}

void PrintDesk::preview(const printing::PrintJob& job, QObject* owner, const printing::ComposedPreview& composed) {
    ensurePreview()->setSource(job, owner, composed);
    showPreview();
}

void PrintDesk::preview(const framework::ChartData& chart, QObject* owner) {
    ensurePreview()->setChart(chart, owner);
    showPreview();
}

void PrintDesk::printerSetup() {
    QPrintDialog dialog(printer_.get(), &window_);
    dialog.setWindowTitle(QStringLiteral("프린터설정"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    // It chooses the printer and its paper, it prints nothing: its button says so.
    for (QDialogButtonBox* buttons : dialog.findChildren<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) ok->setText(QStringLiteral("확인"));
    if (dialog.exec() != QDialog::Accepted) return;
    // A printer and its paper are kept for the next start; a file to print into is this time's alone.
    if (printer_->outputFormat() == QPrinter::NativeFormat && !printer_->printerName().isEmpty())
        rememberPrinter(printer_->printerName());
    rememberPaper(printer_->pageLayout().pageSize());
    if (printer_->copyCount() > 1)
        window_.statusBar()->showMessage(
            QStringLiteral("다음 인쇄 한 번만 %1부씩 인쇄합니다.").arg(printer_->copyCount()), 30000);
}

} // namespace shell
