// The demo clinic holds nothing a real clinic could not have: people born before they register
// and coming after, visits on the days a clinic is open and none after the day it was made,
// insurance that rarely changes, lab values that agree, psychiatric claims with psychiatric
// diagnoses, names, telephone numbers and post codes as real records have them, fee names in
// Korean where the reports show them.

#include "testsupport.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// The rows of a query on one of the clinic's files (SQLite, as the demo writes them).
QList<QStringList> rows(const QString& relative, const char* sql) {
    QList<QStringList> out;
    sqlite3* h = nullptr;
    const QString path = testClinic() + u'/' + relative;
    if (!QFile::exists(path) ||
        sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << path;
        return out;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << path << ": " << sqlite3_errmsg(h) << "\n" << sql;
        sqlite3_close(h);
        return out;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList r;
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            r << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
        out << r;
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    return out;
}

// The tests' day (MARVANE_TODAY of every test): the day the test clinic is written.
const QDate kToday(2026, 12, 12);

// The data sets: departments 1 and 2 share one, department 3 has its own.
const char* const kSets[] = {"drive_c/Clinic/Data", "data/dept3"};

QDate day(const QString& ymd) {
    return QDate::fromString(ymd, QStringLiteral("yyyyMMdd"));
}

// The Korean public holidays of 2025 and 2026, as the government's calendar has them.
bool publicHoliday(const QDate& d) {
    static const QSet<QString> days = [] {
        QSet<QString> out;
        for (const char* d :
             {"20250101", "20250127", "20250128", "20250129", "20250130", "20250301", "20250303", "20250505",
              "20250506", "20250603", "20250606", "20250815", "20251003", "20251005", "20251006", "20251007",
              "20251008", "20251009", "20251225", "20260101", "20260216", "20260217", "20260218", "20260301",
              "20260302", "20260505", "20260524", "20260525", "20260603", "20260606", "20260717", "20260815",
              "20260817", "20260924", "20260925", "20260926", "20261003", "20261005", "20261009", "20261225"})
            out.insert(QString::fromLatin1(d));
        return out;
    }();
    return days.contains(d.toString(QStringLiteral("yyyyMMdd")));
}
bool closed(const QDate& d) {
    return d.dayOfWeek() == Qt::Sunday || publicHoliday(d);
}

// A resident registration number's birth date (invalid for a malformed number).
QDate birthOf(const QString& id) {
    if (id.size() != 13) return {};
    const int c = id.mid(6, 1).toInt();
    const int century = c == 1 || c == 2 || c == 5 || c == 6 ? 1900 : c == 3 || c == 4 || c == 7 || c == 8 ? 2000 : 0;
    if (!century) return {};
    return QDate(century + id.left(2).toInt(), id.mid(2, 2).toInt(), id.mid(4, 2).toInt());
}

// Every visit of a data set: chart number, day, insurance class (gb1), cancelled (sw1 1).
struct Visit {
    QString code;
    QDate day;
    int gb1;
    bool cancelled;
};
QList<Visit> visits(const char* set) {
    QList<Visit> out;
    for (const char* year : {"2025", "2026"})
        for (const QStringList& r :
             rows(QStringLiteral("%1/YEAR/list%2.mdb").arg(QLatin1String(set), QLatin1String(year)),
                  "select code, ymd, gb1, sw1 from list"))
            out.append({r[0], day(r[1]), r[2].toInt(), r[3] == QLatin1String("1")});
    return out;
}

} // namespace

TEST(DemoClinic, PeopleAreBornBeforeTheyRegisterAndComeAfter) {
    static const int weights[12] = {2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5};
    for (const char* set : kSets) {
        QHash<QString, QDate> registered;
        for (const QStringList& p :
             rows(QStringLiteral("%1/PERSON.mdb").arg(QLatin1String(set)), "select code, id, ymd from person")) {
            const QDate birth = birthOf(p[1]), reg = day(p[2]);
            ASSERT_TRUE(birth.isValid()) << p[0] << " " << p[1];
            EXPECT_LE(birth, reg) << p[0] << ": registered before born";
            EXPECT_LE(reg, kToday) << p[0];
            if (reg.year() >= 2025) {
                EXPECT_FALSE(closed(reg)) << p[0] << " registered on a closed day " << p[2];
            }
            // Numbers given before October 2020 end in their check digit.
            if (birth < QDate(2020, 10, 1)) {
                int sum = 0;
                for (int i = 0; i < 12; ++i)
                    sum += p[1][i].digitValue() * weights[i];
                const bool foreign = p[1][6].digitValue() >= 5;
                EXPECT_EQ(p[1][12].digitValue(), ((foreign ? 13 : 11) - sum % 11) % 10) << p[0] << " " << p[1];
            }
            registered.insert(p[0], reg);
        }
        ASSERT_GT(registered.size(), 100) << set;
        for (const Visit& v : visits(set))
            EXPECT_GE(v.day, registered.value(v.code)) << v.code << " came before registering";
    }
}

