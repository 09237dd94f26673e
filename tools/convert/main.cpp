// marvane-convert: copies the suite's Jet (Access) files into SQLite files the program reads as
// they are. One file, or a whole suite folder tree: names, sub-folders and letter case are kept,
// other files are copied unchanged. The source is only read; the suite may go on writing it, and
// each file is read from a copy taken while it did not change. What is written is the user's
// alone: new folders 0700, files 0600.

#include "core/database/jetfile.h"
#include "core/platform.h"
#include "core/version.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

void say(const QString& m) {
    std::fprintf(stdout, "%s\n", m.toUtf8().constData());
    std::fflush(stdout);
}

void err(const QString& m) {
    std::fprintf(stderr, "%s\n", m.toUtf8().constData());
}

const char* const kHelp =
    "marvane-convert — 진료 프로그램의 Access 파일을 SQLite 파일로 옮깁니다\n"
    "\n"
    "사용법:\n"
    "  marvane-convert [--overwrite] [--charset 코드페이지] 원본 대상\n"
    "  marvane-convert --help | --version\n"
    "\n"
    "원본이 Access(Jet) 파일이면 그 파일을, 폴더이면 그 아래 모든 파일을 대상에 옮깁니다. .mdb 파일 가운데\n"
    "Access 파일은 SQLite 로 바꾸고, 다른 파일은 그대로 복사합니다. 이름, 하위 폴더와 글자의 대소문자는\n"
    "그대로 둡니다. Access 파일도 SQLite 파일도 아닌 .mdb 파일과 손상된 파일은 옮기지 않고 알린 뒤 다음\n"
    "파일로 넘어갑니다. 원본은 읽기만 하며, 진료 프로그램이 쓰는 중에도 바뀌지 않은 순간의 사본을 읽습니다.\n"
    "대상의 새 폴더와 파일은 실행한 사용자만 읽을 수 있습니다(폴더 0700, 파일 0600). 파일마다 초당 행 수를\n"
    "알리고, 옮기지 못한 파일이 있으면 1 로 끝납니다.\n"
    "\n"
    "옵션:\n"
    "  --overwrite            대상이 이미 있어도 덮어씁니다 (없으면 멈춥니다)\n"
    "  --charset 코드페이지   Access 97 파일 글자의 코드페이지 (기본: 파일이 밝힌 코드페이지, 밝히지 않은\n"
    "                         파일은 CP949, 한국어 Windows)\n"
    "  --help                 이 도움말을 보여 줍니다\n"
    "  --version              프로그램 이름과 버전을 보여 줍니다\n"
    "\n"
    "예:\n"
    "  진료 프로그램 폴더 전체를 옮깁니다 (드라이브 표에는 C:=/srv/clinic-sqlite 로 적습니다):\n"
    "    marvane-convert /mnt/clinic-server/c/CLINIC /srv/clinic-sqlite/CLINIC\n"
    "  파일 하나를 옮깁니다:\n"
    "    marvane-convert PERSON.MDB person.mdb\n"
    "\n"
    "파일:\n"
    "  ~/.cache/marvane-stats/jet\n"
    "      읽는 동안 쓰는 Access 파일의 사본 (사용자마다 따로)\n";

const char* const kUsage =
    "사용법: marvane-convert [--overwrite] [--charset 코드페이지] 원본 대상 (--help 로 자세히 봅니다)";

// Whether the file starts as a SQLite database does.
bool isSqliteFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3", 16);
}

// Copies a file other than an Access file as it is, for the user alone, from a copy taken while
// it did not change; false after saying why.
bool copyAsIs(const QString& source, const QString& target) {
    core::platform::PrivateTemporaryFile part;
    const QFileInfo t(target);
    int error = 0;
    if (part.create(t.absolutePath(), t.fileName() + QStringLiteral(".part-"), QString(), &error)) {
        error = part.copyUnchanged(source, nullptr, 2000);
        if (error == 0 && part.renameTo(target, true, &error)) return true;
    }
    if (error == EAGAIN)
        err(QStringLiteral("%1 이(가) 쉬지 않고 바뀌고 있어 복사하지 못했습니다. 잠시 후 다시 하십시오.").arg(source));
    else
        err(QStringLiteral("%1 을(를) %2 에 복사할 수 없습니다: %3")
                .arg(source, target, QString::fromLocal8Bit(strerror(error))));
    return false;
}

