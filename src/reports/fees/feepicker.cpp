#include "reports/fees/feepicker.h"

#include "core/session.h"
#include "core/values.h"

namespace reports {

QString pickedLine(const QString& code, const QString& name) {
    return code.trimmed().leftJustified(8, u' ', true) + name.trimmed();
}

QString pickedKey(const QString& line) {
    return line.left(8).trimmed().toUpper();
}

QStringList FeePicker::categories(int kind) {
    static const char* items[] = {"00.전체선택",
                                  "01.일반적용",
                                  "02.응급의료관리료",
                                  "03.회송료",
                                  "04.진찰료기타",
                                  "05.일반입원료",
                                  "06.내,소,정신과 입원료",
                                  "07.집중치료 입원료",
                                  "08.격리병실 입원료",
                                  "09.분만관련 관리료",
                                  "10.무균치료",
                                  "11.입원료기타",
                                  "12.내복약",
                                  "13.외용약",
                                  "14.처방전 내복약",
                                  "15.처방전 외용약",
                                  "16.피하근육내 주사",
                                  "17.정맥내 주사",
                                  "18.수액제 100ml 이하",
                                  "19.수액제 101~500ml",
                                  "20.수액제 501ml 이상",
                                  "21.기타 주사",
                                  "22.주사 특정재료",
                                  "23.마취",
                                  "24.이학요법,물리치료",
                                  "25.정신요법",
                                  "26.처치",
                                  "27.수술",
                                  "28.수혈",
                                  "29.캐스트",
                                  "30.기능검사",
                                  "31.기타검사",
                                  "32.방사선촬명,판독 동시",
                                  "33.방사선 촬영",
                                  "34.방사선 판독",
                                  "35.방사선 재료",
                                  "36.방사선 치료",
                                  "37.방사선 특수 촬영",
                                  "38.CT",
                                  "39.MRI",
                                  "40.급여식대",
                                  "41.안치료",
                                  "42.보조기 장착료",
                                  "43.마취전문의번호",
                                  "44.마취전문의주민번호",
                                  "45.마취전문의 성명",
                                  "46.지정진료료",
                                  "47.보열,교정료",
                                  "48.확인수수료",
                                  "49.이송료",
                                  "50.특정기호",
                                  "51.퇴원후조제료",
                                  "52.자보,산재 기타"};
    QStringList out;
    if (kind == 1) {
        out << QStringLiteral("00.전체선택") << QStringLiteral("01.마약") << QStringLiteral("02.습관성약");
        return out;
    }
    for (const char* i : items)
        out << QString::fromUtf8(i);
    return out;
}

QString FeePicker::feeMaster() const {
    return s_.Database(ownFees ? 23 : 353);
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
    auto database = s_.openReadOnly(s_.Database(25));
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
