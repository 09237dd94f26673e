#include "core/database/sqlite_engine.h"

#include "core/database/jetfile.h"

#include "core/database/jetfunctions.h"
#include "core/database/jetsql.h"
#include "core/database/rowstore.h"

#include "core/platform.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace db {
namespace {

QString fileLabel(const QString& path) {
    return QFileInfo(path).fileName().isEmpty() ? path : path;
}

// Maps an SQLite result to an error the user can read. Every message names the file.
// The engine's own words in Korean, followed by them as they are (for whoever supports the
// clinic): "데이터베이스 파일의 구조가 깨져 있습니다 (SQLite: database disk image is malformed)".
QString koreanEngineMessage(const QString& message) {
    struct Known {
        const char* english;
        const char* korean;
    };
    static const Known known[] = {
        {"database disk image is malformed", "데이터베이스 파일의 구조가 깨져 있습니다"},
        {"file is not a database", "데이터베이스 파일이 아닙니다"},
        {"file is encrypted or is not a database", "데이터베이스 파일이 아니거나 암호화되어 있습니다"},
        {"database is locked", "다른 프로그램이 파일을 잠그고 있습니다"},
        {"database table is locked", "다른 작업이 표를 잠그고 있습니다"},
        {"disk I/O error", "디스크를 읽거나 쓰는 중 오류가 났습니다"},
        {"unable to open database file", "데이터베이스 파일을 열 수 없습니다"},
        {"attempt to write a readonly database", "읽기 전용 데이터베이스에는 쓸 수 없습니다"},
        {"database or disk is full", "데이터베이스나 디스크가 가득 찼습니다"},
        {"out of memory", "메모리가 모자랍니다"},
        {"interrupted", "작업이 중단되었습니다"},
        {"no such table: ", "다음 표가 없습니다: "},
        {"no such column: ", "다음 열이 없습니다: "},
        {"syntax error", "SQL 문장이 잘못되었습니다"},
        {"UNIQUE constraint failed: ", "같은 값이 이미 있습니다: "},
        {"*** in database main ***", "데이터베이스 내부 구조 검사에서 문제가 나왔습니다"},
    };
    if (message.isEmpty()) return message;
    for (const Known& k : known) {
        const QString english = QString::fromUtf8(k.english);
        if (!message.startsWith(english, Qt::CaseInsensitive)) continue;
        QString korean = QString::fromUtf8(k.korean);
        // A name the message ends with (the table, the column) stays as it is.
        if (english.endsWith(u' ')) korean += message.mid(english.size()).section(u'\n', 0, 0);
        return QStringLiteral("%1 (SQLite: %2)").arg(korean, message);
    }
    return QStringLiteral("데이터베이스 엔진의 오류 (SQLite: %1)").arg(message);
}

DbError makeError(int rc, const QString& path, const QString& engineMessage, const QString& sql = {}) {
    const QString f = fileLabel(path);
    const int primary = rc & 0xff;
    QString detail =
        engineMessage.isEmpty() ? QString() : QStringLiteral("\n(%1)").arg(koreanEngineMessage(engineMessage));
    if (rc == SQLITE_READONLY_ROLLBACK || rc == SQLITE_READONLY_RECOVERY)
        return DbError(DbError::SuiteWriting, path,
                       QStringLiteral("%1 파일은 진료 프로그램이 쓰는 중입니다(중단된 쓰기의 기록이 "
                                      "남아 있습니다). 진료 프로그램의 작업이 끝난 뒤 다시 "
                                      "실행하십시오.")
                           .arg(f));
    switch (primary) {
    case SQLITE_CANTOPEN:
        if (!QFileInfo::exists(path))
            return DbError(DbError::Missing, path, QStringLiteral("%1 파일이 없습니다.").arg(f));
        return DbError(DbError::Other, path, QStringLiteral("%1 파일을 열 수 없습니다.%2").arg(f, detail));
    case SQLITE_NOTADB:
        return DbError(DbError::NotADatabase, path, QStringLiteral("%1 파일은 데이터베이스 파일이 아닙니다.").arg(f));
    case SQLITE_CORRUPT:
        return DbError(DbError::Corrupt, path,
                       QStringLiteral("%1 데이터베이스 파일이 손상되었습니다.%2").arg(f, detail));
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DbError(DbError::Locked, path,
                       QStringLiteral("%1 파일을 다른 프로그램이 사용하고 있습니다. 잠시 후 다시 "
                                      "시도하십시오.")
                           .arg(f));
    case SQLITE_READONLY:
        return DbError(DbError::ReadOnly, path, QStringLiteral("%1 파일은 읽기 전용이라 쓸 수 없습니다.").arg(f));
    case SQLITE_FULL:
        return DbError(DbError::DiskFull, path, QStringLiteral("디스크가 가득 차서 %1 파일에 쓸 수 없습니다.").arg(f));
    case SQLITE_IOERR:
        return DbError(DbError::Other, path,
                       QStringLiteral("%1 파일을 읽거나 쓰는 중 오류가 났습니다.%2").arg(f, detail));
    default:
        break;
    }
    QString msg = QStringLiteral("%1 데이터베이스 오류: %2").arg(f, koreanEngineMessage(engineMessage));
    if (!sql.isEmpty()) msg += QStringLiteral("\nSQL: ") + sql;
    return DbError(DbError::Sql, path, msg);
}

// How long a read-only connection keeps one read transaction across its lookups. Taking and
// dropping the file's shared lock costs each lookup seven system calls (locks, and the checks
// for another program's journal), more than the lookup itself; a writer, ours or the suite's,
// waits for the window to close, so it stays short.
constexpr auto kReadWindow = std::chrono::milliseconds(50);

struct Connection;
thread_local std::vector<Connection*> t_readWindows; // connections of this thread in a window
thread_local int t_readWindowScopes = 0;             // windows open only while one is begun

// One open SQLite file, shared by the database object and its recordsets.
struct Connection {
    sqlite3* handle = nullptr;
    QString path;
    bool readOnly = true;
    bool inReadWindow = false;
    std::chrono::steady_clock::time_point windowSince;

