#include "shell/PrintDesk.h"

#include "printing/ui/PrintOut.h"

#include "core/session.h"
#include "framework/reportdocument.h"
#include "framework/reportunit.h"
#include "framework/ui/ChartRenderer.h"
#include "framework/ui/ReportCommands.h"
#include "framework/ui/SaveDialog.h"
#include "printing/gridprint.h"
#include "printing/ui/FrmPSet.h"
#include "printing/ui/FrmPrint.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStatusBar>

namespace shell {

PrintDesk::PrintDesk(core::Session& s, QMainWindow& window)
    : s_(s), window_(window), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    // A4 until the user chooses other paper in "프린터설정".
    printer_->setPageSize(QPageSize(QPageSize::A4));
}

PrintDesk::~PrintDesk() = default;

bool PrintDesk::noPrinterSaveAsPdf(const QString& title, const std::function<QString(const QString&)>& write,
                                   QString* savedFile) {
    bool noPrinter = false;
    const printing::PrintOutcome out = printing::saveAsPdfInstead(&window_, title, write, &noPrinter);
    if (out.done) window_.statusBar()->showMessage(framework::savedNotice(out.savedFile), 30000);
    *savedFile = out.savedFile;
    return noPrinter;
}

void PrintDesk::logPrint(framework::AccessRecord what, const QString& savedFile) {
    // Without a printer the print went into the file the user named.
    what.action = framework::Access::Print;
    what.target = !savedFile.isEmpty()                ? savedFile
                  : printer_->printerName().isEmpty() ? QStringLiteral("(기본 프린터)")
                                                      : printer_->printerName();
    framework::logAccessOver(&window_, s_, what);
}

bool PrintDesk::printJobs(const std::vector<printing::PrintJob>& jobs, const framework::AccessRecord& what) {
    const printing::PrintOutcome out = printing::printJobsOn(&window_, *printer_, jobs);
    if (!out.savedFile.isEmpty()) window_.statusBar()->showMessage(framework::savedNotice(out.savedFile), 30000);
    if (out.done) logPrint(what, out.savedFile);
    return out.done;
}

void PrintDesk::printChart(const framework::ChartData& chart, const framework::AccessRecord& what) {
    QString savedFile;
    const bool noPrinter = noPrinterSaveAsPdf(
        chart.title, [&](const QString& file) { return framework::ChartRenderer::save(chart, file); }, &savedFile);
    if (noPrinter) {
        if (!savedFile.isEmpty()) logPrint(what, savedFile);
        return;
    }
    printer_->setDocName(chart.title);
    printer_->setPageOrientation(QPageLayout::Landscape);
    {
        QPainter painter(printer_.get());
        framework::ChartRenderer::render(chart, painter, QRectF(painter.viewport()));
    }
    logPrint(what, QString());
}

printing::FrmPrint* PrintDesk::ensurePreview() {
    if (preview_) return preview_;
    preview_ = new printing::FrmPrint(&window_);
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
            const printing::PrintProps p =
                printing::gridProps(doc->printSettings(), *job.grid, job.title, QStringLiteral("/n/c/p"));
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
    dialog.exec();
}

} // namespace shell
