// Direct mail (report 13): the condition lists, the six ways of choosing people, and the label
// sheets with their paper kinds, memo halves and block range.

#include "fixture.h"
#include "framework/reportunit.h"
#include "reports/forms/dm.h"
#include "units/registry.h"

#include <QFile>
#include <gtest/gtest.h>

using reports::DmConditions;

namespace {

struct Person {
    const char *code, *name, *post, *id;
};

struct Dm : ::testing::Test {
    FixtureClinic c;
    void SetUp() override {
        units::registerAll();
        QString people =
            u"CREATE TABLE person (code TEXT, nm TEXT, tel TEXT, post TEXT, addr1 TEXT, addr2 TEXT, id TEXT);"
            "CREATE INDEX code ON person (code);"_qs;
        const Person persons[] = {
            {"100001", "김하나", "135080", "2112011234567"}, // five years and twelve days on 2026-12-13
            {"100002", "이두리", "135081", "2201153234567"}, // four
            {"100003", "박세나", "135099", "2112204234567"}, // fifth birthday ahead
            {"100004", "최외국", "135080", "2201155234567"}, // foreign resident: no century
            {"100005", "정노인", "463400", "5003031234567"}, // born 1950
            {"100006", "한윤년", "463400", "2401313234567"}, // 31 January 2024
        };
        for (const Person& p : persons)
            people +=
                QStringLiteral(
                    "INSERT INTO person VALUES ('%1', '%2', '010-0000-%1', '%3', '주소 %1 ', ' 101호', '%4');")
                    .arg(QLatin1String(p.code), QString::fromUtf8(p.name), QLatin1String(p.post), QLatin1String(p.id));
        c.data(u"data/person.mdb"_qs, people);
        c.data(u"data/reserve.mdb"_qs, u"CREATE TABLE reserve (code TEXT, ymd TEXT);"
                                       "INSERT INTO reserve VALUES ('100002', '20261214'), ('100002', '20261215'),"
                                       " ('100001', '20261220'), ('999999', '20261214');"_qs);
        c.data(u"data/vac.mdb"_qs,
               u"CREATE TABLE vac_list (code TEXT, vnm TEXT, ymd1 TEXT, chk1 INTEGER, ymd2 TEXT, chk2 INTEGER);"
               "INSERT INTO vac_list VALUES ('100001', ' DTaP ', '20261214', 0, '20261220', 0),"
               " ('100002', 'MMR', '20261214', 1, '20270101', 0);"_qs);
        c.data(u"master/medi.mdb"_qs, u"CREATE TABLE medi (code TEXT, nme5 TEXT); CREATE INDEX code ON medi (code);"
                                      "INSERT INTO medi VALUES ('AA154', '재진진찰료');"_qs);
        c.data(u"master/dis.mdb"_qs, u"CREATE TABLE dis (code TEXT, nmk TEXT); CREATE INDEX code ON dis (code);"
                                     "INSERT INTO dis VALUES ('J00', '감기');"_qs);
        const QMap<int, QString> codes = {{6, u"마르반의원"_qs},     {10, u"02-555-1234"_qs}, {26, u"data\\person"_qs},
                                          {27, u"data\\reserve"_qs}, {44, u"data\\vac"_qs},   {351, u"claims\\ask"_qs},
                                          {23, u"master\\medi"_qs},  {22, u"master\\dis"_qs}};
        c.department(1, u"01.내과"_qs, codes);
        c.department(2, u"02.소아과"_qs, codes); // shares every file: read once
    }
    void claimMonth(const QString& yymm, const QString& rows) {
        c.data(
            QStringLiteral("claims/ask%1.mdb").arg(yymm),
            u"CREATE TABLE ask_nae (code TEXT, ymd TEXT, mcode TEXT); CREATE TABLE dis (code TEXT, dday TEXT, dcode TEXT);"_qs +
                rows);
    }
    std::unique_ptr<ReportRun> run(const std::function<void(DmConditions&)>& set) {
        auto r = std::make_unique<ReportRun>(c.dir.path(), 13);
        r->session.setToday(QDate(2026, 12, 13));
        r->dialog = [&](framework::ConditionDialog& d) {
            set(dynamic_cast<DmConditions&>(d));
            return true;
        };
        EXPECT_EQ(r->run(), QString());
        return r;
    }
};

} // namespace