    ~Connection() {
        closeReadWindow();
        if (handle) sqlite3_close_v2(handle);
    }
    // Called before a lookup: from here until the window closes the file's shared lock is taken
    // once. A window older than kReadWindow is closed and opened anew, so the lookups see what
    // others wrote meanwhile and a waiting writer gets its turn.
    void openReadWindow() {
        if (!readOnly || t_readWindowScopes == 0) return;
        const auto now = std::chrono::steady_clock::now();
        if (inReadWindow) {
            if (now - windowSince < kReadWindow) return;
            closeReadWindow();
        }
        if (!sqlite3_get_autocommit(handle)) return; // a transaction of the caller's own
        if (sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return;
        inReadWindow = true;
        windowSince = now;
        t_readWindows.push_back(this);
    }
    void closeReadWindow() {
        if (!inReadWindow) return;
        inReadWindow = false;
        t_readWindows.erase(std::find(t_readWindows.begin(), t_readWindows.end(), this));
        if (!sqlite3_get_autocommit(handle) && sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    [[noreturn]] void fail(int rc, const QString& sql = {}) const {
        const int ext = handle ? sqlite3_extended_errcode(handle) : rc;
        throw makeError(ext ? ext : rc, path, handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString(), sql);
    }
    void exec(const char* sql) const {
        char* err = nullptr;
        const int rc = sqlite3_exec(handle, sql, nullptr, nullptr, &err);
        if (err) sqlite3_free(err);
        if (rc != SQLITE_OK) fail(rc, QString::fromUtf8(sql));
    }
};
using ConnectionPtr = std::shared_ptr<Connection>;

// A prepared statement that is finalized when it goes out of scope.
class Statement {
public:
    Statement(const ConnectionPtr& c, const QString& sql) : c_(c), sql_(sql) {
        const QByteArray u = sql.toUtf8();
        const int rc = sqlite3_prepare_v2(c->handle, u.constData(), int(u.size()), &stmt_, nullptr);
        if (rc != SQLITE_OK) c->fail(rc, sql);
    }
    ~Statement() {
        if (stmt_) sqlite3_finalize(stmt_);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return stmt_; }
    void bind(int i, const QVariant& v) {
        int rc;
        if (v.isNull()) {
            rc = sqlite3_bind_null(stmt_, i);
        } else {
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::Bool:
                rc = sqlite3_bind_int64(stmt_, i, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(stmt_, i, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob(stmt_, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDate: {
                const QByteArray u = v.toDate().toString(QStringLiteral("yyyyMMdd")).toUtf8();
                rc = sqlite3_bind_text(stmt_, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray u = v.toString().toUtf8();
                rc = sqlite3_bind_text(stmt_, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
            }
            }
        }
        if (rc != SQLITE_OK) c_->fail(rc, sql_);
    }
    void bindAll(const QVariantList& params) {
        for (int i = 0; i < params.size(); ++i)
            bind(i + 1, params[i]);
    }
    bool step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        sqlite3_reset(stmt_);
        c_->fail(rc, sql_);
    }
    void reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    QVariant column(int i) const {
        switch (sqlite3_column_type(stmt_, i)) {
        case SQLITE_NULL:
            return {};
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(stmt_, i)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(stmt_, i));
        case SQLITE_BLOB:
            return QVariant(
                QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt_, i)), sqlite3_column_bytes(stmt_, i)));
        default:
            return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i)),
                                              sqlite3_column_bytes(stmt_, i)));
        }
    }

private:
    ConnectionPtr c_;
    QString sql_;
    sqlite3_stmt* stmt_ = nullptr;
};

QString quoteName(const QString& n) {
    QString q = n;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

struct TableInfo {
    QString name; // as stored
    QStringList columns;
    QString rowidName; // a name of the row id that no column shadows
};

TableInfo tableInfo(const ConnectionPtr& c, const QString& table) {
    TableInfo info;
    {
        Statement s(c, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1 "
                                      "COLLATE NOCASE"));
        s.bind(1, table);
        if (!s.step())
            throw DbError(DbError::Sql, c->path,
                          QStringLiteral("%1 데이터베이스에 %2 테이블이 없습니다.").arg(c->path, table));
        info.name = s.column(0).toString();
    }
    Statement s(c, QStringLiteral("SELECT name FROM pragma_table_info(?1)"));
    s.bind(1, info.name);
    while (s.step())
        info.columns << s.column(0).toString();
    for (const char* cand : {"rowid", "_rowid_", "oid"}) {
        if (!info.columns.contains(QLatin1String(cand), Qt::CaseInsensitive)) {
            info.rowidName = QLatin1String(cand);
            break;
        }
    }
    return info;
}

bool hasAsciiLetter(const QVariant& v) {
    if (v.isNull()) return false;
    switch (v.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
        break;
    default:
        return false;
    }
    for (QChar ch : v.toString()) {
        const ushort u = ch.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) return true;
    }
    return false;
}

// ------------------------------------------------------------------ recordset

