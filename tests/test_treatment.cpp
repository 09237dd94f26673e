// The treatment reports on small clinics: per patient (31), registered patients (33), per item
// (34), expected deliveries (35) and delivery records (36).

#include "fixture.h"
#include "units/registry.h"

#include <gtest/gtest.h>

namespace {

const char kList[] =
    "CREATE TABLE list (code TEXT, nm TEXT, ymd TEXT, sw1 INTEGER, gb1 INTEGER, gb2 INTEGER, tn1 INTEGER,"
    " gb3 INTEGER, gb5 INTEGER, totprice REAL, cprice REAL, bprice REAL, sprice REAL);";

// Two departments sharing one patient file and one obstetric file, a third with its own.
struct TreatmentClinic : ::testing::Test {
    FixtureClinic c;
    void SetUp() override {
        units::registerAll();
        const QMap<int, QString> shared = {{26, u"a\\person"_qs},
                                           {28, u"a\\list"_qs},
                                           {30, u"a\\slip"_qs},
                                           {271, u"a\\obstet"_qs},
                                           {351, u"a\\ask"_qs}};
        c.department(1, u"01.내과"_qs, shared);
        c.department(2, u"02.소아과"_qs, shared);
        c.department(3, u"03.산부인과"_qs, {{26, u"b\\person"_qs}, {28, u"b\\list"_qs}, {271, u"b\\obstet"_qs}});
        // The third department's patients and this year's visits: none yet.
        c.data(u"b/person.mdb"_qs,
               u"CREATE TABLE person (code TEXT, ymd TEXT, id TEXT, nm TEXT, pnm5 TEXT, pid TEXT, "
               "jh5 TEXT, jhid5 TEXT, jhnm5 TEXT, tel TEXT, addr1 TEXT, addr2 TEXT, gb5 INTEGER);"_qs);
        for (const char* year : {"2000", "2026"})
            c.data(QStringLiteral("b/list%1.mdb").arg(QString::fromUtf8(year)), QString::fromUtf8(kList));
        c.data(u"a/list1999.mdb"_qs,
               QString::fromUtf8(kList) +
                   u"INSERT INTO list VALUES ('P1', '김', '19991215', 9, 1, 1, 3, 0, 1, 1000, 800, 200, 0),"
                   " ('P2', '이', '19991220', 9, 1, 2, 4, 0, 1, 500, 400, 100, 0);"_qs);
        c.data(u"a/list2000.mdb"_qs,
               QString::fromUtf8(kList) +
                   u"INSERT INTO list VALUES ('P1', '김', '20000105', 9, 1, 1, 1, 0, 1, 2000, 1600, 400, 0),"
                   " ('P1', '김', '20000110', 9, 1, 1, 4, 0, 1, 3000, 2400, 600, 0);"_qs);
    }
    std::unique_ptr<ReportRun> report(int id, QDate from, QDate to) {
        auto r = std::make_unique<ReportRun>(c.dir.path(), id);
        r->session.setToday(QDate(2026, 12, 12));
        r->query.dateS = from;
        r->query.dateE = to;
        return r;
    }
};

} // namespace

TEST_F(TreatmentClinic, Report31RowsPerYearAndVisitKind) {
    auto r = report(31, QDate(1999, 12, 1), QDate(2000, 1, 31));
    ASSERT_EQ(r->run(), QString());
    EXPECT_EQ(r->column(1), (QStringList{u"P1"_qs, u"P2"_qs, u"P1"_qs})); // one row per yearly database
    EXPECT_EQ(r->grid().Value(3, 5), 2);                                  // two visits in 2000
    EXPECT_EQ(r->grid().Value(3, 7), 5000);
    EXPECT_EQ(r->grid().RawText(2, 6), u"02.소아과"_qs); // gb2 2: the second department of the list
    r->query.combo[1].index = 3;                         // "03.초진공휴": tn1 = 3
    ASSERT_EQ(r->run(), QString());
    EXPECT_EQ(r->column(1), QStringList{u"P1"_qs});
    EXPECT_EQ(r->grid().RawText(1, 3), u"19991215"_qs);
}

