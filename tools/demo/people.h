// The demo clinic's people: Korean names of their generation, resident registration numbers,
// addresses with the post codes of their neighbourhoods, and telephone numbers.

#pragma once

#include "demo.h"

#include <QDate>
#include <QString>
#include <vector>

namespace demo {

// A Korean family name, as often as it is met.
QString surname(Rng& r);
// A given name of someone born in `year`: the names of their generation.
QString givenName(Rng& r, int year, bool female);
// A foreign resident's name as the clinic writes it, in Hangul.
QString foreignName(Rng& r, bool female);

// A resident registration number (foreign residents' registration number when `foreign`):
// the birth date, the sex-and-century digit (1/2 born 1900-1999, 3/4 from 2000, 5-8 the same
// for foreign residents), and six more: a birth registration office, a serial and the check
// digit for numbers given before October 2020, random digits since.
QString registrationNumber(Rng& r, const QDate& birth, bool female, bool foreign);

// A district patients live in.
struct District {
    QString city;                   // "서울특별시 강남구"
    std::vector<QString> roads;     // road names of the district
    std::vector<QString> posts;     // five-digit post codes of the district
    std::vector<QString> dongs;     // neighbourhoods (동) for the old lot-number addresses...
    std::vector<QString> oldPosts;  // ...with their six-digit post codes of before August 2015
    QString areaCode;               // the telephone area code
    std::vector<QString> exchanges; // the first digits of the district's telephone numbers
    QString aidOffice;              // the district office paying medical aid (보장기관), if any
    QString branch;                 // the health insurance branch
    int weight = 1;                 // how many of the clinic's patients live there
};
const std::vector<District>& districts();

struct Address {
    QString post, addr1, addr2;
    const District* district = nullptr;
};
// An address: most with a road-name address and its five-digit post code; `old` gives the
// lot-number address and six-digit post code written down before August 2015, in one of the
// forms the suite kept ("135080" or "135-080"). `local` keeps to the districts around the
// clinic (medical-aid patients: their district office pays).
Address address(Rng& r, bool old, bool local);

QString mobilePhone(Rng& r);
QString landline(Rng& r, const District& d);

} // namespace demo