// Copies the statement's current row into `store`, as stored (no conversion).
void appendRow(RowStore& store, sqlite3_stmt* st, int n) {
    store.beginRow();
    for (int i = 0; i < n; ++i) {
        // Unprotected values: fine on this thread's own connection.
        sqlite3_value* v = sqlite3_column_value(st, i);
        switch (sqlite3_value_type(v)) {
        case SQLITE_NULL:
            store.appendNull();
            break;
        case SQLITE_INTEGER:
            store.appendInt(sqlite3_value_int64(v));
            break;
        case SQLITE_FLOAT:
            store.appendDouble(sqlite3_value_double(v));
            break;
        case SQLITE_BLOB:
            store.appendBlob(sqlite3_value_blob(v), sqlite3_value_bytes(v));
            break;
        default:
            store.appendText(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
        }
    }
}

class SqliteRecordset : public Recordset {
public:
    // A dynaset or snapshot: the whole result is read now and the statement finalized.
    SqliteRecordset(ConnectionPtr c, const QString& jetSql, const QVariantList& params, bool editable,
                    bool bookmarked = false)
        : c_(std::move(c)) {
        SqlTranslation tr;
        try {
            tr = translateJetSelect(jetSql, params);
        } catch (const JetSqlError& e) {
            throw DbError(DbError::Sql, c_->path, QStringLiteral("%1: %2\nSQL: %3").arg(c_->path, e.message(), jetSql));
        }
        if (tr.parameterCount != params.size())
            throw DbError(DbError::Usage, c_->path,
                          QStringLiteral("SQL 의 ? 개수(%1)와 값의 개수(%2)가 다릅니다.\nSQL: %3")
                              .arg(tr.parameterCount)
                              .arg(params.size())
                              .arg(jetSql));
        QString sql = tr.sql;
        if (((editable && !c_->readOnly) || bookmarked) && tr.selectsStar) {
            table_ = tableInfo(c_, tr.singleTable);
            sql = QStringLiteral("SELECT %1 AS __rowid__, ").arg(table_.rowidName) + sql.mid(7);
            rowidColumn_ = true;
        }
        Statement s(c_, sql);
        s.bindAll(params);
        sqlite3_stmt* st = s.get();
        const int n = sqlite3_column_count(st);
        QStringList names;
        for (int i = 0; i < n; ++i)
            names << QString::fromUtf8(sqlite3_column_name(st, i));
        store_.setColumns(names);
        while (s.step())
            appendRow(store_, st, n);
        pos_ = 0;
    }

    // A table recordset: rows are found by Seek, or read in full when walked.
    SqliteRecordset(ConnectionPtr c, const QString& table) : c_(std::move(c)), isTable_(true) {
        table_ = tableInfo(c_, table);
        QStringList names = table_.columns;
        names.prepend(QStringLiteral("__rowid__"));
        store_.setColumns(names);
        seekRow_.setColumns(names);
        rowidColumn_ = true;
        pos_ = -1;
    }

    bool Eof() const override {
        ensureRows();
        return positionedBySeek_ ? noMatch_ : pos_ >= store_.rowCount() || store_.rowCount() == 0;
    }
    bool Bof() const override {
        ensureRows();
        return positionedBySeek_ ? noMatch_ : pos_ < 0 || store_.rowCount() == 0;
    }
    void MoveFirst() override { moveTo(0); }
    void SetAbsolutePosition(qint64 row) override {
        ensureRows();
        if (row < 0 || row >= store_.rowCount())
            throw DbError(
                DbError::Usage, c_->path,
                QStringLiteral("%1 번째 레코드는 없습니다 (레코드 %2 개).").arg(row + 1).arg(store_.rowCount()));
        moveTo(row);
    }
    void MoveLast() override {
        ensureRows();
        moveTo(store_.rowCount() - 1);
    }
    void MoveNext() override {
        ensureRows();
        if (positionedBySeek_) {
            // Continue after the sought row in the index order.
            const qint64 rowid = raw(0).toLongLong();
            positionedBySeek_ = false;
            qint64 i = 0;
            while (i < store_.rowCount() && store_.value(i, 0).toLongLong() != rowid)
                ++i;
            pos_ = i + 1;
            return;
        }
        if (pos_ < store_.rowCount()) ++pos_;
    }
    void MovePrevious() override {
        ensureRows();
        positionedBySeek_ = false;
        if (pos_ >= 0) --pos_;
    }
    qint64 RecordCount() const override {
        ensureRows();
        return store_.rowCount();
    }
    QVariant Bookmark() const override {
        if (!rowidColumn_ || Eof() || Bof()) return Recordset::Bookmark();
        return raw(0);
    }

    int FieldCount() const override { return store_.columnCount() - offset(); }
    QString FieldName(int i) const override { return store_.columnNames().value(i + offset()); }
    int FieldIndex(const QString& name) const override {
        const int i = store_.indexOf(name);
        if (i < 0 || i < offset()) return -1;
        return i - offset();
    }
    QVariant Value(int i) const override {
        if (adding_) return buffer_.value(i + offset());
        if (editing_) {
            auto it = edits_.constFind(i + offset());
            if (it != edits_.constEnd()) return *it;
        }
        return raw(i + offset());
    }
    QString TrimmedText(int i) const override {
        if (editing_ || positionedBySeek_) return Recordset::TrimmedText(i);
        return store_.trimmedText(pos_, i + offset());
    }
    double Number(int i) const override {
        if (editing_ || positionedBySeek_) return Recordset::Number(i);
        return store_.number(pos_, i + offset());
    }

    void SetIndex(const QString& name) override {
        requireTable();
        index_.clear();
        indexNoCase_ = false;
        seekPlain_.reset();
        seekNoCase_.reset();
        Statement list(c_, QStringLiteral("SELECT name FROM pragma_index_list(?1)"));
        list.bind(1, table_.name);
        QString found;
        // SQLite index names are unique per file, Jet's per table: an index may carry its
        // table's name in front ("present:key").
        const QString qualified = table_.name + u':' + name;
        while (list.step()) {
            const QString n = list.column(0).toString();
            if (n.compare(name, Qt::CaseInsensitive) == 0 || n.compare(qualified, Qt::CaseInsensitive) == 0) {
                found = n;
                break;
            }
        }
        if (!found.isEmpty()) {
            Statement info(c_, QStringLiteral("SELECT name, coll FROM pragma_index_xinfo(?1) WHERE key = 1 "
                                              "ORDER BY seqno"));
            info.bind(1, found);
            bool allNoCase = true;
            while (info.step()) {
                index_ << info.column(0).toString();
                if (info.column(1).toString().compare(QLatin1String("NOCASE"), Qt::CaseInsensitive) != 0)
                    allNoCase = false;
            }
            indexNoCase_ = allNoCase && !index_.isEmpty();
        } else if (table_.columns.contains(name, Qt::CaseInsensitive)) {
            index_ << name;
        } else {
            throw DbError(
                DbError::Sql, c_->path,
                QStringLiteral("%1 데이터베이스의 %2 테이블에 %3 인덱스가 없습니다.").arg(c_->path, table_.name, name));
        }
        rows_.reset();
    }

    void Seek(const QString& comparison, const QVariantList& keys) override {
        requireTable();
        if (index_.isEmpty())
            throw DbError(DbError::Usage, c_->path, QStringLiteral("Seek 전에 Index 를 정해야 합니다."));
        if (comparison.trimmed() != QLatin1String("="))
            throw DbError(DbError::Usage, c_->path, QStringLiteral("Seek 는 \"=\" 만 지원합니다."));
        if (keys.isEmpty() || keys.size() > index_.size())
            throw DbError(DbError::Usage, c_->path, QStringLiteral("Seek 키의 개수가 맞지 않습니다."));
        editing_ = false;
        bool letters = false;
        for (const QVariant& k : keys)
            letters = letters || hasAsciiLetter(k);
        // Jet compares keys without regard to letter case. A key without letters compares the
        // same either way, so the plain (indexed) form serves unless the index itself folds case.
        bool found;
        if (indexNoCase_) {
            found = seekWith(seekNoCase_, true, keys);
        } else {
            found = seekWith(seekPlain_, false, keys);
            if (!found && letters) found = seekWith(seekNoCase_, true, keys);
        }
        noMatch_ = !found;
        positionedBySeek_ = true;
    }

    bool NoMatch() const override { return noMatch_; }

    void FindFirst(const QString& criteria, const QVariantList& params) override {
        // Evaluate the condition over the rows of this recordset inside SQLite, by row number.
        ensureRows();
        SqlTranslation tr;
        try {
            tr = translateJetCondition(criteria, params);
        } catch (const JetSqlError& e) {
            throw DbError(DbError::Sql, c_->path, QStringLiteral("%1: %2").arg(c_->path, e.message()));
        }
        const int n = store_.columnCount();
        QStringList cols;
        for (int i = 0; i < n; ++i)
            cols << quoteName(store_.columnNames()[i]);
        QStringList placeholders;
        for (int i = 0; i < n; ++i)
            placeholders << QStringLiteral("?%1").arg(params.size() + 1 + i);
        const QString sql = QStringLiteral("SELECT 1 FROM (SELECT %1) WHERE %2")
                                .arg(
                                    [&] {
                                        QStringList parts;
                                        for (int i = 0; i < n; ++i)
                                            parts << placeholders[i] + QStringLiteral(" AS ") + cols[i];
                                        return parts.join(QStringLiteral(", "));
                                    }(),
                                    tr.sql);
        Statement s(c_, sql);
        positionedBySeek_ = false;
        for (qint64 r = 0; r < store_.rowCount(); ++r) {
            s.reset();
            s.bindAll(params);
            for (int i = 0; i < n; ++i)
                s.bind(params.size() + 1 + i, store_.value(r, i));
            if (s.step()) {
                pos_ = r;
                noMatch_ = false;
                return;
            }
        }
        noMatch_ = true;
    }

    void AddNew() override {
        requireWritable();
        buffer_ = QVector<QVariant>(store_.columnCount());
        editing_ = true;
        adding_ = true;
    }
    void Edit() override {
        requireWritable();
        if (Eof() || Bof()) throw DbError(DbError::Usage, c_->path, QStringLiteral("고칠 레코드가 없습니다."));
        // Only the fields written are kept; the others are read from the row as it is.
        edits_.clear();
        editing_ = true;
        adding_ = false;
    }
    void SetValue(int i, const QVariant& v) override {
        if (!editing_)
            throw DbError(DbError::Usage, c_->path, QStringLiteral("AddNew 나 Edit 없이 값을 쓸 수 없습니다."));
        if (i < 0 || i >= FieldCount())
            throw DbError(DbError::Usage, c_->path, QStringLiteral("필드 번호 %1 이(가) 없습니다.").arg(i));
        if (adding_)
            buffer_[i + offset()] = v;
        else
            edits_.insert(i + offset(), v);
        dirty_.insert(i + offset());
    }
    void Update() override {
        if (!editing_)
            throw DbError(DbError::Usage, c_->path, QStringLiteral("Update 전에 AddNew 나 Edit 가 필요합니다."));
        std::vector<int> dirty(dirty_.begin(), dirty_.end());
        std::sort(dirty.begin(), dirty.end());
        QStringList cols;
        QVariantList vals;
        for (int i : dirty) {
            cols << quoteName(store_.columnNames()[i]);
            vals << (adding_ ? buffer_[i] : edits_.value(i));
        }
        if (adding_) {
            QStringList marks;
            for (int i = 0; i < vals.size(); ++i)
                marks << QStringLiteral("?%1").arg(i + 1);
            const QString sql = cols.isEmpty()
                                    ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteName(table_.name))
                                    : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                          .arg(quoteName(table_.name), cols.join(u','), marks.join(u','));
            Statement s(c_, sql);
            s.bindAll(vals);
            s.step();
            const qint64 rowid = sqlite3_last_insert_rowid(c_->handle);
            buffer_[0] = rowid;
            if (!isTable_ || rows_) {
                store_.beginRow();
                for (const QVariant& v : buffer_)
                    store_.appendVariant(v);
            }
        } else if (!cols.isEmpty()) {
            // One statement for each set of fields written, prepared once: a conversion writes
            // the same few fields of thousands of rows.
            const QString sql = cols.join(u',');
            std::shared_ptr<Statement>& s = updates_[sql];
            if (!s) {
                QStringList sets;
                for (int i = 0; i < cols.size(); ++i)
                    sets << cols[i] + QStringLiteral(" = ?%1").arg(i + 1);
                s = std::make_shared<Statement>(
                    c_, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?%4")
                            .arg(quoteName(table_.name), sets.join(QStringLiteral(", ")), table_.rowidName)
                            .arg(vals.size() + 1));
            }
            s->reset();
            s->bindAll(vals);
            s->bind(vals.size() + 1, raw(0));
            s->step();
            s->reset();
            if (positionedBySeek_) {
                QVector<QVariant> row(store_.columnCount());
                for (int i = 0; i < row.size(); ++i)
                    row[i] = raw(i);
                for (auto it = edits_.constBegin(); it != edits_.constEnd(); ++it)
                    row[it.key()] = it.value();
                seekValues_ = row;
                seekEdited_ = true;
            } else {
                for (auto it = edits_.constBegin(); it != edits_.constEnd(); ++it)
                    store_.replaceValue(pos_, it.key(), it.value());
            }
        }
        editing_ = adding_ = false;
        dirty_.clear();
        edits_.clear();
    }
    void CancelUpdate() override {
        editing_ = adding_ = false;
        dirty_.clear();
        edits_.clear();
    }
    void Close() override {
        seekPlain_.reset();
        seekNoCase_.reset();
        updates_.clear();
    }

private:
    ConnectionPtr c_;
    bool isTable_ = false;
    TableInfo table_;
    bool rowidColumn_ = false;
    mutable RowStore store_;
    mutable std::unique_ptr<bool> rows_; // table recordsets: rows read for walking
    qint64 pos_ = 0;
    QStringList index_;
    bool indexNoCase_ = false;
    std::unique_ptr<Statement> seekPlain_, seekNoCase_;
    bool positionedBySeek_ = false;
    bool noMatch_ = false;
    mutable RowStore seekRow_;     // the row the last seek found, as stored
    QVector<QVariant> seekValues_; // that row as changed by Update
    bool seekEdited_ = false;
    bool editing_ = false, adding_ = false;
    QVector<QVariant> buffer_;   // a new record's fields
    QHash<int, QVariant> edits_; // an edited record's fields written
    QSet<int> dirty_;
    QHash<QString, std::shared_ptr<Statement>> updates_;

    int offset() const { return rowidColumn_ ? 1 : 0; }

    QVariant raw(int i) const {
        if (positionedBySeek_) {
            if (noMatch_) return {};
            return seekEdited_ ? seekValues_.value(i) : seekRow_.value(0, i);
        }
        return store_.value(pos_, i);
    }

    void requireTable() const {
        if (!isTable_)
            throw DbError(DbError::Usage, c_->path,
                          QStringLiteral("인덱스 찾기는 테이블 레코드셋에서만 할 수 있습니다."));
    }
    void requireWritable() const {
        if (c_->readOnly)
            throw DbError(DbError::ReadOnly, c_->path,
                          QStringLiteral("%1 파일은 읽기 전용으로 열려 있어 쓸 수 없습니다.").arg(c_->path));
        if (!rowidColumn_)
            throw DbError(DbError::Usage, c_->path,
                          QStringLiteral("이 레코드셋은 고칠 수 없습니다 (한 테이블의 select * 가 아닙니다)."));
    }

    void moveTo(qint64 row) {
        ensureRows();
        positionedBySeek_ = false;
        pos_ = row;
    }

    // Table recordsets read their rows (in index order when an index is set) on first walk.
    void ensureRows() const {
        if (!isTable_ || rows_) return;
        QString order;
        if (!index_.isEmpty()) {
            QStringList cols;
            for (const QString& c : index_)
                cols << quoteName(c);
            order = QStringLiteral(" ORDER BY ") + cols.join(u',');
        }
        Statement s(c_, QStringLiteral("SELECT %1, * FROM %2%3").arg(table_.rowidName, quoteName(table_.name), order));
        const int n = store_.columnCount();
        while (s.step())
            appendRow(store_, s.get(), n);
        rows_ = std::make_unique<bool>(true);
    }

    bool seekWith(std::unique_ptr<Statement>& st, bool nocase, const QVariantList& keys) {
        c_->openReadWindow();
        if (!st || seekKeyCount_ != keys.size()) {
            QStringList conds;
            for (int i = 0; i < keys.size(); ++i)
                conds << quoteName(index_[i]) + QStringLiteral(" = ?%1").arg(i + 1) +
                             (nocase ? QStringLiteral(" COLLATE NOCASE") : QString());
            st = std::make_unique<Statement>(
                c_, QStringLiteral("SELECT %1, * FROM %2 WHERE %3 LIMIT 1")
                        .arg(table_.rowidName, quoteName(table_.name), conds.join(QStringLiteral(" AND "))));
            if (&st == &seekPlain_)
                seekNoCase_.reset();
            else
                seekPlain_.reset();
            seekKeyCount_ = int(keys.size());
        }
        st->reset();
        st->bindAll(keys);
        const bool found = st->step();
        if (found) {
            seekRow_.clear();
            appendRow(seekRow_, st->get(), store_.columnCount());
            seekEdited_ = false;
        }
        st->reset(); // a statement left stepping would hold the read lock past its window
        return found;
    }
    int seekKeyCount_ = 0;
};

