#pragma once
// The state one running program shares between its windows, reports and printouts: the
// program folder, the departments' setup values, the selected department, the price table,
// the results of the last lookups and the current report. Generators receive it explicitly.

#include "core/database/database.h"
#include "core/paths.h"
#include "core/printsettings.h"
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

class ConfigError : public std::runtime_error {
public:
    explicit ConfigError(const QString& m) : std::runtime_error(m.toStdString()), message_(m) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// Results of the single-record lookups.
struct LookupResults {
    QString LookupName, LookupCode, LookupAnt, LookupTel;
    qint16 InsurerKind = 0;
    QString PatientTel, PatientId, PatientGuardian, PatientPost, PatientAddr1, PatientAddr2;
    QString PatientRegistered; // registration date "yyyymmdd"
    qint16 PatientRoom = 0;
};

class Session {
public:
    Session();
    ~Session();

    // ---- program folder
    // Sets AppPath (the clinic folder) and reads its drive table "ini/drives.ini".
    void setAppPath(const QString& nativeFolder);
    const QString& AppPath() const { return paths_.appPath(); }
    const PathResolver& paths() const { return paths_; }
    // A program file ("ss_tab/report11.ss3"): from the clinic folder, else the program's own copy.
    QString programFile(const QString& relative) const;
    // A file of the program's own under the clinic folder ("ini/Pset.mdb"), for writing.
    QString ownFile(const QString& relative) const;

    // ---- departments
    // Reads setup.mdb, setup2.mdb, ... Throws ConfigError (Korean, naming the file).
    void LoadSetupMatrix();
    int DepartmentCount() const { return departmentCount_; }
    // What the last load found wrong but could live with (two departments of one name: only the
    // first can be chosen), for the user.
    const QStringList& setupWarnings() const { return setupWarnings_; }
    // Setup code (0..500) of department (0..DepartmentCount); "" when unset.
    QString SetupMatrix(int code, int department) const;
    // Makes the first department whose Setup code 12 is `name` the selected one; 0 when none.
    int SelectDepartment(const QString& name);
    int selectedDepartment() const { return selected_; }
    // Setup code of the selected department.
    QString Setup(int code) const { return SetupMatrix(code, selected_); }
    QString database(int code) const { return Setup(code) + QStringLiteral(".mdb"); }
    QString prefix(int code) const { return Setup(code); }
    // Setup code 12 of departments 1..N, sorted ascending (the department combo's entries).
    QStringList sortedDepartmentNames() const;

    // ---- files of the suite (suite paths)
    // Whether a file of the suite is there. A path the set-up makes unreadable (a drive not in
    // the drive table, a folder that cannot be read, a folder where a file should be) is not
    // missing data: it throws ConfigError naming the place.
    bool fileExists(const QString& suitePath) const;
    // The same check for a folder of the suite; a folder that is not there is no fault.
    void checkFolder(const QString& suiteFolder) const;
    std::unique_ptr<db::Database> openReadOnly(const QString& suitePath) const;
    std::unique_ptr<db::Database> openExclusive(const QString& suitePath) const;
    // Date-named databases of the selected department.
    QString yearlyDatabase(int year) const;                 // Setup code 28 & yyyy & ".mdb"
    QString monthDatabase(int setupCode, int yyyymm) const; // Setup code & yymm & ".mdb"
    QString monthlyDatabase(int yyyymm) const { return monthDatabase(30, yyyymm); }
    QString claimMonthDatabase(int yyyymm) const { return monthDatabase(351, yyyymm); }
    // The claim file of a month: Setup code 33 & infix & yymm & ".mdb" (infix "" for general
    // claims, "RE" supplementary, "AD" additional).
    QString claimFile(int yyyymm, const QString& infix = QString()) const;

    // ---- lookups and prices (see Table)
    LookupResults lookup;
    PriceTable prices;

    // ---- privacy
    // Lists show resident registration numbers whole ("주민번호 전체 보기", --show-ids) instead
    // of masked; off unless the user asks.
    bool showWholeIds = false;

    // ---- current report
    PrintSettings printSettings;
    // When the print settings file was last found held by another program (invalid: never).
    QDateTime psetHeldSince;
    qint16 ReportId = 0;
    qint16 CurrentView = 0;
    int ReportWindowCount = 0;
    bool ClosingAll = false;
    // The date the program takes as today (tests set it).
    QDate today() const { return today_.isValid() ? today_ : QDate::currentDate(); }
    void setToday(const QDate& d) { today_ = d; }

    // ---- command scope: lookups may keep their master tables open until the command ends
    void beginCommand();
    void endCommand();
    bool inCommand() const { return commandDepth_ > 0; }
    struct CachedTable;
    CachedTable* cachedTable(const QString& suitePath, const QString& table, const QString& index);

private:
    PathResolver paths_;
    int departmentCount_ = 0;
    QStringList setupWarnings_;
    QVector<QStringList> matrix_; // [department][code]
    int selected_ = 0;
    QString pricesSource_; // the fee master file the prices were read from, with its time and size
    QDate today_;
    int commandDepth_ = 0;
    QHash<QString, std::shared_ptr<CachedTable>> cache_;
    mutable QHash<QString, bool> existing_; // fileExists answers inside a command
    struct RecentTable {
        QString path, table, index;
        CachedTable* entry;
    };
    std::vector<RecentTable> recentTables_; // the tables of cache_ looked up last
};

struct Session::CachedTable {
    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::Recordset> recordset;
    // Rows already sought in this command, by upper-cased key (empty: not found).
    QHash<QString, QVector<QVariant>> memo;
    // The asked fields' places in `recordset`, for the fields asked last.
    QStringList fields;
    QVector<int> fieldIndex;
    // The key asked last, as given, and its row: reports ask the same key many times running.
    QString lastKey;
    QVector<QVariant> lastRow;
    bool hasLast = false;
    // After many different keys the whole table is read once and answered from memory, by
    // exact key and by key with ASCII letters upper-cased (the seek's two tries).
    int misses = 0;
    qint64 rows = -1; // counted when the misses first suggest a read of the table
    bool preloaded = false, seeksOnly = false;
    std::unique_ptr<db::Recordset> whole; // the table read once: row numbers by key below
    QHash<QString, qint64> exact, folded;
};

// Opens a command scope for its lifetime.
class CommandScope {
public:
    explicit CommandScope(Session& s) : s_(s) { s_.beginCommand(); }
    ~CommandScope() { s_.endCommand(); }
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
