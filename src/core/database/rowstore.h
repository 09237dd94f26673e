#pragma once
// Compact in-memory storage of a query result. A dynaset is read to its end at once, so
// that no lock stays on the suite's file while a report walks the records; the rows are kept
// packed (about the size of the file's own records) rather than as one variant per cell.

#include "core/memory/large.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <cstring>
#include <vector>

namespace db {

class RowStore {
public:
    RowStore() = default;
    ~RowStore();
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    void setColumns(const QStringList& names);
    void clear(); // no rows; the columns and the first block stay
    int columnCount() const { return int(names_.size()); }
    const QStringList& columnNames() const { return names_; }
    int indexOf(const QString& name) const; // case-insensitive; -1 when none

    // Appending, a value at a time in column order after beginRow; inline, as a large result
    // makes millions of calls.
    void beginRow();
    void appendNull() {
        room(1);
        *w_++ = char(TNull);
    }
    void appendInt(qint64 v) {
        room(1 + sizeof v);
        if (v >= INT32_MIN && v <= INT32_MAX) {
            *w_++ = char(TInt32);
            write(qint32(v));
        } else {
            *w_++ = char(TInt64);
            write(v);
        }
    }
    void appendDouble(double v) {
        room(1 + sizeof v);
        *w_++ = char(TDouble);
        write(v);
    }
    void appendText(const char* utf8, int bytes) { appendBytes(TText, utf8, bytes); }
    void appendBlob(const void* data, int bytes) { appendBytes(TBlob, data, bytes); }
    void appendVariant(const QVariant& v);

    qint64 rowCount() const { return qint64(rowStart_.size()); }
    QVariant value(qint64 row, int column) const;
    QString trimmedText(qint64 row, int column) const; // "" for Null
    double number(qint64 row, int column) const;       // Val of a text, 0 for Null
    void replaceRow(qint64 row, const QVector<QVariant>& values);
    // Gives one cell of a row another value (an edit written back).
    void replaceValue(qint64 row, int column, const QVariant& value);

private:
    enum Tag : unsigned char { TNull, TInt32, TInt64, TDouble, TText, TBlob };
    QStringList names_;
    QHash<QString, int> index_;
    // Rows are packed into blocks that double from 64 KB to 32 MB, so growing never copies what
    // was read and a small result stays small. A row never spans blocks.
    struct Block {
        char* data;
        size_t capacity;
    };
    std::vector<Block> blocks_;
    char* w_ = nullptr;                            // where the next value goes, in the last block
    char* end_ = nullptr;                          // the last block's end
    std::vector<quint64> rowStart_;                // block number << 32 | offset in the block
    QHash<qint64, QHash<int, QVariant>> replaced_; // cells written back, by row and column
    const QVariant* replacedValue(qint64 row, int column) const {
        if (replaced_.isEmpty()) return nullptr;
        auto it = replaced_.constFind(row);
        if (it == replaced_.constEnd()) return nullptr;
        auto c = it->constFind(column);
        return c == it->constEnd() ? nullptr : &*c;
    }
    mutable qint64 cachedRow_ = -1;
    mutable std::vector<quint32> cachedOffsets_;

    void room(size_t n) {
        if (size_t(end_ - w_) < n) moveRow(n);
    }
    void moveRow(size_t n); // continues the row being written in a new block with room for n more
    void newBlock(size_t atLeast);
    template <typename T> void write(T v) {
        std::memcpy(w_, &v, sizeof v);
        w_ += sizeof v;
    }
    void appendBytes(Tag tag, const void* p, int bytes) {
        const quint32 n = quint32(bytes);
        room(1 + sizeof n + n);
        *w_++ = char(tag);
        write(n);
        if (n) std::memcpy(w_, p, n);
        w_ += n;
    }
    const char* rowData(qint64 row) const;
    void locate(qint64 row) const;
};

} // namespace db