// ------------------------------------------------------------------ database

QString columnType(const FieldDef& f) {
    switch (f.type) {
    case dbBoolean:
    case dbByte:
    case dbInteger:
    case dbLong:
        return QStringLiteral("INTEGER");
    case dbCurrency:
    case dbSingle:
    case dbDouble:
        return QStringLiteral("REAL");
    default:
        return QStringLiteral("TEXT COLLATE NOCASE");
    }
}

QString literal(const QVariant& v) {
    if (v.isNull()) return QStringLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        return v.toString();
    default: {
        QString s = v.toString();
        s.replace(u'\'', QStringLiteral("''"));
        return u'\'' + s + u'\'';
    }
    }
}

ConnectionPtr connect(const QString& path, int flags, bool readOnly);
sqlite3_file* mainFile(sqlite3* handle);

// SQLite's quick check: "" when the file is sound, else the first problems it names.
QString quickCheck(const ConnectionPtr& c) {
    Statement s(c, QStringLiteral("PRAGMA quick_check(5)"));
    QStringList problems;
    while (s.step()) {
        const QString line = s.column(0).toString();
        if (line != QLatin1String("ok")) problems << line;
    }
    if (problems.isEmpty()) return {};
    return QStringLiteral("내부 구조 검사에서 문제가 나왔습니다 (SQLite: %1)").arg(problems.join(QStringLiteral("; ")));
}

