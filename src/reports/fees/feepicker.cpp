#include "reports/fees/feepicker.h"

#include "core/session.h"
#include "core/values.h"
#include "reports/fees/report21.h"

namespace reports {

QString pickedLine(const QString& code, const QString& name) {
    return code.trimmed().leftJustified(8, u' ', true) + name.trimmed();
}

QString pickedKey(const QString& line) {
    return line.left(8).trimmed().toUpper();
}

QStringList FeePicker::categories(int kind) {
    // The classification lines of the registered-fee lists: item classes "01" to "52", or the
    // narcotic classes, after the dialog's own first line.
    const QStringList& lines = feeClassLists()[kind == 1 ? 4 : 0].lines;
    return QStringList{QStringLiteral("00.전체선택")} + (kind == 1 ? lines.mid(2) : lines.mid(2, 52));
}

QString FeePicker::feeMaster() const {
    return s_.database(ownFees ? 23 : 353);
}

QStringList FeePicker::FindFromMedi(int k, const std::function<int(int)>& limit,
                                    const std::function<void(int)>& progress) const {
    QString sql = QStringLiteral("select code, nme5 from medi");
    if (categoryKind == 0) {
        if (k == 1)
            sql += QStringLiteral(" where br1 = 0 or br1 = 1");
        else if (k > 1)
            sql += QStringLiteral(" where br1 = %1").arg(k);
    } else {
        if (k == 0)
            sql += QStringLiteral(" where br5 = 1 or br5 = 2");
        else
            sql += QStringLiteral(" where br5 = %1").arg(k);
    }
    sql += QStringLiteral(" order by code");
    auto database = s_.openReadOnly(feeMaster());
    auto rs = database->OpenRecordset(sql);
    const int count = int(rs->RecordCount());
    const int max = count > 500 && limit ? limit(count) : count;
    QStringList lines;
    const int code = rs->FieldIndex(QStringLiteral("code")), name = rs->FieldIndex(QStringLiteral("nme5"));
    for (int n = 0; !rs->Eof() && n < max; rs->MoveNext(), ++n) {
        lines << pickedLine(rs->Value(code).toString(), rs->Value(name).toString());
        if (progress) progress((n + 1) * 100 / std::max(1, max));
    }
    if (progress) progress(0);
    return lines;
}

QStringList FeePicker::FindFromSelect(const std::function<void(int)>& progress) const {
    auto database = s_.openReadOnly(s_.database(25));
    auto rs = database->OpenRecordset(QStringLiteral("select code, nm, gp from medi where") +
                                      QStringLiteral(" gp <> '*'") + QStringLiteral(" order by code"));
    const qint64 count = rs->RecordCount();
    QStringList lines;
    for (qint64 n = 0; !rs->Eof(); rs->MoveNext(), ++n) {
        lines << pickedLine(rs->Value(QStringLiteral("code")).toString(), rs->Value(QStringLiteral("nm")).toString());
        if (progress) progress(int((n + 1) * 100 / std::max<qint64>(1, count)));
    }
    if (progress) progress(0);
    return lines;
}

QString FeePicker::FindFromMediSingle(const QString& typed) const {
    QString key = typed.trimmed();
    if (key.endsWith(u'*')) key.chop(1);
    auto database = s_.openReadOnly(feeMaster());
    auto rs = database->OpenRecordset(QStringLiteral("medi"), db::dbOpenTable);
    rs->SetIndex(QStringLiteral("code"));
    rs->Seek(QStringLiteral("="), key);
    return rs->NoMatch() ? QString() : rs->Value(QStringLiteral("nme5")).toString().trimmed();
}

bool FeePicker::hasKey(const QString& key) const {
    for (const QString& l : picked)
        if (pickedKey(l) == key) return true;
    return false;
}

void FeePicker::addLines(const QStringList& lines) {
    const bool test = !picked.isEmpty();
    for (const QString& l : lines)
        if (!test || !hasKey(pickedKey(l))) picked << l;
}

bool FeePicker::addTyped(const QString& typed, const QString& name) {
    if (typed.trimmed().isEmpty() || name.trimmed().isEmpty()) return false;
    if (hasKey(typed.trimmed().toUpper())) return false;
    picked << typed.leftJustified(8, u' ', true) + name.trimmed();
    return true;
}

} // namespace reports
