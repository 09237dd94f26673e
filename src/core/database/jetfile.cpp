#include "core/database/jetfile.h"

#include "core/database/sqlite_engine.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cmath>
#include <sqlite3.h>
#include <vector>

// glib first: mdbtools.h expects it.
#include <glib.h>
#include <mdbtools.h>

namespace db {

namespace {

QString& charsetSetting() {
    static QString c;
    return c;
}

QString& cacheSetting() {
    static QString c;
    return c;
}

// The version of the copies' layout: a cache made by another layout is made again.
constexpr int kCacheVersion = 1;

struct Stamp {
    qint64 size = -1, mtime = -1;
    bool operator==(const Stamp& o) const { return size == o.size && mtime == o.mtime; }
};

Stamp stampOf(const QString& path) {
    const QFileInfo fi(path);
    if (!fi.exists()) return {};
    return {fi.size(), fi.lastModified().toMSecsSinceEpoch()};
}

DbError refuse(DbError::Kind kind, const QString& path, const QString& why) {
    return DbError(kind, path, QStringLiteral("%1 (Access 파일): %2").arg(path, why));
}

// Checks the header and the size before the library reads the file: a file cut short would
// otherwise be read past its end.
void checkShape(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw refuse(DbError::Other, path, QStringLiteral("파일을 읽을 수 없습니다: %1").arg(f.errorString()));
    const QByteArray head = f.read(0x20);
    if (head.size() < 0x20 || !(head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB"))
        throw refuse(DbError::NotADatabase, path, QStringLiteral("데이터베이스 파일이 아닙니다."));
    const int version = quint8(head[0x14]);
    const qint64 page = version == 0 ? 2048 : 4096;
    if (f.size() < 2 * page || f.size() % page != 0)
        throw refuse(DbError::Corrupt, path,
                     QStringLiteral("파일이 잘렸거나 손상되었습니다 (크기 %1 바이트).").arg(f.size()));
}

QString jetDate(double v) {
    const double days = std::trunc(v);
    // Before 1899-12-30 the day counts down while the time of day still counts up.
    qint64 secs = std::llround(std::fabs(v - days) * 86400.0);
    QDate d = QDate(1899, 12, 30).addDays(qint64(days));
    if (secs >= 86400) {
        d = d.addDays(1);
        secs -= 86400;
    }
    if (!d.isValid()) return {};
    return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" %1:%2:%3")
                                                          .arg(secs / 3600, 2, 10, QLatin1Char('0'))
                                                          .arg((secs / 60) % 60, 2, 10, QLatin1Char('0'))
                                                          .arg(secs % 60, 2, 10, QLatin1Char('0'));
}

QString quoted(const QString& name) {
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

void exec(sqlite3* h, const QString& sql, const QString& path) {
    char* err = nullptr;
    if (sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString m = QString::fromUtf8(err ? err : "");
        sqlite3_free(err);
        throw DbError(DbError::Other, path, QStringLiteral("%1 에 쓰는 중 오류: %2").arg(path, m));
    }
}

// One Jet file opened through mdbtools, read-only.
class JetReader {
public:
    explicit JetReader(const QString& path) : path_(path) {
        checkShape(path);
        // Jet 3 text is in the writer's code page; the library reads the variable at open.
        const QByteArray charset = jet3Charset().toLatin1();
        qputenv("MDB_JET3_CHARSET", charset);
        mdb_ = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
        if (!mdb_) throw refuse(DbError::NotADatabase, path, QStringLiteral("열 수 없습니다. 손상되었을 수 있습니다."));
        if (!mdb_read_catalog(mdb_, MDB_TABLE)) {
            mdb_close(mdb_);
            mdb_ = nullptr;
            throw refuse(DbError::Corrupt, path, QStringLiteral("표 목록을 읽을 수 없습니다. 손상되었을 수 있습니다."));
        }
    }
    ~JetReader() {
        if (mdb_) mdb_close(mdb_);
    }
    JetReader(const JetReader&) = delete;
    JetReader& operator=(const JetReader&) = delete;

    QStringList tables() const {
        QStringList out;
        for (unsigned i = 0; i < mdb_->num_catalog; ++i) {
            auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb_->catalog, i));
            if (e->object_type != MDB_TABLE || mdb_is_system_table(e)) continue;
            const QString name = QString::fromUtf8(e->object_name);
            if (name.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive)) continue;
            out << name;
        }
        return out;
    }