qint64 pageCount(const ConnectionPtr& c) {
    Statement s(c, QStringLiteral("PRAGMA page_count"));
    return s.step() ? s.column(0).toLongLong() : -1;
}

class SqliteDatabase : public Database {
public:
    explicit SqliteDatabase(ConnectionPtr c) : c_(std::move(c)) {}
    ~SqliteDatabase() override { Close(); }

    const QString& Name() const override { return c_->path; }

    std::unique_ptr<Recordset> OpenRecordset(const QString& source, RecordsetType type,
                                             const QVariantList& params) override {
        require();
        if (type == dbOpenTable) return std::make_unique<SqliteRecordset>(c_, source.trimmed());
        QString text = source.trimmed();
        if (!text.startsWith(QLatin1String("select"), Qt::CaseInsensitive))
            text = QStringLiteral("select * from [") + text + u']';
        return std::make_unique<SqliteRecordset>(c_, text, params, (type & ~dbBookmarked) == dbOpenDynaset,
                                                 (type & dbBookmarked) != 0);
    }

    qint64 Execute(const QString& sql, const QVariantList& params) override {
        require();
        if (c_->readOnly)
            throw DbError(DbError::ReadOnly, c_->path,
                          QStringLiteral("%1 파일은 읽기 전용으로 열려 있어 쓸 수 없습니다.").arg(c_->path));
        std::shared_ptr<Statement>& s = actions_[sql];
        if (!s) s = std::make_shared<Statement>(c_, sql);
        s->reset();
        s->bindAll(params);
        s->step();
        s->reset();
        return sqlite3_changes64(c_->handle);
    }

