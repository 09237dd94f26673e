// The print service of this computer, CUPS: every call this program makes to it is here.
// Qt prints through CUPS as well, but says nothing of a queue that refuses jobs: its painter ends
// well and the job is gone. So the queue is asked first, and after each job the service's answer
// to it is read (the job is handed over in the same thread, and libcups keeps the last answer of
// each thread).

#include "printing/printqueue.h"

#include <cups/cups.h>

namespace printing {

namespace {

QString option(const cups_dest_t& d, const char* name) {
    return QString::fromUtf8(cupsGetOption(name, d.num_options, d.options));
}

// The message the queue's administrator left ("cupsdisable -r", "cupsreject -r"), which the list
// of destinations does not carry.
QString stateMessage(const cups_dest_t& d) {
    char uri[HTTP_MAX_URI];
    const char* supported = cupsGetOption("printer-uri-supported", d.num_options, d.options);
    if (supported)
        qstrncpy(uri, supported, sizeof uri);
    else if (httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                              d.name) != HTTP_URI_STATUS_OK)
        return QString();
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-state-message");
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    QString message;
    if (response) {
        if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
            message = QString::fromUtf8(ippGetString(a, 0, nullptr));
        ippDelete(response);
    }
    return message;
}

class CupsQueues : public PrintQueues {
public:
    QueueState state(const QString& printer) override {
        QueueState q;
        q.printer = printer;
        cups_dest_t* dests = nullptr;
        const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
        if (count == 0) {
            q.kind = cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE ? QueueState::NoService
                                                                             : QueueState::NoPrinters;
            return q;
        }
        // Qt names an instance of a queue "queue/instance".
        const QByteArray name = printer.section(u'/', 0, 0).toUtf8();
        const QByteArray instance = printer.section(u'/', 1).toUtf8();
        const cups_dest_t* d =
            printer.isEmpty()
                ? nullptr
                : cupsGetDest(name.constData(), instance.isEmpty() ? nullptr : instance.constData(), count, dests);
        if (printer.isEmpty())
            for (int i = 0; i < count && !d; ++i)
                if (dests[i].is_default) d = &dests[i];
        if (!d) {
            q.kind = QueueState::Missing;
        } else {
            q.printer = QString::fromUtf8(d->name);
            if (d->instance) q.printer += u'/' + QString::fromUtf8(d->instance);
            // printer-state 3 idle, 4 printing, 5 stopped.
            if (option(*d, "printer-state") == QLatin1String("5"))
                q.kind = QueueState::Stopped;
            else if (option(*d, "printer-is-accepting-jobs").compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                q.kind = QueueState::Rejecting;
            if (q.kind != QueueState::Ready)
                q.reason = queueReason(stateMessage(*d), option(*d, "printer-state-reasons").split(u','));
        }
        cupsFreeDests(count, dests);
        return q;
    }

    QString jobRefusal() override {
        // What the service answered when the painter handed the job over at its end: the
        // answers a clinic meets in Korean, others in the service's words.
        switch (const ipp_status_t status = cupsLastError()) {
        case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
            return QStringLiteral("인쇄 작업을 받지 않고 있음");
        case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
            return QStringLiteral("인쇄 서비스가 실행되고 있지 않음");
        case IPP_STATUS_ERROR_NOT_FOUND:
            return QStringLiteral("프린터를 찾을 수 없음");
        default:
            if (status <= IPP_STATUS_OK_EVENTS_COMPLETE) return QString();
            return QString::fromUtf8(cupsLastErrorString());
        }
    }
};

PrintQueues* replaced = nullptr;

} // namespace

PrintQueues& printQueues() {
    static CupsQueues cups;
    return replaced ? *replaced : cups;
}

void setPrintQueues(PrintQueues* queues) {
    replaced = queues;
}

} // namespace printing
