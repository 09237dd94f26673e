// The grid model: formulas, values and texts, formats, sorting, clearing and templates.

#include "core/grid/grid.h"
#include "testsupport.h"

#include <gtest/gtest.h>

using namespace grid;

namespace {

// A 14 x 16 grid with numbers in a few cells, as a claims report leaves it.
Grid sample() {
    Grid g;
    g.SetMaxCols(16);
    g.SetMaxRows(14);
    g.SetValue(1, 3, 4);   // c1
    g.SetValue(1, 5, 100); // e1
    g.SetValue(2, 5, 50);  // e2
    g.SetValue(3, 3, 2);   // c3
    g.SetValue(3, 5, 30);  // e3
    g.SetValue(1, 10, 8);  // j1
    return g;
}

} // namespace

TEST(Formulas, TableOfValues) {
    struct Case {
        const char* formula;
        int row, col;
        std::optional<double> expected;
    } cases[] = {
        {"e#/c#", 1, 4, 25},
        {"sum(#1:#3)", 4, 5, 180},
        {"#1+#3+#5", 13, 5, 130},
        {"c1+c3+c5", 13, 3, 6},
        {"sum(c#:f#)", 1, 7, 104},
        {"e#/(e13+e14)*100", 1, 16, std::nullopt}, // e13+e14 empty: no value, not "inf"
        {"e#/c#", 2, 4, std::nullopt},             // division by an empty cell
        {"e#/c#", 5, 4, std::nullopt},             // reads only empty cells
        {"sum(#6:#12)", 13, 5, std::nullopt},
        {"(1+2)*3-4/2", 5, 1, 7},
        {"-e1 + 2*e2", 5, 2, 0},
        {"j#/c#", 1, 11, 2},
        {"average(e1:e3)", 6, 1, 60},
        {"max(e1:e3) - min(e1:e3)", 6, 2, 70},
    };
    for (const Case& c : cases) {
        Grid g = sample();
        g.SetFormula(Block::cell(c.row, c.col), QString::fromUtf8(c.formula));
        EXPECT_EQ(g.NumberAt(c.row, c.col), c.expected) << c.formula;
        if (!c.expected) {
            EXPECT_EQ(g.Text(c.row, c.col), QString()) << c.formula;
        }
    }
}

TEST(Formulas, RecalculateWhenACellTheyReadChanges) {
    Grid g = sample();
    g.SetFormula({5, 13, 5, 13}, u"#1+#3+#5"_qs);
    g.SetFormula({16, 1, 16, 1}, u"e#/(e13+e14)*100"_qs);
    EXPECT_DOUBLE_EQ(g.Value(13, 5), 130);
    EXPECT_NEAR(g.Value(1, 16), 100.0 * 100 / 130, 1e-9);
    g.AddValue(5, 5, 70);
    EXPECT_DOUBLE_EQ(g.Value(13, 5), 200);
    EXPECT_DOUBLE_EQ(g.Value(1, 16), 50);
    g.SetFormula(Block::cell(2, 2), u"b2+1"_qs); // reads itself: empty, no hang
    EXPECT_EQ(g.Text(2, 2), QString());
    EXPECT_THROW(g.SetFormula(Block::cell(1, 1), u"sum(a1:"_qs), GridError);
}

