#include "core/database/rowstore.h"

#include <cstring>

namespace db {

void RowStore::setColumns(const QStringList& names) {
    names_ = names;
    index_.clear();
    for (int i = names.size() - 1; i >= 0; --i) index_.insert(names[i].toLower(), i); // first wins
}

int RowStore::indexOf(const QString& name) const { return index_.value(name.toLower(), -1); }

void RowStore::put(const void* p, size_t n) {
    const size_t at = data_.size();
    data_.resize(at + n);
    std::memcpy(data_.data() + at, p, n);
}

void RowStore::beginRow() {
    rowStart_.push_back(data_.size());
    cachedRow_ = -1;
}

void RowStore::appendNull() { data_.push_back(char(TNull)); }

void RowStore::appendInt(qint64 v) {
    if (v >= INT32_MIN && v <= INT32_MAX) {
        data_.push_back(char(TInt32));
        const qint32 s = qint32(v);
        put(&s, sizeof s);
    } else {
        data_.push_back(char(TInt64));
        put(&v, sizeof v);
    }
}

void RowStore::appendDouble(double v) {
    data_.push_back(char(TDouble));
    put(&v, sizeof v);
}

void RowStore::appendText(const char* utf8, int bytes) {
    data_.push_back(char(TText));
    const quint32 n = quint32(bytes);
    put(&n, sizeof n);
    put(utf8, n);
}

void RowStore::appendBlob(const void* p, int bytes) {
    data_.push_back(char(TBlob));
    const quint32 n = quint32(bytes);
    put(&n, sizeof n);
    put(p, n);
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
    quint64 at = rowStart_[size_t(row)];
    for (int c = 0; c < int(names_.size()); ++c) {
        cachedOffsets_[size_t(c)] = quint32(at - rowStart_[size_t(row)]);
        const Tag t = Tag(data_[at]);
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
            std::memcpy(&n, data_.data() + at, sizeof n);
            at += 4 + n;
            break;
        }
        }
    }
    cachedRow_ = row;
}

QVariant RowStore::value(qint64 row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return {};
    if (!replaced_.isEmpty()) {
        auto it = replaced_.constFind(row);
        if (it != replaced_.constEnd()) return it->value(column);
    }
    locate(row);
    const char* p = data_.data() + rowStart_[size_t(row)] + cachedOffsets_[size_t(column)];
    switch (Tag(*p++)) {
    case TNull:
        return {};
    case TInt32: {
        qint32 v;
        std::memcpy(&v, p, sizeof v);
        return QVariant(qlonglong(v));
    }
    case TInt64: {
        qint64 v;
        std::memcpy(&v, p, sizeof v);
        return QVariant(qlonglong(v));
    }
    case TDouble: {
        double v;
        std::memcpy(&v, p, sizeof v);
        return QVariant(v);
    }
    case TText: {
        quint32 n;
        std::memcpy(&n, p, sizeof n);
        return QVariant(QString::fromUtf8(p + 4, qsizetype(n)));
    }
    case TBlob: {
        quint32 n;
        std::memcpy(&n, p, sizeof n);
        return QVariant(QByteArray(p + 4, qsizetype(n)));
    }
    }
    return {};
}

void RowStore::replaceRow(qint64 row, const QVector<QVariant>& values) { replaced_.insert(row, values); }

} // namespace db