// Outpatients come on the days the clinic is open (Monday to Saturday, no public holiday),
// busiest on Mondays, half as many on Saturday mornings; a holiday clinic on a few holidays;
// nothing after the day the clinic was made, reservations aside; the month's claim file once
// the month is over.
TEST(DemoClinic, VisitsFallOnOpenDaysUpToTheDayTheClinicWasMade) {
    for (const char* set : kSets) {
        const QString s = QLatin1String(set);
        QHash<QDate, int> onClosedDays;
        int weekday[8] = {};
        QSet<QString> months, seen;
        for (const Visit& v : visits(set)) {
            EXPECT_LE(v.day, kToday) << v.code << " " << v.day.toString(Qt::ISODate);
            const QString once = v.code + v.day.toString(Qt::ISODate);
            EXPECT_FALSE(seen.contains(once)) << v.code << " came twice on " << v.day.toString(Qt::ISODate);
            seen.insert(once);
            if (closed(v.day)) ++onClosedDays[v.day];
            if (!v.cancelled) ++weekday[v.day.dayOfWeek()];
            months.insert(v.day.toString(QStringLiteral("yyyyMM")));
        }
        EXPECT_LE(onClosedDays.size(), 4) << s << ": open on more than a few holidays";
        for (auto it = onClosedDays.begin(); it != onClosedDays.end(); ++it) {
            EXPECT_NE(it.key().dayOfWeek(), Qt::Sunday) << s;
            EXPECT_LE(it.value(), 20) << s << " " << it.key().toString(Qt::ISODate);
        }
        const double midweek = (weekday[Qt::Tuesday] + weekday[Qt::Wednesday] + weekday[Qt::Thursday]) / 3.0;
        EXPECT_GT(weekday[Qt::Monday], 1.2 * midweek) << s;
        EXPECT_LT(weekday[Qt::Saturday], 0.9 * midweek) << s;
        EXPECT_EQ(months.size(), 24) << s << ": a month without visits";
        // The orders and claim details of the visits: none after today either.
        for (const char* file : {"MONTH/slip2612.mdb", "ASKMONTH/ask2612.mdb"}) {
            const char* table =
                QByteArray(file).startsWith("MONTH") ? "select max(ymd) from slip" : "select max(ymd) from ask_head";
            EXPECT_LE(rows(s + u'/' + QLatin1String(file), table).value(0).value(0), kToday.toString(u"yyyyMMdd"_qs))
                << file;
        }
        EXPECT_TRUE(QFile::exists(testClinic() + u'/' + s + u"/CLAIM/ask2611.mdb"_qs)) << s;
        EXPECT_FALSE(QFile::exists(testClinic() + u'/' + s + u"/CLAIM/ask2612.mdb"_qs))
            << s << ": a claim before the month ends";
        const QList<QStringList> reserved = rows(s + u"/reserve.mdb"_qs, "select code, ymd from reserve");
        int ahead = 0;
        for (const QStringList& r : reserved) {
            EXPECT_FALSE(closed(day(r[1]))) << r[0] << " reserved on a closed day " << r[1];
            if (day(r[1]) > kToday) ++ahead;
        }
        EXPECT_GT(ahead, 0) << s << ": no reservations ahead";
    }
}

// A few patients a year change their insurance; the others keep theirs.
TEST(DemoClinic, InsuranceRarelyChanges) {
    for (const char* set : kSets) {
        QHash<QString, QSet<int>> kinds;
        QHash<QString, QSet<QString>> insurers;
        for (const Visit& v : visits(set))
            if (!v.cancelled && v.gb1 >= 1 && v.gb1 <= 5) kinds[v.code].insert(v.gb1);
        for (int m = 1; m <= 12; ++m)
            for (const QString& year : {u"25"_qs, u"26"_qs})
                for (const QStringList& r : rows(QStringLiteral("%1/MONTH/slip%2%3.mdb")
                                                     .arg(QLatin1String(set), year)
                                                     .arg(m, 2, 10, QChar(u'0')),
                                                 "select code, Johap from slip where gb1 between 1 and 5"))
                    insurers[r[0]].insert(r[1]);
        int changedKind = 0, changedInsurer = 0;
        for (const auto& k : kinds)
            changedKind += k.size() > 1;
        for (const auto& i : insurers)
            changedInsurer += i.size() > 1;
        EXPECT_LE(changedKind, 6) << set;
        EXPECT_LE(changedInsurer, 12) << set;
        EXPECT_GT(insurers.size(), 200) << set;
    }
}