TEST_F(Dm, ConditionListsLimitsDuplicatesAndRemoval) {
    ReportRun r(c.dir.path(), 13);
    DmConditions d(r.session, QDate(2026, 12, 13));
    EXPECT_EQ(d.mode, DmConditions::Diseases);
    EXPECT_EQ(d.feePeriod, u"2026121320261213"_qs);
    EXPECT_EQ(d.lookUp(DmConditions::FeeList, u" AA154 "_qs), u"재진진찰료"_qs);
    EXPECT_EQ(d.lookUp(DmConditions::FeeList, u"AA154*"_qs), u"재진진찰료"_qs);
    EXPECT_EQ(d.lookUp(DmConditions::FeeList, u"ZZ999"_qs), QString());
    EXPECT_EQ(d.add(DmConditions::FeeList, u"AA154"_qs, QString()), DmConditions::Added::NoName);
    EXPECT_EQ(d.add(DmConditions::FeeList, u"AA154 "_qs, u"재진진찰료"_qs), DmConditions::Added::Yes);
    EXPECT_EQ(d.lists[0].first(), u"AA154     재진진찰료"_qs);
    EXPECT_EQ(d.add(DmConditions::FeeList, u"aa154"_qs, u"재진진찰료"_qs), DmConditions::Added::Duplicate);
    for (int i = 2; i <= 38; ++i)
        ASSERT_EQ(d.add(DmConditions::FeeList, QStringLiteral("C%1").arg(i), u"이름"_qs), DmConditions::Added::Yes);
    EXPECT_EQ(d.add(DmConditions::FeeList, u"C39"_qs, u"이름"_qs), DmConditions::Added::Full);
    EXPECT_EQ(d.lists[0].size(), 38);
    EXPECT_EQ(DmConditions::fullMessage(DmConditions::FeeList), u"선택 수가는 38개 까지 입니다."_qs);
    d.remove(DmConditions::FeeList, {1, 2});
    EXPECT_EQ(d.lists[0].size(), 36);
    EXPECT_TRUE(d.lists[0][1].startsWith(u"C4 "_qs));
    d.remove(DmConditions::FeeList, {});
    EXPECT_TRUE(d.lists[0].isEmpty());
}

TEST_F(Dm, AreaBirthdayAndAge) {
    const struct {
        const char* name;
        std::function<void(DmConditions&)> set;
        QStringList codes;
    } cases[] = {
        {"half-filled post code: that code only",
         [](DmConditions& d) {
             d.mode = DmConditions::Area;
             d.area = u"135080"_qs;
         },
         {u"100001"_qs, u"100004"_qs}},
        {"post code range",
         [](DmConditions& d) {
             d.mode = DmConditions::Area;
             d.area = u"135081463400"_qs;
         },
         {u"100002"_qs, u"100003"_qs, u"100005"_qs, u"100006"_qs}},
        {"three digits: no query",
         [](DmConditions& d) {
             d.mode = DmConditions::Area;
             d.area = u"135"_qs;
         },
         {}},
        {"birthdays in December",
         [](DmConditions& d) {
             d.mode = DmConditions::BirthOrAge;
             d.birthday = u"12011231"_qs;
         },
         {u"100001"_qs, u"100003"_qs}},
        {"ages 0 to 5: past the fifth birthday is more than 5",
         [](DmConditions& d) {
             d.mode = DmConditions::BirthOrAge;
             d.byAge = true;
             d.age = u"000005"_qs;
         },
         {u"100003"_qs, u"100002"_qs, u"100006"_qs}},
        {"the opening tab with an empty list", [](DmConditions&) {}, {}},
    };
    for (const auto& tc : cases) {
        auto r = run(tc.set);
        EXPECT_EQ(r->column(1), tc.codes) << tc.name;
    }
    auto r = run([](DmConditions& d) {
        d.mode = DmConditions::Area;
        d.area = u"135080"_qs;
    });
    EXPECT_EQ(r->grid().Text(1, 5), u"주소 100001 101호"_qs);
    EXPECT_EQ(r->grid().Text(1, 4), u"135-080"_qs);
}

