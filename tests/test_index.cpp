// The patient index: finding by the beginning of a chart number, registration number or name
// over every department, and the jump's search of a report grid.

#include "fixture.h"
#include "reports/index/patientindex.h"

#include <gtest/gtest.h>

namespace {

struct Index : ::testing::Test {
    FixtureClinic c;
    void SetUp() override {
        const QString person =
            u"CREATE TABLE person (code TEXT, nm TEXT, id TEXT, pnm5 TEXT, gb2 INTEGER, gb5 INTEGER);"_qs;
        c.data(u"a/person.mdb"_qs, person +
                                       u"INSERT INTO person VALUES ('100001', '김하나', '8001011234567', '김부', 1, 1),"
                                       " ('100002', '김%_둘', '8102022234567', '', 2, 2),"
                                       " ('200001', '이*별', '9003031234567', '', 1, 0),"
                                       " ('100010', '박김', '8001019999999', '', 9, 0);"_qs);
        c.data(u"b/person.mdb"_qs,
               person + u"INSERT INTO person VALUES ('300001', '김셋', '7001011234567', '', 3, 1);"_qs);
        c.department(1, u"01.내과"_qs, {{26, u"a\\person"_qs}});
        c.department(2, u"02.소아과"_qs, {{26, u"a\\person"_qs}}); // shares department 1's
        c.department(3, u"03.외과"_qs, {{26, u"b\\person"_qs}});
        c.department(4, u"04.안과"_qs, {{26, u"missing\\person"_qs}}); // no patient database
    }
};

} // namespace

TEST_F(Index, FindsByTheBeginningOverEveryDepartment) {
    ReportRun r(c.dir.path(), 11);
    const struct {
        reports::FindMode mode;
        const char* value;
        QStringList codes;
    } cases[] = {
        {reports::FindMode::ChartNumber, "1000", {u"100001"_qs, u"100002"_qs, u"100010"_qs}},
        {reports::FindMode::RegistrationNumber, "800101", {u"100001"_qs, u"100010"_qs}},
        {reports::FindMode::RegistrationNumber, "8001011234567", {u"100001"_qs}}, // the whole number typed
        {reports::FindMode::Name, "김", {u"100001"_qs, u"100002"_qs, u"300001"_qs}},
        {reports::FindMode::Name, "김%", {u"100002"_qs}}, // typed wildcards match themselves
        {reports::FindMode::Name, "김%_", {u"100002"_qs}},
        {reports::FindMode::Name, "김_", {}},
        {reports::FindMode::Name, "이*", {u"200001"_qs}},
        {reports::FindMode::Name, "이?", {}},
        {reports::FindMode::Name, "  ", {}},
    };
    grid::Grid g;
    g.LoadFromFile(r.session.programFile(u"ss_tab/reportfind.ss3"_qs));
    for (const auto& tc : cases) {
        reports::FindIt(r.session, r.query, tc.mode, QString::fromUtf8(tc.value), g);
        QStringList codes;
        for (int row = 1; row <= g.MaxRows(); ++row)
            codes << g.RawText(row, 1);
        EXPECT_EQ(codes, tc.codes) << tc.value;
    }
    reports::FindIt(r.session, r.query, reports::FindMode::ChartNumber, u"100001"_qs, g);
    ASSERT_EQ(g.MaxRows(), 1);
    EXPECT_EQ(g.Text(1, 5), r.query.combo[3].items.value(1)); // the toolbar's department entry 1
    EXPECT_EQ(g.Text(1, 6), r.query.combo[4].items.value(1));
    EXPECT_EQ(g.RawText(1, 4), u"김부"_qs);
    // The list shows the registration number masked; the chosen patient's stays whole.
    EXPECT_EQ(g.Text(1, 3), u"800101-1******"_qs);
    EXPECT_EQ(g.RawText(1, 3), u"8001011234567"_qs);
    g.SetShowWholeIds(true);
    EXPECT_EQ(g.Text(1, 3), u"800101-1234567"_qs);
}

// A clinic's own index template without the mark masks the numbers all the same.
TEST_F(Index, MasksWithAnOldTemplate) {
    ReportRun r(c.dir.path(), 11);
    grid::Grid g;
    g.LoadFromText(u"grid cols=6\ncol 3 header=\"주민번호\" format=mask:&&&&&&-&&&&&&&\nend\n"_qs, u"old"_qs);
    reports::FindIt(r.session, r.query, reports::FindMode::ChartNumber, u"300001"_qs, g);
    ASSERT_EQ(g.MaxRows(), 1);
    EXPECT_EQ(g.Text(1, 3), u"700101-1******"_qs);
}

TEST(IndexJump, FirstColumnHeadedChartNumber) {
    grid::Grid g;
    g.SetMaxCols(3);
    g.SetMaxRows(3);
    g.SetText(0, 2, u"챠트번호"_qs);
    g.SetText(0, 3, u"챠트번호"_qs);
    g.SetText(2, 2, u" 100001 "_qs);
    g.SetText(3, 3, u"100002"_qs);
    EXPECT_EQ(reports::findChartNumber(g, u"100001"_qs).row, 2);
    EXPECT_EQ(reports::findChartNumber(g, u"100001"_qs).col, 2);
    EXPECT_EQ(reports::findChartNumber(g, u"100002"_qs).row, 0); // only the first such column
    EXPECT_EQ(reports::findChartNumber(g, QString()).row, 0);
}
