#include "core/table.h"

namespace core {

namespace {

QString text(const QVariant& v) {
    return v.isNull() ? QString() : TrimOrSpace(v).trimmed();
}

QVector<QVariant> read(db::Recordset& rs, const QStringList& fields) {
    QVector<QVariant> values;
    values.reserve(fields.size());
    for (const QString& f : fields) {
        const int i = rs.FieldIndex(f);
        values << (i < 0 ? QVariant() : rs.Value(i));
    }
    return values;
}

// The same by the fields' places, found once per table.
QVector<QVariant> read(LookupCache::OpenTable& t, const QStringList& fields) {
    if (t.fields != fields) {
        t.fieldIndex.clear();
        for (const QString& f : fields)
            t.fieldIndex << t.recordset->FieldIndex(f);
        t.fields = fields;
    }
    QVector<QVariant> values;
    values.reserve(fields.size());
    for (int i : t.fieldIndex)
        values << (i < 0 ? QVariant() : t.recordset->Value(i));
    return values;
}

// Jet's seek folds the case of ASCII letters only.
QString asciiUpper(const QString& k) {
    QString u = k;
    for (QChar& c : u)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
    return u;
}

bool hasAsciiLetter(const QString& k) {
    for (QChar c : k)
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) return true;
    return false;
}

// After this many different keys, and once the seeks made would have paid for a read of the
// whole table (a seek costs about two rows read, the asked fields of each), the table is read
// once instead. The rows are kept as read; a key found gives its row's number.
constexpr int kPreloadAfter = 64;

bool worthReadingWhole(LookupCache::OpenTable& t, const QString& table) {
    if (t.misses < kPreloadAfter) return false;
    if (t.rows < 0) {
        auto n =
            t.database->OpenRecordset(QStringLiteral("select count(*) as n from [%1]").arg(table), db::dbOpenDynaset);
        t.rows = n->Eof() ? 0 : qint64(n->Number(0));
    }
    return qint64(t.misses) * 2 >= t.rows;
}

// Reads the key and `fields` of every row and keeps each row's number by its text key, the
// first row of a key winning as in a seek. Gives up (and the seeks go on) when a key is not a
// text, whose comparison the seek would make by the column's type.
bool preload(LookupCache::OpenTable& t, const QString& table, const QString& index, const QStringList& fields) {
    QString columns = u'[' + index + u']';
    for (const QString& f : fields)
        if (t.recordset->FieldIndex(f) >= 0) columns += QStringLiteral(", [%1]").arg(f);
    auto rs = t.database->OpenRecordset(QStringLiteral("select %1 from [%2]").arg(columns, table), db::dbOpenDynaset);
    const int keyField = rs->FieldIndex(index);
    if (keyField < 0) return false;
    QHash<QString, qint64> exact, folded;
    exact.reserve(rs->RecordCount());
    qint64 row = 0;
    for (; !rs->Eof(); rs->MoveNext(), ++row) {
        const QVariant k = rs->Value(keyField);
        if (k.isNull()) continue;
        if (k.typeId() != QMetaType::QString) return false;
        const QString key = k.toString();
        if (exact.contains(key)) continue;
        exact.insert(key, row);
        const QString up = asciiUpper(key);
        if (!folded.contains(up)) folded.insert(up, row);
    }
    t.exact = std::move(exact);
    t.folded = std::move(folded);
    t.whole = std::move(rs);
    return true;
}

} // namespace