TEST(Cells, TextsValuesAndFormats) {
    Grid g;
    g.SetMaxCols(3);
    g.SetMaxRows(2);
    CellStyle money;
    money.format = NumberFormat::fromText(u"#,##0"_qs);
    g.SetColumnStyle(2, money);
    CellStyle date;
    date.format = NumberFormat::fromText(u"mask:&&&&-&&-&&"_qs);
    g.SetColumnStyle(1, date);
    g.SetText(1, 1, u"20011203"_qs);
    g.SetValue(1, 2, 3000000000.0); // more than 32 bits hold
    g.SetText(1, 3, u"02"_qs);
    g.AddValue(2, 2, 5);
    g.AddValue(2, 2, 7);
    EXPECT_EQ(g.Text(1, 1), u"2001-12-03"_qs);
    EXPECT_EQ(g.RawText(1, 1), u"20011203"_qs);
    EXPECT_EQ(g.Text(1, 2), u"3,000,000,000"_qs);
    EXPECT_DOUBLE_EQ(g.Value(1, 3), 2); // a text reads as its number
    EXPECT_DOUBLE_EQ(g.Value(2, 2), 12);
    EXPECT_DOUBLE_EQ(g.Value(2, 3), 0);
    EXPECT_TRUE(g.IsEmpty(2, 3));
    EXPECT_THROW(g.SetText(3, 1, u"x"_qs), GridError);
    g.Clear({1, 1, 3, 1});
    EXPECT_TRUE(g.IsEmpty(1, 1));
    EXPECT_EQ(g.Text(1, 2), QString());
    EXPECT_DOUBLE_EQ(g.Value(2, 2), 12);
}

TEST(Cells, SortByOneAndTwoKeysIsStable) {
    Grid g;
    g.SetMaxCols(3);
    const char* rows[][2] = {{"b", "2"}, {"a", "9"}, {"b", "1"}, {"a", "3"}, {"", "5"}};
    for (auto& r : rows) {
        g.AppendRow();
        if (*r[0]) g.SetText(g.MaxRows(), 1, QString::fromUtf8(r[0]));
        g.SetValue(g.MaxRows(), 2, QString::fromUtf8(r[1]).toDouble());
        g.SetText(g.MaxRows(), 3, QString::number(g.MaxRows()));
    }
    g.Sort({1, 1, 3, g.MaxRows()}, {{1, false}, {2, false}});
    QStringList order;
    for (int r = 1; r <= g.MaxRows(); ++r)
        order << g.Text(r, 3);
    EXPECT_EQ(order, (QStringList{u"4"_qs, u"2"_qs, u"3"_qs, u"1"_qs, u"5"_qs})); // empty key last
    g.Sort({1, 1, 3, g.MaxRows()}, {{2, true}});
    EXPECT_EQ(g.Text(1, 3), u"2"_qs);
    EXPECT_EQ(g.Text(5, 3), u"3"_qs);
}

// Numbers come before texts, texts in code-unit order (Korean after Latin, upper case before
// lower), a formula counts by its value, one without a value as empty: last either way.
TEST(Cells, SortOrdersKindsAndTextsTheSameBothWays) {
    Grid g;
    g.SetMaxCols(2);
    struct Row {
        const char* text;
        double number; // used when text is null
        const char* formula;
    };
    const Row rows[] = {{"홍길동", 0, nullptr}, {nullptr, 12, nullptr}, {"b", 0, nullptr},
                        {"B", 0, nullptr},      {nullptr, 0, "4*5"},    {nullptr, 0, "1/0"},
                        {"가", 0, nullptr},     {nullptr, 3, nullptr},  {"b", 0, nullptr}};
    for (const Row& r : rows) {
        g.AppendRow();
        const int at = g.MaxRows();
        if (r.formula)
            g.SetFormula({1, at, 1, at}, QString::fromUtf8(r.formula));
        else if (r.text)
            g.SetText(at, 1, QString::fromUtf8(r.text));
        else
            g.SetValue(at, 1, r.number);
        g.SetText(at, 2, QString::number(at));
    }
    auto order = [&] {
        QStringList o;
        for (int r = 1; r <= g.MaxRows(); ++r)
            o << g.Text(r, 2);
        return o.join(u' ');
    };
    ASSERT_FALSE(g.IsEmpty(5, 1));
    ASSERT_TRUE(g.IsEmpty(6, 1)) << "a division by zero has no value";
    g.Sort({1, 1, 2, g.MaxRows()}, {{1, false}});
    // 3, 12, the formula (20), B, b, b, 가, 홍길동, and the formula without a value
    EXPECT_EQ(order(), u"8 2 5 4 3 9 7 1 6"_qs);
    g.Sort({1, 1, 2, g.MaxRows()}, {{1, true}});
    EXPECT_EQ(order(), u"1 7 3 9 4 5 2 8 6"_qs);
}

