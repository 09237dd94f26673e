#pragma once
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <ostream>
#include <sqlite3.h>
#include <unistd.h>

inline std::ostream& operator<<(std::ostream& os, const QString& s) {
    return os << s.toStdString();
}

inline QString testClinic() {
    return QStringLiteral(TEST_CLINIC);
}

// What every test program does first, before its application object, so that it runs as CTest
// runs it also when started by hand, and two runs on one computer never meet:
// - on the tests' day (the program's clock, MARVANE_TODAY, unless the caller named another day),
//   whatever the computer's date: the year lists, ages and batch months are those of that day;
// - in a home folder of its own, removed at the end: the user's settings, caches and data folder
//   (the access log's fallback, the Access copies) of this process and the programs it starts.
inline void setUpTestProcess() {
    if (qEnvironmentVariableIsEmpty("MARVANE_TODAY")) qputenv("MARVANE_TODAY", MARVANE_TEST_TODAY);
    static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/marvane-test-home-XXXXXX"));
    if (!home.isValid()) return;
    const QByteArray path = QFile::encodeName(home.path());
    qputenv("HOME", path);
    qputenv("XDG_CONFIG_HOME", path + "/.config");
    qputenv("XDG_CACHE_HOME", path + "/.cache");
    qputenv("XDG_DATA_HOME", path + "/.local/share");
}

// A clinic folder of its own over the test clinic's data: its own set-up copies, settings and
// logs, the data linked.
struct ClinicCopy {
    QTemporaryDir dir;
    ClinicCopy() {
        QDir src(testClinic());
        for (const QString& f : src.entryList({QStringLiteral("setup*.mdb")}, QDir::Files))
            QFile::copy(src.filePath(f), dir.filePath(f));
        QDir(dir.path()).mkpath(QStringLiteral("ini"));
        QFile::copy(src.filePath(QStringLiteral("ini/drives.ini")), dir.filePath(QStringLiteral("ini/drives.ini")));
        QFile::link(src.filePath(QStringLiteral("drive_c")), dir.filePath(QStringLiteral("drive_c")));
        QFile::link(src.filePath(QStringLiteral("data")), dir.filePath(QStringLiteral("data")));
    }
    QString path() const { return dir.path(); }
};

// Runs SQL on a scratch SQLite file (creating it).
inline void sqliteExec(const QString& path, const char* sql) {
    sqlite3* h = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &h);
    char* err = nullptr;
    if (sqlite3_exec(h, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string m = err ? err : "";
        sqlite3_free(err);
        sqlite3_close(h);
        throw std::runtime_error(m);
    }
    sqlite3_close(h);
}

// Runs a program to its end: its exit code, standard output and standard error.
// Makes a file unwritable while it lives: immutable for root (whom permissions do not stop),
// read-only for anyone else; undone when it goes. made() is false when root has no chattr here.
class UnwritableFile {
public:
    explicit UnwritableFile(const QString& path) : path_(path) {
        if (::getuid() == 0) {
            immutable_ = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path_}) == 0;
            made_ = immutable_;
        } else {
            made_ = QFile::setPermissions(path_, QFile::ReadOwner);
        }
    }
    ~UnwritableFile() {
        if (immutable_) QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path_});
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
    }
    UnwritableFile(const UnwritableFile&) = delete;
    UnwritableFile& operator=(const UnwritableFile&) = delete;
    bool made() const { return made_; }

private:
    QString path_;
    bool immutable_ = false;
    bool made_ = false;
};

struct ProcessResult {
    int code = -1;
    QString out, err;
};
// A program still running after `timeoutMs` is ended and counts as failed (code -1), never as a
// program that ended well.
inline ProcessResult runProgram(const QString& program, const QStringList& args, int timeoutMs = 60000) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return {-1, QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError()) +
                    QStringLiteral("\n(still running after %1 ms)").arg(timeoutMs)};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The text of a PDF file, as pdftotext reads it.
inline QString pdfText(const QString& pdf, bool layout = false) {
    QStringList args;
    if (layout) args << QStringLiteral("-layout");
    return runProgram(QStringLiteral("pdftotext"), args << pdf << QStringLiteral("-")).out;
}

// The fonts a PDF file embeds, as pdffonts names them (without the subset's "ABCDEF+" tag),
// sorted and each once.
inline QStringList pdfFonts(const QString& pdf) {
    const QStringList lines = runProgram(QStringLiteral("pdffonts"), {pdf}).out.split(u'\n');
    QStringList fonts;
    for (int i = 2; i < lines.size(); ++i) {
        QString name = lines[i].section(u' ', 0, 0, QString::SectionSkipEmpty);
        if (name.isEmpty()) continue;
        if (name.size() > 7 && name[6] == u'+') name = name.mid(7);
        if (!fonts.contains(name)) fonts << name;
    }
    fonts.sort();
    return fonts;
}

// The words of a PDF's pages with their boxes (points from the page's top left corner), as
// `pdftotext -bbox` reads them: what stands where on the paper.
struct PdfWord {
    double x1, y1, x2, y2;
    QString text;
};
struct PdfPage {
    double width = 0, height = 0;
    std::vector<PdfWord> words;
    bool has(const QString& word) const {
        return std::any_of(words.begin(), words.end(), [&](const PdfWord& w) { return w.text == word; });
    }
};
inline std::vector<PdfPage> pdfPaper(const QString& pdf) {
    const QString html =
        runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}).out;
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<PdfPage> pages;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(1).isEmpty()) {
            pages.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), {}});
            continue;
        }
        if (pages.empty()) continue;
        QString text = m.captured(7);
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        pages.back().words.push_back({m.captured(3).toDouble(), m.captured(4).toDouble(), m.captured(5).toDouble(),
                                      m.captured(6).toDouble(), text});
    }
    return pages;
}
