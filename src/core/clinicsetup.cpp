#include "core/clinicsetup.h"

#include "core/values.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace core {

void ClinicSetup::setAppPath(const QString& folder) {
    paths_.setAppPath(folder);
    const QString table = ownFile(QStringLiteral("ini/drives.ini"));
    paths_.setDriveTableProblem(paths_.loadDriveTable(table)
                                    ? QString()
                                    : QStringLiteral("드라이브 표 %1 을(를) 읽을 수 없습니다.").arg(table));
}

void ClinicSetup::checkFolder(const QString& suiteFolder) const {
    const QString fault = paths_.fault(suiteFolder, true);
    if (!fault.isEmpty()) throw ConfigError(fault);
}

QString ClinicSetup::ownFile(const QString& relative) const {
    return matchCaseInsensitive(paths_.appPath(), relative.split(u'/', Qt::SkipEmptyParts));
}

QString ClinicSetup::programFile(const QString& relative) const {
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

void ClinicSetup::LoadSetupMatrix() {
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

QString ClinicSetup::SetupMatrix(int code, int department) const {
    if (department < 0 || department > departmentCount_ || code < 0 || code > 500 || matrix_.isEmpty()) return {};
    return matrix_[department][code];
}

int ClinicSetup::departmentNamed(const QString& name) const {
    for (int j = 1; j <= departmentCount_; ++j)
        if (matrix_[j][12] == name) return j;
    return 0;
}

QStringList ClinicSetup::sortedDepartmentNames() const {
    QStringList names;
    for (int j = 1; j <= departmentCount_; ++j)
        names << matrix_[j][12];
    // exchange sort by code units, as the suite lists them
    for (int i = 0; i < names.size(); ++i)
        for (int j = 0; j <= i; ++j)
            if (QString::compare(names[j], names[i], Qt::CaseSensitive) > 0) names.swapItemsAt(i, j);
    return names;
}

std::unique_ptr<db::Database> ClinicSetup::openReadOnly(const QString& suitePath) const {
    const QString native = paths_.resolve(suitePath);
    if (native.isEmpty()) throw db::DbError(db::DbError::Missing, suitePath, paths_.problem(suitePath));
    return db::OpenDatabase(native, false, true);
}

std::unique_ptr<db::Database> ClinicSetup::openExclusive(const QString& suitePath) const {
    const QString native = paths_.resolve(suitePath);
    if (native.isEmpty()) throw db::DbError(db::DbError::Missing, suitePath, paths_.problem(suitePath));
    return db::OpenDatabase(native, true, false);
}

} // namespace core
