#include "core/database/jetreader.h"

#include "core/database/database.h"
#include "core/database/jetchild.h"
#include "core/database/jetdate.h"
#include "core/platform.h"

#include <QDate>
#include <QFile>
#include <QSet>
#include <QtEndian>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <iostream>
#include <sqlite3.h>
#include <string>
#include <vector>

// glib first: mdbtools.h expects it.
#include <glib.h>
#include <mdbtools.h>

namespace db {

namespace {

DbError refuse(DbError::Kind kind, const QString& path, const QString& why) {
    return DbError(kind, path, QStringLiteral("%1 (Access 파일): %2").arg(path, why));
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

quint16 le16(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint16>(b.constData() + at);
}
quint32 le32(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint32>(b.constData() + at);
}

// Page types, the first byte of every page.
constexpr char kDataPage = 0x01, kTableDefinitionPage = 0x02, kUsageBitmapPage = 0x05;

// The mark of the system tables in the catalogue's flags.
constexpr quint32 kSystemObject = 0x80000000;

// One Jet file opened through mdbtools, read-only. mdbtools reports a damaged page only on the
// standard error (and dumps some on the standard output) and goes on with fewer rows; so whatever
// it writes there while a read runs is taken as the failure of that read, and the rows read are
// checked against the counts the file keeps. The pointers it would follow blindly (a table's
// page maps) are checked against the file first, and the catalogue against the pages that hold
// tables.
class JetReader {
public:
    // Reads `file` (a snapshot) and names `shownAs` (the suite's file) in every message; Jet 3
    // text is read in `charsetSetting` ("": the file's own code page).
    JetReader(const QString& file, const QString& shownAs, const QString& charsetSetting)
        : shown_(shownAs), raw_(file), mdb_(nullptr, &mdb_close) {
        checkShape();
        core::platform::OutputCapture capture;
        mdb_.reset(mdb_open(QFile::encodeName(file).constData(), MDB_NOFLAGS));
        if (!mdb_)
            throw refuse(DbError::NotADatabase, shown_,
                         QStringLiteral("열 수 없습니다. 손상되었을 수 있습니다.") + said(capture));
        if (mdb_->fmt->pg_size != pageSize_)
            throw refuse(DbError::Corrupt, shown_, QStringLiteral("파일 머리가 손상되었습니다."));
        setUpText(charsetSetting);
        // The catalogue must be read whole: a row lost there is a table lost.
        long listed = 0, read = 0;
        if (!readCatalogue(&listed, &read) || read != listed || capture.size() > 0)
            throw refuse(DbError::Corrupt, shown_,
                         QStringLiteral("표 목록이 온전하지 않습니다 (%1개 가운데 %2개를 읽었습니다). 파일이 "
                                        "손상되었습니다.")
                                 .arg(listed)
                                 .arg(read) +
                             said(capture));
        checkCatalogue();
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
        TableCopy copy(*this, name, dest, destPath, rowsDone);
        copy.readDefinition();
        copy.bindColumns();
        copy.createTable();
        copy.copyRows();
        copy.copyIndexes();
        if (rowsDone) rowsDone(copy.rows());
        return copy.rows();
    }

private:
    // One table on its way into the SQLite file: the steps of copyTable, in their order, and what
    // they share. Whatever mdbtools writes while it lasts is taken as the failure of the copy.
    class TableCopy {
    public:
        TableCopy(JetReader& reader, const QString& name, sqlite3* dest, const QString& destPath,
                  const std::function<void(qint64)>& rowsDone)
            : reader_(reader), name_(name), dest_(dest), destPath_(destPath), rowsDone_(rowsDone) {}

        qint64 rows() const { return rows_; }

        // Finds the table and reads its definition: its columns and its indexes, each checked
        // before the library follows them.
        void readDefinition() {
            MdbCatalogEntry* entry = nullptr;
            for (const auto& e : reader_.tables_)
                if (!entry && QString::fromUtf8(e->object_name) == name_) entry = e.get();
            if (!entry) throw refuse(DbError::Sql, reader_.shown_, QStringLiteral("표 %1 이(가) 없습니다.").arg(name_));
            if (const QString problem = reader_.mapsProblem(quint32(entry->table_pg)); !problem.isEmpty())
                throw damaged(problem);
            table_.reset(mdb_read_table(entry));
            MdbTableDef* t = table_.get();
            if (!t) throw damaged(QStringLiteral("표의 정의를 읽을 수 없습니다"));
            if (t->num_cols == 0 || t->num_cols > MDB_MAX_COLS || !mdb_read_columns(t) || !t->columns ||
                t->columns->len != t->num_cols)
                throw damaged(QStringLiteral("열의 정의를 읽을 수 없습니다"));
            for (unsigned i = 0; i < t->num_cols; ++i)
                if (!g_ptr_array_index(t->columns, i)) throw damaged(QStringLiteral("열의 정의를 읽을 수 없습니다"));
            // (mdbtools 1.0 returns no list here even when it read the indexes: the table has them.)
            mdb_read_indices(t);
            if (t->num_real_idxs > 0 && !t->indices) throw damaged(QStringLiteral("색인의 정의를 읽을 수 없습니다"));
            if (capture_.size() > 0) throw damaged(QStringLiteral("표의 정의를 읽을 수 없습니다"));
            mdb_rewind_table(t);
        }

        // Chooses the columns to copy (OLE pictures and binary columns hold nothing a report
        // reads) and binds those whose values the library converts to buffers of their own.
        void bindColumns() {
            MdbTableDef* t = table_.get();
            cols_.reserve(t->num_cols);
            bool memo = false;
            for (unsigned i = 0; i < t->num_cols; ++i) {
                auto* c = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
                if (c->col_type == MDB_OLE || c->col_type == MDB_BINARY || c->col_type > MDB_NUMERIC) continue;
                cols_.push_back({int(i), c->col_type, QString::fromUtf8(c->name), c, nullptr, 0, {}});
                memo = memo || c->col_type == MDB_MEMO;
            }
            // Memo values are cut at the bind size: give them room.
            bindSize_ = memo ? (1u << 20) : (64u << 10);
            mdb_set_bind_size(reader_.mdb_.get(), bindSize_);
            for (Col& c : cols_) {
                if (rawWidth(c.type) > 0) continue;
                c.buffer.reset(new char[bindSize_ + 1]);
                if (mdb_bind_column(t, c.index + 1, c.buffer.get(), &c.length) != c.index + 1)
                    throw damaged(QStringLiteral("열 %1 을(를) 읽을 수 없습니다").arg(c.name));
            }
        }

        // Creates the table in the SQLite file, a column for each column copied, and prepares the
        // statement that inserts a row.
        void createTable() {
            QStringList defs, names, marks;
            for (const Col& c : cols_) {
                defs << quoted(c.name) + u' ' + sqliteType(c.type);
                names << quoted(c.name);
                marks << QStringLiteral("?");
            }
            exec(dest_, QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(name_), defs.join(QStringLiteral(", "))),
                 destPath_);
            sqlite3_stmt* ins = nullptr;
            const QByteArray insSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                          .arg(quoted(name_), names.join(u','), marks.join(u','))
                                          .toUtf8();
            if (sqlite3_prepare_v2(dest_, insSql.constData(), -1, &ins, nullptr) != SQLITE_OK) throw sqliteError();
            insert_.reset(ins);
        }

        // Copies every row. The rows read, and whatever mdbtools said, are checked every 1024 rows
        // and at the end against the count the definition keeps.
        void copyRows() {
            MdbTableDef* t = table_.get();
            sqlite3_stmt* const ins = insert_.get();
            pageSize_ = int(reader_.mdb_->fmt->pg_size);
            page_ = reader_.mdb_->pg_buf;
            while (mdb_fetch_row(t)) {
                for (size_t k = 0; k < cols_.size(); ++k)
                    bindValue(cols_[k], int(k) + 1);
                if (sqlite3_step(ins) != SQLITE_DONE) throw sqliteError();
                sqlite3_reset(ins);
                ++rows_;
                if ((rows_ & 1023) == 0) {
                    if (capture_.size() > 0 || rows_ > qint64(t->num_rows))
                        throw damaged(QStringLiteral("%1행까지 읽었습니다").arg(rows_));
                    if (rowsDone_) rowsDone_(rows_);
                }
            }
            if (capture_.size() > 0 || rows_ != qint64(t->num_rows))
                throw damaged(QStringLiteral("정의에는 %1행, 읽은 행은 %2행").arg(t->num_rows).arg(rows_));
        }

        // Creates the table's indexes, as "table:index" (SQLite names indexes per file, Jet per
        // table); an index of a column not copied is left out.
        void copyIndexes() {
            MdbTableDef* t = table_.get();
            for (unsigned i = 0; t->indices && i < t->indices->len; ++i) {
                auto* idx = static_cast<MdbIndex*>(g_ptr_array_index(t->indices, i));
                if (!idx || idx->num_keys > MDB_MAX_IDX_COLS)
                    throw damaged(QStringLiteral("색인의 정의를 읽을 수 없습니다"));
                if (idx->index_type == 2) continue; // a relationship's reference, not an index
                const QStringList keys = indexKeys(*idx);
                if (keys.isEmpty()) continue;
                // (An index of a long table takes a while: the reading goes on.)
                if (rowsDone_) rowsDone_(rows_);
                exec(dest_,
                     QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                         .arg(quoted(name_ + u':' + QString::fromUtf8(idx->name)), quoted(name_), keys.join(u',')),
                     destPath_);
            }
        }

    private:
        // A column copied. Text comes through the library, which converts its code page; numbers
        // and dates are read from the row as stored.
        struct Col {
            int index; // 0-based in the table
            int type;
            QString name;
            MdbColumn* column;
            std::unique_ptr<char[]> buffer; // bound columns only
            int length = 0;
            char scratch[32]; // a number or date written as text
        };

        JetReader& reader_;
        const QString& name_;
        sqlite3* dest_;
        const QString& destPath_;
        const std::function<void(qint64)>& rowsDone_;
        // Undone in the reverse order: the statement first, the capture last.
        core::platform::OutputCapture capture_;
        std::unique_ptr<MdbTableDef, decltype(&mdb_free_tabledef)> table_{nullptr, &mdb_free_tabledef};
        std::vector<Col> cols_;
        std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> insert_{nullptr, &sqlite3_finalize};
        size_t bindSize_ = 0;
        int pageSize_ = 0;
        const unsigned char* page_ = nullptr; // the page the library read the row from
        qint64 rows_ = 0;

        DbError damaged(const QString& what) const {
            return refuse(
                DbError::Corrupt, reader_.shown_,
                QStringLiteral("표 %1 을(를) 온전히 읽을 수 없습니다 (%2). 파일이 손상되었습니다.").arg(name_, what) +
                    said(capture_));
        }

        DbError sqliteError() const {
            return DbError(DbError::Other, destPath_,
                           QStringLiteral("%1: %2").arg(destPath_, QString::fromUtf8(sqlite3_errmsg(dest_))));
        }

        // The type of the SQLite column a column of this type is copied into.
        static QString sqliteType(int type) {
            switch (type) {
            case MDB_BOOL:
            case MDB_BYTE:
            case MDB_INT:
            case MDB_LONGINT:
                return QStringLiteral("INTEGER");
            case MDB_FLOAT:
            case MDB_DOUBLE:
                return QStringLiteral("REAL");
            case MDB_MONEY:
            case MDB_NUMERIC:
                return QStringLiteral("NUMERIC");
            default:
                return QStringLiteral("TEXT COLLATE NOCASE");
            }
        }

        // Binds the value of column `c` of the row just fetched to parameter `slot`.
        void bindValue(Col& c, int slot) {
            sqlite3_stmt* const ins = insert_.get();
            if (c.type == MDB_BOOL) {
                // A yes/no value is the row's null bit: set for yes.
                sqlite3_bind_int(ins, slot, c.column->cur_value_len == 0 ? 1 : 0);
                return;
            }
            const int width = rawWidth(c.type);
            if (width == 0) {
                bindConverted(c, slot);
                return;
            }
            if (c.column->cur_value_len <= 0) {
                sqlite3_bind_null(ins, slot);
                return;
            }
            const int start = c.column->cur_value_start;
            if (start < 0 || c.column->cur_value_len < width || start + width > pageSize_)
                throw damaged(QStringLiteral("%1행의 %2 값이 페이지 밖에 있습니다").arg(rows_ + 1).arg(c.name));
            bindStored(c, slot, page_ + start);
        }

        // A value the library converted into the column's buffer (text and memos).
        void bindConverted(Col& c, int slot) {
            sqlite3_stmt* const ins = insert_.get();
            if (c.length > 0) {
                sqlite3_bind_text(ins, slot, c.buffer.get(), std::min(c.length, int(bindSize_)), SQLITE_STATIC);
                return;
            }
            // A memo whose pages are lost comes back empty without a word: its field still gives
            // its length.
            if (c.type == MDB_MEMO && c.column->cur_value_len >= MDB_MEMO_OVERHEAD) {
                const int start = c.column->cur_value_start;
                if (start < 0 || start + 4 > pageSize_ || (qFromLittleEndian<quint32>(page_ + start) & 0x3fffffff) != 0)
                    throw damaged(QStringLiteral("%1행의 %2 값을 읽을 수 없습니다").arg(rows_ + 1).arg(c.name));
            }
            sqlite3_bind_null(ins, slot);
        }

        // A number or date as stored in the row at `p`.
        void bindStored(Col& c, int slot, const unsigned char* p) {
            sqlite3_stmt* const ins = insert_.get();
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

        // The quoted names of an index's columns, in its order; none when one is not copied.
        QStringList indexKeys(const MdbIndex& idx) const {
            QStringList keys;
            for (unsigned k = 0; k < idx.num_keys; ++k) {
                const int n = idx.key_col_num[k] - 1;
                auto it = std::find_if(cols_.begin(), cols_.end(), [n](const Col& c) { return c.index == n; });
                if (it == cols_.end()) return {};
                keys << quoted(it->name);
            }
            return keys;
        }
    };

    QString shown_;
    QFile raw_; // the file's pages as stored, for the checks
    qint64 pageSize_ = 0;
    quint32 pages_ = 0;
    std::unique_ptr<MdbHandle, decltype(&mdb_close)> mdb_;
    QString charset_;
    std::vector<std::unique_ptr<MdbCatalogEntry>> tables_; // the catalogue's tables, in its order

    // The header and the size, checked before the library reads the file: a file cut short
    // would otherwise be read past its end.
    void checkShape() {
        if (!raw_.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            throw refuse(DbError::Other, shown_, QStringLiteral("파일을 읽을 수 없습니다: %1").arg(raw_.errorString()));
        const QByteArray head = raw_.read(0x20);
        if (head.size() < 0x20 || !(head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB"))
            throw refuse(DbError::NotADatabase, shown_, QStringLiteral("데이터베이스 파일이 아닙니다."));
        pageSize_ = quint8(head[0x14]) == 0 ? 2048 : 4096;
        const qint64 size = raw_.size();
        if (size < 3 * pageSize_ || size % pageSize_ != 0 || size / pageSize_ > 0xFFFFFF)
            throw refuse(DbError::Corrupt, shown_,
                         QStringLiteral("파일이 잘렸거나 손상되었습니다 (크기 %1 바이트).").arg(size));
        pages_ = quint32(size / pageSize_);
    }

    // Page `n` as stored; empty when it cannot be read.
    QByteArray page(quint32 n) {
        if (n >= pages_ || !raw_.seek(qint64(n) * pageSize_)) return {};
        QByteArray p = raw_.read(pageSize_);
        return p.size() == pageSize_ ? p : QByteArray();
    }

    // The row a row pointer (page << 8 | row) leads to, as the library finds it; false when it
    // leads outside the file, to a page that holds no rows, to a row the page lacks, or to bytes
    // outside the page.
    bool rowAt(quint32 pointer, QByteArray* row) {
        const QByteArray p = page(pointer >> 8);
        if (p.isEmpty() || p[0] != kDataPage) return false;
        const int count = mdb_->fmt->row_count_offset, slot = int(pointer & 0xff);
        const int rows = le16(p, count);
        const int firstByte = count + 2 + 2 * rows;
        if (slot >= rows || firstByte > pageSize_) return false;
        // The library takes the row's offset as it is, flags and all.
        const int start = le16(p, count + 2 + 2 * slot);
        const int end = slot == 0 ? int(pageSize_) : le16(p, count + 2 * slot) & 0x1fff;
        if (start < firstByte || start >= end || end > pageSize_) return false;
        *row = p.mid(start, end - start);
        return true;
    }

    // Whether every page a usage map names lies in the file (a map of type 1 names the pages of
    // bitmaps that name them).
    bool mapFits(const QByteArray& map) {
        const auto* m = reinterpret_cast<const unsigned char*>(map.constData());
        if (map.isEmpty()) return false;
        if (m[0] == 0) {
            if (map.size() < 5) return false;
            const quint64 first = le32(map, 1);
            for (qsizetype i = 5; i < map.size(); ++i)
                for (int bit = 0; bit < 8; ++bit)
                    if ((m[i] >> bit) & 1 && first + quint64(i - 5) * 8 + quint64(bit) >= pages_) return false;
            return true;
        }
        if (m[0] != 1) return false;
        const quint64 perBitmap = quint64(pageSize_ - 4) * 8;
        for (qsizetype k = 0; 1 + 4 * k + 4 <= map.size(); ++k) {
            const quint32 at = le32(map, 1 + 4 * k);
            if (at == 0) continue;
            const QByteArray bitmap = page(at);
            if (bitmap.isEmpty() || bitmap[0] != kUsageBitmapPage) return false;
            const auto* b = reinterpret_cast<const unsigned char*>(bitmap.constData());
            for (qsizetype i = 4; i < bitmap.size(); ++i)
                for (int bit = 0; bit < 8; ++bit)
                    if ((b[i] >> bit) & 1 && quint64(k) * perBitmap + quint64(i - 4) * 8 + quint64(bit) >= pages_)
                        return false;
        }
        return true;
    }

    // Why the page maps of the table defined at page `definition` cannot be followed; "" when
    // they can. The library follows them without a check (a damaged pointer crashed it).
    QString mapsProblem(quint32 definition) {
        const QByteArray d = page(definition);
        if (d.isEmpty() || d[0] != kTableDefinitionPage)
            return QStringLiteral("%1쪽이 표의 정의가 아닙니다").arg(definition);
        QByteArray usage, free;
        if (!rowAt(le32(d, mdb_->fmt->tab_usage_map_offset), &usage) || !mapFits(usage))
            return QStringLiteral("쓰는 쪽의 목록이 파일 밖을 가리킵니다");
        // The free-space map is only read, never followed, when reading.
        if (!rowAt(le32(d, mdb_->fmt->tab_free_map_offset), &free))
            return QStringLiteral("빈 자리의 목록이 파일 밖을 가리킵니다");
        return {};
    }

    // The pages of free space in the whole file (the database's own map, the first row of page
    // 1): a page given up keeps what it held until it is used again.
    std::vector<bool> freePages() {
        std::vector<bool> free(pages_, false);
        QByteArray map;
        if (!rowAt(1u << 8, &map) || map.isEmpty()) return free;
        const auto* m = reinterpret_cast<const unsigned char*>(map.constData());
        auto mark = [&](quint64 n) {
            if (n < pages_) free[size_t(n)] = true;
        };
        if (m[0] == 0 && map.size() >= 5) {
            const quint64 first = le32(map, 1);
            for (qsizetype i = 5; i < map.size(); ++i)
                for (int bit = 0; bit < 8; ++bit)
                    if ((m[i] >> bit) & 1) mark(first + quint64(i - 5) * 8 + quint64(bit));
        } else if (m[0] == 1) {
            const quint64 perBitmap = quint64(pageSize_ - 4) * 8;
            for (qsizetype k = 0; 1 + 4 * k + 4 <= map.size(); ++k) {
                const QByteArray bitmap = page(le32(map, 1 + 4 * k));
                if (bitmap.isEmpty() || bitmap[0] != kUsageBitmapPage) continue;
                const auto* b = reinterpret_cast<const unsigned char*>(bitmap.constData());
                for (qsizetype i = 4; i < bitmap.size(); ++i)
                    for (int bit = 0; bit < 8; ++bit)
                        if ((b[i] >> bit) & 1) mark(quint64(k) * perBitmap + quint64(i - 4) * 8 + quint64(bit));
            }
        }
        return free;
    }

    // Every Jet file lists its own system tables in its catalogue, the catalogue itself first
    // (defined at page 2, marked as a system table), and lists every table whose definition a
    // page in use holds, each under a name of its own: a catalogue read that finds less, or
    // names no name could be, read its columns from the wrong bytes or lost tables, and the file
    // is damaged.
    void checkCatalogue() {
        auto damaged = [&](const QString& why) {
            return refuse(DbError::Corrupt, shown_,
                          QStringLiteral("표 목록이 온전하지 않습니다 (%1). 파일이 손상되었습니다.").arg(why));
        };
        std::vector<bool> listed(pages_, false);
        bool itself = false;
        QSet<QString> names;
        for (const auto& e : tables_) {
            if (e->table_pg < pages_) listed[e->table_pg] = true;
            // The catalogue's own row: its name, its page and the system tables' mark.
            itself = itself || (e->table_pg == kCatalogPage && std::strcmp(e->object_name, "MSysObjects") == 0 &&
                                (quint32(e->flags) & kSystemObject) != 0);
            // A name read from the wrong bytes: empty, with control characters, twice.
            const QString name = QString::fromUtf8(e->object_name);
            const bool control = std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x20; });
            if (name.isEmpty() || control || names.contains(name.toCaseFolded()))
                throw damaged(QStringLiteral("표의 이름을 읽을 수 없습니다"));
            names.insert(name.toCaseFolded());
        }
        if (!itself) throw damaged(QStringLiteral("시스템 표 MSysObjects 가 목록에 없습니다"));
        // The first pages of table definitions (a long definition goes on in further pages,
        // which the first names) that are in use.
        const std::vector<bool> free = freePages();
        std::vector<bool> definition(pages_, false), continued(pages_, false);
        constexpr quint32 kChunk = 256;
        for (quint32 from = 0; from < pages_; from += kChunk) {
            if (!raw_.seek(qint64(from) * pageSize_)) throw damaged(QStringLiteral("파일을 읽을 수 없습니다"));
            const QByteArray chunk = raw_.read(qint64(std::min(kChunk, pages_ - from)) * pageSize_);
            for (qsizetype at = 0; at + pageSize_ <= chunk.size(); at += pageSize_) {
                if (chunk[at] != kTableDefinitionPage) continue;
                const quint32 n = from + quint32(at / pageSize_);
                definition[n] = !free[n];
                const quint32 next = le32(chunk, at + 4);
                if (next < pages_) continued[next] = true;
            }
        }
        int lost = 0;
        quint32 firstLost = 0;
        for (quint32 n = 0; n < pages_; ++n)
            if (definition[n] && !continued[n] && !listed[n] && lost++ == 0) firstLost = n;
        if (lost > 0)
            throw damaged(
                QStringLiteral("표 %1개가 목록에서 빠졌습니다 (%2쪽에 정의된 표 등)").arg(lost).arg(firstLost));
    }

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
        if (!mapsProblem(kCatalogPage).isEmpty()) return false;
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
    // which its header declares; the setting overrides it, and a file that
    // declares none is read as Korean Windows writes (CP949). mdbtools 1.0 knows no Korean code
    // page of its own, so the conversion is set up here rather than by the library.
    void setUpText(const QString& setting) {
        MdbHandle* m = mdb_.get();
        QString from = QStringLiteral("UCS-2LE");
        bool declared = false; // by the file's own header, not by a setting
        if (IS_JET3(m)) {
            charset_ = setting;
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

// Answers the program through a descriptor of its own.
class Answers {
public:
    Answers() : fd_(core::platform::keepStandardOutputApart()) {}
    bool ok() const { return fd_ >= 0; }
    void send(std::initializer_list<QString> words) { core::platform::writeAll(fd_, jetchild::line(words)); }
    void error(const DbError& e) { send({QStringLiteral("error"), QString::number(int(e.kind())), e.message()}); }

private:
    int fd_;
};

// Copies one table into the SQLite file at `path`, in one transaction.
qint64 copyInto(JetReader& reader, const QString& table, const QString& path, Answers& answers) {
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        sqlite3_close_v2(h);
        throw DbError(DbError::Other, path, QStringLiteral("%1 을(를) 열 수 없습니다.").arg(path));
    }
    struct Closer {
        sqlite3* h;
        ~Closer() { sqlite3_close_v2(h); }
    } closer{h};
    // The program holds no lock while it waits for the copy; another program filling the same
    // cache never writes this file.
    sqlite3_busy_timeout(h, 10000);
    // Nothing syncs until the file is whole (a copy that breaks is made again); the journal lets
    // whoever opens the file next undo a table this process did not finish.
    exec(h, QStringLiteral("PRAGMA synchronous = OFF"), path);
    exec(h, QStringLiteral("BEGIN IMMEDIATE"), path);
    try {
        auto last = std::chrono::steady_clock::now();
        const qint64 rows = reader.copyTable(table, h, path, [&](qint64 done) {
            // Now and then, so that the program knows the reading goes on.
            const auto now = std::chrono::steady_clock::now();
            if (now - last < std::chrono::milliseconds(500)) return;
            last = now;
            answers.send({QStringLiteral("rows"), QString::number(done)});
        });
        exec(h, QStringLiteral("COMMIT"), path);
        return rows;
    } catch (...) {
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

} // namespace

int serveJetReader(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr,
                     "marvane-jet-reader: Marvane 통계가 Access 파일을 읽을 때 스스로 시작하는 프로그램입니다.\n");
        return 2;
    }
    Answers answers;
    if (!answers.ok()) return 2;
    const QString file = QFile::decodeName(argv[1]), shownAs = QFile::decodeName(argv[2]);
    std::unique_ptr<JetReader> reader;
    try {
        reader = std::make_unique<JetReader>(file, shownAs, QString::fromUtf8(argv[3]));
    } catch (const DbError& e) {
        answers.error(e);
        return 1;
    }
    answers.send({QStringLiteral("catalogue"), reader->charset()});
    for (const QString& t : reader->tables())
        answers.send({QStringLiteral("table"), t});
    answers.send({QStringLiteral("ready")});
    std::string command;
    while (std::getline(std::cin, command)) {
        const QStringList w = jetchild::words(QByteArray::fromStdString(command));
        if (w.size() != 3 || w[0] != QLatin1String("copy")) {
            answers.send({QStringLiteral("error"), QString::number(int(DbError::Usage)),
                          QStringLiteral("알 수 없는 요청입니다.")});
            continue;
        }
        try {
            answers.send({QStringLiteral("done"), QString::number(copyInto(*reader, w[1], w[2], answers))});
        } catch (const DbError& e) {
            answers.error(e);
        }
    }
    return 0;
}

} // namespace db
