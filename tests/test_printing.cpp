// Print settings and grid printing, checked on the PDF files they write.

#include "core/database/database.h"
#include "core/database/jetfile.h"
#include "core/session.h"
#include "printing/fonts.h"
#include "printing/gridprint.h"
#include "printing/printqueue.h"
#include "printing/psetstore.h"
#include "testsupport.h"

#include <QGuiApplication>
#include <QPdfWriter>
#include <gtest/gtest.h>

using namespace printing;

namespace {

QString run(const QString& program, const QStringList& args) {
    return runProgram(program, args).out;
}

int pdfPages(const QString& pdf) {
    const QString info = run(u"pdfinfo"_qs, {pdf});
    for (const QString& line : info.split(u'\n'))
        if (line.startsWith(u"Pages:"_qs)) return line.mid(6).trimmed().toInt();
    return -1;
}
QString pdfPageSize(const QString& pdf) {
    const QString info = run(u"pdfinfo"_qs, {pdf});
    for (const QString& line : info.split(u'\n'))
        if (line.startsWith(u"Page size:"_qs)) return line.mid(10).trimmed();
    return {};
}

grid::Grid sampleGrid(int rows) {
    grid::Grid g;
    g.LoadFromText(u"grid cols=3\ncol 1 header=\"챠트번호\" width=10\ncol 2 header=\"성명\" width=10\n"
                   "col 3 header=\"금액\" width=12 format=#,##0\nend\n"_qs,
                   u"t"_qs);
    for (int r = 1; r <= rows; ++r) {
        g.AppendRow();
        g.SetText(r, 1, QStringLiteral("C%1").arg(r, 5, 10, QChar(u'0')));
        g.SetText(r, 2, u"홍길동 님"_qs);
        g.SetValue(r, 3, 1000.0 * r);
    }
    return g;
}

} // namespace

TEST(PrintSettings, TitleHeaderText) {
    core::PrintSettings p;
    EXPECT_EQ(titleHeaderText(p, u"진료비수입 현황"_qs),
              u"/fn\"가는각진제목체\"/fz\"18\"/fb1/fi0/fu0/fk0/c진료비수입 현황/n"_qs);
    p.TitleSize = 10.5f;
    p.TitleItalic = 1;
    EXPECT_TRUE(titleHeaderText(p, u"x"_qs).contains(u"/fz\"10.5\"/fb1/fi1"_qs));
    const auto lines = parseHeaderCodes(u"/n/c/p"_qs, 7);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].text, u"7"_qs);
    EXPECT_EQ(lines[1].align, Qt::AlignHCenter);
}

TEST(GridPrint, PdfCarriesTitlePagesNumbersAndKoreanText) {
    QTemporaryDir dir;
    const grid::Grid g = sampleGrid(150);
    core::PrintSettings s;
    const PrintProps props = propsFromSettings(s, u"예방접종 현황"_qs, u"/n/c/p"_qs);
    GridPrinter printer(g, props);
    const QString pdf = dir.filePath(u"a.pdf"_qs);
    ASSERT_EQ(exportPdf(g, props, pdf, u"예방접종 현황"_qs), QString());
    const int pages = pdfPages(pdf);
    EXPECT_GT(pages, 1);
    const QString text = pdfText(pdf, true);
    EXPECT_EQ(text.count(u"예방접종 현황"_qs), pages); // the title on every page
    EXPECT_EQ(text.count(u"챠트번호"_qs), pages);      // column headers repeated
    EXPECT_TRUE(text.contains(u"홍길동 님"_qs));       // Korean as text, with its space
    EXPECT_TRUE(text.contains(u"150,000"_qs));
    for (int p = 1; p <= pages; ++p)
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\n\\s+%1\\s*\\n").arg(p)))) << p;
    EXPECT_EQ(pdfPageSize(pdf).left(10), u"595 x 842 "_qs); // portrait A4

    core::PrintSettings wide;
    wide.Orientation = 2;
    wide.PageNumbers = u"0"_qs;
    const QString pdf2 = dir.filePath(u"b.pdf"_qs);
    ASSERT_EQ(exportPdf(g, propsFromSettings(wide, u"t"_qs, u"/n/c/p"_qs), pdf2, u"t"_qs), QString());
    EXPECT_EQ(pdfPageSize(pdf2).left(10), u"842 x 595 "_qs);
    EXPECT_FALSE(pdfText(pdf2, true).contains(QRegularExpression(u"\\n\\s+1\\s*\\n"_qs)));
}

