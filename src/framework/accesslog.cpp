#include "framework/accesslog.h"

#include "core/atomicfile.h"
#include "core/platform.h"
#include "core/session.h"
#include "framework/gridactions.h"
#include "framework/querytoolbar.h"
#include "framework/reportunit.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <algorithm>
#include <cerrno>
#include <string>

namespace framework {

QString accessActionText(Access a) {
    switch (a) {
    case Access::Run:
        return QStringLiteral("조회");
    case Access::Print:
        return QStringLiteral("인쇄");
    case Access::Export:
        return QStringLiteral("내보내기");
    case Access::Convert:
        return QStringLiteral("변환");
    case Access::Restore:
        return QStringLiteral("되돌리기");
    }
    return {};
}

RunConditions runConditions(const QueryState& q, int reportId) {
    RunConditions c;
    const ReportUnit* unit = unitFor(reportId);
    if (!unit) return c;
    const auto& controls = unit->toolbar.controls;
    auto shows = [&](QueryControl k) { return std::find(controls.begin(), controls.end(), k) != controls.end(); };
    const QString day = QStringLiteral("yyyy-MM-dd");
    if (shows(QueryControl::DateS) && shows(QueryControl::DateE)) {
        c.period = q.dateS.toString(day) + u'~' + q.dateE.toString(day);
    } else if (shows(QueryControl::ComboY)) {
        // The month read (a claim month); a report that also takes a date prices on it.
        c.period = (q.comboY.text() + u' ' + (shows(QueryControl::ComboM) ? q.comboM.text() : QString())).trimmed();
        if (shows(QueryControl::DateS)) c.period += QStringLiteral(" (기준일 %1)").arg(q.dateS.toString(day));
    } else if (shows(QueryControl::DateS)) {
        c.period = q.dateS.toString(day);
    }
    if (shows(QueryControl::Combo3)) {
        const QString d = q.combo[3].text().trimmed();
        c.department = d.isEmpty() ? QStringLiteral("전체") : d;
    }
    if (shows(QueryControl::Mask)) c.chartNumber = q.mask.trimmed();
    return c;
}

AccessRecord accessRecord(const ReportDocument& doc, Access action, const QString& target, int grid) {
    AccessRecord r;
    r.reportId = doc.reportId();
    r.report = doc.caption();
    r.conditions = doc.lastConditions();
    const int g = grid >= 0 ? grid : doc.shownGrid();
    r.rows = g >= 0 && g < ReportDocument::GridCount ? doc.grid(g).MaxRows() : -1;
    r.action = action;
    r.target = target;
    return r;
}

QByteArray accessLogHeader() {
    return QByteArrayLiteral("\xEF\xBB\xBF") +
           QStringLiteral("일시,사용자,컴퓨터,번호,보고서,기간,진료과,챠트번호,행수,작업,파일 또는 프린터\r\n")
               .toUtf8();
}

QByteArray accessLogLine(const AccessRecord& r, const QString& user, const QString& host) {
    const QDateTime when = r.when.isValid() ? r.when : QDateTime::currentDateTime();
    const QStringList fields = {when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                user,
                                host,
                                r.reportId > 0 ? QString::number(r.reportId) : QString(),
                                r.report,
                                r.conditions.period,
                                r.conditions.department,
                                r.conditions.chartNumber,
                                r.rows >= 0 ? QString::number(r.rows) : QString(),
                                accessActionText(r.action) +
                                    (r.partial.isEmpty() ? QString() : QStringLiteral("(일부: %1)").arg(r.partial)),
                                r.target};
    std::string out;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0) out += ',';
        appendCsvField(out, fields[i]);
    }
    out += "\r\n";
    return QByteArray(out.data(), qsizetype(out.size()));
}

QString accessLogFile(const QString& folder, int year) {
    return QDir(folder).filePath(QStringLiteral("log/access-%1.csv").arg(year));
}

namespace {

struct LogState {
    QString fallback; // "" = the user's data folder
    bool toldFallback = false;
    bool toldFailure = false;
};

LogState& state() {
    static LogState s;
    return s;
}

// Appends to the log of `folder`; 0 or the system's error number.
int appendTo(const QString& folder, int year, const QByteArray& line, bool privateFolder) {
    if (folder.isEmpty()) return ENOENT;
    const QString logFolder = QDir(folder).filePath(QStringLiteral("log"));
    int error = 0;
    // The clinic's log folder is made for the user alone when it is new; one that is there
    // (shared by the clinic's computers) keeps its permissions. The user's own is kept private.
    if (!core::platform::makePrivateFolders(logFolder, &error, privateFolder)) return error;
    return core::platform::appendLine(accessLogFile(folder, year), accessLogHeader(), line);
}

} // namespace

QString accessLogFallbackFolder() {
    if (!state().fallback.isEmpty()) return state().fallback;
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QString logAccess(const core::Session& s, AccessRecord r) {
    if (!r.when.isValid()) r.when = QDateTime::currentDateTime();
    const QByteArray line = accessLogLine(r, core::platform::userName(), QSysInfo::machineHostName());
    const int year = r.when.date().year();
    LogState& st = state();
    const int clinicError = appendTo(s.AppPath(), year, line, false);
    if (clinicError == 0) return {};
    const QString own = accessLogFallbackFolder();
    const int ownError = appendTo(own, year, line, true);
    if (ownError == 0) {
        if (st.toldFallback) return {};
        st.toldFallback = true;
        return QStringLiteral("접근 기록을 진료 프로그램 폴더의 %1 에 쓸 수 없어 (%2) 이 사용자의 폴더 %3 에 씁니다.")
            .arg(accessLogFile(s.AppPath(), year), core::writeFailureReason(clinicError), accessLogFile(own, year));
    }
    if (st.toldFailure) return {};
    st.toldFailure = true;
    return QStringLiteral("접근 기록 %1 을(를) 쓰지 못했습니다 (%2). 작업은 그대로 계속합니다.")
        .arg(accessLogFile(s.AppPath(), year), core::writeFailureReason(clinicError));
}

void setAccessLogFallbackFolder(const QString& folder) {
    state().fallback = folder;
}

void resetAccessLogNotices() {
    state().toldFallback = false;
    state().toldFailure = false;
}

} // namespace framework
