#pragma once
// The printer and the paper chosen in "프린터설정", kept for the next start in the user's own
// settings (core::UserSettings).

#include <QPageSize>
#include <QString>
#include <functional>

namespace printing {
class PrintQueues;
}

namespace shell {

// The printer the user chose last ("" when none was: the computer's default printer).
QString rememberedPrinter();
// Remembers `name` ("" forgets the choice).
void rememberPrinter(const QString& name);

// The paper the user chose last: A4 when none was (or what was kept names no paper Qt knows).
QPageSize rememberedPaper();
// Remembers a paper of a standard size; a custom size forgets the choice (the next start is on
// A4).
void rememberPaper(const QPageSize& paper);

// At the start: `use` takes the remembered printer when the print service still has it (or does
// not run, so cannot say it is gone). A printer that is gone leaves the default printer in use
// and stays remembered (a printer switched off may come back); what the user is told of it is
// returned, naming it. "" when there is nothing to tell.
QString useRememberedPrinter(printing::PrintQueues& queues, const std::function<void(const QString&)>& use);

} // namespace shell
