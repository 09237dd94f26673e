#include "framework/runner.h"

#include "core/database/jetfile.h"
#include "core/session.h"
#include "framework/accesslog.h"
#include "framework/reportunit.h"

#include <QLocale>
#include <algorithm>

namespace framework {

QString RunOutcome::statusLine(const ReportDocument& doc) const {
    if (stopped && !stopMessage.isEmpty()) return stopMessage;
    // Row counts as the user reads numbers: "379,841행".
    const QLocale ko(QLocale::Korean, QLocale::SouthKorea);
    if (stopped)
        return QStringLiteral("중지했습니다: 읽은 %1행만 보입니다. 합계 등은 빠졌을 수 있습니다 (제목에 표시).")
            .arg(ko.toString(doc.grid(std::max(0, doc.firstVisibleGrid())).MaxRows()));
    const int shown = doc.shownGrid();
    const int rows = shown >= 0 ? doc.grid(shown).MaxRows() : 0;
    QString line = !doneMessage.isEmpty() ? doneMessage
                   : rows > 0 ? QStringLiteral("%1: %2행을 만들었습니다.").arg(doc.caption(), ko.toString(rows))
                              : QStringLiteral("%1: 조건에 맞는 자료가 없습니다.").arg(doc.caption());
    for (const QString& n : notes)
        line += u' ' + n;
    if (!missingFiles.isEmpty()) line += u' ' + missingFilesNote(missingFiles);
    return line;
}

QString missingFilesNote(const QStringList& files) {
    return files.isEmpty() ? QString() : QStringLiteral("파일 %1개 없음").arg(files.size());
}

QString missingFilesList(const QStringList& files) {
    if (files.isEmpty()) return {};
    // A long list (a range of many years) is cut where a message box would run off the screen.
    constexpr int kShown = 30;
    QString list = files.mid(0, kShown).join(u'\n');
    if (files.size() > kShown) list += QStringLiteral("\n… 외 %1개").arg(files.size() - kShown);
    return QStringLiteral("다음 파일이 없어 그 자료는 결과에 들어 있지 않습니다:\n") + list;
}

RunOutcome runReport(core::Session& session, QueryState& conditions, ReportDocument& doc, RunFeedback& feedback,
                     const DialogInputs* inputs) {
    RunOutcome outcome;
    const int id = doc.reportId();
    const ReportUnit* unit = unitFor(id);
    if (!unit || !unit->built()) {
        outcome.failure = QStringLiteral("%1 보고서(%2)는 아직 실행할 수 없습니다.")
                              .arg(unit ? unit->caption : QStringLiteral("알 수 없는"))
                              .arg(id);
        return outcome;
    }
    const auto& controls = unit->toolbar.controls;
    const bool dateRange = std::find(controls.begin(), controls.end(), QueryControl::DateS) != controls.end() &&
                           std::find(controls.begin(), controls.end(), QueryControl::DateE) != controls.end();
    if (dateRange && conditions.dateE < conditions.dateS) {
        outcome.failure = QStringLiteral("검색종료일(%1)이 검색시작일(%2)보다 앞섭니다. 날짜를 고쳐 주십시오.")
                              .arg(conditions.dateE.toString(QStringLiteral("yyyy-MM-dd")),
                                   conditions.dateS.toString(QStringLiteral("yyyy-MM-dd")));
        return outcome;
    }
    if (doc.title().endsWith(partialMark())) doc.setTitle(doc.title().chopped(partialMark().size()));
    RunContext ctx{session, conditions, doc, &feedback, inputs};
    doc.setLastConditions(runConditions(conditions, id));
    doc.setRunning(true);
    session.takePriceNotes();
    {
        core::CommandScope scope(session);
        try {
            outcome.failure = failureOf([&] { unit->run(ctx); });
        } catch (const RunCancelled&) {
            // What was read stays, marked as partial: never a half-filled grid that looks whole.
            ctx.stopped = true;
            if (!doc.title().endsWith(partialMark())) doc.setTitle(doc.title() + partialMark());
        }
    }
    doc.setRunning(false);
    feedback.progress(0);
    doc.notifyChanged();
    outcome.stopped = ctx.stopped;
    outcome.stopMessage = ctx.stopMessage;
    outcome.doneMessage = ctx.doneMessage;
    outcome.notes = session.takePriceNotes();
    outcome.missingFiles = ctx.missingFiles;
    doc.setMissingFiles(ctx.missingFiles);
    // Every run leaves a line in the access log, whatever came of it; a log that cannot be
    // written is told, never in the way. A run that missed files or was stopped is marked partial.
    AccessRecord record = accessRecord(doc, ctx.converted ? Access::Convert : Access::Run);
    if (!outcome.missingFiles.isEmpty())
        record.partial = missingFilesNote(outcome.missingFiles);
    else if (outcome.stopped)
        record.partial = QStringLiteral("중지");
    const QString logProblem = logAccess(session, record);
    if (!logProblem.isEmpty()) feedback.notice(logProblem);
    // A cache folder of the Access files' copies that was not used (it is not the user's own).
    if (const QString cache = db::takeJetNotice(); !cache.isEmpty()) feedback.notice(cache);
    return outcome;
}

StandaloneRun::StandaloneRun(core::Session& session, int reportId, const QDate& today, RunFeedback& feedback,
                             std::function<void(ReportDocument&)> readPrintSettings)
    : session_(session), feedback_(feedback), toolbar_(session, query_) {
    toolbar_.fillQueryControls(today);
    doc_.reset(createReportDocument(session, reportId));
    doc_->setPrintSettingsSource(std::move(readPrintSettings));
    for (const QString& p : doc_->setupProblems())
        feedback_.notice(p);
    toolbar_.SetQueryControl(doc_->caption(), doc_.get());
}

StandaloneRun::~StandaloneRun() = default;

} // namespace framework