// Whatever the desktop's language (this test runs under C.UTF-8 and ko_KR.UTF-8), the program
// finds its Korean font by either of its names, and a printout embeds that font alone, by its
// Latin name, with the text's spaces kept; a title font named in the settings is found by its
// Korean name as well as by its Latin one.
TEST(GridPrint, PdfEmbedsTheChosenNanumFontInEveryLocale) {
    ASSERT_FALSE(koreanFontMissing()) << "fonts-nanum is not installed";
    EXPECT_EQ(koreanFontProblem(), QString());
    const QString barun = installedFamily(u"NanumBarunGothic"_qs);
    ASSERT_FALSE(barun.isEmpty());
    EXPECT_EQ(koreanFamily(), barun);
    EXPECT_EQ(installedFamily(u"나눔바른고딕"_qs), barun);
    EXPECT_EQ(installedFamily(u"nanumbarungothic"_qs), barun);
    EXPECT_EQ(installedFamily(u"나눔명조"_qs), installedFamily(u"NanumMyeongjo"_qs));
    EXPECT_EQ(installedFamily(u"가는각진제목체"_qs), QString()); // the suite's font is not here
    EXPECT_EQ(installedFamily(QString()), QString());
    EXPECT_EQ(familyFor(u"가는각진제목체"_qs), barun);
    EXPECT_FALSE(GridPrinter::baseFont().family().isEmpty());

    struct Case {
        QString titleFont;
        QStringList embedded;
    };
    const std::vector<Case> cases = {
        {u"가는각진제목체"_qs, {u"NanumBarunGothic"_qs, u"NanumBarunGothicBold"_qs}},
        {u"나눔명조"_qs, {u"NanumBarunGothic"_qs, u"NanumBarunGothicBold"_qs, u"NanumMyeongjoBold"_qs}},
        {u"NanumMyeongjo"_qs, {u"NanumBarunGothic"_qs, u"NanumBarunGothicBold"_qs, u"NanumMyeongjoBold"_qs}},
        {u"없는 글꼴"_qs, {u"NanumBarunGothic"_qs, u"NanumBarunGothicBold"_qs}},
    };
    QTemporaryDir dir;
    const grid::Grid g = sampleGrid(3);
    for (const Case& c : cases) {
        core::PrintSettings s;
        s.TitleFont = c.titleFont;
        const QString pdf = dir.filePath(c.titleFont + u".pdf"_qs);
        ASSERT_EQ(exportPdf(g, propsFromSettings(s, u"예방 접종 현황"_qs, u"/n/c/p"_qs), pdf, u"t"_qs), QString());
        EXPECT_EQ(pdfFonts(pdf), c.embedded) << c.titleFont;
        const QString text = pdfText(pdf);
        EXPECT_TRUE(text.contains(u"예방 접종 현황"_qs)) << c.titleFont; // the title's spaces kept
        EXPECT_TRUE(text.contains(u"홍길동 님"_qs)) << c.titleFont;
        EXPECT_TRUE(text.contains(u"3,000"_qs)) << c.titleFont;
    }
}

TEST(GridPrint, PrintRangeAndWideGrids) {
    QTemporaryDir dir;
    const grid::Grid g = sampleGrid(40);
    core::PrintSettings s;
    s.PrintRange = 1;
    s.RowFrom = 5;
    s.RowTo = 9;
    PrintProps props = propsFromSettings(s, u"범위"_qs, u"/n/c/p"_qs);
    const QString pdf = dir.filePath(u"range.pdf"_qs);
    ASSERT_EQ(exportPdf(g, props, pdf, u"범위"_qs), QString());
    const QString text = pdfText(pdf, true);
    for (int r = 1; r <= 40; ++r)
        EXPECT_EQ(text.contains(QStringLiteral("C%1").arg(r, 5, 10, QChar(u'0'))), r >= 5 && r <= 9) << r;
    EXPECT_EQ(pdfPages(pdf), 1);

    // Twenty wide columns: in portrait without fitting they break across pages.
    grid::Grid wide;
    wide.SetMaxCols(20);
    wide.SetMaxRows(3);
    for (int c = 1; c <= 20; ++c) {
        wide.SetColWidth(c, 14);
        wide.SetText(1, c, QStringLiteral("열%1").arg(c));
    }
    core::PrintSettings portrait;
    portrait.Orientation = 1;
    GridPrinter split(wide, propsFromSettings(portrait, u"넓은 표"_qs, QString()));
    split.layout(QPageSize(QPageSize::A4).size(QPageSize::Point));
    EXPECT_GT(split.pageCount(), 1);
    core::PrintSettings automatic; // fit to page: one page, landscape
    GridPrinter fit(wide, propsFromSettings(automatic, u"넓은 표"_qs, QString()));
    EXPECT_EQ(fit.orientation(QPageSize(QPageSize::A4)), QPageLayout::Landscape);
    fit.layout(QPageSize(QPageSize::A4).size(QPageSize::Point).transposed());
    EXPECT_EQ(fit.pageCount(), 1);
}

