#pragma once
// Sending print jobs out: to the printer chosen, or, on a computer without a printer, into a
// PDF file the user names.

#include "printing/printjobs.h"

#include <QString>
#include <functional>
#include <vector>

class QPrinter;
class QWidget;

namespace printing {

// What became of a print.
struct PrintOutcome {
    bool done = false; // printed, or written into a file
    QString savedFile; // the PDF file written instead of printing
};

// Without a printer installed: says so, asks for a PDF file (named after `title`, offered where
// the save dialogs open) and writes it with `write` (a Korean message when it failed, which is shown).
// `noPrinter` tells whether this path was taken; with a printer nothing happens.
PrintOutcome saveAsPdfInstead(QWidget* parent, const QString& title,
                              const std::function<QString(const QString&)>& write, bool* noPrinter);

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
