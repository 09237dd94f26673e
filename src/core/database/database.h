#pragma once
// The database operations the reports use, in the shape of the suite's DAO interface:
// databases opened read-only and shared (or exclusive and writable for the program's own
// files), recordsets of type table, dynaset and snapshot, index seeks, field values as
// variants with Null, edits inside transactions, and creation of a small database.
//
// SQL texts are written in the suite's Jet dialect and translated by the engine. Values
// typed by the user are never spliced into a text: they are bound to "?" markers.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <stdexcept>

namespace db {

class DbError : public std::runtime_error {
public:
    enum Kind { Missing, NotADatabase, Corrupt, Locked, SuiteWriting, ReadOnly, DiskFull, Sql, Usage, Other };
    DbError(Kind kind, const QString& path, const QString& message)
        : std::runtime_error(message.toStdString()), kind_(kind), path_(path), message_(message) {}
    Kind kind() const { return kind_; }
    const QString& path() const { return path_; }
    // A Korean sentence for the user; it names the file.
    const QString& message() const { return message_; }

private:
    Kind kind_;
    QString path_;
    QString message_;
};

enum RecordsetType {
    dbOpenTable = 1,
    dbOpenDynaset = 2,
    dbOpenSnapshot = 4,
    // Added to a dynaset or snapshot of "select * from" one table: its records carry their
    // bookmarks (Recordset::Bookmark), also on a read-only database.
    dbBookmarked = 0x100
};
inline RecordsetType operator|(RecordsetType a, RecordsetType b) {
    return RecordsetType(int(a) | int(b));
}

enum FieldType {
    dbBoolean = 1,
    dbByte = 2,
    dbInteger = 3,
    dbLong = 4,
    dbCurrency = 5,
    dbSingle = 6,
    dbDouble = 7,
    dbDate = 8,
    dbText = 10,
    dbMemo = 12
};

class Recordset;

// One field of the current record: Fields("code").Value().
class Field {
public:
    Field(Recordset* rs, int index) : rs_(rs), index_(index) {}
    QVariant Value() const;
    void SetValue(const QVariant& v);
    QString Name() const;

private:
    Recordset* rs_;
    int index_;
};

class Recordset {
public:
    virtual ~Recordset() = default;

    // Walking. (Eof stands for DAO's EOF, which C reserves as a macro.)
    virtual bool Eof() const = 0;
    virtual bool Bof() const = 0;
    virtual void MoveFirst() = 0;
    virtual void MoveLast() = 0;
    virtual void MoveNext() = 0;
    virtual void MovePrevious() = 0;
    virtual qint64 RecordCount() const = 0;
    // The current record's bookmark: what finds it again in its table (the engine's row
    // number). Only records of a dynaset, or of a recordset opened with dbBookmarked, have one.
    virtual QVariant Bookmark() const;
    // DAO's AbsolutePosition: makes record `row` (0-based, 0..RecordCount() - 1) the current one.
    virtual void SetAbsolutePosition(qint64 row) = 0;

    // Fields of the current record; names are case-insensitive.
    virtual int FieldCount() const = 0;
    virtual QString FieldName(int index) const = 0;
    virtual int FieldIndex(const QString& name) const = 0; // -1 when there is none
    virtual QVariant Value(int index) const = 0;           // null QVariant for Null
    QVariant Value(const QString& name) const;
    // The field as trimmed text ("" for Null) and as a number (Jet's Val; Null is 0), read
    // without going through a variant.
    virtual QString TrimmedText(int index) const;
    virtual double Number(int index) const;
    Field Fields(const QString& name);
    Field Fields(int index) { return Field(this, index); }

    // Index lookups on a table recordset.
    virtual void SetIndex(const QString& indexName) = 0;
    virtual void Seek(const QString& comparison, const QVariantList& keys) = 0;
    void Seek(const QString& comparison, const QVariant& key) { Seek(comparison, QVariantList{key}); }
    virtual bool NoMatch() const = 0;
    // Moves to the first record meeting a Jet condition (such as "ymd = '20010102'").
    virtual void FindFirst(const QString& criteria, const QVariantList& params = {}) = 0;

    // Writing.
    virtual void AddNew() = 0;
    virtual void Edit() = 0;
    virtual void SetValue(int index, const QVariant& value) = 0;
    void SetValue(const QString& name, const QVariant& value);
    virtual void Update() = 0;
    virtual void CancelUpdate() = 0;

