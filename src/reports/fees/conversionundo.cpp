#include "reports/fees/conversionundo.h"

#include "core/platform.h"
#include "core/session.h"
#include "framework/accesslog.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace reports {

namespace {

const QString kRecalculate = QStringLiteral("청구전에 반드시 다시 계산을 해야 합니다.");
const QString kConversionPrefix = QStringLiteral("사용수가변환-");
const QString kRestorePrefix = QStringLiteral("사용수가변환-되돌리기-");

QString hex(const QByteArray& digest) {
    return QString::fromLatin1(digest.toHex());
}

// A digest written in the manifest: 64 hexadecimal digits; empty when it is not one.
QByteArray digestOf(const QJsonValue& v) {
    static const QRegularExpression form(QStringLiteral("^[0-9a-f]{64}$"));
    const QString t = v.toString();
    return form.match(t).hasMatch() ? QByteArray::fromHex(t.toLatin1()) : QByteArray();
}

// The manifest's text without its check, and the check: a digest of that text.
QByteArray checkOf(const QJsonObject& withoutCheck) {
    return QCryptographicHash::hash(QJsonDocument(withoutCheck).toJson(QJsonDocument::Compact),
                                    QCryptographicHash::Sha256)
        .toHex();
}

// A backup's place in its folder: a relative path that stays inside it.
bool isInside(const QString& relative) {
    if (relative.isEmpty() || relative.startsWith(u'/') || relative.contains(u'\\')) return false;
    for (const QString& part : relative.split(u'/'))
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) return false;
    return true;
}

QString nothingChanged(const QString& m) {
    return m + QStringLiteral(" 아무것도 바꾸지 않았습니다.");
}

// The digest of a database file, read without changing it; `problem` says why it cannot be read.
QByteArray digestOfFile(const QString& path, QString* problem) {
    try {
        auto d = db::OpenDatabase(path, false, true);
        if (d->isJetCopy()) {
            *problem =
                QStringLiteral("진료 프로그램의 Access(Jet) 파일입니다. 사용수가변환은 이 파일을 바꾸지 않으므로 "
                               "되돌릴 것도 없습니다.");
            return {};
        }
        return d->fileDigest();
    } catch (const db::DbError& e) {
        *problem = e.message();
    }
    return {};
}

// Whether the suite path is a monthly order file of a department of the clinic (Setup code 30
// & yymm & ".mdb"): the only files a conversion writes, and so the only ones a restore writes.
bool isOrderFile(const core::Session& s, const QString& suitePath) {
    static const QRegularExpression month(QStringLiteral("^[0-9]{4}\\.mdb$"),
                                          QRegularExpression::CaseInsensitiveOption);
    for (int j = 1; j <= s.DepartmentCount(); ++j) {
        const QString stem = s.SetupMatrix(30, j);
        if (!stem.isEmpty() && suitePath.startsWith(stem, Qt::CaseInsensitive) &&
            month.match(suitePath.mid(stem.size())).hasMatch())
            return true;
    }
    return false;
}

// A later change of the file recorded in the clinic's other backup folders: the one that started
// from what this change left. "" when none is.
QString laterChange(const core::Session& s, const Undo& u, const BackupEntry& e) {
    for (const BackupFolder& f : listBackupFolders(s)) {
        if (QFileInfo(f.path) == QFileInfo(u.folder) || !f.problem.isEmpty()) continue;
        for (const BackupEntry& other : f.manifest.files)
            if (!e.after.isEmpty() && other.suitePath.compare(e.suitePath, Qt::CaseInsensitive) == 0 &&
                other.before == e.after)
                return f.name;
    }
    return {};
}

// Why a file whose change was not known to be committed (the program ended between the commit
// and the manifest's next writing) is left alone when it has changed.
QString unfinished(const Undo& u, const BackupEntry& e) {
    return QStringLiteral("변환이 끝나는 순간에 프로그램이 멈춰, 이 파일이 변환한 그대로인지 알 수 없습니다. 그 "
                          "뒤에 진료 프로그램이 쓴 것이 없다면, 진료 프로그램을 모두 닫은 뒤 백업 %1 을(를) 손으로 "
                          "복사하십시오.")
        .arg(QDir::toNativeSeparators(QDir(u.folder).filePath(e.backup)));
}