TEST(GridPrint, KeepsThePaperChosenAndStaysOffTheUnprintableEdge) {
    QTemporaryDir dir;
    const grid::Grid g = sampleGrid(5);
    core::PrintSettings portrait;
    portrait.Orientation = 1;
    const PrintProps props = propsFromSettings(portrait, u"용지"_qs, QString());
    const QString pdf = dir.filePath(u"b5.pdf"_qs);
    {
        QPdfWriter writer(pdf);
        // The paper chosen in the printer set-up, and a printer that cannot print its outer 20 points.
        const QMarginsF edge(20, 20, 20, 20);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::B5), QPageLayout::Portrait, edge, QPageLayout::Point, edge));
        GridPrinter(g, props).print(writer);
    }
    EXPECT_TRUE(pdfPageSize(pdf).startsWith(u"499 x 709"_qs)) << pdfPageSize(pdf); // B5, not A4
    // Every word stands inside the printable area.
    const QString boxes = run(u"pdftotext"_qs, {u"-bbox"_qs, pdf, u"-"_qs});
    int words = 0;
    for (const QString& line : boxes.split(u'\n')) {
        if (!line.contains(u"<word"_qs)) continue;
        ++words;
        const double xMin = line.section(u"xMin=\""_qs, 1).section(u'"', 0, 0).toDouble();
        const double yMin = line.section(u"yMin=\""_qs, 1).section(u'"', 0, 0).toDouble();
        EXPECT_GE(xMin, 20) << line;
        EXPECT_GE(yMin, 20) << line;
    }
    EXPECT_GT(words, 5);
}

// Without a printer's own edge (a PDF file, a PDF printer) a print keeps the paper edge of half a
// centimetre on every side even with margins of 0; the margins of the settings stay 0.
TEST(GridPrint, PdfWithoutPrinterKeepsThePaperEdge) {
    QTemporaryDir dir;
    const grid::Grid g = sampleGrid(120);
    const double edge = 0.5 / 2.54 * 72; // points
    for (int orientation : {1, 2}) {
        core::PrintSettings s; // margins 0
        s.Orientation = qint16(orientation);
        const PrintProps props = propsFromSettings(s, u"가장자리"_qs, u"/n/c/p"_qs);
        const QString exported = dir.filePath(QStringLiteral("export%1.pdf").arg(orientation));
        ASSERT_EQ(exportPdf(g, props, exported, u"가장자리"_qs), QString());
        const QString printed = dir.filePath(QStringLiteral("printer%1.pdf").arg(orientation));
        {
            QPdfWriter writer(printed); // a PDF printer: no unprintable edge of its own
            writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
            GridPrinter(g, props).print(writer);
        }
        for (const QString& pdf : {exported, printed}) {
            const std::vector<PdfPage> pages = pdfPaper(pdf);
            ASSERT_GT(pages.size(), 1u) << pdf;
            for (const PdfPage& page : pages) {
                ASSERT_FALSE(page.words.empty());
                for (const PdfWord& w : page.words) {
                    EXPECT_GE(w.x1, edge - 0.5) << pdf << ' ' << w.text;
                    EXPECT_GE(w.y1, edge - 0.5) << pdf << ' ' << w.text;
                    EXPECT_LE(w.x2, page.width - edge + 0.5) << pdf << ' ' << w.text;
                    EXPECT_LE(w.y2, page.height - edge + 0.5) << pdf << ' ' << w.text;
                }
            }
        }
        EXPECT_EQ(props.marginLeft, 0);
        EXPECT_EQ(s.MarginTop, 0.0f);
    }
}