    // The table's name as the file spells it; "" when it has no such table.
    QString find(const QString& name) const {
        for (const QString& t : tables())
            if (t.compare(name, Qt::CaseInsensitive) == 0) return t;
        return {};
    }

    // Copies a table (its readable columns, its rows and its indexes) into the SQLite handle,
    // inside the caller's transaction. Returns the rows copied.
    qint64 copyTable(const QString& name, sqlite3* dest, const QString& destPath,
                     const std::function<void(qint64)>& rowsDone = {}) {
        MdbCatalogEntry* entry = nullptr;
        for (unsigned i = 0; i < mdb_->num_catalog && !entry; ++i) {
            auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb_->catalog, i));
            if (e->object_type == MDB_TABLE && QString::fromUtf8(e->object_name) == name) entry = e;
        }
        if (!entry) throw refuse(DbError::Sql, path_, QStringLiteral("표 %1 이(가) 없습니다.").arg(name));
        MdbTableDef* t = mdb_read_table(entry);
        if (!t) throw refuse(DbError::Corrupt, path_, QStringLiteral("표 %1 을(를) 읽을 수 없습니다.").arg(name));
        struct Guard {
            MdbTableDef* t;
            ~Guard() { mdb_free_tabledef(t); }
        } guard{t};
        mdb_read_columns(t);
        mdb_read_indices(t);
        mdb_rewind_table(t);

        struct Col {
            int index; // 0-based in the table
            int type;
            QString name;
        };
        std::vector<Col> cols;
        bool memo = false;
        for (unsigned i = 0; i < t->num_cols; ++i) {
            auto* c = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
            // OLE pictures and binary columns hold nothing a report reads.
            if (c->col_type == MDB_OLE || c->col_type == MDB_BINARY || c->col_type > MDB_NUMERIC) continue;
            cols.push_back({int(i), c->col_type, QString::fromUtf8(c->name)});
            memo = memo || c->col_type == MDB_MEMO;
        }
        // Memo values are cut at the bind size: give them room.
        const size_t bindSize = memo ? (1u << 20) : (64u << 10);
        mdb_set_bind_size(mdb_, bindSize);
        std::vector<std::vector<char>> buffers(t->num_cols, std::vector<char>(bindSize + 1));
        std::vector<int> lens(t->num_cols, 0);
        for (const Col& c : cols)
            mdb_bind_column(t, c.index + 1, buffers[size_t(c.index)].data(), &lens[size_t(c.index)]);

