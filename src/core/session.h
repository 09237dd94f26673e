#pragma once
// The state one running program shares between its windows, reports and printouts: the
// clinic's set-up with the department chosen in it, the price table and what the current command
// remembers. Windows keep their own state (the report and view in front, the windows open), and
// each report document its print settings. Generators receive it explicitly.

#include "core/clinicsetup.h"
#include "core/database/database.h"
#include "core/lookupcache.h"
#include "core/values.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

namespace core {

// Today by the program's clock: the computer's date, unless the environment variable
// MARVANE_TODAY names another one (YYYY-MM-DD). Runs that must not depend on the day they run
// on (the tests) set it; the year and month lists start from it.
QDate programToday();

class Session : public ClinicSetup {
public:
    Session();
    ~Session();

    // Reads the departments' set-up again (see ClinicSetup); no department is selected after.
    void LoadSetupMatrix();

    // ---- the department a report reads
    // Makes the first department whose Setup code 12 is `name` the selected one; 0 when none.
    int SelectDepartment(const QString& name);
    int selectedDepartment() const { return selected_; }
    // Setup code of the selected department.
    QString Setup(int code) const { return SetupMatrix(code, selected_); }
    QString database(int code) const { return Setup(code) + QStringLiteral(".mdb"); }
    QString prefix(int code) const { return Setup(code); }

    // ---- files of the suite (suite paths)
    // Whether a file of the suite is there. A path the set-up makes unreadable (a drive not in
    // the drive table, a folder that cannot be read, a folder where a file should be) is not
    // missing data: it throws ConfigError naming the place. Inside a command the answer is kept.
    bool fileExists(const QString& suitePath) const;
    // Date-named databases of the selected department.
    QString yearlyDatabase(int year) const;                 // Setup code 28 & yyyy & ".mdb"
    QString monthDatabase(int setupCode, int yyyymm) const; // Setup code & yymm & ".mdb"
    QString monthlyDatabase(int yyyymm) const { return monthDatabase(30, yyyymm); }
    QString claimMonthDatabase(int yyyymm) const { return monthDatabase(351, yyyymm); }
    // The claim file of a month: Setup code 33 & infix & yymm & ".mdb" (infix "" for general
    // claims, "RE" supplementary, "AD" additional).
    QString claimFile(int yyyymm, const QString& infix = QString()) const;

    // ---- what the current command remembers (see CommandScope and Table)
    LookupCache& lookups() const { return lookups_; }
    bool inCommand() const { return lookups_.active(); }

    // ---- prices of the selected department's fee master
    PriceTable prices;
    // A fee master the set-up makes unreachable (a drive not in the drive table, ...) is passed
    // over when its department is selected, as a missing one is: a report that needs no prices
    // runs on. A report that needs the selected department's prices asks here first: it throws
    // ConfigError naming the department and the place when they could not be read.
    void requirePrices() const;
    // The departments whose prices could not be read since the last call, one Korean line each
    // (for the status line after a run).
    QStringList takePriceNotes();

    // ---- privacy
    // Lists show resident registration numbers whole ("주민번호 전체 보기", --show-ids) instead
    // of masked; off unless the user asks.
    bool showWholeIds = false;

    // The date the program takes as today: the one set here (tests), else the program's clock.
    QDate today() const { return today_.isValid() ? today_ : programToday(); }
    void setToday(const QDate& d) { today_ = d; }

private:
    int selected_ = 0;
    QString pricesSource_; // the fee master file the prices were read from, with its time and size
    QString pricesFault_;  // why the selected department's fee master could not be reached
    QStringList priceNotes_;
    QDate today_;
    mutable LookupCache lookups_;
};

// Opens a command scope for its lifetime.
class CommandScope {
public:
    explicit CommandScope(Session& s) : s_(s) { s_.lookups().begin(); }
    ~CommandScope() { s_.lookups().end(); }
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;

private:
    Session& s_;
};

// Walks the departments a report reads: every department when `departmentFilter` is empty,
// else those whose Setup code 12 equals it; each is selected in turn, and one whose key path
// (computed after selecting it) leads to the same file or stem as that of a department taken
// before is skipped, so data shared by departments is read once, under the first of them.
void DepartmentIteration(Session& s, const QString& departmentFilter,
                         const std::function<QString(const Session&)>& keyPath,
                         const std::function<void(int department)>& read);

// Years from the year of `from` to that of `to`, inclusive.
QVector<int> yearWalk(const QDate& from, const QDate& to);
// Months yyyymm from `from` to `to`, inclusive (200012 is followed by 200101).
QVector<int> monthWalk(int fromYyyymm, int toYyyymm);
inline int yyyymm(const QDate& d) {
    return d.year() * 100 + d.month();
}
// Characters 3..6 of yyyymm: the "yymm" of monthly file names.
QString yymmText(int yyyymm);

} // namespace core
