// Claim reports: the claim-file walk, report 51 with its chart and claim forms, report 42.

#include "fixture.h"
#include "framework/gridactions.h"
#include "framework/reportunit.h"
#include "printing/gridprint.h"
#include "printing/printjobs.h"
#include "printing/psetstore.h"
#include "reports/claims/claimforms.h"
#include "reports/walks.h"
#include "units/registry.h"

#include <QGuiApplication>
#include <QProcess>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

QString claimFile(std::initializer_list<std::tuple<int, int, int, int>> rows) {
    // johap_bun, yulyek, tot, number of statements
    QString sql =
        u"CREATE TABLE ask_head (key INTEGER, code TEXT, johap TEXT, johap_bun INTEGER, jong INTEGER, yulyek INTEGER,"
        " tot INTEGER, bu INTEGER, cho INTEGER, jang INTEGER, tn5 INTEGER, tn4 INTEGER, tt1 TEXT);"_qs;
    int key = 1;
    for (const auto& [cat, yulyek, tot, n] : rows)
        for (int i = 0; i < n; ++i)
            sql += QStringLiteral(
                       "INSERT INTO ask_head VALUES (%1, 'P%1', '11110', %2, 1, %3, %4, %5, %6, 0, 2, 3, 'J00');")
                       .arg(key++)
                       .arg(cat)
                       .arg(yulyek)
                       .arg(tot)
                       .arg(tot / 5)
                       .arg(tot - tot / 5);
    return sql;
}

struct ClaimClinic : ::testing::Test {
    FixtureClinic c;
    void SetUp() override {
        units::registerAll();
        const QMap<int, QString> shared = {{2, u"12345678"_qs},     {6, u"마르반의원"_qs},    {7, u"06236"_qs},
                                           {8, u"서울 강남구"_qs},  {10, u"02-555-1234"_qs},  {11, u"김원장"_qs},
                                           {13, u"01"_qs},          {33, u"claims\\ASK"_qs},  {28, u"visits\\list"_qs},
                                           {22, u"master\\dis"_qs}, {21, u"master\\johap"_qs}};
        c.data(u"master/johap.mdb"_qs,
               u"CREATE TABLE johap (code TEXT, nm TEXT, gb INTEGER); CREATE INDEX code ON johap (code);"
               "INSERT INTO johap VALUES ('11110', '서울조합', 1), ('31000', '구청', 2);"_qs);
        c.data(u"master/dis.mdb"_qs, u"CREATE TABLE dis (code TEXT, nmk TEXT); CREATE INDEX code ON dis (code);"
                                     "INSERT INTO dis VALUES ('F20.0', '편집형 조현병'), ('J00', '감기');"_qs);
        c.department(1, u"01.내과"_qs, shared);
        c.department(2, u"02.소아과"_qs, shared);
        QMap<int, QString> own = shared;
        own[33] = u"other\\ASK"_qs;
        own[28] = u"other\\list"_qs;
        c.department(3, u"03.외과"_qs, own);
        c.data(u"claims/ASK2603.mdb"_qs,
               claimFile({{11, 1, 1000, 2}, {11, 22, 500, 1}, {10, 1, 7000, 1}, {38, 1, 100, 1}, {71, 1, 9, 1}}));
        c.data(u"claims/ask2604.mdb"_qs, claimFile({{11, 1, 2000, 1}}));
        c.data(u"claims/ASKRE2603.mdb"_qs, claimFile({{22, 1, 300, 1}}));
        c.data(u"other/ASK2603.mdb"_qs, claimFile({{32, 1, 50, 4}}));
    }
    std::unique_ptr<ReportRun> report(int id, int month) {
        auto r = std::make_unique<ReportRun>(c.dir.path(), id);
        r->query.comboY.index = r->query.comboY.items.indexOf(u"2026년"_qs);
        r->query.comboM.index = month;
        r->query.combo[3].index = 0; // every department
        return r;
    }
};

} // namespace

