#include "framework/generators.h"

#include "framework/catalogue.h"
#include "framework/reportunit.h"

#include <algorithm>

namespace framework {

QString failureOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const db::DbError& e) {
        return e.message();
    } catch (const grid::GridError& e) {
        return e.message();
    } catch (const core::ConfigError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QStringLiteral("작업 중에 오류가 났습니다: %1").arg(QString::fromLocal8Bit(e.what()));
    }
    return {};
}

QString runReport(RunContext& ctx) {
    const int id = ctx.doc.reportId();
    const ReportUnit* unit = unitFor(id);
    if (!unit || !unit->built()) {
        const ReportInfo* info = reportById(id);
        return QStringLiteral("%1 보고서(%2)는 아직 실행할 수 없습니다.")
            .arg(info ? info->text : QStringLiteral("알 수 없는"))
            .arg(id);
    }
    const auto& controls = unit->toolbar.controls;
    const bool dateRange = std::find(controls.begin(), controls.end(), QueryControl::DateS) != controls.end() &&
                           std::find(controls.begin(), controls.end(), QueryControl::DateE) != controls.end();
    if (dateRange && ctx.query.dateE < ctx.query.dateS)
        return QStringLiteral("검색종료일(%1)이 검색시작일(%2)보다 앞섭니다. 날짜를 고쳐 주십시오.")
            .arg(ctx.query.dateE.toString(QStringLiteral("yyyy-MM-dd")),
                 ctx.query.dateS.toString(QStringLiteral("yyyy-MM-dd")));
    if (ctx.doc.title().endsWith(partialMark())) ctx.doc.setTitle(ctx.doc.title().chopped(partialMark().size()));
    ctx.doc.setRunning(true);
    QString error;
    {
        core::CommandScope scope(ctx.session);
        try {
            error = failureOf([&] { unit->run(ctx); });
        } catch (const RunCancelled&) {
            // What was read stays, marked as partial: never a half-filled grid that looks whole.
            ctx.stopped = true;
            if (!ctx.doc.title().endsWith(partialMark())) ctx.doc.setTitle(ctx.doc.title() + partialMark());
        }
    }
    ctx.doc.setRunning(false);
    ctx.progress(0);
    ctx.doc.notifyChanged();
    return error;
}

} // namespace framework