        QStringList defs, names, marks;
        for (const Col& c : cols) {
            QString type;
            switch (c.type) {
            case MDB_BOOL:
            case MDB_BYTE:
            case MDB_INT:
            case MDB_LONGINT:
                type = QStringLiteral("INTEGER");
                break;
            case MDB_FLOAT:
            case MDB_DOUBLE:
                type = QStringLiteral("REAL");
                break;
            case MDB_MONEY:
            case MDB_NUMERIC:
                type = QStringLiteral("NUMERIC");
                break;
            default:
                type = QStringLiteral("TEXT COLLATE NOCASE");
                break;
            }
            defs << quoted(c.name) + u' ' + type;
            names << quoted(c.name);
            marks << QStringLiteral("?");
        }
        exec(dest, QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(name), defs.join(QStringLiteral(", "))), destPath);
        sqlite3_stmt* ins = nullptr;
        const QByteArray insSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(quoted(name), names.join(u','), marks.join(u','))
                                      .toUtf8();
        if (sqlite3_prepare_v2(dest, insSql.constData(), -1, &ins, nullptr) != SQLITE_OK)
            throw DbError(DbError::Other, destPath,
                          QStringLiteral("%1: %2").arg(destPath, QString::fromUtf8(sqlite3_errmsg(dest))));
        struct StmtGuard {
            sqlite3_stmt* s;
            ~StmtGuard() { sqlite3_finalize(s); }
        } sg{ins};
        qint64 rows = 0;
        while (mdb_fetch_row(t)) {
            for (size_t k = 0; k < cols.size(); ++k) {
                const Col& c = cols[k];
                const int len = lens[size_t(c.index)];
                const int slot = int(k) + 1;
                if (len <= 0) {
                    sqlite3_bind_null(ins, slot);
                    continue;
                }
                const char* text = buffers[size_t(c.index)].data();
                const QByteArray value(text, std::min<int>(len, int(bindSize)));
                switch (c.type) {
                case MDB_BOOL:
                case MDB_BYTE:
                case MDB_INT:
                case MDB_LONGINT:
                    sqlite3_bind_int64(ins, slot, value.toLongLong());
                    break;
                case MDB_FLOAT:
                    // Kept as the single-precision value it is.
                    sqlite3_bind_double(ins, slot, double(float(value.toDouble())));
                    break;
                case MDB_DOUBLE:
                    sqlite3_bind_double(ins, slot, value.toDouble());
                    break;
                case MDB_DATETIME: {
                    auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, guint(c.index)));
                    const QByteArray d = jetDate(mdb_get_double(mdb_->pg_buf, col->cur_value_start)).toUtf8();
                    if (d.isEmpty())
                        sqlite3_bind_null(ins, slot);
                    else
                        sqlite3_bind_text(ins, slot, d.constData(), int(d.size()), SQLITE_TRANSIENT);
                    break;
                }
                default:
                    // Text, memo, money and numbers as their exact decimal text (the column's
                    // NUMERIC affinity makes numbers of them).
                    sqlite3_bind_text(ins, slot, value.constData(), int(value.size()), SQLITE_TRANSIENT);
                    break;
                }
            }
            if (sqlite3_step(ins) != SQLITE_DONE)
                throw DbError(DbError::Other, destPath,
                              QStringLiteral("%1: %2").arg(destPath, QString::fromUtf8(sqlite3_errmsg(dest))));
            sqlite3_reset(ins);
            ++rows;
            if (rowsDone && rows % 10000 == 0) rowsDone(rows);
        }
        // The indexes, as "table:index" (SQLite names indexes per file, Jet per table).
        for (unsigned i = 0; t->indices && i < t->indices->len; ++i) {
            auto* idx = static_cast<MdbIndex*>(g_ptr_array_index(t->indices, i));
            if (idx->index_type == 2) continue; // a relationship's reference, not an index
            QStringList keys;
            for (unsigned k = 0; k < idx->num_keys; ++k) {
                const int n = idx->key_col_num[k] - 1;
                auto it = std::find_if(cols.begin(), cols.end(), [n](const Col& c) { return c.index == n; });
                if (it == cols.end()) {
                    keys.clear();
                    break;
                }
                keys << quoted(it->name);
            }
            if (keys.isEmpty()) continue;
            exec(dest,
                 QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                     .arg(quoted(name + u':' + QString::fromUtf8(idx->name)), quoted(name), keys.join(u',')),
                 destPath);
        }
        if (rowsDone) rowsDone(rows);
        return rows;
    }

private:
    QString path_;
    MdbHandle* mdb_ = nullptr;
};

QString cacheFileFor(const QString& path) {
    const QString key = QFileInfo(path).absoluteFilePath();
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex();
    return jetCacheFolder() + u'/' + QString::fromLatin1(hash.left(24)) + QStringLiteral(".sqlite");
}