// Converts or copies one file; false after saying why.
bool one(const QString& source, const QString& target, bool overwrite, qint64& rows, qint64& files) {
    if (QFileInfo::exists(target) && !overwrite) {
        err(QStringLiteral("%1 이(가) 이미 있습니다. 덮어쓰려면 --overwrite 를 주십시오.").arg(target));
        return false;
    }
    const QString folder = QFileInfo(target).absolutePath();
    int error = 0;
    if (!core::platform::makePrivateFolders(folder, &error, false)) {
        err(QStringLiteral("폴더 %1 을(를) 만들 수 없습니다: %2").arg(folder, QString::fromLocal8Bit(strerror(error))));
        return false;
    }
    if (!db::isJetFile(source)) {
        // A database of the suite that is neither (its first bytes damaged) is not passed off as
        // some other file.
        if (source.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive) && !isSqliteFile(source)) {
            err(QStringLiteral("%1 은(는) 이름이 .mdb 이지만 Access 파일도 SQLite 파일도 아닙니다 (파일의 앞부분이 "
                               "손상되었을 수 있습니다). 옮기지 않았습니다.")
                    .arg(source));
            return false;
        }
        if (!copyAsIs(source, target)) return false;
        say(QStringLiteral("복사  %1").arg(source));
        ++files;
        return true;
    }
    QElapsedTimer timer;
    timer.start();
    try {
        const db::JetCopyStats st = db::convertJetFile(source, target, {});
        rows += st.rows;
        ++files;
        const double secs = std::max(0.001, timer.elapsed() / 1000.0);
        say(QStringLiteral("변환  %1: 표 %2개, %3행, %4초 (초당 %5행)")
                .arg(source)
                .arg(st.tables)
                .arg(st.rows)
                .arg(secs, 0, 'f', 2)
                .arg(qint64(st.rows / secs)));
        return true;
    } catch (const db::DbError& e) {
        err(e.message());
        return false;
    }
}

// Says once why the cache folder was not used for the snapshots.
void tellNotice() {
    if (const QString n = db::takeJetNotice(); !n.isEmpty()) err(n);
}

} // namespace

int main(int argc, char** argv) {
    // A file beyond the file-size limit fails with a message, never ends the process.
    core::platform::ignoreFileSizeSignal();
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    bool overwrite = false;
    QStringList rest;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--overwrite")) {
            overwrite = true;
        } else if (args[i] == QLatin1String("--charset") && i + 1 < args.size()) {
            db::setJet3Charset(args[++i]);
        } else if (args[i] == QLatin1String("--help") || args[i] == QLatin1String("-h")) {
            std::fputs(kHelp, stdout);
            return 0;
        } else if (args[i] == QLatin1String("--version")) {
            say(core::versionLine(QStringLiteral("marvane-convert")));
            return 0;
        } else {
            rest << args[i];
        }
    }
    if (rest.size() != 2) {
        err(QString::fromUtf8(kUsage));
        return 2;
    }
    const QString source = QFileInfo(rest[0]).absoluteFilePath(), target = QFileInfo(rest[1]).absoluteFilePath();
    const QFileInfo si(source);
    if (!si.exists()) {
        err(QStringLiteral("원본 %1 이(가) 없습니다.").arg(source));
        return 2;
    }
    qint64 rows = 0, files = 0;
    bool ok = true;
    if (si.isFile()) {
        ok = one(source, target, overwrite, rows, files);
        tellNotice();
    } else {
        if (QFileInfo::exists(target) && !overwrite && !QDir(target).isEmpty()) {
            err(QStringLiteral("대상 폴더 %1 이(가) 비어 있지 않습니다. 덮어쓰려면 --overwrite 를 주십시오.")
                    .arg(target));
            return 2;
        }
        if (QDir(target).absolutePath().startsWith(QDir(source).absolutePath() + u'/')) {
            err(QStringLiteral("대상 폴더를 원본 폴더 안에 둘 수 없습니다."));
            return 2;
        }
        QDirIterator it(source, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString relative = QDir(source).relativeFilePath(file);
            ok = one(file, target + u'/' + relative, overwrite, rows, files) && ok;
            tellNotice();
        }
    }
    say(QStringLiteral("끝: 파일 %1개, 옮긴 행 %2개%3")
            .arg(files)
            .arg(rows)
            .arg(ok ? QString() : QStringLiteral(" (오류가 있었습니다)")));
    return ok ? 0 : 1;
}