// A blood count's haematocrit is about three times its haemoglobin, the red cells of a size a
// person has; the sugar and HbA1c of one day agree.
TEST(DemoClinic, LabValuesAgree) {
    int counts = 0;
    for (const char* set : kSets) {
        QHash<QString, QHash<QString, double>> tests; // chart and day -> item -> value
        for (const QStringList& r : rows(QStringLiteral("%1/lab.mdb").arg(QLatin1String(set)),
                                         "select chtno, ymd, nm, kulga from lab_list where h = 0"))
            tests[r[0] + u' ' + r[1]].insert(r[2], r[3].toDouble());
        for (auto it = tests.begin(); it != tests.end(); ++it) {
            const auto& t = it.value();
            if (t.contains(u"Hb"_qs)) {
                ++counts;
                const double hb = t[u"Hb"_qs], hct = t[u"Hct"_qs], rbc = t[u"RBC"_qs];
                EXPECT_GE(hb, 7) << it.key();
                EXPECT_LE(hb, 19) << it.key();
                EXPECT_LE(std::abs(hct - 3 * hb), 2.0) << it.key() << ": Hb " << hb << ", Hct " << hct;
                const double mcv = hct * 10 / rbc;
                EXPECT_TRUE(mcv > 65 && mcv < 105) << it.key() << ": MCV " << mcv;
                EXPECT_TRUE(t[u"WBC"_qs] > 3 && t[u"WBC"_qs] < 20) << it.key();
                EXPECT_TRUE(t[u"PLT"_qs] > 100 && t[u"PLT"_qs] < 500) << it.key();
            }
            if (t.contains(u"HbA1c"_qs)) {
                const double expected = (t[u"Glucose"_qs] + 46.7) / 28.7;
                EXPECT_LE(std::abs(t[u"HbA1c"_qs] - expected), 1.5) << it.key();
            }
        }
    }
    EXPECT_GT(counts, 100);
}

// The psychiatric medical-aid claims (statements of categories 30 to 39, reports 54 and 55)
// are psychiatric: an F code of the diagnoses' master, an adult patient.
TEST(DemoClinic, PsychiatricClaimsCarryPsychiatricDiagnoses) {
    QHash<QString, QString> names;
    for (const QStringList& r : rows(u"drive_c/Clinic/Master/dis.mdb"_qs, "select code, nmk from dis"))
        names.insert(QString(r[0]).remove(u'.'), r[1]);
    int claims = 0;
    for (const char* set : kSets)
        for (int m = 1; m <= 11; ++m) {
            const QString file =
                QStringLiteral("%1/CLAIM/ask26%2.mdb").arg(QLatin1String(set)).arg(m, 2, 10, QChar(u'0'));
            for (const QStringList& r :
                 rows(file, "select code, tt1, JuMin from ask_head where johap_bun >= 30 and johap_bun <= 39")) {
                ++claims;
                const QString code = QString(r[1]).remove(u'*').remove(u'+').remove(u'-');
                EXPECT_TRUE(code.startsWith(u'F')) << file << " " << r[0] << ": " << r[1];
                EXPECT_FALSE(names.value(code).isEmpty()) << r[1];
                EXPECT_GE(birthOf(r[2]).daysTo(QDate(2026, m, 1)) / 365, 18) << r[0];
            }
        }
    EXPECT_GT(claims, 20);
}

