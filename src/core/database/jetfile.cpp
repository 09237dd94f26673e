#include "core/database/jetfile.h"

#include "core/database/jetchild.h"
#include "core/database/sqlite_engine.h"
#include "core/platform.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sqlite3.h>
#include <utility>
#include <vector>

namespace db {

namespace {

using core::platform::CopiedState;
using core::platform::FileStamp;
using core::platform::PrivateTemporaryFile;

QString& charsetSetting() {
    static QString c;
    return c;
}

QString& cacheSetting() {
    static QString c;
    return c;
}

QString& readerSetting() {
    static QString r;
    return r;
}

// The version of the copies' layout; it is part of the copies' names, so that a copy made by
// another layout (and whatever lies beside it) is never opened.
constexpr int kCacheVersion = 3;

// Names of our own files in progress in the cache folder (copies being made, snapshots).
const QString kTemporaryPrefix = QStringLiteral("tmp-");

// A temporary file left by a process that ended is removed once it is this old and unlocked.
constexpr int kAbandonedAfterSeconds = 60;

// The reading process says how far it got at least every half second; one silent for this long
// is stuck in a damaged file and is ended.
constexpr int kReaderSilenceMs = 60 * 1000;

int& silenceSetting() {
    static int ms = 0;
    return ms;
}

int readerSilenceMs() {
    return silenceSetting() > 0 ? silenceSetting() : kReaderSilenceMs;
}

DbError refuse(DbError::Kind kind, const QString& path, const QString& why) {
    return DbError(kind, path, QStringLiteral("%1 (Access 파일): %2").arg(path, why));
}

QString systemError(int error) {
    return QString::fromLocal8Bit(strerror(error));
}

// The cache folder as this process uses it: the one set (or the user's), or, when that is not the
// user's own, a private folder of this process that goes when it ends.
struct CacheFolders {
    QString ownFolder; // of this process, made when first needed
    QString notice;    // to tell the user, once
    QStringList told;  // folders already told about
    ~CacheFolders() {
        if (!ownFolder.isEmpty()) QDir(ownFolder).removeRecursively();
    }
};

CacheFolders& cacheFolders() {
    static CacheFolders f;
    return f;
}

// A folder of this process alone, for the copies of a run that may not use the cache folder.
QString ownCacheFolder(const QString& refused) {
    CacheFolders& f = cacheFolders();
    if (f.ownFolder.isEmpty() || !core::platform::isOwnFolder(f.ownFolder)) {
        f.ownFolder = core::platform::makePrivateTemporaryFolder(QDir::tempPath(), QStringLiteral("marvane-jet-"));
        if (f.ownFolder.isEmpty() || !core::platform::isOwnFolder(f.ownFolder))
            throw DbError(DbError::Other, refused,
                          QStringLiteral("Access 파일의 사본을 둘 곳이 없습니다: %1 도, 임시 폴더 %2 도 쓸 수 "
                                         "없습니다.")
                              .arg(refused, QDir::tempPath()));
    }
    return f.ownFolder;
}

// The cache folder, made for the user alone (and closed to others when found open). A folder
// that is not the user's own (made by another account, or in a folder others may change) is
// never used: whoever owns it could put a copy of their own there and have it read as the
// suite's data. The run then reads without a cache, and says so once.
QString readyCacheFolder() {
    const QString folder = jetCacheFolder();
    int error = 0;
    QString owner;
    if (core::platform::makePrivateFolders(folder, &error, false)) {
        if (core::platform::isOwnFolder(folder, &owner)) {
            if (!core::platform::makePrivateFolders(folder, &error))
                throw DbError(DbError::Other, folder,
                              QStringLiteral("사본을 둘 폴더 %1 을(를) 다른 사용자에게 닫을 수 없습니다: %2")
                                  .arg(folder, systemError(error)));
            return folder;
        }
    }
    CacheFolders& f = cacheFolders();
    if (!f.told.contains(folder)) {
        f.told << folder;
        f.notice = owner.isEmpty()
                       ? QStringLiteral("Access 파일의 사본을 둘 폴더 %1 을(를) 쓸 수 없어 (%2) 이번 실행의 사본은 "
                                        "따로 두었다가 끝날 때 지웁니다.")
                             .arg(folder, systemError(error != 0 ? error : ENOTDIR))
                       : QStringLiteral("Access 파일의 사본을 둘 폴더 %1 은(는) 이 사용자(%2)의 것이 아니어서 (%3 의 "
                                        "것입니다) 쓰지 않습니다. 이번 실행의 사본은 따로 두었다가 끝날 때 지웁니다.")
                             .arg(folder, core::platform::userName(), owner);
    }
    return ownCacheFolder(folder);
}

// The reading process's program: beside this one's in the build tree and where the package
// installs it.
QString jetReaderProgram() {
    if (!readerSetting().isEmpty()) return readerSetting();
    return core::platform::programBeside(QStringLiteral("marvane-jet-reader"), QStringLiteral(MARVANE_READER_DIR),
                                         QStringLiteral(MARVANE_READER_FROM_BIN));
}

// One Jet file read by a process of its own (see jetchild.h), from a snapshot. Whatever ends that
// process before it answers (a crash inside mdbtools, a read without end) is a damaged file,
// named with the table being read; the program goes on.
class JetChild {
public:
    JetChild(const QString& snapshot, const QString& shownAs) : shown_(shownAs) {
        process_.setProgram(jetReaderProgram());
        process_.setArguments({snapshot, shownAs, jet3Charset()});
        process_.setStandardErrorFile(QProcess::nullDevice());
        process_.start();
        if (!process_.waitForStarted(readerSilenceMs()))
            throw DbError(DbError::Other, shownAs,
                          QStringLiteral("%1 을(를) 읽을 프로그램 %2 을(를) 시작할 수 없습니다: %3")
                              .arg(shownAs, process_.program(), process_.errorString()));
        try {
            for (;;) {
                const QStringList w = next();
                if (w[0] == QLatin1String("catalogue"))
                    charset_ = w.value(1);
                else if (w[0] == QLatin1String("table"))
                    tables_ << w.value(1);
                else if (w[0] == QLatin1String("ready"))
                    break;
                else
                    throw answered(w);
            }
        } catch (...) {
            stop();
            throw;
        }
    }
    ~JetChild() { stop(); }
    JetChild(const JetChild&) = delete;
    JetChild& operator=(const JetChild&) = delete;