TEST_F(ClaimClinic, Report52ChargingClassesOfTheTwoPayerGroups) {
    c.data(u"claims/ASK2605.mdb"_qs, claimFile({{17, 1, 1000, 2},
                                                {17, 21, 300, 1},
                                                {17, 22, 200, 1},
                                                {17, 3, 50, 1},
                                                {27, 1, 9, 0},
                                                {11, 1, 999, 1},
                                                {17, 5, 999, 1}}));
    auto r = report(52, 5);
    ASSERT_EQ(r->run(), QString());
    grid::Grid& g = r->grid(0);
    EXPECT_EQ(r->doc->title(), u"2026년 05월 정율정액청구 현황"_qs);
    EXPECT_DOUBLE_EQ(g.Value(1, 3), 2);
    EXPECT_DOUBLE_EQ(g.Value(1, 4), 2000);
    EXPECT_DOUBLE_EQ(g.Value(2, 3), 2); // 21 and 22 in one row
    EXPECT_DOUBLE_EQ(g.Value(2, 4), 500);
    EXPECT_DOUBLE_EQ(g.Value(3, 4), 50);
    for (int row = 5; row <= 7; ++row)
        EXPECT_TRUE(g.IsEmpty(row, 3)) << row;        // no claims of category 27
    ASSERT_TRUE(framework::drawChart(*r->doc, 0, 1)); // at least column 3
    const framework::ChartData& d = r->doc->chart();
    EXPECT_EQ(d.series, 3);
    EXPECT_EQ(d.points, 2);
    EXPECT_DOUBLE_EQ(d.values[1][0], 2);
    EXPECT_DOUBLE_EQ(d.values[0][1], 0); // the second point shows zeros
    EXPECT_EQ(d.seriesLegends.value(1), u"율&액"_qs);
    // Run again: the counts are read afresh, not added to.
    ASSERT_EQ(r->run(), QString());
    EXPECT_DOUBLE_EQ(g.Value(1, 3), 2);
}

TEST_F(ClaimClinic, Report56DiseasesSidesTotalAndRankedChart) {
    QString sql = claimFile({});
    const struct {
        const char* tt1;
        int yulyek, tot;
    } claims[] = {{"F200+", 1, 100}, {"F200-", 21, 200}, {" f200 ", 1, 300}, {"J00", 1, 50}};
    int key = 100;
    for (const auto& cl : claims)
        sql += QStringLiteral("INSERT INTO ask_head VALUES (%1, 'P', '11110', 11, 1, %2, %3, 10, 20, 0, 1, 0, '%4');")
                   .arg(QString::number(key++), QString::number(cl.yulyek), QString::number(cl.tot),
                        QLatin1String(cl.tt1));
    c.data(u"claims/ASK2606.mdb"_qs, sql);
    auto r = report(56, 6);
    // Without sides: one row per code, whatever its case, blanks or mark.
    {
        auto plain = std::make_unique<ReportRun>(c.dir.path(), 56);
        plain->query.comboY.index = plain->query.comboY.items.indexOf(u"2026년"_qs);
        plain->query.comboM.index = 6;
        plain->query.combo[3].index = 0;
        ASSERT_EQ(plain->run(), QString());
        EXPECT_EQ(plain->column(1), (QStringList{u"F200"_qs, u"J00"_qs, u"합계"_qs}));
        EXPECT_DOUBLE_EQ(plain->grid().Value(1, 4), 3);
        EXPECT_DOUBLE_EQ(plain->grid().Value(1, 3), 2); // the rate-and-amount claim left out
        EXPECT_DOUBLE_EQ(plain->grid().Value(3, 5), 650);
    }
    r->query.sel[0].index = 1; // "부위구분"
    ASSERT_EQ(r->run(), QString());
    EXPECT_EQ(r->column(1), (QStringList{u"F200"_qs, u"F200+"_qs, u"F200-"_qs, u"J00"_qs, u"합계"_qs}));
    EXPECT_EQ(r->grid().RawText(1, 2), u"편집형 조현병"_qs); // the name of the dotted code
    EXPECT_EQ(r->grid().RawText(2, 2), u"편집형 조현병(우측)"_qs);
    EXPECT_EQ(r->grid().RawText(3, 2), u"편집형 조현병(좌측)"_qs);
    // The chart ranks the rows above the total by the charted column and keeps that order.
    ASSERT_TRUE(framework::drawChart(*r->doc, 0, 5));
    EXPECT_EQ(r->column(1).first(), u"F200"_qs); // 300 first
    EXPECT_EQ(r->column(1).last(), u"합계"_qs);
    EXPECT_EQ(r->doc->chart().points, 4);
    EXPECT_DOUBLE_EQ(r->doc->chart().values[0][0], 300);
    // No claim file: only the total row.
    auto none = report(56, 7);
    ASSERT_EQ(none->run(), QString());
    EXPECT_EQ(none->column(1), QStringList{u"합계"_qs});
}