// Why a file that holds neither what the change left nor what it had before is left alone.
QString writtenSince(const core::Session& s, const Undo& u, const BackupEntry& e) {
    const QString later = laterChange(s, u, e);
    if (!later.isEmpty())
        return QStringLiteral("나중의 사용수가변환(%1)이 이 파일을 다시 바꿨습니다. 그것을 먼저 되돌리십시오.")
            .arg(later);
    return QStringLiteral("바뀐 뒤에 진료 프로그램이 이 파일에 쓴 것이 있어 그대로 두었습니다. 되돌리면 진료 "
                          "프로그램이 그 뒤에 쓴 처방이 없어집니다.");
}

const char* stateWords(UndoFile::State s) {
    switch (s) {
    case UndoFile::Ready:
        return "되돌립니다";
    case UndoFile::AsBefore:
        return "이미 변환 전과 같습니다";
    case UndoFile::Changed:
        return "그 뒤에 쓴 것이 있어 그대로 둡니다";
    case UndoFile::Refused:
        return "되돌릴 수 없습니다";
    case UndoFile::Restored:
        return "되돌렸습니다";
    }
    return "";
}

// Checks one file of the manifest without changing it: where it is now, its backup, and what it
// holds.
void check(const core::Session& s, const Undo& u, UndoFile& f) {
    const BackupEntry& e = f.entry;
    f.path = s.paths().resolve(e.suitePath);
    auto refuse = [&](const QString& why) {
        f.state = UndoFile::Refused;
        f.reason = why;
    };
    if (!isOrderFile(s, e.suitePath))
        return refuse(QStringLiteral("지금 설정의 어느 진료과 처방 자료(월별 파일)도 아닙니다."));
    if (f.path.isEmpty()) return refuse(s.paths().problem(e.suitePath));
    if (!QFileInfo(f.path).isFile()) return refuse(QStringLiteral("%1 파일이 없습니다.").arg(f.path));
    const QString backup = QDir(u.folder).filePath(e.backup);
    QString problem;
    if (!QFileInfo(backup).isFile() || digestOfFile(backup, &problem) != e.before)
        return refuse(QStringLiteral("백업 파일 %1 이(가) 없거나 백업할 때와 다릅니다.").arg(backup));
    const QByteArray now = digestOfFile(f.path, &problem);
    if (now.isEmpty()) {
        // Changes still in its write-ahead log are read under the lock, when it is restored; so is
        // a file whose journal a writer killed half-way left (a restore killed before, say): a
        // reader may not roll it back, the restore's exclusive open does, and then finds it as
        // the conversion left it (the killed write undone) or as it was before.
        if ((QFileInfo(f.path + QStringLiteral("-wal")).size() > 0 && !e.after.isEmpty()) ||
            QFileInfo(f.path + QStringLiteral("-journal")).size() > 0) {
            f.state = UndoFile::Ready;
            f.reason.clear();
            return;
        }
        return refuse(problem);
    }
    if (e.after.isEmpty() && now != e.before) return refuse(unfinished(u, e));
    if (now == e.before) {
        f.state = UndoFile::AsBefore;
        f.reason = QStringLiteral("이미 변환 전과 같습니다.");
    } else if (now == e.after) {
        f.state = UndoFile::Ready;
        f.reason.clear();
    } else {
        f.state = UndoFile::Changed;
        f.reason = writtenSince(s, u, e);
    }
}

} // namespace

QString BackupManifest::fileName() {
    return QStringLiteral("manifest.json");
}

QString BackupManifest::kindText() const {
    return kind == Restore ? QStringLiteral("사용수가변환 되돌리기") : QStringLiteral("사용수가변환");
}

