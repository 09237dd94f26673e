#pragma once
// The way back from a used-fee conversion (report 26). Every backup folder a conversion makes
// ("backup/사용수가변환-<date>-<time>[-n]") holds a manifest, "manifest.json": for each file the
// conversion changed, the file by its suite path, the folder the drive table led to, the
// department whose path it was, its backup in the folder, and digests of the file's content
// before and after the change. "사용수가변환 되돌리기" (--undo FOLDER headless) writes the
// backups of one folder back, each file under the exclusive lock the conversion takes and only
// while it still holds what the conversion left: a file the suite has written since keeps the
// suite's lines and is named. A restore first backs up the files it replaces into a folder of its
// own, with a manifest of its own, so that a restore can be undone in turn.

#include "framework/reportdocument.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace core {
class Session;
}

namespace reports {

// One file a conversion (or a restore) changed.
struct BackupEntry {
    QString suitePath = QString();    // as the set-up names it ("C:\CLINIC\DATA\MONTH\SLIP2603.mdb")
    QString department = QString();   // the department whose path led to it ("01.내과")
    QString folder = QString();       // the folder on this computer the file was in
    QString name = QString();         // the file's name in that folder
    QString backup = QString();       // its backup, relative to the manifest's folder ("1/slip2603.mdb")
    QByteArray before = QByteArray(); // digest of the backup: the file before the change
    // Digest of the file as the change left it after its commit; empty while the commit is not
    // known to have happened (the manifest is written before it, and again after it).
    QByteArray after = QByteArray();
    int lines = 0; // order lines the change wrote
};

// What a backup folder holds.
struct BackupManifest {
    enum Kind { Conversion, Restore };
    Kind kind = Conversion;
    QDateTime made = QDateTime();
    framework::RunConditions conditions = framework::RunConditions(); // of the conversion
    QString undoes = QString(); // a restore: the name of the folder whose change it undid
    std::vector<BackupEntry> files = {};

    // "manifest.json"
    static QString fileName();
    // Writes the manifest into `folder` in one step (a temporary file for the user alone, synced,
    // then put in place): a process killed meanwhile leaves the manifest before or after. Returns
    // "" or a Korean message.
    QString write(const QString& folder) const;
    // Reads the manifest of `folder`; when it is missing or damaged, `problem` says so in Korean
    // and the manifest returned is empty.
    static BackupManifest read(const QString& folder, QString* problem);
    // "사용수가변환" or "사용수가변환 되돌리기".
    QString kindText() const;
};

// Makes a new folder for the user alone in the clinic's "backup" folder, named `name` (with "-2",
// "-3", ... when the name is taken): never a folder another run made. Returns its path; throws
// core::ConfigError saying that nothing was changed when it cannot.
QString makeBackupFolder(const core::Session& s, const QString& name);

// A backup folder as the undo command lists it.
struct BackupFolder {
    QString path = QString(); // absolute
    QString name = QString(); // the folder's own name
    BackupManifest manifest = BackupManifest();
    QString problem = QString(); // why it cannot be undone (no manifest, a damaged one)
    // One line of the list: the time, what was done, the files.
    QString description() const;
};

// The conversions' and restores' backup folders of the clinic, newest first.
std::vector<BackupFolder> listBackupFolders(const core::Session& s);

// One file of a restore: what the check found, then what the restore did.
struct UndoFile {
    enum State {
        Ready,    // holds what the change left: it can be restored
        AsBefore, // already holds what it held before the change: nothing to do
        Changed,  // written since the change: left as it is
        Refused,  // cannot be restored (missing, held by the suite, a backup that is not whole)
        Restored, // written back
    };
    BackupEntry entry = BackupEntry();
    QString path = QString(); // the file on this computer now
    State state = Refused;
    QString reason = QString(); // Korean: why it is not restored
};

// A restore of one backup folder.
struct Undo {
    QString folder = QString(); // the folder undone (absolute)
    BackupManifest manifest = BackupManifest();
    QString problem = QString(); // the folder cannot be undone at all (Korean); nothing is changed
    std::vector<UndoFile> files = {};
    QString backupFolder = QString();  // the restore's own backup folder, once made
    QStringList notes = QStringList(); // what else the user is told (the access log)

    int count(UndoFile::State state) const;
    // Every file of the folder holds what it held before the change (restored now, or before).
    bool complete() const;
    // What a restore will do, for the question before it.
    QString plan() const;
    // What the restore did, for the closing notice.
    QString report() const;
};

// Reads the folder's manifest (a folder name alone is looked for in the clinic's backup folder)
// and checks every file without changing anything: the question before a restore shows this. The
// restore checks each file again under its lock.
Undo planUndo(const core::Session& s, const QString& folder);

// Restores the files found ready: each opened exclusively, checked again, backed up into the
// restore's own folder (its manifest written before the file is), then written back from the
// backup in one transaction. `status` hears which file is in hand. The restore leaves a line in
// the access log. Throws core::ConfigError when the restore's backup folder cannot be made
// (nothing is changed then).
void runUndo(core::Session& s, Undo& undo, const std::function<void(const QString&)>& status = {});

// Lines for a message: at most ten, each on its own indented line, and how many more there were.
QString listed(const QStringList& lines);

} // namespace reports