TEST(Templates, LoadAndRoundTrip) {
    Grid g;
    g.LoadFromText(u"# 예시\n"
                   "grid cols=3 rows=2 headerheight=20\n"
                   "col 1 width=12 header=\"챠트번호\" format=text\n"
                   "col 2 header=\"금액\" format=#,##0 align=right\n"
                   "col 3 hidden=1\n"
                   "row 2 header=\"계\" back=#F0F0FF\n"
                   "cell 2 2 formula=\"sum(#1:#1)\" bold=1\n"
                   "cell 1 2 value=1234\n"
                   "end\n"_qs,
                   u"report.ss3"_qs);
    EXPECT_EQ(g.MaxCols(), 3);
    EXPECT_EQ(g.Text(0, 1), u"챠트번호"_qs);
    EXPECT_EQ(g.Text(2, 0), u"계"_qs);
    EXPECT_TRUE(g.ColHidden(3));
    EXPECT_DOUBLE_EQ(g.RowHeight(0), 20);
    EXPECT_EQ(g.Text(2, 2), u"1,234"_qs);
    EXPECT_TRUE(g.Style(2, 2).bold);
    EXPECT_EQ(g.Style(2, 1).back, fromBgr(0xFFF0F0));
    Grid again;
    again.LoadFromText(g.ToTemplateText(), u"copy"_qs);
    EXPECT_EQ(again.Text(0, 1), u"챠트번호"_qs);
    EXPECT_EQ(again.FormulaAt(2, 2), u"sum(#1:#1)"_qs);
}

TEST(Templates, BrokenTemplatesNameFileAndLine) {
    const QString deep = QString(5000, u'(') + u"1"_qs + QString(5000, u')');
    QString long1 = u"1"_qs;
    for (int i = 0; i < 100000; ++i)
        long1 += u"+1"_qs;
    const QString broken[] = {
        u"col 1 width=3\nend\n"_qs,                     // no grid statement first
        u"grid cols=2\ncol 5 width=3\nend\n"_qs,        // column beyond the grid
        u"grid cols=2\ncol 1 width=wide\nend\n"_qs,     // not a number
        u"grid cols=2\ncell 1 1 text=\"open\nend\n"_qs, // unclosed quote
        u"grid cols=2\nwhatever\nend\n"_qs,             // unknown statement
        u"grid cols=2 rows=1\ncell 1 1 formula=\"sum(\"\nend\n"_qs,
        u"grid cols=2\ncol 1 header=\"일자\"\n"_qs, // cut short at a line's end
        u"grid cols=2147483647\nend\n"_qs,          // sizes no template has
        u"grid cols=100000 rows=100000\nend\n"_qs,
        u"grid cols=2\ncol 1 width=1e308\nend\n"_qs,
        u"grid cols=2\ncol 1 width=nan\nend\n"_qs,
        u"grid cols=2 rows=1\ncell 1 1 formula=\""_qs + deep + u"\"\nend\n"_qs,  // nesting
        u"grid cols=2 rows=1\ncell 1 1 formula=\""_qs + long1 + u"\"\nend\n"_qs, // 100,000 terms
        u"grid cols=2 rows=1\ncell 1 1 formula=\"abcdefghijklmn1\"\nend\n"_qs,   // 14-letter column
        u"grid cols=2 rows=1\ncell 1 1 formula=\"a99999999999\"\nend\n"_qs,      // row beyond an int
    };
    for (const QString& text : broken) {
        Grid g;
        g.SetMaxCols(1);
        try {
            g.LoadFromText(text, u"bad.ss3"_qs);
            ADD_FAILURE() << text.left(80).toStdString();
        } catch (const GridError& e) {
            EXPECT_TRUE(e.message().contains(u"bad.ss3"_qs)) << e.message().left(200).toStdString();
            EXPECT_TRUE(e.message().contains(u"번째 줄"_qs)) << e.message().left(200).toStdString();
        }
        EXPECT_EQ(g.MaxCols(), 1); // a failed load leaves the grid as it was
    }
    Grid g;
    EXPECT_THROW(g.LoadFromFile(u"/nonexistent/x.ss3"_qs), GridError);
}

