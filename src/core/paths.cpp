/*
 * Maps suite path texts to native paths. splitRoot picks a root folder from the drive table: a
 * drive letter, the longest "\\server\share" prefix, or the program folder. matchCaseInsensitive
 * then walks the remaining components on disk, using folder listings cached by modification time
 * under a mutex. resolve, exists, list and identity build on that result, while problem and fault
 * turn failures into messages. Relative drive targets are joined to appPath_ when set, so
 * setAppPath must come before the drive table is loaded.
 */
#include "core/paths.h"

#include "core/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <chrono>

namespace core {

namespace {

// The entries of a folder, remembered while the folder's modification time stays: a report
// asks for the same month files, in the suite's letter case, once for every record. A listing
// is remembered only when the folder had not changed for a second before it was taken, so that
// a change within the same clock tick cannot hide behind an unchanged time.
QStringList folderEntries(const QString& folder) {
    struct Listing {
        qint64 mtime;
        QStringList entries;
    };
    // The listing cache is shared by every caller in the process, so each read and write of it
    // takes this mutex.
    static QMutex mutex;
    static QHash<QString, Listing> listings;
    const platform::FileStamp stamp = platform::fileStamp(folder);
    // A missing folder yields no entries and is not remembered.
    if (!stamp.exists()) return {};
    const qint64 mtime = stamp.modified;
    {
        QMutexLocker lock(&mutex);
        auto it = listings.constFind(folder);
        if (it != listings.constEnd() && it->mtime == mtime) return it->entries;
    }
    // The folder is listed outside the lock, so other threads are not held up by the disk read.
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const qint64 nowNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    QMutexLocker lock(&mutex);
    // Past 256 folders the whole cache is emptied rather than one entry evicted.
    if (listings.size() > 256) listings.clear();
    // Both values are nanoseconds since the epoch. A folder modified 0.3 s ago is not cached, and
    // any older entry for it is removed, so the next call lists it again.
    if (nowNs - mtime > 1000000000)
        listings.insert(folder, {mtime, entries});
    else
        listings.remove(folder);
    return entries;
}

} // namespace

void PathResolver::setAppPath(const QString& folder) {
    appPath_ = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

bool PathResolver::loadDriveTable(const QString& file) {
    // Cleared first, so loading again replaces the table instead of adding to it.
    drives_.clear();
    QFile f(file);
    // A missing file counts as success with an empty table; only an unreadable file returns false.
    if (!f.exists()) return true;
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    for (QString line : lines) {
        const int hash = line.indexOf(u'#');
        if (hash >= 0) line = line.left(hash);
        const int eq = line.indexOf(u'=');
        // Lines without '=' or with nothing before it are skipped; "C: = /srv/clinic" gives
        // setDrive("C:", "/srv/clinic").
        if (eq <= 0) continue;
        setDrive(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return true;
}

void PathResolver::setDrive(const QString& prefix, const QString& folder) {
    // Prefixes are normalised: "c:/" becomes "C:", "//srv/share/" becomes "\\SRV\SHARE", matching
    // how splitRoot upper-cases the path.
    QString key = prefix.toUpper();
    key.replace(u'/', u'\\');
    while (key.endsWith(u'\\'))
        key.chop(1);
    QString target = folder;
    if (QDir::isRelativePath(target)) target = appPath_ + u'/' + target;
    drives_.insert(key, QDir::cleanPath(target));
}

bool PathResolver::splitRoot(const QString& suitePath, QString* root, QString* rest) const {
    QString p = suitePath.trimmed();
    p.replace(u'/', u'\\');
    // "d:\data\x" gives drive "D:" and rest "\data\x"; a letter missing from the table fails, so
    // resolve returns empty.
    if (p.size() >= 2 && p[1] == u':' && p[0].isLetter()) {
        const QString drive = p.left(2).toUpper();
        if (!drives_.contains(drive)) return false;
        *root = drives_.value(drive);
        *rest = p.mid(2);
        return true;
    }
    if (p.startsWith(QLatin1String("\\\\"))) {
        // \\server\share\... : the longest table prefix that matches
        const QString upper = p.toUpper();
        QString best;
        for (auto it = drives_.constBegin(); it != drives_.constEnd(); ++it) {
            const QString& k = it.key();
            // With "\\SRV\SHARE" and "\\SRV\SHARE\SUB" in the table, "\\srv\share\sub\f" takes the
            // longer one. The added backslash stops "\\SRV\SHARE" from matching "\\SRV\SHARE2".
            if (k.startsWith(QLatin1String("\\\\")) && (upper == k || upper.startsWith(k + u'\\')) &&
                k.size() > best.size())
                best = k;
        }
        if (best.isEmpty()) return false;
        *root = drives_.value(best);
        *rest = p.mid(best.size());
        return true;
    }
    *root = appPath_;
    *rest = p;
    return true;
}

// Each component is first tried as written, costing one lookup; otherwise the first
// case-insensitive match in the folder listing wins. ".." is applied textually, while "." and
// empty components are skipped.
QString matchCaseInsensitive(const QString& base, const QStringList& components) {
    QString at = base;
    for (int i = 0; i < components.size(); ++i) {
        const QString& c = components[i];
        if (c.isEmpty() || c == QLatin1String(".")) continue;
        if (c == QLatin1String("..")) {
            at = QDir::cleanPath(at + QStringLiteral("/.."));
            continue;
        }
        const QString exact = at + u'/' + c;
        if (QFileInfo::exists(exact)) {
            at = exact;
            continue;
        }
        QString found;
        const QStringList entries = folderEntries(at);
        for (const QString& e : entries)
            if (e.compare(c, Qt::CaseInsensitive) == 0) {
                found = e;
                break;
            }
        // The caller gets a path that is not there, e.g. base/DATA/month/slip, and can test it for
        // existence.
        if (found.isEmpty()) {
            // Nothing on disk: keep the rest as written.
            for (int j = i; j < components.size(); ++j)
                if (!components[j].isEmpty()) at += u'/' + components[j];
            return at;
        }
        at += u'/' + found;
    }
    return at;
}

QString PathResolver::resolve(const QString& suitePath) const {
    QString root, rest;
    if (!splitRoot(suitePath, &root, &rest)) return {};
    return matchCaseInsensitive(root, rest.split(u'\\', Qt::SkipEmptyParts));
}

bool PathResolver::exists(const QString& suitePath) const {
    const QString p = resolve(suitePath);
    // A folder at the path does not count; only a file does.
    return !p.isEmpty() && QFileInfo(p).isFile();
}

QStringList PathResolver::list(const QString& suiteFolder, const QString& pattern, bool folders) const {
    const QString folder = resolve(suiteFolder);
    if (folder.isEmpty()) return {};
    // The unanchored conversion is re-anchored below, so the whole name must match: "*.DBF"
    // matches "x.dbf" but not "x.dbf.bak".
    const QRegularExpression re(
        QRegularExpression::wildcardToRegularExpression(pattern, QRegularExpression::UnanchoredWildcardConversion),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression anchored(QRegularExpression::anchoredPattern(re.pattern()),
                                      QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    const QDir::Filters kinds =
        folders ? QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden : QDir::Files | QDir::Hidden;
    const QStringList entries = QDir(folder).entryList(kinds, QDir::Name | QDir::IgnoreCase);
    for (const QString& e : entries)
        if (anchored.match(e).hasMatch()) out << e;
    return out;
}

QString PathResolver::identity(const QString& suitePath) const {
    const QString native = resolve(suitePath);
    // An unresolvable path's identity is just its trimmed text in upper case.
    if (native.isEmpty()) return suitePath.trimmed().toUpper();
    const QString own = platform::fileIdentity(native);
    if (!own.isEmpty()) return own;
    // When the file itself has no identity, its folder's is used with the name upper-cased. For a
    // root entry cut is 0, so the folder is "/". If the folder has no identity either, its path
    // stands in.
    const int cut = native.lastIndexOf(u'/');
    const QString folder = cut > 0 ? native.left(cut) : QStringLiteral("/");
    const QString folderIdentity = platform::fileIdentity(folder);
    return (folderIdentity.isEmpty() ? folder : folderIdentity) + u'/' + native.mid(cut + 1).toUpper();
}

QString PathResolver::problem(const QString& suitePath) const {
    QString root, rest;
    if (!splitRoot(suitePath, &root, &rest)) {
        QString p = suitePath.trimmed();
        // Only a drive that splitRoot cannot map is reported, with the drive table's own problem
        // appended when set.
        QString m = QStringLiteral("%1 의 드라이브가 드라이브 표(ini/drives.ini)에 없습니다.").arg(p);
        if (!driveTableProblem_.isEmpty()) m += u' ' + driveTableProblem_;
        return m;
    }
    return {};
}

static bool canSearch(const QString& folder) {
    // Read and search permission together: the folder can be both listed and passed through.
    return ::access(QFile::encodeName(folder).constData(), R_OK | X_OK) == 0;
}

QString PathResolver::fault(const QString& suitePath, bool folder) const {
    QString root, rest;
    if (!splitRoot(suitePath, &root, &rest)) return problem(suitePath);
    if (!QFileInfo(root).isDir())
        return QStringLiteral("%1 의 드라이브 폴더 %2 이(가) 없습니다 (드라이브 표 ini/drives.ini).")
            .arg(suitePath.trimmed(), root);
    const QStringList parts = rest.split(u'\\', Qt::SkipEmptyParts);
    QString at = root;
    for (int i = 0; i < parts.size(); ++i) {
        const QString& c = parts[i];
        if (c == QLatin1String(".")) continue;
        // Each folder on the way is checked before its next component is matched; "..", like any
        // other component, is handled by matchCaseInsensitive.
        if (!canSearch(at)) return QStringLiteral("%1 폴더를 읽을 수 없습니다 (권한).").arg(at);
        const QString next = matchCaseInsensitive(at, {c});
        const QFileInfo info(next);
        if (!info.exists()) return {}; // not there: missing data, not a fault
        // A non-folder in the middle of the path ends the walk without a fault; only the last
        // component being a folder where a file is wanted is reported.
        if (i + 1 < parts.size() || folder) {
            if (!info.isDir()) return {};
        } else if (info.isDir()) {
            return QStringLiteral("%1 은(는) 파일이 아니라 폴더입니다.").arg(next);
        }
        at = next;
    }
    // With folder set, the final folder itself must also be readable and searchable.
    if (folder && !canSearch(at)) return QStringLiteral("%1 폴더를 읽을 수 없습니다 (권한).").arg(at);
    return {};
}

} // namespace core
