// The clinic's calendar: the Korean public holidays, the days the clinic is open (Monday to
// Saturday, never on a public holiday) and the few holidays it opened as a holiday clinic.

#pragma once

#include <QDate>
#include <QString>

namespace demo {

// The name of the public holiday on `d` ("설날", "대체공휴일" ...), empty on other days. Every
// public holiday of 2025 and 2026 (solar and lunar ones, substitute holidays, election days,
// the one-off holiday of 27 January 2025); of 2012 to 2024 the solar ones with Seollal, Chuseok
// and Buddha's birthday.
QString publicHoliday(const QDate& d);

// A public holiday on which the clinic opened as one of the district's holiday clinics
// (명절 연휴 문 여는 의원): a few, as a clinic is asked to.
bool isHolidayClinicDay(const QDate& d);

// Monday to Saturday and not a public holiday: the clinic's ordinary days.
bool isWorkingDay(const QDate& d);

// Whether outpatients are seen on `d`: a working day or one of the holiday clinic days.
bool isOpenDay(const QDate& d);

// The first working day on or after `d`, the last on or before it.
QDate workingDayOnOrAfter(QDate d);
QDate workingDayOnOrBefore(QDate d);

} // namespace demo