// Every style key of a template on each statement that takes it: what of the style it sets
// (a cell's on top of its column's; a column 0 or a row of a grid without columns styles
// nothing), and the message for a value it cannot take or a key the statement does not take.
TEST(Templates, EachStyleKeySetsItsPartOrSaysWhatIsWrong) {
    auto describe = [](const CellStyle& s) {
        QStringList o;
        if (s.bold) o << u"bold"_qs;
        if (s.underline) o << u"underline"_qs;
        if (s.fontSize != 0) o << u"size="_qs + QString::number(s.fontSize);
        if (s.fore != NoColor) o << u"fore="_qs + QString::number(s.fore, 16);
        if (s.back != NoColor) o << u"back="_qs + QString::number(s.back, 16);
        if (s.align != Align::Default) o << u"align="_qs + QString::number(int(s.align));
        if (s.format.kind != NumberFormat::General) o << u"format="_qs + s.format.toText();
        if (s.borderSides != 0 || s.borderStyle != BorderStyle::None || s.borderColor != 0)
            o << u"border=%1/%2/%3"_qs.arg(s.borderSides).arg(int(s.borderStyle)).arg(s.borderColor);
        if (s.registrationNumber) o << u"regno"_qs;
        return o.join(u' ');
    };
    const struct {
        const char* lines; // after "grid cols=2 rows=2"; the cells read are (2, 2) and (2, 1)
        const char* style; // of (2, 2)
        const char* other; // of (2, 1)
    } styled[] = {
        {"col 2 format=#,##0.0", "format=#,##0.0", ""},
        {"col 2 align=center", "align=2", ""},
        {"col 2 bold=1", "bold", ""},
        {"col 2 bold=0", "", ""},
        {"col 2 fore=#102030", "fore=102030", ""},
        {"col 2 back=A0b0C0", "back=a0b0c0", ""},
        {"col 2 regno=1", "regno", ""},
        {"col 0 bold=1 align=left fore=#010203 back=#040506 format=0 regno=1", "", ""},
        {"row 2 back=#708090", "back=708090", "back=708090"},
        {"row 2 bold=1", "bold", "bold"},
        {"cell 2 2 bold=1", "bold", ""},
        {"cell 2 2 underline=1", "underline", ""},
        {"cell 2 2 size=12.5", "size=12.5", ""},
        {"cell 2 2 fore=#ff0000", "fore=ff0000", ""},
        {"cell 2 2 back=#00ff00", "back=ff00", ""},
        {"cell 2 2 align=right", "align=3", ""},
        {"cell 2 2 format=mask:&&-&&", "format=mask:&&-&&", ""},
        {"cell 2 2 border=bottom", "border=8/1/0", ""},
        {"cell 2 2 border=outline", "border=16/1/0", ""},
        {"cell 2 2 border=bottom\ncell 2 2 border=outline", "border=24/1/0", ""},
        {"col 2 bold=1 align=right\ncell 2 2 underline=1 align=left", "bold underline align=1", ""},
        {"col 1 back=#111111\nrow 2 bold=1\ncell 2 1 fore=#222222", "bold", "bold fore=222222 back=111111"},
    };
    for (const auto& c : styled) {
        SCOPED_TRACE(c.lines);
        Grid g;
        g.LoadFromText(u"grid cols=2 rows=2\n"_qs + QString::fromUtf8(c.lines) + u"\nend\n"_qs, u"t"_qs);
        EXPECT_EQ(describe(g.Style(2, 2)), QString::fromUtf8(c.style));
        EXPECT_EQ(describe(g.Style(2, 1)), QString::fromUtf8(c.other));
        EXPECT_EQ(describe(g.ColumnStyle(0)), QString());
    }
    // A grid without columns has no cells for a row's style: its value is not even read.
    Grid none;
    EXPECT_NO_THROW(none.LoadFromText(u"grid cols=0 rows=1\nrow 1 back=oops bold=1\nend\n"_qs, u"t"_qs));

    const struct {
        const char* line; // the second line
        const char* said; // after "표 서식 파일 t 의 2번째 줄: "
    } refused[] = {
        {"col 1 format=0,0", "서식 \"0,0\" 을(를) 알 수 없습니다"},
        {"col 1 align=middle", "정렬 \"middle\" 을(를) 알 수 없습니다"},
        {"col 1 fore=red", "색 \"red\" 은(는) #RRGGBB 형식이 아닙니다"},
        {"col 1 back=#12345", "색 \"#12345\" 은(는) #RRGGBB 형식이 아닙니다"},
        {"col 0 fore=#1234567", "색 \"#1234567\" 은(는) #RRGGBB 형식이 아닙니다"},
        {"col 1 underline=1", "col 에 모르는 항목 underline"},
        {"col 1 size=10", "col 에 모르는 항목 size"},
        {"col 1 border=bottom", "col 에 모르는 항목 border"},
        {"row 1 back=#GG0000", "색 \"#GG0000\" 은(는) #RRGGBB 형식이 아닙니다"},
        {"row 1 fore=#000000", "row 에 모르는 항목 fore"},
        {"row 1 align=left", "row 에 모르는 항목 align"},
        {"row 1 regno=1", "row 에 모르는 항목 regno"},
        {"cell 1 1 size=0.5", "size 값 0.5 은(는) 1 ~ 200 밖입니다"},
        {"cell 1 1 size=201", "size 값 201 은(는) 1 ~ 200 밖입니다"},
        {"cell 1 1 size=big", "size 값 \"big\" 이(가) 숫자가 아닙니다"},
        {"cell 1 1 fore=#12", "색 \"#12\" 은(는) #RRGGBB 형식이 아닙니다"},
        {"cell 1 1 back=blue", "색 \"blue\" 은(는) #RRGGBB 형식이 아닙니다"},
        {"cell 1 1 align=justify", "정렬 \"justify\" 을(를) 알 수 없습니다"},
        {"cell 1 1 format=#.##", "서식 \"#.##\" 을(를) 알 수 없습니다"},
        {"cell 1 1 border=left", "테두리 \"left\" 을(를) 알 수 없습니다"},
        {"cell 1 1 regno=1", "cell 에 모르는 항목 regno"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.line);
        Grid g;
        try {
            g.LoadFromText(u"grid cols=2 rows=2\n"_qs + QString::fromUtf8(c.line) + u"\nend\n"_qs, u"t"_qs);
            ADD_FAILURE() << "loaded";
        } catch (const GridError& e) {
            EXPECT_EQ(e.message(), u"표 서식 파일 t 의 2번째 줄: "_qs + QString::fromUtf8(c.said));
        }
    }
}

