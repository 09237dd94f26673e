// Fee reports: registered fee items (21) and their dialog state, monthly fee usage (23), drug
// stock (24) and selected data (25). The used-fee conversion (26) has tests of its own.

#include "fixture.h"
#include "framework/reportunit.h"
#include "reports/fees/report21.h"
#include "units/registry.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

using reports::FeeListsDialog;

namespace {

struct Fees : ::testing::Test {
    FixtureClinic c;
    void SetUp() override {
        units::registerAll();
        const QString medi =
            u"CREATE TABLE medi (code TEXT, jk5 TEXT, nmk5 TEXT, nme5 TEXT, ycode5 TEXT, price15 REAL, price25 REAL,"
            " price35 REAL, price45 REAL, price55 REAL, unit TEXT, br1 INTEGER, br2 INTEGER, br3 INTEGER, br4 INTEGER,"
            " br5 INTEGER); CREATE INDEX code ON medi (code);"_qs;
        c.data(u"own/medi.mdb"_qs,
               medi + u"INSERT INTO medi VALUES ('A1', '19991203', '약', 'drug', 'Y1', 100, 110, 120,"
                      " 130, 140, '정', 12, 0, 3, 5, 1),"
                      " ('B2', '20000101', '주사', 'inj', 'Y2', 5, 0, 0, 0, 0, 'A', 1, 99, 0, 1, 0);"_qs);
        c.data(u"shared/medi.mdb"_qs, medi + u"INSERT INTO medi VALUES ('S1', '20010101', '공통', 'c', '', 1, 1, 1, 1,"
                                             " 1, '', 0, 0, 0, 0, 0);"_qs);
        c.data(
            u"stock/stock.mdb"_qs,
            u"CREATE TABLE stocklist (mcode TEXT, hcode TEXT, cnt REAL, hal REAL, muse REAL, ause REAL);"
            "INSERT INTO stocklist VALUES ('A1', 'H1', 8, 2, 3, 1), ('B2', 'H9', 1, 0, 2, 3), ('', 'H1', 5, 5, 0, 0);"
            "CREATE TABLE stockhead (code TEXT, nm TEXT, ant TEXT, tel TEXT); CREATE INDEX code ON stockhead (code);"
            "INSERT INTO stockhead VALUES ('H1', '한국약품', '김영업', '02-111-2222');"_qs);
        const QMap<int, QString> codes = {{23, u"own\\medi"_qs},    {353, u"shared\\medi"_qs}, {35, u"stock\\stock"_qs},
                                          {351, u"claims\\ask"_qs}, {30, u"orders\\slip"_qs},  {25, u"sel\\select"_qs},
                                          {34, u"sel\\routine"_qs}};
        c.department(1, u"01.내과"_qs, codes);
        c.department(2, u"02.소아과"_qs, codes);
    }
    std::unique_ptr<ReportRun> report(int id) { return std::make_unique<ReportRun>(c.dir.path(), id); }
};

} // namespace

TEST(FeeLists, ConditionsFromTicks) {
    FeeListsDialog d;
    EXPECT_EQ(d.sql(), u"select * from medi"_qs);
    d.tick(0, 2, true);  // 01.일반적용
    d.tick(0, 13, true); // 12.내복약
    d.tick(4, 2, true);  // 01.마약
    EXPECT_EQ(d.sql(), u"select * from medi where (br1 = 1 or br1 = 12) and (br5 = 1)"_qs);
    EXPECT_FALSE(d.ticked[0][0]);
    d.tick(0, 0, true); // "전체선택" again: that list's condition goes
    EXPECT_EQ(d.sql(), u"select * from medi where (br5 = 1)"_qs);
    d.tick(4, 2, false); // the last ticked line off: no condition
    EXPECT_EQ(d.condition(4), QString());
    EXPECT_EQ(reports::feeClassLists()[0].lines.size(), 62);
    FeeListsDialog o;
    EXPECT_EQ(reports::feeListsFromOption(u"12,01.일반적용;;;07.협약재료대"_qs, o), QString());
    EXPECT_EQ(o.sql(), u"select * from medi where (br1 = 1 or br1 = 12) and (br4 = 5)"_qs);
    EXPECT_FALSE(reports::feeListsFromOption(u";;;;99"_qs, o).isEmpty());
}

