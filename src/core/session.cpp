#include "core/session.h"

#include "core/table.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace core {

Session::Session() = default;
Session::~Session() = default;

void Session::setAppPath(const QString& folder) {
    paths_.setAppPath(folder);
    const QString table = ownFile(QStringLiteral("ini/drives.ini"));
    paths_.setDriveTableProblem(paths_.loadDriveTable(table)
                                    ? QString()
                                    : QStringLiteral("드라이브 표 %1 을(를) 읽을 수 없습니다.").arg(table));
}

bool Session::fileExists(const QString& suitePath) const {
    // Inside a command a report asks after the same few files once for every record: the
    // answer is kept until the command ends.
    if (inCommand()) {
        auto it = existing_.constFind(suitePath);
        if (it != existing_.constEnd()) return *it;
    }
    const QString fault = paths_.fault(suitePath);
    if (!fault.isEmpty()) throw ConfigError(fault);
    const bool exists = paths_.exists(suitePath);
    if (inCommand()) existing_.insert(suitePath, exists);
    return exists;
}

void Session::checkFolder(const QString& suiteFolder) const {
    const QString fault = paths_.fault(suiteFolder, true);
    if (!fault.isEmpty()) throw ConfigError(fault);
}

QString Session::ownFile(const QString& relative) const {
    return matchCaseInsensitive(paths_.appPath(), relative.split(u'/', Qt::SkipEmptyParts));
}

QString Session::programFile(const QString& relative) const {
    const QString own = ownFile(relative);
    if (QFileInfo::exists(own)) return own;
    // The program's own copy: beside the program (bin/../share/marvane, in the build tree and
    // where it is installed), then in the system's data folders.
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/marvane/") + relative;
    if (QFileInfo::exists(beside)) return QDir::cleanPath(beside);
    const QString data =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("marvane/") + relative);
    return data.isEmpty() ? own : data;
}

void Session::LoadSetupMatrix() {
    int n = 100;
    for (int k = 2; k <= 100; ++k) {
        if (!QFileInfo::exists(ownFile(QStringLiteral("setup%1.mdb").arg(k)))) {
            n = k - 1;
            break;
        }
    }
    QVector<QStringList> m(n + 1);
    for (int j = 0; j <= n; ++j) {
        m[j] = QStringList();
        m[j].reserve(501);
        for (int c = 0; c <= 500; ++c)
            m[j] << QString();
    }
    for (int j = 1; j <= n; ++j) {
        const QString file = ownFile(j == 1 ? QStringLiteral("setup.mdb") : QStringLiteral("setup%1.mdb").arg(j));
        try {
            auto database = db::OpenDatabase(file, false, true);
            auto rs = database->OpenRecordset(QStringLiteral("select * from setup where code <= 500 order by code"));
            const int code = rs->FieldIndex(QStringLiteral("code"));
            const int nm = rs->FieldIndex(QStringLiteral("nm"));
            if (code < 0 || nm < 0)
                throw ConfigError(
                    QStringLiteral("설정 파일 %1 의 setup 테이블에 code 또는 nm 필드가 없습니다.").arg(file));
            for (; !rs->Eof(); rs->MoveNext()) {
                const int c = int(Val(rs->Value(code)));
                if (c < 0 || c > 500) continue;
                m[j][c] = TrimOrSpace(rs->Value(nm)).trimmed().toUpper();
            }
        } catch (const db::DbError& e) {
            throw ConfigError(QStringLiteral("진료과 %1 의 설정 파일을 읽을 수 없습니다.\n%2").arg(j).arg(e.message()));
        }
    }
    matrix_ = m;
    departmentCount_ = n;
    selected_ = 0;
    setupWarnings_.clear();
    for (int j = 1; j <= n; ++j) {
        const QString file = j == 1 ? QStringLiteral("setup.mdb") : QStringLiteral("setup%1.mdb").arg(j);
        if (m[j][12].isEmpty()) {
            setupWarnings_ << QStringLiteral("%1 에 진료과 이름(설정 코드 12)이 없습니다.").arg(file);
            continue;
        }
        for (int k = 1; k < j; ++k)
            if (m[k][12] == m[j][12]) {
                setupWarnings_ << QStringLiteral(
                                      "%1 의 진료과 이름 \"%2\" 은(는) 앞의 진료과와 같습니다. 같은 이름의 진료과는 "
                                      "앞의 것만 고를 수 있으니 설정 파일에서 이름을 고쳐 주십시오.")
                                      .arg(file, m[j][12]);
                break;
            }
    }
}

QString Session::SetupMatrix(int code, int department) const {
    if (department < 0 || department > departmentCount_ || code < 0 || code > 500 || matrix_.isEmpty()) return {};
    return matrix_[department][code];
}

int Session::SelectDepartment(const QString& name) {
    int k = 0;
    for (int j = 1; j <= departmentCount_; ++j)
        if (matrix_[j][12] == name) {
            k = j;
            break;
        }
    selected_ = k;
    const QString master = database(23);
    if (fileExists(master)) {
        // Walks select department after department, often with one fee master between them:
        // the prices are read again only when another file (or a changed one) holds them.
        const QFileInfo info(paths_.resolve(master));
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

QStringList Session::sortedDepartmentNames() const {
    QStringList names;
    for (int j = 1; j <= departmentCount_; ++j)
        names << matrix_[j][12];
    // exchange sort by code units, as the suite lists them
    for (int i = 0; i < names.size(); ++i)
        for (int j = 0; j <= i; ++j)
            if (QString::compare(names[j], names[i], Qt::CaseSensitive) > 0) names.swapItemsAt(i, j);
    return names;
}

std::unique_ptr<db::Database> Session::openReadOnly(const QString& suitePath) const {
    const QString native = paths_.resolve(suitePath);
    if (native.isEmpty()) throw db::DbError(db::DbError::Missing, suitePath, paths_.problem(suitePath));
    return db::OpenDatabase(native, false, true);
}

std::unique_ptr<db::Database> Session::openExclusive(const QString& suitePath) const {
    const QString native = paths_.resolve(suitePath);
    if (native.isEmpty()) throw db::DbError(db::DbError::Missing, suitePath, paths_.problem(suitePath));
    return db::OpenDatabase(native, true, false);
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

void Session::beginCommand() {
    if (commandDepth_++ == 0) db::beginReadWindows();
}

void Session::endCommand() {
    if (commandDepth_ > 0 && --commandDepth_ == 0) {
        recentTables_.clear();
        cache_.clear();
        existing_.clear();
        db::endReadWindows();
    }
}

Session::CachedTable* Session::cachedTable(const QString& suitePath, const QString& table, const QString& index) {
    if (!inCommand()) return nullptr;
    // A report looks up in a few tables, record after record: those are found by the texts as
    // given, without building the key.
    for (const RecentTable& r : recentTables_)
        if (r.path == suitePath && r.table == table && r.index == index) return r.entry;
    const QString key = suitePath.toUpper() + u'|' + table.toLower() + u'|' + index.toLower();
    auto it = cache_.find(key);
    CachedTable* found = nullptr;
    if (it != cache_.end()) {
        found = it->get();
    } else {
        auto entry = std::make_shared<CachedTable>();
        entry->database = openReadOnly(suitePath);
        entry->recordset = entry->database->OpenRecordset(table, db::dbOpenTable);
        entry->recordset->SetIndex(index);
        cache_.insert(key, entry);
        found = entry.get();
    }
    if (recentTables_.size() >= 8) recentTables_.erase(recentTables_.begin());
    recentTables_.push_back({suitePath, table, index, found});
    return found;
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
