#pragma once
// The clinic's access log: one line for every look at patient data — a report run, a print, an
// export, a conversion and its undoing — in "log/access-YYYY.csv" of the clinic folder (UTF-8
// with a byte-order mark, so that Excel opens it as it is). Lines are only ever appended, each in one write of its
// own and synced to disk, so that lines of several computers writing at once never mix. When the
// clinic folder cannot be written the log goes to the user's own data folder. Logging never stops
// the user's work: what went wrong is said once.

#include "framework/reportdocument.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace core {
class Session;
}

namespace framework {

struct QueryState;

// What was done with the data.
enum class Access { Run, Print, Export, Convert, Restore };
// "조회", "인쇄", "내보내기", "변환", "되돌리기" (a conversion's files written back from its backup).
QString accessActionText(Access a);

// One line of the log.
struct AccessRecord {
    QDateTime when = QDateTime(); // invalid: now
    int reportId = 0;
    QString report = QString(); // the report's caption
    RunConditions conditions = RunConditions();
    qint64 rows = -1; // -1: not counted
    Access action = Access::Run;
    QString target = QString(); // the file written or the printer
    // Why a run's result is partial ("파일 2개 없음", "중지"): the action reads "조회(일부: 중지)".
    QString partial = QString();
};

// The conditions of a run as the log names them, from the toolbar controls the report uses: the
// period ("2026-03-01~2026-03-31", or the year and month), the department ("전체" when none is
// chosen) and the chart number typed.
RunConditions runConditions(const QueryState& q, int reportId);

// A record of what the document shows: its report, the conditions it last ran with and the rows
// of grid `grid` (-1: the grid the window shows).
AccessRecord accessRecord(const ReportDocument& doc, Access action, const QString& target = QString(), int grid = -1);

// The columns of the log, its first line.
QByteArray accessLogHeader();
// A line of the log (UTF-8, CRLF): fields quoted as the program's CSV exports quote them, a text
// that Excel would take for a formula kept as text.
QByteArray accessLogLine(const AccessRecord& r, const QString& user, const QString& host);

// The log file of `year` in `folder` (the clinic folder or the user's data folder).
QString accessLogFile(const QString& folder, int year);

// Appends the record to the log of the session's clinic folder, else of the user's data folder.
// Returns "" or a Korean message to show the user: that the log went to the user's data folder,
// or that it could not be written — each said once while the program runs.
QString logAccess(const core::Session& s, AccessRecord r);

// The folder used when the clinic folder cannot be written ("" = the user's data folder), and
// forgetting what was said (tests).
void setAccessLogFallbackFolder(const QString& folder);
// The folder whose log/access-YYYY.csv takes the lines the clinic folder cannot.
QString accessLogFallbackFolder();
void resetAccessLogNotices();

} // namespace framework