    virtual void Close() = 0;
};

struct FieldDef {
    QString name;
    FieldType type = dbText;
    int size = 0;
    QVariant defaultValue;
};

struct IndexDef {
    QString name;
    bool primary = false;
    bool unique = false;
    QStringList fields;
};

class TableDef {
public:
    explicit TableDef(const QString& name = {}) : name_(name) {}
    const QString& Name() const { return name_; }
    FieldDef& CreateField(const QString& name, FieldType type, int size = 0);
    IndexDef& CreateIndex(const QString& name);
    const QList<FieldDef>& fields() const { return fields_; }
    const QList<IndexDef>& indexes() const { return indexes_; }

private:
    QString name_;
    QList<FieldDef> fields_;
    QList<IndexDef> indexes_;
};

class Database {
public:
    virtual ~Database() = default;
    virtual const QString& Name() const = 0;
    // `source` is a table name (type table) or a Jet SELECT text; `params` bind its "?".
    virtual std::unique_ptr<Recordset> OpenRecordset(const QString& source, RecordsetType type = dbOpenDynaset,
                                                     const QVariantList& params = {}) = 0;
    virtual void BeginTrans() = 0;
    virtual void CommitTrans() = 0;
    virtual void Rollback() = 0;
    virtual void AppendTableDef(const TableDef& def) = 0;
    virtual QStringList TableNames() const = 0;
    virtual void Close() = 0;

    // Runs an action query (UPDATE, INSERT or DELETE in the engine's own dialect, values bound
    // to its "?" markers) inside the caller's transaction; returns the records it changed.
    virtual qint64 Execute(const QString& sql, const QVariantList& params = {});
    // A stamp of the file's state that moves with every change any program commits to it
    // (for a file that keeps changes in a write-ahead log: "", no stamp can be taken).
    virtual QByteArray fileStamp();
    // Whether this is the read-only copy of one of the suite's Access (Jet) files.
    virtual bool isJetCopy() const { return false; }
    // The engine's quick check of the whole file: "" when it is sound, else what is wrong.
    virtual QString checkIntegrity();
    // Writes a copy of the database as this connection sees it (its journal or log included)
    // into the new file `target` (created for the user alone; it must not exist), syncs it and
    // checks that it reads back whole. Throws DbError; a failed copy leaves no file.
    virtual void backupTo(const QString& target);
    // A digest (BLAKE2b-256) of the file's pages as they are on disk once every committed change
    // is in the file (a write-ahead log's pages are checkpointed first, by a connection that may
    // write), without the fields of the first page that a commit or a copy moves without changing
    // what the file holds (its counters, schema cookie, journal mode and version). A file, its
    // copy through the engine's backup and a file written back from that copy have one digest;
    // a page anyone writes changes it. Called outside a transaction. Throws DbError (a read-only
    // connection to a file whose write-ahead log holds pages cannot tell).
    virtual QByteArray fileDigest();
    // Makes the file hold what the database file `source` holds, through the engine's backup
    // into this connection, in one transaction of its journal: a process killed half-way leaves
    // the file as it was. The caller holds the file exclusively. Throws DbError.
    virtual void restoreFrom(const QString& source);
};

// The engine behind OpenDatabase. SQLite is the default; a reader of original Jet files can
// be put in its place.
class Engine {
public:
    virtual ~Engine() = default;
    virtual std::unique_ptr<Database> open(const QString& path, bool exclusive, bool readOnly) = 0;
    virtual std::unique_ptr<Database> create(const QString& path, const QString& locale) = 0;
};

Engine& engine();
void setEngine(Engine* engine); // nullptr restores the default

// Opens a database file (native path). Reads use exclusive = false, readOnly = true.
std::unique_ptr<Database> OpenDatabase(const QString& path, bool exclusive = false, bool readOnly = true);
// Creates a new database file; fails when the file exists.
std::unique_ptr<Database> CreateDatabase(const QString& path, const QString& locale = {});

// How long an open waits for a lock held by another program (milliseconds).
void setBusyTimeout(int milliseconds);
int busyTimeout();

// Between beginReadWindows and its endReadWindows (they nest; per thread), lookups (Seek) on a
// read-only file keep its read lock for a moment across lookups instead of taking and dropping
// it each time; the last end closes every window. releaseReadWindows closes them all now,
// expireReadWindows those held longer than the moment (call it while a long walk goes on).
void beginReadWindows();
void endReadWindows();
void releaseReadWindows();
void expireReadWindows();

} // namespace db
