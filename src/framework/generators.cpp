#include "framework/generators.h"

#include "framework/catalogue.h"

namespace framework {

static QHash<int, Generator>& registry() {
    static QHash<int, Generator> r;
    return r;
}

void registerGenerator(int id, Generator g) { registry().insert(id, std::move(g)); }

const Generator* generatorFor(int id) {
    auto it = registry().constFind(id);
    return it == registry().constEnd() ? nullptr : &*it;
}

QString runReport(RunContext& ctx) {
    const int id = ctx.doc.reportId();
    const Generator* g = generatorFor(id);
    if (!g) {
        const ReportInfo* info = reportById(id);
        return QStringLiteral("%1 보고서(%2)는 아직 실행할 수 없습니다.")
            .arg(info ? info->text : QStringLiteral("알 수 없는"))
            .arg(id);
    }
    ctx.doc.setRunning(true);
    QString error;
    {
        core::CommandScope scope(ctx.session);
        try {
            (*g)(ctx);
        } catch (const db::DbError& e) {
            error = e.message();
        } catch (const grid::GridError& e) {
            error = e.message();
        } catch (const core::ConfigError& e) {
            error = e.message();
        }
    }
    ctx.doc.setRunning(false);
    ctx.progress(0);
    ctx.doc.notifyChanged();
    return error;
}

} // namespace framework
