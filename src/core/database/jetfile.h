#pragma once
// The suite's own Jet (Access 97/2000) files, strictly read-only. Each Jet file has a SQLite copy
// in the user's cache folder; a table is copied into it the first time a command reads it, and
// the copy is used for as long as the Jet file keeps its state: its size, times and identity,
// and its bytes (a digest) where its times may not show a change. A Jet file is read from a
// snapshot (a private copy of its bytes that shows one state of it), since the suite writes its
// files all day; the copy records the snapshot's stamp and digest. mdbtools reads the snapshot in
// a process of its own (marvane-jet-reader), so that a damaged file it crashes on ends as a
// damaged file, never as the end of the program. The Jet SQL of the reports then runs on the
// copy through the SQLite engine. Copies, snapshots and the cache folder are the user's alone.

#include "core/database/database.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace db {

// Whether the file starts as a Jet or ACE database does.
bool isJetFile(const QString& path);

// Code page of Jet 3 text (Jet 4 text is Unicode): as set here, else as the environment variable
// MDB_JET3_CHARSET says, else "" (the default): each file's own, as its header declares it, and
// CP949 (Korean Windows) for a file that declares none.
void setJet3Charset(const QString& charset);
QString jet3Charset();

// The cache folder of the SQLite copies (default: the user's cache folder, "jet" under it). A
// folder that is not the user's own is never used: the run then keeps its copies in a private
// folder of its own, removed when it ends, and says so once (takeJetNotice).
void setJetCacheFolder(const QString& folder);
QString jetCacheFolder();

// A sentence to tell the user once, "" when there is none: why the cache folder was not used.
QString takeJetNotice();

// The reading process's program (default: marvane-jet-reader where the build or the package puts
// it), and how long it may be silent before it counts as stuck in a damaged file (0: a minute).
// For tests.
void setJetReaderProgram(const QString& program);
void setJetReaderSilenceLimit(int ms);

// Opens a Jet file read-only through its cached copy. A writable or exclusive open is refused
// with a message naming the conversion tool.
std::unique_ptr<Database> openJet(const QString& path, bool exclusive, bool readOnly);

// Copies every table of a Jet file into a new SQLite file (the conversion tool), made for the
// user alone. `progress` is told each table's name and rows as they are copied. Throws DbError
// (a damaged file names the file and the table, also when the reading process crashed on it);
// the target is written whole or not at all.
struct JetCopyStats {
    int tables = 0;
    qint64 rows = 0;
};
JetCopyStats convertJetFile(const QString& jetPath, const QString& sqlitePath,
                            const std::function<void(const QString& table, qint64 rows)>& progress = {});

} // namespace db