TEST(PrintSettings, StoredPerReportAndView) {
    QTemporaryDir dir;
    core::Session s;
    core::PrintSettings ps; // a report document's settings
    s.setAppPath(dir.path());
    ASSERT_EQ(ensurePsetFile(s), QString());
    ps.Orientation = 2;
    ps.MarginLeft = 1.5f;
    ps.TitleFont = u"NanumMyeongjo"_qs;
    ps.PageNumbers = u"0"_qs;
    ASSERT_EQ(WritePset(s, ps, 41, 1), QString());
    ps.MarginLeft = 2.5f; // written again: updated, not added
    ASSERT_EQ(WritePset(s, ps, 41, 1), QString());

    ASSERT_EQ(ReadPset(s, ps, 41, 1, 77), QString());
    EXPECT_EQ(ps.Orientation, 2);
    EXPECT_FLOAT_EQ(ps.MarginLeft, 2.5f);
    EXPECT_EQ(ps.TitleFont, u"NanumMyeongjo"_qs);
    EXPECT_EQ(ps.PageNumbers, u"0"_qs);
    EXPECT_EQ(ps.RowTo, 77);
    EXPECT_EQ(ps.PrintRange, 0);

    ASSERT_EQ(ReadPset(s, ps, 41, 0, 5), QString()); // view 0 of the same report keeps the defaults
    EXPECT_EQ(ps.Orientation, 0);
    EXPECT_FLOAT_EQ(ps.MarginLeft, 0);
    EXPECT_EQ(ps.TitleFont, u"가는각진제목체"_qs);
    EXPECT_FLOAT_EQ(ps.TitleSize, 18);
    EXPECT_EQ(ps.ColHeaders, 1);
    EXPECT_EQ(ps.PageNumbers, u"1"_qs);
}

// A settings file the user may not write still gives its settings; saving into it says that it
// could not be saved (it is never opened read-only without a word, nor set aside as damaged).
TEST(PrintSettings, AFileThatCannotBeWrittenIsReadAndNotReplaced) {
    QTemporaryDir dir;
    core::Session s;
    core::PrintSettings ps; // a report document's settings
    s.setAppPath(dir.path());
    ASSERT_EQ(ensurePsetFile(s), QString());
    ps.Orientation = 2;
    ASSERT_EQ(WritePset(s, ps, 41, 0), QString());
    const QString file = dir.filePath(u"ini/Pset.mdb"_qs);
    const UnwritableFile unwritable(file);
    if (!unwritable.made()) GTEST_SKIP() << "chattr +i is not available here";
    EXPECT_FALSE(ensurePsetFile(s).isEmpty()); // said, not set aside
    EXPECT_TRUE(QFileInfo::exists(file));
    ASSERT_EQ(ReadPset(s, ps, 41, 0, 3), QString());
    EXPECT_EQ(ps.Orientation, 2);
    ps.Orientation = 1;
    EXPECT_FALSE(WritePset(s, ps, 41, 0).isEmpty());
}