TEST_F(Fees, Report21ListsItemsWithTheirClassifications) {
    auto r = report(21);
    r->dialog = [](framework::ConditionDialog& d) {
        dynamic_cast<FeeListsDialog&>(d).tick(3, 6, true); // "07.협약재료대": br4 = 5
        return true;
    };
    ASSERT_EQ(r->run(), QString());
    ASSERT_EQ(r->grid().MaxRows(), 1); // own fee master, read once for the two departments
    grid::Grid& g = r->grid();
    EXPECT_EQ(g.Text(1, 1), u"A1"_qs);
    EXPECT_EQ(g.Text(1, 2), u"1999-12-03"_qs);
    EXPECT_EQ(g.Value(1, 10), 140);
    EXPECT_EQ(g.Text(1, 12), u"12.내복약"_qs);
    EXPECT_EQ(g.Text(1, 15), u"07.협약재료대"_qs);
    EXPECT_EQ(g.Text(1, 16), u"01.마약"_qs);
    r->dialog = [](framework::ConditionDialog& d) {
        dynamic_cast<FeeListsDialog&>(d).ownFees = false;
        return true;
    };
    ASSERT_EQ(r->run(), QString());
    EXPECT_EQ(r->column(1), QStringList{u"S1"_qs}); // the shared master, listed once
    r->dialog = [](framework::ConditionDialog&) { return true; };
    ASSERT_EQ(r->run(), QString());
    EXPECT_EQ(r->column(1), (QStringList{u"A1"_qs, u"B2"_qs}));
    EXPECT_TRUE(r->grid().Text(2, 13).isEmpty()); // br2 = 99 is beyond its list
    r->dialog = [](framework::ConditionDialog&) { return false; };
    ASSERT_EQ(r->run(), QString());
    EXPECT_EQ(r->grid().MaxRows(), 2); // cancelled: as it was
}

TEST_F(Fees, Report23MonthFileAndFilters) {
    const QString sql =
        u"CREATE TABLE ask_nae (code TEXT, ymd TEXT, mcode TEXT, ycode TEXT, mem TEXT, tot REAL, day REAL, price REAL,"
        " hang TEXT); CREATE TABLE ask_head (code TEXT, ymd TEXT, nae_bun INTEGER);"
        "INSERT INTO ask_nae VALUES ('P1', '20000105', 'A1', 'Y', '', 100, 3, 300, '01'),"
        " ('P1', '20000105', 'A1', 'Y', '', 100, 2, 200, '02'), ('P2', '20000106', 'A1', 'Y', '', 50, 1, 50, '01'),"
        " ('P2', '20000106', ' ', 'Y', '', 50, 1, 50, '01'), ('P2', '20000106', 'B2', 'Y', '', 50, 1, 50, '00');"
        "INSERT INTO ask_head VALUES ('P1', '20000105', 1), ('P2', '20000106', 0);"_qs;
    c.data(u"claims/ask2601.mdb"_qs, sql);
    auto r = report(23);
    r->query.comboY.index = r->query.comboY.items.indexOf(u"2026년"_qs);
    r->query.comboM.index = 1; // 2026년 01월: the file ending in 2601.mdb
    ASSERT_EQ(r->run(), QString());
    ASSERT_EQ(r->grid().MaxRows(), 1);
    EXPECT_EQ(r->grid().Value(1, 4), 550);
    EXPECT_EQ(r->grid().Value(1, 5), 550);
    r->query.mask = u"P1"_qs;
    r->query.combo[0].index = 2; // "01.보험외래": nae_bun = 1
    ASSERT_EQ(r->run(), QString());
    EXPECT_EQ(r->grid().Value(1, 4), 500);
    r->query.mask = u"P2"_qs;
    ASSERT_EQ(r->run(), QString());
    EXPECT_EQ(r->grid().MaxRows(), 0); // P2 is of kind 0
    r->query.comboM.index = 0;
    ASSERT_EQ(r->run(), QString());
    EXPECT_EQ(r->grid().MaxRows(), 0);
}

TEST_F(Fees, Report24Stock) {
    auto r = report(24);
    ASSERT_EQ(r->run(), QString());
    grid::Grid& g = r->grid();
    ASSERT_EQ(g.MaxRows(), 2); // once for the two departments; blank drug codes left out
    const int a1 = r->column(1).indexOf(u"A1"_qs) + 1, b2 = r->column(1).indexOf(u"B2"_qs) + 1;
    EXPECT_EQ(g.Text(a1, 2), u"drug"_qs);
    EXPECT_EQ(g.Value(a1, 3), 10);
    EXPECT_EQ(g.Value(a1, 4), 4);
    EXPECT_EQ(g.Value(a1, 5), 6);
    EXPECT_EQ(g.Text(a1, 6), u"한국약품"_qs);
    EXPECT_EQ(g.Value(b2, 5), -4); // a negative remainder as it is
    EXPECT_TRUE(g.Text(b2, 6).isEmpty());
    EXPECT_TRUE(g.Text(b2, 8).isEmpty());
}

