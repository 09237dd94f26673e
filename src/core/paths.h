#pragma once
// Resolution of the suite's Windows path texts on this system.
//
// The setup databases name files the Windows way ("C:\CLINIC\DATA\PERSON"). Here a backslash
// is a separator, file and folder names match regardless of letter case, a drive letter (or a
// "\\server\share" prefix) maps to a folder through the drive table "ini/drives.ini" of the
// program folder, and a path without a drive is taken relative to the program folder.

#include <QHash>
#include <QString>
#include <QStringList>

namespace core {

class PathResolver {
public:
    void setAppPath(const QString& nativeFolder);
    const QString& appPath() const { return appPath_; }

    // Reads lines "C:=/srv/clinic" (or a folder relative to the program folder); '#' starts
    // a comment. A missing file leaves the table empty. Returns false when the file exists
    // but cannot be read.
    bool loadDriveTable(const QString& nativeFile);
    void setDrive(const QString& prefix, const QString& nativeFolder);

    // The native path of a suite path; empty when its drive is not in the drive table.
    QString resolve(const QString& suitePath) const;
    bool exists(const QString& suitePath) const;
    // Names of the files in a folder matching a pattern with * and ?, without regard to case,
    // sorted alphabetically (as the file list box lists them); with `folders`, folders too.
    QStringList list(const QString& suiteFolder, const QString& pattern, bool folders = false) const;

    // What the suite path leads to, whatever the text: the identity of the file when it is there,
    // else that of its folder with the name in upper case (a stem such as "...\MONTH\SLIP"). Two
    // paths with the same identity name the same file (a drive letter and a relative path, a
    // symbolic link, another letter case).
    QString identity(const QString& suitePath) const;

    // Why a path does not resolve, for messages; empty when it does.
    QString problem(const QString& suitePath) const;
    // Why the place of a suite path cannot be looked at, which is a fault of the set-up rather
    // than missing data: its drive is not in the drive table, the drive's folder is missing, a
    // folder on the way cannot be read, or the path is a folder where a file should be. Empty
    // when it can be looked at, whether the file is there or not.
    // With `folder`, the path names a folder: it must be readable when it is there.
    QString fault(const QString& suitePath, bool folder = false) const;
    // Set when the drive table exists but could not be read (named in the faults).
    void setDriveTableProblem(const QString& problem) { driveTableProblem_ = problem; }

private:
    QString appPath_;
    QHash<QString, QString> drives_; // upper-case prefix ("C:", "\\SERVER\SHARE") -> folder
    QString driveTableProblem_;
    bool splitRoot(const QString& suitePath, QString* root, QString* rest) const;
};

// A native path matched component by component against the disk, without regard to case.
QString matchCaseInsensitive(const QString& base, const QStringList& components);

} // namespace core
