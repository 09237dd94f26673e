#pragma once
// Sending print jobs out: to the printer chosen, once the print service says its queue can print
// them, or, on a computer without a printer, into a PDF file the user names.

#include "printing/printjobs.h"

#include <QString>
#include <functional>
#include <vector>

class QPrinter;
class QWidget;

namespace printing {

// What became of a print.
struct PrintOutcome {
    bool done = false; // printed (the printer took a job at least), or written into a file
    QString savedFile; // the PDF file written instead of printing, or the file the printer writes
    QString printer;   // the printer that took it
};

// A print: its jobs, painted one by one on the printer, and the PDF file written instead on a
// computer without a printer.
struct PrintWork {
    QString title; // names the PDF file offered
    int jobs = 1;
    // Paints job `job` on the printer; false when the painter or the printer failed.
    std::function<bool(QPrinter& printer, int job)> paint;
    // Writes the whole print into a PDF file: "" or a Korean message.
    std::function<QString(const QString& file)> writePdf;
    // Asked before the jobs go to the printer ("" or unset: not asked).
    std::function<QString(QPrinter& printer)> question;
};

// Prints the work on `printer`. The print service is asked first: a queue that refuses jobs or
// is stopped, a printer that is gone and a service that does not run are told (naming the printer
// and the reason) and nothing is sent; after each job, whether the service took it. Without any
// printer, says so and offers a PDF file instead. Every problem is shown over `parent`.
PrintOutcome printOut(QWidget* parent, QPrinter& printer, const PrintWork& work);

// A print of more than this many pages asks first.
constexpr int kPagesToAskAbout = 20;

// What the printer is asked before a print of `documents` documents and `pages` pages: "" when
// it is small enough to print without asking.
QString largePrintQuestion(int documents, int pages);

// The pages the jobs take on the printer's paper.
int pagesOn(QPrinter& printer, const std::vector<PrintJob>& jobs);

// Prints the jobs on `printer`, each a job of its own, after asking when they take more than
// kPagesToAskAbout pages; without a printer, offers a PDF file for them instead.
PrintOutcome printJobsOn(QWidget* parent, QPrinter& printer, const std::vector<PrintJob>& jobs);

} // namespace printing