TEST(PrintSettings, StoredValuesOutOfRangeFallBackToDefaults) {
    QTemporaryDir dir;
    core::Session s;
    core::PrintSettings ps; // a report document's settings
    s.setAppPath(dir.path());
    ASSERT_EQ(ensurePsetFile(s), QString());
    ps.MarginLeft = 1.5f;
    ASSERT_EQ(WritePset(s, ps, 41, 0), QString());
    // Hand-edited or damaged values: a margin of 1e308, 99999 and -3, a title of 1e30 points,
    // an orientation of 7, a flag of 5.
    const QString file = dir.filePath(u"ini/Pset.mdb"_qs);
    sqliteExec(file, "UPDATE pset SET value = '1e308' WHERE rptid = 41 AND setid = 3;"
                     "UPDATE pset SET value = '99999' WHERE rptid = 41 AND setid = 4;"
                     "UPDATE pset SET value = '-3' WHERE rptid = 41 AND setid = 5;"
                     "UPDATE pset SET value = '1e30' WHERE rptid = 41 AND setid = 14;"
                     "UPDATE pset SET value = '7' WHERE rptid = 41 AND setid = 1;"
                     "UPDATE pset SET value = '5' WHERE rptid = 41 AND setid = 8;");
    const QString warning = ReadPset(s, ps, 41, 0, 10);
    EXPECT_FALSE(warning.isEmpty());
    const core::PrintSettings& p = ps;
    EXPECT_FLOAT_EQ(p.MarginLeft, 1.5f); // the good value stays
    EXPECT_FLOAT_EQ(p.MarginRight, 0);
    EXPECT_FLOAT_EQ(p.MarginTop, 0);
    EXPECT_FLOAT_EQ(p.MarginBottom, 0);
    EXPECT_FLOAT_EQ(p.TitleSize, 18);
    EXPECT_EQ(p.Orientation, 0);
    EXPECT_EQ(p.GridLines, 1);
    // And the print stays a short report.
    const grid::Grid g = sampleGrid(30);
    const QString pdf = dir.filePath(u"r.pdf"_qs);
    ASSERT_EQ(exportPdf(g, propsFromSettings(p, u"제목"_qs, u"/c/p"_qs), pdf, u"제목"_qs), QString());
    EXPECT_EQ(pdfPages(pdf), 1);
    // Margins given directly are kept within the page too.
    PrintProps wild = propsFromSettings(p, u"제목"_qs, QString());
    wild.marginLeft = 1e308;
    wild.marginTop = -5000;
    ASSERT_EQ(exportPdf(g, wild, pdf, u"제목"_qs), QString());
    EXPECT_LE(pdfPages(pdf), 3);
}

// Each setting under its own number in the file, as the text written for it: written, read back,
// and a stored text it cannot take refused under its number, its default kept.
TEST(PrintSettings, EachSettingHasItsNumberAndItsText) {
    using P = core::PrintSettings;
    auto describe = [](const P& p) {
        return u"%1 %2 %3 %4 %5 | %6 %7 %8 %9 %10 %11 %12 | %13 %14 %15 %16 %17 %18 | %19"_qs.arg(p.Orientation)
            .arg(p.MarginLeft)
            .arg(p.MarginRight)
            .arg(p.MarginTop)
            .arg(p.MarginBottom)
            .arg(p.ColHeaders)
            .arg(p.RowHeaders)
            .arg(p.GridLines)
            .arg(p.BorderLines)
            .arg(p.DataCellsOnly)
            .arg(p.Color)
            .arg(p.Shadows)
            .arg(p.TitleFont)
            .arg(p.TitleSize)
            .arg(p.TitleBold)
            .arg(p.TitleItalic)
            .arg(p.TitleUnderline)
            .arg(p.TitleStrike)
            .arg(p.PageNumbers);
    };
    const struct {
        int id;
        const char* byDefault; // the text written for the default
        void (*change)(P&);    // away from the default
        const char* changed;   // the text written for it
        const char* bad;       // a stored text it cannot take
    } cases[] = {
        {1, "0", [](P& p) { p.Orientation = 2; }, "2", "3"},
        {2, "0", [](P& p) { p.MarginLeft = 1.25f; }, "1.25", "10.5"},
        {3, "0", [](P& p) { p.MarginRight = 2.5f; }, "2.5", "-0.1"},
        {4, "0", [](P& p) { p.MarginTop = 0.3f; }, "0.3", "1e308"},
        {5, "0", [](P& p) { p.MarginBottom = 10; }, "10", "nan"},
        {6, "1", [](P& p) { p.ColHeaders = 0; }, "0", "2"},
        {7, "1", [](P& p) { p.RowHeaders = 0; }, "0", "0.5"},
        {8, "1", [](P& p) { p.GridLines = 0; }, "0", "-2"},
        {9, "1", [](P& p) { p.BorderLines = 0; }, "0", "yes"},
        {10, "0", [](P& p) { p.DataCellsOnly = 1; }, "1", "1.5"},
        {11, "0", [](P& p) { p.Color = 1; }, "1", "-1.5"},
        {12, "0", [](P& p) { p.Shadows = 1; }, "1", "10"},
        {13, "가는각진제목체", [](P& p) { p.TitleFont = u"나눔명조"_qs; }, "나눔명조", "   "},
        {14, "18", [](P& p) { p.TitleSize = 24.5f; }, "24.5", "3.9"},
        {15, "1", [](P& p) { p.TitleBold = 0; }, "0", "2"},
        {16, "0", [](P& p) { p.TitleItalic = 1; }, "1", "-3"},
        {17, "0", [](P& p) { p.TitleUnderline = 1; }, "1", "inf"},
        {18, "0", [](P& p) { p.TitleStrike = 1; }, "1", "0x1"},
        {19, "1", [](P& p) { p.PageNumbers = u"0"_qs; }, "0", "2"},
    };
    QTemporaryDir dir;
    core::Session s;
    s.setAppPath(dir.path());
    ASSERT_EQ(ensurePsetFile(s), QString());
    const QString file = psetPath(s);
    auto storedTexts = [&](int report) {
        QMap<int, QString> out;
        auto rs = db::OpenDatabase(file)->OpenRecordset(
            u"select setid, value from pset where rptid = ? and subid = 0"_qs, db::dbOpenDynaset, {report});
        for (; !rs->Eof(); rs->MoveNext())
            out.insert(int(rs->Number(0)), rs->Value(1).toString());
        return out;
    };
    // Round k changes the settings whose numbers have bit k: each setting changes in a pattern
    // of rounds of its own, so one written or read under another's number shows.
    for (int bit = 0; bit < 5; ++bit) {
        SCOPED_TRACE(bit);
        P p;
        QMap<int, QString> expected;
        for (const auto& c : cases) {
            const bool changed = (c.id >> bit) & 1;
            if (changed) c.change(p);
            expected.insert(c.id, QString::fromUtf8(changed ? c.changed : c.byDefault));
        }
        ASSERT_EQ(WritePset(s, p, 900 + bit, 0), QString());
        EXPECT_EQ(storedTexts(900 + bit), expected);
        P back;
        ASSERT_EQ(ReadPset(s, back, 900 + bit, 0, 1), QString());
        EXPECT_EQ(describe(back), describe(p));
    }
    // Every stored text made one its setting cannot take: each refused, by its number.
    QByteArray bad = "UPDATE pset SET value = CASE setid";
    for (const auto& c : cases)
        bad += " WHEN " + QByteArray::number(c.id) + " THEN '" + c.bad + "'";
    sqliteExec(file, (bad + " END WHERE rptid = 900").constData());
    P back;
    EXPECT_EQ(
        ReadPset(s, back, 900, 0, 1),
        u"인쇄 설정 파일의 값 가운데 쓸 수 없는 것이 있어(설정 번호 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, "
        u"15, 16, 17, 18, 19) 그 항목은 기본값으로 인쇄합니다."_qs);
    EXPECT_EQ(describe(back), describe(P()));
    // The suite's -1 for yes.
    sqliteExec(file, "UPDATE pset SET value = '-1' WHERE rptid = 900 AND setid = 10");
    ASSERT_FALSE(ReadPset(s, back, 900, 0, 1).isEmpty());
    EXPECT_EQ(back.DataCellsOnly, 1);
}