TEST_F(Fees, Report25SelectionListsAndRoutineSets) {
    QString sel;
    for (const char* t : {"past", "pre", "dis", "medi"})
        sel +=
            QStringLiteral("CREATE TABLE %1 (code TEXT, nm TEXT, gp TEXT);"
                           "INSERT INTO %1 VALUES ('X2', '%1 둘', 'B'), ('X1', '%1 하나', 'A'), ('X3', '숨김', '*');")
                .arg(QLatin1String(t));
    c.data(u"sel/select.mdb"_qs, sel);
    QString slip = u"CREATE TABLE slip (Key TEXT, defday TEXT, tt2 TEXT"_qs;
    for (int k = 1; k <= 30; ++k)
        slip += QStringLiteral(", \"%1code\" TEXT, \"%1nm\" TEXT, \"%1dos\" REAL, \"%1day\" INTEGER, \"%1yb\" TEXT,"
                               " \"%1sw\" INTEGER")
                    .arg(k);
    slip +=
        u"); INSERT INTO slip (Key, defday, tt2, \"1code\", \"1nm\", \"1dos\", \"1day\", \"1yb\", \"1sw\")"
        " VALUES ('감기', '3', '1', 'A1', '약', 1, 3, '1', 0);"
        "CREATE TABLE dis (key TEXT, \"1code\" TEXT, \"1nm\" TEXT, \"2code\" TEXT, \"2nm\" TEXT, \"3code\" TEXT,"
        " \"3nm\" TEXT); CREATE INDEX \"dis:key\" ON dis (key);"
        "INSERT INTO dis VALUES ('감기', 'J00', '감기', 'J01', '부비동염', '', 'x');"
        "CREATE TABLE present (key TEXT, \"1pre\" TEXT, \"2pre\" TEXT); CREATE INDEX \"present:key\" ON present (key);"
        "INSERT INTO present VALUES ('감기', '기침', '');"_qs;
    c.data(u"sel/routine.mdb"_qs, slip);
    auto r = report(25);
    r->query.sel[0].index = 1; // "Present"
    ASSERT_EQ(r->run(), QString());
    EXPECT_EQ(r->column(2), (QStringList{u"pre 하나"_qs, u"pre 둘"_qs}));
    r->query.sel[0].index = 4; // "Routine"
    ASSERT_EQ(r->run(), QString());
    grid::Grid& g = r->grid();
    ASSERT_EQ(g.MaxCols(), 6);
    EXPECT_EQ(r->column(1), (QStringList{u"감기"_qs, u"J00"_qs, u"J01"_qs, QString(), u"A1"_qs}));
    EXPECT_EQ(g.Style(1, 1).fore, 0x0000C0);
    EXPECT_TRUE(g.Style(1, 1).bold);
    EXPECT_EQ(g.Style(2, 1).fore, 0xC00000); // two diagnosis rows
    EXPECT_EQ(g.Text(4, 2), u"기침"_qs);
    EXPECT_EQ(g.Style(4, 2).fore, 0x00C000);
    EXPECT_EQ(g.Value(5, 4), 3);
}

// A headless run of report 25 takes the view as the entry of its view list.
TEST_F(Fees, Report25ViewsHeadless) {
    c.data(u"sel/select.mdb"_qs, u"CREATE TABLE medi (code TEXT, nm TEXT, gp TEXT);"
                                 "INSERT INTO medi VALUES ('M1', '약 하나', 'A');"_qs);
    QTemporaryDir out;
    const QString csv = out.filePath(u"medi.csv"_qs);
    const ProcessResult r =
        runProgram(QStringLiteral(STATS_BINARY),
                   {u"--app-dir"_qs, c.dir.path(), u"--run"_qs, u"25"_qs, u"--view"_qs, u"3"_qs, u"--export"_qs, csv});
    ASSERT_EQ(r.code, 0) << r.err;
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(u"M1,약 하나"_qs));
    const ProcessResult bad =
        runProgram(QStringLiteral(STATS_BINARY),
                   {u"--app-dir"_qs, c.dir.path(), u"--run"_qs, u"25"_qs, u"--view"_qs, u"5"_qs, u"--export"_qs, csv});
    EXPECT_NE(bad.code, 0);
    EXPECT_TRUE(bad.err.contains(u"--view"_qs)) << bad.err;
}