TEST_F(ClaimClinic, Report53InsurersGroupsTotalAndNinePlusTheRest) {
    // Eleven insurers of one month (the first with a blank code), each with its own fee.
    QString sql = claimFile({});
    for (int i = 0; i < 11; ++i)
        sql += QStringLiteral("INSERT INTO ask_head VALUES (%1, 'P', '%2', %3, 1, 1, %4, 10, 20, 5, 2, 0, 'J00');")
                   .arg(QString::number(200 + i),
                        i == 0   ? QString()
                        : i == 1 ? u"11110"_qs
                                 : u"2%1"_qs.arg(i, 4, 10, QChar(u'0')),
                        i == 10 ? u"31"_qs : u"11"_qs, QString::number(100 * (i + 1)));
    c.data(u"claims/ASK2608.mdb"_qs, sql);
    auto r = report(53, 8);
    ASSERT_EQ(r->run(), QString());
    grid::Grid& g = r->grid(0);
    ASSERT_EQ(g.MaxRows(), 12); // eleven insurers and the total row
    EXPECT_EQ(g.RawText(1, 2), u"국민공단"_qs);
    EXPECT_EQ(g.RawText(1, 3), u"공단"_qs);
    EXPECT_EQ(g.RawText(2, 2), u"서울조합"_qs);
    EXPECT_EQ(g.RawText(2, 3), u"연합"_qs);
    EXPECT_EQ(g.RawText(12, 3), u"합계"_qs);
    EXPECT_DOUBLE_EQ(g.Value(12, 8), 6600);
    EXPECT_DOUBLE_EQ(g.Value(12, 7), 6600.0 / 11);
    ASSERT_TRUE(framework::drawChart(*r->doc, 0, 8));
    const framework::ChartData& d = r->doc->chart();
    ASSERT_EQ(d.points, 10);
    EXPECT_DOUBLE_EQ(d.values[0][0], 1100); // the largest first
    EXPECT_EQ(d.pointLabels[9], u"기타"_qs);
    EXPECT_DOUBLE_EQ(d.values[0][9], 200 + 100); // the tenth and eleventh
    EXPECT_EQ(g.RawText(12, 3), u"합계"_qs);     // the total row stays in place
    // One payer group: medical aid only (categories 30 to 39).
    r->query.sel[0].index = 3;
    ASSERT_EQ(r->run(), QString());
    ASSERT_EQ(g.MaxRows(), 1); // a single insurer: no total row
    ASSERT_TRUE(framework::drawChart(*r->doc, 0, 1));
    EXPECT_EQ(r->doc->chart().points, 1);
}

