#include "core/database/rowstore.h"

#include "core/database/jetfunctions.h"

#include <algorithm>
#include <cstring>

namespace db {

void RowStore::setColumns(const QStringList& names) {
    names_ = names;
    index_.clear();
    for (int i = names.size() - 1; i >= 0; --i)
        index_.insert(names[i].toLower(), i); // first wins
}

int RowStore::indexOf(const QString& name) const {
    return index_.value(name.toLower(), -1);
}

RowStore::~RowStore() {
    for (const Block& b : blocks_)
        memory::release(b.data, b.capacity);
}

void RowStore::clear() {
    for (size_t i = 1; i < blocks_.size(); ++i)
        memory::release(blocks_[i].data, blocks_[i].capacity);
    if (!blocks_.empty()) {
        blocks_.resize(1);
        w_ = blocks_[0].data;
        end_ = w_ + blocks_[0].capacity;
    }
    rowStart_.clear();
    replaced_.clear();
    cachedRow_ = -1;
}

void RowStore::newBlock(size_t atLeast) {
    size_t capacity = size_t(64 * 1024) << std::min<size_t>(blocks_.size(), 9);
    while (capacity < atLeast)
        capacity *= 2;
    char* data = static_cast<char*>(memory::allocate(capacity));
    blocks_.push_back({data, capacity});
    w_ = data;
    end_ = data + capacity;
}

void RowStore::beginRow() {
    if (blocks_.empty() || size_t(end_ - w_) < 256) newBlock(0);
    rowStart_.push_back((quint64(blocks_.size() - 1) << 32) | quint64(w_ - blocks_.back().data));
    cachedRow_ = -1;
}

void RowStore::moveRow(size_t n) {
    const char* row = rowData(rowCount() - 1);
    const size_t written = size_t(w_ - row);
    newBlock(written + n + 256);
    std::memcpy(w_, row, written);
    w_ += written;
    rowStart_.back() = quint64(blocks_.size() - 1) << 32;
}

const char* RowStore::rowData(qint64 row) const {
    const quint64 start = rowStart_[size_t(row)];
    return blocks_[size_t(start >> 32)].data + (start & 0xffffffffu);
}

void RowStore::appendVariant(const QVariant& v) {
    if (v.isNull()) {
        appendNull();
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool:
    case QMetaType::Short:
        appendInt(v.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        appendDouble(v.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        appendBlob(b.constData(), int(b.size()));
        break;
    }
    default: {
        const QByteArray u = v.toString().toUtf8();
        appendText(u.constData(), int(u.size()));
    }
    }
}

void RowStore::locate(qint64 row) const {
    if (cachedRow_ == row) return;
    cachedOffsets_.resize(names_.size());
    const char* base = rowData(row);
    quint32 at = 0;
    for (int c = 0; c < int(names_.size()); ++c) {
        cachedOffsets_[size_t(c)] = at;
        const Tag t = Tag(base[at]);
        ++at;
        switch (t) {
        case TNull:
            break;
        case TInt32:
            at += 4;
            break;
        case TInt64:
        case TDouble:
            at += 8;
            break;
        case TText:
        case TBlob: {
            quint32 n;
            std::memcpy(&n, base + at, sizeof n);
            at += 4 + n;
            break;
        }
        }
    }
    cachedRow_ = row;
}

namespace {

// One stored field: its tag and payload.
struct Raw {
    unsigned char tag;
    const char* p;
    qint64 integer() const {
        if (tag == 1) { // TInt32
            qint32 v;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
        qint64 v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    double real() const {
        double v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    quint32 size() const {
        quint32 n;
        std::memcpy(&n, p, sizeof n);
        return n;
    }
    const char* bytes() const { return p + 4; }
};

} // namespace

QVariant RowStore::value(qint64 row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return {};
    if (const QVariant* v = replacedValue(row, column)) return *v;
    locate(row);
    const char* at = rowData(row) + cachedOffsets_[size_t(column)];
    const Raw f{static_cast<unsigned char>(*at), at + 1};
    switch (Tag(f.tag)) {
    case TNull:
        return {};
    case TInt32:
    case TInt64:
        return QVariant(qlonglong(f.integer()));
    case TDouble:
        return QVariant(f.real());
    case TText:
        return QVariant(QString::fromUtf8(f.bytes(), qsizetype(f.size())));
    case TBlob:
        return QVariant(QByteArray(f.bytes(), qsizetype(f.size())));
    }
    return {};
}

QString RowStore::trimmedText(qint64 row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return {};
    if (const QVariant* v = replacedValue(row, column)) return v->isNull() ? QString() : v->toString().trimmed();
    locate(row);
    const char* at = rowData(row) + cachedOffsets_[size_t(column)];
    const Raw f{static_cast<unsigned char>(*at), at + 1};
    switch (Tag(f.tag)) {
    case TText: {
        // Trim blanks in the UTF-8 bytes before converting.
        const char* b = f.bytes();
        quint32 n = f.size();
        while (n > 0 && (*b == ' ' || *b == '\t')) {
            ++b;
            --n;
        }
        while (n > 0 && (b[n - 1] == ' ' || b[n - 1] == '\t' || b[n - 1] == '\r' || b[n - 1] == '\n'))
            --n;
        return QString::fromUtf8(b, qsizetype(n));
    }
    case TNull:
        return {};
    case TDouble:
        return jetNumberText(f.real());
    default:
        return value(row, column).toString();
    }
}

double RowStore::number(qint64 row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return 0;
    if (const QVariant* v = replacedValue(row, column))
        return v->isNull() ? 0 : (v->typeId() == QMetaType::QString ? jetVal(v->toString()) : v->toDouble());
    locate(row);
    const char* at = rowData(row) + cachedOffsets_[size_t(column)];
    const Raw f{static_cast<unsigned char>(*at), at + 1};
    switch (Tag(f.tag)) {
    case TInt32:
    case TInt64:
        return double(f.integer());
    case TDouble:
        return f.real();
    case TText:
        return jetVal(QString::fromUtf8(f.bytes(), qsizetype(f.size())));
    default:
        return 0;
    }
}

void RowStore::replaceRow(qint64 row, const QVector<QVariant>& values) {
    QHash<int, QVariant>& cells = replaced_[row];
    for (int c = 0; c < values.size(); ++c)
        cells.insert(c, values[c]);
}

void RowStore::replaceValue(qint64 row, int column, const QVariant& value) {
    replaced_[row].insert(column, value);
}

} // namespace db
