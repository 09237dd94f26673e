#include "reports/walks.h"

#include "reports/common.h"

namespace reports {

namespace {

// Opens the file when it exists and hands it to the reader.
void readIfExists(framework::RunContext& ctx, int department, int period, const QString& path, const FileReader& read) {
    if (!ctx.session.FileExists(path)) return;
    auto database = ctx.session.openReadOnly(path);
    DataFile file{department, period, path, *database};
    read(file);
}

} // namespace

void walkYearlyDatabases(framework::RunContext& ctx, int fromYear, int toYear, const FileReader& read,
                         const std::function<void(int)>& departmentDone) {
    core::Session& s = ctx.session;
    core::DepartmentIteration(
        s, departmentFilter(ctx.query), [](const core::Session& x) { return x.Prefix(28); },
        [&](int department) {
            for (int year = fromYear; year <= toYear; ++year)
                readIfExists(ctx, department, year, s.yearlyDatabase(year), read);
            if (departmentDone) departmentDone(department);
        });
}

void walkMonthlyDatabases(framework::RunContext& ctx, int code, int fromYyyymm, int toYyyymm, const FileReader& read) {
    core::Session& s = ctx.session;
    core::DepartmentIteration(
        s, departmentFilter(ctx.query), [code](const core::Session& x) { return x.Prefix(code); },
        [&](int department) {
            for (int month : core::monthWalk(fromYyyymm, toYyyymm))
                readIfExists(ctx, department, month, s.monthDatabase(code, month), read);
        });
}

void walkDepartmentDatabases(framework::RunContext& ctx, int code, const FileReader& read) {
    core::Session& s = ctx.session;
    core::DepartmentIteration(
        s, departmentFilter(ctx.query), [code](const core::Session& x) { return x.Database(code); },
        [&](int department) { readIfExists(ctx, department, 0, s.Database(code), read); });
}

void forEachRecord(framework::RunContext& ctx, db::Recordset& rs, const std::function<void()>& row) {
    framework::Progress progress(ctx, rs.RecordCount());
    for (; !rs.Eof(); rs.MoveNext()) {
        row();
        progress.step();
    }
}

} // namespace reports