// The cached copy of one Jet file, opened for queries; tables come in as they are asked for.
class JetDatabase : public Database {
public:
    bool isJetCopy() const override { return true; }
    JetDatabase(const QString& path) : path_(path) {
        const Stamp now = stampOf(path);
        const QString cache = cacheFileFor(path);
        QDir().mkpath(QFileInfo(cache).absolutePath());
        if (!validCache(cache, now)) {
            QFile::remove(cache);
            QFile::remove(cache + QStringLiteral("-journal"));
            makeCache(cache, now);
        }
        stamp_ = now;
        if (sqlite3_open_v2(QFile::encodeName(cache).constData(), &rw_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK)
            throw DbError(DbError::Other, path, QStringLiteral("%1 의 사본(%2)을 열 수 없습니다.").arg(path, cache));
        waitForLocks(rw_);
        cache_ = SqliteEngine().open(cache, false, true);
        cachePath_ = cache;
    }
    ~JetDatabase() override {
        cache_.reset();
        if (rw_) sqlite3_close_v2(rw_);
    }

    const QString& Name() const override { return path_; }

    std::unique_ptr<Recordset> OpenRecordset(const QString& source, RecordsetType type,
                                             const QVariantList& params) override {
        if (type == dbOpenTable) ensure(source.trimmed());
        for (int attempt = 0;; ++attempt) {
            try {
                return cache_->OpenRecordset(source, type, params);
            } catch (const DbError& e) {
                static const QRegularExpression missing(QStringLiteral("no such table: (?:main\\.)?([^\\n]+)"));
                const QRegularExpressionMatch m = missing.match(e.message());
                if (!m.hasMatch() || attempt >= 32 || !ensure(m.captured(1).trimmed())) throw renamed(e);
            }
        }
    }
    void BeginTrans() override { cache_->BeginTrans(); }
    void CommitTrans() override { cache_->CommitTrans(); }
    void Rollback() override { cache_->Rollback(); }
    void AppendTableDef(const TableDef&) override {
        throw DbError(DbError::ReadOnly, path_, QStringLiteral("%1 은(는) Access 파일이라 읽기만 합니다.").arg(path_));
    }
    QStringList TableNames() const override { return reader().tables(); }
    void Close() override { cache_->Close(); }

private:
    QString path_, cachePath_;
    Stamp stamp_;
    sqlite3* rw_ = nullptr;
    std::unique_ptr<Database> cache_;
    mutable std::unique_ptr<JetReader> reader_;

    JetReader& reader() const {
        if (!reader_) reader_ = std::make_unique<JetReader>(path_);
        return *reader_;
    }

    DbError renamed(const DbError& e) const {
        QString m = e.message();
        m.replace(cachePath_, path_);
        return DbError(e.kind(), path_, m);
    }

    bool validCache(const QString& cache, const Stamp& now) const {
        if (!QFileInfo::exists(cache)) return false;
        sqlite3* h = nullptr;
        bool ok = false;
        if (sqlite3_open_v2(QFile::encodeName(cache).constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(h, "SELECT size, mtime, charset, version FROM _marvane_jet", -1, &st, nullptr) ==
                    SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW)
                ok = sqlite3_column_int64(st, 0) == now.size && sqlite3_column_int64(st, 1) == now.mtime &&
                     QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2))) == jet3Charset() &&
                     sqlite3_column_int(st, 3) == kCacheVersion;
            sqlite3_finalize(st);
        }
        sqlite3_close_v2(h);
        return ok;
    }

    void makeCache(const QString& cache, const Stamp& now) const {
        reader(); // refuses a file that is no Jet database, before a cache is made for it
        sqlite3* h = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(cache).constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK) {
            sqlite3_close_v2(h);
            throw DbError(DbError::Other, path_,
                          QStringLiteral("%1 의 사본을 %2 에 만들 수 없습니다.").arg(path_, cache));
        }
        try {
            exec(
                h,
                QStringLiteral("BEGIN; CREATE TABLE _marvane_jet (path TEXT, size INTEGER, mtime INTEGER, charset TEXT,"
                               " version INTEGER); INSERT INTO _marvane_jet VALUES (%1, %2, %3, %4, %5); COMMIT;")
                    .arg(quotedText(path_))
                    .arg(now.size)
                    .arg(now.mtime)
                    .arg(quotedText(jet3Charset()))
                    .arg(kCacheVersion),
                cache);
        } catch (...) {
            sqlite3_close_v2(h);
            throw;
        }
        sqlite3_close_v2(h);
    }

    static QString quotedText(const QString& s) {
        return u'\'' + QString(s).replace(u'\'', QStringLiteral("''")) + u'\'';
    }

    // Copies the table into the cache unless it is there; false when the Jet file has no such table.
    bool ensure(const QString& wanted) {
        const QString name = reader().find(wanted);
        if (name.isEmpty()) return false;
        if (inCache(name)) return true;
        // The file must be the one the cache was made of, before and after the copy: a table of
        // another state of the file is never mixed in.
        auto changed = [&] {
            return DbError(DbError::Locked, path_,
                           QStringLiteral("%1 을(를) 읽는 동안 진료 프로그램이 이 파일을 바꾸었습니다. 잠시 후 다시 "
                                          "실행하십시오.")
                               .arg(path_));
        };
        if (!(stampOf(path_) == stamp_)) throw changed();
        // The copy reading the cache sees the new table only in a read transaction begun after it.
        releaseReadWindows();
        exec(rw_, QStringLiteral("BEGIN IMMEDIATE"), cachePath_);
        try {
            if (!inCache(name)) {
                reader_.reset(); // read the file as it is now
                reader().copyTable(name, rw_, cachePath_);
                if (!(stampOf(path_) == stamp_)) throw changed();
            }
            exec(rw_, QStringLiteral("COMMIT"), cachePath_);
        } catch (...) {
            sqlite3_exec(rw_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        return true;
    }

    bool inCache(const QString& name) const {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(rw_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE", -1,
                           &st, nullptr);
        const QByteArray u = name.toUtf8();
        sqlite3_bind_text(st, 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        const bool found = sqlite3_step(st) == SQLITE_ROW;
        sqlite3_finalize(st);
        return found;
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
    static const QString fromEnvironment = qEnvironmentVariable("MDB_JET3_CHARSET");
    return fromEnvironment.isEmpty() ? QStringLiteral("CP949") : fromEnvironment;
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
                           "고치려면 먼저 marvane-convert 로 진료 프로그램 폴더를 SQLite 로 옮기고, 옮긴 폴더를 "
                           "드라이브 표에 지정하십시오.")
                .arg(path));
    return std::make_unique<JetDatabase>(path);
}

JetCopyStats convertJetFile(const QString& jetPath, const QString& sqlitePath,
                            const std::function<void(const QString&, qint64)>& progress) {
    const Stamp before = stampOf(jetPath);
    JetReader reader(jetPath);
    const QString part = sqlitePath + QStringLiteral(".part");
    QFile::remove(part);
    QFile::remove(part + QStringLiteral("-journal"));
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(part).constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        sqlite3_close_v2(h);
        throw DbError(DbError::Other, sqlitePath, QStringLiteral("%1 을(를) 만들 수 없습니다.").arg(sqlitePath));
    }
    JetCopyStats stats;
    try {
        exec(h, QStringLiteral("BEGIN"), part);
        for (const QString& t : reader.tables()) {
            stats.rows += reader.copyTable(t, h, part, [&](qint64 rows) {
                if (progress) progress(t, rows);
            });
            ++stats.tables;
        }
        if (!(stampOf(jetPath) == before))
            throw DbError(DbError::Locked, jetPath,
                          QStringLiteral("%1 을(를) 옮기는 동안 파일이 바뀌었습니다. 진료 프로그램을 닫고 다시 "
                                         "하십시오.")
                              .arg(jetPath));
        exec(h, QStringLiteral("COMMIT"), part);
    } catch (...) {
        sqlite3_close_v2(h);
        QFile::remove(part);
        QFile::remove(part + QStringLiteral("-journal"));
        throw;
    }
    sqlite3_close_v2(h);
    QFile::remove(sqlitePath);
    if (!QFile::rename(part, sqlitePath)) {
        QFile::remove(part);
        throw DbError(DbError::Other, sqlitePath, QStringLiteral("%1 을(를) 쓸 수 없습니다.").arg(sqlitePath));
    }
    return stats;
}

} // namespace db