// A right click on a column header orders the rows above the total row, either way; the total
// row stays last and still sums them (sorted in among them it summed itself and went blank).
TEST_F(ClaimClinic, HeaderSortLeavesTheTotalRowLastAndWhole) {
    // Three insurers, each with one claim of its own disease and fee.
    QString sql = claimFile({});
    const struct {
        const char *insurer, *disease;
        int fee;
    } claims[] = {{"11110", "J00", 100}, {"21000", "F200", 300}, {"31000", "K30", 200}};
    int key = 300;
    for (const auto& cl : claims)
        sql += QStringLiteral("INSERT INTO ask_head VALUES (%1, 'P', '%2', 11, 1, 1, %3, 10, 20, 0, 1, 0, '%4');")
                   .arg(QString::number(key++), QLatin1String(cl.insurer), QString::number(cl.fee),
                        QLatin1String(cl.disease));
    c.data(u"claims/ASK2609.mdb"_qs, sql);
    const struct { int report, feeColumn, labelColumn; } cases[] = {{53, 8, 3}, {56, 5, 1}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.report);
        auto r = report(k.report, 9);
        ASSERT_EQ(r->run(), QString());
        grid::Grid& g = r->grid();
        ASSERT_EQ(g.MaxRows(), 4);
        ASSERT_EQ(g.RawText(4, k.labelColumn), u"합계"_qs);
        const std::vector<double> descending = {300, 200, 100}, ascending = {100, 200, 300};
        for (const auto* wanted : {&descending, &ascending}) {
            framework::sortReportByHeader(r->session, *r->doc, 0, k.feeColumn);
            for (int row = 1; row <= 3; ++row)
                EXPECT_DOUBLE_EQ(g.Value(row, k.feeColumn), (*wanted)[size_t(row - 1)]) << row;
            EXPECT_EQ(g.RawText(4, k.labelColumn), u"합계"_qs);
            EXPECT_DOUBLE_EQ(g.Value(4, k.feeColumn), 600);
        }
    }
}

TEST_F(ClaimClinic, Report54OfficeGroupsSubtotalsAndTotals) {
    QString sql = claimFile({});
    const struct {
        const char* office;
        int jong, tot;
    } claims[] = {{"31000", 1, 100}, {"31000", 1, 200}, {"31000", 2, 50}, {"31000", 6, 999}, {"31100", 1, 70}};
    int key = 300;
    for (const auto& cl : claims)
        sql += QStringLiteral("INSERT INTO ask_head VALUES (%1, 'P', '%2', 31, %3, 1, %4, 10, 20, 0, 3, 9, 'J00');")
                   .arg(QString::number(key++), QLatin1String(cl.office), QString::number(cl.jong),
                        QString::number(cl.tot));
    c.data(u"claims/ASK2609.mdb"_qs, sql);
    auto r = report(54, 9);
    ASSERT_EQ(r->run(), QString());
    grid::Grid& g = r->grid(0);
    EXPECT_EQ(r->doc->title(), u"2026년 09월 의료보호청구 현황"_qs);
    ASSERT_EQ(g.MaxRows(), 12); // two offices and the total group, four rows each
    // Offices in descending code order: 31100 first.
    EXPECT_EQ(g.RawText(1, 1), u"31100"_qs);
    EXPECT_EQ(g.RawText(5, 1), u"31000"_qs);
    EXPECT_EQ(g.RawText(5, 2), u"구청"_qs);
    EXPECT_TRUE(g.IsEmpty(2, 4)); // class 2 of 31100: nothing
    EXPECT_DOUBLE_EQ(g.Value(5, 4), 2);
    EXPECT_DOUBLE_EQ(g.Value(5, 7), 300);
    EXPECT_DOUBLE_EQ(g.Value(6, 7), 50);
    EXPECT_DOUBLE_EQ(g.Value(8, 7), 350); // the subtotal leaves class 6 out
    EXPECT_EQ(g.RawText(8, 3), u"소계"_qs);
    EXPECT_EQ(g.RawText(9, 2), u"합계"_qs);
    EXPECT_DOUBLE_EQ(g.Value(9, 7), 370); // class 1 of both offices
    EXPECT_DOUBLE_EQ(g.Value(12, 7), 420);
    ASSERT_TRUE(framework::drawChart(*r->doc, 0, 7));
    const framework::ChartData& d = r->doc->chart();
    EXPECT_EQ(d.points, 2);
    EXPECT_EQ(d.series, 3);
    EXPECT_DOUBLE_EQ(d.values[1][1], 50);
    // No claim file: no rows at all, and a chart without points.
    auto none = report(54, 10);
    ASSERT_EQ(none->run(), QString());
    EXPECT_EQ(none->grid(0).MaxRows(), 0);
    ASSERT_TRUE(framework::drawChart(*none->doc, 0, 7));
    EXPECT_EQ(none->doc->chart().points, 0);
}