QString BackupManifest::write(const QString& folder) const {
    QJsonArray list;
    for (const BackupEntry& e : files)
        list.append(QJsonObject{{QStringLiteral("suitePath"), e.suitePath},
                                {QStringLiteral("department"), e.department},
                                {QStringLiteral("folder"), e.folder},
                                {QStringLiteral("name"), e.name},
                                {QStringLiteral("backup"), e.backup},
                                {QStringLiteral("before"), hex(e.before)},
                                {QStringLiteral("after"), hex(e.after)},
                                {QStringLiteral("lines"), e.lines}});
    QJsonObject o{{QStringLiteral("kind"), kind == Restore ? QStringLiteral("restore") : QStringLiteral("conversion")},
                  {QStringLiteral("made"), made.toString(Qt::ISODate)},
                  {QStringLiteral("period"), conditions.period},
                  {QStringLiteral("department"), conditions.department},
                  {QStringLiteral("chartNumber"), conditions.chartNumber},
                  {QStringLiteral("undoes"), undoes},
                  {QStringLiteral("files"), list}};
    o.insert(QStringLiteral("check"), QString::fromLatin1(checkOf(o)));
    const QByteArray text = QJsonDocument(o).toJson(QJsonDocument::Indented);
    core::platform::PrivateTemporaryFile temp;
    int error = 0;
    const QString target = QDir(folder).filePath(fileName());
    if (!temp.create(folder, QStringLiteral(".manifest-"), QStringLiteral(".part"), &error) ||
        (error = temp.write(text.constData(), text.size())) != 0 || !temp.renameTo(target, true, &error))
        return QStringLiteral("되돌리기 목록 %1 을(를) 쓸 수 없습니다 (%2).")
            .arg(target, QString::fromLocal8Bit(strerror(error)));
    return {};
}

BackupManifest BackupManifest::read(const QString& folder, QString* problem) {
    const QString path = QDir(folder).filePath(fileName());
    QByteArray data;
    const int error = core::platform::readRegularFile(path, 64 << 20, &data);
    if (error == ENOENT) {
        *problem = QStringLiteral("%1 에 되돌리기 목록(%2)이 없습니다. 사용수가변환의 백업 폴더가 아니거나, 목록을 "
                                  "남기기 전에 만든 백업입니다 (그런 백업은 진료과 번호 폴더의 파일을 손으로 "
                                  "복사해야 합니다).")
                       .arg(folder, fileName());
        return {};
    }
    auto damaged = [&](const QString& why) {
        *problem = QStringLiteral("%1 의 되돌리기 목록(%2)이 손상되어 있습니다: %3").arg(folder, fileName(), why);
        return BackupManifest();
    };
    if (error != 0) return damaged(QString::fromLocal8Bit(strerror(error)));
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &parse);
    if (parse.error != QJsonParseError::NoError || !doc.isObject())
        return damaged(QStringLiteral("읽을 수 있는 목록이 아닙니다 (%1자째).").arg(parse.offset));
    QJsonObject o = doc.object();
    const QByteArray check = o.take(QStringLiteral("check")).toString().toLatin1();
    if (check.isEmpty() || check != checkOf(o))
        return damaged(QStringLiteral("목록의 내용이 쓸 때와 다릅니다 (고쳐졌거나 잘렸습니다)."));
    BackupManifest m;
    const QString kind = o.value(QStringLiteral("kind")).toString();
    if (kind != QLatin1String("conversion") && kind != QLatin1String("restore"))
        return damaged(QStringLiteral("무엇의 백업인지 적혀 있지 않습니다."));
    m.kind = kind == QLatin1String("restore") ? Restore : Conversion;
    m.made = QDateTime::fromString(o.value(QStringLiteral("made")).toString(), Qt::ISODate);
    m.conditions.period = o.value(QStringLiteral("period")).toString();
    m.conditions.department = o.value(QStringLiteral("department")).toString();
    m.conditions.chartNumber = o.value(QStringLiteral("chartNumber")).toString();
    m.undoes = o.value(QStringLiteral("undoes")).toString();
    if (!m.made.isValid()) return damaged(QStringLiteral("만든 때가 적혀 있지 않습니다."));
    const QJsonArray list = o.value(QStringLiteral("files")).toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QJsonObject f = list[i].toObject();
        BackupEntry e;
        e.suitePath = f.value(QStringLiteral("suitePath")).toString();
        e.department = f.value(QStringLiteral("department")).toString();
        e.folder = f.value(QStringLiteral("folder")).toString();
        e.name = f.value(QStringLiteral("name")).toString();
        e.backup = f.value(QStringLiteral("backup")).toString();
        e.before = digestOf(f.value(QStringLiteral("before")));
        e.after = digestOf(f.value(QStringLiteral("after"))); // empty: the commit was not known
        const bool afterWhole = !e.after.isEmpty() || f.value(QStringLiteral("after")).toString().isEmpty();
        e.lines = f.value(QStringLiteral("lines")).toInt();
        if (e.suitePath.isEmpty() || e.name.isEmpty() || !isInside(e.backup) || e.before.isEmpty() || !afterWhole)
            return damaged(QStringLiteral("%1번째 파일의 항목이 온전하지 않습니다.").arg(i + 1));
        m.files.push_back(e);
    }
    problem->clear();
    return m;
}