    const QStringList& tables() const { return tables_; }
    // The code page Jet 3 text is read in ("" for Jet 4, whose text is Unicode).
    const QString& charset() const { return charset_; }

    // Copies the table into the SQLite file at `sqlitePath` (in one transaction of the reading
    // process, which a crash leaves for the file's next opener to roll back). Returns the rows.
    qint64 copy(const QString& table, const QString& sqlitePath, const std::function<void(qint64)>& rows = {}) {
        reading_ = table;
        process_.write(jetchild::line({QStringLiteral("copy"), table, sqlitePath}));
        if (!process_.waitForBytesWritten(readerSilenceMs()) && process_.bytesToWrite() > 0) throw ended();
        for (;;) {
            const QStringList w = next();
            if (w[0] == QLatin1String("rows")) {
                if (rows) rows(w.value(1).toLongLong());
            } else if (w[0] == QLatin1String("done")) {
                reading_.clear();
                return w.value(1).toLongLong();
            } else {
                throw answered(w);
            }
        }
    }

private:
    QString shown_;
    QProcess process_;
    QStringList tables_;
    QString charset_;
    QString reading_; // the table asked for ("": the catalogue)

    // Ends the reading process: its input ends, and one that does not end then is ended.
    void stop() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.closeWriteChannel();
        if (!process_.waitForFinished(2000)) {
            process_.kill();
            process_.waitForFinished(2000);
        }
    }

    // The next answer.
    QStringList next() {
        while (!process_.canReadLine()) {
            if (process_.waitForReadyRead(readerSilenceMs())) continue;
            if (process_.canReadLine()) break;
            if (process_.state() == QProcess::NotRunning) throw ended();
            // Silent for so long: stuck in the file.
            process_.kill();
            process_.waitForFinished(2000);
            throw damaged(QStringLiteral("%1초 동안 읽지 못했습니다").arg(std::max(1, readerSilenceMs() / 1000)));
        }
        QStringList w = jetchild::words(process_.readLine());
        if (w.isEmpty() || w[0].isEmpty()) throw damaged(QStringLiteral("읽는 프로그램의 대답을 알 수 없습니다"));
        return w;
    }

