#include "core/table.h"

namespace core {

static QString text(db::Recordset& rs, const char* field) {
    const int i = rs.FieldIndex(QLatin1String(field));
    if (i < 0) return {};
    const QVariant v = rs.Value(i);
    return v.isNull() ? QString() : TrimOrSpace(v).trimmed();
}

static QString rawText(db::Recordset& rs, const char* field) {
    const int i = rs.FieldIndex(QLatin1String(field));
    if (i < 0) return {};
    return rs.Value(i).toString();
}

bool Table::seek(const QString& database, const QString& table, const QString& key,
                 const std::function<void(db::Recordset&)>& read) {
    if (Session::CachedTable* cached = s_.cachedTable(database, table, QStringLiteral("code"))) {
        cached->recordset->Seek(QStringLiteral("="), key);
        if (cached->recordset->NoMatch()) return false;
        read(*cached->recordset);
        return true;
    }
    auto d = s_.openReadOnly(database);
    auto rs = d->OpenRecordset(table, db::dbOpenTable);
    rs->SetIndex(QStringLiteral("code"));
    rs->Seek(QStringLiteral("="), key);
    const bool found = !rs->NoMatch();
    if (found) read(*rs);
    rs->Close();
    d->Close();
    return found;
}

bool Table::LookupDisease(const QString& code) {
    s_.lookup.LookupName.clear();
    return seek(s_.Database(22), QStringLiteral("dis"), code,
                [this](db::Recordset& rs) { s_.lookup.LookupName = text(rs, "nmk"); });
}

bool Table::LookupInsurer(const QString& code) {
    s_.lookup.LookupName.clear();
    s_.lookup.InsurerKind = 0;
    return seek(s_.Database(21), QStringLiteral("johap"), code, [this](db::Recordset& rs) {
        s_.lookup.LookupName = text(rs, "nm");
        s_.lookup.InsurerKind = qint16(Val(rs.Value(QStringLiteral("gb"))));
    });
}

bool Table::LookupFeeItem(const QString& code) {
    s_.lookup.LookupName.clear();
    QString key = code.trimmed();
    if (key.endsWith(u'*')) key.chop(1);
    return seek(s_.Database(23), QStringLiteral("medi"), key,
                [this](db::Recordset& rs) { s_.lookup.LookupName = text(rs, "nme5"); });
}

bool Table::LookupMonthDiagnosis(const QString& yymm, const QString& chartNo) {
    s_.lookup.LookupName.clear();
    s_.lookup.LookupCode.clear();
    return seek(s_.Prefix(30) + yymm + QStringLiteral(".mdb"), QStringLiteral("dis"), chartNo.trimmed(),
                [this](db::Recordset& rs) {
                    s_.lookup.LookupCode = text(rs, "code1");
                    s_.lookup.LookupName = text(rs, "Nm1");
                });
}

bool Table::LookupStockItem(const QString& code) {
    LookupResults& r = s_.lookup;
    r.LookupName.clear();
    r.LookupCode.clear();
    r.LookupAnt.clear();
    r.LookupTel.clear();
    return seek(s_.Database(35), QStringLiteral("stockhead"), code.trimmed(), [&r](db::Recordset& rs) {
        r.LookupCode = text(rs, "code");
        r.LookupName = text(rs, "nm");
        r.LookupAnt = rawText(rs, "ant");
        r.LookupTel = rawText(rs, "tel");
    });
}

bool Table::LookupPatient(const QString& chartNo) {
    LookupResults& r = s_.lookup;
    r.LookupName.clear();
    r.PatientTel.clear();
    r.PatientId.clear();
    r.PatientGuardian.clear();
    r.PatientPost.clear();
    r.PatientAddr1.clear();
    r.PatientAddr2.clear();
    r.PatientRoom = 0;
    return seek(s_.Database(26), QStringLiteral("person"), chartNo, [&r](db::Recordset& rs) {
        r.LookupName = text(rs, "nm");
        r.PatientTel = text(rs, "tel");
        r.PatientId = text(rs, "id");
        r.PatientGuardian = text(rs, "pnm5");
        r.PatientPost = text(rs, "post");
        r.PatientAddr1 = text(rs, "addr1");
        r.PatientAddr2 = text(rs, "addr2");
        r.PatientRoom = qint16(Val(rs.Value(QStringLiteral("gb5"))));
    });
}

} // namespace core
