#pragma once
// Single-record lookups: one code turned into its name by an index seek in a master table of
// the selected department. Results are left in Session::lookup. Inside a command scope the
// master tables stay open between lookups (each seek still takes and drops its read lock at
// once); outside one every lookup opens and closes its database.

#include "core/session.h"

namespace core {

class Table {
public:
    explicit Table(Session& s) : s_(s) {}

    bool LookupDisease(const QString& code);                                // Setup 22, dis.nmk
    bool LookupInsurer(const QString& code);                                // Setup 21, johap.nm, gb
    bool LookupFeeItem(const QString& code);                                // Setup 23, medi.nme5
    bool LookupMonthDiagnosis(const QString& yymm, const QString& chartNo); // Setup 30 & yymm, dis
    bool LookupStockItem(const QString& code);                              // Setup 35, stockhead
    bool LookupPatient(const QString& chartNo);                             // Setup 26, person

private:
    Session& s_;
    // Seeks `key` in `table` of the database and calls `apply` with the values of `fields`
    // of the found record (Null for a field the table lacks). Inside a command scope a key
    // sought before is answered from memory.
    bool seek(const QString& database, const QString& table, const QString& key, const QStringList& fields,
              const std::function<void(const QVector<QVariant>&)>& apply);
};

} // namespace core