    DbError damaged(const QString& why) const {
        const QString what =
            reading_.isEmpty() ? QStringLiteral("표 목록(MSysObjects)") : QStringLiteral("표 %1").arg(reading_);
        return refuse(DbError::Corrupt, shown_,
                      QStringLiteral("%1 을(를) 읽다가 멈추었습니다 (%2). 파일이 손상되었습니다.").arg(what, why));
    }

    // The process ended without answering.
    DbError ended() {
        process_.waitForFinished(2000);
        return damaged(process_.exitStatus() == QProcess::CrashExit
                           ? QStringLiteral("읽는 프로그램이 비정상으로 끝났습니다")
                           : QStringLiteral("읽는 프로그램이 대답 없이 끝났습니다"));
    }

    // An "error" answer (or one that makes no sense) as the error it reports.
    DbError answered(const QStringList& w) const {
        if (w[0] == QLatin1String("error") && w.size() >= 3) {
            const int kind = w[1].toInt();
            return DbError(kind >= DbError::Missing && kind <= DbError::Other ? DbError::Kind(kind) : DbError::Other,
                           shown_, w[2]);
        }
        return damaged(QStringLiteral("읽는 프로그램의 대답을 알 수 없습니다"));
    }
};

// A private copy of a Jet file showing one state of it (the suite writes its files all day), and
// what it knows of the file.
struct Snapshot {
    std::unique_ptr<PrivateTemporaryFile> file;
    CopiedState state;
};

Snapshot takeSnapshot(const QString& path) {
    const QString folder = readyCacheFolder();
    core::platform::removeAbandonedFiles(folder, kTemporaryPrefix, kAbandonedAfterSeconds);
    Snapshot s;
    s.file = std::make_unique<PrivateTemporaryFile>();
    int error = 0;
    if (!s.file->create(folder, kTemporaryPrefix, QStringLiteral(".mdb"), &error))
        throw DbError(DbError::Other, path,
                      QStringLiteral("%1 의 사본을 %2 에 만들 수 없습니다: %3").arg(path, folder, systemError(error)));
    // A write of the suite takes milliseconds; a copy caught by one is taken again, for up to
    // about two seconds.
    error = s.file->copyUnchanged(path, &s.state, 2000);
    if (error == 0) return s;
    if (error == EAGAIN)
        throw DbError(DbError::Locked, path,
                      QStringLiteral("%1 을(를) 진료 프로그램이 쉬지 않고 쓰고 있어 한 시점의 사본을 뜰 수 "
                                     "없습니다. 잠시 후 다시 실행하십시오.")
                          .arg(path));
    if (error == ENOENT) throw DbError(DbError::Missing, path, QStringLiteral("%1 파일이 없습니다.").arg(path));
    if (error == ENOSPC)
        throw DbError(DbError::DiskFull, path,
                      QStringLiteral("디스크가 가득 차서 %1 의 사본을 %2 에 만들 수 없습니다.").arg(path, folder));
    throw DbError(DbError::Other, path,
                  QStringLiteral("%1 의 사본을 만들 수 없습니다: %2").arg(path, systemError(error)));
}

void exec(sqlite3* h, const QString& sql, const QString& path) {
    char* err = nullptr;
    if (sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString m = QString::fromUtf8(err ? err : "");
        sqlite3_free(err);
        throw DbError(DbError::Other, path, QStringLiteral("%1 에 쓰는 중 오류: %2").arg(path, m));
    }
}

// A SQLite file of ours being filled: nothing syncs until it is whole (a copy that breaks is
// simply made again); the record of the file goes in with the journal in memory.
void prepareForFilling(sqlite3* h, const QString& path) {
    exec(h, QStringLiteral("PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF"), path);
}

// The copy of `path` in the cache folder `folder`.
QString cacheFileFor(const QString& folder, const QString& path) {
    const QString key = QFileInfo(path).absoluteFilePath();
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex();
    return folder + u'/' + QString::fromLatin1(hash.left(24)) + QStringLiteral("-v%1.sqlite").arg(kCacheVersion);
}

// What a copy records of the file it came from.
struct CopyMeta {
    CopiedState state;      // the snapshot's stamp and digest, and whether the stamp tells changes
    QString charsetSetting; // the setting it was read with ("": each file's own code page)
    QStringList tables;
};

bool readMeta(sqlite3* h, CopyMeta* meta) {
    sqlite3_stmt* st = nullptr;
    bool ok = false;
    if (sqlite3_prepare_v2(h,
                           "SELECT size, modified, changed, device, inode, digest, stamp_tells, charset_setting, "
                           "version FROM _marvane_jet",
                           -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 8) == kCacheVersion) {
        FileStamp& stamp = meta->state.stamp;
        stamp.size = sqlite3_column_int64(st, 0);
        stamp.modified = sqlite3_column_int64(st, 1);
        stamp.changed = sqlite3_column_int64(st, 2);
        stamp.device = quint64(sqlite3_column_int64(st, 3));
        stamp.inode = quint64(sqlite3_column_int64(st, 4));
        meta->state.digest = quint64(sqlite3_column_int64(st, 5));
        meta->state.stampTells = sqlite3_column_int(st, 6) != 0;
        meta->charsetSetting = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 7)));
        ok = true;
    }
    sqlite3_finalize(st);
    st = nullptr;
    if (ok && sqlite3_prepare_v2(h, "SELECT name FROM _marvane_jet_tables ORDER BY position", -1, &st, nullptr) ==
                  SQLITE_OK) {
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            meta->tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        ok = rc == SQLITE_DONE;
    } else {
        ok = false;
    }
    sqlite3_finalize(st);
    return ok;
}

