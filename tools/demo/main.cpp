// marvane-demo: writes a complete demonstration clinic (setup databases, the suite's data
// databases, drive table) for trying the program and for the tests.
//
//   marvane-demo --out DIR [--scale N] [--seed N]
//
// Three departments: "01.내과" and "02.소아과" share their patients, yearly visits, orders and
// claims under drive C: (through ini/drives.ini); "03.산부인과" keeps its own under DATA\DEPT3,
// relative to the clinic folder. Masters are shared by all. The visits run from 1 January 2025
// to the day the clinic is made (the program's today: MARVANE_TODAY when set), at the latest
// 31 December 2026, on the days a clinic is open; reservations lie ahead of it. The same seed
// and day always give the same files.

#include "calendar.h"
#include "catalogue.h"
#include "core/session.h"
#include "core/version.h"
#include "demo.h"
#include "people.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace demo;

namespace {

const QDate kOpened(2012, 3, 5);        // the clinic's first day
const QDate kFirstVisitDay(2025, 1, 1); // the visits the demo holds start here...
const QDate kLastYearEnd(2026, 12, 31); // ...and end here at the latest
const QDate kNewPostCodes(2015, 8, 1);  // five-digit post codes from this day on

struct Params {
    QString out;
    int scale = 1;
    quint64 seed = 1;
    QDate today; // the day the clinic is made
    QDate last;  // the last day with visits: today, or the end of 2026
};

// ------------------------------------------------------------------ patients

// Who pays a patient's treatment: health insurance (its branch, or the civil servants' and
// teachers' scheme), medical aid of class 1, 2, 2 with a disability, or of a disabled patient
// whose share a fund pays in part, or nobody (a visitor without insurance).
enum class Cover { Uninsured, Health, Government, Aid1, Aid2, Aid2Disabled, AidFund };

bool isAid(Cover c) {
    return c == Cover::Aid1 || c == Cover::Aid2 || c == Cover::Aid2Disabled || c == Cover::AidFund;
}

struct Coverage {
    Cover cover = Cover::Health;
    QString insurer;
    int jong = 0; // a medical-aid class of the claims: 1, 2, 8 (장애1차), 6 (장애2차)
};

struct Patient {
    QString code, name, id, tel, post, addr1, addr2;
    QString guardian;     // 보호자: a parent, a spouse, a child
    QString insured;      // 피보험자 (세대주 of the claims): the patient or the family member insured
    QString insuredBirth; // the insured's birth date, six digits
    QString card;         // 증번호
    const District* district = nullptr;
    int dept = 0, room = 0;
    QDate birth, registered;
    QDate leaves; // when valid, the patient comes no more from this day on (moved away)
    bool female = false, foreign = false, legacy = false;
    Coverage cover;   // the coverage...
    QDate changeOn;   // ...until this day, when valid; from it on:
    Coverage changed; //
    int special = 0;  // a standing special category of the visits: 10 정신질환, 12 국가유공자, 13 장애인
    bool hypertension = false, diabetes = false, lipids = false, atopic = false, menopause = false;
    bool anaemic = false;
    int haemoglobin = 0; // tenths of g/dL: the patient's own level, blood counts vary around it
    const Disease* psych = nullptr;
    int interval = 0; // days between the visits of a chronic condition

    int age(const QDate& d) const {
        int a = d.year() - birth.year();
        if (QDate(d.year(), birth.month(), std::min(birth.day(), QDate(d.year(), birth.month(), 1).daysInMonth())) > d)
            --a;
        return a;
    }
    const Coverage& coverageOn(const QDate& d) const { return changeOn.isValid() && d >= changeOn ? changed : cover; }
};

// A data set: the databases that one or more departments share.
struct DataSet {
    QString root;      // native folder
    QString suiteRoot; // as the setup database names it
    std::vector<Patient> patients;
    std::vector<int> depts;
    int firstChart = 100001;
};

QDate randomDay(Rng& r, const QDate& from, const QDate& to) {
    if (to <= from) return from;
    return from.addDays(r.range(0, int(from.daysTo(to))));
}

// A working day in [from, to] (the clinic registers patients on days it is open); the first
// working day after `from` when the range holds none.
QDate randomWorkingDay(Rng& r, const QDate& from, const QDate& to) {
    const QDate d = workingDayOnOrAfter(randomDay(r, from, to));
    if (d <= to) return d;
    const QDate before = workingDayOnOrBefore(to);
    return before >= from ? before : workingDayOnOrAfter(from);
}

QString sixDigits(const QDate& d) {
    return d.toString(QStringLiteral("yyMMdd"));
}

// Someone of the patient's family born around `year`: a name and a birth date.
struct Relative {
    QString name;
    QDate birth;
};
// Never the patient's own name: nobody names a child after a parent.
Relative relative(Rng& r, int year, bool female, const QString& family, const QString& patient) {
    const QString last = family.isEmpty() ? surname(r) : family;
    const QDate birth(year, r.range(1, 12), r.range(1, 28));
    QString name = last + givenName(r, year, female);
    for (int tries = 0; name == patient && tries < 10; ++tries)
        name = last + givenName(r, year, female);
    return {name, birth};
}

// The patients of a data set: ages fit their department (children at the paediatrician, women
// at the obstetrician, adults of every age at the internist); chart numbers follow the order
// they registered in since the clinic opened.
void makePatients(Rng& r, const Params& p, DataSet& ds, int count) {
    std::vector<Patient> made;
    for (int k = 0; k < count; ++k) {
        Patient pt;
        pt.dept = ds.depts.size() == 1 ? ds.depts[0] : (r.chance(55) ? ds.depts[0] : ds.depts[1]);
        if (pt.dept == 2) {
            pt.birth = randomDay(r, QDate(2009, 1, 1), std::max(QDate(2010, 1, 1), p.last.addDays(-90)));
            pt.female = r.chance(49);
        } else if (pt.dept == 3) {
            pt.birth = r.chance(75) ? randomDay(r, QDate(1983, 1, 1), QDate(2003, 12, 31))
                                    : randomDay(r, QDate(1950, 1, 1), QDate(1982, 12, 31));
            pt.female = true;
        } else {
            // adults, half of them past sixty
            pt.birth = r.chance(50) ? randomDay(r, QDate(1936, 1, 1), QDate(1965, 12, 31))
                                    : randomDay(r, QDate(1966, 1, 1), QDate(2006, 12, 31));
            pt.female = r.chance(55);
        }
        pt.foreign = pt.dept != 2 && r.chance(3);
        pt.id = registrationNumber(r, pt.birth, pt.female, pt.foreign);
        const QString family = pt.foreign && r.chance(50) ? QString() : surname(r);
        pt.name = family.isEmpty() ? foreignName(r, pt.female) : family + givenName(r, pt.birth.year(), pt.female);
        // Registered on a working day after birth (babies a few weeks old), most before 2025.
        const QDate earliest = std::max(kOpened, pt.birth.addDays(r.range(20, 60)));
        const QDate newFrom = std::max(earliest, kFirstVisitDay);
        pt.registered = r.chance(80) && earliest < kFirstVisitDay
                            ? randomWorkingDay(r, earliest, kFirstVisitDay.addDays(-1))
                            : randomWorkingDay(r, newFrom, std::max(newFrom, p.last));
        if (pt.registered > p.last) pt.registered = workingDayOnOrBefore(p.last);
        // Some who registered long ago have moved away; a few move during the years shown.
        if (pt.registered < kFirstVisitDay && r.chance(15))
            pt.leaves = randomDay(r, pt.registered.addDays(30), kFirstVisitDay);
        else if (r.chance(8))
            pt.leaves = randomDay(r, kFirstVisitDay.addDays(60), kLastYearEnd);
        if (pt.leaves.isValid() && pt.registered >= kFirstVisitDay && pt.leaves <= pt.registered.addDays(60))
            pt.leaves = QDate();
        made.push_back(pt);
    }
    std::sort(made.begin(), made.end(), [](const Patient& a, const Patient& b) { return a.registered < b.registered; });
    for (size_t k = 0; k < made.size(); ++k) {
        Patient& pt = made[k];
        pt.code = QString::number(ds.firstChart + int(k));
        const int age = pt.age(kFirstVisitDay);
        // Conditions.
        if (pt.dept == 1) {
            pt.hypertension = age >= 35 && r.range(0, 99) < 5 + (age - 35) * 13 / 10;
            pt.diabetes = age >= 35 && r.range(0, 99) < 3 + (age - 35) * 6 / 10;
            pt.lipids = age >= 35 && r.range(0, 99) < 6 + (age - 35) * 5 / 10;
            if (age >= 20 && age <= 72 && r.chance(4)) {
                static const std::vector<std::pair<QString, int>> psych = {
                    {u"F32.9"_qs, 25}, {u"F33.9"_qs, 10}, {u"F41.1"_qs, 12}, {u"F41.9"_qs, 8},
                    {u"F20.0"_qs, 18}, {u"F31.9"_qs, 10}, {u"F43.2"_qs, 7},  {u"F51.0"_qs, 10}};
                std::vector<int> w;
                for (const auto& x : psych)
                    w.push_back(x.second);
                pt.psych = &disease(psych[size_t(r.weighted(w))].first);
            }
            pt.interval = pt.psych ? (r.chance(60) ? 14 : 28) : (r.chance(60) ? 28 : 56);
        } else if (pt.dept == 2) {
            pt.atopic = r.chance(5);
            pt.interval = 28;
        } else {
            pt.menopause = age >= 45 && age <= 60 && r.chance(25);
            pt.interval = 84;
        }
        pt.anaemic = pt.female && age >= 15 && age <= 50 ? r.chance(12) : r.chance(3);
        const bool man = !pt.female && age >= 15;
        pt.haemoglobin = pt.anaemic ? r.range(90, 110)
                         : age < 15 ? r.range(112, 134)
                         : man      ? r.range(138, 164)
                                    : r.range(124, 146);
        // Where they live: before August 2015 addresses were written with their lot number
        // and six-digit post code, and some never changed.
        const bool old = pt.registered < kNewPostCodes && r.chance(30);
        // Medical aid is the district office's: its patients live in the districts near the clinic.
        const bool aid = pt.psych && r.chance(75);
        const Address a = address(r, old, aid);
        pt.post = a.post;
        pt.addr1 = a.addr1;
        pt.addr2 = a.addr2;
        pt.district = a.district;
        // Telephones: mobiles, a house telephone for some of the old, the parents' mobile for children.
        pt.tel = age >= 70 && r.chance(35) ? landline(r, *a.district) : mobilePhone(r);
        pt.room = pt.dept == 1 ? (r.chance(70) ? 1 : 2) : pt.dept == 2 ? 3 : 4;
        // The family: children are insured with a parent (mostly the father, of the child's
        // family name), adults mostly themselves, the very old with a son or daughter.
        const QString own = pt.name.left(pt.name.size() - 2);
        if (age < 19 && !pt.foreign) {
            const bool father = r.chance(80);
            const Relative parent =
                relative(r, pt.birth.year() - r.range(27, 38), !father, father ? own : QString(), pt.name);
            const Relative other =
                relative(r, pt.birth.year() - r.range(27, 36), father, father ? QString() : own, pt.name);
            pt.insured = parent.name;
            pt.insuredBirth = sixDigits(parent.birth);
            pt.guardian = r.chance(55) ? (father ? other.name : parent.name) : parent.name;
        } else if (age >= 78 && r.chance(60)) {
            const Relative child = relative(r, pt.birth.year() + r.range(25, 35), r.chance(50), QString(), pt.name);
            pt.insured = child.name;
            pt.insuredBirth = sixDigits(child.birth);
            pt.guardian = child.name;
        } else if (pt.dept == 3 && age >= 22 && age <= 45 && r.chance(90)) {
            // A married woman at the obstetrician: her husband her guardian, and some insured with him.
            const Relative husband = relative(r, pt.birth.year() - r.range(0, 5), false, QString(), pt.name);
            pt.guardian = husband.name;
            pt.insured = r.chance(40) ? husband.name : pt.name;
            pt.insuredBirth = pt.insured == pt.name ? pt.id.left(6) : sixDigits(husband.birth);
        } else {
            pt.insured = pt.name;
            pt.insuredBirth = pt.id.left(6);
            if (age >= 25 && r.chance(45))
                pt.guardian = relative(r, pt.birth.year() + r.range(-4, 3), !pt.female, QString(), pt.name).name;
        }
        pt.card = QStringLiteral("%1%2").arg(r.range(1, 7)).arg(r.range(0, 999999999), 9, 10, QChar(u'0'));
        // Insurance: medical aid for most of the psychiatric patients, the civil servants'
        // scheme for some families, health insurance for the rest; a visitor or two without.
        if (aid) {
            // The psychiatric fixed-amount claims know classes 1 and 2 and the two disability
            // classes whose share a fund pays in part (장애1차 8, 장애2차 6).
            static const std::vector<int> classes = {1, 1, 1, 1, 2, 2, 2, 8, 6};
            const int jong = r.pick(classes);
            const Cover c = jong == 1   ? Cover::Aid1
                            : jong == 2 ? Cover::Aid2
                            : jong == 6 ? Cover::Aid2Disabled
                                        : Cover::AidFund;
            pt.cover = {c, a.district->aidOffice, jong};
            pt.insured = pt.name;
            pt.insuredBirth = pt.id.left(6);
        } else if (pt.foreign && r.chance(30)) {
            pt.cover = {Cover::Uninsured, QString(), 0};
        } else if (r.chance(9)) {
            pt.cover = {Cover::Government, u"21000"_qs, 0};
        } else {
            pt.cover = {Cover::Health, a.district->branch, 0};
        }
        if (pt.psych)
            pt.special = 10;
        else if (pt.dept == 1 && !pt.female && pt.birth.year() < 1956 && r.chance(8))
            pt.special = 12;
        else if (pt.cover.jong == 6 || pt.cover.jong == 8 || (pt.dept == 1 && r.chance(3)))
            pt.special = 13;
    }
    // A few patients a year change insurance: a new employer's scheme, medical aid granted to
    // a psychiatric patient, or a medical-aid class changed.
    const int changes = std::max(2, int(made.size()) / 300);
    for (int k = 0; k < changes; ++k) {
        Patient& pt = made[size_t(r.range(0, int(made.size()) - 1))];
        if (pt.changeOn.isValid() || pt.cover.cover == Cover::Uninsured) continue;
        const QDate from = std::max(pt.registered.addDays(60), kFirstVisitDay.addDays(30));
        if (from >= p.last) continue;
        pt.changeOn = randomWorkingDay(r, from, p.last);
        if (pt.cover.cover == Cover::Health)
            pt.changed = pt.psych && pt.district->aidOffice.size() ? Coverage{Cover::Aid1, pt.district->aidOffice, 1}
                                                                   : Coverage{Cover::Government, u"21000"_qs, 0};
        else if (pt.cover.cover == Cover::Government)
            pt.changed = {Cover::Health, pt.district->branch, 0};
        else if (pt.cover.cover == Cover::Aid2)
            pt.changed = {Cover::Aid1, pt.cover.insurer, 1};
        else
            pt.changed = {Cover::Health, pt.district->branch, 0};
        if (isAid(pt.changed.cover)) {
            pt.insured = pt.name;
            pt.insuredBirth = pt.id.left(6);
        }
    }
    ds.patients = std::move(made);
}

// Two patients a data set carried over from the clinic the doctor took over in 2012: chart
// numbers with a lower-case letter, lot-number addresses with their six-digit post codes (one
// with its dash), one address written with blanks around it, as older records have.
void addLegacyPatients(Rng& r, DataSet& ds) {
    struct Legacy {
        const char *code, *name;
        QDate birth;
        bool female;
        const char *addr1, *addr2, *post, *tel;
    };
    static const Legacy sets[2][2] = {
        {{"j04217", "윤병철", QDate(1944, 9, 17), false, "  서울특별시 강남구 역삼동 736-12  ", "", "135080",
          "02-562-4471"},
         {"j05532", "한옥순", QDate(1951, 8, 18), true, "서울특별시 강남구 대치동 1003-4", "201호", "135-280",
          "02-557-0916"}},
        {{"m01873", "정영희", QDate(1958, 4, 11), true, "서울특별시 강남구 역삼동 702-9", "", "135080", "02-538-2275"},
         {"m02291", "최미경", QDate(1964, 5, 12), true, "서울특별시 강남구 대치동 891-3", "302호", "135-280",
          "02-554-6108"}},
    };
    const int set = ds.depts[0] == 3 ? 1 : 0;
    for (int k = 0; k < 2; ++k) {
        const Legacy& l = sets[set][k];
        Patient pt;
        pt.legacy = true;
        pt.code = QString::fromLatin1(l.code);
        pt.name = QString::fromUtf8(l.name);
        pt.dept = ds.depts[0];
        pt.female = l.female;
        pt.birth = l.birth;
        pt.id = registrationNumber(r, pt.birth, pt.female, false);
        pt.registered = workingDayOnOrAfter(kOpened.addDays(k * 3));
        pt.district = &districts()[0];
        pt.post = QString::fromLatin1(l.post);
        pt.addr1 = QString::fromUtf8(l.addr1);
        pt.addr2 = QString::fromUtf8(l.addr2);
        pt.tel = QString::fromLatin1(l.tel);
        pt.insured = pt.name;
        pt.insuredBirth = pt.id.left(6);
        pt.card = QStringLiteral("%1%2").arg(r.range(1, 7)).arg(r.range(0, 999999999), 9, 10, QChar(u'0'));
        pt.cover = {Cover::Health, pt.district->branch, 0};
        pt.room = pt.dept == 1 ? 1 : 4;
        pt.hypertension = set == 0;
        pt.interval = 56;
        pt.haemoglobin = pt.female ? 131 : 149;
        ds.patients.push_back(pt);
    }
}

// ------------------------------------------------------------------ visits

enum class Reason { Acute, Chronic, Psych, Physio, Car, Work, Checkup, Vaccine, Prenatal, Gyne, Screening, Delivery };

// One fee line of a visit: the item, the quantity a day and the days.
struct Line {
    const Fee* fee = nullptr;
    double dos = 1;
    int day = 1;
    qint64 amount() const { return qint64(std::llround(fee->price * dos)) * day; }
};

struct Visit {
    const Patient* p = nullptr;
    QDate day;
    QString ymd;
    Reason reason = Reason::Acute;
    const Disease* dx1 = nullptr;
    const Disease* dx2 = nullptr;
    int gb1 = 1, tn1 = 4, gb3 = 0, gb5 = 0, dept = 0, sw1 = 9;
    int stay = 0;           // days in hospital (deliveries)
    bool caesarean = false; // a delivery by caesarean section
    bool holiday = false;   // on a holiday clinic day
    Coverage cover;         // the insurance the visit is charged to
    qint64 tot = 0, b = 0, c = 0, m = 0, h = 0, i = 0, s = 0, dc = 0;
    int tn4 = 0;
    std::vector<Line> lines; // the consultation first, once per visit
    bool first() const {
        for (int k : {1, 2, 3, 7, 8, 11, 13, 15})
            if (tn1 == k) return true;
        return false;
    }
    int drugDays() const {
        int d = 0;
        for (const Line& l : lines)
            if (l.fee->claimItem == 6) d = std::max(d, l.day);
        return d;
    }
    bool inpatient() const { return stay > 0; }
};

// A planned visit after the clinic's last day: a reservation.
struct Planned {
    const Patient* p;
    QDate day;
};

// Monthly weights of colds and the like (winter high, summer low), per cent.
int season(const QDate& d) {
    static const int w[12] = {150, 135, 115, 95, 80, 70, 70, 70, 80, 100, 120, 145};
    return w[d.month() - 1];
}

const Disease& pickDisease(Rng& r, const std::vector<std::pair<const char*, int>>& table) {
    std::vector<int> w;
    for (const auto& x : table)
        w.push_back(x.second);
    return disease(QString::fromLatin1(table[size_t(r.weighted(w))].first));
}

class Schedule {
public:
    Schedule(Rng& r, const Params& p, std::vector<Visit>& visits, std::vector<Planned>& planned)
        : r_(r), p_(p), visits_(visits), planned_(planned) {}

