#pragma once
// What one command (a report's run, a print) remembers while it lasts: the master tables the
// lookups keep open, the rows they already sought, and which files of the suite are there.
// Everything is dropped when the outermost command ends, so the next command sees the files
// as they are then.

#include "core/database/database.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <optional>
#include <vector>

namespace core {

class ClinicSetup;

class LookupCache {
public:
    struct OpenTable;

    LookupCache();
    ~LookupCache();
    LookupCache(const LookupCache&) = delete;
    LookupCache& operator=(const LookupCache&) = delete;

    void begin();
    void end();
    bool active() const { return depth_ > 0; }

    // The open table `table` of a file of the suite with index `index` set, opened on first
    // ask; nullptr outside a command.
    OpenTable* table(const ClinicSetup& setup, const QString& suitePath, const QString& table, const QString& index);

    // Whether a file of the suite was found there earlier in this command (nothing: not asked).
    std::optional<bool> knownFile(const QString& suitePath) const;
    void rememberFile(const QString& suitePath, bool exists);

private:
    int depth_ = 0;
    QHash<QString, std::shared_ptr<OpenTable>> tables_;
    QHash<QString, bool> existing_;
    struct Recent {
        QString path, table, index;
        OpenTable* entry;
    };
    std::vector<Recent> recent_; // the tables looked up last
};

struct LookupCache::OpenTable {
    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::Recordset> recordset;
    // Rows already sought in this command, by upper-cased key (empty: not found).
    QHash<QString, QVector<QVariant>> memo;
    // The asked fields' places in `recordset`, for the fields asked last.
    QStringList fields;
    QVector<int> fieldIndex;
    // The key asked last, as given, and its row: reports ask the same key many times running.
    QString lastKey;
    QVector<QVariant> lastRow;
    bool hasLast = false;
    // After many different keys the whole table is read once and answered from memory, by
    // exact key and by key with ASCII letters upper-cased (the seek's two tries).
    int misses = 0;
    qint64 rows = -1; // counted when the misses first suggest a read of the table
    bool preloaded = false, seeksOnly = false;
    std::unique_ptr<db::Recordset> whole; // the table read once: row numbers by key below
    QHash<QString, qint64> exact, folded;
};

} // namespace core