TEST_F(ClaimClinic, MonthModeReadsSharedFilesOnce) {
    auto r = report(51, 3);
    ASSERT_EQ(r->run(), QString());
    grid::Grid& g = r->grid(0);
    EXPECT_EQ(r->doc->title(), u"2026년 03월 종별 진료비 현황"_qs);
    EXPECT_DOUBLE_EQ(g.Value(1, 3), 3);    // not 6: departments 1 and 2 share the file
    EXPECT_DOUBLE_EQ(g.Value(1, 9), 2);    // yulyek 22 is not counted in column 9 ...
    EXPECT_DOUBLE_EQ(g.Value(1, 5), 2500); // ... but everywhere else
    EXPECT_DOUBLE_EQ(g.Value(1, 10), 6);
    EXPECT_DOUBLE_EQ(g.Value(2, 3), 1);
    EXPECT_DOUBLE_EQ(g.Value(5, 3), 1 + 4); // 38 counts with the medical-aid outpatients; department 3's file too
    EXPECT_DOUBLE_EQ(g.Value(13, 3), 3 + 5);
    EXPECT_DOUBLE_EQ(g.Value(1, 4), 2500.0 / 3);
    EXPECT_EQ(g.Text(11, 4), QString()); // formulas over empty rows stay empty
    EXPECT_DOUBLE_EQ(g.Value(13, 16) + g.Value(14, 16), 100);
    // A second run starts from cleared cells.
    ASSERT_EQ(r->run(), QString());
    EXPECT_DOUBLE_EQ(r->grid(0).Value(1, 3), 3);
}

TEST_F(ClaimClinic, FileSelectionListsAndAddsUpPickedMonths) {
    auto r = report(51, 0); // the empty month: the user picks files
    framework::RunContext ctx{r->session, r->query, *r->doc};
    const QList<reports::ClaimFileLine> lines = reports::listClaimFiles(ctx, reports::claimKind(0), true);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].text().left(19), u"내과        2026년03월 "_qs); // name in 10, year in 5, month in 4
    EXPECT_EQ(lines[0].text().mid(19, 4), u"일반청구"_qs);
    EXPECT_TRUE(lines[0].path.endsWith(u"ASK2603.mdb"_qs));
    EXPECT_TRUE(lines[1].path.endsWith(u"ask2604.mdb"_qs)); // names match regardless of case
    EXPECT_EQ(lines[2].text().left(2), u"외과"_qs);
    EXPECT_EQ(lines[0].text().mid(60), lines[0].path);
    // The line's fields are the file's, not read back from its text.
    EXPECT_EQ(lines[0].departmentName, u"내과"_qs);
    EXPECT_EQ(lines[0].year, 2026);
    EXPECT_EQ(lines[0].month, 3);
    EXPECT_EQ(lines[1].month, 4);
    EXPECT_EQ(lines[0].kind, u"일반청구"_qs);
    EXPECT_NE(lines[2].department, lines[0].department);

    framework::DialogInputs pick{{u"claim-files"_qs, lines[0].path + u","_qs + lines[1].path}};
    ASSERT_EQ(r->run(&pick), QString());
    EXPECT_DOUBLE_EQ(r->grid(0).Value(1, 3), 4); // two months of one category add up
    EXPECT_DOUBLE_EQ(r->grid(0).Value(1, 5), 4500);

    bool asked = false;
    r->dialog = [&](framework::ConditionDialog& d) {
        asked = dynamic_cast<reports::ClaimFilesDialog*>(&d) != nullptr;
        return false;
    };
    ASSERT_EQ(r->run(), QString()); // "취소": nothing is read
    EXPECT_TRUE(asked);
    EXPECT_TRUE(r->grid(0).IsEmpty(1, 3));
    r->dialog = {};

    framework::DialogInputs bad{{u"claim-files"_qs, u"nowhere/ASK9901.mdb"_qs}};
    EXPECT_TRUE(r->run(&bad).contains(u"ASK9901"_qs));

    const auto re = reports::listClaimFiles(ctx, reports::claimKind(1), true);
    ASSERT_EQ(re.size(), 1);
    EXPECT_EQ(re[0].text().mid(15, 4), u"03월 "_qs); // the month digits of the file name
    EXPECT_EQ(re[0].month, 3);
    EXPECT_TRUE(re[0].text().contains(u"보완청구"_qs));
}

