// Writes a million-row report grid to an .xlsx file and prints the time and the peak memory.
//
//   marvane-bench-xlsx [rows] [file.xlsx]

#include "framework/xlsxexport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

static long peakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    QTemporaryDir dir;
    const QString file = argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.filePath(QStringLiteral("million.xlsx"));
    grid::Grid g;
    g.SetMaxCols(8);
    g.ReserveRows(rows);
    g.SetMaxRows(rows);
    grid::CellStyle money, date;
    money.format = grid::NumberFormat::fromText(QStringLiteral("#,##0"));
    date.format = grid::NumberFormat::fromText(QStringLiteral("mask:&&&&-&&-&&"));
    g.SetColumnStyle(2, date);
    for (int c = 5; c <= 8; ++c)
        g.SetColumnStyle(c, money);
    for (int r = 1; r <= rows; ++r) {
        g.SetText(r, 1, QString::number(100000 + r % 50000));
        g.SetText(r, 2,
                  QStringLiteral("2026%1%2")
                      .arg(r % 12 + 1, 2, 10, QLatin1Char('0'))
                      .arg(r % 28 + 1, 2, 10, QLatin1Char('0')));
        g.SetText(r, 3, QStringLiteral("환자%1").arg(r % 9973));
        g.SetText(r, 4, QStringLiteral("01.내과"));
        for (int c = 5; c <= 8; ++c)
            g.SetValue(r, c, double((r * c) % 100000));
    }
    const long before = peakKb();
    QElapsedTimer t;
    t.start();
    const QString m = framework::exportXlsx(g, file, QStringLiteral("백만 행 보고서"));
    const double secs = t.nsecsElapsed() / 1e9;
    if (!m.isEmpty()) {
        std::fprintf(stderr, "%s\n", m.toUtf8().constData());
        return 1;
    }
    std::printf("rows: %d\nwrite: %.2f s (%.0f rows/s)\nfile: %.1f MB\npeak memory: %.1f MB (grid filled: %.1f MB)\n",
                rows, secs, rows / secs, QFileInfo(file).size() / 1e6, peakKb() / 1024.0, before / 1024.0);
    return 0;
}
