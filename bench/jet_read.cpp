// How fast a Jet file is read, against mdb-export on the same tables, in one run: each round times
// mdb-export writing every table of the file as CSV (one run a table, as one exports a file),
// the program's first read of every table (a snapshot of the file copied into a new, empty cache,
// read by the reading process) and a later read (the cached copy). Rounds alternate the three;
// the medians are printed. --one-second-times reads the file as on a share or a FAT disk, whose
// times may not show a change: the snapshot is read twice, a tenth of a second apart, and a later
// read checks the file's digest first.
//
//   marvane-bench-jet FILE.mdb [--charset CP949] [--rounds 7] [--one-second-times]

#include "core/database/database.h"
#include "core/database/jetfile.h"
#include "core/platform.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

qint64 readAll(const QString& file) {
    auto d = db::OpenDatabase(file);
    qint64 rows = 0;
    for (const QString& t : d->TableNames()) {
        auto rs = d->OpenRecordset(QStringLiteral("select * from [") + t + u']');
        for (; !rs->Eof(); rs->MoveNext())
            ++rows;
    }
    return rows;
}

// mdb-export of every table to nowhere; false when one fails.
bool exportAll(const QString& file, const QStringList& tables) {
    for (const QString& t : tables) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QStringLiteral("mdb-export"), {file, t});
        if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return false;
    }
    return true;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QString file;
    int rounds = 7;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--charset") && i + 1 < args.size()) {
            const QString charset = args[++i];
            db::setJet3Charset(charset);
            qputenv("MDB_JET3_CHARSET", charset.toLatin1()); // mdb-export reads it
        } else if (args[i] == QLatin1String("--rounds") && i + 1 < args.size()) {
            rounds = std::max(1, args[++i].toInt());
        } else if (args[i] == QLatin1String("--one-second-times")) {
            core::platform::treatFileTimesAsCoarse(true);
        } else {
            file = args[i];
        }
    }
    if (file.isEmpty()) {
        std::fprintf(stderr, "usage: marvane-bench-jet FILE.mdb [--charset CP949] [--rounds 7] [--one-second-times]\n");
        return 2;
    }
    try {
        const QStringList tables = db::OpenDatabase(file)->TableNames();
        qint64 rows = 0;
        std::vector<double> exports, firsts, laters;
        for (int r = 0; r < rounds; ++r) {
            QTemporaryDir cache;
            db::setJetCacheFolder(cache.path());
            QElapsedTimer t;
            t.start();
            if (!exportAll(file, tables)) {
                std::fprintf(stderr, "mdb-export failed on %s\n", file.toUtf8().constData());
                return 1;
            }
            exports.push_back(t.nsecsElapsed() / 1e9);
            t.restart();
            rows = readAll(file);
            firsts.push_back(t.nsecsElapsed() / 1e9);
            t.restart();
            readAll(file);
            laters.push_back(t.nsecsElapsed() / 1e9);
        }
        const double ex = median(exports), first = median(firsts), later = median(laters);
        std::printf("file: %s\ntables: %lld, rows: %lld, rounds: %d (medians)\n", file.toUtf8().constData(),
                    qint64(tables.size()), rows, rounds);
        std::printf("mdb-export, every table as CSV:      %.3f s\n", ex);
        std::printf("first read (snapshot, copy):         %.3f s, %.0f rows/s, %.2f x mdb-export\n", first,
                    rows / std::max(first, 1e-9), first / std::max(ex, 1e-9));
        std::printf("later read (cached copy):            %.3f s\n", later);
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