    QByteArray fileStamp() override {
        require();
        // Read inside one read of the file: its header counts the commits made to it (bytes
        // 24..27) and its pages (28..31); bytes 18 and 19 are 2 in WAL mode, where the count
        // does not move.
        const bool own = sqlite3_get_autocommit(c_->handle);
        if (own) c_->exec("BEGIN");
        QByteArray stamp;
        try {
            c_->exec("SELECT count(*) FROM sqlite_master");
            sqlite3_file* f = mainFile(c_->handle);
            unsigned char h[100];
            sqlite3_int64 size = 0;
            if (f && f->pMethods->xRead(f, h, 100, 0) == SQLITE_OK && f->pMethods->xFileSize(f, &size) == SQLITE_OK &&
                h[18] == 1 && h[19] == 1 && !QFileInfo::exists(c_->path + QStringLiteral("-wal")))
                stamp = QByteArray(reinterpret_cast<const char*>(h + 24), 8) + QByteArray::number(size) + '|' +
                        core::platform::fileIdentity(c_->path).toUtf8();
        } catch (...) {
            if (own) sqlite3_exec(c_->handle, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        if (own) c_->exec("COMMIT");
        return stamp;
    }

    void BeginTrans() override {
        require();
        c_->closeReadWindow();
        c_->exec(c_->readOnly ? "BEGIN" : "BEGIN IMMEDIATE");
    }
    void CommitTrans() override {
        require();
        if (c_->inReadWindow) throw DbError(DbError::Usage, c_->path, QStringLiteral("시작한 트랜잭션이 없습니다."));
        c_->exec("COMMIT");
    }
    void Rollback() override {
        require();
        if (c_->inReadWindow) return;
        if (!sqlite3_get_autocommit(c_->handle)) c_->exec("ROLLBACK");
    }

    void AppendTableDef(const TableDef& def) override {
        require();
        QStringList cols;
        for (const FieldDef& f : def.fields()) {
            QString c = quoteName(f.name) + u' ' + columnType(f);
            if (f.defaultValue.isValid()) c += QStringLiteral(" DEFAULT ") + literal(f.defaultValue);
            cols << c;
        }
        c_->exec(QStringLiteral("CREATE TABLE %1 (%2)")
                     .arg(quoteName(def.Name()), cols.join(QStringLiteral(", ")))
                     .toUtf8()
                     .constData());
        for (const IndexDef& i : def.indexes()) {
            QStringList fields;
            for (const QString& f : i.fields)
                fields << quoteName(f);
            c_->exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                         .arg(i.primary || i.unique ? QStringLiteral("UNIQUE ") : QString(),
                              quoteName(def.Name() + u':' + i.name), quoteName(def.Name()), fields.join(u','))
                         .toUtf8()
                         .constData());
        }
    }

    QStringList TableNames() const override {
        require();
        QStringList names;
        Statement s(c_, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
        while (s.step())
            names << s.column(0).toString();
        return names;
    }

    void Close() override {
        actions_.clear();
        if (c_ && !sqlite3_get_autocommit(c_->handle)) sqlite3_exec(c_->handle, "ROLLBACK", nullptr, nullptr, nullptr);
        c_.reset();
    }

    QString checkIntegrity() override {
        require();
        return quickCheck(c_);
    }

    void backupTo(const QString& target) override {
        require();
        int error = 0;
        if (!core::platform::createPrivateFile(target, &error))
            throw DbError(DbError::Other, target,
                          QStringLiteral("백업 파일 %1 을(를) 만들 수 없습니다 (%2).")
                              .arg(target, QString::fromLocal8Bit(strerror(error))));
        auto fail = [&](const QString& why) {
            QFile::remove(target);
            QFile::remove(target + QStringLiteral("-journal"));
            QFile::remove(target + QStringLiteral("-wal"));
            QFile::remove(target + QStringLiteral("-shm"));
            return DbError(DbError::Other, target,
                           QStringLiteral("%1 을(를) %2 에 백업하지 못했습니다: %3").arg(c_->path, target, why));
        };
        {
            ConnectionPtr dest;
            try {
                dest = connect(target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, false);
                // A copy cut short is thrown away, not recovered: no journal; synced whole.
                dest->exec("PRAGMA journal_mode = OFF");
                dest->exec("PRAGMA synchronous = FULL");
            } catch (const DbError& e) {
                throw fail(e.message());
            }
            sqlite3_backup* b = sqlite3_backup_init(dest->handle, "main", c_->handle, "main");
            if (!b) throw fail(QString::fromUtf8(sqlite3_errmsg(dest->handle)));
            const int step = sqlite3_backup_step(b, -1);
            const int finish = sqlite3_backup_finish(b);
            if (step != SQLITE_DONE || finish != SQLITE_OK)
                throw fail(makeError(step != SQLITE_DONE ? step : finish, target,
                                     QString::fromUtf8(sqlite3_errmsg(dest->handle)))
                               .message());
        }
        core::platform::syncFolder(QFileInfo(target).absolutePath());
        // The copy must read back as the file it copies.
        const QString problem = sameAsCopied(target);
        if (!problem.isEmpty()) throw fail(problem);
    }

    QByteArray fileDigest() override {
        require();
        c_->closeReadWindow();
        if (!sqlite3_get_autocommit(c_->handle))
            throw DbError(DbError::Usage, c_->path, QStringLiteral("트랜잭션 중에는 파일의 요약값을 낼 수 없습니다."));
        sqlite3_file* f = mainFile(c_->handle);
        unsigned char head[100];
        if (!f || f->pMethods->xRead(f, head, 100, 0) != SQLITE_OK)
            throw DbError(DbError::Other, c_->path, QStringLiteral("%1 파일을 읽을 수 없습니다.").arg(c_->path));
        // The committed pages of a write-ahead log go into the file first.
        if (head[18] == 2 && !c_->readOnly) {
            Statement checkpoint(c_, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            if (checkpoint.step() && checkpoint.column(0).toInt() != 0)
                throw DbError(DbError::Locked, c_->path,
                              QStringLiteral("%1 의 쓰기 기록(-wal)을 파일에 옮길 수 없습니다 (다른 프로그램이 읽는 "
                                             "중입니다).")
                                  .arg(c_->path));
        }
        QCryptographicHash hash(QCryptographicHash::Blake2b_256);
        c_->exec("BEGIN");
        try {
            // Read inside one read of the file, through the engine's own descriptor.
            const qint64 pages = pageCount(c_);
            Statement ps(c_, QStringLiteral("PRAGMA page_size"));
            const qint64 pageSize = ps.step() ? ps.column(0).toLongLong() : 0;
            sqlite3_int64 size = 0;
            if (pageSize <= 0 || f->pMethods->xFileSize(f, &size) != SQLITE_OK)
                throw DbError(DbError::Other, c_->path, QStringLiteral("%1 파일을 읽을 수 없습니다.").arg(c_->path));
            if (size < pages * pageSize || QFileInfo(c_->path + QStringLiteral("-wal")).size() > 0)
                throw DbError(DbError::Other, c_->path,
                              QStringLiteral("%1 의 최근 변경이 아직 쓰기 기록(-wal)에만 있어, 파일을 잠근 뒤에야 "
                                             "확인할 수 있습니다.")
                                  .arg(c_->path));
            hash.addData(QByteArray::number(pageSize) + '/' + QByteArray::number(pages) + '/');
            QByteArray page(int(pageSize), Qt::Uninitialized);
            for (qint64 p = 0; p < pages; ++p) {
                if (f->pMethods->xRead(f, page.data(), int(pageSize), p * pageSize) != SQLITE_OK)
                    throw DbError(DbError::Other, c_->path,
                                  QStringLiteral("%1 파일을 끝까지 읽을 수 없습니다.").arg(c_->path));
                if (p == 0) {
                    // The journal mode (18, 19), the change counter (24..27), the schema cookie
                    // (40..43) and the version that wrote the file (92..99).
                    for (auto [from, to] : {std::pair{18, 19}, {24, 27}, {40, 43}, {92, 99}})
                        std::fill(page.data() + from, page.data() + to + 1, '\0');
                }
                hash.addData(page);
            }
        } catch (...) {
            sqlite3_exec(c_->handle, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        c_->exec("COMMIT");
        return hash.result();
    }

    void restoreFrom(const QString& source) override {
        require();
        if (c_->readOnly)
            throw DbError(DbError::ReadOnly, c_->path,
                          QStringLiteral("%1 파일은 읽기 전용으로 열려 있어 쓸 수 없습니다.").arg(c_->path));
        c_->closeReadWindow();
        ConnectionPtr from = connect(source, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, true);
        // The file's own journal takes the old pages first and is synced before a page of the file
        // is written: killed at any point, the next open rolls the file back whole.
        c_->exec("PRAGMA synchronous = FULL");
        sqlite3_backup* b = sqlite3_backup_init(c_->handle, "main", from->handle, "main");
        if (!b) c_->fail(sqlite3_errcode(c_->handle));
        const int step = sqlite3_backup_step(b, -1);
        const int finish = sqlite3_backup_finish(b);
        if (step != SQLITE_DONE) throw makeError(step, c_->path, QString::fromUtf8(sqlite3_errstr(step)));
        if (finish != SQLITE_OK) c_->fail(finish);
    }

private:
    ConnectionPtr c_;
    QHash<QString, std::shared_ptr<Statement>> actions_; // Execute's statements, prepared once
    void require() const {
        if (!c_) throw DbError(DbError::Usage, QString(), QStringLiteral("닫힌 데이터베이스입니다."));
    }

    // Whether the copy at `target` reads back as this database: page for page the same bytes
    // as the file (read through this connection's own descriptor) but for the header's
    // counters, which the copy's own commit sets. A file that keeps recent changes in its
    // write-ahead log differs from its copy on disk: the copy is then checked by the engine.
    QString sameAsCopied(const QString& target) const {
        sqlite3_file* f = mainFile(c_->handle);
        QFile copy(target);
        if (!copy.open(QIODevice::ReadOnly)) return QStringLiteral("복사본을 읽을 수 없습니다.");
        const qint64 pages = pageCount(c_);
        Statement ps(c_, QStringLiteral("PRAGMA page_size"));
        const qint64 pageSize = ps.step() ? ps.column(0).toLongLong() : 0;
        sqlite3_int64 size = 0;
        if (!f || pageSize <= 0 || f->pMethods->xFileSize(f, &size) != SQLITE_OK)
            return QStringLiteral("원본을 읽을 수 없습니다.");
        if (copy.size() != pages * pageSize) return QStringLiteral("복사본의 크기가 원본과 다릅니다.");
        const bool wal = QFileInfo::exists(c_->path + QStringLiteral("-wal")) || size != pages * pageSize;
        if (wal) {
            ConnectionPtr check = connect(target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, false);
            if (pageCount(check) != pages) return QStringLiteral("복사본의 크기가 원본과 다릅니다.");
            return quickCheck(check);
        }
        QByteArray original(int(pageSize), Qt::Uninitialized);
        for (qint64 p = 0; p < pages; ++p) {
            const QByteArray copied = copy.read(pageSize);
            if (copied.size() != pageSize ||
                f->pMethods->xRead(f, original.data(), int(pageSize), p * pageSize) != SQLITE_OK)
                return QStringLiteral("복사본을 끝까지 읽을 수 없습니다.");
            if (p == 0) {
                // The change counter and the page count (24..31), the schema cookie the copy
                // moves on (40..43), the version it was written with (92..99).
                if (memcmp(copied.constData(), original.constData(), 24) != 0 ||
                    memcmp(copied.constData() + 32, original.constData() + 32, 8) != 0 ||
                    memcmp(copied.constData() + 44, original.constData() + 44, 48) != 0 ||
                    memcmp(copied.constData() + 100, original.constData() + 100, size_t(pageSize - 100)) != 0)
                    return QStringLiteral("복사본의 첫 쪽이 원본과 다릅니다.");
            } else if (copied != original) {
                return QStringLiteral("복사본의 %1쪽이 원본과 다릅니다.").arg(p + 1);
            }
        }
        return {};
    }
};

quint32 be32(const unsigned char* p) {
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3];
}

// The file SQLite holds open for a connection. The file is read through it, never through a
// descriptor of our own: closing any descriptor of a file drops every lock this process holds
// on it, and another program could then write the file under an exclusive open.
sqlite3_file* mainFile(sqlite3* handle) {
    sqlite3_file* f = nullptr;
    if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods)
        return nullptr;
    return f;
}

// Whether the file starts as a Jet or ACE database does, read through SQLite's own descriptor.
bool startsAsJet(sqlite3* handle) {
    sqlite3_file* f = mainFile(handle);
    char head[20];
    if (!f || f->pMethods->xRead(f, head, sizeof head, 0) != SQLITE_OK) return false;
    return memcmp(head + 4, "Standard Jet DB", 15) == 0 || memcmp(head + 4, "Standard ACE DB", 15) == 0;
}

// Checks what SQLite does not check at open: an empty file, and a file shorter than its own
// header says (a copy cut short), which could otherwise give silently wrong sums.
void checkFileShape(sqlite3* handle, const QString& path) {
    sqlite3_file* f = mainFile(handle);
    sqlite3_int64 size = 0;
    if (!f || f->pMethods->xFileSize(f, &size) != SQLITE_OK)
        throw DbError(DbError::Other, path, QStringLiteral("%1 파일을 읽을 수 없습니다.").arg(path));
    if (size == 0)
        throw DbError(DbError::NotADatabase, path,
                      QStringLiteral("%1 파일이 비어 있습니다. 데이터베이스 파일이 아닙니다.").arg(path));
    unsigned char p[100];
    if (size < 100 || f->pMethods->xRead(f, p, 100, 0) != SQLITE_OK || memcmp(p, "SQLite format 3\0", 16) != 0)
        throw DbError(DbError::NotADatabase, path, QStringLiteral("%1 파일은 데이터베이스 파일이 아닙니다.").arg(path));
    quint32 pageSize = (quint32(p[16]) << 8) | p[17];
    if (pageSize == 1) pageSize = 65536;
    const quint32 changeCounter = be32(p + 24);
    const quint32 pages = be32(p + 28);
    const quint32 validFor = be32(p + 92);
    if (pages > 0 && validFor == changeCounter && qint64(pages) * pageSize > size)
        throw DbError(DbError::Corrupt, path,
                      QStringLiteral("%1 데이터베이스 파일이 손상되었습니다(파일이 잘려 있습니다).").arg(path));
}

// Waits for a lock another connection holds, as long as the set busy time: first this thread's
// read windows are closed, which may be what holds it.
int waitForLock(void* handle, int count) {
    static const int delays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    constexpr int n = int(sizeof delays / sizeof *delays);
    if (count == 0) {
        bool closed = false;
        for (size_t i = t_readWindows.size(); i-- > 0;)
            if (t_readWindows[i]->handle != handle) {
                t_readWindows[i]->closeReadWindow();
                closed = true;
            }
        if (closed) return 1;
    }
    int waited = 0;
    for (int i = 0; i < count && i < n; ++i)
        waited += delays[i];
    if (count > n) waited += (count - n) * delays[n - 1];
    const int delay = count < n ? delays[count] : delays[n - 1];
    if (waited + delay > busyTimeout()) return 0;
    sqlite3_sleep(delay);
    return 1;
}

ConnectionPtr connect(const QString& path, int flags, bool readOnly) {
    auto c = std::make_shared<Connection>();
    c->path = path;
    c->readOnly = readOnly;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &c->handle, flags, nullptr);
    if (rc != SQLITE_OK) c->fail(rc);
    sqlite3_extended_result_codes(c->handle, 1);
    waitForLocks(c->handle);
    // A double-quoted name that matches no column must be an error, not a text.
    sqlite3_db_config(c->handle, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(c->handle, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    registerJetFunctions(c->handle);
    return c;
}

} // namespace

std::unique_ptr<Database> SqliteEngine::open(const QString& path, bool exclusive, bool readOnly) {
    QFileInfo fi(path);
    if (!fi.exists()) throw DbError(DbError::Missing, path, QStringLiteral("%1 파일이 없습니다.").arg(path));
    if (fi.isDir())
        throw DbError(DbError::NotADatabase, path,
                      QStringLiteral("%1 은(는) 폴더입니다. 데이터베이스 파일이 아닙니다.").arg(path));
    if (QFileInfo(path + QStringLiteral("-journal")).isDir())
        throw DbError(DbError::Other, path,
                      QStringLiteral("%1-journal 은(는) 폴더입니다. 데이터베이스 옆 작업 기록 파일의 자리에 폴더가 "
                                     "있어 %1 을(를) 열 수 없습니다.")
                          .arg(path));
    if (!fi.isReadable())
        throw DbError(DbError::Other, path, QStringLiteral("%1 파일을 읽을 권한이 없습니다.").arg(path));
    // A file marked read-only is never written, by the administrator neither (SQLite would write
    // it for the administrator without a word).
    if (!readOnly && core::platform::isReadOnlyFile(path))
        throw DbError(DbError::ReadOnly, path,
                      QStringLiteral("%1 파일은 읽기 전용으로 표시되어 있어 바꾸지 않습니다.").arg(path));
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    ConnectionPtr c = connect(path, flags, readOnly);
    // The suite's own Access (Jet) files say so in their first bytes: read through their copy.
    if (startsAsJet(c->handle)) {
        c.reset();
        return openJet(path, exclusive, readOnly);
    }
    // SQLite opens a file it may not write read-only without a word; a write open must not.
    if (!readOnly && sqlite3_db_readonly(c->handle, "main") == 1)
        throw DbError(DbError::ReadOnly, path,
                      QStringLiteral("%1 파일에 쓸 수 없습니다 (읽기 전용 파일이거나 디스크이거나, 쓸 권한이 "
                                     "없습니다).")
                          .arg(path));
    // A writer that changes much of a file in one transaction keeps the changed pages in memory
    // (up to 256 MB) rather than spilling them early, which syncs the journal mid-transaction.
    if (!readOnly) c->exec("PRAGMA cache_size = -262144");
    // Read the schema under a lock: this meets a hot journal, a foreign file or a lock of the
    // suite now, and the size check cannot race with a writer. An exclusive open keeps its
    // lock until it closes, so no other program writes meanwhile. It keeps its locks only once
    // the lock is taken: a connection in exclusive locking mode that meets a writer half-way
    // keeps its read lock while it waits, the writer then waits for that read lock to finish its
    // commit, and both wait until one gives up.
    c->exec(exclusive && !readOnly ? "BEGIN EXCLUSIVE" : "BEGIN");
    if (exclusive) c->exec("PRAGMA locking_mode = EXCLUSIVE");
    try {
        c->exec("SELECT count(*) FROM sqlite_master");
        checkFileShape(c->handle, path);
    } catch (...) {
        sqlite3_exec(c->handle, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    c->exec("COMMIT");
    return std::make_unique<SqliteDatabase>(c);
}

void waitForLocks(sqlite3* handle) {
    sqlite3_busy_handler(handle, waitForLock, handle);
}

void beginReadWindows() {
    ++t_readWindowScopes;
}

void endReadWindows() {
    if (t_readWindowScopes > 0 && --t_readWindowScopes == 0) releaseReadWindows();
}

void releaseReadWindows() {
    while (!t_readWindows.empty())
        t_readWindows.back()->closeReadWindow();
}

void expireReadWindows() {
    const auto now = std::chrono::steady_clock::now();
    for (size_t i = t_readWindows.size(); i-- > 0;)
        if (now - t_readWindows[i]->windowSince >= kReadWindow) t_readWindows[i]->closeReadWindow();
}

std::unique_ptr<Database> SqliteEngine::create(const QString& path, const QString& /*locale*/) {
    if (QFileInfo::exists(path))
        throw DbError(DbError::Other, path, QStringLiteral("%1 파일이 이미 있습니다.").arg(path));
    ConnectionPtr c = connect(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, false);
    c->exec("PRAGMA journal_mode = DELETE");
    return std::make_unique<SqliteDatabase>(c);
}

} // namespace db
