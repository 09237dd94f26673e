#include "reports/walks.h"

#include "reports/common.h"

#include <QSet>

namespace reports {

namespace {

// Opens the file when it exists and hands it to the reader. A file this walk has read already,
// under another department's path to it, is not read again.
void readIfExists(framework::RunContext& ctx, int department, int period, const QString& path, const FileReader& read,
                  QSet<QString>& done) {
    framework::keepResponsive(ctx);
    if (!ctx.session.FileExists(path)) return;
    const QString identity = ctx.session.paths().identity(path);
    if (done.contains(identity)) return;
    done.insert(identity);
    auto database = ctx.session.openReadOnly(path);
    DataFile file{department, period, path, *database};
    namingTheFile(path, [&] { read(file); });
}

// The date-named files of a stem ("C:\CLINIC\DATA\YEAR\LIST") that are on disk, by upper-case
// name, so that a walk over a long range looks only at what is there.
QSet<QString> filesOf(const core::Session& s, const QString& stem) {
    const int cut = stem.lastIndexOf(u'\\');
    const QString folder = cut >= 0 ? stem.left(cut) : QString();
    const QString name = cut >= 0 ? stem.mid(cut + 1) : stem;
    // The folder must be readable; a folder that is not there holds no files.
    s.checkFolder(folder);
    QSet<QString> out;
    // Folders too: a folder named like a database is a fault the read names.
    for (const QString& f : s.paths().list(folder, name + QStringLiteral("*.mdb"), true))
        out.insert(f.toUpper());
    return out;
}

QString fileName(const QString& path) {
    return path.mid(path.lastIndexOf(u'\\') + 1).toUpper();
}

} // namespace

void namingTheFile(const QString& path, const std::function<void()>& read) {
    try {
        read();
    } catch (const db::DbError& e) {
        if (!e.path().isEmpty()) throw;
        throw db::DbError(e.kind(), path, QStringLiteral("%1: %2").arg(path, e.message()));
    }
}

void walkYearlyDatabases(framework::RunContext& ctx, int fromYear, int toYear, const FileReader& read,
                         const std::function<void(int)>& departmentDone) {
    core::Session& s = ctx.session;
    QSet<QString> done;
    core::DepartmentIteration(
        s, departmentFilter(ctx.query), [](const core::Session& x) { return x.Prefix(28); },
        [&](int department) {
            const QSet<QString> there = filesOf(s, s.Prefix(28));
            for (int year = fromYear; year <= toYear && !there.isEmpty(); ++year) {
                const QString path = s.yearlyDatabase(year);
                if (there.contains(fileName(path))) readIfExists(ctx, department, year, path, read, done);
            }
            if (departmentDone) departmentDone(department);
        });
}

void walkMonthlyDatabases(framework::RunContext& ctx, int code, int fromYyyymm, int toYyyymm, const FileReader& read) {
    // The files are named by the last two digits of the year: over a hundred years a name comes
    // round again, and the same file would be read twice.
    const int months = (toYyyymm / 100 - fromYyyymm / 100) * 12 + (toYyyymm % 100 - fromYyyymm % 100) + 1;
    if (months > 1200)
        throw core::ConfigError(
            QStringLiteral("검색 기간이 100년을 넘습니다. 월별 자료 파일은 연도의 끝 두 자리로 이름이 붙어 "
                           "같은 파일을 두 번 읽게 되므로, 기간을 100년 안으로 좁혀 주십시오."));
    core::Session& s = ctx.session;
    QSet<QString> done;
    core::DepartmentIteration(
        s, departmentFilter(ctx.query), [code](const core::Session& x) { return x.Prefix(code); },
        [&](int department) {
            const QSet<QString> there = filesOf(s, s.Prefix(code));
            if (there.isEmpty()) return;
            for (int month : core::monthWalk(fromYyyymm, toYyyymm)) {
                const QString path = s.monthDatabase(code, month);
                if (there.contains(fileName(path))) readIfExists(ctx, department, month, path, read, done);
            }
        });
}

void walkDepartmentDatabases(framework::RunContext& ctx, int code, const FileReader& read) {
    core::Session& s = ctx.session;
    QSet<QString> done;
    core::DepartmentIteration(
        s, departmentFilter(ctx.query), [code](const core::Session& x) { return x.Database(code); },
        [&](int department) { readIfExists(ctx, department, 0, s.Database(code), read, done); });
}

void forEachRecord(framework::RunContext& ctx, db::Recordset& rs, const std::function<void()>& row) {
    framework::Progress progress(ctx, rs.RecordCount());
    for (; !rs.Eof(); rs.MoveNext()) {
        row();
        progress.step();
    }
}

} // namespace reports
