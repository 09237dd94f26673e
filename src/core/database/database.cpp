#include "core/database/database.h"

#include "core/database/jetfunctions.h"
#include "core/database/sqlite_engine.h"

namespace db {

QVariant Field::Value() const {
    return rs_->Value(index_);
}
void Field::SetValue(const QVariant& v) {
    rs_->SetValue(index_, v);
}
QString Field::Name() const {
    return rs_->FieldName(index_);
}

QVariant Recordset::Value(const QString& name) const {
    const int i = FieldIndex(name);
    if (i < 0) throw DbError(DbError::Usage, QString(), QStringLiteral("필드 '%1' 이(가) 없습니다.").arg(name));
    return Value(i);
}

QString Recordset::TrimmedText(int index) const {
    const QVariant v = Value(index);
    if (v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return jetNumberText(v.toDouble());
    default:
        return v.toString().trimmed();
    }
}

double Recordset::Number(int index) const {
    const QVariant v = Value(index);
    if (v.isNull()) return 0;
    switch (v.typeId()) {
    case QMetaType::QString:
        return jetVal(v.toString());
    case QMetaType::QByteArray:
        return 0;
    default:
        return v.toDouble();
    }
}

Field Recordset::Fields(const QString& name) {
    const int i = FieldIndex(name);
    if (i < 0) throw DbError(DbError::Usage, QString(), QStringLiteral("필드 '%1' 이(가) 없습니다.").arg(name));
    return Field(this, i);
}

void Recordset::SetValue(const QString& name, const QVariant& value) {
    Fields(name).SetValue(value);
}

FieldDef& TableDef::CreateField(const QString& name, FieldType type, int size) {
    FieldDef f;
    f.name = name;
    f.type = type;
    f.size = size;
    fields_.append(f);
    return fields_.last();
}

IndexDef& TableDef::CreateIndex(const QString& name) {
    IndexDef i;
    i.name = name;
    indexes_.append(i);
    return indexes_.last();
}

QVariant Recordset::Bookmark() const {
    throw DbError(DbError::Usage, QString(), QStringLiteral("이 레코드셋의 레코드에는 책갈피가 없습니다."));
}

qint64 Database::Execute(const QString&, const QVariantList&) {
    throw DbError(DbError::ReadOnly, Name(), QStringLiteral("%1 에는 쓸 수 없습니다.").arg(Name()));
}

QByteArray Database::fileStamp() {
    return {};
}

QString Database::checkIntegrity() {
    throw DbError(DbError::Usage, Name(), QStringLiteral("%1: 이 데이터베이스는 검사할 수 없습니다.").arg(Name()));
}

void Database::backupTo(const QString&) {
    throw DbError(DbError::Usage, Name(), QStringLiteral("%1: 이 데이터베이스는 백업할 수 없습니다.").arg(Name()));
}

QByteArray Database::fileDigest() {
    throw DbError(DbError::Usage, Name(), QStringLiteral("%1: 이 데이터베이스는 요약값을 낼 수 없습니다.").arg(Name()));
}

void Database::restoreFrom(const QString&) {
    throw DbError(DbError::Usage, Name(), QStringLiteral("%1: 이 데이터베이스는 되돌릴 수 없습니다.").arg(Name()));
}

namespace {
Engine* g_engine = nullptr;
int g_busyTimeout = 5000;
} // namespace

Engine& engine() {
    static SqliteEngine sqlite;
    return g_engine ? *g_engine : sqlite;
}

void setEngine(Engine* e) {
    g_engine = e;
}

std::unique_ptr<Database> OpenDatabase(const QString& path, bool exclusive, bool readOnly) {
    return engine().open(path, exclusive, readOnly);
}

std::unique_ptr<Database> CreateDatabase(const QString& path, const QString& locale) {
    return engine().create(path, locale);
}

void setBusyTimeout(int ms) {
    g_busyTimeout = ms;
}
int busyTimeout() {
    return g_busyTimeout;
}

} // namespace db
