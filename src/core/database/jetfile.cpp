#include "core/database/jetfile.h"

#include "core/database/sqlite_engine.h"
#include "core/platform.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtEndian>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <sqlite3.h>
#include <vector>

// glib first: mdbtools.h expects it.
#include <glib.h>
#include <mdbtools.h>

namespace db {

namespace {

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

// The version of the copies' layout; it is part of the copies' names, so that a copy made by
// another layout (and whatever lies beside it) is never opened.
constexpr int kCacheVersion = 2;

// Names of our own files in progress in the cache folder (copies being made, snapshots).
const QString kTemporaryPrefix = QStringLiteral("tmp-");

// A temporary file left by a process that ended is removed once it is this old and unlocked.
constexpr int kAbandonedAfterSeconds = 60;

DbError refuse(DbError::Kind kind, const QString& path, const QString& why) {
    return DbError(kind, path, QStringLiteral("%1 (Access 파일): %2").arg(path, why));
}

QString systemError(int error) {
    return QString::fromLocal8Bit(strerror(error));
}

// The cache folder, made for the user alone (and closed to others when found open).
QString readyCacheFolder() {
    const QString folder = jetCacheFolder();
    int error = 0;
    if (!core::platform::makePrivateFolders(folder, &error))
        throw DbError(DbError::Other, folder,
                      QStringLiteral("사본을 둘 폴더 %1 을(를) 만들 수 없습니다: %2").arg(folder, systemError(error)));
    return folder;
}

// Checks the header and the size before the library reads the file: a file cut short would
// otherwise be read past its end.
void checkShape(const QString& file, const QString& shownAs) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw refuse(DbError::Other, shownAs, QStringLiteral("파일을 읽을 수 없습니다: %1").arg(f.errorString()));
    const QByteArray head = f.read(0x20);
    if (head.size() < 0x20 || !(head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB"))
        throw refuse(DbError::NotADatabase, shownAs, QStringLiteral("데이터베이스 파일이 아닙니다."));
    const int version = quint8(head[0x14]);
    const qint64 page = version == 0 ? 2048 : 4096;
    if (f.size() < 2 * page || f.size() % page != 0)
        throw refuse(DbError::Corrupt, shownAs,
                     QStringLiteral("파일이 잘렸거나 손상되었습니다 (크기 %1 바이트).").arg(f.size()));
}

// A private copy of a Jet file, taken while the file did not change (the suite writes its files
// all day), and the stamp the file had.
struct Snapshot {
    std::unique_ptr<PrivateTemporaryFile> file;
    FileStamp stamp;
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
    error = s.file->copyUnchanged(path, &s.stamp, 25);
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

// Writes `v` as "yyyy-MM-dd hh:mm:ss" into `out` (20 bytes); the length, or 0 when the date is
// outside the years 0..9999 (jetDate writes those).
int jetDateInto(double v, char* out) {
    if (!std::isfinite(v) || std::fabs(v) > 3.0e6) return 0;
    const double days = std::trunc(v);
    qint64 secs = std::llround(std::fabs(v - days) * 86400.0);
    QDate d = QDate(1899, 12, 30).addDays(qint64(days));
    if (secs >= 86400) {
        d = d.addDays(1);
        secs -= 86400;
    }
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    if (!d.isValid() || y < 0 || y > 9999) return 0;
    auto two = [](char* p, int n) {
        p[0] = char('0' + n / 10);
        p[1] = char('0' + n % 10);
    };
    two(out, y / 100);
    two(out + 2, y % 100);
    out[4] = '-';
    two(out + 5, m);
    out[7] = '-';
    two(out + 8, day);
    out[10] = ' ';
    two(out + 11, int(secs / 3600));
    out[13] = ':';
    two(out + 14, int((secs / 60) % 60));
    out[16] = ':';
    two(out + 17, int(secs % 60));
    return 19;
}

// Writes a currency value (1/10000 units) as its exact decimal text, as mdbtools does.
int moneyInto(qint64 v, char* out) {
    const bool negative = v < 0;
    const quint64 a = negative ? quint64(0) - quint64(v) : quint64(v);
    char digits[24];
    int n = 0;
    quint64 whole = a / 10000;
    do {
        digits[n++] = char('0' + whole % 10);
        whole /= 10;
    } while (whole);
    int at = 0;
    if (negative) out[at++] = '-';
    while (n)
        out[at++] = digits[--n];
    out[at++] = '.';
    const int fraction = int(a % 10000);
    out[at++] = char('0' + fraction / 1000);
    out[at++] = char('0' + fraction / 100 % 10);
    out[at++] = char('0' + fraction / 10 % 10);
    out[at++] = char('0' + fraction % 10);
    return at;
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

// A SQLite file of ours being filled: nothing syncs until it is whole (a copy that breaks is
// simply made again), and the journal stays in memory, where a table's transaction can still be
// rolled back.
void prepareForFilling(sqlite3* h, const QString& path) {
    exec(h, QStringLiteral("PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF"), path);
}

// The name iconv knows a Windows code page by.
QString iconvNameOf(int codePage) {
    switch (codePage) {
    case 65001:
        return QStringLiteral("UTF-8");
    case 1361:
        return QStringLiteral("JOHAB");
    default:
        return QStringLiteral("CP%1").arg(codePage);
    }
}

// The catalogue's (MSysObjects') definition is always page 2.
constexpr unsigned long kCatalogPage = 2;

// One Jet file opened through mdbtools, read-only. mdbtools reports a damaged page only on the
// standard error (and dumps some on the standard output) and goes on with fewer rows; so whatever
// it writes there while a read runs is taken as the failure of that read, and the rows read are
// checked against the counts the file keeps.
class JetReader {
public:
    // Reads `file` (a snapshot) and names `shownAs` (the suite's file) in every message.
    JetReader(const QString& file, const QString& shownAs) : shown_(shownAs), mdb_(nullptr, &mdb_close) {
        checkShape(file, shownAs);
        core::platform::OutputCapture capture;
        mdb_.reset(mdb_open(QFile::encodeName(file).constData(), MDB_NOFLAGS));
        if (!mdb_)
            throw refuse(DbError::NotADatabase, shown_,
                         QStringLiteral("열 수 없습니다. 손상되었을 수 있습니다.") + said(capture));
        setUpText();
        // The catalogue must be read whole: a row lost there is a table lost.
        long listed = 0, read = 0;
        if (!readCatalogue(&listed, &read) || read != listed || capture.size() > 0)
            throw refuse(DbError::Corrupt, shown_,
                         QStringLiteral("표 목록이 온전하지 않습니다 (%1개 가운데 %2개를 읽었습니다). 파일이 "
                                        "손상되었습니다.")
                                 .arg(listed)
                                 .arg(read) +
                             said(capture));
    }
    JetReader(const JetReader&) = delete;
    JetReader& operator=(const JetReader&) = delete;

    // The code page Jet 3 text is read in ("" for Jet 4, whose text is Unicode).
    const QString& charset() const { return charset_; }

    QStringList tables() const {
        QStringList out;
        for (const auto& e : tables_) {
            if (mdb_is_system_table(e.get())) continue;
            const QString name = QString::fromUtf8(e->object_name);
            if (name.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive)) continue;
            out << name;
        }
        return out;
    }

    // Copies a table (its readable columns, its rows and its indexes) into the SQLite handle,
    // inside the caller's transaction. Returns the rows copied. A table that cannot be read whole
    // is refused, naming the file and the table.
    qint64 copyTable(const QString& name, sqlite3* dest, const QString& destPath,
                     const std::function<void(qint64)>& rowsDone = {}) {
        core::platform::OutputCapture capture;
        auto damaged = [&](const QString& what) {
            return refuse(
                DbError::Corrupt, shown_,
                QStringLiteral("표 %1 을(를) 온전히 읽을 수 없습니다 (%2). 파일이 손상되었습니다.").arg(name, what) +
                    said(capture));
        };
        MdbCatalogEntry* entry = nullptr;
        for (const auto& e : tables_)
            if (!entry && QString::fromUtf8(e->object_name) == name) entry = e.get();
        if (!entry) throw refuse(DbError::Sql, shown_, QStringLiteral("표 %1 이(가) 없습니다.").arg(name));
        MdbTableDef* t = mdb_read_table(entry);
        if (!t) throw damaged(QStringLiteral("표의 정의를 읽을 수 없습니다"));
        struct Guard {
            MdbTableDef* t;
            ~Guard() { mdb_free_tabledef(t); }
        } guard{t};
        if (t->num_cols == 0 || t->num_cols > MDB_MAX_COLS || !mdb_read_columns(t) || !t->columns ||
            t->columns->len != t->num_cols)
            throw damaged(QStringLiteral("열의 정의를 읽을 수 없습니다"));
        for (unsigned i = 0; i < t->num_cols; ++i)
            if (!g_ptr_array_index(t->columns, i)) throw damaged(QStringLiteral("열의 정의를 읽을 수 없습니다"));
        // (mdbtools 1.0 returns no list here even when it read the indexes: the table has them.)
        mdb_read_indices(t);
        if (t->num_real_idxs > 0 && !t->indices) throw damaged(QStringLiteral("색인의 정의를 읽을 수 없습니다"));
        if (capture.size() > 0) throw damaged(QStringLiteral("표의 정의를 읽을 수 없습니다"));
        mdb_rewind_table(t);

        // Text comes through the library, which converts its code page; numbers and dates are read
        // from the row as stored.
        struct Col {
            int index; // 0-based in the table
            int type;
            QString name;
            MdbColumn* column;
            std::unique_ptr<char[]> buffer; // bound columns only
            int length = 0;
            char scratch[32]; // a number or date written as text
        };
        std::vector<Col> cols;
        cols.reserve(t->num_cols);
        bool memo = false;
        for (unsigned i = 0; i < t->num_cols; ++i) {
            auto* c = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
            // OLE pictures and binary columns hold nothing a report reads.
            if (c->col_type == MDB_OLE || c->col_type == MDB_BINARY || c->col_type > MDB_NUMERIC) continue;
            cols.push_back({int(i), c->col_type, QString::fromUtf8(c->name), c, nullptr, 0, {}});
            memo = memo || c->col_type == MDB_MEMO;
        }
        // Memo values are cut at the bind size: give them room.
        const size_t bindSize = memo ? (1u << 20) : (64u << 10);
        mdb_set_bind_size(mdb_.get(), bindSize);
        for (Col& c : cols) {
            if (rawWidth(c.type) > 0) continue;
            c.buffer.reset(new char[bindSize + 1]);
            if (mdb_bind_column(t, c.index + 1, c.buffer.get(), &c.length) != c.index + 1)
                throw damaged(QStringLiteral("열 %1 을(를) 읽을 수 없습니다").arg(c.name));
        }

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
        const int pageSize = int(mdb_->fmt->pg_size);
        const unsigned char* page = mdb_->pg_buf;
        qint64 rows = 0;
        while (mdb_fetch_row(t)) {
            for (size_t k = 0; k < cols.size(); ++k) {
                Col& c = cols[k];
                const int slot = int(k) + 1;
                const int width = rawWidth(c.type);
                if (c.type == MDB_BOOL) {
                    // A yes/no value is the row's null bit: set for yes.
                    sqlite3_bind_int(ins, slot, c.column->cur_value_len == 0 ? 1 : 0);
                    continue;
                }
                if (width == 0) {
                    if (c.length > 0) {
                        sqlite3_bind_text(ins, slot, c.buffer.get(), std::min(c.length, int(bindSize)), SQLITE_STATIC);
                        continue;
                    }
                    // A memo whose pages are lost comes back empty without a word: its field still
                    // gives its length.
                    if (c.type == MDB_MEMO && c.column->cur_value_len >= MDB_MEMO_OVERHEAD) {
                        const int start = c.column->cur_value_start;
                        if (start < 0 || start + 4 > pageSize ||
                            (qFromLittleEndian<quint32>(page + start) & 0x3fffffff) != 0)
                            throw damaged(QStringLiteral("%1행의 %2 값을 읽을 수 없습니다").arg(rows + 1).arg(c.name));
                    }
                    sqlite3_bind_null(ins, slot);
                    continue;
                }
                if (c.column->cur_value_len <= 0) {
                    sqlite3_bind_null(ins, slot);
                    continue;
                }
                const int start = c.column->cur_value_start;
                if (start < 0 || c.column->cur_value_len < width || start + width > pageSize)
                    throw damaged(QStringLiteral("%1행의 %2 값이 페이지 밖에 있습니다").arg(rows + 1).arg(c.name));
                const unsigned char* p = page + start;
                switch (c.type) {
                case MDB_BYTE:
                    sqlite3_bind_int(ins, slot, p[0]);
                    break;
                case MDB_INT:
                    sqlite3_bind_int(ins, slot, qFromLittleEndian<qint16>(p));
                    break;
                case MDB_LONGINT:
                    sqlite3_bind_int(ins, slot, qFromLittleEndian<qint32>(p));
                    break;
                case MDB_FLOAT:
                    // Kept as the single-precision value it is.
                    sqlite3_bind_double(ins, slot, double(qFromLittleEndian<float>(p)));
                    break;
                case MDB_DOUBLE:
                    sqlite3_bind_double(ins, slot, qFromLittleEndian<double>(p));
                    break;
                case MDB_MONEY:
                    // The exact decimal text: the column's NUMERIC affinity makes a number of it.
                    sqlite3_bind_text(ins, slot, c.scratch, moneyInto(qFromLittleEndian<qint64>(p), c.scratch),
                                      SQLITE_STATIC);
                    break;
                case MDB_DATETIME: {
                    const double v = qFromLittleEndian<double>(p);
                    const int n = jetDateInto(v, c.scratch);
                    if (n > 0) {
                        sqlite3_bind_text(ins, slot, c.scratch, n, SQLITE_STATIC);
                    } else {
                        const QByteArray d = jetDate(v).toUtf8();
                        if (d.isEmpty())
                            sqlite3_bind_null(ins, slot);
                        else
                            sqlite3_bind_text(ins, slot, d.constData(), int(d.size()), SQLITE_TRANSIENT);
                    }
                    break;
                }
                default:
                    sqlite3_bind_null(ins, slot);
                    break;
                }
            }
            if (sqlite3_step(ins) != SQLITE_DONE)
                throw DbError(DbError::Other, destPath,
                              QStringLiteral("%1: %2").arg(destPath, QString::fromUtf8(sqlite3_errmsg(dest))));
            sqlite3_reset(ins);
            ++rows;
            if ((rows & 1023) == 0) {
                if (capture.size() > 0 || rows > qint64(t->num_rows))
                    throw damaged(QStringLiteral("%1행까지 읽었습니다").arg(rows));
                if (rowsDone && rows % 10240 == 0) rowsDone(rows);
            }
        }
        if (capture.size() > 0 || rows != qint64(t->num_rows))
            throw damaged(QStringLiteral("정의에는 %1행, 읽은 행은 %2행").arg(t->num_rows).arg(rows));
        // The indexes, as "table:index" (SQLite names indexes per file, Jet per table).
        for (unsigned i = 0; t->indices && i < t->indices->len; ++i) {
            auto* idx = static_cast<MdbIndex*>(g_ptr_array_index(t->indices, i));
            if (!idx || idx->num_keys > MDB_MAX_IDX_COLS)
                throw damaged(QStringLiteral("색인의 정의를 읽을 수 없습니다"));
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
    QString shown_;
    std::unique_ptr<MdbHandle, decltype(&mdb_close)> mdb_;
    QString charset_;
    std::vector<std::unique_ptr<MdbCatalogEntry>> tables_; // the catalogue's tables, in its order

    // Bytes of a value read straight from the row; 0 for values the library converts.
    static int rawWidth(int type) {
        switch (type) {
        case MDB_BOOL:
        case MDB_BYTE:
            return 1;
        case MDB_INT:
            return 2;
        case MDB_LONGINT:
        case MDB_FLOAT:
            return 4;
        case MDB_DOUBLE:
        case MDB_MONEY:
        case MDB_DATETIME:
            return 8;
        default:
            return 0;
        }
    }

    // What mdbtools wrote, to follow our own message.
    static QString said(const core::platform::OutputCapture& capture) {
        const QString text = QString::fromLocal8Bit(capture.text(400)).trimmed();
        if (text.isEmpty()) return {};
        return QStringLiteral(" (mdbtools: %1)").arg(text.section(u'\n', 0, 0));
    }

    // Reads the catalogue (MSysObjects) for its tables: the rows as its definition counts them,
    // and as read. False when it cannot be read at all. (Not through mdb_read_catalog, which also
    // reads every object's properties, and loops without end on some damaged ones; nothing here
    // needs them.)
    bool readCatalogue(long* listed, long* read) {
        MdbCatalogEntry catalogue;
        std::memset(&catalogue, 0, sizeof catalogue);
        catalogue.mdb = mdb_.get();
        catalogue.object_type = MDB_TABLE;
        catalogue.table_pg = kCatalogPage;
        std::strcpy(catalogue.object_name, "MSysObjects");
        MdbTableDef* t = mdb_read_table(&catalogue);
        if (!t) return false;
        struct Guard {
            MdbTableDef* t;
            ~Guard() { mdb_free_tabledef(t); }
        } guard{t};
        if (t->num_cols == 0 || t->num_cols > MDB_MAX_COLS || !mdb_read_columns(t) || !t->columns ||
            t->columns->len != t->num_cols)
            return false;
        const size_t size = mdb_->bind_size;
        std::vector<char> id(size + 1), name(size + 1), type(size + 1), flags(size + 1);
        char idColumn[] = "Id", nameColumn[] = "Name", typeColumn[] = "Type", flagsColumn[] = "Flags";
        if (mdb_bind_column_by_name(t, idColumn, id.data(), nullptr) < 0 ||
            mdb_bind_column_by_name(t, nameColumn, name.data(), nullptr) < 0 ||
            mdb_bind_column_by_name(t, typeColumn, type.data(), nullptr) < 0 ||
            mdb_bind_column_by_name(t, flagsColumn, flags.data(), nullptr) < 0)
            return false;
        *listed = long(t->num_rows);
        mdb_rewind_table(t);
        while (*read <= *listed && mdb_fetch_row(t)) {
            ++*read;
            if (std::atoi(type.data()) != MDB_TABLE) continue;
            auto e = std::make_unique<MdbCatalogEntry>();
            std::memset(e.get(), 0, sizeof *e);
            e->mdb = mdb_.get();
            std::snprintf(e->object_name, sizeof e->object_name, "%s", name.data());
            e->object_type = MDB_TABLE;
            e->table_pg = std::strtoul(id.data(), nullptr, 10) & 0x00FFFFFF;
            e->flags = int(std::strtol(flags.data(), nullptr, 10));
            tables_.push_back(std::move(e));
        }
        return true;
    }

    // Text arrives as UTF-8. Jet 3 text is in the code page of the Windows that wrote the file,
    // which its header declares; the setting (or MDB_JET3_CHARSET) overrides it, and a file that
    // declares none is read as Korean Windows writes (CP949). mdbtools 1.0 knows no Korean code
    // page of its own, so the conversion is set up here rather than by the library.
    void setUpText() {
        MdbHandle* m = mdb_.get();
        QString from = QStringLiteral("UCS-2LE");
        bool declared = false; // by the file's own header, not by a setting
        if (IS_JET3(m)) {
            charset_ = jet3Charset();
            if (charset_.isEmpty()) {
                declared = m->f->code_page != 0;
                charset_ = declared ? iconvNameOf(m->f->code_page) : QStringLiteral("CP949");
            }
            from = charset_;
        }
        mdb_iconv_close(m);
        const QByteArray f = from.toLatin1();
        const iconv_t none = reinterpret_cast<iconv_t>(-1);
        m->iconv_in = iconv_open("UTF-8", f.constData());
        m->iconv_out = iconv_open(f.constData(), "UTF-8");
        if (m->iconv_in == none || m->iconv_out == none) {
            if (m->iconv_in != none) iconv_close(m->iconv_in);
            if (m->iconv_out != none) iconv_close(m->iconv_out);
            m->iconv_in = m->iconv_out = none;
            // A header that names a code page nobody knows is most likely damaged.
            if (declared)
                throw refuse(DbError::Corrupt, shown_,
                             QStringLiteral("파일 머리에 적힌 글자의 코드페이지 %1 을(를) 알 수 없습니다. 파일이 "
                                            "손상되었을 수 있습니다. 맞는 코드페이지를 안다면 MDB_JET3_CHARSET "
                                            "(변환 도구는 --charset) 로 지정하십시오.")
                                 .arg(from));
            throw refuse(DbError::Other, shown_,
                         QStringLiteral("글자의 코드페이지 %1 을(를) 이 컴퓨터에서 읽을 수 없습니다. MDB_JET3_CHARSET "
                                        "(변환 도구는 --charset) 로 코드페이지를 지정하십시오.")
                             .arg(from));
        }
    }
};

QString cacheFileFor(const QString& path) {
    const QString key = QFileInfo(path).absoluteFilePath();
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex();
    return jetCacheFolder() + u'/' + QString::fromLatin1(hash.left(24)) +
           QStringLiteral("-v%1.sqlite").arg(kCacheVersion);
}

// What a copy records of the file it came from.
struct CopyMeta {
    FileStamp stamp;
    QString charsetSetting; // the setting it was read with ("": each file's own code page)
    QStringList tables;
};

bool readMeta(sqlite3* h, CopyMeta* meta) {
    sqlite3_stmt* st = nullptr;
    bool ok = false;
    if (sqlite3_prepare_v2(h,
                           "SELECT size, modified, changed, device, inode, charset_setting, version FROM _marvane_jet",
                           -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 6) == kCacheVersion) {
        meta->stamp.size = sqlite3_column_int64(st, 0);
        meta->stamp.modified = sqlite3_column_int64(st, 1);
        meta->stamp.changed = sqlite3_column_int64(st, 2);
        meta->stamp.device = quint64(sqlite3_column_int64(st, 3));
        meta->stamp.inode = quint64(sqlite3_column_int64(st, 4));
        meta->charsetSetting = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 5)));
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
    QString sql = QStringLiteral("BEGIN; CREATE TABLE _marvane_jet (path TEXT, size INTEGER, modified INTEGER, "
                                 "changed INTEGER, device INTEGER, inode INTEGER, charset_setting TEXT, charset TEXT, "
                                 "version INTEGER); CREATE TABLE _marvane_jet_tables (position INTEGER PRIMARY KEY, "
                                 "name TEXT); INSERT INTO _marvane_jet VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9);")
                      .arg(text(jetPath))
                      .arg(meta.stamp.size)
                      .arg(meta.stamp.modified)
                      .arg(meta.stamp.changed)
                      .arg(qint64(meta.stamp.device))
                      .arg(qint64(meta.stamp.inode))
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
    explicit JetDatabase(const QString& path) : path_(path), cachePath_(cacheFileFor(path)) {
        readyCacheFolder();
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
                static const QRegularExpression missing(QStringLiteral("no such table: (?:main\\.)?([^\\n]+)"));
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
    FileStamp stamp_; // of the file's state the copy holds
    QStringList tables_;
    std::unique_ptr<Database> cache_;                // the queries' connection
    std::vector<std::unique_ptr<Database>> retired_; // earlier ones, still read by open recordsets
    sqlite3* probe_ = nullptr;                       // the copy in place (when that is the one read)
    // The private copy being filled, from one snapshot.
    std::unique_ptr<PrivateTemporaryFile> snapshot_;
    std::unique_ptr<JetReader> reader_;
    std::unique_ptr<PrivateTemporaryFile> work_;
    FileStamp snapshotStamp_;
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

    // Uses the copy in place when it holds the file's present state.
    bool adoptCopy(const FileStamp& now) {
        const FileStamp before = core::platform::fileStamp(cachePath_);
        if (!before.exists()) return false;
        sqlite3* h = nullptr;
        CopyMeta meta;
        if (sqlite3_open_v2(QFile::encodeName(cachePath_).constData(), &h, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK ||
            !readMeta(h, &meta) || !(meta.stamp == now) || meta.charsetSetting != jet3Charset()) {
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
        stamp_ = meta.stamp;
        tables_ = meta.tables;
        return true;
    }

    // Reads the file from a new snapshot.
    void openSnapshot() {
        Snapshot s = takeSnapshot(path_);
        auto reader = std::make_unique<JetReader>(s.file->path(), path_);
        // The library has the snapshot open: its name is no longer needed.
        s.file->removeName();
        snapshot_ = std::move(s.file);
        reader_ = std::move(reader);
        snapshotStamp_ = s.stamp;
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
                writeMeta(h, work->path(), path_, {stamp_, jet3Charset(), tables_}, reader_->charset());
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
        stamp_ = snapshotStamp_;
        tables_ = reader_->tables();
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
        if (!reader_) {
            openSnapshot();
            if (!(snapshotStamp_ == stamp_)) throw changed();
        }
        if (!rw_) startWork();
        // Our reading connection sees the new table only in a read transaction begun after it.
        releaseReadWindows();
        exec(rw_, QStringLiteral("BEGIN IMMEDIATE"), work_->path());
        try {
            reader_->copyTable(name, rw_, work_->path());
            exec(rw_, QStringLiteral("COMMIT"), work_->path());
        } catch (...) {
            sqlite3_exec(rw_, "ROLLBACK", nullptr, nullptr, nullptr);
            broken_ = true;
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
        if (!broken_) work_->renameTo(cachePath_, false);
        work_.reset();
        reader_.reset();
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
                           "고치려면 먼저 marvane-convert 로 진료 프로그램 폴더를 SQLite 로 옮기고, 옮긴 폴더를 "
                           "드라이브 표에 지정하십시오.")
                .arg(path));
    return std::make_unique<JetDatabase>(path);
}

JetCopyStats convertJetFile(const QString& jetPath, const QString& sqlitePath,
                            const std::function<void(const QString&, qint64)>& progress) {
    Snapshot snapshot = takeSnapshot(jetPath);
    JetReader reader(snapshot.file->path(), jetPath);
    snapshot.file->removeName();

    const QFileInfo target(sqlitePath);
    PrivateTemporaryFile part;
    int error = 0;
    if (!part.create(target.absolutePath(), target.fileName() + QStringLiteral(".part-"), QString(), &error))
        throw DbError(error == ENOSPC ? DbError::DiskFull : DbError::Other, sqlitePath,
                      QStringLiteral("%1 을(를) 만들 수 없습니다: %2").arg(sqlitePath, systemError(error)));
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(part.path()).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(h);
        throw DbError(DbError::Other, sqlitePath, QStringLiteral("%1 을(를) 만들 수 없습니다.").arg(sqlitePath));
    }
    JetCopyStats stats;
    auto inTarget = [&](const DbError& e) {
        QString m = e.message();
        return DbError(e.kind(), e.path() == part.path() ? sqlitePath : e.path(), m.replace(part.path(), sqlitePath));
    };
    try {
        prepareForFilling(h, part.path());
        exec(h, QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"), part.path());
        for (const QString& t : reader.tables()) {
            exec(h, QStringLiteral("BEGIN"), part.path());
            stats.rows += reader.copyTable(t, h, part.path(), [&](qint64 rows) {
                if (progress) progress(t, rows);
            });
            exec(h, QStringLiteral("COMMIT"), part.path());
            ++stats.tables;
        }
    } catch (const DbError& e) {
        sqlite3_close_v2(h);
        throw inTarget(e);
    } catch (...) {
        sqlite3_close_v2(h);
        throw;
    }
    if (sqlite3_close(h) != SQLITE_OK) {
        sqlite3_close_v2(h);
        throw DbError(DbError::Other, sqlitePath, QStringLiteral("%1 을(를) 쓸 수 없습니다.").arg(sqlitePath));
    }
    if (!part.renameTo(sqlitePath, true, &error))
        throw DbError(error == ENOSPC ? DbError::DiskFull : DbError::Other, sqlitePath,
                      QStringLiteral("%1 을(를) 쓸 수 없습니다: %2").arg(sqlitePath, systemError(error)));
    return stats;
}

} // namespace db
