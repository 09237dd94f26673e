// The composed printouts of the form reports on a small clinic: the patient chart (report 11)
// and the lab result sheet (report 12), and their PDF export.

#include "fixture.h"
#include "printing/printjobs.h"
#include "reports/forms/formprint.h"
#include "units/registry.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

const char kSlip[] = "CREATE TABLE slip (ymd TEXT, code TEXT, no INTEGER, defday TEXT, Johap TEXT, boho_sung TEXT,"
                     " pnm TEXT, gb1 INTEGER, gb2 INTEGER, gb3 INTEGER, code1 TEXT, nm1 TEXT, dos1 REAL, day1 INTEGER,"
                     " yb1 TEXT, sw1 INTEGER, code2 TEXT, nm2 TEXT, dos2 REAL, day2 INTEGER, yb2 TEXT, sw2 INTEGER,"
                     " code3 TEXT, nm3 TEXT, dos3 REAL, day3 INTEGER, yb3 TEXT, sw3 INTEGER, code4 TEXT, nm4 TEXT,"
                     " dos4 REAL, day4 INTEGER, yb4 TEXT, sw4 INTEGER);"
                     "CREATE TABLE present (code TEXT, ymd TEXT, pre1 TEXT, pre2 TEXT, pre3 TEXT, pre4 TEXT,"
                     " pre5 TEXT, pre6 TEXT, pre7 TEXT, pre8 TEXT, pre9 TEXT, pre10 TEXT, pre11 TEXT, pre12 TEXT);"
                     "CREATE TABLE dis (code TEXT, sw INTEGER, code1 TEXT, nm1 TEXT, day1 TEXT, code2 TEXT, nm2 TEXT,"
                     " day2 TEXT, code3 TEXT, nm3 TEXT, day3 TEXT);";

QString visit(const char* ymd, const char* items) {
    return QStringLiteral("INSERT INTO slip (ymd, code, no, defday, Johap, pnm, gb1, gb2, gb3, %1) VALUES "
                          "('%2', 'P1', 1, '%2', '17000', '박보호', 1, 4, 0, %3);")
        .arg(QStringLiteral(
                 "code1, nm1, dos1, day1, yb1, sw1, code2, nm2, dos2, day2, yb2, sw2, code3, nm3, dos3, day3, yb3,"
                 " sw3, code4, nm4, dos4, day4, yb4, sw4"),
             QString::fromUtf8(ymd), QString::fromUtf8(items));
}

