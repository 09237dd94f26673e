#include "core/session.h"

#include <QFileInfo>

namespace core {

QDate programToday() {
    const QDate set = QDate::fromString(qEnvironmentVariable("MARVANE_TODAY"), Qt::ISODate);
    return set.isValid() ? set : QDate::currentDate();
}

Session::Session() = default;
Session::~Session() = default;

bool Session::fileExists(const QString& suitePath) const {
    // Inside a command a report asks after the same few files once for every record: the
    // answer is kept until the command ends.
    if (const std::optional<bool> known = lookups_.knownFile(suitePath)) return *known;
    const QString fault = paths().fault(suitePath);
    if (!fault.isEmpty()) throw ConfigError(fault);
    const bool exists = paths().exists(suitePath);
    lookups_.rememberFile(suitePath, exists);
    return exists;
}

void Session::LoadSetupMatrix() {
    ClinicSetup::LoadSetupMatrix();
    selected_ = 0;
}

int Session::SelectDepartment(const QString& name) {
    const int k = departmentNamed(name);
    selected_ = k;
    const QString master = database(23);
    pricesFault_.clear();
    bool exists = false;
    try {
        exists = fileExists(master);
    } catch (const ConfigError& e) {
        pricesFault_ = e.message();
        const QString note = QStringLiteral("%1 의 수가 단가를 읽지 못했습니다: %2").arg(name, pricesFault_);
        if (!priceNotes_.contains(note)) priceNotes_ << note;
    }
    if (exists) {
        // Walks select department after department, often with one fee master between them:
        // the prices are read again only when another file (or a changed one) holds them.
        const QFileInfo info(paths().resolve(master));
        const QString source = info.absoluteFilePath() + u'|' +
                               QString::number(info.lastModified().toMSecsSinceEpoch()) + u'|' +
                               QString::number(info.size());
        if (source != pricesSource_) {
            auto database = openReadOnly(master);
            prices.LoadPriceTable(*database);
            pricesSource_ = source;
        }
    }
    return k;
}

void Session::requirePrices() const {
    if (pricesFault_.isEmpty()) return;
    throw ConfigError(QStringLiteral("%1 의 수가 단가가 필요한데 읽을 수 없습니다: %2")
                          .arg(SetupMatrix(12, selected_), pricesFault_));
}

QStringList Session::takePriceNotes() {
    QStringList notes;
    notes.swap(priceNotes_);
    return notes;
}

QString Session::yearlyDatabase(int year) const {
    return prefix(28) + QString::number(year) + QStringLiteral(".mdb");
}
QString Session::monthDatabase(int code, int m) const {
    return prefix(code) + yymmText(m) + QStringLiteral(".mdb");
}
QString Session::claimFile(int m, const QString& infix) const {
    return prefix(33) + infix + yymmText(m) + QStringLiteral(".mdb");
}

void DepartmentIteration(Session& s, const QString& filter, const std::function<QString(const Session&)>& keyPath,
                         const std::function<void(int)>& read) {
    const int n = s.DepartmentCount();
    QVector<QString> seen(n + 1);
    for (int i = 1; i <= n; ++i) {
        const QString name = s.SetupMatrix(12, i);
        if (!filter.isEmpty() && name != filter) continue;
        s.SelectDepartment(name);
        // The same file reached by another path text (another drive letter, a link, another
        // letter case) is the same data.
        const QString key = keyPath(s);
        seen[i] = key.trimmed().isEmpty() ? QString() : s.paths().identity(key);
        bool repeat = false;
        for (int j = 1; j < i; ++j)
            if (seen[j] == seen[i]) {
                repeat = true;
                break;
            }
        if (repeat) continue;
        read(i);
    }
}

QVector<int> yearWalk(const QDate& from, const QDate& to) {
    QVector<int> years;
    for (int y = from.year(); y <= to.year(); ++y)
        years << y;
    return years;
}

QVector<int> monthWalk(int from, int to) {
    QVector<int> months;
    for (int m = from; m <= to; m = (m % 100 == 12) ? m + 89 : m + 1)
        months << m;
    return months;
}

QString yymmText(int yyyymm) {
    return QString::number(yyyymm).rightJustified(6, u'0').mid(2, 4);
}

} // namespace core