// 64 levels of nesting are read, 65 refused: parentheses, signs and calls count alike.
TEST(Formulas, SixtyFourLevelsOfNestingAndNoMore) {
    struct Case {
        const char* open;
        const char* close;
        int levelsEach;
    } cases[] = {{"(", ")", 1}, {"-", "", 1}, {"abs(", ")", 1}, {"-(", ")", 2}};
    for (const Case& c : cases) {
        QString at64 = u"1"_qs;
        for (int i = 0; i < 64 / c.levelsEach; ++i)
            at64 = QString::fromUtf8(c.open) + at64 + QString::fromUtf8(c.close);
        Grid g;
        g.SetMaxCols(1);
        g.SetMaxRows(1);
        EXPECT_NO_THROW(g.SetFormula(Block::cell(1, 1), at64)) << at64;
        EXPECT_EQ(g.NumberAt(1, 1), 1.0) << at64; // an even number of signs
        const QString at65 = u"-"_qs + at64;
        try {
            g.SetFormula(Block::cell(1, 1), at65);
            ADD_FAILURE() << at65;
        } catch (const GridError& e) {
            EXPECT_TRUE(e.message().contains(u"64단계"_qs)) << e.message();
        }
    }
}

TEST(Formulas, HugeRangesAndLongChainsEndQuickly) {
    Grid g;
    g.SetMaxCols(3);
    g.SetMaxRows(3000);
    g.SetValue(1, 1, 5);
    // A range far beyond the grid reads the grid only.
    g.SetFormula(Block::cell(1, 2), u"sum(a1:a99999999)"_qs);
    EXPECT_EQ(g.NumberAt(1, 2), 5.0);
    // 3,000 cells each reading the next: no stack overflow, the chain has no value.
    for (int r = 1; r < 3000; ++r)
        g.SetFormula(Block::cell(r, 3), QStringLiteral("c%1+1").arg(r + 1));
    g.SetValue(3000, 3, 1);
    EXPECT_FALSE(g.NumberAt(1, 3).has_value());
    EXPECT_EQ(g.NumberAt(2900, 3), 101.0); // a short tail still adds up
}

