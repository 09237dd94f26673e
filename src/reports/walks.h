#pragma once
// The walks every report reads its data through: the departments chosen on the toolbar and, for
// each of them, its yearly visit databases, its monthly databases or one database of its own.
// Data shared by departments is read once, under the first of them; a date-named database that
// does not exist is skipped without a message.

#include "framework/generators.h"

#include <QString>
#include <functional>

namespace reports {

// One database of one department, open read-only while the reader runs.
struct DataFile {
    int department; // selected while the file is read
    int period;     // the year (yyyy) or month (yyyymm) of a date-named file; 0 otherwise
    QString path;   // the suite's path of the file
    db::Database& database;
};
using FileReader = std::function<void(DataFile& file)>;

// The yearly visit databases (Setup code 28 & yyyy & ".mdb") of the years fromYear..toYear.
// `departmentDone`, when given, is called after each department's last year.
void walkYearlyDatabases(framework::RunContext& ctx, int fromYear, int toYear, const FileReader& read,
                         const std::function<void(int department)>& departmentDone = {});

// The monthly databases of Setup code `setupCode` & yymm & ".mdb" (30 the orders, 351 the claim
// details) for the months fromYyyymm..toYyyymm.
void walkMonthlyDatabases(framework::RunContext& ctx, int setupCode, int fromYyyymm, int toYyyymm,
                          const FileReader& read);

// The database of Setup code `setupCode` & ".mdb" of each department.
void walkDepartmentDatabases(framework::RunContext& ctx, int setupCode, const FileReader& read);

// Runs a reader of the file at `path`; a problem it meets that names no file (a field the query
// lacks, an amount no record can hold) is reported as the file's.
void namingTheFile(const QString& path, const std::function<void()>& read);

// Calls `row` for each record of the recordset, from the current one to the end, stepping the
// progress panel.
void forEachRecord(framework::RunContext& ctx, db::Recordset& rs, const std::function<void()>& row);

} // namespace reports