namespace {

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A reading process that finds one table, Pset, holding an earlier program's settings: report
// 41's view 0 in landscape with a left margin of 1.5 cm and NanumMyeongjo titles, and a row no
// report can ask for.
const char* const kOldSettingsReader = R"(#!/usr/bin/env python3
import sqlite3, sys, urllib.parse
print("catalogue ")
print("table Pset")
print("ready", flush=True)
for line in sys.stdin:
    words = [urllib.parse.unquote(w) for w in line.strip().split(" ")]
    if words[0] != "copy":
        continue
    db = sqlite3.connect(words[2])
    db.execute('CREATE TABLE "Pset" ("Rptid" INTEGER, "Subid" INTEGER, "Setid" INTEGER, "Value" TEXT COLLATE NOCASE)')
    rows = [(41, 0, 1, "2"), (41, 0, 2, "1.5"), (41, 0, 13, "NanumMyeongjo"), (None, 0, 1, "1")]
    db.executemany('INSERT INTO "Pset" VALUES (?, ?, ?, ?)', rows)
    db.commit()
    db.close()
    print("done %d" % len(rows), flush=True)
)";

} // namespace

// An Access settings file an earlier program left in ini/ is read once and never written: the
// program keeps its settings in a file of its own beside it, and says so once.
TEST(PrintSettings, AnAccessSettingsFileIsReadOnceAndLeftAsItIs) {
    struct Case {
        const char* what;
        bool oldSettings;   // the reading process finds the earlier program's Pset table
        const char* said;   // in the message
        qint16 orientation; // report 41, view 0, after the start
    } cases[] = {
        {"settings taken over", true, "3개", 2},
        {"a file without settings", false, "읽지 못해", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir, cache;
        db::setJetCacheFolder(cache.path());
        if (c.oldSettings) {
            const QString reader = dir.filePath(u"reader.py"_qs);
            QFile r(reader);
            ASSERT_TRUE(r.open(QIODevice::WriteOnly));
            r.write(kOldSettingsReader);
            r.close();
            ASSERT_TRUE(QFile::setPermissions(reader, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            db::setJetReaderProgram(reader);
        }
        QDir(dir.path()).mkpath(u"ini"_qs);
        const QString old = dir.filePath(u"ini/Pset.mdb"_qs);
        ASSERT_TRUE(QFile::copy(QStringLiteral(JET_TESTDATA "/nwind.mdb"), old));
        const QByteArray before = fileBytes(old);
        core::Session s;
        core::PrintSettings ps;
        s.setAppPath(dir.path());

        const QString message = ensurePsetFile(s);
        EXPECT_TRUE(message.contains(u"Pset.mdb"_qs) && message.contains(u"Pset.sqlite"_qs) &&
                    message.contains(QString::fromUtf8(c.said)))
            << message.toStdString();
        EXPECT_EQ(psetPath(s), dir.filePath(u"ini/Pset.sqlite"_qs));
        ASSERT_EQ(ReadPset(s, ps, 41, 0, 9), QString());
        EXPECT_EQ(ps.Orientation, c.orientation);
        if (c.oldSettings) {
            EXPECT_FLOAT_EQ(ps.MarginLeft, 1.5f);
            EXPECT_EQ(ps.TitleFont, u"NanumMyeongjo"_qs);
        }
        // Saved, read back, and the next start says nothing more.
        ps.Orientation = 1;
        EXPECT_EQ(WritePset(s, ps, 41, 0), QString());
        EXPECT_EQ(ensurePsetFile(s), QString());
        ASSERT_EQ(ReadPset(s, ps, 41, 0, 9), QString());
        EXPECT_EQ(ps.Orientation, 1);
        EXPECT_EQ(fileBytes(old), before); // the earlier program's file as it was
        db::setJetReaderProgram(QString());
        db::setJetCacheFolder(QString());
    }
}

TEST(PrintSettings, DamagedFileIsKeptAsideAndReplaced) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(u"ini"_qs);
    QFile f(dir.filePath(u"ini/Pset.mdb"_qs));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is not a settings database");
    f.close();
    core::Session s;
    core::PrintSettings ps; // a report document's settings
    s.setAppPath(dir.path());
    const QString message = ensurePsetFile(s);
    EXPECT_FALSE(message.isEmpty());
    const QStringList kept = QDir(dir.filePath(u"ini"_qs)).entryList({u"Pset.mdb.damaged-*"_qs});
    ASSERT_EQ(kept.size(), 1);
    QFile aside(dir.filePath(u"ini/"_qs + kept[0]));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), QByteArray("this is not a settings database")); // nothing thrown away
    EXPECT_EQ(ensurePsetFile(s), QString());                                   // the new file works
    EXPECT_EQ(WritePset(s, ps, 11, 0), QString());
    EXPECT_EQ(ReadPset(s, ps, 11, 0, 1), QString());
}

