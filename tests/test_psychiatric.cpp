// Psychiatric medical-aid claims (report 55): the fixed-amount fee and its shares, the rows of
// the report, the statements of 20 claims a page and the claim form made from the month's file;
// the month-end claims batch over a clinic of several departments.

#include "fixture.h"
#include "framework/reportunit.h"
#include "reports/claims/psychiatric.h"
#include "units/registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using reports::PsychiatricPrices;

struct Claim {
    int category; // johap_bun: 30, 31, 39 inpatient; 32..38 outpatient
    int jong, tn5, tn4, he2;
    QString johap = u"31000"_qs;
    QString tt1 = u"F200+"_qs;
};

QString claimTable(const std::vector<Claim>& claims) {
    QString sql = u"CREATE TABLE ask_head (key INTEGER, code TEXT, Johap TEXT, johap_bun INTEGER, jong INTEGER,"
                  " tn5 INTEGER, tn4 INTEGER, he2 INTEGER, he3 INTEGER, tt1 TEXT, tt3 TEXT, naewon TEXT, nm TEXT,"
                  " pnm TEXT, boho_sung TEXT, JuMin TEXT);"_qs;
    int key = 1;
    for (const Claim& c : claims) {
        sql += QStringLiteral("INSERT INTO ask_head VALUES (%1, 'P%2', '%3', %4, %5, %6, %7, %8, %9, '%10', '20260302',"
                              " '05/', '환자%1', '세대주', ' 7700%1 ', '8001011234567');")
                   .arg(key)
                   .arg(key, 4, 10, QLatin1Char('0'))
                   .arg(c.johap)
                   .arg(c.category)
                   .arg(c.jong)
                   .arg(c.tn5)
                   .arg(c.tn4)
                   .arg(c.he2)
                   .arg(c.tn5 - c.he2)
                   .arg(c.tt1);
        ++key;
    }
    return sql;
}

struct Psychiatric : ::testing::Test {
    FixtureClinic c;
    void SetUp() override {
        units::registerAll();
        // One price step from 1999 on; zx25 of 1005 makes 0.9 of a day end in a half.
        // (An unused step starts after every real date.)
        QString medi = u"CREATE TABLE medi (code TEXT, nme5 TEXT, jk1 TEXT, jk2 TEXT, jk3 TEXT, jk4 TEXT, jk5 TEXT,"
                       " price11 REAL, price21 REAL);"_qs;
        for (auto [n, price] :
             {std::pair{25, 1005}, {65, 2000}, {66, 1000}, {44, 10}, {45, 1500}, {46, 15}, {47, 500}, {49, 15}})
            medi +=
                QStringLiteral("INSERT INTO medi VALUES ('zx%1', '', '19990101', '99991231', '99991231', '99991231',"
                               " '99991231', %2, %2);")
                    .arg(n)
                    .arg(price);
        c.data(u"master/medi.mdb"_qs, medi);
        c.data(u"master/johap.mdb"_qs,
               u"CREATE TABLE johap (code TEXT, nm TEXT, gb INTEGER); CREATE INDEX code ON johap (code);"
               "INSERT INTO johap VALUES ('31000', '강남구청', 2), ('32000', '서초구청', 2);"_qs);
        c.data(u"master/dis.mdb"_qs, u"CREATE TABLE dis (code TEXT, nmk TEXT); CREATE INDEX code ON dis (code);"
                                     "INSERT INTO dis VALUES ('F20.0', '편집형 조현병');"_qs);
        department(1, u"04"_qs); // primary
        department(2, u"02"_qs); // non-primary
    }
    void department(int k, const QString& level) {
        c.department(k, k == 1 ? u"01.신경정신과"_qs : u"02.정신과병동"_qs,
                     {{2, u"12345678"_qs},
                      {6, u"마르반의원"_qs},
                      {11, u"김원장"_qs},
                      {13, level},
                      {21, u"master\\johap"_qs},
                      {22, u"master\\dis"_qs},
                      {23, u"master\\medi"_qs},
                      {33, k == 1 ? u"claims\\ASK"_qs : u"ward\\ASK"_qs}});
    }
    // Report 55 of March 2026 for one department, outpatient (0) or inpatient (1), priced on `date`.
    std::unique_ptr<ReportRun> run(int department, int kind, const QDate& date = QDate(2026, 3, 1)) {
        auto r = std::make_unique<ReportRun>(c.dir.path(), 55);
        r->query.comboY.index = r->query.comboY.items.indexOf(u"2026년"_qs);
        r->query.comboM.index = 3;
        r->query.combo[3].index = department;
        r->query.sel[0].index = kind;
        r->query.dateS = date;
        EXPECT_EQ(r->run(), QString());
        return r;
    }
};

} // namespace

