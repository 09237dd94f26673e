#pragma once
// The clinic's set-up as the program finds it at start: the clinic folder with its drive
// table, and the setup values of every department (setup.mdb, setup2.mdb, ...). Read once;
// after that only asked. The department a report reads is chosen in the Session built on it.

#include "core/database/database.h"
#include "core/paths.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <stdexcept>

namespace core {

class ConfigError : public std::runtime_error {
public:
    explicit ConfigError(const QString& m) : std::runtime_error(m.toStdString()), message_(m) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

class ClinicSetup {
public:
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
    // The first department whose Setup code 12 is `name`; 0 when none.
    int departmentNamed(const QString& name) const;
    // Setup code 12 of departments 1..N, sorted ascending (the department combo's entries).
    QStringList sortedDepartmentNames() const;

    // ---- files of the suite (suite paths)
    // A folder of the suite whose path the set-up makes unreadable throws ConfigError naming the
    // place; a folder that is not there is no fault.
    void checkFolder(const QString& suiteFolder) const;
    std::unique_ptr<db::Database> openReadOnly(const QString& suitePath) const;
    std::unique_ptr<db::Database> openExclusive(const QString& suitePath) const;

private:
    PathResolver paths_;
    int departmentCount_ = 0;
    QStringList setupWarnings_;
    QVector<QStringList> matrix_; // [department][code]
};

} // namespace core
