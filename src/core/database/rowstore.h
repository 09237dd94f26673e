#pragma once
// Compact in-memory storage of a query result. A dynaset is read to its end at once, so
// that no lock stays on the suite's file while a report walks the records; the rows are kept
// packed (about the size of the file's own records) rather than as one variant per cell.

#include "core/memory/large.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace db {

class RowStore {
public:
    void setColumns(const QStringList& names);
    int columnCount() const { return int(names_.size()); }
    const QStringList& columnNames() const { return names_; }
    int indexOf(const QString& name) const; // case-insensitive; -1 when none

    void beginRow();
    void appendNull();
    void appendInt(qint64 v);
    void appendDouble(double v);
    void appendText(const char* utf8, int bytes);
    void appendBlob(const void* data, int bytes);
    void appendVariant(const QVariant& v);

    qint64 rowCount() const { return qint64(rowStart_.size()); }
    QVariant value(qint64 row, int column) const;
    QString trimmedText(qint64 row, int column) const; // "" for Null
    double number(qint64 row, int column) const;       // Val of a text, 0 for Null
    void replaceRow(qint64 row, const QVector<QVariant>& values);

private:
    enum Tag : unsigned char { TNull, TInt32, TInt64, TDouble, TText, TBlob };
    QStringList names_;
    QHash<QString, int> index_;
    // Rows are packed into blocks of about 2 MB, so growing never copies what was read.
    std::vector<std::vector<char, memory::Allocator<char>>> blocks_;
    std::vector<quint64> rowStart_; // block number << 32 | offset in the block
    std::vector<char, memory::Allocator<char>>& tail() { return blocks_.back(); }
    QHash<qint64, QVector<QVariant>> replaced_;
    mutable qint64 cachedRow_ = -1;
    mutable std::vector<quint32> cachedOffsets_;

    void put(const void* p, size_t n);
    const char* rowData(qint64 row) const;
    void locate(qint64 row) const;
};

} // namespace db
