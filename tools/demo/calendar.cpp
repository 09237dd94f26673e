#include "calendar.h"

#include <QHash>

namespace demo {

namespace {

struct Holiday {
    int y, m, d;
    const char* name;
};

// The public holidays of the years the demo clinic's visits fall in.
const Holiday kHolidays[] = {
    {2025, 1, 1, "신정"},
    {2025, 1, 27, "임시공휴일"},
    {2025, 1, 28, "설날 연휴"},
    {2025, 1, 29, "설날"},
    {2025, 1, 30, "설날 연휴"},
    {2025, 3, 1, "삼일절"},
    {2025, 3, 3, "대체공휴일(삼일절)"},
    {2025, 5, 5, "어린이날, 부처님오신날"},
    {2025, 5, 6, "대체공휴일(부처님오신날)"},
    {2025, 6, 3, "대통령 선거일"},
    {2025, 6, 6, "현충일"},
    {2025, 8, 15, "광복절"},
    {2025, 10, 3, "개천절"},
    {2025, 10, 5, "추석 연휴"},
    {2025, 10, 6, "추석"},
    {2025, 10, 7, "추석 연휴"},
    {2025, 10, 8, "대체공휴일(추석)"},
    {2025, 10, 9, "한글날"},
    {2025, 12, 25, "성탄절"},
    {2026, 1, 1, "신정"},
    {2026, 2, 16, "설날 연휴"},
    {2026, 2, 17, "설날"},
    {2026, 2, 18, "설날 연휴"},
    {2026, 3, 1, "삼일절"},
    {2026, 3, 2, "대체공휴일(삼일절)"},
    {2026, 5, 5, "어린이날"},
    {2026, 5, 24, "부처님오신날"},
    {2026, 5, 25, "대체공휴일(부처님오신날)"},
    {2026, 6, 3, "전국동시지방선거일"},
    {2026, 6, 6, "현충일"},
    {2026, 7, 17, "제헌절"},
    {2026, 8, 15, "광복절"},
    {2026, 8, 17, "대체공휴일(광복절)"},
    {2026, 9, 24, "추석 연휴"},
    {2026, 9, 25, "추석"},
    {2026, 9, 26, "추석 연휴"},
    {2026, 10, 3, "개천절"},
    {2026, 10, 5, "대체공휴일(개천절)"},
    {2026, 10, 9, "한글날"},
    {2026, 12, 25, "성탄절"},
};

// Seollal, Chuseok and Buddha's birthday of the earlier years (patients registered then, doses
// given then), each as its solar day.
struct LunarDays {
    int year;
    int seollal[2], chuseok[2], buddha[2];
};
const LunarDays kEarlier[] = {
    {2012, {1, 23}, {9, 30}, {5, 28}}, {2013, {2, 10}, {9, 19}, {5, 17}}, {2014, {1, 31}, {9, 8}, {5, 6}},
    {2015, {2, 19}, {9, 27}, {5, 25}}, {2016, {2, 8}, {9, 15}, {5, 14}},  {2017, {1, 28}, {10, 4}, {5, 3}},
    {2018, {2, 16}, {9, 24}, {5, 22}}, {2019, {2, 5}, {9, 13}, {5, 12}},  {2020, {1, 25}, {10, 1}, {4, 30}},
    {2021, {2, 12}, {9, 21}, {5, 19}}, {2022, {2, 1}, {9, 10}, {5, 8}},   {2023, {1, 22}, {9, 29}, {5, 27}},
    {2024, {2, 10}, {9, 17}, {5, 15}},
};

const QHash<QDate, QString>& table() {
    static const QHash<QDate, QString> t = [] {
        QHash<QDate, QString> out;
        for (const Holiday& h : kHolidays)
            out.insert(QDate(h.y, h.m, h.d), QString::fromUtf8(h.name));
        for (const LunarDays& l : kEarlier) {
            const QDate seollal(l.year, l.seollal[0], l.seollal[1]), chuseok(l.year, l.chuseok[0], l.chuseok[1]);
            for (int k = -1; k <= 1; ++k) {
                out.insert(seollal.addDays(k), k ? QStringLiteral("설날 연휴") : QStringLiteral("설날"));
                out.insert(chuseok.addDays(k), k ? QStringLiteral("추석 연휴") : QStringLiteral("추석"));
            }
            out.insert(QDate(l.year, l.buddha[0], l.buddha[1]), QStringLiteral("부처님오신날"));
        }
        return out;
    }();
    return t;
}

} // namespace

QString publicHoliday(const QDate& d) {
    if (const auto it = table().constFind(d); it != table().constEnd()) return *it;
    if (d.year() >= 2025) return {};
    // The solar holidays of the earlier years.
    static const struct {
        int m, d, from;
        const char* name;
    } solar[] = {{1, 1, 0, "신정"},    {3, 1, 0, "삼일절"},  {5, 5, 0, "어린이날"},   {6, 6, 0, "현충일"},
                 {8, 15, 0, "광복절"}, {10, 3, 0, "개천절"}, {10, 9, 2013, "한글날"}, {12, 25, 0, "성탄절"}};
    for (const auto& s : solar)
        if (d.month() == s.m && d.day() == s.d && d.year() >= s.from) return QString::fromUtf8(s.name);
    return {};
}

bool isHolidayClinicDay(const QDate& d) {
    static const QDate days[] = {QDate(2025, 1, 30), QDate(2025, 10, 8), QDate(2026, 2, 18), QDate(2026, 9, 26)};
    for (const QDate& x : days)
        if (x == d) return true;
    return false;
}

bool isWorkingDay(const QDate& d) {
    return d.dayOfWeek() != Qt::Sunday && publicHoliday(d).isEmpty();
}

bool isOpenDay(const QDate& d) {
    return isWorkingDay(d) || isHolidayClinicDay(d);
}

QDate workingDayOnOrAfter(QDate d) {
    while (!isWorkingDay(d))
        d = d.addDays(1);
    return d;
}

QDate workingDayOnOrBefore(QDate d) {
    while (!isWorkingDay(d))
        d = d.addDays(-1);
    return d;
}

} // namespace demo
