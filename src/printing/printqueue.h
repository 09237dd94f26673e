#pragma once
// The print service's word on a printer queue: asked before a print goes out (does the service
// run, is the queue there, does it take jobs, is it stopped) and after each job was handed to it
// (did it take the job). A print the service would not take is told and never counted as printed.
// The service (CUPS) answers through PrintQueues, in a file of its own; tests answer for it.

#include <QString>
#include <QStringList>
#include <functional>

namespace printing {

// A queue as the print service finds it.
struct QueueState {
    enum Kind {
        Ready,      // takes jobs and prints them
        NoService,  // the print service does not run
        NoPrinters, // the service runs and has no printer
        Missing,    // the printer asked for is not there (or, asked for none, no printer is the default)
        Rejecting,  // the queue refuses new jobs
        Stopped,    // the queue takes jobs but prints none
    };
    Kind kind = Ready;
    QString printer; // the queue's name (the default queue's when none was asked for)
    QString reason;  // what the service says of it ("토너 없음, 일시 중지됨"), "" when it says nothing
};

class PrintQueues {
public:
    virtual ~PrintQueues() = default;
    // The queue `printer` ("" = the default one).
    virtual QueueState state(const QString& printer) = 0;
    // What the service answered to the job just handed to it: "" when it took it, else its reason.
    virtual QString jobRefusal() = 0;
};

// The print service of this computer, or what a test put in its place.
PrintQueues& printQueues();
// Puts `queues` in the service's place (nullptr: the service again). The caller keeps it.
void setPrintQueues(PrintQueues* queues);

// The reason a queue gives, in Korean: the message its administrator left ("용지 교체 중") and
// the service's reasons ("paused", "media-empty-error", ...), those it knows in Korean words.
QString queueReason(const QString& message, const QStringList& reasons);

// What the user is told when the queue cannot print now, naming the printer and the reason;
// "" when it is ready, and when there is no printer at all (the print is offered as a PDF file).
QString queueProblem(const QueueState& queue);

// Jobs handed to a queue.
struct SentJobs {
    int taken = 0;   // the jobs the service took
    QString problem; // "" when it took them all; else what the user is told (the printer, the reason)
};

// Hands `count` jobs to the queue `printer`, one at a time through `send` (job 0, 1, ...; false
// when the painter or the printer failed), and asks the service after each whether it took it.
// Stops at the first job not taken: the ones after it are not sent.
SentJobs sendJobs(PrintQueues& queues, const QString& printer, int count, const std::function<bool(int)>& send);

} // namespace printing