TEST(Sizes, WidestTextAndRowHeader) {
    Grid g;
    g.SetMaxCols(2);
    g.SetMaxRows(120);
    g.SetText(3, 1, u"가나다"_qs);
    g.SetText(4, 1, u"abcd"_qs);
    EXPECT_DOUBLE_EQ(g.MaxTextColWidth(1), 6);
    EXPECT_DOUBLE_EQ(g.MaxTextColWidth(0), 3); // row numbers up to 120
    g.SetText(5, 0, u"총계"_qs);
    EXPECT_DOUBLE_EQ(g.MaxTextColWidth(0), 4);
}

// A row is as tall as its tallest cell: lines times the cell's font size, the default height
// at least; empty texts and numbers that show nothing do not count.
TEST(Sizes, RowHeightFollowsTheLinesShown) {
    const NumberFormat mask = NumberFormat::fromText(u"mask:&&-&&"_qs);
    struct Case {
        const char* what;
        std::function<void(Grid&)> fill;
        double height;
    } cases[] = {
        {"empty", [](Grid&) {}, 12.75},
        {"one line", [](Grid& g) { g.SetText(1, 1, u"가나다"_qs); }, 14},
        {"three lines", [](Grid& g) { g.SetText(1, 2, u"가\n나\n다"_qs); }, 42},
        {"empty text", [](Grid& g) { g.SetText(1, 1, QString()); }, 12.75},
        {"number", [](Grid& g) { g.SetValue(1, 1, 1234567); }, 14},
        {"number not shown", [](Grid& g) { g.SetValue(1, 1, std::nan("")); }, 12.75},
        {"formula",
         [](Grid& g) {
             g.SetValue(1, 1, 2);
             g.SetFormula(Block::cell(1, 2), u"A1*2"_qs);
         },
         14},
        {"masked text",
         [&](Grid& g) {
             g.SetFormat(Block::cell(1, 1), mask);
             g.SetText(1, 1, u"1\n2"_qs);
         },
         28},
        {"tallest cell wins",
         [](Grid& g) {
             g.SetText(1, 1, u"a\nb"_qs);
             g.SetFontSize(Block::cell(1, 2), 30);
             g.SetText(1, 2, u"큰 글자"_qs);
         },
         42},
    };
    for (const Case& c : cases) {
        Grid g;
        g.SetMaxCols(3);
        g.SetMaxRows(2);
        g.SetFontSize(Block::rows(1, 2, 1, 3), 10);
        c.fill(g);
        EXPECT_DOUBLE_EQ(g.MaxTextRowHeight(1), c.height) << c.what;
    }
}