// Post codes stay text: today's five-digit codes (Seoul's begin with 0) as they are, the old
// six-digit ones as ###-###, in the list, its CSV and on the labels.
TEST_F(Dm, PostCodesKeepTheirDigits) {
    const struct {
        const char *stored, *shown;
    } cases[] = {{"03187", "03187"},   {"48058", "48058"},     {"135080", "135-080"},
                 {" 06236 ", "06236"}, {"135-080", "135-080"}, {"", ""}};
    for (const auto& tc : cases)
        EXPECT_EQ(reports::postCodeText(QString::fromUtf8(tc.stored)), QString::fromUtf8(tc.shown)) << tc.stored;

    c.data(
        u"data/person.mdb"_qs,
        u"INSERT INTO person VALUES ('100007', '서울댁', '02-1', '03187', '서울 종로구', '', '6001011234567');"
        "INSERT INTO person VALUES ('100008', '부산댁', '051-1', '48058', '부산 해운대구', '', '6001022234567');"_qs);
    auto r = run([](DmConditions& d) {
        d.mode = DmConditions::BirthOrAge;
        d.birthday = u"01010102"_qs;
    });
    ASSERT_EQ(r->column(1), (QStringList{u"100007"_qs, u"100008"_qs}));
    EXPECT_EQ(r->column(4), (QStringList{u"03187"_qs, u"48058"_qs}));

    grid::Grid sheet;
    reports::buildDmSheet(r->session, r->query, r->grid(), reports::Label16, false, sheet);
    EXPECT_EQ(sheet.Text(3, 1), u"03187  "_qs);
    EXPECT_EQ(sheet.Text(3, 2), u"48058  "_qs);

    QTemporaryDir out;
    const QString csv = out.filePath(u"dm.csv"_qs);
    const ProcessResult p =
        runProgram(QStringLiteral(STATS_BINARY), {u"--app-dir"_qs, c.dir.path(), u"--run"_qs, u"13"_qs, u"--dm-mode"_qs,
                                                  u"1"_qs, u"--dm-range"_qs, u"01010102"_qs, u"--export"_qs, csv});
    ASSERT_EQ(p.code, 0) << p.err;
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString all = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(all.contains(u",03187,"_qs)) << all;
    EXPECT_TRUE(all.contains(u",48058,"_qs)) << all;
}