    // The visits of one patient over the years shown.
    void patient(const Patient& pt) {
        const QDate from = std::max(pt.registered, kFirstVisitDay);
        QDate to = p_.last;
        if (pt.leaves.isValid()) to = std::min(to, pt.leaves.addDays(-1));
        if (from > to) return;
        from_ = from;
        to_ = to;
        const int age = pt.age(from);
        // A patient registering comes that day.
        fresh_ = pt.registered >= kFirstVisitDay;
        if (fresh_) {
            const bool chronic = pt.psych || pt.hypertension || pt.diabetes || pt.lipids || pt.atopic || pt.menopause;
            add(pt, pt.registered, pt.psych ? Reason::Psych : chronic ? Reason::Chronic : Reason::Acute);
        }
        if (pt.dept == 1) {
            // A psychiatric patient's other chronic conditions are seen to at the same visits.
            if (pt.psych)
                series(pt, Reason::Psych, pt.interval, 3);
            else if (pt.hypertension || pt.diabetes || pt.lipids)
                series(pt, Reason::Chronic, pt.interval, 5);
            acute(pt, age >= 65 ? 2.0 : 1.3, 1.6);
            if (age >= 35) episodes(pt, 11, Reason::Physio, 6, 12, 2, 4);
            if (age >= 40) yearly(pt, 22, Reason::Checkup, 9, 12);
            if (age >= 19 && age < 65) yearly(pt, 12, Reason::Vaccine, 10, 11);
            if (age >= 20 && age < 70) {
                episodes(pt, 6, Reason::Car, 4, 9, 2, 4, 10);
                episodes(pt, 3, Reason::Work, 4, 8, 2, 4, 10);
            }
        } else if (pt.dept == 2) {
            const double rate = age < 4 ? 8 : age < 7 ? 6 : age < 13 ? 3.5 : 1.8;
            acute(pt, rate, 1.9);
            if (pt.atopic) series(pt, Reason::Chronic, pt.interval, 6);
        } else {
            if (age >= 20 && age <= 42) pregnancy(pt);
            acute(pt, 1.8, 1.6);
            if (age >= 20) yearly(pt, 40, Reason::Screening, 1, 12);
            if (pt.menopause) series(pt, Reason::Chronic, pt.interval, 10);
        }
    }

    // A few acute visits on the holiday clinic days.
    void holidayClinic(const std::vector<Patient>& pts, int perDay) {
        for (const QDate& d : {QDate(2025, 1, 30), QDate(2025, 10, 8), QDate(2026, 2, 18), QDate(2026, 9, 26)}) {
            if (d > p_.last || !isHolidayClinicDay(d)) continue;
            for (int k = 0; k < perDay; ++k) {
                const Patient& pt = pts[size_t(r_.range(0, int(pts.size()) - 1))];
                if (pt.registered > d || (pt.leaves.isValid() && pt.leaves <= d) || pt.dept == 3) continue;
                Visit v = make(pt, d, Reason::Acute);
                v.holiday = true;
                visits_.push_back(v);
            }
        }
    }

    // A pregnancy's last period, due day and delivery, for the obstetrician's patients.
    struct Pregnancy {
        const Patient* p;
        QDate lmp, edc, delivered; // delivered: invalid while still pregnant or delivered elsewhere
        bool here = false, caesarean = false;
        int previousBirths = 0;
    };
    std::vector<Pregnancy> pregnancies;

private:
    Rng& r_;
    const Params& p_;
    std::vector<Visit>& visits_;
    std::vector<Planned>& planned_;
    QDate from_, to_;
    bool fresh_ = false;

    // A day in [from, to] as patients choose them: Mondays busiest, then fewer each day of the
    // week, Saturday mornings about half as busy as a weekday, never a closed day.
    QDate pickDay(const QDate& from, const QDate& to) {
        QDate d = from;
        for (int tries = 0; tries < 60; ++tries) {
            d = randomDay(r_, from, to);
            if (!isWorkingDay(d)) continue;
            static const int weights[7] = {140, 105, 100, 95, 85, 60, 0}; // Monday to Sunday
            const int weight = weights[d.dayOfWeek() - 1];
            if (r_.range(1, 140) <= weight) return d;
        }
        return workingDayOnOrAfter(d);
    }

    Visit make(const Patient& pt, const QDate& day, Reason reason) {
        Visit v;
        v.p = &pt;
        v.day = day;
        v.ymd = d8(day);
        v.reason = reason;
        v.dept = pt.dept;
        v.gb5 = pt.room;
        return v;
    }

    // A visit on `day` or the next working day; one past the last day is a reservation when
    // the visit was planned.
    void add(const Patient& pt, QDate day, Reason reason, bool plannedVisit = false) {
        day = workingDayOnOrAfter(day);
        if (day < from_) return;
        if (day > to_) {
            if (plannedVisit && to_ == p_.last && day <= p_.last.addDays(45)) planned_.push_back({&pt, day});
            return;
        }
        visits_.push_back(make(pt, day, reason));
    }

    // Visits every `interval` days (give or take `spread`), as a chronic condition needs.
    void series(const Patient& pt, Reason reason, int interval, int spread) {
        QDate d = from_.addDays(fresh_ ? interval : r_.range(0, interval - 1));
        // Each next visit is planned: the last one past the clinic's last day is a reservation.
        while (d <= p_.last.addDays(45)) {
            add(pt, pickDay(d.addDays(-2), d.addDays(2)), reason, true);
            if (d > to_) break;
            d = d.addDays(interval + r_.range(-spread, spread));
            // Some leave a gap now and then.
            if (r_.chance(6)) d = d.addDays(interval);
        }
    }

    // Colds and the like: `rate` episodes a year, each of one to three visits a few days apart.
    void acute(const Patient& pt, double rate, double visitsPerEpisode) {
        for (QDate m(from_.year(), from_.month(), 1); m <= to_; m = m.addMonths(1)) {
            const double expected = rate / 12.0 * season(m) / 100.0;
            int n = int(expected);
            if (r_.range(0, 999) < int((expected - n) * 1000)) ++n;
            for (int e = 0; e < n; ++e) {
                QDate d = pickDay(m, m.addMonths(1).addDays(-1));
                const int visits = r_.range(1, 100) <= int(100 / visitsPerEpisode) ? 1 : r_.chance(70) ? 2 : 3;
                for (int k = 0; k < visits; ++k) {
                    add(pt, d, Reason::Acute);
                    d = pickDay(d.addDays(2), d.addDays(4));
                }
            }
        }
    }

    // Episodes of several visits (physiotherapy, an accident): `percent` chance a year, `min` to
    // `max` visits `gapMin` to `gapMax` days apart; `perMille` when the chance is per thousand.
    void episodes(const Patient& pt, int percent, Reason reason, int min, int max, int gapMin, int gapMax,
                  int perMille = 0) {
        for (int year = from_.year(); year <= to_.year(); ++year) {
            if (perMille ? !r_.permille(perMille * percent / 10) : !r_.chance(percent)) continue;
            QDate d = pickDay(QDate(year, 1, 1), QDate(year, 12, 31));
            const int n = r_.range(min, max);
            for (int k = 0; k < n; ++k) {
                add(pt, d, reason);
                d = pickDay(d.addDays(gapMin), d.addDays(gapMax));
            }
        }
    }

    // A visit a year with a `percent` chance, in the months `first` to `last`.
    void yearly(const Patient& pt, int percent, Reason reason, int first, int last) {
        for (int year = from_.year(); year <= to_.year(); ++year) {
            if (!r_.chance(percent)) continue;
            const QDate a(year, first, 1), b = QDate(year, last, 1).addMonths(1).addDays(-1);
            add(pt, pickDay(a, b), reason);
        }
    }