std::optional<QVector<QVariant>> Table::seek(const QString& database, const QString& table, const QString& key,
                                             const QStringList& fields) {
    if (LookupCache::OpenTable* cached = s_.lookups().table(s_, database, table, QStringLiteral("code"))) {
        if (cached->hasLast && cached->lastKey == key) {
            if (cached->lastRow.isEmpty()) return std::nullopt;
            return cached->lastRow;
        }
        // Keys compare without regard to letter case, as the seek does.
        const QString memoKey = key.toUpper();
        auto it = cached->memo.constFind(memoKey);
        if (it == cached->memo.constEnd()) {
            ++cached->misses;
            if (!cached->preloaded && !cached->seeksOnly && worthReadingWhole(*cached, table)) {
                cached->preloaded = preload(*cached, table, QStringLiteral("code"), fields);
                cached->seeksOnly = !cached->preloaded;
            }
            QVector<QVariant> row;
            if (cached->preloaded) {
                qint64 at = cached->exact.value(key, -1);
                if (at < 0 && hasAsciiLetter(key)) at = cached->folded.value(asciiUpper(key), -1);
                if (at >= 0) {
                    cached->whole->SetAbsolutePosition(at);
                    row = read(*cached->whole, fields);
                }
            } else {
                cached->recordset->Seek(QStringLiteral("="), key);
                if (!cached->recordset->NoMatch()) row = read(*cached, fields);
            }
            it = cached->memo.insert(memoKey, row);
        }
        cached->lastKey = key;
        cached->lastRow = *it;
        cached->hasLast = true;
        if (it->isEmpty()) return std::nullopt;
        return *it;
    }
    auto d = s_.openReadOnly(database);
    auto rs = d->OpenRecordset(table, db::dbOpenTable);
    rs->SetIndex(QStringLiteral("code"));
    rs->Seek(QStringLiteral("="), key);
    std::optional<QVector<QVariant>> found;
    if (!rs->NoMatch()) found = read(*rs, fields);
    rs->Close();
    d->Close();
    return found;
}

NameRecord Table::LookupDisease(const QString& code) {
    NameRecord r;
    if (const auto v = seek(s_.database(22), QStringLiteral("dis"), code, {QStringLiteral("nmk")})) {
        r.found = true;
        r.LookupName = text((*v)[0]);
    }
    return r;
}

InsurerRecord Table::LookupInsurer(const QString& code) {
    InsurerRecord r;
    if (const auto v =
            seek(s_.database(21), QStringLiteral("johap"), code, {QStringLiteral("nm"), QStringLiteral("gb")})) {
        r.found = true;
        r.LookupName = text((*v)[0]);
        r.InsurerKind = qint16(Val((*v)[1]));
    }
    return r;
}

NameRecord Table::LookupFeeItem(const QString& code) {
    QString key = code.trimmed();
    if (key.endsWith(u'*')) key.chop(1);
    NameRecord r;
    if (const auto v = seek(s_.database(23), QStringLiteral("medi"), key, {QStringLiteral("nme5")})) {
        r.found = true;
        r.LookupName = text((*v)[0]);
    }
    return r;
}

DiagnosisRecord Table::LookupMonthDiagnosis(const QString& yymm, const QString& chartNo) {
    DiagnosisRecord r;
    if (const auto v = seek(s_.prefix(30) + yymm + QStringLiteral(".mdb"), QStringLiteral("dis"), chartNo.trimmed(),
                            {QStringLiteral("code1"), QStringLiteral("Nm1")})) {
        r.found = true;
        r.LookupCode = text((*v)[0]);
        r.LookupName = text((*v)[1]);
    }
    return r;
}

StockRecord Table::LookupStockItem(const QString& code) {
    StockRecord r;
    if (const auto v =
            seek(s_.database(35), QStringLiteral("stockhead"), code.trimmed(),
                 {QStringLiteral("code"), QStringLiteral("nm"), QStringLiteral("ant"), QStringLiteral("tel")})) {
        r.found = true;
        r.LookupCode = text((*v)[0]);
        r.LookupName = text((*v)[1]);
        r.LookupAnt = (*v)[2].toString(); // as stored
        r.LookupTel = (*v)[3].toString();
    }
    return r;
}

PatientRecord Table::LookupPatient(const QString& chartNo) {
    PatientRecord r;
    if (const auto v = seek(s_.database(26), QStringLiteral("person"), chartNo,
                            {QStringLiteral("nm"), QStringLiteral("tel"), QStringLiteral("id"), QStringLiteral("pnm5"),
                             QStringLiteral("post"), QStringLiteral("addr1"), QStringLiteral("addr2"),
                             QStringLiteral("gb5"), QStringLiteral("ymd")})) {
        const QVector<QVariant>& f = *v;
        r.found = true;
        r.LookupName = text(f[0]);
        r.PatientTel = text(f[1]);
        r.PatientId = text(f[2]);
        r.PatientGuardian = text(f[3]);
        r.PatientPost = text(f[4]);
        r.PatientAddr1 = text(f[5]);
        r.PatientAddr2 = text(f[6]);
        r.PatientRoom = qint16(Val(f[7]));
        r.PatientRegistered = text(f[8]);
    }
    return r;
}

} // namespace core