// The progress bar runs once over a walk of several files, each filling its share: never back
// to the start between files, and cleared when the run ends.
TEST_F(ClaimClinic, ProgressRunsOnceOverTheWholeWalk) {
    auto r = report(51, 0);
    framework::RunContext ctx{r->session, r->query, *r->doc};
    const QList<reports::ClaimFileLine> lines = reports::listClaimFiles(ctx, reports::claimKind(0), true);
    ASSERT_EQ(lines.size(), 3);
    framework::DialogInputs pick{
        {u"claim-files"_qs, lines[0].path + u","_qs + lines[1].path + u","_qs + lines[2].path}};
    ASSERT_EQ(r->run(&pick), QString());
    std::vector<int> shown = r->progressShown;
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown.back(), 0); // cleared at the end
    shown.pop_back();
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << ::testing::PrintToString(shown);
    EXPECT_EQ(shown.back(), 100);
    // After the first of three files the bar stands at a third, not at the end.
    EXPECT_NE(std::find(shown.begin(), shown.end(), 33), shown.end()) << ::testing::PrintToString(shown);
}

TEST_F(ClaimClinic, ChartOfTheFirstColumnsChartsTheCount) {
    auto r = report(51, 3);
    ASSERT_EQ(r->run(), QString());
    for (int col : {1, 2}) {
        ASSERT_TRUE(framework::drawChart(*r->doc, 0, col));
        const framework::ChartData& d = r->doc->chart();
        EXPECT_EQ(d.title, r->grid(0).Text(0, 3));
        EXPECT_EQ(d.series, 2);
        EXPECT_EQ(d.points, 6);
        EXPECT_DOUBLE_EQ(d.values[0][0], 3);
        EXPECT_DOUBLE_EQ(d.values[1][0], 1);
        EXPECT_EQ(d.pointLabels[0], u"연합"_qs); // a group holds both sides of its payer
        EXPECT_EQ(d.pointLabels[5], u"기타"_qs);
        EXPECT_EQ(d.seriesColors[0], 0xA00060); // &H6000A0 as red 160, blue 96
        EXPECT_TRUE(r->doc->chartVisible());
    }
    EXPECT_FALSE(framework::drawChart(*std::make_unique<ReportRun>(c.dir.path(), 31)->doc, 0, 3));
}

TEST(ClaimForms, DigitPlacement) {
    EXPECT_EQ(reports::placeDigits(u"123456"_qs, 5), u"23456"_qs);
    EXPECT_EQ(reports::placeDigits(u"7"_qs, 5), u"    7"_qs);
    EXPECT_EQ(reports::placeDigits(u" 42 "_qs, 3), u" 42"_qs);
    grid::Grid g;
    g.SetMaxCols(12);
    g.SetMaxRows(1);
    reports::placeValue(g, 1, 7, 5, 7);
    EXPECT_EQ(g.Text(1, 11), u"7"_qs);
    EXPECT_TRUE(g.IsEmpty(1, 7));
}

