#pragma once
// The walks every report reads its data through: the departments chosen on the toolbar and, for
// each of them, its yearly visit databases, its monthly databases, one database of its own or its
// claim files. Data shared by departments is read once, under the first of them; a date-named
// database that does not exist is skipped without a message.

#include "framework/generators.h"
#include "framework/reportunit.h"

#include <QList>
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

// A kind of claim files: the infix of their names after "ASK" ("" general claims, "RE"
// supplementary, "AD" additional) and its name.
struct ClaimKind {
    QString infix, name;
};
// The kind of report 51's first option list entry (0 general, 1 supplementary, 2 additional).
ClaimKind claimKind(int index);

// One claim file of the file list ("청구 파일 선택").
struct ClaimFileLine {
    int department = 0;     // its department, selected while it is read
    QString departmentName; // Setup code 12 without its number ("내과")
    int year = 0, month = 0;
    QString kind; // the kind's name, shown when the list shows kinds; "" otherwise
    QString path; // the suite's path of the file
    // The line as the list shows it: the department in 10 characters, the year in 5 ("2026년"),
    // "MM월 ", the kind, and the path from character 61.
    QString text() const;
};

// What the claim file dialog works on: the lines to offer, and the indexes of the lines the user
// chose.
struct ClaimFilesDialog : framework::ConditionDialog {
    explicit ClaimFilesDialog(const QList<ClaimFileLine>& l) : lines(l) {}
    const QList<ClaimFileLine>& lines;
    QList<int> chosen;
};

// The claim files of `kind` of the toolbar's year, of each department chosen on the toolbar (a
// folder shared by departments listed once): the lines of the file list.
QList<ClaimFileLine> listClaimFiles(framework::RunContext& ctx, const ClaimKind& kind, bool showKind);

// The claim files (Setup code 33 & kind & yymm & ".mdb"): the file of the toolbar's month of each
// department, or, when the toolbar names no month, the files the user picks from the list (a
// headless run names them with --claim-files; a pick that names no listed file is a ConfigError).
// `period` is the file's yyyymm.
void walkClaimFiles(framework::RunContext& ctx, const ClaimKind& kind, bool showKind, const FileReader& read);
// The option that stands for the claim file list in headless runs.
const framework::DialogOption& claimFilesOption();

// Runs a reader of the file at `path`; a problem it meets that names no file (a field the query
// lacks, an amount no record can hold) is reported as the file's.
void namingTheFile(const QString& path, const std::function<void()>& read);

// Calls `row` for each record of the recordset, from the current one to the end, stepping the
// progress panel.
void forEachRecord(framework::RunContext& ctx, db::Recordset& rs, const std::function<void()>& row);

} // namespace reports