QString makeBackupFolder(const core::Session& s, const QString& name) {
    const QString base = s.ownFile(QStringLiteral("backup"));
    int error = 0;
    if (!core::platform::makePrivateFolders(base, &error))
        throw core::ConfigError(nothingChanged(QStringLiteral("백업 폴더 %1 을(를) 만들 수 없습니다 (%2).")
                                                   .arg(base, QString::fromLocal8Bit(strerror(error)))));
    for (int n = 1; n < 1000; ++n) {
        const QString folder = base + u'/' + name + (n > 1 ? QStringLiteral("-%1").arg(n) : QString());
        if (core::platform::makePrivateFolder(folder, &error)) {
            core::platform::syncFolder(base);
            return folder;
        }
        if (error != EEXIST) break;
    }
    throw core::ConfigError(nothingChanged(QStringLiteral("백업 폴더를 %1 안에 만들 수 없습니다 (%2).")
                                               .arg(base, QString::fromLocal8Bit(strerror(error)))));
}

QString BackupFolder::description() const {
    if (!problem.isEmpty()) return QStringLiteral("%1  (되돌릴 수 없음: 목록이 없거나 손상됨)").arg(name);
    QStringList names;
    int lines = 0;
    for (const BackupEntry& e : manifest.files) {
        names << e.name;
        lines += e.lines;
    }
    QString text = QStringLiteral("%1  %2  파일 %3개")
                       .arg(manifest.made.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), manifest.kindText())
                       .arg(names.size());
    if (manifest.kind == BackupManifest::Conversion && lines > 0)
        text += QStringLiteral(" 처방 %1줄").arg(QLocale(QLocale::Korean).toString(lines));
    if (!names.isEmpty()) text += QStringLiteral(": ") + names.join(QStringLiteral(", "));
    if (!manifest.conditions.period.isEmpty()) text += QStringLiteral("  (기간 %1)").arg(manifest.conditions.period);
    return text;
}

