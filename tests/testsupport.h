#pragma once
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <ostream>
#include <sqlite3.h>

inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }

inline QString testClinic() { return QStringLiteral(TEST_CLINIC); }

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