TEST_F(TreatmentClinic, Report33AgesAreFractionsAndTheBoxIsKeptBelow200) {
    // Women aged 20 yesterday, 30 today, 30 years and two months; a man of 25; a digit 5.
    c.data(u"a/person.mdb"_qs,
           u"CREATE TABLE person (code TEXT, ymd TEXT, id TEXT, nm TEXT, pnm5 TEXT, pid TEXT, jh5 TEXT, jhid5 TEXT,"
           " jhnm5 TEXT, tel TEXT, addr1 TEXT, addr2 TEXT, gb5 INTEGER);"
           "INSERT INTO person VALUES ('W20', '20261201', '0612114123456', '스물', '', '', '', '', '', '', '', '', 0),"
           " ('W30', '20261201', '9612122123456', '서른', '', '', '', '', '', '', '', '', 0),"
           " ('W32', '20261201', '9610122123456', '서른둘', '', '', '', '', '', '', '', '', 0),"
           " ('M25', '20261201', '0112123123456', '남자', '', '', '', '', '', '', '', '', 0),"
           " ('X5', '20261201', '9001015123456', '외국', '', '', '', '', '', '', '', '', 0);"_qs);
    auto r = report(33, QDate(2026, 12, 1), QDate(2026, 12, 31));
    r->query.sel[0].index = 2; // "여자"
    r->query.maskAge = u"020~030"_qs;
    ASSERT_EQ(r->run(), QString());
    EXPECT_EQ(r->column(1), (QStringList{u"W20"_qs, u"W30"_qs}));
    EXPECT_EQ(r->grid().RawText(1, 4), u"여"_qs);
    // No sex, no age: everyone with a known digit; the digit 5 never.
    r->query.sel[0].index = 0;
    r->query.maskAge.clear();
    ASSERT_EQ(r->run(), QString());
    EXPECT_EQ(r->column(1), (QStringList{u"M25"_qs, u"W20"_qs, u"W30"_qs, u"W32"_qs}));
    // Ages above 200 are read as 200, and the box says so.
    r->query.maskAge = u"250~300"_qs;
    ASSERT_EQ(r->run(), QString());
    EXPECT_EQ(r->query.maskAge, u"200~200"_qs);
    EXPECT_EQ(r->grid().MaxRows(), 0);
}

TEST_F(TreatmentClinic, Report33FindsFirstVisitsYearByYear) {
    c.data(u"a/person.mdb"_qs,
           u"CREATE TABLE person (code TEXT, ymd TEXT, id TEXT, nm TEXT, pnm5 TEXT, pid TEXT, jh5 TEXT, jhid5 TEXT,"
           " jhnm5 TEXT, tel TEXT, addr1 TEXT, addr2 TEXT, gb5 INTEGER);"
           "INSERT INTO person VALUES ('P1', '19991201', '8001011234567', '김', '', '', '', '', '', '', '', '', 0),"
           " ('P2', '19991201', '8001012234567', '이', '', '', '', '', '', '', '', '', 0);"_qs);
    // December 1999's order file holds P1's diagnosis; January 2000's is not kept.
    c.data(u"a/slip9912.mdb"_qs, u"CREATE TABLE dis (code TEXT, sw INTEGER, code1 TEXT, Nm1 TEXT);"
                                 "CREATE INDEX code ON dis (code);"
                                 "INSERT INTO dis VALUES ('P1', 1, 'J00', '감기');"_qs);
    auto r = report(33, QDate(1999, 12, 1), QDate(2000, 1, 31));
    r->query.sel[1].index = 2; // "초진"
    ASSERT_EQ(r->run(), QString());
    // P1's first visit of 1999 is found before the one of 2000; P2's visit was no first visit.
    EXPECT_EQ(r->column(1), QStringList{u"P1"_qs});
    EXPECT_EQ(r->grid().RawText(1, 15), u"1999-12-15"_qs);
    EXPECT_EQ(r->grid().RawText(1, 13), u"J00"_qs);
    r->query.sel[1].index = 1; // "진료": every visit counts
    ASSERT_EQ(r->run(), QString());
    EXPECT_EQ(r->column(1), (QStringList{u"P1"_qs, u"P2"_qs}));
    // A reference month whose order file is not kept leaves the diagnosis empty, and the
    // report goes on.
    QFile::remove(c.dir.filePath(u"a/slip9912.mdb"_qs));
    ASSERT_EQ(r->run(), QString());
    EXPECT_EQ(r->grid().RawText(1, 15), u"1999-12-15"_qs);
    EXPECT_TRUE(r->grid().RawText(1, 13).isEmpty());
    EXPECT_EQ(r->grid().MaxRows(), 2);
}

TEST_F(TreatmentClinic, Report34AddsUpMonthsAndStartsAfreshEachRun) {
    QString columns = u"ymd TEXT, nae_bun INTEGER"_qs;
    for (int l = 2; l <= 35; ++l)
        columns += QStringLiteral(", he%1 REAL, i%1 REAL, ii%1 REAL").arg(l);
    columns += u", he60 REAL, i60 REAL, ii60 REAL, so1 REAL, so2 REAL, pga REAL, tot REAL, bu REAL, jang REAL,"
               " dae REAL, cho REAL"_qs;
    const struct {
        const char* month;
        const char* he2;
    } months[] = {{"01", "100"}, {"02", "50"}};
    for (const auto& m : months)
        c.data(
            QStringLiteral("a/ask00%1.mdb").arg(QLatin1String(m.month)),
            QStringLiteral("CREATE TABLE ask_head (%1);"
                           "INSERT INTO ask_head (ymd, nae_bun, he2, i2, tot) VALUES ('2000%2' || '05', 1, %3, 1, 10);")
                .arg(columns, QLatin1String(m.month), QLatin1String(m.he2)));
    auto r = report(34, QDate(2000, 1, 1), QDate(2000, 2, 29));
    ASSERT_EQ(r->grid().MaxRows(), 42);
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(r->run(), QString());
        EXPECT_EQ(r->grid().Value(1, 3), 150) << run; // 100 + 50, not doubled by the second run
        EXPECT_EQ(r->grid().Value(1, 4), 2) << run;
        EXPECT_EQ(r->grid().Value(38, 5), 20) << run;
        EXPECT_EQ(r->grid().RawText(1, 2), u"진찰료"_qs); // captions stay
    }
}

