/*
 * Sends a print either into the file chosen as the printer's output, to a print queue, or into a
 * PDF the user names when the computer has no printer. printOut handles the print-to-file case
 * first, then asks printQueues for the printer's queue state, warns and stops on any problem, and
 * otherwise lets sendJobs paint each job through the work's paint callback. askFirst puts the
 * work's question before anything is painted. printJobsOn wraps grid jobs into a PrintWork:
 * GridPrinter paints them, exportPdf writes the PDF fallback and the question counts their pages.
 */
#include "printing/ui/PrintOut.h"

#include "framework/ui/SaveDialog.h"
#include "printing/printqueue.h"

#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>

namespace printing {

namespace {

// No printer on this computer: says so, asks for a PDF file named after the print and writes it.
PrintOutcome saveAsPdfInstead(QWidget* parent, const PrintWork& work) {
    PrintOutcome out;
    QMessageBox::information(
        parent, QStringLiteral("확인"),
        QStringLiteral("이 컴퓨터에 설치된 프린터가 없습니다. 인쇄할 내용을 PDF 파일로 저장합니다."));
    QString name = work.title;
    // Characters not allowed in file names become "_", so "1/2월" is offered as "1_2월.pdf".
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    const QString file = framework::askSaveFile(parent, QStringLiteral("PDF 파일로 저장"),
                                                name + QStringLiteral(".pdf"), QStringLiteral("PDF 파일 (*.pdf)"));
    // The user cancelled the save dialog: done stays false.
    if (file.isEmpty()) return out;
    // An empty message from writePdf means the file was written.
    const QString m = work.writePdf(file);
    if (!m.isEmpty()) {
        QMessageBox::warning(parent, QStringLiteral("확인"), m);
        return out;
    }
    out.done = true;
    out.savedFile = file;
    return out;
}

bool askFirst(QWidget* parent, QPrinter& printer, const PrintWork& work) {
    // An unset callback or an empty question means printing goes ahead without asking.
    const QString question = work.question ? work.question(printer) : QString();
    if (question.isEmpty()) return true;
    QMessageBox box(QMessageBox::Question, QStringLiteral("인쇄"), question, QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("예"));
    box.button(QMessageBox::No)->setText(QStringLiteral("아니요"));
    // No is the default, so pressing Enter does not start a large print.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

} // namespace

PrintOutcome printOut(QWidget* parent, QPrinter& printer, const PrintWork& work) {
    PrintOutcome out;
    // No jobs: nothing is asked or printed and done stays false.
    if (work.jobs < 1) return out;
    // "파일로 인쇄" chosen in "프린터설정": the printer writes that file, no queue is asked.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        if (!askFirst(parent, printer, work)) return out;
        // The first job that fails to paint stops the loop; done stays false even though earlier
        // jobs were painted into the file.
        for (int i = 0; i < work.jobs; ++i)
            if (!work.paint(printer, i)) {
                QMessageBox::warning(parent, QStringLiteral("확인"),
                                     QStringLiteral("%1 파일에 인쇄하지 못했습니다.").arg(printer.outputFileName()));
                return out;
            }
        out.done = true;
        out.savedFile = printer.outputFileName();
        return out;
    }
    PrintQueues& queues = printQueues();
    const QueueState queue = queues.state(printer.printerName());
    if (queue.kind == QueueState::NoPrinters) return saveAsPdfInstead(parent, work);
    // A queue the service reports a problem with gets a warning and no job.
    if (const QString problem = queueProblem(queue); !problem.isEmpty()) {
        QMessageBox::warning(parent, QStringLiteral("확인"), problem);
        return out;
    }
    // A printer made while the print service did not run prints nowhere: it takes the queue
    // found now (the default one), keeping the paper chosen.
    if (printer.outputFormat() != QPrinter::NativeFormat) {
        // The layout is read before the output format and printer name change, then put back after
        // them.
        const QPageLayout layout = printer.pageLayout();
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(queue.printer);
        printer.setPageLayout(layout);
    }
    // The question comes after the printer is settled, so a page count it makes uses that
    // printer's paper.
    if (!askFirst(parent, printer, work)) return out;
    const SentJobs sent = sendJobs(queues, queue.printer, work.jobs, [&](int job) {
        // A printer that is no printer (a PDF without a file) paints nowhere.
        if (printer.outputFormat() != QPrinter::NativeFormat) return false;
        // A job counts as painted only when paint succeeded and the printer did not end in an
        // error or aborted state.
        const bool painted = work.paint(printer, job);
        return painted && printer.printerState() != QPrinter::Error && printer.printerState() != QPrinter::Aborted;
    });
    if (!sent.problem.isEmpty()) QMessageBox::warning(parent, QStringLiteral("확인"), sent.problem);
    // Done when at least one job was taken; the printer name is recorded even when none was.
    out.done = sent.taken > 0;
    out.printer = queue.printer;
    return out;
}

QString largePrintQuestion(int documents, int pages) {
    // With the limit of 20, a 20-page print is not asked about and a 21-page one is.
    if (pages <= kPagesToAskAbout) return QString();
    return QStringLiteral("문서 %1개, 모두 %2쪽을 프린터로 인쇄합니다.\n\n인쇄하시겠습니까?")
        .arg(QString::number(documents), QString::number(pages));
}

int pagesOn(QPrinter& printer, const std::vector<PrintJob>& jobs) {
    int pages = 0;
    for (const PrintJob& j : jobs)
        pages += GridPrinter(*j.grid, j.props).paginate(printer);
    return pages;
}

PrintOutcome printJobsOn(QWidget* parent, QPrinter& printer, const std::vector<PrintJob>& jobs) {
    if (jobs.empty()) return {};
    PrintWork work;
    work.title = jobs.front().title;
    work.jobs = int(jobs.size());
    // The callbacks hold `jobs` by reference; they are used only inside printOut, called below
    // before this function returns.
    work.paint = [&jobs](QPrinter& p, int i) {
        p.setDocName(jobs[size_t(i)].title);
        // GridPrinter::print returning a negative value is taken as a failed paint.
        return GridPrinter(*jobs[size_t(i)].grid, jobs[size_t(i)].props).print(p) >= 0;
    };
    work.writePdf = [&jobs](const QString& file) {
        std::vector<std::pair<const grid::Grid*, PrintProps>> pages;
        for (const PrintJob& j : jobs)
            pages.push_back({j.grid.get(), j.props});
        // The whole print goes into one PDF, named after the first job's title.
        return exportPdf(pages, file, jobs.front().title);
    };
    // A long print by mistake costs a ream: say how much it is and ask.
    work.question = [&jobs](QPrinter& p) { return largePrintQuestion(int(jobs.size()), pagesOn(p, jobs)); };
    return printOut(parent, printer, work);
}

} // namespace printing
