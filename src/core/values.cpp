#include "core/values.h"

#include "core/database/database.h"
#include "core/database/jetfunctions.h"

#include <cmath>

namespace core {

QString TrimOrSpace(const QVariant& value) {
    if (value.isNull()) return QStringLiteral(" ");
    QString t;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        t = db::jetNumberText(value.toDouble());
        break;
    default:
        t = value.toString().trimmed();
    }
    return t.isEmpty() ? QStringLiteral(" ") : t;
}

double Val(const QVariant& value) {
    if (value.isNull()) return 0;
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return double(*static_cast<const qlonglong*>(value.constData()));
    case QMetaType::Double:
        return *static_cast<const double*>(value.constData());
    case QMetaType::Int:
    case QMetaType::Float:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toDouble();
    default:
        return db::jetVal(value.toString());
    }
}

PriceTable::PriceTable() {
    from_.fill(0);
    p1_.fill(0);
    p2_.fill(0);
}

void PriceTable::set(int n, int s, qint64 from, float a, float b) {
    if (n < 1 || n > 100 || s < 1 || s > 5) return;
    from_[idx(n, s)] = from;
    p1_[idx(n, s)] = a;
    p2_[idx(n, s)] = b;
}

void PriceTable::LoadPriceTable(db::Database& master) {
    auto rs = master.OpenRecordset(
        QStringLiteral("select * from medi where code >= 'zx1' and code <= 'zx999' order by code"));
    const int code = rs->FieldIndex(QStringLiteral("code"));
    int jk[6], p1[6], p2[6];
    for (int s = 1; s <= 5; ++s) {
        jk[s] = rs->FieldIndex(QStringLiteral("jk%1").arg(s));
        p1[s] = rs->FieldIndex(QStringLiteral("price1%1").arg(s));
        p2[s] = rs->FieldIndex(QStringLiteral("price2%1").arg(s));
    }
    for (; !rs->Eof(); rs->MoveNext()) {
        const int n = int(Val(rs->Value(code).toString().mid(2)));
        if (n <= 0 || n >= 101) continue;
        for (int s = 1; s <= 5; ++s) {
            const qint64 from = jk[s] >= 0 ? qint64(std::llround(Val(rs->Value(jk[s])))) : 0;
            const float a = p1[s] >= 0 ? float(Val(rs->Value(p1[s]))) : 0.f;
            const float b = p2[s] >= 0 ? float(Val(rs->Value(p2[s]))) : 0.f;
            set(n, s, from, a, b);
        }
    }
    rs->Close();
}

float PriceTable::PriceAt(int n, const QString& date, int which) const {
    if (n < 1 || n > 100) return 0;
    const qint64 d = qint64(std::llround(db::jetVal(date)));
    for (int s = 5; s >= 1; --s)
        if (d >= from_[idx(n, s)]) return which == 2 ? p2_[idx(n, s)] : p1_[idx(n, s)];
    return 0;
}

QString AgeText(const QString& id, const QDate& date) {
    const QString t = id.trimmed();
    if (t.size() < 6) return {};
    bool ok1, ok2, ok3;
    const int yy = t.mid(0, 2).toInt(&ok1), mm = t.mid(2, 2).toInt(&ok2), dd = t.mid(4, 2).toInt(&ok3);
    if (!ok1 || !ok2 || !ok3) return {};
    const QChar c = t.size() >= 7 ? t[6] : QChar(u' ');
    int century = 19;
    if (c == u'0' || c == u'9')
        century = 18;
    else if (c == u'3' || c == u'4')
        century = 20;
    const QDate birth(century * 100 + yy, mm, dd);
    if (!birth.isValid()) return {};
    const int months = (date.year() - birth.year()) * 12 + (date.month() - birth.month());
    const int y = months / 12;
    const qint64 today = qint64(date.year()) * 10000 + date.month() * 100 + date.day();
    const qint64 b = qint64(birth.year()) * 10000 + birth.month() * 100 + birth.day();
    const qint64 a = (today - b) / 10000;
    if (y != a) return QString::number(a) + QStringLiteral(",11");
    return QStringLiteral("%1,%2").arg(y).arg(months % 12);
}

QString formatDateText(const QString& d) {
    if (d.isEmpty()) return d;
    if (d.size() == 8) {
        QString out;
        out.reserve(10);
        out.append(QStringView(d).left(4))
            .append(u'-')
            .append(QStringView(d).mid(4, 2))
            .append(u'-')
            .append(QStringView(d).mid(6, 2));
        return out;
    }
    QString out;
    const QString mask = QStringLiteral("&&&&-&&-&&");
    int i = 0;
    for (QChar m : mask) {
        if (i >= d.size()) break;
        out += (m == u'&') ? d[i++] : m;
    }
    if (i < d.size()) out += d.mid(i);
    return out;
}

QString formatSplitNumber(const QString& number, bool padSix) {
    QString head = number.left(6);
    if (padSix) head = head.leftJustified(6, u' ');
    return head + u'-' + number.mid(6);
}

} // namespace core