struct FormClinic : ::testing::Test {
    FixtureClinic c;
    void SetUp() override {
        units::registerAll();
        c.department(1, u"01.내과"_qs,
                     {{6, u"마르반의원"_qs},
                      {11, u"김의사"_qs},
                      {21, u"m\\johap"_qs},
                      {26, u"m\\person"_qs},
                      {28, u"year\\list"_qs},
                      {30, u"month\\slip"_qs},
                      {31, u"m\\history"_qs},
                      {37, u"m\\lab"_qs},
                      {38, u"m\\labetc"_qs},
                      {51, u"키"_qs},
                      {52, u"체중"_qs},
                      {53, u"혈압"_qs}});
        c.data(u"m/person.mdb"_qs,
               u"CREATE TABLE person (code TEXT, nm TEXT, ymd TEXT, id TEXT, pnm5 TEXT, tel TEXT, post TEXT,"
               " addr1 TEXT, addr2 TEXT, gb5 INTEGER); CREATE INDEX code ON person (code);"
               "INSERT INTO person VALUES ('P1', '홍길동', '20200102', '8001011234567', '홍부모', '02-1234-5678',"
               " '06236', '서울 강남구 ', ' 101호', 0);"_qs);
        c.data(u"m/johap.mdb"_qs,
               u"CREATE TABLE johap (code TEXT, nm TEXT, gb INTEGER); CREATE INDEX code ON johap (code);"
               "INSERT INTO johap VALUES ('17000', '지역조합', 1);"_qs);
        c.data(u"m/history.mdb"_qs, u"CREATE TABLE history (code TEXT, ymd TEXT, no INTEGER, nae TEXT);"
                                    "INSERT INTO history VALUES ('P1', '20200101', 1, '고혈압 10년');"_qs);
        // November 2025: three visits of one record each, two diagnoses. December: no file.
        c.data(u"month/slip2511.mdb"_qs,
               QString::fromUtf8(kSlip) +
                   visit("20251103", "'AA1', '진찰', 1, 1, '1', 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                                     "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL") +
                   visit("20251110", "'AA1', '진찰', 1, 1, '1', 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                                     "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL") +
                   visit("20251117", "'AA1', '진찰', 1, 1, '1', 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                                     "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL") +
                   u"INSERT INTO dis (code, sw, code1, nm1, day1, code2, nm2, day2) VALUES"
                   " ('P1', 1, 'I10', '고혈압', '20251103', 'E11', '당뇨', '20251103');"_qs);
        // January 2026: one visit, three items and a marked one, a free-text line, 12 lines of
        // present illness, and the lab of that day.
        QString pre = u"INSERT INTO present VALUES ('P1', '20260105'"_qs;
        for (int k = 1; k <= 12; ++k)
            pre += QStringLiteral(", '소견 %1'").arg(k);
        c.data(u"month/slip2601.mdb"_qs,
               QString::fromUtf8(kSlip) +
                   visit("20260105", "'BB1', '주사', 1, 2, '1', 0, 'BB2+', '표시된 항목', 1, 1, '1', 0,"
                                     " 'BB3', '내복약', 3, 5, '1', 0, 'BB4', '연고', 1, 1, '1', 0") +
                   pre + u");"_qs);
        c.data(
            u"m/lab.mdb"_qs,
            u"CREATE TABLE lab_list (chtno TEXT, chtnm TEXT, ymd TEXT, g INTEGER, h INTEGER, no INTEGER, nm TEXT, "
            u"kulga TEXT);"
            "INSERT INTO lab_list VALUES ('P1', '홍길동', '20260105', 1, 1, 0, '일반혈액', ''),"
            " ('P1', '홍길동', '20260105', 1, 0, 1, 'WBC', '7.1'), ('P1', '홍길동', '20260105', 1, 0, 2, 'RBC', '4.5'),"
            " ('P1', '홍길동', '20260105', 1, 0, 3, 'Hb', '13'), ('P1', '홍길동', '20260105', 1, 0, 4, 'Hct', '40'),"
            " ('P1', '홍길동', '20260105', 1, 0, 5, 'PLT', '250'),"
            " ('P1', '홍길동', '20260110', 2, 0, 1, 'GOT', '30');"_qs);
        // The yearly visit lists report 11 lists the patient from.
        for (const char* year : {"2025", "2026"})
            c.data(QStringLiteral("year/list%1.mdb").arg(QLatin1String(year)),
                   u"CREATE TABLE list (code TEXT, nm TEXT, ymd TEXT, sw1 INTEGER, gb1 INTEGER, tn1 INTEGER,"
                   " gb3 INTEGER, gb5 INTEGER);"
                   "INSERT INTO list VALUES ('P1', '홍길동', '20251103', 9, 1, 4, 0, 1),"
                   " ('P1', '홍길동', '20260105', 9, 1, 4, 0, 1);"_qs);
        c.data(u"m/labetc.mdb"_qs,
               u"CREATE TABLE labetc (code TEXT, ymd TEXT, sw TEXT, nm1 TEXT, nm2 TEXT, nm3 TEXT, nm11 TEXT);"
               "INSERT INTO labetc VALUES ('P1', '20260105', '기', '170', '65', '', '');"_qs);
    }
    std::unique_ptr<ReportRun> chartList() {
        auto r = std::make_unique<ReportRun>(c.dir.path(), 11);
        r->query.dateS = QDate(2025, 11, 1);
        r->query.dateE = QDate(2026, 1, 31);
        // The list row as report 11 lists it: one period from November to January.
        grid::Grid& g = r->grid(0);
        g.SetMaxRows(1);
        g.SetText(1, 1, u"P1"_qs);
        g.SetText(1, 3, u"01.내과"_qs);
        g.SetText(1, 5, u"20251103"_qs);
        g.SetText(1, 6, u"20260105"_qs);
        return r;
    }
    // Rows of column `col` holding `text`.
    static std::vector<int> rowsWith(const grid::Grid& g, int col, const QString& text) {
        std::vector<int> rows;
        for (int r = 1; r <= g.MaxRows(); ++r)
            if (g.RawText(r, col) == text) rows.push_back(r);
        return rows;
    }
};

} // namespace

TEST_F(FormClinic, ChartWalksTheMonthsAcrossTheYearAndSkipsAMissingMonth) {
    auto r = chartList();
    grid::Grid chart;
    ASSERT_TRUE(reports::composeChart11(r->session, r->query, r->grid(0), 1, chart));
    EXPECT_EQ(chart.RawText(2, 4), u"P1    -"_qs);
    EXPECT_EQ(chart.RawText(2, 9), u"홍길동"_qs);
    EXPECT_EQ(chart.RawText(2, 14), u"2020-01-02"_qs);
    // The chart printout is an official record: the whole registration number, as displayed too.
    EXPECT_EQ(chart.RawText(3, 4), u"800101-1234567"_qs);
    EXPECT_EQ(chart.Text(3, 4), u"800101-1234567"_qs);
    EXPECT_EQ(chart.RawText(4, 4), u"서울 강남구101호"_qs);
    EXPECT_EQ(rowsWith(chart, 2, u"PAST HISTORY"_qs).size(), 1u);
    const auto november = rowsWith(chart, 2, u"DISEASE  (2025-11)"_qs);
    ASSERT_EQ(november.size(), 1u);
    EXPECT_EQ(chart.RawText(november[0] + 2, 5), u"당뇨"_qs);
    EXPECT_TRUE(rowsWith(chart, 2, u"DISEASE  (2025-12)"_qs).empty());
    // Visits in order, November before January.
    const auto nov = rowsWith(chart, 2, u"20251103"_qs), jan = rowsWith(chart, 2, u"20260105"_qs);
    ASSERT_EQ(nov.size(), 1u);
    ASSERT_EQ(jan.size(), 1u);
    EXPECT_LT(nov[0], jan[0]);
    EXPECT_TRUE(chart.Style(nov[0], 2).bold);
    const auto insurer = rowsWith(chart, 7, u"지역조합"_qs);
    EXPECT_FALSE(insurer.empty());
}

TEST_F(FormClinic, ChartVisitsItemsIllnessLabsAndBorders) {
    auto r = chartList();
    grid::Grid chart;
    ASSERT_TRUE(reports::composeChart11(r->session, r->query, r->grid(0), 1, chart));
    // January's visit: the present-illness header, then 12 lines beside the 3 items.
    const auto headers = rowsWith(chart, 3, u"PRESENT ILLNESS"_qs);
    ASSERT_EQ(headers.size(), 4u); // three November visits and one in January
    const int h = headers.back();
    for (int k = 1; k <= 12; ++k)
        EXPECT_EQ(chart.RawText(h + k, 3), QStringLiteral("소견 %1").arg(k)) << k;
    EXPECT_EQ(chart.RawText(h + 1, 8), u"BB1"_qs);
    EXPECT_EQ(chart.RawText(h + 2, 8), u"BB3"_qs); // the marked "BB2+" is left out
    EXPECT_EQ(chart.RawText(h + 3, 8), u"BB4"_qs);
    EXPECT_TRUE(rowsWith(chart, 8, u"BB2+"_qs).empty());
    // The base lab of the day, and five results of the general lab two to a row.
    const auto base = rowsWith(chart, 3, u"기초검사"_qs);
    ASSERT_EQ(base.size(), 1u);
    EXPECT_EQ(chart.RawText(base[0], 5), u"키"_qs);
    EXPECT_EQ(chart.RawText(base[0] + 1, 6), u"65"_qs);
    EXPECT_TRUE(chart.RawText(base[0], 7).isEmpty()); // the items end at the first gap
    // The group's heading takes a row of its own; the results then fill the free places two to
    // a row: beside the heading first, then RBC and Hb, then Hct and PLT.
    const auto heading = rowsWith(chart, 3, u"일반혈액"_qs);
    ASSERT_EQ(heading.size(), 1u);
    const int at = heading[0];
    EXPECT_TRUE(chart.Style(at, 3).bold);
    EXPECT_EQ(chart.RawText(at, 9), u"WBC"_qs);
    EXPECT_EQ(chart.RawText(at, 13), u"7.1"_qs);
    EXPECT_EQ(chart.RawText(at + 1, 3), u"RBC"_qs);
    EXPECT_EQ(chart.RawText(at + 1, 7), u"4.5"_qs);
    EXPECT_EQ(chart.RawText(at + 1, 9), u"Hb"_qs);
    EXPECT_EQ(chart.RawText(at + 2, 3), u"Hct"_qs);
    EXPECT_EQ(chart.RawText(at + 2, 9), u"PLT"_qs);
    EXPECT_EQ(chart.RawText(at + 3, 3), u"PRESENT ILLNESS"_qs);
    // Doctor lines: a border under every one but the last of the month's records.
    const auto doctors = rowsWith(chart, 14, u"Dr.김의사"_qs);
    ASSERT_EQ(doctors.size(), 4u);
    EXPECT_TRUE(chart.Style(doctors[0], 2).borderSides & grid::BorderBottom);
    EXPECT_TRUE(chart.Style(doctors[1], 2).borderSides & grid::BorderBottom);
    EXPECT_FALSE(chart.Style(doctors[2], 2).borderSides & grid::BorderBottom);
    EXPECT_FALSE(chart.Style(doctors[3], 2).borderSides & grid::BorderBottom);
}

TEST_F(FormClinic, ChartReadsOrderSlotsNamedNumberFirst) {
    // Some of the suite's files name the slots "1code", "1nm", ...: read whichever the file has.
    c.data(u"month/slip2602.mdb"_qs,
           u"CREATE TABLE slip (ymd TEXT, code TEXT, no INTEGER, defday TEXT, Johap TEXT, boho_sung TEXT, pnm TEXT,"
           " gb1 INTEGER, gb2 INTEGER, gb3 INTEGER, [1code] TEXT, [1nm] TEXT, [1dos] REAL, [1day] INTEGER, [1yb] TEXT,"
           " [1sw] INTEGER);"
           "CREATE TABLE present (code TEXT, ymd TEXT, [1pre] TEXT);"
           "CREATE TABLE dis (code TEXT, sw INTEGER, [1code] TEXT, [1nm] TEXT, [1day] TEXT);"
           "INSERT INTO slip VALUES ('20260203', 'P1', 1, '20260203', '17000', '', '', 1, 4, 0, 'CC1', '물리치료', 1, "
           "3, '1', 0);"
           "INSERT INTO present VALUES ('P1', '20260203', '요통');"
           "INSERT INTO dis VALUES ('P1', 1, 'M54', '요통', '20260203');"_qs);
    auto r = chartList();
    r->grid(0).SetText(1, 5, u"20260201"_qs);
    r->grid(0).SetText(1, 6, u"20260228"_qs);
    grid::Grid chart;
    ASSERT_TRUE(reports::composeChart11(r->session, r->query, r->grid(0), 1, chart));
    EXPECT_EQ(rowsWith(chart, 8, u"CC1"_qs).size(), 1u);
    EXPECT_EQ(rowsWith(chart, 9, u"물리치료"_qs).size(), 1u);
    EXPECT_EQ(rowsWith(chart, 3, u"M54"_qs).size(), 1u);
    EXPECT_EQ(rowsWith(chart, 3, u"요통"_qs).size(), 1u);
}

TEST_F(FormClinic, LabSheetFlowsTwoToARowUnderItsDates) {
    ReportRun r(c.dir.path(), 12);
    r.query.dateS = QDate(2026, 1, 1);
    r.query.dateE = QDate(2026, 1, 31);
    ASSERT_EQ(r.run(), QString());
    ASSERT_EQ(r.grid(0).MaxRows(), 1);
    EXPECT_EQ(r.grid(0).RawText(1, 4), u"20260105"_qs);
    EXPECT_EQ(r.grid(0).RawText(1, 5), u"20260110"_qs);
    grid::Grid sheet;
    reports::composeSheet12(r.session, r.grid(0), 1, QDate(2026, 1, 15), sheet);
    EXPECT_EQ(sheet.RawText(2, 14), u"46,0"_qs); // age on the day
    // The registration number is masked as the lists mask it, whole when the user asks.
    EXPECT_EQ(sheet.Text(3, 4), u"800101-1******"_qs);
    r.session.showWholeIds = true;
    grid::Grid whole;
    reports::composeSheet12(r.session, r.grid(0), 1, QDate(2026, 1, 15), whole);
    EXPECT_EQ(whole.Text(3, 4), u"800101-1234567"_qs);
    // The first record of 5 January is the group's heading: beside the date, bold.
    EXPECT_EQ(sheet.RawText(7, 2), u"2026-01-05"_qs);
    EXPECT_EQ(sheet.RawText(7, 5), u"일반혈액"_qs);
    EXPECT_TRUE(sheet.Style(7, 5).bold);
    EXPECT_EQ(sheet.RawText(8, 5), u"WBC"_qs);
    EXPECT_EQ(sheet.RawText(8, 11), u"RBC"_qs);
    EXPECT_EQ(sheet.RawText(8, 15), u"4.5"_qs);
    EXPECT_EQ(sheet.RawText(10, 5), u"PLT"_qs);
    // 10 January starts below a border; its first record is a result: only the date shows.
    EXPECT_TRUE(sheet.Style(10, 2).borderSides & grid::BorderBottom);
    EXPECT_EQ(sheet.RawText(11, 2), u"2026-01-10"_qs);
    EXPECT_TRUE(sheet.RawText(11, 5).isEmpty());
}

TEST_F(FormClinic, PdfExportPrintsTheComposedDocuments) {
    QTemporaryDir out;
    for (const char* run : {"11", "12"}) {
        const QString pdf = out.filePath(QStringLiteral("r%1.pdf").arg(QLatin1String(run)));
        const ProcessResult p = runProgram(
            QStringLiteral(STATS_BINARY), {u"--app-dir"_qs, c.dir.path(), u"--run"_qs, QLatin1String(run), u"--from"_qs,
                                           u"2025-11-01"_qs, u"--to"_qs, u"2026-01-31"_qs, u"--export"_qs, pdf});
        ASSERT_EQ(p.code, 0) << run << p.err.toStdString();
        const QString text = pdfText(pdf);
        EXPECT_TRUE(text.contains(u"마르반의원"_qs)) << run;
        EXPECT_TRUE(text.contains(u"홍길동"_qs)) << run;
        EXPECT_TRUE(text.contains(u"챠트번호"_qs)) << run;
        if (QLatin1String(run) == QLatin1String("11")) {
            EXPECT_TRUE(text.contains(u"PRESENT ILLNESS"_qs));
            // Whole without --show-ids: the printout is no list.
            EXPECT_TRUE(text.contains(u"800101-1234567"_qs));
            EXPECT_TRUE(text.contains(u"Dr.김의사"_qs));
        } else {
            EXPECT_TRUE(text.contains(u"WBC"_qs));
        }
    }
}

// A list row without chart number or dates stops the charts of the print from that row on and
// names the row; the preview still shows the first chart it can compose.
TEST_F(FormClinic, ARowWithoutChartNumberOrDatesStopsThePrint) {
    struct Case {
        const char* what;
        int badRow, badCol; // the row and the column left empty (0: none)
        int printed;        // charts that print
        const char* which;  // what the preview says it shows
    };
    const Case cases[] = {
        {"all rows whole", 0, 0, 3, "3명 중 첫 번째 챠트"},
        {"first row without chart number", 1, 1, 0, "목록 1행에"},
        {"second row without first date", 2, 5, 1, "목록 2행에"},
        {"third row without last date", 3, 6, 2, "2명 중 첫 번째 챠트  목록 3행에"},
    };
    for (const Case& k : cases) {
        auto r = chartList();
        grid::Grid& g = r->grid(0);
        g.SetMaxRows(3);
        for (int row = 2; row <= 3; ++row)
            for (int col : {1, 3, 5, 6})
                g.SetText(row, col, g.RawText(1, col));
        if (k.badRow) g.SetText(k.badRow, k.badCol, QString());
        r->doc->printSettings().RowFrom = 1;
        r->doc->printSettings().RowTo = 3;

        const printing::PrintPlan print = printing::planPrint(r->session, r->query, *r->doc, false);
        EXPECT_EQ(int(print.jobs.size()), k.printed) << k.what;
        if (k.badRow) {
            EXPECT_TRUE(print.stopped.contains(QStringLiteral("목록 %1행에").arg(k.badRow))) << k.what << print.stopped;
            EXPECT_TRUE(print.problem.isEmpty()) << k.what << print.problem;
        } else {
            EXPECT_TRUE(print.stopped.isEmpty()) << k.what << print.stopped;
        }
        for (const printing::PrintJob& j : print.jobs)
            EXPECT_TRUE(j.props.header.contains(u"/c마르반의원/n"_qs)) << k.what << j.props.header;

        const printing::PrintPlan preview = printing::planPrint(r->session, r->query, *r->doc, true);
        ASSERT_EQ(preview.jobs.size(), 1u) << k.what;
        EXPECT_EQ(preview.jobs.front().grid->RawText(2, 9), u"홍길동"_qs) << k.what;
        EXPECT_TRUE(preview.which.startsWith(QString::fromUtf8(k.which))) << k.what << preview.which;
    }
}

// A headless PDF export of the charts whose list holds a row without chart number does not
// report success: it names the row.
TEST_F(FormClinic, PdfExportFailsNamingTheRowThatStoppedIt) {
    c.data(u"year/list2026.mdb"_qs, u"INSERT INTO list VALUES ('', '이름없음', '20260105', 9, 1, 4, 0, 1);"_qs);
    QTemporaryDir out;
    const QString pdf = out.filePath(u"r11.pdf"_qs);
    const ProcessResult p =
        runProgram(QStringLiteral(STATS_BINARY), {u"--app-dir"_qs, c.dir.path(), u"--run"_qs, u"11"_qs, u"--from"_qs,
                                                  u"2025-11-01"_qs, u"--to"_qs, u"2026-01-31"_qs, u"--export"_qs, pdf});
    EXPECT_NE(p.code, 0);
    EXPECT_TRUE(p.err.contains(u"행에 챠트번호나 날짜가 없어"_qs)) << p.err.toStdString();
}

int main(int argc, char** argv) {
    setUpTestProcess();
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