void writeMeta(sqlite3* h, const QString& path, const QString& jetPath, const CopyMeta& meta, const QString& charset) {
    auto text = [](const QString& s) { return u'\'' + QString(s).replace(u'\'', QStringLiteral("''")) + u'\''; };
    const FileStamp& stamp = meta.state.stamp;
    QString sql =
        QStringLiteral("BEGIN; CREATE TABLE _marvane_jet (path TEXT, size INTEGER, modified INTEGER, "
                       "changed INTEGER, device INTEGER, inode INTEGER, digest INTEGER, stamp_tells INTEGER, "
                       "charset_setting TEXT, charset TEXT, version INTEGER); CREATE TABLE _marvane_jet_tables "
                       "(position INTEGER PRIMARY KEY, name TEXT); INSERT INTO _marvane_jet VALUES (%1, %2, %3, %4, "
                       "%5, %6, %7, %8, %9, %10, %11);")
            .arg(text(jetPath))
            .arg(stamp.size)
            .arg(stamp.modified)
            .arg(stamp.changed)
            .arg(qint64(stamp.device))
            .arg(qint64(stamp.inode))
            .arg(qint64(meta.state.digest))
            .arg(meta.state.stampTells ? 1 : 0)
            .arg(text(meta.charsetSetting), text(charset))
            .arg(kCacheVersion);
    for (int i = 0; i < meta.tables.size(); ++i)
        sql += QStringLiteral("INSERT INTO _marvane_jet_tables VALUES (%1, %2);").arg(i).arg(text(meta.tables[i]));
    exec(h, sql + QStringLiteral("COMMIT;"), path);
}

bool hasTable(sqlite3* h, const QString& name) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE", -1, &st,
                       nullptr);
    const QByteArray u = name.toUtf8();
    sqlite3_bind_text(st, 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    const bool found = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return found;
}

// The cached copy of one Jet file, opened for queries; tables come in as they are asked for.
//
// A copy in place is never written: it is read by every process that opens the same Jet file. A
// command that needs a table the copy lacks (or finds no copy of the file's present state) works
// on a private copy of its own, filled from one snapshot of the Jet file, and puts it in place
// whole when it closes; a copy of an older state is replaced in one step, and whoever still reads
// it keeps reading it.
class JetDatabase : public Database {
public:
    bool isJetCopy() const override { return true; }
    explicit JetDatabase(const QString& path) : path_(path), cachePath_(cacheFileFor(readyCacheFolder(), path)) {
        const FileStamp now = core::platform::fileStamp(path);
        if (!now.exists()) throw DbError(DbError::Missing, path, QStringLiteral("%1 파일이 없습니다.").arg(path));
        if (!adoptCopy(now)) startFresh();
    }
    ~JetDatabase() override {
        finish();
        cache_.reset();
        retired_.clear();
        if (probe_) sqlite3_close_v2(probe_);
    }

