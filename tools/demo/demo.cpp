#include "demo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

namespace demo {

void die(const QString& message) {
    std::fprintf(stderr, "marvane-demo: %s\n", message.toUtf8().constData());
    std::exit(1);
}

Db::Db(const QString& path) : path_(path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    if (sqlite3_open(QFile::encodeName(path).constData(), &h_) != SQLITE_OK) die(QStringLiteral("열 수 없음: ") + path);
    exec(QStringLiteral("PRAGMA journal_mode = DELETE; PRAGMA synchronous = OFF; BEGIN"));
}

Db::~Db() {
    exec(QStringLiteral("COMMIT"));
    sqlite3_close(h_);
}

void Db::exec(const QString& sql) {
    char* err = nullptr;
    if (sqlite3_exec(h_, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK)
        die(path_ + QStringLiteral(": ") + QString::fromUtf8(err) + QStringLiteral("\n") + sql);
}

Table::Table(Db& db, const QString& name, const QStringList& columns) : db_(db), name_(name) {
    QStringList defs, marks;
    for (const QString& c : columns) {
        const int colon = int(c.indexOf(u':'));
        const QString n = c.left(colon);
        const QChar t = c.at(colon + 1);
        names_ << n;
        defs << QStringLiteral("\"%1\" %2")
                    .arg(n, t == u'i'   ? QStringLiteral("INTEGER")
                            : t == u'r' ? QStringLiteral("REAL")
                                        : QStringLiteral("TEXT COLLATE NOCASE"));
        marks << QStringLiteral("?");
    }
    db.exec(QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(name, defs.join(QStringLiteral(", "))));
    const QByteArray sql = QStringLiteral("INSERT INTO \"%1\" VALUES (%2)").arg(name, marks.join(u',')).toUtf8();
    if (sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &ins_, nullptr) != SQLITE_OK)
        die(QString::fromUtf8(sqlite3_errmsg(db.handle())));
}

Table::~Table() {
    sqlite3_finalize(ins_);
}

void Table::insert(const std::vector<V>& row) {
    for (int i = 0; i < columns(); ++i) {
        const V v = i < int(row.size()) ? row[size_t(i)] : V();
        if (std::holds_alternative<qint64>(v))
            sqlite3_bind_int64(ins_, i + 1, std::get<qint64>(v));
        else if (std::holds_alternative<double>(v))
            sqlite3_bind_double(ins_, i + 1, std::get<double>(v));
        else if (std::holds_alternative<QString>(v)) {
            const QByteArray u = std::get<QString>(v).toUtf8();
            sqlite3_bind_text(ins_, i + 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        } else
            sqlite3_bind_null(ins_, i + 1);
    }
    if (sqlite3_step(ins_) != SQLITE_DONE)
        die(db_.path() + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db_.handle())));
    sqlite3_reset(ins_);
}

Table::Row& Table::Row::set(const QString& n, const V& x) {
    const int i = t.column(n);
    if (i < 0) die(QStringLiteral("열 없음: ") + n);
    v[size_t(i)] = x;
    return *this;
}

void Table::index(const QString& name, const QString& cols, bool unique) {
    db_.exec(QStringLiteral("CREATE %1INDEX \"%2_%3\" ON \"%3\" (%4)")
                 .arg(unique ? QStringLiteral("UNIQUE ") : QString(), name, name_, cols));
}

void Table::namedIndex(const QString& name, const QString& cols) {
    db_.exec(QStringLiteral("CREATE INDEX \"%2:%1\" ON \"%2\" (%3)").arg(name, name_, cols));
}

QStringList numbered(const QString& prefix, int from, int to, const QString& type) {
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << prefix + QString::number(i) + u':' + type;
    return out;
}

QStringList numberedFront(int from, int to, const QString& word, const QString& type) {
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QString::number(i) + word + u':' + type;
    return out;
}

QString d8(int y, int m, int d) {
    return QStringLiteral("%1%2%3").arg(y, 4, 10, QChar(u'0')).arg(m, 2, 10, QChar(u'0')).arg(d, 2, 10, QChar(u'0'));
}

QString d8(const QDate& d) {
    return d8(d.year(), d.month(), d.day());
}

} // namespace demo