    // A pregnancy (about one woman in six a year): prenatal visits every four weeks, then every
    // two, then weekly, from the seventh week to the delivery, here (three in five) or at a
    // hospital (the visits end at 36 weeks).
    void pregnancy(const Patient& pt) {
        if (!r_.chance(40)) return;
        const QDate lmp = randomDay(r_, from_.addDays(-250), to_.addDays(-40));
        Pregnancy g{&pt, lmp, lmp.addDays(280), QDate(), r_.chance(60), false, 0};
        g.previousBirths = r_.pick(std::vector<int>{0, 0, 0, 0, 1, 1, 1, 2});
        g.caesarean = r_.chance(g.previousBirths ? 55 : 40);
        const QDate delivery = g.edc.addDays(g.caesarean ? -r_.range(5, 10) : r_.range(-12, 6));
        const QDate lastPrenatal = g.here ? delivery.addDays(-3) : lmp.addDays(36 * 7);
        for (QDate d = lmp.addDays(r_.range(45, 60)); d <= lastPrenatal;) {
            add(pt, pickDay(d.addDays(-2), d.addDays(2)), Reason::Prenatal, true);
            const int weeks = int(lmp.daysTo(d) / 7);
            d = d.addDays(weeks < 28 ? 28 : weeks < 36 ? 14 : 7);
        }
        if (g.here) {
            // Planned or not, a delivery is admitted on the clinic's working day (the demo
            // keeps its admissions off closed days).
            const QDate day = workingDayOnOrAfter(delivery);
            if (day >= from_ && day <= to_) {
                Visit v = make(pt, day, Reason::Delivery);
                v.stay = g.caesarean ? r_.range(5, 7) : r_.range(2, 3);
                v.caesarean = g.caesarean;
                visits_.push_back(v);
                g.delivered = day;
            }
        }
        if (g.edc >= QDate(2024, 12, 1)) pregnancies.push_back(g);
    }
};

// The diagnoses of a visit.
void diagnose(Rng& r, Visit& v) {
    const Patient& p = *v.p;
    const int age = p.age(v.day);
    switch (v.reason) {
    case Reason::Acute:
        if (p.dept == 2) {
            const bool winter = season(v.day) >= 115, summer = v.day.month() >= 6 && v.day.month() <= 8;
            v.dx1 = &pickDisease(r, {{"J00", 30},
                                     {"J06.9", 25},
                                     {"J20.9", 14},
                                     {"J02.9", 8},
                                     {"J03.9", 7},
                                     {"H66.9", age < 7 ? 10 : 3},
                                     {"H10.9", 4},
                                     {"A09", 8},
                                     {"B08.4", summer && age < 7 ? 10 : 0},
                                     {"J11.1", winter ? 8 : 0},
                                     {"L20.9", 3}});
        } else if (p.dept == 3) {
            v.dx1 = &pickDisease(r, {{"N76.0", 50}, {"N94.6", age < 45 ? 30 : 0}, {"N95.1", age >= 45 ? 25 : 0}});
        } else {
            v.dx1 =
                &pickDisease(r, {{"J00", 28}, {"J06.9", 18}, {"J20.9", 12}, {"K29.7", 16}, {"A09", 9}, {"K21.9", 9}});
        }
        if (v.dx1->code.startsWith(u'J') && r.chance(15)) v.dx2 = &disease(u"J20.9"_qs);
        if (v.dx2 == v.dx1) v.dx2 = nullptr;
        break;
    case Reason::Chronic:
        if (p.dept == 2) {
            v.dx1 = &disease(u"L20.9"_qs);
        } else if (p.dept == 3) {
            v.dx1 = &disease(u"N95.1"_qs);
        } else {
            std::vector<const Disease*> has;
            if (p.hypertension) has.push_back(&disease(u"I10"_qs));
            if (p.diabetes) has.push_back(&disease(u"E11.9"_qs));
            if (p.lipids) has.push_back(&disease(u"E78.5"_qs));
            if (has.empty()) has.push_back(&disease(u"I10"_qs));
            v.dx1 = has[0];
            if (has.size() > 1) v.dx2 = has[1];
        }
        break;
    case Reason::Psych:
        v.dx1 = p.psych;
        if (p.hypertension)
            v.dx2 = &disease(u"I10"_qs);
        else if (p.diabetes)
            v.dx2 = &disease(u"E11.9"_qs);
        else if (p.psych->code != QLatin1String("F51.0") && r.chance(20))
            v.dx2 = &disease(u"F51.0"_qs);
        break;
    case Reason::Physio:
        v.dx1 = &disease(age >= 55 && r.chance(40) ? u"M17.9"_qs : u"M54.5"_qs);
        break;
    case Reason::Car:
        v.dx1 = &disease(u"S13.4"_qs);
        v.dx2 = &disease(u"S33.5"_qs);
        break;
    case Reason::Work:
        v.dx1 = &disease(u"S33.5"_qs);
        break;
    case Reason::Checkup:
        v.dx1 = &disease(u"Z00.0"_qs);
        if (p.hypertension) v.dx2 = &disease(u"I10"_qs);
        break;
    case Reason::Vaccine:
        v.dx1 = &disease(u"Z25.1"_qs);
        break;
    case Reason::Prenatal:
        v.dx1 = &disease(u"Z34.9"_qs);
        break;
    case Reason::Gyne:
    case Reason::Screening:
        v.dx1 = &disease(u"Z12.4"_qs);
        break;
    case Reason::Delivery:
        v.dx1 = &disease(v.caesarean ? u"O82.0"_qs : u"O80.0"_qs);
        break;
    }
}

// What a visit is treated with: one consultation (초진 on a first visit, else 재진) and what
// its reason takes: prescriptions for some days (syrups for children, by age), injections,
// tests, an X-ray, physiotherapy, psychotherapy, an ultrasound, a delivery.
std::vector<Line> treatment(Rng& r, const Visit& v) {
    const Patient& p = *v.p;
    const int age = p.age(v.day);
    std::vector<Line> out;
    auto add = [&](const char* code, double dos, int day) {
        out.push_back({&fee(QString::fromLatin1(code)), dos, day});
    };
    if (v.reason == Reason::Vaccine) {
        add("X0010", 1, 1); // an influenza shot the patient pays: no consultation
        return out;
    }
    add(v.first() ? "AA154" : "AA254", 1, 1);
    const QString dx = v.dx1->code;
    const int shortDays = r.pick(std::vector<int>{3, 3, 3, 5, 5, 7});
    switch (v.reason) {
    case Reason::Acute:
        if (p.dept == 2) {
            // Syrups by the child's age: a dose of 3 to 12 mL three times a day.
            const double dose = std::min(12, 3 + age);
            add("645100", dose * 3, shortDays);
            if (dx.startsWith(u'J') && r.chance(70)) add("645500", dose * 3, shortDays);
            if ((dx == QLatin1String("H66.9") || dx == QLatin1String("J03.9") || r.chance(15)) &&
                dx != QLatin1String("L20.9"))
                add("645300", dose * 2, std::max(shortDays, 5));
            if (dx == QLatin1String("H10.9") || dx == QLatin1String("L20.9")) add("ab12", 1, 1);
        } else if (p.dept == 3) {
            if (dx == QLatin1String("N76.0")) add("648100", 1, 1);
            if (dx == QLatin1String("N94.6")) add("641900", 3, 3);
            if (r.chance(25)) add("EB571", 1, 1);
        } else {
            if (dx.startsWith(u'K') || dx == QLatin1String("A09")) {
                add("644100", 3, shortDays);
                add("644300", 2, shortDays);
                if (dx == QLatin1String("A09") && r.chance(30)) add("KK020", 1, 1);
            } else {
                add("641900", r.chance(50) ? 2 : 3, shortDays);
                if (r.chance(35)) add("642100", 3, std::min(shortDays, 5));
                if (r.chance(15)) add("KK010", 1, 1);
                if (dx == QLatin1String("J20.9") && r.chance(25)) add("HA010", 1, 1);
            }
            if (r.chance(3)) add("B1010", 1, 1);
        }
        break;
    case Reason::Chronic:
        if (p.dept == 2) {
            add("ab12", 1, 1);
        } else if (p.dept == 3) {
            if (r.chance(30)) add("EB571", 1, 1);
        } else {
            const int days = p.interval >= 56 ? 56 : 28;
            if (p.hypertension) add("643100", 1, days);
            if (p.diabetes) add("643400", 2, days);
            if (p.lipids) add("643700", 1, days);
            // Tests every few months.
            if (r.chance(p.interval >= 56 ? 40 : 25)) {
                add("B1010", 1, 1);
                if (p.diabetes) {
                    add("C3711", 1, 1);
                    add("C3721", 1, 1);
                } else if (r.chance(40)) {
                    add("C3711", 1, 1);
                }
                if (p.lipids) add("C2200", 1, 1);
            }
            if (r.chance(4)) add("EB441", 1, 1);
        }
        break;
    case Reason::Psych: {
        add("NP100", 1, 1);
        const int days = p.interval;
        if (dx == QLatin1String("F20.0")) {
            add("646700", 2, days);
            if (r.chance(30)) add("646500", 1, days);
        } else if (dx == QLatin1String("F31.9")) {
            add("646900", 2, days);
            add("646500", 1, days);
        } else if (dx == QLatin1String("F51.0")) {
            add("655500", 1, days);
        } else {
            add("646200", 1, days);
            if (dx.startsWith(u"F41"_qs) || dx == QLatin1String("F43.2") || r.chance(30)) add("647100", 2, days);
        }
        if (v.dx2 && v.dx2->code == QLatin1String("F51.0")) add("655500", 1, days);
        if (p.hypertension) add("643100", 1, days);
        if (p.diabetes) add("643400", 2, days);
        break;
    }
    case Reason::Physio:
    case Reason::Car:
    case Reason::Work:
        add("MM010", 1, 1);
        add("MM070", 1, 1);
        if (r.chance(30)) add("KK010", 1, 1);
        if (v.first()) {
            add("641900", 2, 3);
            if (v.reason != Reason::Physio) add("HA010", 1, 1);
        }
        break;
    case Reason::Checkup:
        add("B1010", 1, 1);
        add("C3711", 1, 1);
        add("C2200", 1, 1);
        add("HA010", 1, 1);
        if (r.chance(30)) add("EB441", 1, 1);
        break;
    case Reason::Prenatal:
        add("EB561", 1, 1);
        if (v.first()) add("B1010", 1, 1);
        break;
    case Reason::Gyne:
    case Reason::Screening:
        add("M0111", 1, 1);
        if (r.chance(35)) add("EB571", 1, 1);
        break;
    case Reason::Delivery:
        add(v.caesarean ? "R5001" : "R4380", 1, 1);
        add("AB220", 1, v.stay);
        if (v.caesarean || r.chance(30)) add("658800", 1, 1);
        add("641900", 3, 3);
        if (v.caesarean) add("KK020", 1, v.stay);
        break;
    case Reason::Vaccine:
        break;
    }
    return out;
}

// The insurance class (gb1) of a visit: outpatient 00 일반, 01 보험, 02 보호1, 03 보호2, 04
// 보호2장애, 05 보호2장애1; inpatient 06 일반, 07 보험, 08 보호1, 09 보호2; 12 자보통원, 14
// 산재통원.
int insuranceClass(const Visit& v) {
    if (v.reason == Reason::Vaccine) return 0;
    if (v.reason == Reason::Car) return 12;
    if (v.reason == Reason::Work) return 14;
    switch (v.cover.cover) {
    case Cover::Uninsured:
        return v.inpatient() ? 6 : 0;
    case Cover::Health:
    case Cover::Government:
        return v.inpatient() ? 7 : 1;
    case Cover::Aid1:
        return v.inpatient() ? 8 : 2;
    case Cover::Aid2:
        return v.inpatient() ? 9 : 3;
    case Cover::Aid2Disabled:
        return v.inpatient() ? 9 : 4;
    case Cover::AidFund:
        return v.inpatient() ? 9 : 5;
    }
    return 1;
}

// The patient's share of an insured total: 30 % at a clinic (70 % of it under six); from 65 on
// 1,500 won up to 15,000 won of total, then 10, 20 and 30 %; medical aid 1,000 won a visit;
// nothing for accidents their insurers pay; childbirth free, a caesarean 5 %.
qint64 patientShare(const Visit& v) {
    const qint64 t = v.tot;
    auto hundreds = [](qint64 x) { return x / 100 * 100; };
    switch (v.gb1) {
    case 0:
    case 6:
        return t;
    case 12:
    case 14:
        return 0;
    case 2:
    case 3:
    case 4:
    case 5:
        return std::min<qint64>(t, 1000);
    case 7:
    case 8:
    case 9:
        return v.caesarean ? t * 5 / 100 / 10 * 10 : 0;
    default:
        break;
    }
    const int age = v.p->age(v.day);
    if (age >= 65) {
        if (t <= 15000) return std::min<qint64>(t, 1500);
        if (t <= 20000) return hundreds(t / 10);
        if (t <= 25000) return hundreds(t / 5);
    }
    if (age < 6) return hundreds(t * 21 / 100);
    return hundreds(t * 3 / 10);
}

// ------------------------------------------------------------------ lab values

// A blood count and chemistry of the patient on the day: within normal ranges for their sex and
// age, lower haemoglobin (and smaller cells) for the anaemic, higher sugar for diabetics; the
// haematocrit about three times the haemoglobin and the red cells matching both.
using LabItems = QList<std::pair<QString, QString>>;
LabItems bloodCount(Rng& r, const Patient& p) {
    const double hb = (p.haemoglobin + r.range(-5, 5)) / 10.0;
    const double hct = hb * 3 + r.range(-12, 12) / 10.0;
    const double mcv = p.anaemic ? r.range(72, 84) : r.range(84, 97);
    const double rbc = hct * 10 / mcv;
    const double wbc = r.chance(15) ? r.range(102, 145) / 10.0 : r.range(42, 96) / 10.0;
    LabItems out;
    out.append({u"WBC"_qs, QString::number(wbc, 'f', 1)});
    out.append({u"RBC"_qs, QString::number(rbc, 'f', 2)});
    out.append({u"Hb"_qs, QString::number(hb, 'f', 1)});
    out.append({u"Hct"_qs, QString::number(hct, 'f', 1)});
    out.append({u"PLT"_qs, QString::number(r.range(165, 380))});
    return out;
}
LabItems glucose(Rng& r, const Patient& p, bool a1c) {
    const int sugar = p.diabetes ? r.range(118, 210) : r.range(78, 104);
    LabItems out;
    out.append({u"Glucose"_qs, QString::number(sugar)});
    if (a1c) {
        // The average sugar of the last months behind HbA1c: eAG = 28.7 x A1c - 46.7.
        const double value = (sugar + 46.7) / 28.7 + r.range(-4, 4) / 10.0;
        out.append({u"HbA1c"_qs, QString::number(value, 'f', 1)});
    }
    return out;
}
LabItems liver(Rng& r) {
    const int ast = r.range(15, 38);
    LabItems out;
    out.append({u"AST"_qs, QString::number(ast)});
    out.append({u"ALT"_qs, QString::number(std::max(7, ast + r.range(-10, 8)))});
    return out;
}

// ------------------------------------------------------------------ masters

void writeSetup(const Params& p, int k, const QString& name, const QMap<int, QString>& values) {
    Db db(p.out + (k == 1 ? QStringLiteral("/setup.mdb") : QStringLiteral("/setup%1.mdb").arg(k)));
    Table t(db, QStringLiteral("setup"), {QStringLiteral("code:i"), QStringLiteral("nm:t")});
    t.insert({qint64(12), name});
    for (auto it = values.begin(); it != values.end(); ++it)
        t.insert({qint64(it.key()), it.value()});
    t.insert({qint64(501), QStringLiteral("0")}); // a code of the suite's own the program does not read
}

void writeMasters(const QString& dir) {
    {
        Db db(dir + QStringLiteral("/JOHAP.mdb"));
        Table t(db, QStringLiteral("johap"),
                {QStringLiteral("code:t"), QStringLiteral("nm:t"), QStringLiteral("gb:i")});
        for (const Insurer& i : insurers())
            t.insert({i.code, i.name, qint64(i.kind)});
        t.namedIndex(QStringLiteral("code"), QStringLiteral("code"));
    }
    {
        Db db(dir + QStringLiteral("/dis.mdb"));
        Table t(db, QStringLiteral("dis"),
                {QStringLiteral("code:t"), QStringLiteral("nmk:t"), QStringLiteral("nme:t")});
        for (const Disease& d : diseases())
            t.insert({d.code, d.name, QString()});
        t.namedIndex(QStringLiteral("code"), QStringLiteral("code"));
    }
    QStringList mediCols = {QStringLiteral("code:t"),   QStringLiteral("nme5:t"), QStringLiteral("nmk5:t"),
                            QStringLiteral("ycode5:t"), QStringLiteral("unit:t"), QStringLiteral("gp:t"),
                            QStringLiteral("nm:t")};
    mediCols << numbered(QStringLiteral("jk"), 1, 5, QStringLiteral("t"))
             << numbered(QStringLiteral("price1"), 1, 5, QStringLiteral("r"))
             << numbered(QStringLiteral("price2"), 1, 5, QStringLiteral("r")) << QStringLiteral("price35:r")
             << QStringLiteral("price45:r") << QStringLiteral("price55:r")
             << numbered(QStringLiteral("br"), 1, 5, QStringLiteral("i"));
    for (const QString& file : {QStringLiteral("/Medi.mdb"), QStringLiteral("/MEDI2.mdb")}) {
        Db db(dir + file);
        Table t(db, QStringLiteral("medi"), mediCols);
        const bool second = file.contains(u'2');
        for (const Fee& f : fees()) {
            auto r = t.row();
            r.set(QStringLiteral("code"), f.code)
                .set(QStringLiteral("nmk5"), f.official)
                .set(QStringLiteral("nme5"), f.name)
                .set(QStringLiteral("ycode5"), f.code.left(4))
                .set(QStringLiteral("unit"), f.unit)
                .set(QStringLiteral("jk5"), QStringLiteral("20240101"))
                .set(QStringLiteral("price15"), double(f.price))
                .set(QStringLiteral("price25"), double(f.price))
                .set(QStringLiteral("price35"), double(f.price * 2))
                .set(QStringLiteral("price45"), 0.0)
                .set(QStringLiteral("price55"), 0.0)
                .set(QStringLiteral("br1"), qint64(f.br1))
                .set(QStringLiteral("br2"), qint64(0))
                .set(QStringLiteral("br3"), qint64(f.br3))
                .set(QStringLiteral("br4"), qint64(f.br4))
                .set(QStringLiteral("br5"), qint64(f.br5));
            r.insert();
        }
        if (second) {
            // The common master's own item, a certificate the patient pays, entered without its
            // official name and prices.
            auto r = t.row();
            r.set(QStringLiteral("code"), QStringLiteral("ZZ999"))
                .set(QStringLiteral("nme5"), QStringLiteral("일반진단서 발급"))
                .set(QStringLiteral("br1"), qint64(0))
                .set(QStringLiteral("br4"), qint64(5))
                .set(QStringLiteral("br5"), qint64(0));
            r.insert();
            t.namedIndex(QStringLiteral("code"), QStringLiteral("code"));
            continue;
        }
        // Dated prices of the price table: item 25 (psychiatric day rate), 41 (fixed-amount
        // threshold), 44..49 (shares), 65/66 (outpatient rates). Unused steps start in 9999.
        // They are rows of the department's own fee master (the common one has none), named
        // for what they are, so that the registered-fees list tells them from fee items.
        struct Step {
            int item;
            QString from[5];
            double p1[5];
        };
        const QMap<int, QString> stepNames = {
            {25, u"정신과 입원 정액(1일)"_qs},           {41, u"외래 정액 기준 진료비"_qs},
            {44, u"의료급여 1종 본인부담"_qs},           {45, u"의료급여 2종 외래 본인부담(1일)"_qs},
            {46, u"의료급여 2종 입원 본인부담률(%)"_qs}, {47, u"장애인기금 외래 부담(1일)"_qs},
            {49, u"의료급여 2종 외래 본인부담률(%)"_qs}, {65, u"정신과 외래 정액(1일)"_qs},
            {66, u"정신과 외래 투약일 정액(1일)"_qs},
        };
        const std::vector<Step> steps = {
            {25,
             {u"19990101"_qs, u"19991115"_qs, u"20250101"_qs, u"99991231"_qs, u"99991231"_qs},
             {30000, 32000, 41000, 0, 0}},
            {41,
             {u"19990101"_qs, u"20250101"_qs, u"20260101"_qs, u"99991231"_qs, u"99991231"_qs},
             {15000, 18000, 20000, 0, 0}},
            // Class 1 pays nothing itself: the price is both a per cent (inpatient) and won a day.
            {44, {u"19990101"_qs, u"99991231"_qs, u"99991231"_qs, u"99991231"_qs, u"99991231"_qs}, {0, 0, 0, 0, 0}},
            {45, {u"19990101"_qs, u"99991231"_qs, u"99991231"_qs, u"99991231"_qs, u"99991231"_qs}, {1500, 0, 0, 0, 0}},
            {46, {u"19990101"_qs, u"99991231"_qs, u"99991231"_qs, u"99991231"_qs, u"99991231"_qs}, {15, 0, 0, 0, 0}},
            {47, {u"19990101"_qs, u"99991231"_qs, u"99991231"_qs, u"99991231"_qs, u"99991231"_qs}, {500, 0, 0, 0, 0}},
            {49, {u"19990101"_qs, u"99991231"_qs, u"99991231"_qs, u"99991231"_qs, u"99991231"_qs}, {15, 0, 0, 0, 0}},
            {65,
             {u"19990101"_qs, u"20250101"_qs, u"99991231"_qs, u"99991231"_qs, u"99991231"_qs},
             {2500, 2770, 0, 0, 0}},
            {66,
             {u"19990101"_qs, u"20250101"_qs, u"99991231"_qs, u"99991231"_qs, u"99991231"_qs},
             {1100, 1210, 0, 0, 0}},
        };
        for (const Step& s : steps) {
            auto r = t.row();
            const QString name = QStringLiteral("[단가표 %1] ").arg(s.item) + stepNames.value(s.item);
            r.set(QStringLiteral("code"), QStringLiteral("zx%1").arg(s.item))
                .set(QStringLiteral("nmk5"), name)
                .set(QStringLiteral("nme5"), name);
            for (int k = 0; k < 5; ++k) {
                r.set(QStringLiteral("jk%1").arg(k + 1), s.from[k]);
                r.set(QStringLiteral("price1%1").arg(k + 1), s.p1[k]);
                r.set(QStringLiteral("price2%1").arg(k + 1), s.p1[k]);
            }
            r.insert();
        }
        t.namedIndex(QStringLiteral("code"), QStringLiteral("code"));
    }
    {
        // The ready-made lists the doctors pick from: past history, present illness, diseases
        // and medicines, in groups ("*": a line kept out of the lists).
        Db db(dir + QStringLiteral("/select.mdb"));
        const QMap<QString, QStringList> lists = {
            {u"past"_qs,
             {u"고혈압"_qs, u"당뇨병"_qs, u"고지혈증"_qs, u"결핵 치료력"_qs, u"B형간염 보유"_qs, u"천식"_qs,
              u"갑상선 질환"_qs, u"위궤양"_qs, u"충수절제술"_qs, u"제왕절개술"_qs, u"약물 알레르기 없음"_qs,
              u"페니실린 알레르기"_qs}},
            {u"pre"_qs,
             {u"기침"_qs, u"가래"_qs, u"콧물"_qs, u"인후통"_qs, u"발열"_qs, u"두통"_qs, u"복통"_qs, u"설사"_qs,
              u"구토"_qs, u"요통"_qs, u"어지러움"_qs, u"불면"_qs}},
            {u"dis"_qs, {}},
            {u"medi"_qs, {}},
        };
        for (auto it = lists.begin(); it != lists.end(); ++it) {
            const QString& name = it.key();
            Table t(db, name, {QStringLiteral("code:t"), QStringLiteral("nm:t"), QStringLiteral("gp:t")});
            int i = 0;
            for (const QString& line : it.value()) {
                ++i;
                t.insert({QStringLiteral("%1%2").arg(name.left(2).toUpper()).arg(i, 3, 10, QChar(u'0')), line,
                          i % 5 == 0 ? QStringLiteral("*") : QStringLiteral("%1").arg(i % 3)});
            }
            if (name == QLatin1String("dis"))
                for (const Disease& d : diseases())
                    t.insert({d.code, d.name, QStringLiteral("1")});
            if (name == QLatin1String("medi"))
                for (const Fee& f : fees())
                    t.insert({f.code, f.name, QStringLiteral("1")});
        }
    }
}

// The routine order sets (약속처방): a cold, high blood pressure, gastritis.
void writeRoutine(const QString& path) {
    Db db(path);
    QStringList slipCols = {QStringLiteral("Key:t"), QStringLiteral("defday:t"), QStringLiteral("tt2:t")};
    for (const QString& w : {QStringLiteral("code"), QStringLiteral("nm"), QStringLiteral("dos"), QStringLiteral("day"),
                             QStringLiteral("yb"), QStringLiteral("sw")})
        slipCols << numberedFront(1, 30, w,
                                  w == QLatin1String("dos")                                 ? QStringLiteral("r")
                                  : (w == QLatin1String("day") || w == QLatin1String("sw")) ? QStringLiteral("i")
                                                                                            : QStringLiteral("t"));
    Table slip(db, QStringLiteral("slip"), slipCols);
    QStringList disCols = {QStringLiteral("key:t")};
    disCols << numberedFront(1, 6, QStringLiteral("code"), QStringLiteral("t"))
            << numberedFront(1, 6, QStringLiteral("nm"), QStringLiteral("t"));
    Table dis(db, QStringLiteral("dis"), disCols);
    QStringList preCols = {QStringLiteral("key:t")};
    preCols << numberedFront(1, 30, QStringLiteral("pre"), QStringLiteral("t"));
    Table pre(db, QStringLiteral("present"), preCols);
    struct Set {
        QString key, days;
        std::vector<std::pair<const char*, std::pair<double, int>>> items;
        std::vector<const char*> diagnoses;
        QStringList phrases;
    };
    const std::vector<Set> sets = {
        {u"감기"_qs,
         u"3"_qs,
         {{"AA254", {1, 1}}, {"641900", {3, 3}}, {"642100", {3, 3}}},
         {"J00", "J20.9"},
         {u"C/C) 기침, 콧물, 인후통"_qs, u"P/E) 인후 발적"_qs}},
        {u"고혈압"_qs,
         u"28"_qs,
         {{"AA254", {1, 1}}, {"643100", {1, 28}}, {"B1010", {1, 1}}},
         {"I10", "E78.5"},
         {u"혈압 조절 중, 특이 증상 없음"_qs, u"P/E) BP 측정"_qs}},
        {u"위염"_qs, u"5"_qs, {{"AA254", {1, 1}}, {"644100", {3, 5}}, {"644300", {2, 5}}}, {}, {}},
    };
    for (const Set& s : sets) {
        auto r = slip.row();
        r.set(QStringLiteral("Key"), s.key).set(QStringLiteral("defday"), s.days).set(QStringLiteral("tt2"), u"1"_qs);
        int k = 0;
        for (const auto& [code, q] : s.items) {
            ++k;
            const Fee& f = fee(QString::fromLatin1(code));
            r.set(QStringLiteral("%1code").arg(k), f.code)
                .set(QStringLiteral("%1nm").arg(k), f.name)
                .set(QStringLiteral("%1dos").arg(k), q.first)
                .set(QStringLiteral("%1day").arg(k), qint64(q.second))
                .set(QStringLiteral("%1yb").arg(k), QStringLiteral("1"))
                .set(QStringLiteral("%1sw").arg(k), qint64(0));
        }
        r.insert();
        if (s.diagnoses.empty()) continue;
        auto d = dis.row();
        d.set(QStringLiteral("key"), s.key);
        for (size_t i = 0; i < s.diagnoses.size(); ++i) {
            const Disease& x = disease(QString::fromLatin1(s.diagnoses[i]));
            d.set(QStringLiteral("%1code").arg(i + 1), x.code).set(QStringLiteral("%1nm").arg(i + 1), x.name);
        }
        d.insert();
        auto p = pre.row();
        p.set(QStringLiteral("key"), s.key);
        for (int i = 0; i < s.phrases.size(); ++i)
            p.set(QStringLiteral("%1pre").arg(i + 1), s.phrases[i]);
        p.insert();
    }
    dis.namedIndex(QStringLiteral("key"), QStringLiteral("key"));
    pre.namedIndex(QStringLiteral("key"), QStringLiteral("key"));
}

// ------------------------------------------------------------------ the data of a data set

QString formatDay(const QString& ymd) {
    return ymd.left(4) + u'-' + ymd.mid(4, 2) + u'-' + ymd.mid(6, 2);
}

// What the doctor wrote of the complaint (present illness), by the visit's reason.
QStringList presentIllness(Rng& r, const Visit& v) {
    const QString dx = v.dx1->code;
    switch (v.reason) {
    case Reason::Acute:
        if (dx.startsWith(u'J') || dx == QLatin1String("H66.9"))
            return {r.pick(std::vector<QString>{u"C/C) 기침, 콧물"_qs, u"C/C) 인후통, 발열"_qs, u"C/C) 기침, 가래"_qs}),
                    u"P/E) 인후 발적"_qs};
        if (dx.startsWith(u'K') || dx == QLatin1String("A09"))
            return {r.pick(std::vector<QString>{u"C/C) 상복부 불편감"_qs, u"C/C) 복통, 설사"_qs, u"C/C) 속쓰림"_qs}),
                    u"P/E) 상복부 압통"_qs};
        if (dx.startsWith(u'N')) return {u"C/C) 분비물 증가, 가려움"_qs};
        return {u"C/C) "_qs + v.dx1->name};
    case Reason::Chronic:
        return {v.p->dept == 1 ? u"정기 진료, 약 복용 중 특이 증상 없음"_qs : u"정기 진료"_qs};
    case Reason::Psych:
        return {r.pick(std::vector<QString>{u"수면 양호, 기분 안정적"_qs, u"불면 호소, 약 복용 유지"_qs,
                                            u"불안감 다소 감소"_qs, u"식욕 저하, 의욕 저하 호소"_qs})};
    case Reason::Physio:
    case Reason::Car:
    case Reason::Work:
        return {u"C/C) 목, 허리 통증"_qs, u"P/E) 압통, 운동 제한"_qs};
    case Reason::Prenatal:
        return {QStringLiteral("임신 %1주, 특이 소견 없음").arg(r.range(8, 39))};
    default:
        return {};
    }
}

// The statement category (johap_bun) of a visit's claim: 11 (65 and over: 17) for health
// insurance, 22 (27) for the civil servants' scheme, inpatients 10 and 20; 38 for the
// psychiatric medical-aid outpatients; 77 for car accidents, 87 for accidents at work. Zero:
// not claimed (the patient paid it all).
int claimCategory(const Visit& v) {
    switch (v.gb1) {
    case 0:
    case 6:
        return 0;
    case 12:
        return 77;
    case 14:
        return 87;
    case 2:
    case 3:
    case 4:
    case 5:
        return 38;
    case 8:
    case 9:
        return 31;
    default:
        break;
    }
    const bool government = v.cover.cover == Cover::Government;
    if (v.inpatient()) return government ? 20 : 10;
    const bool old = v.p->age(v.day) >= 65;
    return government ? (old ? 27 : 22) : (old ? 17 : 11);
}

// The insurer a claim goes to: the patient's insurer or medical-aid office, the car insurer or
// the workers' compensation office.
QString claimInsurer(const Visit& v) {
    if (v.gb1 == 12) {
        static const QString car[3] = {u"71100"_qs, u"71200"_qs, u"71300"_qs};
        return car[v.p->code.right(1).toInt() % 3];
    }
    if (v.gb1 == 14) return u"81100"_qs;
    return v.cover.insurer;
}

void writeClaimFile(const QString& path, const std::vector<const Visit*>& visits, Rng& rng, int year, int month);

void writeVisits(const Params& p, Rng& rng, DataSet& ds, std::vector<Visit>& visits) {
    const QString root = ds.root;
    // visits by year, with their orders, claims and claim details by month
    std::vector<std::vector<const Visit*>> byMonth(24);
    for (int year = 2025; year <= std::min(2026, p.last.year()); ++year) {
        Db db(root + QStringLiteral("/YEAR/list%1.mdb").arg(year));
        Table t(db, QStringLiteral("list"),
                {QStringLiteral("key:i"),    QStringLiteral("code:t"),     QStringLiteral("nm:t"),
                 QStringLiteral("ymd:t"),    QStringLiteral("sw1:i"),      QStringLiteral("gb1:i"),
                 QStringLiteral("tn1:i"),    QStringLiteral("gb2:i"),      QStringLiteral("gb3:i"),
                 QStringLiteral("gb5:i"),    QStringLiteral("ascode:t"),   QStringLiteral("sw4:i"),
                 QStringLiteral("tn4:i"),    QStringLiteral("totprice:i"), QStringLiteral("bprice:i"),
                 QStringLiteral("cprice:i"), QStringLiteral("mprice:i"),   QStringLiteral("hprice:i"),
                 QStringLiteral("iprice:i"), QStringLiteral("sprice:i"),   QStringLiteral("dc:i")});
        qint64 key = 1;
        for (const Visit& x : visits) {
            if (x.day.year() != year) continue;
            t.insert({key++,
                      x.p->code,
                      x.p->name,
                      x.ymd,
                      qint64(x.sw1),
                      qint64(x.gb1),
                      qint64(x.tn1),
                      qint64(x.dept),
                      qint64(x.gb3),
                      qint64(x.gb5),
                      QStringLiteral("A%1").arg(x.gb1, 2, 10, QChar(u'0')),
                      qint64(rng.range(1, 3)),
                      qint64(x.tn4),
                      x.tot,
                      x.b,
                      x.c,
                      x.m,
                      x.h,
                      x.i,
                      x.s,
                      x.dc});
            if (x.sw1 == 9) byMonth[size_t((year - 2025) * 12 + x.day.month() - 1)].push_back(&x);
        }
        t.index(QStringLiteral("ymd"), QStringLiteral("ymd"));
        t.index(QStringLiteral("code"), QStringLiteral("code"));
    }
    // monthly orders (slips only for a bounded number of patients at large scales)
    const int orderPatients = 3000;
    QHash<QString, int> patientIndex;
    for (int k = 0; k < int(ds.patients.size()); ++k)
        patientIndex.insert(ds.patients[size_t(k)].code, k);
    for (int mi = 0; mi < 24; ++mi) {
        const int year = 2025 + mi / 12, month = mi % 12 + 1;
        const QDate monthStart(year, month, 1);
        if (monthStart > p.last) break;
        const QString yymm = QStringLiteral("%1%2").arg(year % 100, 2, 10, QChar(u'0')).arg(month, 2, 10, QChar(u'0'));
        const std::vector<const Visit*>& visits = byMonth[size_t(mi)];
        {
            Db db(root + QStringLiteral("/MONTH/slip%1.mdb").arg(yymm));
            QStringList slipCols = {QStringLiteral("ymd:t"),   QStringLiteral("code:t"),
                                    QStringLiteral("no:i"),    QStringLiteral("defday:t"),
                                    QStringLiteral("Johap:t"), QStringLiteral("boho_sung:t"),
                                    QStringLiteral("pnm:t"),   QStringLiteral("gb1:i"),
                                    QStringLiteral("gb2:i"),   QStringLiteral("gb3:i")};
            slipCols << numbered(QStringLiteral("code"), 1, 30, QStringLiteral("t"))
                     << numbered(QStringLiteral("nm"), 1, 30, QStringLiteral("t"))
                     << numbered(QStringLiteral("dos"), 1, 30, QStringLiteral("r"))
                     << numbered(QStringLiteral("day"), 1, 30, QStringLiteral("i"))
                     << numbered(QStringLiteral("yb"), 1, 30, QStringLiteral("t"))
                     << numbered(QStringLiteral("sw"), 1, 30, QStringLiteral("i"));
            Table slip(db, QStringLiteral("slip"), slipCols);
            QStringList preCols = {QStringLiteral("code:t"), QStringLiteral("ymd:t")};
            preCols << numbered(QStringLiteral("pre"), 1, 30, QStringLiteral("t"));
            Table pre(db, QStringLiteral("present"), preCols);
            QStringList disCols = {QStringLiteral("code:t"), QStringLiteral("sw:i")};
            disCols << numbered(QStringLiteral("code"), 1, 12, QStringLiteral("t"))
                    << numbered(QStringLiteral("nm"), 1, 12, QStringLiteral("t"))
                    << numbered(QStringLiteral("day"), 1, 12, QStringLiteral("t"));
            Table dis(db, QStringLiteral("dis"), disCols);
            // The diagnoses of the month, each patient's in one row, in the order first made.
            QMap<QString, std::vector<std::pair<const Disease*, QString>>> diagnosed;
            QStringList order;
            for (const Visit* x : visits) {
                if (patientIndex.value(x->p->code) >= orderPatients) continue;
                auto r = slip.row();
                r.set(QStringLiteral("ymd"), x->ymd)
                    .set(QStringLiteral("code"), x->p->code)
                    .set(QStringLiteral("no"), qint64(1))
                    .set(QStringLiteral("defday"), formatDay(x->ymd))
                    .set(QStringLiteral("Johap"), x->cover.insurer)
                    .set(QStringLiteral("boho_sung"), QString())
                    .set(QStringLiteral("pnm"), x->p->insured)
                    .set(QStringLiteral("gb1"), qint64(x->gb1))
                    .set(QStringLiteral("gb2"), qint64(x->tn1 > 6 ? 4 : x->tn1))
                    .set(QStringLiteral("gb3"), qint64(x->gb3));
                // the visit's own lines, the consultation first
                const int items = int(x->lines.size());
                for (int k = 1; k <= items; ++k) {
                    const Line& l = x->lines[size_t(k - 1)];
                    const bool marked = k > 1 && rng.chance(10);
                    r.set(QStringLiteral("code%1").arg(k), marked ? l.fee->code + QStringLiteral("+") : l.fee->code)
                        .set(QStringLiteral("nm%1").arg(k), l.fee->name)
                        .set(QStringLiteral("dos%1").arg(k), l.dos)
                        .set(QStringLiteral("day%1").arg(k), qint64(l.day))
                        .set(QStringLiteral("yb%1").arg(k), QStringLiteral("1"))
                        .set(QStringLiteral("sw%1").arg(k), qint64(k > 1 && rng.chance(10) ? 1 : 0));
                }
                if (x->drugDays() > 0) r.set(QStringLiteral("nm%1").arg(items + 1), QStringLiteral("식후 30분 복용"));
                r.insert();
                const QStringList said = presentIllness(rng, *x);
                if (!said.isEmpty() && rng.chance(75)) {
                    auto q = pre.row();
                    q.set(QStringLiteral("code"), x->p->code).set(QStringLiteral("ymd"), x->ymd);
                    for (int k = 0; k < said.size(); ++k)
                        q.set(QStringLiteral("pre%1").arg(k + 1), said[k]);
                    q.insert();
                }
                auto& list = diagnosed[x->p->code];
                if (list.empty()) order << x->p->code;
                for (const Disease* d : {x->dx1, x->dx2}) {
                    if (!d || list.size() >= 12) continue;
                    bool known = false;
                    for (const auto& e : list)
                        known = known || e.first == d;
                    if (!known) list.push_back({d, x->ymd});
                }
            }
            for (const QString& code : order) {
                auto q = dis.row();
                q.set(QStringLiteral("code"), code).set(QStringLiteral("sw"), qint64(1));
                const auto& list = diagnosed[code];
                for (size_t k = 0; k < list.size(); ++k)
                    q.set(QStringLiteral("code%1").arg(k + 1), list[k].first->code)
                        .set(QStringLiteral("nm%1").arg(k + 1), list[k].first->name)
                        .set(QStringLiteral("day%1").arg(k + 1), list[k].second);
                q.insert();
            }
            slip.index(QStringLiteral("code"), QStringLiteral("code, ymd"));
            pre.index(QStringLiteral("code"), QStringLiteral("code, ymd"));
            dis.namedIndex(QStringLiteral("code"), QStringLiteral("code"));
        }
        // claim details of the month (every claimed visit of the month, as the visits are made)
        {
            Db db(root + QStringLiteral("/ASKMONTH/ask%1.mdb").arg(yymm));
            QStringList headCols = {QStringLiteral("key:i"),   QStringLiteral("code:t"),
                                    QStringLiteral("ymd:t"),   QStringLiteral("nae_bun:i"),
                                    QStringLiteral("johap:t"), QStringLiteral("johap_bun:i"),
                                    QStringLiteral("jong:i"),  QStringLiteral("yulyek:i")};
            headCols << numbered(QStringLiteral("he"), 2, 35, QStringLiteral("i"))
                     << numbered(QStringLiteral("i"), 2, 35, QStringLiteral("i"))
                     << numbered(QStringLiteral("ii"), 2, 35, QStringLiteral("i"))
                     << QStringList{QStringLiteral("he60:i"), QStringLiteral("i60:i"), QStringLiteral("ii60:i"),
                                    QStringLiteral("so1:i"),  QStringLiteral("so2:i"), QStringLiteral("pga:i"),
                                    QStringLiteral("tot:i"),  QStringLiteral("bu:i"),  QStringLiteral("jang:i"),
                                    QStringLiteral("dae:i"),  QStringLiteral("cho:i"), QStringLiteral("tn5:i"),
                                    QStringLiteral("tn4:i"),  QStringLiteral("tt1:t")};
            Table head(db, QStringLiteral("ask_head"), headCols);
            Table nae(db, QStringLiteral("ask_nae"),
                      {QStringLiteral("key:i"), QStringLiteral("code:t"), QStringLiteral("ymd:t"),
                       QStringLiteral("mcode:t"), QStringLiteral("ycode:t"), QStringLiteral("mem:t"),
                       QStringLiteral("dos:r"), QStringLiteral("day:i"), QStringLiteral("tot:i"),
                       QStringLiteral("price:i"), QStringLiteral("hang:t"), QStringLiteral("tt1:t"),
                       QStringLiteral("tn2:i")});
            Table dis(db, QStringLiteral("dis"),
                      {QStringLiteral("code:t"), QStringLiteral("dday:t"), QStringLiteral("dcode:t")});
            qint64 hk = 1, nk = 1;
            for (const Visit* x : visits) {
                auto r = head.row();
                r.set(QStringLiteral("key"), hk++)
                    .set(QStringLiteral("code"), x->p->code)
                    .set(QStringLiteral("ymd"), x->ymd)
                    .set(QStringLiteral("nae_bun"), qint64(x->gb1))
                    .set(QStringLiteral("johap"), claimInsurer(*x))
                    .set(QStringLiteral("johap_bun"), qint64(claimCategory(*x)))
                    .set(QStringLiteral("jong"), qint64(x->cover.jong))
                    .set(QStringLiteral("yulyek"), qint64(1))
                    .set(QStringLiteral("he60"), qint64(0))
                    .set(QStringLiteral("pga"), qint64(0))
                    .set(QStringLiteral("tot"), x->tot)
                    .set(QStringLiteral("bu"), x->b)
                    .set(QStringLiteral("jang"), qint64(0))
                    .set(QStringLiteral("dae"), qint64(0))
                    .set(QStringLiteral("cho"), x->c)
                    .set(QStringLiteral("tn5"), qint64(1))
                    .set(QStringLiteral("tn4"), qint64(x->drugDays()))
                    .set(QStringLiteral("tt1"), x->dx1->code);
                // Per claim item: how many lines, the insured amount (급여) and the amount the
                // patient pays alone (비급여); their sums are the subtotals.
                qint64 count[36] = {}, insured[36] = {}, own[36] = {};
                for (const Line& l : x->lines) {
                    const int item = l.fee->claimItem;
                    ++count[item];
                    (l.fee->covered ? insured[item] : own[item]) += l.amount();
                }
                qint64 so1 = 0, so2 = 0;
                for (int item = 2; item <= 35; ++item) {
                    r.set(QStringLiteral("he%1").arg(item), count[item])
                        .set(QStringLiteral("i%1").arg(item), insured[item])
                        .set(QStringLiteral("ii%1").arg(item), own[item]);
                    so1 += insured[item];
                    so2 += own[item];
                }
                r.set(QStringLiteral("so1"), so1).set(QStringLiteral("so2"), so2);
                r.insert();
                // the visit's fee lines, each under its claim item; the consultation once
                for (const Line& l : x->lines) {
                    const Fee& f = *l.fee;
                    const int tn2 = f.claimItem == 2 || rng.chance(80) ? 0 : rng.range(1, 3);
                    QString mcode = f.code;
                    if (tn2 == 1 || tn2 == 3) mcode += rng.chance(50) ? QStringLiteral("+") : QStringLiteral("-");
                    nae.insert({nk++, x->p->code, x->ymd, mcode, f.code.left(4), QString(), l.dos, qint64(l.day),
                                qint64(std::llround(f.price * l.dos)), l.amount(),
                                QStringLiteral("%1").arg(f.claimItem, 2, 10, QChar(u'0')),
                                QStringLiteral("%1").arg(f.covered ? 1 : 2), qint64(tn2)});
                }
                for (const Disease* d : {x->dx1, x->dx2})
                    if (d) dis.insert({x->p->code, x->ymd, d->code});
            }
            head.index(QStringLiteral("ymd"), QStringLiteral("ymd"));
            nae.index(QStringLiteral("ymd"), QStringLiteral("ymd"));
            dis.index(QStringLiteral("dday"), QStringLiteral("dday"));
        }
        // The claim file of the month, made once the month is over: one statement per patient
        // and payer. Re-claims (months 3 and 9) and an additional claim (month 6) a month later.
        const QDate monthEnd = monthStart.addMonths(1).addDays(-1);
        if (monthEnd >= p.today) continue;
        writeClaimFile(root + QStringLiteral("/CLAIM/ask%1.mdb").arg(yymm), visits, rng, year, month);
        if (monthEnd.addMonths(1) >= p.today) continue;
        if (month == 3 || month == 9)
            writeClaimFile(
                root + QStringLiteral("/CLAIM/ASKRE%1.MDB").arg(yymm),
                std::vector<const Visit*>(visits.begin(), visits.begin() + std::min<size_t>(visits.size(), 20)), rng,
                year, month);
        if (month == 6)
            writeClaimFile(
                root + QStringLiteral("/CLAIM/askad%1.mdb").arg(yymm),
                std::vector<const Visit*>(visits.begin(), visits.begin() + std::min<size_t>(visits.size(), 10)), rng,
                year, month);
    }
}

// The charging class of a statement of patients of 65 and over (yulyek): fixed amount (3) when
// no visit cost more than 15,000 won, rate and amount (21: up to 20,000 won, 22: up to 25,000),
// else rate (1), which every other statement has.
int chargingClass(int category, qint64 dearest) {
    if (category != 17 && category != 27) return 1;
    return dearest <= 15000 ? 3 : dearest <= 20000 ? 21 : dearest <= 25000 ? 22 : 1;
}

void writeClaimFile(const QString& path, const std::vector<const Visit*>& visits, Rng& rng, int year, int month) {
    Db db(path);
    Table head(db, QStringLiteral("ask_head"),
               {QStringLiteral("key:i"),       QStringLiteral("code:t"),      QStringLiteral("johap:t"),
                QStringLiteral("johap_bun:i"), QStringLiteral("jong:i"),      QStringLiteral("yulyek:i"),
                QStringLiteral("tot:i"),       QStringLiteral("bu:i"),        QStringLiteral("cho:i"),
                QStringLiteral("jang:i"),      QStringLiteral("tn5:i"),       QStringLiteral("tn4:i"),
                QStringLiteral("he2:i"),       QStringLiteral("he3:i"),       QStringLiteral("tt1:t"),
                QStringLiteral("tt3:t"),       QStringLiteral("naewon:t"),    QStringLiteral("nm:t"),
                QStringLiteral("pnm:t"),       QStringLiteral("boho_sung:t"), QStringLiteral("JuMin:t")});
    Table nae(db, QStringLiteral("ask_nae"),
              {QStringLiteral("key:i"), QStringLiteral("code:t"), QStringLiteral("mcode:t")});
    // one statement per patient, payer and month
    QHash<QString, std::vector<const Visit*>> byStatement;
    QStringList order;
    for (const Visit* v : visits) {
        const int category = claimCategory(*v);
        if (!category) continue;
        const QString key = v->p->code + u'|' + claimInsurer(*v) + u'|' + QString::number(category / 10);
        if (!byStatement.contains(key)) order << key;
        byStatement[key].push_back(v);
    }
    qint64 key = 1;
    for (const QString& k : order) {
        const auto& vs = byStatement[k];
        const Visit& first = *vs.front();
        qint64 tot = 0, bu = 0, firstDays = 0, drugDays = 0, dearest = 0;
        QStringList codes; // the fee items claimed, each once
        QSet<QDate> days;
        QHash<const Disease*, int> seen;
        const Disease* main = nullptr;
        for (const Visit* v : vs) {
            tot += v->tot;
            bu += v->b;
            dearest = std::max(dearest, v->tot);
            if (!days.contains(v->day)) {
                days.insert(v->day);
                if (v->first()) ++firstDays;
            }
            drugDays += v->inpatient() ? v->stay : v->drugDays();
            for (const Line& l : v->lines)
                if (l.fee->covered && !codes.contains(l.fee->code)) codes << l.fee->code;
            // The statement's main diagnosis: the psychiatric one of a psychiatric claim, else
            // the one most treated.
            const int n = ++seen[v->dx1];
            if (!main || n > seen.value(main)) main = v->dx1;
        }
        const int category = claimCategory(first);
        if (category == 38 && first.p->psych) main = first.p->psych;
        const int jong = category / 10 == 3 ? first.cover.jong : 0;
        const qint64 jang = (jong == 6 || jong == 8) ? bu / 2 : 0;
        // The claims write the code without its dot, with the side of a disease of one ear, eye
        // or knee (- left, + right, * both).
        QString tt1 = QString(main->code).remove(u'.');
        if (main->code == QLatin1String("H66.9") || main->code == QLatin1String("H10.9") ||
            main->code == QLatin1String("M17.9"))
            tt1 += rng.pick(std::vector<QString>{u"-"_qs, u"-"_qs, u"+"_qs, u"+"_qs, u"*"_qs});
        // A few statements were written without their insurer's code (the national corporation).
        const QString johap = category / 10 == 1 && rng.chance(3) ? QString() : claimInsurer(first);
        const qint64 statement = key++;
        const qint64 visitDays = first.inpatient() ? first.stay : qint64(days.size());
        head.insert({statement,
                     first.p->code,
                     johap,
                     qint64(category),
                     qint64(jong),
                     qint64(chargingClass(category, dearest)),
                     tot,
                     bu,
                     tot - bu - jang,
                     jang,
                     visitDays,
                     drugDays,
                     firstDays,
                     qint64(days.size()) - firstDays,
                     tt1,
                     first.inpatient() ? d8(first.day) : QString(),
                     first.ymd.mid(6, 2) + QStringLiteral("/"),
                     first.p->name,
                     first.p->insured,
                     category / 10 == 3 ? QStringLiteral("%1").arg(rng.range(100000, 999999)) : QString(),
                     first.p->id});
        for (const QString& c : codes)
            nae.insert({statement, first.p->code, c});
    }
    (void)year;
    (void)month;
}

// ------------------------------------------------------------------ the data set's own files

void writeReservations(const DataSet& ds, const Params& p, Rng& rng, const std::vector<Visit>& visits,
                       const std::vector<Planned>& planned) {
    Db db(ds.root + QStringLiteral("/reserve.mdb"));
    Table t(db, QStringLiteral("reserve"), {QStringLiteral("code:t"), QStringLiteral("ymd:t")});
    // The reservations of the last two months that were kept (planned visits: chronic,
    // psychiatric, prenatal)...
    for (const Visit& v : visits)
        if ((v.reason == Reason::Chronic || v.reason == Reason::Psych || v.reason == Reason::Prenatal) &&
            v.day > p.last.addDays(-60) && rng.chance(70))
            t.insert({v.p->code, v.ymd});
    // ...and those ahead, on the clinic's working days; one patient who booked a second day too.
    bool second = false;
    for (const Planned& x : planned) {
        t.insert({x.p->code, d8(x.day)});
        if (!second && x.day > p.today.addDays(2)) {
            t.insert({x.p->code, d8(workingDayOnOrAfter(x.day.addDays(1)))});
            second = true;
        }
    }
}

void writeHistory(const DataSet& ds) {
    Db db(ds.root + QStringLiteral("/history.mdb"));
    Table t(db, QStringLiteral("history"),
            {QStringLiteral("code:t"), QStringLiteral("ymd:t"), QStringLiteral("no:i"), QStringLiteral("nae:t")});
    for (const Patient& pt : ds.patients) {
        QStringList notes;
        // Diagnosed some years before the patient came here.
        const int since = pt.registered.year() - 1 - pt.code.right(1).toInt() % 6;
        if (pt.hypertension) notes << QStringLiteral("고혈압 %1년 진단, 암로디핀 복용 중").arg(since);
        if (pt.diabetes)
            notes << QStringLiteral("당뇨병 %1년 진단, 메트포르민 복용 중").arg(since - pt.code.right(2).toInt() % 3);
        if (pt.lipids) notes << QStringLiteral("고지혈증, 스타틴 복용 중");
        if (pt.psych) notes << QStringLiteral("%1 (타 병원 치료력 있음)").arg(pt.psych->name);
        if (pt.atopic) notes << QStringLiteral("아토피피부염, 보습제 사용");
        if (pt.menopause) notes << QStringLiteral("갱년기 증상, 호르몬 치료는 원하지 않음");
        if (notes.isEmpty()) continue;
        qint64 no = 1;
        for (const QString& n : notes)
            t.insert({pt.code, d8(pt.registered), no++, n});
    }
}

void writeStock(const DataSet& ds) {
    Db db(ds.root + QStringLiteral("/stock.mdb"));
    Table h(db, QStringLiteral("stockhead"),
            {QStringLiteral("code:t"), QStringLiteral("nm:t"), QStringLiteral("ant:t"), QStringLiteral("tel:t")});
    h.insert({QStringLiteral("S01"), QStringLiteral("한빛약품"), QStringLiteral("이준호 과장"),
              QStringLiteral("02-2183-4470")});
    h.insert({QStringLiteral("S02"), QStringLiteral("서울메디팜"), QStringLiteral("박성진 대리"),
              QStringLiteral("031-708-2215")});
    h.namedIndex(QStringLiteral("code"), QStringLiteral("code"));
    Table l(db, QStringLiteral("stocklist"),
            {QStringLiteral("mcode:t"), QStringLiteral("hcode:t"), QStringLiteral("cnt:i"), QStringLiteral("hal:i"),
             QStringLiteral("muse:i"), QStringLiteral("ause:i")});
    if (ds.depts[0] == 3) {
        // the obstetrician's: pain killers, vaginal tablets, pethidine for deliveries
        l.insert({QStringLiteral("641900"), QStringLiteral("S01"), qint64(500), qint64(0), qint64(214), qint64(6)});
        l.insert({QStringLiteral("648100"), QStringLiteral("S02"), qint64(200), qint64(10), qint64(131), qint64(0)});
        l.insert({QStringLiteral("658800"), QStringLiteral("S01"), qint64(20), qint64(0), qint64(9), qint64(0)});
    } else {
        l.insert({QStringLiteral("641900"), QStringLiteral("S01"), qint64(500), qint64(20), qint64(310), qint64(12)});
        l.insert({QStringLiteral("641900"), QStringLiteral("S01"), qint64(1000), qint64(0), qint64(420), qint64(0)});
        l.insert({QStringLiteral("642100"), QStringLiteral("S02"), qint64(300), qint64(15), qint64(240), qint64(6)});
        l.insert({QStringLiteral("643100"), QStringLiteral("S02"), qint64(900), qint64(0), qint64(600), qint64(0)});
        // a supplier since deleted from the list of suppliers
        l.insert({QStringLiteral("655500"), QStringLiteral("S99"), qint64(100), qint64(0), qint64(45), qint64(0)});
    }
    // a line left without its item, as the suite keeps them
    l.insert({QString(), QStringLiteral("S01"), qint64(1), qint64(0), qint64(0), qint64(0)});
}

// Lab results of the visits with blood tests: a blood count (group 1), sugar (group 2), the
// liver (group 3), each group's heading row first.
void writeLab(const DataSet& ds, Rng& rng, const std::vector<Visit>& visits) {
    Db db(ds.root + QStringLiteral("/lab.mdb"));
    Table t(db, QStringLiteral("lab_list"),
            {QStringLiteral("chtno:t"), QStringLiteral("chtnm:t"), QStringLiteral("ymd:t"), QStringLiteral("g:i"),
             QStringLiteral("h:i"), QStringLiteral("no:i"), QStringLiteral("nm:t"), QStringLiteral("kulga:t")});
    for (const Visit& v : visits) {
        if (v.sw1 != 9) continue;
        bool cbc = false, sugar = false, a1c = false, lft = false;
        for (const Line& l : v.lines) {
            cbc = cbc || l.fee->code == QLatin1String("B1010");
            sugar = sugar || l.fee->code == QLatin1String("C3711");
            a1c = a1c || l.fee->code == QLatin1String("C3721");
            lft = lft || l.fee->code == QLatin1String("C2200");
        }
        auto group = [&](int g, const QString& title, const LabItems& items) {
            t.insert({v.p->code, v.p->name, v.ymd, qint64(g), qint64(1), qint64(0), title, QString()});
            for (int i = 0; i < items.size(); ++i)
                t.insert({v.p->code, v.p->name, v.ymd, qint64(g), qint64(0), qint64(i + 1), items[i].first,
                          items[i].second});
        };
        if (cbc) group(1, QStringLiteral("일반혈액"), bloodCount(rng, *v.p));
        if (sugar || a1c) group(2, QStringLiteral("당검사"), glucose(rng, *v.p, a1c));
        if (lft) group(3, QStringLiteral("간기능"), liver(rng));
    }
}

// Measurements (기초검사: height, weight, blood pressure, pulse, temperature, waist) of health
// checks and prenatal visits, with the eyes' and ears' tests of the health checks left and right.
void writeMeasurements(const DataSet& ds, Rng& rng, const std::vector<Visit>& visits) {
    Db db(ds.root + QStringLiteral("/labetc.mdb"));
    QStringList cols = {QStringLiteral("code:t"), QStringLiteral("ymd:t"), QStringLiteral("sw:t")};
    cols << numbered(QStringLiteral("nm"), 1, 20, QStringLiteral("t"));
    Table e(db, QStringLiteral("labetc"), cols);
    QHash<const Patient*, std::pair<double, double>> body; // height and weight of each patient
    for (const Visit& v : visits) {
        if (v.sw1 != 9 || (v.reason != Reason::Checkup && v.reason != Reason::Prenatal)) continue;
        const Patient& p = *v.p;
        if (!body.contains(&p)) {
            const double height = p.female ? rng.range(1500, 1700) / 10.0 : rng.range(1620, 1840) / 10.0;
            const double bmi = rng.range(190, 290) / 10.0;
            body.insert(&p, {height, bmi * height * height / 10000});
        }
        auto [height, weight] = body.value(&p);
        if (v.reason == Reason::Prenatal) weight += rng.range(0, 120) / 10.0;
        const int systolic = p.hypertension ? rng.range(126, 150) : rng.range(104, 128);
        const int diastolic = systolic - rng.range(36, 52);
        auto base = e.row();
        base.set(QStringLiteral("code"), p.code)
            .set(QStringLiteral("ymd"), v.ymd)
            .set(QStringLiteral("sw"), QStringLiteral("기"))
            .set(QStringLiteral("nm1"), QString::number(height, 'f', 1))
            .set(QStringLiteral("nm2"), QString::number(weight, 'f', 1))
            .set(QStringLiteral("nm3"), QStringLiteral("%1/%2").arg(systolic).arg(diastolic))
            .set(QStringLiteral("nm4"), QString::number(rng.range(62, 92)))
            .set(QStringLiteral("nm5"), QString::number(rng.range(360, 372) / 10.0, 'f', 1));
        if (v.reason == Reason::Checkup)
            base.set(QStringLiteral("nm6"), QString::number(std::lround(weight * 0.55 + rng.range(20, 30))));
        base.insert();
        if (v.reason != Reason::Checkup) continue;
        const int age = p.age(v.day);
        for (const QString& side : {QStringLiteral("좌"), QStringLiteral("우")}) {
            auto r = e.row();
            r.set(QStringLiteral("code"), p.code)
                .set(QStringLiteral("ymd"), v.ymd)
                .set(QStringLiteral("sw"), side)
                .set(QStringLiteral("nm1"), QString::number(rng.range(age >= 60 ? 4 : 7, 12) / 10.0, 'f', 1))
                .set(QStringLiteral("nm2"),
                     age >= 70 && rng.chance(20) ? QStringLiteral("비정상") : QStringLiteral("정상"));
            r.insert();
        }
    }
}

// Vaccination records: each vaccine of a patient in one row, its doses in the slots 1..15
// (ymd: the day given or due, chk: 1 given). A child's follow the national schedule from birth
// (given on a working day within a few weeks of being due, the next doses due ahead); adults
// have their yearly influenza shots, pneumococcal and shingles vaccines from 65 and 50, a
// hepatitis B series; women at the obstetrician the HPV series, Tdap in pregnancy.
void writeVaccinations(const QString& path, const std::vector<const Patient*>& patients, const Params& p, Rng& rng) {
    Db db(path);
    QStringList cols = {QStringLiteral("code:t"), QStringLiteral("vcode:t"), QStringLiteral("vnm:t")};
    cols << numbered(QStringLiteral("ymd"), 1, 15, QStringLiteral("t"))
         << numbered(QStringLiteral("chk"), 1, 15, QStringLiteral("i"));
    Table t(db, QStringLiteral("vac_list"), cols);
    struct Vaccine {
        const char* code;
        const char* name;
        std::vector<int> months; // due, in months after birth (children) or after the first dose
    };
    static const Vaccine hepB{"V01", "B형간염", {0, 1, 6}};
    static const Vaccine dtap{"V02", "DTaP", {2, 4, 6, 15, 48}};
    static const Vaccine mmr{"V03", "MMR", {12, 48}};
    static const Vaccine flu{"V04", "인플루엔자", {}};
    static const Vaccine varicella{"V05", "수두", {12}};
    static const Vaccine je{"V06", "일본뇌염", {12, 13, 24, 72}};
    static const Vaccine pneumo{"V07", "폐렴구균", {0}};
    static const Vaccine hpv{"V08", "HPV", {0, 2, 6}};
    static const Vaccine tdap{"V09", "Tdap", {0}};
    static const Vaccine zoster{"V10", "대상포진", {0, 2}};
    auto row = [&](const Patient& pt, const Vaccine& v, const std::vector<QDate>& due) {
        if (due.empty()) return;
        auto r = t.row();
        r.set(QStringLiteral("code"), pt.code)
            .set(QStringLiteral("vcode"), QString::fromLatin1(v.code))
            .set(QStringLiteral("vnm"), QString::fromUtf8(v.name));
        QDate previous; // the day the dose before was given
        for (size_t j = 0; j < 15; ++j) {
            if (j >= due.size()) {
                r.set(QStringLiteral("chk%1").arg(j + 1), qint64(0));
                continue;
            }
            // Due as planned, but never within four weeks of the dose before; given when due or a
            // little later, on a working day. The next dose is due ahead, and one due in the last
            // weeks and not given yet is booked again soon.
            QDate dueDay = due[j];
            if (previous.isValid()) dueDay = std::max(dueDay, previous.addDays(28));
            const QDate given = workingDayOnOrAfter(dueDay.addDays(rng.range(0, 20)));
            const bool recent = dueDay > p.last.addDays(-45);
            if (given <= p.last && !(recent && rng.chance(30))) {
                r.set(QStringLiteral("ymd%1").arg(j + 1), d8(given)).set(QStringLiteral("chk%1").arg(j + 1), qint64(1));
                previous = given;
                continue;
            }
            const QDate ahead = given <= p.last ? workingDayOnOrAfter(p.last.addDays(rng.range(3, 40))) : given;
            r.set(QStringLiteral("ymd%1").arg(j + 1), d8(ahead)).set(QStringLiteral("chk%1").arg(j + 1), qint64(0));
            for (size_t k = j + 1; k < 15; ++k)
                r.set(QStringLiteral("chk%1").arg(k + 1), qint64(0));
            break;
        }
        r.insert();
    };
    auto fromBirth = [&](const Patient& pt, const Vaccine& v) {
        std::vector<QDate> due;
        for (int m : v.months)
            due.push_back(pt.birth.addMonths(m));
        return due;
    };
    auto series = [&](const QDate& start, const Vaccine& v) {
        std::vector<QDate> due;
        for (int m : v.months)
            due.push_back(start.addMonths(m));
        return due;
    };
    // Influenza each autumn from `first` on, up to the year the clinic is in.
    auto yearly = [&](int first, const Patient& pt) {
        std::vector<QDate> due;
        for (int y = std::max(first, pt.registered.year()); y <= p.last.year() && due.size() < 15; ++y)
            due.push_back(QDate(y, 10, rng.range(5, 28)));
        return due;
    };
    for (const Patient* pp : patients) {
        const Patient& pt = *pp;
        const int age = pt.age(p.last);
        if (pt.dept == 2) {
            if (!rng.chance(85)) continue;
            for (const Vaccine* v : {&hepB, &dtap, &mmr, &varicella, &je}) {
                // The child's whole schedule, the doses before the child came here copied from
                // the vaccination booklet.
                const std::vector<QDate> due = fromBirth(pt, *v);
                if (due.front() > p.last.addMonths(6)) continue;
                row(pt, *v, due);
            }
            if (age < 13 && rng.chance(60)) row(pt, flu, yearly(std::max(2019, pt.birth.year() + 1), pt));
        } else if (pt.dept == 1) {
            if (age >= 65 && rng.chance(55)) row(pt, flu, yearly(std::max(2016, pt.birth.year() + 65), pt));
            if (age >= 65 && rng.chance(20))
                row(pt, pneumo, series(randomWorkingDay(rng, pt.registered, p.last), pneumo));
            if (age >= 50 && rng.chance(8))
                row(pt, zoster, series(randomWorkingDay(rng, pt.registered, p.last), zoster));
            if (age >= 19 && age < 40 && rng.chance(6))
                row(pt, hepB,
                    series(randomWorkingDay(rng, std::max(pt.registered, p.last.addYears(-1)), p.last), hepB));
        } else {
            if (age >= 18 && age <= 26 && rng.chance(25))
                row(pt, hpv, series(randomWorkingDay(rng, std::max(pt.registered, p.last.addYears(-2)), p.last), hpv));
            if (age >= 20 && age <= 42 && rng.chance(10))
                row(pt, tdap,
                    series(randomWorkingDay(rng, std::max(pt.registered, p.last.addYears(-2)), p.last), tdap));
            if (rng.chance(15)) row(pt, flu, yearly(2020, pt));
        }
    }
}

// Pregnancies of the obstetrician's patients with their due days, and a delivery note for
// each birth at the clinic.
void writeObstetrics(const DataSet& ds, Rng& rng, const std::vector<Schedule::Pregnancy>& pregnancies) {
    Db db(ds.root + QStringLiteral("/obstet.mdb"));
    Table g(db, QStringLiteral("prgdata"),
            {QStringLiteral("chartno:t"), QStringLiteral("edc:t"), QStringLiteral("lmp:t"), QStringLiteral("pmp:t"),
             QStringLiteral("startm:t"), QStringLiteral("endm:t"), QStringLiteral("para1:i"), QStringLiteral("para2:i"),
             QStringLiteral("para3:i"), QStringLiteral("para4:i"), QStringLiteral("para5:i"), QStringLiteral("para6:i"),
             QStringLiteral("ld:t"), QStringLiteral("cont:t"), QStringLiteral("mary:t"), QStringLiteral("pap:t")});
    Table n(db, QStringLiteral("dvnote"),
            {QStringLiteral("chartno:t"), QStringLiteral("wrdate:t"), QStringLiteral("rowid:i"),
             QStringLiteral("dresult:t")});
    (void)ds;
    for (const auto& x : pregnancies) {
        const QDate pmp = x.lmp.addDays(-rng.range(26, 33));
        const int lost = rng.chance(15) ? 1 : 0;
        const QString last = x.previousBirths == 0 ? QStringLiteral("-")
                             : x.caesarean         ? QStringLiteral("C/S")
                             : rng.chance(70)      ? QStringLiteral("NSVD")
                                                   : QStringLiteral("C/S");
        // startm and endm: the age at the first period and at the menopause (none yet).
        g.insert({x.p->code, d8(x.edc), d8(x.lmp), d8(pmp), QString::number(rng.range(11, 15)), QString(),
                  qint64(x.previousBirths), qint64(0), qint64(lost), qint64(x.previousBirths), qint64(0), qint64(0),
                  last, QStringLiteral("-"), rng.chance(96) ? QStringLiteral("기혼") : QStringLiteral("미혼"),
                  QStringLiteral("정상")});
        if (!x.delivered.isValid()) continue;
        const QString date = d8(x.delivered);
        const int days = int(x.lmp.daysTo(x.delivered));
        n.insert({x.p->code, date, qint64(1), x.caesarean ? QStringLiteral("제왕절개") : QStringLiteral("자연분만")});
        n.insert({x.p->code, date, qint64(2), rng.chance(51) ? QStringLiteral("남아") : QStringLiteral("여아")});
        n.insert({x.p->code, date, qint64(3), QStringLiteral("재태기간 %1주 %2일").arg(days / 7).arg(days % 7)});
        // The weight goes with the weeks carried.
        const double kg = std::clamp(3.3 + (days - 275) * 0.02 + rng.range(-40, 40) / 100.0, 2.4, 4.2);
        n.insert({x.p->code, date, qint64(5), QStringLiteral("%1kg").arg(kg, 0, 'f', 2)});
        n.insert({x.p->code, date, qint64(22),
                  rng.chance(90) ? QStringLiteral("산모 및 신생아 상태 양호")
                                 : QStringLiteral("산모 상태 양호, 신생아 황달 관찰")});
    }
}

// ------------------------------------------------------------------ one data set

void writeDataSet(const Params& p, Rng& rng, DataSet& ds, int patientCount) {
    QDir().mkpath(ds.root);
    makePatients(rng, p, ds, patientCount);
    addLegacyPatients(rng, ds);
    {
        Db db(ds.root + QStringLiteral("/PERSON.mdb"));
        Table t(db, QStringLiteral("person"),
                {QStringLiteral("code:t"), QStringLiteral("nm:t"), QStringLiteral("ymd:t"), QStringLiteral("id:t"),
                 QStringLiteral("pnm5:t"), QStringLiteral("pid:t"), QStringLiteral("jh5:t"), QStringLiteral("jhnm5:t"),
                 QStringLiteral("jhid5:t"), QStringLiteral("tel:t"), QStringLiteral("post:t"),
                 QStringLiteral("addr1:t"), QStringLiteral("addr2:t"), QStringLiteral("gb2:i"),
                 QStringLiteral("gb5:i")});
        for (const Patient& pt : ds.patients) {
            // The person record holds the insurance of the patient's last visit.
            const Coverage& c = pt.coverageOn(p.last);
            t.insert({pt.code, pt.name, d8(pt.registered), pt.id, pt.guardian, pt.insuredBirth, c.insurer, pt.insured,
                      pt.card, pt.tel, pt.post, pt.addr1, pt.addr2, qint64(pt.dept), qint64(pt.room)});
        }
        t.namedIndex(QStringLiteral("code"), QStringLiteral("code"));
        t.index(QStringLiteral("nm"), QStringLiteral("nm"));
        t.index(QStringLiteral("id"), QStringLiteral("id"));
    }
    std::vector<Visit> visits;
    std::vector<Planned> planned;
    Schedule schedule(rng, p, visits, planned);
    for (const Patient& pt : ds.patients)
        schedule.patient(pt);
    if (ds.depts.size() > 1) schedule.holidayClinic(ds.patients, 6 * p.scale);
    // One visit a patient a day: a delivery, else the planned visit (a chronic condition, a
    // psychiatric or prenatal visit) before an ailment, which the patient tells of at it.
    auto rank = [](const Visit& v) { return v.reason == Reason::Delivery ? 0 : v.reason == Reason::Acute ? 2 : 1; };
    std::stable_sort(visits.begin(), visits.end(), [&](const Visit& a, const Visit& b) {
        if (a.day != b.day) return a.day < b.day;
        if (a.p->code != b.p->code) return a.p->code < b.p->code;
        return rank(a) < rank(b);
    });
    visits.erase(std::unique(visits.begin(), visits.end(),
                             [](const Visit& a, const Visit& b) { return a.p == b.p && a.day == b.day; }),
                 visits.end());
    std::sort(planned.begin(), planned.end(), [](const Planned& a, const Planned& b) {
        return a.day != b.day ? a.day < b.day : a.p->code < b.p->code;
    });
    // In date order: a patient's first visit, the first after a month or more away (three for
    // a chronic or psychiatric condition) and a delivery are first visits (초진), the others
    // revisits (재진); a child's evening visit is a night visit, a holiday clinic's a holiday visit.
    QHash<const Patient*, QDate> lastVisit;
    for (Visit& x : visits) {
        const Patient& pt = *x.p;
        const auto seen = lastVisit.constFind(&pt);
        const bool longTerm = x.reason == Reason::Chronic || x.reason == Reason::Psych || x.reason == Reason::Prenatal;
        bool first;
        if (seen != lastVisit.constEnd())
            first = seen->daysTo(x.day) > (longTerm ? 90 : 30);
        else
            first = pt.registered >= kFirstVisitDay.addDays(-30) || !longTerm;
        lastVisit.insert(&pt, x.day);
        if (x.holiday)
            x.tn1 = first ? 3 : 6;
        else if (x.dept == 2 && x.day.dayOfWeek() != Qt::Saturday && rng.chance(4))
            x.tn1 = first ? 2 : 5;
        else
            x.tn1 = first ? 1 : 4;
        x.cover = pt.coverageOn(x.day);
        diagnose(rng, x);
        x.gb1 = insuranceClass(x);
        x.gb3 = pt.special;
        if (x.reason == Reason::Checkup) x.gb3 = 7;
        if (x.reason == Reason::Acute && !x.gb3 && rng.permille(4)) x.gb3 = 9;
        x.lines = treatment(rng, x);
        // Cancelled at the desk before the doctor saw the patient: nothing charged.
        if (!x.inpatient() && rng.permille(8)) {
            x.sw1 = 1;
            x.lines.clear();
            continue;
        }
        // The visit's amounts are its fee lines: the insured ones (급여) make the total, of
        // which the patient pays a share; the patient pays the others (비급여) alone.
        for (const Line& l : x.lines)
            (l.fee->covered ? x.tot : x.s) += l.amount();
        x.tot = x.tot / 10 * 10; // the insured total leaves out what is below ten won
        x.b = patientShare(x);
        x.c = x.tot - x.b;
        x.m = x.b + x.s;
        // Paid at the desk, now and then a part left owing, a refund or a discount.
        x.i = x.m;
        if (x.m > 3000 && rng.permille(15)) x.i = x.m - qint64(rng.range(1, 3)) * 1000;
        x.h = rng.permille(4) ? -qint64(rng.range(1, 3)) * 1000 : 0;
        x.dc = x.m >= 5000 && rng.permille(10) ? 1000 : 0;
        x.tn4 = rng.chance(5) ? 1 : 0;
    }
    writeVisits(p, rng, ds, visits);
    writeReservations(ds, p, rng, visits, planned);
    writeHistory(ds);
    writeStock(ds);
    writeLab(ds, rng, visits);
    writeMeasurements(ds, rng, visits);
    std::vector<const Patient*> own;
    for (const Patient& pt : ds.patients)
        if (pt.dept != 2) own.push_back(&pt);
    writeVaccinations(ds.root + QStringLiteral("/vaccine.mdb"), own, p, rng);
    writeObstetrics(ds, rng, schedule.pregnancies);
}

const char* const kHelp =
    "marvane-demo — 연습용 데모 의원을 만듭니다\n"
    "\n"
    "사용법:\n"
    "  marvane-demo --out 폴더 [--scale N] [--seed N]\n"
    "  marvane-demo --help | --version\n"
    "\n"
    "진짜 환자 자료 없이 Marvane 통계를 익히거나 시험할 수 있게, 진료 프로그램의 자료와 같은 모양의 의원\n"
    "폴더를 만듭니다: 설정(setup.mdb, setup2.mdb, setup3.mdb), 진료과의 자료(환자, 해마다의 진료, 달마다의\n"
    "처방, 청구, 검사, 예방접종), 공통 마스터와 드라이브 표(ini/drives.ini). 진료과는 01.내과, 02.소아과,\n"
    "03.산부인과 셋입니다. 진료 자료는 2025년 1월 1일부터 오늘(MARVANE_TODAY 가 있으면 그 날)까지, 늦어도\n"
    "2026년 12월 31일까지이고, 예약은 그 뒤에도 있습니다. 환자와 진료는 지어낸 것이며, 같은 날 같은 --seed\n"
    "와 --scale 은 언제나 같은 의원을 만듭니다. 폴더는 없거나 비어 있거나 전에 만든 데모 의원이어야 하며,\n"
    "전에 만든 데모 의원은 통째로 새로 씁니다. 다른 파일이 있는 폴더에는 쓰지 않습니다.\n"
    "\n"
    "옵션:\n"
    "  --out 폴더     의원을 만들 폴더 (없으면 만듭니다)\n"
    "  --scale N      자료의 양: 1 은 환자 약 400명이고 N 은 그 N 배 (기본 1)\n"
    "  --seed N       지어낼 자료를 정하는 수 (기본 1)\n"
    "  --help         이 도움말을 보여 줍니다\n"
    "  --version      프로그램 이름과 버전을 보여 줍니다\n"
    "\n"
    "예:\n"
    "  데모 의원을 만들고 그 의원으로 Marvane 통계를 엽니다:\n"
    "    marvane-demo --out ~/데모의원\n"
    "    marvane-stats --app-dir ~/데모의원\n"
    "  자료가 세 배인 다른 의원을 만듭니다:\n"
    "    marvane-demo --out /tmp/큰의원 --scale 3 --seed 5\n";

[[noreturn]] void usage() {
    std::fprintf(stderr, "사용법: marvane-demo --out 폴더 [--scale N] [--seed N] (--help 로 자세히 봅니다)\n");
    std::exit(2);
}

// The file that marks a folder as a demo clinic this program wrote.
const QString kDemoMark = QStringLiteral(".marvane-demo");

// A demo clinic is written whole into a folder of its own: a demo clinic written there before is
// cleared first (none of its files stays to mix with the new one, such as the claim of a month
// that has not ended by the new day); a folder that holds anything else is refused, untouched.
void makeFolderFresh(const QString& out) {
    const QDir dir(out);
    const auto all = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    if (!dir.exists() || dir.isEmpty(all)) return;
    if (!QFileInfo(dir.filePath(kDemoMark)).isFile()) {
        std::fprintf(stderr, "marvane-demo: %s\n",
                     QStringLiteral("폴더 %1 에는 이미 파일이 있고, marvane-demo 가 만든 데모 의원이 아닙니다. "
                                    "그 파일을 지우거나 덮지 않도록 멈춥니다. 새 폴더나 빈 폴더를 주십시오.")
                         .arg(QDir::toNativeSeparators(out))
                         .toUtf8()
                         .constData());
        std::exit(2);
    }
    for (const QFileInfo& e : dir.entryInfoList(all)) {
        const bool gone =
            e.isDir() && !e.isSymLink() ? QDir(e.filePath()).removeRecursively() : QFile::remove(e.filePath());
        if (!gone) die(QStringLiteral("전에 만든 데모 의원의 파일을 지울 수 없음: ") + e.filePath());
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Params p;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&]() -> QString {
            if (i + 1 >= args.size()) usage();
            return args[++i];
        };
        bool ok = true;
        if (a == QLatin1String("--out"))
            p.out = value();
        else if (a == QLatin1String("--scale"))
            p.scale = value().toInt(&ok);
        else if (a == QLatin1String("--seed"))
            p.seed = value().toULongLong(&ok);
        else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::fputs(kHelp, stdout);
            return 0;
        } else if (a == QLatin1String("--version")) {
            std::printf("%s\n", core::versionLine(QStringLiteral("marvane-demo")).toUtf8().constData());
            return 0;
        } else
            usage();
        if (!ok || p.scale < 1) usage();
    }
    if (p.out.isEmpty()) usage();
    p.today = core::programToday();
    if (p.today < kFirstVisitDay)
        die(QStringLiteral("오늘(%1)이 데모 의원의 첫 진료일 %2 보다 앞섭니다. MARVANE_TODAY 로 그 뒤의 날을 주십시오.")
                .arg(p.today.toString(Qt::ISODate), kFirstVisitDay.toString(Qt::ISODate)));
    p.last = std::min(p.today, kLastYearEnd);
    p.out = QDir(p.out).absolutePath();
    makeFolderFresh(p.out);
    QDir().mkpath(p.out + QStringLiteral("/ini"));
    {
        QFile mark(p.out + u'/' + kDemoMark);
        if (!mark.open(QIODevice::WriteOnly)) die(QStringLiteral("쓸 수 없음: ") + mark.fileName());
        mark.write("marvane-demo 가 만든 데모 의원입니다. marvane-demo 로 이 폴더에 다시 쓰면 통째로 바뀝니다.\n");
    }
    {
        QFile drives(p.out + QStringLiteral("/ini/drives.ini"));
        if (!drives.open(QIODevice::WriteOnly)) die(QStringLiteral("쓸 수 없음: ") + drives.fileName());
        drives.write("# 드라이브 표: 진료 프로그램의 드라이브를 이 컴퓨터의 폴더로 옮깁니다.\n"
                     "# 상대 경로는 의원 폴더(이 ini 폴더가 있는 폴더)를 기준으로 합니다.\n"
                     "C:=drive_c\n");
    }
    Rng rng{p.seed};
    writeMasters(p.out + QStringLiteral("/drive_c/Clinic/Master"));
    writeRoutine(p.out + QStringLiteral("/drive_c/Clinic/Master/routine.mdb"));

    DataSet a{p.out + QStringLiteral("/drive_c/Clinic/Data"), QStringLiteral("c:\\clinic\\data"), {}, {1, 2}, 100001};
    DataSet b{p.out + QStringLiteral("/data/dept3"), QStringLiteral("DATA\\DEPT3"), {}, {3}, 500001};
    writeDataSet(p, rng, a, 2600 * p.scale);
    writeDataSet(p, rng, b, 1000 * p.scale);
    // Department 2 keeps its children's vaccinations apart from department 1.
    {
        std::vector<const Patient*> children;
        for (const Patient& pt : a.patients)
            if (pt.dept == 2) children.push_back(&pt);
        Rng r2{p.seed + 7};
        writeVaccinations(p.out + QStringLiteral("/drive_c/Clinic/Ped/vaccine.mdb"), children, p, r2);
    }

    auto common = [](const QString& master) {
        QMap<int, QString> v;
        v.insert(2, QStringLiteral("11362791"));
        v.insert(6, QStringLiteral("마르반의원"));
        v.insert(7, QStringLiteral("06236"));
        v.insert(8, QStringLiteral("서울특별시 강남구 테헤란로 146 4층"));
        v.insert(10, QStringLiteral("02-3452-7715"));
        v.insert(11, QStringLiteral("김민수"));
        v.insert(13, QStringLiteral("01"));
        v.insert(21, master + QStringLiteral("\\johap"));
        v.insert(22, master + QStringLiteral("\\DIS"));
        v.insert(23, master + QStringLiteral("\\medi"));
        v.insert(25, master + QStringLiteral("\\select"));
        v.insert(34, master + QStringLiteral("\\routine"));
        v.insert(353, master + QStringLiteral("\\medi2"));
        // The names of the measurements (기초검사) and of the left and right tests (좌우검사).
        const QStringList base = {QStringLiteral("키"),   QStringLiteral("체중"), QStringLiteral("혈압"),
                                  QStringLiteral("맥박"), QStringLiteral("체온"), QStringLiteral("허리둘레")};
        for (int i = 0; i < base.size(); ++i)
            v.insert(51 + i, base[i]);
        v.insert(171, QStringLiteral("시력"));
        v.insert(172, QStringLiteral("청력"));
        return v;
    };
    auto dataPaths = [](QMap<int, QString>& v, const QString& d) {
        v.insert(26, d + QStringLiteral("\\person"));
        v.insert(27, d + QStringLiteral("\\Reserve"));
        v.insert(28, d + QStringLiteral("\\year\\LIST"));
        v.insert(30, d + QStringLiteral("\\month\\slip"));
        v.insert(31, d + QStringLiteral("\\history"));
        v.insert(33, d + QStringLiteral("\\claim\\ASK"));
        v.insert(35, d + QStringLiteral("\\stock"));
        v.insert(37, d + QStringLiteral("\\lab"));
        v.insert(38, d + QStringLiteral("\\labetc"));
        v.insert(44, d + QStringLiteral("\\vaccine"));
        v.insert(271, d + QStringLiteral("\\obstet"));
        v.insert(351, d + QStringLiteral("\\askmonth\\ask"));
    };
    QMap<int, QString> d1 = common(QStringLiteral("c:\\clinic\\master"));
    dataPaths(d1, QStringLiteral("c:\\clinic\\data"));
    d1.insert(77, QStringLiteral("이수정"));
    QMap<int, QString> d2 = common(QStringLiteral("C:\\CLINIC\\MASTER"));
    dataPaths(d2, QStringLiteral("C:\\Clinic\\Data"));
    d2.insert(26, QStringLiteral("  c:\\clinic\\data\\person  "));
    d2.insert(44, QStringLiteral("c:\\clinic\\ped\\vaccine"));
    d2.insert(11, QStringLiteral("박지현"));
    QMap<int, QString> d3 = common(QStringLiteral("c:\\clinic\\master"));
    dataPaths(d3, QStringLiteral("data\\dept3"));
    d3.insert(11, QStringLiteral("최은영"));
    d3.insert(13, QStringLiteral("04"));
    writeSetup(p, 1, QStringLiteral("01.내과"), d1);
    writeSetup(p, 2, QStringLiteral("02.소아과"), d2);
    writeSetup(p, 3, QStringLiteral("03.산부인과"), d3);
    std::printf("데모 의원을 %s 에 만들었습니다 (배율 %d, 진료는 %s 까지).\n", p.out.toUtf8().constData(), p.scale,
                p.last.toString(Qt::ISODate).toUtf8().constData());
    return 0;
}