// The area tab takes today's five-digit post codes and the old six-digit ones (stored with or
// without their dash), each kind in ranges of its own: five-digit codes come first, so a range
// of them never takes an old code whose digits happen to sort inside it, and "00000~999-999"
// takes every code, today's first.
TEST_F(Dm, AreaTakesFiveAndSixDigitPostCodes) {
    const struct {
        const char *text, *digits, *shown;
    } texts[] = {{"06000~06399", "0600006399", "06000~06399"},
                 {" 06236 ", "06236", "06236"},
                 {"135-000~135-999", "135000135999", "135-000~135-999"},
                 {"135080", "135080", "135-080"},
                 {"00000~999-999", "00000999999", "00000~999-999"},
                 {"135-080~06236", "", ""}, // from an old code to a new one: backwards
                 {"0623", "", ""},          // neither kind
                 {"06236~", "", ""},        // half a range
                 {"1350-80", "", ""},       // a dash where no code has it
                 {"06236~06240~06250", "", ""}};
    for (const auto& t : texts) {
        EXPECT_EQ(reports::areaDigits(QString::fromUtf8(t.text)), QString::fromUtf8(t.digits)) << t.text;
        EXPECT_EQ(reports::areaText(QString::fromUtf8(t.digits)), QString::fromUtf8(t.shown)) << t.text;
    }

    c.data(u"data/person.mdb"_qs,
           u"INSERT INTO person VALUES ('100007', '서울댁', '02-1', '03187', '서울 종로구', '', '6001011234567');"
           "INSERT INTO person VALUES ('100008', '부산댁', '051-1', '48058', '부산 해운대구', '', '6001022234567');"
           "INSERT INTO person VALUES ('100009', '역삼댁', '02-2', '135-082', '서울 강남구 역삼동', '', "
           "'6001031234567');"
           "INSERT INTO person VALUES ('100010', '분당댁', '031-1', '13494', '경기 성남시 분당구', '', "
           "'6001042234567');"
           "INSERT INTO person VALUES ('100011', '무번지', '02-3', '', '주소 없음', '', '6001051234567');"_qs);
    const struct {
        const char* name;
        const char* area;
        QStringList codes;
    } cases[] = {
        {"one five-digit code", "03187", {u"100007"_qs}},
        {"a range of today's codes leaves out the old ones sorting inside it",
         "1300049999",
         {u"100010"_qs, u"100008"_qs}},
        {"a range of old codes takes those stored with their dash",
         "135081135099",
         {u"100002"_qs, u"100009"_qs, u"100003"_qs}},
        {"every code, today's first",
         "00000999999",
         {u"100007"_qs, u"100010"_qs, u"100008"_qs, u"100001"_qs, u"100004"_qs, u"100002"_qs, u"100009"_qs,
          u"100003"_qs, u"100005"_qs, u"100006"_qs}},
    };
    for (const auto& tc : cases) {
        auto r = run([&](DmConditions& d) {
            d.mode = DmConditions::Area;
            d.area = QString::fromLatin1(tc.area);
        });
        EXPECT_EQ(r->column(1), tc.codes) << tc.name;
    }
    // The labels show each code as it is written: five digits, or ###-###.
    auto r = run([](DmConditions& d) {
        d.mode = DmConditions::Area;
        d.area = u"1300049999"_qs;
    });
    grid::Grid sheet;
    reports::buildDmSheet(r->session, r->query, r->grid(), reports::Label16, false, sheet);
    EXPECT_EQ(sheet.Text(3, 1), u"13494  "_qs);
    EXPECT_EQ(sheet.Text(3, 2), u"48058  "_qs);
    // A run without a window takes the same digits.
    QTemporaryDir out;
    const QString csv = out.filePath(u"dm.csv"_qs);
    const ProcessResult p =
        runProgram(QStringLiteral(STATS_BINARY), {u"--app-dir"_qs, c.dir.path(), u"--run"_qs, u"13"_qs, u"--dm-mode"_qs,
                                                  u"0"_qs, u"--dm-range"_qs, u"00000999999"_qs, u"--export"_qs, csv});
    ASSERT_EQ(p.code, 0) << p.err;
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString all = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(all.contains(u",03187,"_qs) && all.contains(u",135-082,"_qs)) << all;
}

TEST_F(Dm, ReservationsAndVaccinations) {
    auto reserved = run([](DmConditions& d) {
        d.mode = DmConditions::Reservation;
        d.reservation = u"2026121420261215"_qs;
    });
    // Two reservations: listed twice; a chart number the index lacks keeps its row, empty.
    EXPECT_EQ(reserved->column(1), (QStringList{u"100002"_qs, u"999999"_qs, u"100002"_qs}));
    EXPECT_EQ(reserved->grid().Text(1, 2), u"이두리"_qs);
    EXPECT_TRUE(reserved->grid().Text(2, 2).isEmpty());

    auto next = run([](DmConditions& d) {
        d.mode = DmConditions::Vaccination;
        d.vaccination = u"2026121320261231"_qs;
    });
    ASSERT_EQ(next->column(1), (QStringList{u"100001"_qs}));
    EXPECT_EQ(next->grid().Text(1, 6), u"DTaP 예정일이 2026-12-14, 2026-12-20 입니다."_qs);

    // The schedule across a year end; 31 January plus one month is 2 March in a leap year.
    auto schedule = run([](DmConditions& d) {
        d.mode = DmConditions::Vaccination;
        d.fromSchedule = true;
        d.vaccination = u"2024030120240302"_qs;
    });
    ASSERT_EQ(schedule->column(1), (QStringList{u"100006"_qs}));
    EXPECT_EQ(schedule->grid().Text(1, 6), u" B형간염,BCG 예정일이 2024-03-02 입니다."_qs);
    auto yearEnd = run([](DmConditions& d) {
        d.mode = DmConditions::Vaccination;
        d.fromSchedule = true;
        d.vaccination = u"2026120120270131"_qs;
    });
    // 100003 (20 December 2021): 60 months in December 2026; 100002 (15 January 2022): 60 months
    // in January 2027; 100006 (31 January 2024): 36 months on 31 January 2027.
    EXPECT_EQ(yearEnd->column(1), (QStringList{u"100002"_qs, u"100003"_qs, u"100006"_qs}));
    EXPECT_EQ(yearEnd->grid().Text(1, 6), u" 항체검사 예정일이 2027-01-15 입니다."_qs);
    auto encephalitis = run([](DmConditions& d) {
        d.mode = DmConditions::Vaccination;
        d.fromSchedule = true;
        d.japaneseEncephalitis = true;
        d.vaccination = u"2026120120270131"_qs;
    });
    const QString notice = encephalitis->grid().Text(1, 6);
    EXPECT_EQ(notice.count(u"\r\n"_qs), 1) << notice; // 60 months: the test and the encephalitis step
    EXPECT_GT(encephalitis->grid().RowHeight(1), encephalitis->grid().DefaultRowHeight());
}