    const QString& Name() const override { return path_; }

    std::unique_ptr<Recordset> OpenRecordset(const QString& source, RecordsetType type,
                                             const QVariantList& params) override {
        require();
        if (type == dbOpenTable) ensure(source.trimmed());
        for (int attempt = 0;; ++attempt) {
            try {
                return cache_->OpenRecordset(source, type, params);
            } catch (const DbError& e) {
                static const QRegularExpression missing(QStringLiteral("no such table: (?:main\\.)?([^\\n)]+)"));
                const QRegularExpressionMatch m = missing.match(e.message());
                if (!m.hasMatch() || attempt >= 32 || !ensure(m.captured(1).trimmed())) throw renamed(e);
            }
        }
    }
    void BeginTrans() override {
        require();
        cache_->BeginTrans();
    }
    void CommitTrans() override {
        require();
        cache_->CommitTrans();
    }
    void Rollback() override {
        require();
        cache_->Rollback();
    }
    void AppendTableDef(const TableDef&) override {
        throw DbError(DbError::ReadOnly, path_, QStringLiteral("%1 은(는) Access 파일이라 읽기만 합니다.").arg(path_));
    }
    QStringList TableNames() const override { return tables_; }
    void Close() override {
        finish();
        closed_ = true;
        if (cache_) cache_->Close();
    }

private:
    QString path_, cachePath_;
    CopiedState state_; // of the file's state the copy holds
    QStringList tables_;
    std::unique_ptr<Database> cache_;                // the queries' connection
    std::vector<std::unique_ptr<Database>> retired_; // earlier ones, still read by open recordsets
    sqlite3* probe_ = nullptr;                       // the copy in place (when that is the one read)
    // The private copy being filled, from one snapshot read by one reading process.
    std::unique_ptr<PrivateTemporaryFile> snapshot_;
    std::unique_ptr<JetChild> child_;
    std::unique_ptr<PrivateTemporaryFile> work_;
    CopiedState snapshotState_;
    sqlite3* rw_ = nullptr;
    bool broken_ = false, closed_ = false;

    void require() const {
        if (!cache_ || closed_) throw DbError(DbError::Usage, path_, QStringLiteral("닫힌 데이터베이스입니다."));
    }

    DbError renamed(const DbError& e) const {
        QString m = e.message();
        m.replace(cachePath_, path_);
        if (work_) m.replace(work_->path(), path_);
        return DbError(e.kind(), path_, m);
    }

    DbError changed() const {
        return DbError(DbError::Locked, path_,
                       QStringLiteral("%1 을(를) 읽는 동안 진료 프로그램이 이 파일을 바꾸었습니다. 다시 실행하십시오.")
                           .arg(path_));
    }

