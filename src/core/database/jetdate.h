#pragma once
// A Jet date/time value (a double: days since 1899-12-30, the fraction the time of day) as the
// text the copy of a Jet table stores.

#include <QDate>
#include <QString>
#include <cmath>

namespace db {

inline QString jetDate(double v) {
    const double days = std::trunc(v);
    // Before 1899-12-30 the day counts down while the time of day still counts up.
    qint64 secs = std::llround(std::fabs(v - days) * 86400.0);
    QDate d = QDate(1899, 12, 30).addDays(qint64(days));
    if (secs >= 86400) {
        d = d.addDays(1);
        secs -= 86400;
    }
    if (!d.isValid()) return {};
    return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" %1:%2:%3")
                                                          .arg(secs / 3600, 2, 10, QLatin1Char('0'))
                                                          .arg((secs / 60) % 60, 2, 10, QLatin1Char('0'))
                                                          .arg(secs % 60, 2, 10, QLatin1Char('0'));
}

// Writes `v` as "yyyy-MM-dd hh:mm:ss" into `out` (20 bytes); the length, or 0 when the date is
// outside the years 0..9999 (jetDate writes those).
inline int jetDateInto(double v, char* out) {
    if (!std::isfinite(v) || std::fabs(v) > 3.0e6) return 0;
    const double days = std::trunc(v);
    qint64 secs = std::llround(std::fabs(v - days) * 86400.0);
    QDate d = QDate(1899, 12, 30).addDays(qint64(days));
    if (secs >= 86400) {
        d = d.addDays(1);
        secs -= 86400;
    }
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    if (!d.isValid() || y < 0 || y > 9999) return 0;
    auto two = [](char* p, int n) {
        p[0] = char('0' + n / 10);
        p[1] = char('0' + n % 10);
    };
    two(out, y / 100);
    two(out + 2, y % 100);
    out[4] = '-';
    two(out + 5, m);
    out[7] = '-';
    two(out + 8, day);
    out[10] = ' ';
    two(out + 11, int(secs / 3600));
    out[13] = ':';
    two(out + 14, int((secs / 60) % 60));
    out[16] = ':';
    two(out + 17, int(secs % 60));
    return 19;
}

} // namespace db