TEST_F(ClaimClinic, ClaimFormsFillAndPrint) {
    auto r = report(51, 3);
    r->query.combo[3].index = 1;
    ASSERT_EQ(r->run(), QString());
    r->query.sel[1].index = 1; // "청구서"
    grid::Grid sp511, sp512;
    std::vector<std::pair<const grid::Grid*, printing::PrintProps>> printed;
    std::vector<std::unique_ptr<grid::Grid>> copies;
    const auto form = reports::PrintReport51(r->session, r->doc->printSettings(), r->query, r->grid(0), sp511, sp512,
                                             -1, QDate(2026, 12, 12), [&](grid::Grid& f) {
                                                 copies.push_back(std::make_unique<grid::Grid>(f));
                                                 printed.push_back({copies.back().get(), printing::PrintProps()});
                                             });
    EXPECT_EQ(form, reports::ClaimForm::MedicalAid);
    ASSERT_EQ(printed.size(), 3u); // federation, corporation, medical aid
    const grid::Grid& fed = *copies[0];
    EXPECT_EQ(fed.Text(2, 17), u"진료비청구서"_qs);
    EXPECT_EQ(fed.Text(2, 10), u"(2026년03월분)"_qs);
    EXPECT_EQ(fed.Text(3, 15), u"마르반의원"_qs);
    EXPECT_EQ(fed.Text(29, 6), u"■"_qs);
    EXPECT_EQ(fed.Text(30, 6), u"□"_qs);
    EXPECT_EQ(fed.Text(9, 11), u"3"_qs); // outpatient count 3, in the last place
    EXPECT_EQ(fed.Text(8, 11), u"1"_qs); // inpatient count 1
    EXPECT_EQ(fed.Text(7, 11), u"4"_qs); // their sum
    EXPECT_EQ(fed.Text(9, 17), u"2"_qs); // total fee 2,500: 2 in the thousands place
    EXPECT_EQ(fed.Text(22, 16), u"4"_qs);
    EXPECT_EQ(fed.Text(25, 28), u"2026년 12월 12일"_qs);
    EXPECT_EQ(fed.Text(26, 28), u"김원장"_qs); // code 79 empty: the director
    EXPECT_EQ(copies[1]->Text(30, 6), u"■"_qs);
    const grid::Grid& aid = *copies[2];
    EXPECT_EQ(aid.Text(4, 25), u"◎ 2,3차(특수)"_qs);
    EXPECT_EQ(aid.Text(10, 11), u"1"_qs); // outpatient medical aid of this department's file only
    EXPECT_TRUE(aid.Text(28, 6).startsWith(u"■"_qs));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"forms.pdf"_qs);
    ASSERT_EQ(printing::exportPdf(printed, pdf, u"진료비청구서"_qs), QString());
    const QString text = pdfText(pdf);
    EXPECT_EQ(text.count(u"진료비청구서"_qs), 3);
    EXPECT_TRUE(text.contains(u"(2026년03월분)"_qs));
    EXPECT_TRUE(text.contains(u"의료보험연합회회장 귀하"_qs));
    EXPECT_TRUE(text.contains(u"2026년 12월 12일"_qs));

    r->query.combo[3].index = 0; // no department: nothing
    EXPECT_EQ(reports::PrintReport51(r->session, r->doc->printSettings(), r->query, r->grid(0), sp511, sp512, 0,
                                     QDate(2026, 12, 12), {}),
              reports::ClaimForm::None);
}