// Texts of every length keep their content through growth, a text longer than a store chunk,
// a copy of the grid, rewriting (which compacts the store) and emptying the grid.
TEST(GridTexts, KeptThroughGrowthCopiesAndCompaction) {
    grid::Grid g;
    g.SetMaxCols(2);
    g.SetMaxRows(4000);
    std::vector<QString> expected(4001);
    for (int r = 1; r <= 4000; ++r) {
        expected[size_t(r)] = r == 1500 ? QString(1500000, u'가') : QString(r % 700 + 1, QChar(u'A' + r % 26));
        g.SetText(r, 1, expected[size_t(r)]);
    }
    const grid::Grid copy = g;
    for (int round = 0; round < 6; ++round)
        for (int r = 1; r <= 4000; r += 2) {
            expected[size_t(r)] = QStringLiteral("다시%1-%2").arg(round).arg(r);
            g.SetText(r, 1, expected[size_t(r)]);
        }
    for (int r = 1; r <= 4000; ++r) {
        ASSERT_EQ(g.RawText(r, 1), expected[size_t(r)]) << r;
        const QString original = r == 1500 ? QString(1500000, u'가') : QString(r % 700 + 1, QChar(u'A' + r % 26));
        ASSERT_EQ(copy.RawText(r, 1), original) << r;
    }
    g.SetMaxRows(0);
    g.SetMaxRows(2);
    g.SetText(2, 2, u"새 글"_qs);
    EXPECT_EQ(g.RawText(2, 2), u"새 글"_qs);
    EXPECT_TRUE(g.RawText(1, 1).isEmpty());
}

// The cell array grows from malloc'd memory into moved kernel pages; shrinking and growing
// again must show zero cells, never the values written before the shrink.
TEST(LargeArray, KeepsValuesAndZeroesNewElementsAcrossGrowthAndShrink) {
    memory::Array<quint32> a;
    // Small arrays come from malloc, whose memory is not zero.
    for (int round = 0; round < 2; ++round) {
        a.resize(1000);
        for (quint32 i = 0; i < 1000; ++i) {
            ASSERT_EQ(a[i], 0u) << round << " " << i;
            a[i] = i + 1;
        }
        a.resize(0);
    }
    a.resize(1000);
    for (quint32 i = 0; i < 1000; ++i)
        a[i] = i + 1;
    const size_t big = 3u << 20; // 12 MB: past the threshold, then moved twice
    for (size_t n : {size_t(600000), big, big * 2}) {
        a.resize(n);
        EXPECT_EQ(a[999], 1000u);
        EXPECT_EQ(a[1000], 0u);
        EXPECT_EQ(a[n - 1], 0u);
        a[n - 1] = 7;
    }
    a.resize(10);
    a.resize(big * 2);
    EXPECT_EQ(a[9], 10u);
    EXPECT_EQ(a[10], 0u);
    EXPECT_EQ(a[big - 1], 0u) << "a value written before the shrink came back";
    EXPECT_EQ(a[big * 2 - 1], 0u);

    memory::Array<quint32> copy(a);
    copy[5] = 99;
    EXPECT_EQ(a[5], 6u);
    EXPECT_EQ(copy.size(), a.size());
    memory::Array<quint32> moved(std::move(copy));
    EXPECT_EQ(moved[5], 99u);
    EXPECT_TRUE(copy.empty());
}

// Equal texts written one under another share their place; writing one of them anew, copying
// the grid and compacting its store must leave every cell its own text.
TEST(GridTexts, SharedTextsSurviveOverwritesCopiesAndCompaction) {
    grid::Grid g;
    g.SetMaxCols(2);
    g.SetMaxRows(3000);
    std::vector<QString> expected(3001);
    for (int r = 1; r <= 3000; ++r) {
        expected[size_t(r)] = QString(300, QChar(u'A' + (r / 10) % 26)) + QString::number(r / 10); // runs of ten
        g.SetText(r, 1, expected[size_t(r)]);
        g.SetText(r, 2, u"01.내과"_qs);
    }
    const grid::Grid copy = g;
    const std::vector<QString> original = expected;
    for (int round = 0; round < 8; ++round) // enough new text to compact the store several times
        for (int r = 1; r <= 3000; r += 3) {
            expected[size_t(r)] = QString(600, QChar(u'가' + round)) + QString::number(r);
            g.SetText(r, 1, expected[size_t(r)]);
        }
    g.SetText(5, 2, u"02.소아과"_qs);
    for (int r = 1; r <= 3000; ++r) {
        ASSERT_EQ(g.RawText(r, 1), expected[size_t(r)]) << r;
        ASSERT_EQ(g.RawText(r, 2), r == 5 ? u"02.소아과"_qs : u"01.내과"_qs) << r;
        ASSERT_EQ(copy.RawText(r, 1), original[size_t(r)]) << r;
    }
}