TEST(PrintSettings, AFileHeldByAnotherProgramIsLeftAloneAndNotWaitedForAgain) {
    QTemporaryDir dir;
    core::Session s;
    core::PrintSettings ps; // a report document's settings
    s.setAppPath(dir.path());
    ASSERT_EQ(ensurePsetFile(s), QString());
    const QString file = dir.filePath(u"ini/Pset.mdb"_qs);
    sqlite3* other = nullptr;
    sqlite3_open(QFile::encodeName(file).constData(), &other);
    sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    db::setBusyTimeout(100);
    EXPECT_FALSE(ensurePsetFile(s).isEmpty());                                           // told
    EXPECT_TRUE(QDir(dir.filePath(u"ini"_qs)).entryList({u"*.damaged-*"_qs}).isEmpty()); // not called damaged
    ps.MarginLeft = 3;
    EXPECT_EQ(ReadPset(s, ps, 41, 0, 5), QString()); // not tried again at once: the defaults
    EXPECT_FLOAT_EQ(ps.MarginLeft, 0);
    EXPECT_EQ(ps.RowTo, 5);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    db::setBusyTimeout(5000);
}

int main(int argc, char** argv) {
    setUpTestProcess();
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

namespace {

// The print service as a test has it: the queue's state, and the answer to each job in turn
// ("" taken, else the reason it was refused).
struct Queues : PrintQueues {
    QueueState queue;
    QStringList answers;
    int asked = 0;
    QueueState state(const QString&) override { return queue; }
    QString jobRefusal() override { return asked < answers.size() ? answers[asked++] : QString(); }
};

} // namespace

// A queue that cannot print says why in its own words, naming the printer and the reason; a
// ready queue, and a computer with no printer at all (offered a PDF file), say nothing.
TEST(PrintQueue, AQueueThatCannotPrintSaysWhy) {
    const struct {
        QueueState queue;
        QStringList words; // empty: nothing to say
    } cases[] = {
        {{QueueState::Ready, u"Office"_qs, {}}, {}},
        {{QueueState::NoPrinters, {}, {}}, {}},
        {{QueueState::Rejecting, u"Office"_qs, u"용지 교체 중"_qs},
         {u"Office"_qs, u"용지 교체 중"_qs, u"받지 않고 있습니다"_qs, u"보내지 않았습니다"_qs}},
        {{QueueState::Stopped, u"2층 프린터"_qs, queueReason(u"토너 없음"_qs, {u"paused"_qs})},
         {u"프린터가 멈춰 있습니다"_qs, u"2층 프린터"_qs, u"토너 없음, 일시 중지됨"_qs}},
        {{QueueState::NoService, u"Office"_qs, {}}, {u"인쇄 서비스가 실행되고 있지 않습니다"_qs, u"Office"_qs}},
        {{QueueState::Missing, u"Office"_qs, {}}, {u"찾을 수 없습니다"_qs, u"Office"_qs, u"프린터설정"_qs}},
        {{QueueState::Missing, {}, {}}, {u"기본 프린터"_qs, u"프린터설정"_qs}},
    };
    for (const auto& c : cases) {
        const QString m = queueProblem(c.queue);
        EXPECT_EQ(m.isEmpty(), c.words.isEmpty()) << int(c.queue.kind) << " " << m;
        for (const QString& w : c.words)
            EXPECT_TRUE(m.contains(w)) << int(c.queue.kind) << ": " << w << " in " << m;
        // Only a printer that is not installed at all is called so.
        EXPECT_FALSE(m.contains(u"설치된 프린터가 없습니다"_qs)) << m;
    }
}

// Jobs go to the queue one at a time, each asked after: the first one it does not take (or
// that cannot be painted) stops the print, and the user learns how many went out.
TEST(PrintQueue, JobsStopAtTheFirstOneTheServiceDoesNotTake) {
    const struct {
        int jobs;
        QStringList answers;
        int paintFails; // the job whose painter fails; -1 none
        int taken;
        QStringList words;
    } cases[] = {
        {3, {}, -1, 3, {}},
        {1,
         {u"Destination \"Office\" is not accepting jobs."_qs},
         -1,
         0,
         {u"\"Office\""_qs, u"not accepting jobs"_qs, u"이 인쇄는 보내지 않았습니다"_qs}},
        {3, {QString(), u"server-error-busy"_qs}, -1, 1, {u"server-error-busy"_qs, u"문서 3개 중 1개를 보냈고"_qs}},
        {2, {}, 0, 0, {u"보내지 못했습니다"_qs, u"이 인쇄는 보내지 않았습니다"_qs}},
        {2, {}, 1, 1, {u"보내지 못했습니다"_qs, u"문서 2개 중 1개를"_qs}},
    };
    for (const auto& c : cases) {
        Queues q;
        q.answers = c.answers;
        QList<int> sent;
        const SentJobs out = sendJobs(q, u"Office"_qs, c.jobs, [&](int job) {
            sent << job;
            return job != c.paintFails;
        });
        EXPECT_EQ(out.taken, c.taken) << out.problem;
        // Nothing is sent after the job that failed.
        EXPECT_EQ(sent.size(), std::min(c.jobs, c.taken + 1)) << out.problem;
        EXPECT_EQ(out.problem.isEmpty(), c.words.isEmpty()) << out.problem;
        for (const QString& w : c.words)
            EXPECT_TRUE(out.problem.contains(w)) << w << " in " << out.problem;
    }
}
