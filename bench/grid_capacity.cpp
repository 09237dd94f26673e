// Grid capacity: appends 1,000,000 rows x 16 columns of ordinary report data one row at a
// time and reports the time and the peak memory. Target: under 1 GB.

#include "core/grid/grid.h"

#include <QElapsedTimer>
#include <cstdio>
#include <sys/resource.h>

int main(int argc, char** argv) {
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    grid::Grid g;
    g.SetMaxCols(16);
    QElapsedTimer t;
    t.start();
    for (int r = 1; r <= rows; ++r) {
        g.SetMaxRows(g.MaxRows() + 1);
        g.SetText(r, 1,
                  QStringLiteral("2026-%1-%2").arg(r % 12 + 1, 2, 10, QChar(u'0')).arg(r % 28 + 1, 2, 10, QChar(u'0')));
        g.SetText(r, 2, QString::number(100000 + r % 50000));
        g.SetText(r, 3, QStringLiteral("김철수"));
        g.SetText(r, 4, QStringLiteral("01.내과"));
        g.SetText(r, 5, QStringLiteral("01.제1진료실"));
        g.SetText(r, 6, QStringLiteral("01.보험외래"));
        g.SetText(r, 7, QStringLiteral("04.재진"));
        g.SetText(r, 8, QStringLiteral("A01"));
        for (int c = 9; c <= 16; ++c)
            g.SetValue(r, c, double((r * c) % 100000));
    }
    const double fill = t.elapsed() / 1000.0;
    t.restart();
    double sum = 0;
    for (int r = 1; r <= rows; ++r)
        sum += g.Value(r, 12);
    const double read = t.elapsed() / 1000.0;
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    std::printf("rows %d x 16 cols: fill %.2f s, read column %.3f s, peak memory %.0f MB (check %.0f)\n", rows, fill,
                read, ru.ru_maxrss / 1024.0, sum);
    return 0;
}