// A dose whose given-flag was never written (Null) is a dose not given: its reminder goes out, as
// the vaccination report does not count it as given either.
TEST_F(Dm, ADoseWithoutAFlagIsNotGiven) {
    c.data(u"data/vac.mdb"_qs, u"INSERT INTO vac_list VALUES ('100003', 'Hep B', '20261215', NULL, '20261216', 1);"_qs);
    auto next = run([](DmConditions& d) {
        d.mode = DmConditions::Vaccination;
        d.vaccination = u"2026121520261216"_qs;
    });
    ASSERT_EQ(next->column(1), (QStringList{u"100003"_qs}));
    EXPECT_EQ(next->grid().Text(1, 6), u"Hep B 예정일이 2026-12-15 입니다."_qs);
}

TEST_F(Dm, ClaimModesListEachPatientOnce) {
    claimMonth(u"2612"_qs,
               u"INSERT INTO ask_nae VALUES ('100001', '20261201', 'AA154'), ('100001', '20261202', 'AA154'),"
               " ('100002', '20261203', 'ZZ000');"
               "INSERT INTO dis VALUES ('100003', '20261205', 'J00');"_qs);
    claimMonth(u"2701"_qs,
               u"INSERT INTO ask_nae VALUES ('100001', '20270105', 'AA154'), ('100005', '20270110', 'AA154'),"
               " ('777777', '20270111', 'AA154');"_qs);
    claimMonth(u"2611"_qs, u"INSERT INTO ask_nae VALUES ('100006', '20261101', 'AA154');"_qs);
    auto fees = run([](DmConditions& d) {
        d.mode = DmConditions::FeeItems;
        d.feePeriod = u"2026120120270131"_qs;
        d.add(DmConditions::FeeList, u"aa154"_qs, u"재진진찰료"_qs);
    });
    // Once over two months; 2611 is not read; a chart number the index lacks is left out.
    EXPECT_EQ(fees->column(1), (QStringList{u"100001"_qs, u"100005"_qs}));
    auto diseases = run([](DmConditions& d) {
        d.mode = DmConditions::Diseases;
        d.diseasePeriod = u"2026120120261231"_qs;
        d.add(DmConditions::DiseaseList, u"j00"_qs, u"감기"_qs);
    });
    EXPECT_EQ(diseases->column(1), (QStringList{u"100003"_qs}));
}

TEST_F(Dm, CancelKeepsTheList) {
    auto r = run([](DmConditions& d) {
        d.mode = DmConditions::Area;
        d.area = u"135080"_qs;
    });
    r->dialog = [](framework::ConditionDialog&) { return false; };
    ASSERT_EQ(r->run(), QString());
    EXPECT_EQ(r->grid().MaxRows(), 2);
}

namespace {

grid::Grid selectionOf(int people) {
    grid::Grid g;
    g.SetMaxCols(6);
    g.SetMaxRows(people + 1);
    for (int i = 1; i <= people; ++i) {
        g.SetText(i, 2, QStringLiteral("사람%1").arg(i));
        g.SetText(i, 4, QStringLiteral("13508%1").arg(i));
        g.SetText(i, 5, QStringLiteral("주소%1").arg(i));
        g.SetText(i, 6, QStringLiteral("안내%1").arg(i));
    }
    return g; // the last row has no name: no label
}

} // namespace