    // Uses the copy in place when it holds the file's present state: the file has the stamp the
    // copy records and, unless that stamp is sure to show every change (times kept to the second,
    // a share, a file being written while it was copied), the same bytes.
    bool adoptCopy(const FileStamp& now) {
        const FileStamp before = core::platform::fileStamp(cachePath_);
        if (!before.exists() || !core::platform::isOwnPrivateFile(cachePath_)) return false;
        sqlite3* h = nullptr;
        CopyMeta meta;
        if (sqlite3_open_v2(QFile::encodeName(cachePath_).constData(), &h, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK ||
            !readMeta(h, &meta) || !(meta.state.stamp == now) || meta.charsetSetting != jet3Charset()) {
            sqlite3_close_v2(h);
            return false;
        }
        quint64 digest = 0;
        if (!meta.state.stampTells &&
            (core::platform::fileDigest(path_, now, &digest) != 0 || digest != meta.state.digest)) {
            sqlite3_close_v2(h);
            return false;
        }
        std::unique_ptr<Database> cache;
        try {
            cache = SqliteEngine().open(cachePath_, false, true);
        } catch (const DbError&) {
            sqlite3_close_v2(h);
            return false;
        }
        // Both connections must read the same file: another process may have put a newer copy
        // in place meanwhile.
        const FileStamp after = core::platform::fileStamp(cachePath_);
        if (after.inode != before.inode || after.device != before.device) {
            sqlite3_close_v2(h);
            return false;
        }
        probe_ = h;
        cache_ = std::move(cache);
        state_ = meta.state;
        tables_ = meta.tables;
        return true;
    }

    // Reads the file from a new snapshot, through a reading process of its own.
    void openSnapshot() {
        Snapshot s = takeSnapshot(path_);
        auto child = std::make_unique<JetChild>(s.file->path(), path_);
        // The reading process has the snapshot open: its name is no longer needed.
        s.file->removeName();
        snapshot_ = std::move(s.file);
        child_ = std::move(child);
        snapshotState_ = s.state;
    }
    // A private copy of our own, holding what the copy read so far holds (or only the record of
    // the file's state and tables).
    void startWork() {
        const QString folder = readyCacheFolder();
        core::platform::removeAbandonedFiles(folder, kTemporaryPrefix, kAbandonedAfterSeconds);
        auto work = std::make_unique<PrivateTemporaryFile>();
        int error = 0;
        if (!work->create(folder, kTemporaryPrefix, QStringLiteral(".sqlite"), &error))
            throw DbError(
                error == ENOSPC ? DbError::DiskFull : DbError::Other, path_,
                QStringLiteral("%1 의 사본을 %2 에 만들 수 없습니다: %3").arg(path_, folder, systemError(error)));
        sqlite3* h = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(work->path()).constData(), &h,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(h);
            throw DbError(DbError::Other, path_, QStringLiteral("%1 의 사본을 만들 수 없습니다.").arg(path_));
        }
        try {
            if (probe_) {
                // The copy read so far, page by page, from the very file read.
                sqlite3_backup* b = sqlite3_backup_init(h, "main", probe_, "main");
                const int step = b ? sqlite3_backup_step(b, -1) : SQLITE_ERROR;
                const int finish = b ? sqlite3_backup_finish(b) : SQLITE_ERROR;
                if (step != SQLITE_DONE || finish != SQLITE_OK)
                    throw DbError(finish == SQLITE_FULL ? DbError::DiskFull : DbError::Other, path_,
                                  QStringLiteral("%1 의 사본을 만들 수 없습니다: %2")
                                      .arg(path_, QString::fromUtf8(sqlite3_errmsg(h))));
                prepareForFilling(h, work->path());
            } else {
                prepareForFilling(h, work->path());
                writeMeta(h, work->path(), path_, {state_, jet3Charset(), tables_}, child_->charset());
            }
        } catch (...) {
            sqlite3_close_v2(h);
            throw;
        }
        waitForLocks(h);
        std::unique_ptr<Database> cache;
        try {
            cache = SqliteEngine().open(work->path(), false, true);
        } catch (...) {
            sqlite3_close_v2(h);
            throw;
        }
        rw_ = h;
        work_ = std::move(work);
        if (cache_) retired_.push_back(std::move(cache_));
        cache_ = std::move(cache);
        if (probe_) {
            sqlite3_close_v2(probe_);
            probe_ = nullptr;
        }
    }

    void startFresh() {
        openSnapshot();
        state_ = snapshotState_;
        tables_ = child_->tables();
        startWork();
    }

    // Copies the table into our copy unless it is there; false when the Jet file has no such table.
    bool ensure(const QString& wanted) {
        QString name;
        for (const QString& t : tables_)
            if (t.compare(wanted, Qt::CaseInsensitive) == 0) name = t;
        if (name.isEmpty()) return false;
        if (hasTable(rw_ ? rw_ : probe_, name)) return true;
        if (broken_) throw refuse(DbError::Corrupt, path_, QStringLiteral("파일이 손상되어 더 읽지 않습니다."));
        // The table must come from the state the copy holds: another state is never mixed in.
        if (!child_) {
            openSnapshot();
            if (snapshotState_.digest != state_.digest || snapshotState_.stamp.size != state_.stamp.size)
                throw changed();
        }
        if (!rw_) startWork();
        // Our reading connection sees the new table only in a read transaction begun after it.
        releaseReadWindows();
        try {
            child_->copy(name, work_->path());
        } catch (...) {
            broken_ = true;
            // A reading process that ended half-way through its transaction left its journal: the
            // next opener rolls it back, and that is our own connection.
            sqlite3_exec(rw_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
            throw;
        }
        return true;
    }

    // Puts our copy in place (unless a read failed), for every later open of the file.
    void finish() {
        if (!work_) return;
        if (rw_) {
            sqlite3_close_v2(rw_);
            rw_ = nullptr;
        }
        // Without syncing: after a crash of the system the copy may come back cut short or empty,
        // which the next open finds (no record of the file, or a file shorter than its pages)
        // and makes again; a copy not put in place is made again too.
        if (!broken_)
            work_->renameTo(cachePath_, false);
        else
            QFile::remove(work_->path() + QStringLiteral("-journal"));
        work_.reset();
        child_.reset();
        snapshot_.reset();
    }
};

} // namespace