// The print range of the claim forms counts the forms: 2 to 2 prints the corporation's form
// alone, and the preview says how many forms the print holds; the range offered is the forms'.
TEST_F(ClaimClinic, ClaimFormRangeCountsTheForms) {
    auto r = report(51, 3);
    r->query.combo[3].index = 1;
    ASSERT_EQ(r->run(), QString());
    r->query.sel[1].index = 1; // "청구서"
    r->doc->setView(1);
    EXPECT_EQ(printing::viewRowCount(*r->doc, 1), 3);
    // Each form by its marked addressee lines: federation, corporation, medical aid.
    auto addressee = [](const grid::Grid& g) { return g.Text(28, 6).left(1) + g.Text(29, 6) + g.Text(30, 6); };
    const struct {
        int range, from, to;
        std::vector<int> forms; // the forms printed, 1-based
        const char* which;      // the preview's word
    } cases[] = {
        {0, 1, 14, {1, 2, 3}, "3장 중 첫 번째 청구서"},
        {1, 2, 2, {2}, "선택 범위 2~2: 청구서 1장"}, // one form still says which part of the list it is
        {1, 2, 3, {2, 3}, "2장 중 첫 번째 청구서"},
    };
    QStringList all;
    for (const auto& c : cases) {
        for (bool preview : {false, true}) {
            core::PrintSettings& ps = r->doc->printSettings();
            ps.PrintRange = c.range;
            ps.RowFrom = c.from;
            ps.RowTo = c.to;
            const printing::PrintPlan plan = printing::planPrint(r->session, r->query, *r->doc, preview);
            ASSERT_TRUE(plan.problem.isEmpty()) << plan.problem;
            if (preview) {
                EXPECT_EQ(plan.which, QString::fromUtf8(c.which)) << c.from << "-" << c.to;
                EXPECT_EQ(plan.jobs.size(), 1u);
                continue;
            }
            ASSERT_EQ(plan.jobs.size(), c.forms.size()) << c.from << "-" << c.to;
            if (c.range == 0)
                for (const printing::PrintJob& j : plan.jobs)
                    all << addressee(*j.grid);
            ASSERT_EQ(all.size(), 3);
            EXPECT_EQ(all.removeDuplicates(), 0); // three different forms
            for (size_t k = 0; k < plan.jobs.size(); ++k)
                EXPECT_EQ(addressee(*plan.jobs[k].grid), all[c.forms[k] - 1]) << c.from << "-" << c.to << " " << k;
        }
    }
}

TEST_F(ClaimClinic, Report42DaysMonthsAndChart) {
    c.data(u"visits/list2026.mdb"_qs,
           u"CREATE TABLE list (key INTEGER, ymd TEXT, gb1 INTEGER, gb5 INTEGER, tn4 INTEGER, totprice INTEGER, cprice "
           u"INTEGER,"
           " bprice INTEGER, sprice INTEGER);"
           "INSERT INTO list VALUES (1, '20260315', 4, 1, 0, 1000, 700, 300, 0), (2, '20260315', 6, 1, 1, 2000, 1400, "
           "600, 0),"
           " (3, '20260402', 1, 1, 0, 500, 350, 150, 0), (4, '20260316', 99, 1, 0, 10, 7, 3, 0);"_qs);
    auto r = report(42, 0); // the whole year
    r->query.combo[3].index = 1;
    ASSERT_EQ(r->run(), QString());
    grid::Grid& all = r->grid(0);
    ASSERT_EQ(all.MaxRows(), 13);
    EXPECT_DOUBLE_EQ(all.Value(3, 6), 1 + 1);       // March, outpatient visits: class 4 and the class outside the table
    EXPECT_DOUBLE_EQ(all.Value(3, 1), 1);           // March, inpatient (class 6, marked tn4 but counted)
    EXPECT_DOUBLE_EQ(r->grid(3).Value(3, 7), 1000); // class 4: payer grid 3, columns 6..10
    EXPECT_DOUBLE_EQ(r->grid(1).Value(3, 2), 2000);
    EXPECT_EQ(all.Text(13, 0), u"계"_qs);
    EXPECT_DOUBLE_EQ(all.Value(13, 2), 2000);
    EXPECT_DOUBLE_EQ(all.Value(13, 7), 1000 + 500 + 10);

    r->query.comboM.index = 3;
    ASSERT_EQ(r->run(), QString());
    ASSERT_EQ(r->grid(0).MaxRows(), 32);
    EXPECT_DOUBLE_EQ(r->grid(0).Value(15, 6), 1);
    ASSERT_TRUE(framework::drawChart(*r->doc, 0, 2));
    EXPECT_EQ(r->doc->chart().points, 31); // days 1..31, not the total row
    EXPECT_TRUE(r->doc->chart().multipleColors);
}

int main(int argc, char** argv) {
    setUpTestProcess();
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
