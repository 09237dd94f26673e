// Reports how fast a Jet file is read: rows per second of the first read (mdbtools into the
// SQLite copy) and the time of a second, cached open reading the same tables.
//
//   marvane-bench-jet FILE.mdb [--charset CP1252]

#include "core/database/database.h"
#include "core/database/jetfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

static qint64 readAll(const QString& file) {
    auto d = db::OpenDatabase(file);
    qint64 rows = 0;
    for (const QString& t : d->TableNames()) {
        auto rs = d->OpenRecordset(QStringLiteral("select * from [") + t + u']');
        for (; !rs->Eof(); rs->MoveNext())
            ++rows;
    }
    return rows;
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() >= 3 && args[1] == QLatin1String("--charset")) db::setJet3Charset(args[2]);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: marvane-bench-jet FILE.mdb [--charset CP1252]\n");
        return 2;
    }
    QTemporaryDir cache;
    db::setJetCacheFolder(cache.path());
    try {
        QElapsedTimer t;
        t.start();
        const qint64 rows = readAll(args[0]);
        const double first = t.nsecsElapsed() / 1e9;
        t.restart();
        readAll(args[0]);
        const double second = t.nsecsElapsed() / 1e9;
        std::printf("file: %s\nrows: %lld\nfirst read (copy): %.3f s, %.0f rows/s\nsecond read (cached): %.3f s\n",
                    args[0].toUtf8().constData(), rows, first, rows / std::max(first, 1e-9), second);
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