std::vector<BackupFolder> listBackupFolders(const core::Session& s) {
    std::vector<BackupFolder> out;
    const QDir base(s.ownFile(QStringLiteral("backup")));
    for (const QFileInfo& fi : base.entryInfoList({kConversionPrefix + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        // A run that changed no file leaves its folder empty: there is nothing to undo.
        if (!QDirIterator(fi.absoluteFilePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories).hasNext())
            continue;
        BackupFolder f;
        f.path = fi.absoluteFilePath();
        f.name = fi.fileName();
        f.manifest = BackupManifest::read(f.path, &f.problem);
        out.push_back(f);
    }
    // Newest first: by the time the manifest gives, else by the name (which holds the time).
    std::sort(out.begin(), out.end(), [](const BackupFolder& a, const BackupFolder& b) {
        const QDateTime ta = a.manifest.made.isValid() ? a.manifest.made : QDateTime();
        const QDateTime tb = b.manifest.made.isValid() ? b.manifest.made : QDateTime();
        if (ta != tb) return ta > tb;
        return a.name > b.name;
    });
    return out;
}

int Undo::count(UndoFile::State state) const {
    int n = 0;
    for (const UndoFile& f : files)
        n += f.state == state ? 1 : 0;
    return n;
}

bool Undo::complete() const {
    return problem.isEmpty() && count(UndoFile::Restored) + count(UndoFile::AsBefore) == int(files.size());
}

QString Undo::plan() const {
    if (!problem.isEmpty()) return problem;
    QString text = QStringLiteral("%1의 %2 (%3)을(를) 되돌립니다.")
                       .arg(QFileInfo(folder).fileName(), manifest.kindText(),
                            manifest.made.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    for (const UndoFile& f : files)
        text += QStringLiteral("\n  %1: %2").arg(f.entry.suitePath, QString::fromUtf8(stateWords(f.state))) +
                (f.state == UndoFile::Ready || f.reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(f.reason));
    return text;
}

QString Undo::report() const {
    if (!problem.isEmpty()) return problem;
    const int restored = count(UndoFile::Restored);
    int lines = 0;
    QStringList changed, refused;
    for (const UndoFile& f : files) {
        if (f.state == UndoFile::Restored) lines += f.entry.lines;
        if (f.state == UndoFile::Changed) changed << QStringLiteral("%1: %2").arg(f.path, f.reason);
        if (f.state == UndoFile::Refused || f.state == UndoFile::Ready)
            refused << QStringLiteral("%1: %2").arg(f.path.isEmpty() ? f.entry.suitePath : f.path,
                                                    f.reason.isEmpty() ? QStringLiteral("되돌리지 않았습니다.")
                                                                       : f.reason);
    }
    const QLocale ko(QLocale::Korean);
    QString text = restored == 0 ? QStringLiteral("되돌린 파일이 없습니다.")
                   : manifest.kind == BackupManifest::Restore
                       ? QStringLiteral("파일 %1개를 되돌리기 전으로 다시 바꿨습니다.").arg(restored)
                       : QStringLiteral("파일 %1개를 사용수가변환 전으로 되돌렸습니다 (처방 %2줄).")
                             .arg(restored)
                             .arg(ko.toString(lines));
    if (!changed.isEmpty())
        text += QStringLiteral("\n다음 파일은 그 뒤에 쓴 것이 있어 되돌리지 않고 그대로 두었습니다:") + listed(changed);
    if (!refused.isEmpty())
        text += QStringLiteral("\n다음 파일은 되돌리지 못했습니다 (파일은 그대로입니다):") + listed(refused);
    if (const int same = count(UndoFile::AsBefore); same > 0)
        text += QStringLiteral("\n파일 %1개는 이미 바뀌기 전과 같아 그대로 두었습니다.").arg(same);
    if (!backupFolder.isEmpty() && restored > 0)
        text +=
            QStringLiteral("\n되돌리기 전의 파일은 %1 에 백업했습니다.").arg(QDir::toNativeSeparators(backupFolder));
    if (restored > 0) text += u'\n' + kRecalculate;
    return text;
}

Undo planUndo(const core::Session& s, const QString& folder) {
    Undo u;
    QFileInfo fi(folder);
    if (!fi.isDir() && !folder.contains(u'/')) fi = QFileInfo(s.ownFile(QStringLiteral("backup/") + folder));
    if (!fi.isDir()) {
        u.problem = nothingChanged(QStringLiteral("백업 폴더 %1 이(가) 없습니다.").arg(folder));
        return u;
    }
    u.folder = fi.absoluteFilePath();
    QString problem;
    u.manifest = BackupManifest::read(u.folder, &problem);
    if (!problem.isEmpty()) {
        u.problem = nothingChanged(problem);
        return u;
    }
    if (u.manifest.files.empty()) {
        u.problem = nothingChanged(
            QStringLiteral("%1 의 되돌리기 목록에 파일이 없습니다 (바꾼 파일이 없던 실행입니다).").arg(u.folder));
        return u;
    }
    for (const BackupEntry& e : u.manifest.files) {
        UndoFile f;
        f.entry = e;
        check(s, u, f);
        u.files.push_back(f);
    }
    return u;
}

void runUndo(core::Session& s, Undo& u, const std::function<void(const QString&)>& status) {
    if (!u.problem.isEmpty() || u.count(UndoFile::Ready) == 0) return;
    BackupManifest own;
    own.kind = BackupManifest::Restore;
    own.made = QDateTime::currentDateTime();
    own.conditions = u.manifest.conditions;
    own.undoes = QFileInfo(u.folder).fileName();
    u.backupFolder = makeBackupFolder(s, kRestorePrefix + own.made.toString(QStringLiteral("yyyyMMdd-HHmmss")));
    int lines = 0;
    const int total = u.count(UndoFile::Ready);
    int done = 0;
    for (UndoFile& f : u.files) {
        if (f.state != UndoFile::Ready) continue;
        ++done;
        if (status) status(QStringLiteral("사용수가변환 되돌리기 파일 %1/%2: %3").arg(done).arg(total).arg(f.path));
        const BackupEntry& e = f.entry;
        try {
            // Exclusive from here until it is closed, as the conversion holds it: the suite neither
            // reads nor writes the file while it is checked, backed up and written back.
            auto database = db::OpenDatabase(f.path, true, false);
            if (database->isJetCopy())
                throw db::DbError(db::DbError::ReadOnly, f.path,
                                  QStringLiteral("진료 프로그램의 Access(Jet) 파일이라 바꾸지 않습니다."));
            const QByteArray now = database->fileDigest();
            if (now == e.before) {
                f.state = UndoFile::AsBefore;
                f.reason = QStringLiteral("이미 변환 전과 같습니다.");
                continue;
            }
            if (e.after.isEmpty()) {
                f.state = UndoFile::Refused;
                f.reason = unfinished(u, e);
                continue;
            }
            if (now != e.after) {
                f.state = UndoFile::Changed;
                f.reason = writtenSince(s, u, e);
                continue;
            }
            // The file as it is now, into the restore's own folder, beside the original's place.
            const QString relative = e.backup;
            const QString sub = QFileInfo(relative).path();
            if (sub != QLatin1String(".")) {
                int error = 0;
                const QString dir = u.backupFolder + u'/' + sub;
                if (core::platform::makePrivateFolder(dir, &error))
                    core::platform::syncFolder(u.backupFolder);
                else if (error != EEXIST)
                    throw core::ConfigError(QStringLiteral("백업 폴더 %1 을(를) 만들 수 없습니다 (%2).")
                                                .arg(dir, QString::fromLocal8Bit(strerror(error))));
            }
            database->backupTo(u.backupFolder + u'/' + relative);
            BackupEntry mine = e;
            mine.folder = QFileInfo(f.path).absolutePath();
            mine.name = QFileInfo(f.path).fileName();
            mine.before = e.after;
            mine.after = e.before;
            own.files.push_back(mine);
            // The manifest first: a restore that is on disk is always one the manifest names.
            if (const QString m = own.write(u.backupFolder); !m.isEmpty()) {
                own.files.pop_back();
                throw core::ConfigError(m);
            }
            database->restoreFrom(QDir(u.folder).filePath(e.backup));
            if (database->fileDigest() != e.before)
                throw db::DbError(db::DbError::Other, f.path,
                                  QStringLiteral("되돌린 파일의 내용이 백업과 다릅니다. 백업 %1 을(를) 확인하십시오.")
                                      .arg(u.backupFolder + u'/' + relative));
            database->Close();
            f.state = UndoFile::Restored;
            f.reason.clear();
            lines += e.lines;
        } catch (const db::DbError& err) {
            f.state = UndoFile::Refused;
            f.reason = err.message();
        } catch (const core::ConfigError& err) {
            f.state = UndoFile::Refused;
            f.reason = err.message();
        }
    }
    framework::AccessRecord r;
    r.reportId = 26;
    r.report = QStringLiteral("사용수가변환");
    r.conditions = u.manifest.conditions;
    r.rows = lines;
    r.action = framework::Access::Restore;
    r.target = u.folder;
    if (const QString m = framework::logAccess(s, r); !m.isEmpty()) u.notes << m;
}

// At most ten lines, and how many more there were.
QString listed(const QStringList& lines) {
    QString out;
    for (int i = 0; i < lines.size() && i < 10; ++i)
        out += QStringLiteral("\n  ") + lines[i];
    if (lines.size() > 10) out += QStringLiteral("\n  … 외 %1개").arg(lines.size() - 10);
    return out;
}

} // namespace reports
