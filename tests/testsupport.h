#pragma once
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <ostream>
#include <sqlite3.h>

inline std::ostream& operator<<(std::ostream& os, const QString& s) {
    return os << s.toStdString();
}

inline QString testClinic() {
    return QStringLiteral(TEST_CLINIC);
}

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
struct ProcessResult {
    int code = -1;
    QString out, err;
};
inline ProcessResult runProgram(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The text of a PDF file, as pdftotext reads it.
inline QString pdfText(const QString& pdf, bool layout = false) {
    QStringList args;
    if (layout) args << QStringLiteral("-layout");
    return runProgram(QStringLiteral("pdftotext"), args << pdf << QStringLiteral("-")).out;
}