// Registration numbers in lists: masked as displayed and exported unless the grid shows them
// whole; the stored number stays for sorting and for composed documents.
TEST(RegistrationNumbers, MaskKeepsSevenDigits) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"690806-1234567", "690806-1******"},
        {"6908061234567", "6908061******"},
        {"690806-1", "690806-1"}, // nothing past the seventh digit
        {"690806", "690806"},     // cut short: nothing to hide
        {"", ""},                 //
        {" 690806-2345678 ", " 690806-2****** "},
        {"69O806-1234567", "69O806-12*****"}, // a letter is no digit: seven digits still shown
    };
    for (const auto& c : cases)
        EXPECT_EQ(maskRegistrationNumber(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(RegistrationNumbers, ListsShowThemMaskedUnlessAskedAndSortByTheStoredNumber) {
    Grid g;
    g.LoadFromText(u"grid cols=3\ncol 2 header=\"주민번호\" format=mask:&&&&&&-&&&&&&& regno=1\n"
                   u"col 3 header=\"ID\"\nend\n"_qs,
                   u"t"_qs);
    EXPECT_TRUE(g.ColumnStyle(2).registrationNumber);
    EXPECT_FALSE(g.ShowsWholeIds());
    const QStringList ids = {u"6908062345678"_qs, u"6908061234567"_qs, u"0308154123456"_qs};
    for (int r = 1; r <= 3; ++r) {
        g.AppendRow();
        g.SetText(r, 1, QString::number(r));
        g.SetText(r, 2, ids[r - 1]);
        g.SetText(r, 3, ids[r - 1]); // an unmarked column shows what it holds
    }
    EXPECT_EQ(g.Text(1, 2), u"690806-2******"_qs);
    EXPECT_EQ(g.WholeText(1, 2), u"690806-2345678"_qs);
    EXPECT_EQ(g.RawText(1, 2), u"6908062345678"_qs);
    EXPECT_EQ(g.Text(1, 3), u"6908062345678"_qs);
    EXPECT_EQ(g.Text(0, 2), u"주민번호"_qs);
    std::string csv;
    g.AppendUtf8(1, 2, csv);
    EXPECT_EQ(csv, "690806-2******");

    // The two numbers of 1969-08-06 look alike masked; the sort still orders them by the whole
    // number, and a masked value never becomes the stored one.
    g.Sort({1, 1, 3, 3}, {{2}});
    EXPECT_EQ(g.RawText(1, 2), u"0308154123456"_qs);
    EXPECT_EQ(g.RawText(2, 2), u"6908061234567"_qs);
    EXPECT_EQ(g.RawText(3, 2), u"6908062345678"_qs);

    g.SetShowWholeIds(true);
    EXPECT_EQ(g.Text(3, 2), u"690806-2345678"_qs);
    csv.clear();
    g.AppendUtf8(3, 2, csv);
    EXPECT_EQ(csv, "690806-2345678");
    // A viewing choice, kept when a template is loaded again; written back into a template.
    g.LoadFromText(g.ToTemplateText(), u"t"_qs);
    EXPECT_TRUE(g.ShowsWholeIds());
    EXPECT_TRUE(g.ColumnStyle(2).registrationNumber);
    EXPECT_FALSE(g.ColumnStyle(3).registrationNumber);
    // A copy (a print job's) shows what its grid showed.
    g.SetShowWholeIds(false);
    const Grid copy = g;
    EXPECT_EQ(copy.Text(3, 2), u"690806-2******"_qs);
}
