#pragma once
// Single-record lookups: one code turned into its name by an index seek in a master table of
// the selected department. Each lookup returns what it found (empty fields and false when the
// key is not there). Inside a command scope the master tables stay open between lookups (each
// seek still takes and drops its read lock at once); outside one every lookup opens and closes
// its database.

#include "core/session.h"

namespace core {

// Whether a lookup found its key; the records below add the fields it read.
struct Found {
    bool found = false;
    explicit operator bool() const { return found; }
};

struct NameRecord : Found {
    QString LookupName = QString();
};

struct InsurerRecord : Found {
    QString LookupName = QString();
    qint16 InsurerKind = 0;
};

struct DiagnosisRecord : Found {
    QString LookupCode = QString(), LookupName = QString();
};

struct StockRecord : Found {
    QString LookupCode = QString(), LookupName = QString(), LookupAnt = QString(), LookupTel = QString();
};

struct PatientRecord : Found {
    QString LookupName = QString(), PatientTel = QString(), PatientId = QString(), PatientGuardian = QString(),
            PatientPost = QString(), PatientAddr1 = QString(), PatientAddr2 = QString();
    QString PatientRegistered = QString(); // registration date "yyyymmdd"
    qint16 PatientRoom = 0;
};

class Table {
public:
    explicit Table(Session& s) : s_(s) {}

    NameRecord LookupDisease(const QString& code);                                     // Setup 22, dis.nmk
    InsurerRecord LookupInsurer(const QString& code);                                  // Setup 21, johap.nm, gb
    NameRecord LookupFeeItem(const QString& code);                                     // Setup 23, medi.nme5
    DiagnosisRecord LookupMonthDiagnosis(const QString& yymm, const QString& chartNo); // Setup 30 & yymm, dis
    StockRecord LookupStockItem(const QString& code);                                  // Setup 35, stockhead
    PatientRecord LookupPatient(const QString& chartNo);                               // Setup 26, person

private:
    Session& s_;
    // Seeks `key` in `table` of the database and returns the values of `fields` of the found
    // record (Null for a field the table lacks), or nothing when the key is not there. Inside a
    // command scope a key sought before is answered from memory.
    std::optional<QVector<QVariant>> seek(const QString& database, const QString& table, const QString& key,
                                          const QStringList& fields);
};

} // namespace core