TEST(PsychiatricFees, RoundingAndDiseaseCodes) {
    EXPECT_EQ(reports::roundHalfEven(904.5), 904);
    EXPECT_EQ(reports::roundHalfEven(905.5), 906);
    EXPECT_EQ(reports::roundHalfEven(-2.5), -2);
    EXPECT_EQ(reports::wholeTens(4159.9), 4150);
    EXPECT_EQ(reports::wholeTens(-15), -10);
    for (auto [in, out] : {std::pair{"F200+", "F20.0"},
                           {" F200 ", "F20.0"},
                           {"F20.0", "F20.0"},
                           {"F20", "F20"},
                           {"F20-", "F20"},
                           {"F200*", "F20.0"},
                           {"", ""}})
        EXPECT_EQ(reports::diseaseCode(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

TEST(PsychiatricFees, InpatientDaySteps) {
    PsychiatricPrices p;
    p.inpatientDay = 1005;
    p.extraDrugDay = 1000;
    const struct {
        bool stepped;
        double days, period, fee;
    } cases[] = {
        {true, 0, 5, 0},                         // no day: no fee, drug days neither
        {true, 180, 180, 180900},                // the flat rate up to 180 days
        {true, 181, 181, 180900 + 904},          // 0.9 x 1005 = 904.5 -> 904
        {true, 183, 183, 180900 + 2714},         // 2713.5 -> 2714
        {true, 361, 361, 180900 + 162810 + 804}, // 0.8 of a day above 360
        {true, 10, 12, 10050 + 2000},            // drug days beyond the inpatient days
        {false, 181, 181, 181905},               // before 1999-11-15: flat
        {false, 0, 2, 2000},                     // ...and the drug days count alone
    };
    for (const auto& c : cases) {
        p.stepped = c.stepped;
        EXPECT_EQ(reports::inpatientFee(p, c.days, c.period), c.fee) << c.days << " stepped " << c.stepped;
    }
}

TEST(PsychiatricFees, OutpatientSharesByClassAndLevel) {
    PsychiatricPrices p;
    p.outpatientDay = 2000;
    p.extraDrugDay = 1000;
    p.class1Share = 10;
    p.primaryShare = 1500;
    p.fundPart = 500;
    p.otherShare = 15;
    // 3 visit days, 1 of them first, 9 drug days: 3 x 2000 + 6 x 1000
    EXPECT_EQ(reports::outpatientFee(p, 3, 1, 9), 12000);
    p.stepped = false; // only the first-visit days count: 2000 + 8 x 1000
    EXPECT_EQ(reports::outpatientFee(p, 3, 1, 9), 10000);
    const struct {
        int jong;
        bool primary;
        bool known;
        double patient, fund;
    } cases[] = {
        {1, true, true, 30, 0},      {2, true, true, 4500, 0},  {2, false, true, 1800, 0},
        {6, true, true, 3000, 1500}, {8, false, true, 0, 1800}, {3, true, false, 0, 0},
    };
    for (const auto& c : cases) {
        p.primary = c.primary;
        const reports::Shares s = reports::outpatientShares(p, c.jong, 12000, 3);
        EXPECT_EQ(s.known, c.known) << c.jong;
        EXPECT_EQ(s.patient, c.patient) << c.jong << c.primary;
        EXPECT_EQ(s.fund, c.fund) << c.jong << c.primary;
    }
    p.inpatientShare = 15;
    EXPECT_EQ(reports::inpatientShares(p, 2, 12345).patient, 1850); // 1851.75 cut to tens
    EXPECT_EQ(reports::inpatientShares(p, 1, 12345).patient, 1230); // per cent, cut to tens too
}

TEST_F(Psychiatric, RowsOfOutpatientAndInpatientClaims) {
    c.data(u"claims/ASK2603.mdb"_qs,
           claimTable(
               {{32, 2, 3, 9, 1}, {38, 6, 2, 2, 2, u"32000"_qs, u"F20.0"_qs}, {30, 1, 181, 181, 0}, {11, 1, 5, 5, 0}}));
    auto out = run(1, 0);
    grid::Grid& g = out->grid();
    EXPECT_EQ(out->doc->title(), u"2026년 03월 정신과보호청구 현황"_qs);
    ASSERT_EQ(g.MaxRows(), 2);
    EXPECT_EQ(out->column(1), (QStringList{u"31000"_qs, u"32000"_qs}));
    EXPECT_EQ(g.Text(1, 2), u"강남구청"_qs);
    EXPECT_EQ(g.Text(1, 3), u"77001"_qs);
    EXPECT_EQ(g.Text(1, 4), u"2종"_qs);
    // The list shows the registration number masked; the number kept is whole.
    EXPECT_EQ(g.Text(1, 7), u"800101-1******"_qs);
    EXPECT_EQ(g.WholeText(1, 7), u"800101-1234567"_qs);
    EXPECT_EQ(g.Text(1, 8), u"F20.0"_qs);
    EXPECT_EQ(g.Text(1, 9), u"편집형 조현병"_qs);
    EXPECT_EQ(g.Text(1, 10), u"20260305"_qs); // claim year and month, then the visit day
    EXPECT_EQ(g.Text(0, 12), u"초진일수"_qs);
    EXPECT_EQ(g.Value(1, 15), 12000);
    EXPECT_EQ(g.Value(1, 16), 4500); // class 2 at a primary institution: 1500 a visit day
    EXPECT_EQ(g.Value(1, 18), 7500);
    EXPECT_EQ(g.Value(2, 17), 1000); // class 6: the fund's part
    EXPECT_EQ(g.Value(2, 16), 2000);
    EXPECT_EQ(out->doc->printSettings().RowTo, 2);

    auto in = run(1, 1);
    ASSERT_EQ(in->grid().MaxRows(), 1);
    EXPECT_EQ(in->grid().Text(1, 10), u"20260302"_qs);
    EXPECT_EQ(in->grid().Value(1, 15), 180900 + 904);
    EXPECT_EQ(in->grid().Value(1, 16), 18180); // 10 per cent of 181804, cut to tens
    EXPECT_TRUE(in->grid().IsEmpty(1, 12));
    EXPECT_EQ(in->grid().Text(0, 14), u"당월진료기간"_qs);
}

TEST_F(Psychiatric, ReferenceDateSwitchesOnNovember15Of1999) {
    c.data(u"claims/ASK2603.mdb"_qs, claimTable({{30, 1, 200, 200, 0}, {32, 1, 3, 3, 1}}));
    for (auto [date, inpatientFee, outpatientFee] :
         {std::tuple{QDate(1999, 11, 14), 201000.0, 4000.0}, {QDate(1999, 11, 15), 180900.0 + 18090, 6000.0}}) {
        EXPECT_EQ(run(1, 1, date)->grid().Value(1, 15), inpatientFee) << date.toString();
        EXPECT_EQ(run(1, 0, date)->grid().Value(1, 15), outpatientFee) << date.toString();
    }
}

TEST_F(Psychiatric, NonPrimaryInstitutionUsesItsOwnLevel) {
    c.data(u"ward/ASK2603.mdb"_qs, claimTable({{32, 2, 3, 9, 1}, {32, 8, 3, 9, 1}, {32, 3, 3, 9, 1}}));
    auto r = run(2, 0);
    grid::Grid& g = r->grid();
    ASSERT_EQ(g.MaxRows(), 3);
    EXPECT_EQ(g.Value(1, 16), 1800); // 15 per cent of 12000
    EXPECT_EQ(g.Value(2, 16), 0);
    EXPECT_EQ(g.Value(2, 17), 1800);
    EXPECT_EQ(g.Text(3, 4), u"2종장애"_qs);
    EXPECT_TRUE(g.IsEmpty(3, 16)); // no shares for class 3
    EXPECT_TRUE(g.IsEmpty(3, 18));
}

// The statements: pages of 20 claims of one insurer, numbered through the printout.
TEST_F(Psychiatric, StatementPages) {
    const struct {
        const char* name;
        std::vector<std::pair<QString, int>> insurers; // code, claims
        std::vector<int> pageRows;
    } cases[] = {
        {"45 of one insurer", {{u"31000"_qs, 45}}, {20, 20, 5}},
        {"change after exactly 20", {{u"31000"_qs, 20}, {u"32000"_qs, 3}}, {20, 3}},
        {"change within a page", {{u"31000"_qs, 2}, {u"32000"_qs, 1}}, {2, 1}},
    };
    for (const auto& tc : cases) {
        std::vector<Claim> claims;
        for (const auto& [insurer, n] : tc.insurers)
            for (int i = 0; i < n; ++i)
                claims.push_back({32, 1, 1, 1, 1, insurer});
        c.data(u"claims/ASK2603.mdb"_qs, u"DROP TABLE IF EXISTS ask_head;"_qs + claimTable(claims));
        auto r = run(1, 0);
        std::vector<grid::Grid> pages;
        const int filled =
            reports::PrintReport55(r->session, r->doc->printSettings(), r->query, r->grid(),
                                   *std::make_unique<grid::Grid>(), -1, [&](grid::Grid& f) { pages.push_back(f); });
        ASSERT_EQ(pages.size(), tc.pageRows.size()) << tc.name;
        EXPECT_EQ(filled, int(pages.size()));
        int number = 0;
        for (size_t k = 0; k < pages.size(); ++k) {
            const grid::Grid& f = pages[k];
            int rows = 0;
            for (int v = 1; v <= 20; ++v)
                if (!f.IsEmpty(2 * v + 7, 2)) {
                    ++rows;
                    EXPECT_EQ(f.Value(2 * v + 7, 2), ++number) << tc.name;
                }
            EXPECT_EQ(rows, tc.pageRows[k]) << tc.name << " page " << k;
            EXPECT_EQ(f.Text(4, 4), r->grid().Text(number, 1)) << tc.name;
        }
        const grid::Grid& first = pages.front();
        EXPECT_EQ(first.Text(2, 4).trimmed(), u"G 1 1 1"_qs);
        EXPECT_EQ(first.Text(9, 3), u"1"_qs); // "1종"
        // The statement carries the whole number the list shows masked.
        EXPECT_EQ(first.Text(9, 7), u"800101-1234567"_qs); // on one line
        EXPECT_EQ(r->grid().Text(1, 7), u"800101-1******"_qs);
        EXPECT_TRUE(first.Text(10, 7).isEmpty());
        EXPECT_EQ(first.Text(9, 9), u"F20.0"_qs);
        EXPECT_EQ(first.Text(9, 10), u"01"_qs);
        EXPECT_EQ(first.Text(5, 18), u"12345678"_qs);
        EXPECT_EQ(first.Value(9, 16), 2000);
        // The preview keeps the last page in the form and prints nothing; the pages before it
        // were cleared, as printing clears them (no claim of an earlier page under its header).
        grid::Grid form;
        int printed = 0;
        reports::PrintReport55(r->session, r->doc->printSettings(), r->query, r->grid(), form, 0,
                               [&](grid::Grid&) { ++printed; });
        EXPECT_EQ(printed, 0);
        EXPECT_EQ(form.Value(2 * tc.pageRows.back() + 7, 2), number) << tc.name;
        for (int v = tc.pageRows.back() + 1; v <= 20; ++v)
            for (int col = 2; col <= 21; ++col)
                EXPECT_TRUE(form.IsEmpty(2 * v + 7, col)) << tc.name << " line " << v << " column " << col;
    }
}

// A part of the list printed (rows 21 to 45) numbers its claims through that printout, on from
// page to page: 1 to 20, then 21 to 25.
TEST_F(Psychiatric, StatementNumbersRunThroughThePrintout) {
    c.data(u"claims/ASK2603.mdb"_qs, claimTable(std::vector<Claim>(45, Claim{32, 1, 1, 1, 1})));
    auto r = run(1, 0);
    r->doc->printSettings().PrintRange = 1;
    r->doc->printSettings().RowFrom = 21;
    r->doc->printSettings().RowTo = 45;
    std::vector<grid::Grid> pages;
    reports::PrintReport55(r->session, r->doc->printSettings(), r->query, r->grid(), *std::make_unique<grid::Grid>(),
                           -1, [&](grid::Grid& f) { pages.push_back(f); });
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].Value(9, 2), 1);
    EXPECT_EQ(pages[0].Value(47, 2), 20);
    EXPECT_EQ(pages[1].Value(9, 2), 21);
    EXPECT_EQ(pages[1].Value(17, 2), 25);
    EXPECT_EQ(pages[1].Text(4, 4), pages[0].Text(4, 4)); // one insurer: the pages part after 20 claims
}

// The statements as paper: one landscape sheet a statement, every caption and the last column
// "감" on it, inside the page.
TEST_F(Psychiatric, StatementSheetsAsPaper) {
    std::vector<Claim> claims(45, Claim{32, 1, 1, 1, 1}); // 20, 20 and 5
    claims.insert(claims.end(), 3, Claim{32, 1, 1, 1, 1, u"32000"_qs});
    c.data(u"claims/ASK2603.mdb"_qs, claimTable(claims));
    QTemporaryDir out;
    for (auto [kind, statements] : {std::pair{0, 4}, {1, 0}}) {
        const QString pdf = out.filePath(QStringLiteral("statements%1.pdf").arg(kind));
        const ProcessResult p =
            runProgram(QStringLiteral(STATS_BINARY),
                       {u"--app-dir"_qs, c.dir.path(), u"--run"_qs, u"55"_qs, u"--year"_qs, u"2026"_qs, u"--month"_qs,
                        u"03"_qs, u"--department"_qs, u"01.신경정신과"_qs, u"--from"_qs, u"2026-03-01"_qs,
                        u"--option0"_qs, QString::number(kind), u"--option1"_qs, u"1"_qs, u"--export"_qs, pdf});
        if (statements == 0) {
            EXPECT_NE(p.code, 0) << "no inpatient claim: nothing to print";
            continue;
        }
        ASSERT_EQ(p.code, 0) << p.err;
        const std::vector<PdfPage> pages = pdfPaper(pdf);
        ASSERT_EQ(int(pages.size()), statements);
        for (const PdfPage& page : pages) {
            EXPECT_GT(page.width, page.height); // landscape
            for (const QString& caption : {u"서식번호"_qs, u"보호기관기호"_qs, u"심사내역"_qs, u"내원(방문)일수"_qs,
                                           u"장애인기금"_qs, u"감"_qs, u"비"_qs})
                EXPECT_TRUE(page.has(caption)) << caption;
            for (const PdfWord& w : page.words) {
                EXPECT_GE(w.x1, 0) << w.text;
                EXPECT_LE(w.x2, page.width) << w.text;
            }
        }
        EXPECT_TRUE(pages.front().has(u"800101-1234567"_qs));
    }
}

TEST_F(Psychiatric, ClaimFormFromTheMonthsFile) {
    std::vector<Claim> claims(21, Claim{32, 2, 3, 9, 1}); // 21 outpatient of one insurer: 2 sheets
    claims.push_back({30, 2, 10, 10, 0});                 // 1 inpatient: 1 sheet
    claims.push_back({38, 6, 3, 9, 1, u"32000"_qs});      // another insurer: 1 sheet
    c.data(u"claims/ASK2603.mdb"_qs, claimTable(claims));
    auto r = run(1, 0);
    r->query.sel[1].index = 2;
    grid::Grid form;
    ASSERT_TRUE(
        reports::PrintReport550(r->session, r->doc->printSettings(), r->query, form, 0, QDate(2026, 12, 12), {}));
    auto placed = [&](int row, int col, int places) {
        QString s;
        for (int k = 0; k < places; ++k)
            s += form.Text(row, col + k).isEmpty() ? u" "_qs : form.Text(row, col + k);
        return s.trimmed();
    };
    EXPECT_EQ(placed(10, 7, 5), u"22"_qs);      // outpatient count
    EXPECT_EQ(placed(10, 12, 9), u"264000"_qs); // 22 x 12000
    EXPECT_EQ(placed(10, 21, 9), u"97500"_qs);  // 21 x 4500 + (1500 - 500) x 3
    EXPECT_EQ(placed(10, 30, 9), u"1500"_qs);   // the fund: 500 x 3
    EXPECT_EQ(placed(10, 39, 9), u"165000"_qs);
    EXPECT_EQ(placed(9, 12, 9), u"10050"_qs); // inpatient fee
    EXPECT_EQ(placed(9, 21, 9), u"1500"_qs);  // 15 per cent cut to tens
    EXPECT_EQ(placed(8, 7, 5), u"23"_qs);
    EXPECT_EQ(form.Text(22, 19), u"4"_qs);
    EXPECT_EQ(form.Text(19, 30), u"2026년 03월분의"_qs);
    EXPECT_EQ(form.Text(4, 17).trimmed(), u"◎ 1차"_qs);
    // No file of the month: nothing.
    r->query.comboM.index = 4;
    EXPECT_FALSE(
        reports::PrintReport550(r->session, r->doc->printSettings(), r->query, form, 0, QDate(2026, 12, 12), {}));
}

// The claim form filed with the statements carries their sums: every share is taken by one rule
// (per cent cut to tens, visit days at a primary institution cut to whole won), here with prices
// that leave fractions. A disability claim shows its class on the list and on both statements.
TEST_F(Psychiatric, ClaimFormAgreesWithTheStatements) {
    QString medi = u"DROP TABLE medi; CREATE TABLE medi (code TEXT, nme5 TEXT, jk1 TEXT, jk2 TEXT, jk3 TEXT,"
                   " jk4 TEXT, jk5 TEXT, price11 REAL, price21 REAL);"_qs;
    for (auto [n, price] : {std::pair{25, 1005.0},
                            {65, 2000.0},
                            {66, 1000.0},
                            {44, 12.5},
                            {45, 1500.5},
                            {46, 15.0},
                            {47, 500.25},
                            {49, 15.0}})
        medi += QStringLiteral("INSERT INTO medi VALUES ('zx%1', '', '19990101', '99991231', '99991231', '99991231',"
                               " '99991231', %2, %2);")
                    .arg(n)
                    .arg(price);
    c.data(u"master/medi.mdb"_qs, medi);
    c.data(u"claims/ASK2603.mdb"_qs, claimTable({{30, 1, 10, 10, 0},
                                                 {31, 8, 7, 9, 0},
                                                 {39, 6, 3, 3, 0},
                                                 {32, 1, 3, 9, 1},
                                                 {32, 2, 3, 9, 1},
                                                 {38, 6, 3, 9, 1},
                                                 {38, 8, 1, 5, 1}}));
    double share[2] = {0, 0}, fund = 0; // inpatient, outpatient
    for (int kind : {1, 0}) {
        auto r = run(1, kind);
        grid::Grid& g = r->grid();
        ASSERT_GT(g.MaxRows(), 0);
        for (int row = 1; row <= g.MaxRows(); ++row) {
            share[kind == 1 ? 0 : 1] += g.Value(row, 16);
            if (kind == 0) fund += g.Value(row, 17);
        }
        // The class on the list and its code on the statement.
        grid::Grid form;
        reports::PrintReport55(r->session, r->doc->printSettings(), r->query, g, form, 0, {});
        const QStringList classes = kind == 1 ? QStringList{u"1종"_qs, u"장애1차"_qs, u"장애2차"_qs}
                                              : QStringList{u"1종"_qs, u"2종"_qs, u"장애2차"_qs, u"장애1차"_qs};
        const QStringList codes =
            kind == 1 ? QStringList{u"1"_qs, u"8"_qs, u"6"_qs} : QStringList{u"1"_qs, u"2"_qs, u"6"_qs, u"8"_qs};
        EXPECT_EQ(r->column(4), classes) << kind;
        for (int v = 0; v < codes.size(); ++v)
            EXPECT_EQ(form.Text(2 * (v + 1) + 7, 3), codes[v]) << kind << " claim " << v + 1;
    }
    auto r = run(1, 0);
    grid::Grid form;
    ASSERT_TRUE(
        reports::PrintReport550(r->session, r->doc->printSettings(), r->query, form, 0, QDate(2026, 12, 12), {}));
    auto placed = [&](int row, int col) {
        QString s;
        for (int k = 0; k < 9; ++k)
            s += form.Text(row, col + k);
        return s.toLongLong();
    };
    EXPECT_EQ(placed(9, 21), qint64(share[0]));  // inpatient shares
    EXPECT_EQ(placed(10, 21), qint64(share[1])); // outpatient shares
    EXPECT_EQ(placed(10, 30), qint64(fund));     // the disability fund
    EXPECT_EQ(share[0], std::trunc(share[0]));   // whole won throughout
    EXPECT_EQ(share[1], std::trunc(share[1]));
}

TEST_F(Psychiatric, PrintoutOfTheChosenView) {
    c.data(u"claims/ASK2603.mdb"_qs, claimTable({{32, 1, 1, 1, 1}}));
    auto r = run(1, 0);
    const framework::ReportUnit* unit = framework::unitFor(55);
    ASSERT_TRUE(unit && unit->printout);
    for (auto [view, documents] : {std::pair{0, 0u}, {1, 1u}, {2, 1u}}) {
        r->query.sel[1].index = view;
        const framework::Printout out = unit->printout({r->session, r->query, *r->doc, false, QDate(2026, 12, 12)});
        EXPECT_EQ(out.documents.size(), documents) << view;
        EXPECT_EQ(unit->printRuleFor(view).fixed, view != 0);
    }
    EXPECT_EQ(unit->printRuleFor(1).orientation, 2);
}

// The statement templates the program ships are the built-in forms (a clinic may edit its own
// copy). Refresh with UPDATE_GOLDEN=1.
TEST(StatementTemplates, ShippedTemplatesAreTheForms) {
    QStringList updated;
    for (auto [name, build] : {std::pair{"print551", &reports::buildForm551}, {"print552", &reports::buildForm552}}) {
        grid::Grid built;
        build(built);
        const QString path = QStringLiteral(RESOURCE_DIR "/ss_tab/") + QLatin1String(name) + u".ss3"_qs;
        if (qEnvironmentVariableIsSet("UPDATE_GOLDEN")) {
            // The update writes the template; it compares nothing (a file equals itself).
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(built.ToTemplateText().toUtf8());
            updated << path;
            continue;
        }
        grid::Grid loaded;
        loaded.LoadFromFile(path);
        EXPECT_EQ(loaded.ToTemplateText(), built.ToTemplateText()) << name;
        EXPECT_EQ(loaded.Text(5, 8), u"의료보호(부조) 정신과 정액진료비 명세서"_qs);
    }
    if (!updated.isEmpty()) GTEST_SKIP() << "UPDATE_GOLDEN: wrote " << updated.join(u", "_qs);
}

// A clinic's own statement template changes the form's texts and widths; the rules stay.
TEST_F(Psychiatric, ClinicsOwnStatementTemplate) {
    c.data(u"claims/ASK2603.mdb"_qs, claimTable({{30, 1, 1, 1, 0}}));
    grid::Grid built;
    reports::buildForm552(built);
    built.SetText(5, 8, u"마르반의원 정액진료비 명세서"_qs);
    built.SetColWidth(8, 20);
    QDir().mkpath(c.dir.filePath(u"ss_tab"_qs));
    QFile f(c.dir.filePath(u"ss_tab/print552.ss3"_qs));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(built.ToTemplateText().toUtf8());
    f.close();
    auto r = run(1, 1);
    grid::Grid form;
    ASSERT_EQ(reports::PrintReport55(r->session, r->doc->printSettings(), r->query, r->grid(), form, 0, {}), 1);
    EXPECT_EQ(form.Text(5, 8), u"마르반의원 정액진료비 명세서"_qs);
    EXPECT_EQ(form.ColWidth(8), 20);
    EXPECT_NE(form.Style(9, 2).borderSides, 0);
    EXPECT_EQ(form.Text(9, 10), u"3"_qs);
}

// The month-end claims batch the package ships reads the whole clinic: its tables count every
// department's claims (those of a department keeping its claims with another once), and its
// claim forms and statements are made for each department with claim files of its own. The
// summary names the department of every line that read one department alone, also of a line
// that leaves a claim report on the first department, as the window does.
TEST_F(Psychiatric, TheShippedMonthEndBatchCoversEveryDepartment) {
    // Department 3 keeps its claims in department 1's files.
    c.department(3, u"03.낮병원"_qs,
                 {{2, u"12345678"_qs},
                  {6, u"마르반의원"_qs},
                  {13, u"04"_qs},
                  {21, u"master\\johap"_qs},
                  {22, u"master\\dis"_qs},
                  {23, u"master\\medi"_qs},
                  {33, u"claims\\ASK"_qs}});
    // What the tables besides 55 read, the same for every claim.
    const QString amounts = u"ALTER TABLE ask_head ADD COLUMN yulyek INTEGER DEFAULT 1;"
                            "ALTER TABLE ask_head ADD COLUMN tot INTEGER DEFAULT 10000;"
                            "ALTER TABLE ask_head ADD COLUMN bu INTEGER DEFAULT 2000;"
                            "ALTER TABLE ask_head ADD COLUMN cho INTEGER DEFAULT 8000;"
                            "ALTER TABLE ask_head ADD COLUMN jang INTEGER DEFAULT 0;"_qs;
    c.data(u"claims/ASK2603.mdb"_qs,
           claimTable({{32, 2, 3, 9, 1}, {11, 1, 2, 2, 1, u"32000"_qs}, {30, 1, 20, 20, 0}}) + amounts);
    c.data(u"ward/ASK2603.mdb"_qs, claimTable({{38, 6, 2, 2, 2}, {30, 2, 31, 31, 0}}) + amounts);
    QTemporaryDir out;
    const QString folder = out.filePath(u"month-end"_qs);
    const ProcessResult r = runProgram(QStringLiteral(STATS_BINARY),
                                       {u"--app-dir"_qs, c.dir.path(), u"--batch"_qs,
                                        QStringLiteral(RESOURCE_DIR "/../docs/month-end-claims.batch"), u"--out"_qs,
                                        folder, u"--year"_qs, u"2026"_qs, u"--month"_qs, u"03"_qs});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    const QStringList summary = r.out.split(u'\n').filter(u"줄  "_qs);
    // The forms: one set for each department with claim files of its own.
    for (const char* form :
         {"51-청구서-%1-202603.pdf", "55-정액명세서-외래-%1-202603.pdf", "55-정액명세서-입원-%1-202603.pdf"}) {
        const QString f = QString::fromUtf8(form);
        EXPECT_TRUE(QFile::exists(QDir(folder).filePath(f.arg(u"01.신경정신과"_qs)))) << f << r.out;
        EXPECT_TRUE(QFile::exists(QDir(folder).filePath(f.arg(u"02.정신과병동"_qs)))) << f << r.out;
        EXPECT_FALSE(QFile::exists(QDir(folder).filePath(f.arg(u"03.낮병원"_qs)))) << f << r.out;
    }
    // The tables: both claim folders, department 3's claims once (with department 1's).
    EXPECT_EQ(summary.filter(u"55-정신과보호-외래-202603.xlsx (2행)"_qs).size(), 1) << r.out;
    const ProcessResult dump =
        runProgram(u"/usr/bin/python3"_qs, {QStringLiteral(RESOURCE_DIR "/../tests/xlsx_dump.py"),
                                            QDir(folder).filePath(u"53-조합별분포-202603.xlsx"_qs)});
    ASSERT_EQ(dump.code, 0) << dump.err;
    double claims = 0;
    for (const QJsonValue& row :
         QJsonDocument::fromJson(dump.out.toUtf8()).array()[0].toObject()[u"rows"_qs].toArray()) {
        const QJsonArray cells = row.toArray();
        if (cells.size() > 4 && cells[0].toObject()[u"v"_qs].toString().startsWith(u'3'))
            claims += cells[4].toObject()[u"v"_qs].toDouble(); // 건수 of each insurer
    }
    EXPECT_EQ(claims, 5);
    // Which lines read one department: the forms' and statements', named; the tables' none.
    for (const QString& line : summary) {
        const bool form = line.contains(u"청구서-"_qs) || line.contains(u"정액명세서-"_qs);
        EXPECT_EQ(line.contains(u"진료과 01.신경정신과만"_qs) || line.contains(u"진료과 02.정신과병동만"_qs), form)
            << line;
    }
    // A line of an older batch that gives no department reads the first one, and says so.
    const QString old = out.filePath(u"old.batch"_qs);
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("--run 53 --year {year} --month {month} --export 53.csv\n");
    }
    const ProcessResult o =
        runProgram(QStringLiteral(STATS_BINARY), {u"--app-dir"_qs, c.dir.path(), u"--batch"_qs, old, u"--out"_qs,
                                                  folder, u"--year"_qs, u"2026"_qs, u"--month"_qs, u"03"_qs});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_TRUE(o.out.contains(u"53 조합별분포 (진료과 01.신경정신과만): 53.csv"_qs)) << o.out;
}