bool isJetFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = f.read(32);
    return head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB";
}

void setJet3Charset(const QString& charset) {
    charsetSetting() = charset;
}

QString jet3Charset() {
    if (!charsetSetting().isEmpty()) return charsetSetting();
    return qEnvironmentVariable("MDB_JET3_CHARSET");
}

void setJetCacheFolder(const QString& folder) {
    cacheSetting() = folder;
}

QString jetCacheFolder() {
    if (!cacheSetting().isEmpty()) return cacheSetting();
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/marvane-stats/jet");
}

std::unique_ptr<Database> openJet(const QString& path, bool exclusive, bool readOnly) {
    if (exclusive || !readOnly)
        throw DbError(
            DbError::ReadOnly, path,
            QStringLiteral("%1 은(는) 진료 프로그램의 Access(Jet) 파일이라 이 프로그램은 읽기만 합니다. 자료를 "
                           "고치려면 먼저 marvane-convert 로 진료 프로그램 폴더를 SQLite 사본으로 옮기고, 사본을 "
                           "쓰는 의원 폴더의 드라이브 표에 사본의 드라이브 자리(옮긴 CLINIC 폴더를 담은 폴더)를 "
                           "적으십시오 (사용 설명서의 \"13. 진료 프로그램 자료를 옮기기\").")
                .arg(path));
    return std::make_unique<JetDatabase>(path);
}

JetCopyStats convertJetFile(const QString& jetPath, const QString& sqlitePath,
                            const std::function<void(const QString&, qint64)>& progress) {
    Snapshot snapshot = takeSnapshot(jetPath);
    JetChild child(snapshot.file->path(), jetPath);
    snapshot.file->removeName();

    const QFileInfo target(sqlitePath);
    const QString folder = target.absolutePath();
    PrivateTemporaryFile part;
    int error = 0;
    // Named after the target, cut short where the name is long: the journal beside it adds 8 bytes.
    if (!part.create(folder, core::platform::fitFileName(folder, target.fileName() + QStringLiteral(".part-"), 6 + 8),
                     QString(), &error))
        throw DbError(error == ENOSPC ? DbError::DiskFull : DbError::Other, sqlitePath,
                      QStringLiteral("%1 을(를) 만들 수 없습니다: %2").arg(sqlitePath, systemError(error)));
    JetCopyStats stats;
    try {
        for (const QString& t : child.tables()) {
            stats.rows += child.copy(t, part.path(), [&](qint64 rows) {
                if (progress) progress(t, rows);
            });
            ++stats.tables;
            if (progress) progress(t, stats.rows);
        }
    } catch (const DbError& e) {
        QFile::remove(part.path() + QStringLiteral("-journal"));
        QString m = e.message();
        throw DbError(e.kind(), e.path() == part.path() ? sqlitePath : e.path(), m.replace(part.path(), sqlitePath));
    }
    if (!part.renameTo(sqlitePath, true, &error))
        throw DbError(error == ENOSPC ? DbError::DiskFull : DbError::Other, sqlitePath,
                      QStringLiteral("%1 을(를) 쓸 수 없습니다: %2").arg(sqlitePath, systemError(error)));
    return stats;
}

QString takeJetNotice() {
    return std::exchange(cacheFolders().notice, QString());
}

void setJetReaderProgram(const QString& program) {
    readerSetting() = program;
}

void setJetReaderSilenceLimit(int ms) {
    silenceSetting() = ms;
}

} // namespace db