TEST_F(TreatmentClinic, Report35And36FromSharedObstetricFiles) {
    c.data(u"a/person.mdb"_qs, u"CREATE TABLE person (code TEXT, nm TEXT, id TEXT, pnm5 TEXT, gb5 INTEGER);"
                               "CREATE INDEX code ON person (code);"
                               "INSERT INTO person VALUES ('P1', '김산모', '9001012123456', '김보호', 0),"
                               " ('P2', '이산모', '9101012123456', '', 3);"_qs);
    c.data(u"b/person.mdb"_qs,
           u"DROP TABLE person; CREATE TABLE person (code TEXT, nm TEXT, id TEXT, pnm5 TEXT, gb5 INTEGER);"
           "CREATE INDEX code ON person (code);"
           "INSERT INTO person VALUES ('P1', '김산모', '9001012123456', '김보호', 0);"_qs);
    const QString tables =
        u"CREATE TABLE prgdata (chartno TEXT, edc TEXT, lmp TEXT, pmp TEXT, startm TEXT, endm TEXT, para1 TEXT,"
        " para2 TEXT, para3 TEXT, para4 TEXT, para5 TEXT, para6 TEXT, ld TEXT, cont TEXT, mary TEXT, pap TEXT);"
        "CREATE TABLE dvnote (chartno TEXT, wrdate TEXT, rowid INTEGER, dresult TEXT);"_qs;
    c.data(u"a/obstet.mdb"_qs,
           tables +
               u"INSERT INTO prgdata VALUES ('P1', '20261205', '20260301', '20260201', '12', '', '2', '0', '1',"
               " '0', '2', '1', 'LD', '', '', ''), ('P2', '20261210', '', '', '', '', '', '', '', '', '', '', '', '', "
               "'', '');"
               "INSERT INTO dvnote VALUES ('P1', '20261201', 1, '첫째'), ('P1', '20261201', 2, '둘째'),"
               " ('P1', '20261201', 5, '다섯째'), ('P1', '20261201', 23, '스물셋'), ('P1', '20261202', 1, '다음날'),"
               " ('P1', '20261202', 30, '넘침');"_qs);
    // Department 3 continues the same note of the same day.
    c.data(u"b/obstet.mdb"_qs, tables + u"INSERT INTO dvnote VALUES ('P1', '20261202', 3, '셋째');"_qs);
    auto r35 = report(35, QDate(2026, 12, 1), QDate(2026, 12, 31));
    ASSERT_EQ(r35->run(), QString());
    EXPECT_EQ(r35->column(1), (QStringList{u"P1"_qs, u"P2"_qs})); // the shared file read once
    EXPECT_EQ(r35->grid().RawText(1, 9), u"2,0,1,0,2,1"_qs);
    EXPECT_EQ(r35->grid().RawText(1, 4), u"구분없음"_qs);
    EXPECT_EQ(r35->grid().RawText(2, 4), u"제3진료실"_qs);
    EXPECT_EQ(r35->grid().RawText(1, 3), u"2026-12-05"_qs);

    auto r36 = report(36, QDate(2026, 12, 1), QDate(2026, 12, 31));
    ASSERT_EQ(r36->run(), QString());
    grid::Grid& g = r36->grid();
    ASSERT_EQ(g.MaxRows(), 2); // two dates; department 3's item merged into the second
    EXPECT_EQ(g.RawText(1, 4), u"첫째"_qs);
    EXPECT_EQ(g.RawText(1, 5), u"둘째"_qs);
    EXPECT_EQ(g.RawText(1, 8), u"다섯째"_qs);
    EXPECT_EQ(g.RawText(1, 26), u"김보호"_qs);
    EXPECT_EQ(g.RawText(2, 4), u"다음날"_qs);
    EXPECT_EQ(g.RawText(2, 6), u"셋째"_qs);
    EXPECT_EQ(g.RawText(2, 27), u"9001012123456"_qs); // item 30 did not overwrite the id
    // Items above 22 keep their texts in columns of their own after the last, headed with
    // their numbers in number order.
    ASSERT_EQ(g.MaxCols(), 29);
    EXPECT_EQ(g.RawText(0, 28), u"항목23"_qs);
    EXPECT_EQ(g.RawText(0, 29), u"항목30"_qs);
    EXPECT_EQ(g.RawText(2, 29), u"넘침"_qs);
    EXPECT_EQ(g.RawText(1, 28), u"스물셋"_qs);
    EXPECT_TRUE(g.RawText(1, 29).isEmpty());
    // A run without such items has the report's own columns again.
    r36->query.dateS = QDate(2026, 12, 3);
    ASSERT_EQ(r36->run(), QString());
    EXPECT_EQ(g.MaxCols(), 27);
    EXPECT_EQ(g.RawText(0, 27), u"주민번호"_qs);
}
