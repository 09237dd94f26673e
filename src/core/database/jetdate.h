#pragma once
// A Jet date/time value (a double: days since 1899-12-30, the fraction the time of day) as the
// text the copy of a Jet table stores.

#include <QDate>
#include <QString>
#include <cmath>

namespace db {

// A Jet date/time value as a day and the seconds into it: before 1899-12-30 the day counts down
// while the time of day still counts up, and seconds that round up to a whole day are the next
// day's midnight. The day is invalid when the value lies outside the days QDate knows (or is no
// number at all).
struct JetDay {
    QDate date;
    qint64 seconds; // 0 to 86399 for a valid day

    int hour() const { return int(seconds / 3600); }
    int minute() const { return int(seconds / 60 % 60); }
    int second() const { return int(seconds % 60); }
};

inline JetDay jetDay(double v) {
    // A value no day can be (not a number, infinite, or beyond any calendar) is an invalid day,
    // never a cast out of range.
    if (!std::isfinite(v) || std::fabs(v) > 1.0e15) return {QDate(), 0};
    const double days = std::trunc(v);
    JetDay d{QDate(1899, 12, 30).addDays(qint64(days)), std::llround(std::fabs(v - days) * 86400.0)};
    if (d.seconds >= 86400) {
        d.date = d.date.addDays(1);
        d.seconds -= 86400;
    }
    return d;
}

// "yyyy-MM-dd hh:mm:ss" (the year as QDate writes it, beyond 9999 and before the year 1 too);
// empty outside QDate's days.
inline QString jetDate(double v) {
    const JetDay d = jetDay(v);
    if (!d.date.isValid()) return {};
    return d.date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" %1:%2:%3")
                                                               .arg(d.hour(), 2, 10, QLatin1Char('0'))
                                                               .arg(d.minute(), 2, 10, QLatin1Char('0'))
                                                               .arg(d.second(), 2, 10, QLatin1Char('0'));
}

// Writes `v` as "yyyy-MM-dd hh:mm:ss" into `out` (20 bytes), without allocating; the length, or
// 0 when the date is outside the years 0..9999 (jetDate writes those).
inline int jetDateInto(double v, char* out) {
    if (!std::isfinite(v) || std::fabs(v) > 3.0e6) return 0;
    const JetDay d = jetDay(v);
    int y = 0, m = 0, day = 0;
    d.date.getDate(&y, &m, &day);
    if (!d.date.isValid() || y < 0 || y > 9999) return 0;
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
    two(out + 11, d.hour());
    out[13] = ':';
    two(out + 14, d.minute());
    out[16] = ':';
    two(out + 17, d.second());
    return 19;
}

} // namespace db