// Names, telephone numbers, chart numbers and post codes as a clinic's records have them: no
// placeholders, the telephone area code and the post code of the address's region, today's
// five-digit post codes and a few of the old six-digit ones with lot-number addresses.
TEST(DemoClinic, RecordsLookLikeAClinics) {
    const QRegularExpression mobile(u"^010-[2-9]\\d{3}-\\d{4}$"_qs), landline(u"^(0\\d{1,2})-\\d{3,4}-\\d{4}$"_qs),
        placeholderNumber(u"(123-4567|1234-5678|555-1234|111-2222|333-4444|(\\d)\\2\\2\\2?-(\\d)\\3\\3\\3)$"_qs),
        chart(u"^\\d{6}$|^[a-z]\\d{5}$"_qs), oldAddress(u"[동가] \\d+(-\\d+)?$"_qs);
    const struct {
        const char *city, *area, *post, *oldPost;
    } regions[] = {{"서울특별시", "02", "^0[1-8]\\d{3}$", "^1[0-5]\\d-?\\d{3}$"},
                   {"경기도", "031", "^1[0-8]\\d{3}$", "^4[4-8]\\d-?\\d{3}$"},
                   {"인천광역시", "032", "^2[1-3]\\d{3}$", "^40\\d-?\\d{3}$"},
                   {"부산광역시", "051", "^4[6-9]\\d{3}$", "^6[01]\\d-?\\d{3}$"},
                   {"대구광역시", "053", "^4[1-3]\\d{3}$", "^70\\d-?\\d{3}$"}};
    int five = 0, six = 0, sixWithDash = 0;
    for (const char* set : kSets)
        for (const QStringList& p : rows(QStringLiteral("%1/PERSON.mdb").arg(QLatin1String(set)),
                                         "select code, nm, tel, post, addr1, pnm5, jhnm5, pid, id from person")) {
            const QString& code = p[0];
            EXPECT_TRUE(chart.match(code).hasMatch()) << code;
            EXPECT_FALSE(code.endsWith(u"0001"_qs) && !code.front().isDigit()) << code << " looks like a test record";
            for (const QString& name : {p[1], p[5], p[6]}) {
                EXPECT_FALSE(name.contains(u"홍길동"_qs) || name.contains(u"테스트"_qs) ||
                             name.contains(u"홍판서"_qs) || name.contains(u"예시"_qs))
                    << code << " " << name;
                EXPECT_TRUE(name.isEmpty() || name.size() >= 2) << code << " " << name;
            }
            // A family member never has the patient's name; the patient insured is the patient's birth.
            EXPECT_NE(p[5], p[1]) << code << ": the guardian has the patient's name";
            EXPECT_EQ(p[6] == p[1], p[7] == p[8].left(6)) << code << " " << p[1] << " insured with " << p[6];
            const QString addr = p[4].trimmed(), post = p[3];
            bool known = false;
            for (const auto& r : regions) {
                if (!addr.startsWith(QString::fromUtf8(r.city))) continue;
                known = true;
                const auto m = landline.match(p[2]);
                if (!mobile.match(p[2]).hasMatch()) {
                    ASSERT_TRUE(m.hasMatch()) << code << " " << p[2];
                    EXPECT_EQ(m.captured(1), QString::fromLatin1(r.area)) << code << " " << p[2] << " " << addr;
                }
                EXPECT_FALSE(placeholderNumber.match(p[2]).hasMatch()) << code << " " << p[2];
                if (post.size() == 5) {
                    ++five;
                    EXPECT_TRUE(QRegularExpression(QString::fromLatin1(r.post)).match(post).hasMatch())
                        << code << " " << post << " " << addr;
                } else {
                    ++six;
                    sixWithDash += post.contains(u'-');
                    EXPECT_TRUE(QRegularExpression(QString::fromLatin1(r.oldPost)).match(post).hasMatch())
                        << code << " " << post << " " << addr;
                    EXPECT_TRUE(oldAddress.match(addr).hasMatch()) << code << ": an old post code with " << addr;
                }
            }
            EXPECT_TRUE(known) << code << " " << addr;
        }
    EXPECT_GT(six, 10);
    EXPECT_GT(sixWithDash, 0);
    EXPECT_LT(six * 10, five) << "six-digit post codes are a few";
    for (const char* setup : {"setup.mdb", "setup2.mdb", "setup3.mdb"}) {
        const QList<QStringList> values =
            rows(QLatin1String(setup), "select code, nm from setup where code in (2, 10)");
        for (const QStringList& v : values)
            EXPECT_FALSE(v[1].contains(u"12345"_qs) || placeholderNumber.match(v[1]).hasMatch())
                << setup << " " << v[1];
    }
}

// The fee names reports 22 and 24, the fee dialogs and the DM lists show (nme5) are Korean.
TEST(DemoClinic, FeeNamesAreKorean) {
    const QRegularExpression hangul(u"[가-힣]"_qs);
    for (const char* master : {"drive_c/Clinic/Master/Medi.mdb", "drive_c/Clinic/Master/MEDI2.mdb"}) {
        const QList<QStringList> fees = rows(QLatin1String(master), "select code, nme5 from medi");
        ASSERT_GT(fees.size(), 20) << master;
        for (const QStringList& f : fees)
            EXPECT_TRUE(hangul.match(f[1]).hasMatch()) << master << " " << f[0] << ": " << f[1];
    }
}