TEST_F(Dm, LabelSheets) {
    ReportRun r(c.dir.path(), 13);
    const grid::Grid five = selectionOf(5);
    grid::Grid sheet;
    reports::buildDmSheet(r.session, r.query, five, reports::Label16, false, sheet);
    ASSERT_EQ(sheet.MaxRows(), 9); // three blocks
    EXPECT_EQ(sheet.Text(8, 1), u"  사람5 귀하"_qs);
    EXPECT_TRUE(sheet.Text(8, 2).isEmpty());
    EXPECT_EQ(sheet.Text(2, 2), u"  사람2 귀하"_qs);
    EXPECT_EQ(sheet.Text(3, 1), u"135081  "_qs);
    EXPECT_TRUE(sheet.Style(3, 1).bold);
    EXPECT_EQ(sheet.RowHeight(9), 32.6);

    reports::buildDmSheet(r.session, r.query, five, reports::Label14, true, sheet);
    ASSERT_EQ(sheet.MaxRows(), 15); // five blocks, memo on the right
    for (int b = 0; b < 5; ++b) {
        EXPECT_EQ(sheet.Text(3 * b + 1, 2), QStringLiteral("안내%1").arg(b + 1));
        EXPECT_EQ(sheet.Text(3 * b + 3, 2), u"마르반의원 TEL:02-555-1234"_qs);
    }
    reports::buildDmSheet(r.session, r.query, five, reports::PosPaper, true, sheet);
    EXPECT_EQ(sheet.MaxCols(), 1);
    EXPECT_EQ(sheet.MaxRows(), 30); // label and memo blocks for each
    EXPECT_EQ(sheet.Text(2, 1), u"사람1"_qs);
    EXPECT_EQ(sheet.Text(6, 1), u"마르반의원 TEL:02-555-1234"_qs);
    reports::buildDmSheet(r.session, r.query, five, reports::PlainPaper, false, sheet);
    EXPECT_NE(sheet.Style(1, 2).borderSides, 0); // the dotted outline of each cell of a block

    const grid::Block range = reports::dmBlocks(sheet, 2, 3);
    EXPECT_EQ(range.row1, 4);
    EXPECT_EQ(range.row2, 9);
}

TEST_F(Dm, RememberedPaper) {
    ReportRun r(c.dir.path(), 13);
    EXPECT_EQ(reports::readDmPaper(r.session), 0); // no file
    ASSERT_EQ(reports::writeDmPaper(r.session, 3), QString());
    EXPECT_EQ(reports::readDmPaper(r.session), 3);
    QFile f(r.session.ownFile(u"ini/dmpaper.ini"_qs));
    for (const char* damaged : {"7\r\n", "abc", "", "-1\r\n", "\xff\xfe"}) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(damaged);
        f.close();
        EXPECT_EQ(reports::readDmPaper(r.session), 0) << damaged;
    }
}

TEST_F(Dm, HeadlessLabelPdf) {
    QTemporaryDir out;
    const QString pdf = out.filePath(u"labels.pdf"_qs);
    const ProcessResult p = runProgram(QStringLiteral(STATS_BINARY),
                                       {u"--app-dir"_qs, c.dir.path(), u"--run"_qs, u"13"_qs, u"--dm-mode"_qs, u"0"_qs,
                                        u"--dm-range"_qs, u"135080135099"_qs, u"--option0"_qs, u"1"_qs, u"--option1"_qs,
                                        u"1"_qs, u"--dm-paper"_qs, u"1"_qs, u"--export"_qs, pdf});
    ASSERT_EQ(p.code, 0) << p.err;
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(u"김하나 귀하"_qs)) << text;
    EXPECT_TRUE(text.contains(u"135-080"_qs)); // as the list shows it
    EXPECT_TRUE(text.contains(u"마르반의원 TEL:02-555-1234"_qs));
    // A wrong value in a dialog option is refused by name.
    const ProcessResult bad =
        runProgram(QStringLiteral(STATS_BINARY), {u"--app-dir"_qs, c.dir.path(), u"--run"_qs, u"13"_qs, u"--dm-mode"_qs,
                                                  u"9"_qs, u"--export"_qs, out.filePath(u"x.csv"_qs)});
    EXPECT_NE(bad.code, 0);
    EXPECT_TRUE(bad.err.contains(u"--dm-mode"_qs)) << bad.err;
}

