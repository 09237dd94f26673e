/*
 * Turns the print service's queue state and the outcome of sending jobs into Korean messages for
 * the user. queueReason merges a message with the service's reason keywords into one
 * comma-separated list. queueProblem picks a message for each kind of queue state, and because()
 * appends a reason in parentheses. sendJobs sends the jobs in order, stops at the first one that
 * fails or is refused, and reports how many went out.
 */
#include "printing/printqueue.h"

namespace printing {

QString queueReason(const QString& message, const QStringList& reasons) {
    // The service's reasons end in how bad they are ("-error", "-warning", "-report").
    static const std::pair<const char*, const char*> known[] = {
        {"paused", "일시 중지됨"},   {"media-empty", "용지 없음"},          {"media-needed", "용지 없음"},
        {"media-jam", "용지 걸림"},  {"toner-empty", "토너 없음"},          {"marker-supply-empty", "토너 없음"},
        {"toner-low", "토너 부족"},  {"marker-supply-low", "토너 부족"},    {"door-open", "덮개 열림"},
        {"cover-open", "덮개 열림"}, {"offline", "프린터와 연결되지 않음"}, {"shutdown", "프린터 꺼짐"},
    };
    QStringList parts;
    auto add = [&parts](const QString& part) {
        // An empty part, or one already listed, is dropped. So "toner-empty" and
        // "marker-supply-empty" together give a single "토너 없음".
        if (!part.isEmpty() && !parts.contains(part)) parts << part;
    };
    add(message.trimmed());
    for (QString r : reasons) {
        r = r.trimmed();
        if (r.isEmpty() || r == QLatin1String("none")) continue;
        // The suffix is cut off before the lookup: "media-jam-error" becomes "media-jam", which
        // the table turns into "용지 걸림". A reason not in the table stays as the service gave it,
        // minus the suffix.
        for (const char* suffix : {"-error", "-warning", "-report"})
            if (r.endsWith(QLatin1String(suffix))) r.chop(int(qstrlen(suffix)));
        QString said = r;
        for (const auto& [keyword, words] : known)
            if (r == QLatin1String(keyword)) said = QString::fromUtf8(words);
        add(said);
    }
    return parts.join(QStringLiteral(", "));
}

static QString named(const QString& printer) {
    return QStringLiteral("\"%1\"").arg(printer);
}

static QString because(QString reason) {
    // The service's sentences end in a full stop; ours follow them.
    while (reason.endsWith(u'.'))
        reason.chop(1);
    return reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason);
}

QString queueProblem(const QueueState& q) {
    const QString notSent = QStringLiteral("이 인쇄는 보내지 않았습니다.");
    switch (q.kind) {
    case QueueState::Ready:
    // An empty string means there is no problem to tell.
    case QueueState::NoPrinters:
        return QString();
    case QueueState::NoService:
        return QStringLiteral("인쇄 서비스가 실행되고 있지 않습니다%1.\n인쇄 서비스(CUPS)를 시작하거나 "
                              "관리자에게 알린 뒤 다시 인쇄하십시오. %2")
            .arg(q.printer.isEmpty() ? QString() : QStringLiteral(" (프린터 %1)").arg(named(q.printer)), notSent);
    case QueueState::Missing:
        if (q.printer.isEmpty())
            return QStringLiteral("기본 프린터가 정해져 있지 않습니다.\n파일 → 프린터설정에서 프린터를 "
                                  "고르십시오. %1")
                .arg(notSent);
        return QStringLiteral("프린터를 찾을 수 없습니다: %1.\n파일 → 프린터설정에서 프린터를 다시 고르십시오. %2")
            .arg(named(q.printer), notSent);
    case QueueState::Rejecting:
        return QStringLiteral("프린터 %1에서 인쇄 작업을 받지 않고 있습니다%2.\n프린터가 작업을 받게 한 뒤 다시 "
                              "인쇄하십시오. %3")
            .arg(named(q.printer), because(q.reason), notSent);
    case QueueState::Stopped:
        return QStringLiteral("프린터가 멈춰 있습니다: %1%2.\n프린터를 다시 시작한 뒤 인쇄하십시오. %3")
            .arg(named(q.printer), because(q.reason), notSent);
    }
    return QString();
}

// The refusal is checked after each send, so a job counts as taken only when it was sent and not
// refused.
SentJobs sendJobs(PrintQueues& queues, const QString& printer, int count, const std::function<bool(int)>& send) {
    SentJobs out;
    for (int i = 0; i < count; ++i) {
        if (!send(i)) {
            out.problem = QStringLiteral("프린터 %1에 인쇄를 보내지 못했습니다.").arg(named(printer));
            break;
        }
        const QString refused = queues.jobRefusal();
        if (!refused.isEmpty()) {
            out.problem =
                QStringLiteral("프린터 %1에서 인쇄를 받지 않았습니다%2.").arg(named(printer), because(refused));
            break;
        }
        ++out.taken;
    }
    // For example, with a count of 3 and the second job refused, taken is 1 and the message ends
    // "문서 3개 중 1개를 보냈고, 나머지는 보내지 않았습니다."
    if (out.problem.isEmpty()) return out;
    out.problem += u'\n';
    if (out.taken == 0)
        out.problem += QStringLiteral("이 인쇄는 보내지 않았습니다.");
    else
        out.problem += QStringLiteral("문서 %1개 중 %2개를 보냈고, 나머지는 보내지 않았습니다.")
                           .arg(QString::number(count), QString::number(out.taken));
    return out;
}

} // namespace printing