// Label sheets as paper: every label's address, name and post code on one page, the same whole
// number of labels on every full page (14 and 16 on the label papers, half as many with memo
// halves, which share the block), the two columns across the page's width.
TEST_F(Dm, LabelSheetsAsPaper) {
    QString people;
    for (int k = 1; k <= 40; ++k)
        people += QStringLiteral("INSERT INTO person VALUES ('3000%1', '라벨%1', '', '2000%1', '주소 3000%1', ' 1호', "
                                 "'8001011234567');")
                      .arg(k, 2, 10, QLatin1Char('0'));
    c.data(u"data/person.mdb"_qs, people);
    QTemporaryDir out;
    const QRegularExpression postCode(u"^\\d{3}-\\d{3}$"_qs);
    const struct {
        int paper;
        bool memo;
        int perPage; // labels on a full page; 0: as many as fit
    } cases[] = {{0, false, 14}, {0, true, 7}, {1, false, 16}, {1, true, 8},
                 {2, false, 0},  {2, true, 0}, {3, false, 0},  {3, true, 0}};
    for (const auto& tc : cases) {
        const QString name = QStringLiteral("paper %1%2").arg(tc.paper).arg(tc.memo ? u" memo"_qs : QString());
        const QString pdf = out.filePath(QStringLiteral("labels%1%2.pdf").arg(tc.paper).arg(int(tc.memo)));
        const ProcessResult p =
            runProgram(QStringLiteral(STATS_BINARY),
                       {u"--app-dir"_qs, c.dir.path(), u"--run"_qs, u"13"_qs, u"--dm-mode"_qs, u"0"_qs,
                        u"--dm-range"_qs, u"000000999999"_qs, u"--option0"_qs, u"1"_qs, u"--option1"_qs,
                        tc.memo ? u"1"_qs : u"0"_qs, u"--dm-paper"_qs, QString::number(tc.paper), u"--export"_qs, pdf});
        ASSERT_EQ(p.code, 0) << name << p.err;
        const std::vector<PdfPage> pages = pdfPaper(pdf);
        ASSERT_GT(pages.size(), 2u) << name;
        // Each label whole on one page.
        for (int k = 1; k <= 40; ++k) {
            const QString two = QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
            const QStringList lines = {u"라벨"_qs + two, u"3000"_qs + two, u"200-0"_qs + two};
            std::vector<int> on;
            for (size_t i = 0; i < pages.size(); ++i)
                for (const QString& l : lines)
                    if (pages[i].has(l)) on.push_back(int(i));
            ASSERT_EQ(on.size(), 3u) << name << " label " << k;
            EXPECT_TRUE(on[0] == on[1] && on[1] == on[2]) << name << " label " << k << " split across pages";
        }
        // The same number of labels on every full page.
        std::vector<int> counts;
        for (const PdfPage& page : pages)
            counts.push_back(int(std::count_if(page.words.begin(), page.words.end(),
                                               [&](const PdfWord& w) { return postCode.match(w.text).hasMatch(); })));
        const int full = tc.perPage > 0 ? tc.perPage : counts.front();
        for (size_t i = 0; i + 1 < counts.size(); ++i)
            EXPECT_EQ(counts[i], full) << name << " page " << i + 1;
        EXPECT_GE(counts.back(), 1) << name;
        EXPECT_LE(counts.back(), full) << name;
        // Two columns across the width: the right one starts in the right half of the page and
        // (labels on both sides) its post codes end near the right edge.
        if (tc.paper != 3) {
            const PdfPage& first = pages.front();
            double rightmost = 0, rightStart = first.width;
            for (const PdfWord& w : first.words) {
                rightmost = std::max(rightmost, w.x2);
                if (w.x1 > first.width / 2) rightStart = std::min(rightStart, w.x1);
            }
            if (!tc.memo) {
                EXPECT_GT(rightmost, first.width * 0.9) << name;
            }
            EXPECT_LT(rightStart, first.width * 0.6) << name;
        }
    }
}
