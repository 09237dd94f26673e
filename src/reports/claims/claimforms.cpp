/*
 * Builds and fills two claim-form grids: the health-insurance form (511) and the medical-aid form
 * (512). buildForm511 and buildForm512 lay out blank forms with their fixed labels; fill511 and
 * fill512 copy the report's figures and the department's setup values into them, writing each
 * amount one digit per column through placeValue. PrintReport51 resets the print settings, builds
 * the forms when their grids are empty, picks the forms from the query's selections, fills them
 * and, in mode -1, hands each filled grid to the print callback. The grids are reused between
 * calls, so each fill first blanks the cells it writes.
 */
#include "reports/claims/claimforms.h"

#include "core/session.h"
#include "framework/querytoolbar.h"

#include <cmath>

namespace reports {

// Each text is UTF-8 and overwrites whatever the cell held.
void putTexts(grid::Grid& g, std::initializer_list<FormText> texts) {
    for (const FormText& t : texts)
        g.SetText(t.row, t.col, QString::fromUtf8(t.text));
}

namespace {

// Writes the digit-place labels of one row: five for the count in columns 7 to 11, then `groups`
// money groups of nine columns from firstGroup; placeLabels(g, 6, 12, 3) labels columns 12–20,
// 21–29 and 30–38, which are the columns fill511 writes amounts into.
void placeLabels(grid::Grid& g, int row, int firstGroup, int groups) {
    static const char* small[5] = {"만", "천", "백", "십", "일"};
    static const char* money[9] = {"억", "천", "백", "십", "만", "천", "백", "십", "원"};
    for (int i = 0; i < 5; ++i)
        g.SetText(row, 7 + i, QString::fromUtf8(small[i]));
    for (int k = 0; k < groups; ++k)
        for (int i = 0; i < 9; ++i)
            g.SetText(row, firstGroup + 9 * k + i, QString::fromUtf8(money[i]));
}

void layout(grid::Grid& g, int cols, int rows) {
    // The grid is replaced whole, so any earlier content and formatting is gone.
    g = grid::Grid();
    g.SetMaxCols(cols);
    g.SetMaxRows(rows);
    for (int c = 1; c <= cols; ++c)
        g.SetColWidth(c, c < 7 ? 5 : 2.4);
    g.SetColWidth(2, 6);
    g.SetColWidth(4, 8);
}

} // namespace

void buildForm511(grid::Grid& g) {
    layout(g, 40, 33);
    putTexts(g, {{2, 2, "     서식번호"},
                 {2, 6, "G"},
                 {2, 7, "I"},
                 {2, 8, "0"},
                 {2, 9, "1"},
                 {2, 10, "(      년    월분)"},
                 {2, 17, "진료비청구서"},
                 {2, 26, "* 접수번호"},
                 {3, 2, "요양"},
                 {3, 3, "①기 호"},
                 {3, 12, "②명칭"},
                 {3, 26, "③전화번호"},
                 {4, 2, "기관"},
                 {4, 3, "④소재지"},
                 {4, 26, "⑤우편번호"},
                 {5, 3, "구         분"},
                 {5, 7, " ⑥ 건  수"},
                 {5, 12, "  ⑦ 총  진  료  비"},
                 {5, 21, " ⑧ 본인일부부담금"},
                 {5, 30, "   ⑨ 청    구    액"},
                 {7, 4, "계"},
                 {8, 2, " 의  과"},
                 {10, 2, " 치  과"},
                 {12, 2, " 한  방"},
                 {14, 2, "      조    산"},
                 {15, 2, " 약  국"},
                 {8, 4, " 입  원"},
                 {10, 4, " 입  원"},
                 {12, 4, " 입  원"},
                 {9, 4, " 외  래"},
                 {11, 4, " 외  래"},
                 {13, 4, " 외  래"},
                 {15, 4, "처방조제"},
                 {16, 4, "직접조제"},
                 {18, 4, "   진  료"},
                 {18, 9, "1"},
                 {18, 14, "2"},
                 {18, 19, "3"},
                 {18, 24, " 4"},
                 {18, 31, "5"},
                 {19, 4, "   과  목"},
                 {19, 8, "내"},
                 {19, 10, "과"},
                 {19, 13, "외"},
                 {19, 15, "과"},
                 {19, 17, "산 . 소아과"},
                 {19, 22, " 안 . 이비인"},
                 {19, 28, "피부 . 비뇨기과"},
                 {20, 4, "   구  분"},
                 {20, 8, "분"},
                 {20, 10, "야"},
                 {20, 13, "분"},
                 {20, 15, "야"},
                 {20, 18, "분"},
                 {20, 20, "야"},
                 {20, 22, " 후과  분야"},
                 {20, 30, "분"},
                 {20, 32, "야"},
                 {22, 4, "첨    부 : "},
                 {22, 6, "진료비(약제비)명세서"},
                 {22, 19, "매"},
                 {23, 6, "처         방         전"},
                 {23, 19, "매"},
                 {25, 18, "청    구     일    자 :"},
                 {26, 18, "청        구        인 :"},
                 {26, 33, "(인)"},
                 {27, 18, "작        성        자 :"},
                 {27, 33, "(인)"},
                 {29, 6, "□"},
                 {29, 7, " 의료보험연합회회장 귀하"},
                 {30, 6, "□"},
                 {30, 7, " 국민의료보험관리공단이사장 귀하"},
                 {31, 6, "□"},
                 {31, 7, " (        ) 구 . 시 . 군 의료보험조합 대표이사 귀하"},
                 {33, 2, "주. * 난은 보험자 또는 진료비 심사지급기관이 사용하는 난임."}});
    placeLabels(g, 6, 12, 3);
    // Rows 8 to 16 are numbered 1 to 9 in column 6.
    for (int r = 8; r <= 16; ++r)
        g.SetText(r, 6, QString::number(r - 7));
    g.SetFontSize({17, 2, 17, 2}, 16);
    g.SetBold({17, 2, 17, 2}, true);
    g.SetRowHeight(2, 24);
}

void buildForm512(grid::Grid& g) {
    layout(g, 48, 32);
    putTexts(g, {{2, 2, "요"},
                 {2, 3, "   서식번호"},
                 {2, 9, " G"},
                 {2, 11, " I"},
                 {2, 13, " 0"},
                 {2, 15, " 1"},
                 {2, 17, "         의료보호"},
                 {2, 33, "* 접수번호"},
                 {3, 2, "양"},
                 {3, 3, "①지정번호"},
                 {3, 17, "   진료비청구서"},
                 {3, 33, "④전화번호"},
                 {4, 2, "기"},
                 {4, 3, "②명     칭"},
                 {4, 17, "        1차"},
                 {4, 25, "   2,3차(특수)"},
                 {4, 33, "⑤우편번호"},
                 {5, 2, "관"},
                 {5, 3, "③소 재 지"},
                 {6, 2, "   구    분"},
                 {6, 7, " ⑥건  수"},
                 {6, 12, " ⑦총  진  료  비"},
                 {6, 21, "⑧본인일부부담금"},
                 {6, 30, "   ⑨장애인기금"},
                 {6, 39, " ⑨ 청    구    액"},
                 {8, 2, "       계"},
                 {9, 2, "의과"},
                 {11, 2, "치과"},
                 {13, 2, "한방"},
                 {15, 2, "  조   산"},
                 {9, 4, "입원"},
                 {11, 4, "입원"},
                 {13, 4, "입원"},
                 {10, 4, "외래"},
                 {12, 4, "외래"},
                 {14, 4, "외래"},
                 {19, 4, "의료보호법 시행규칙 제23조의 규정에 의거"},
                 {20, 4, "진료비를 위와 같이 청구합니다."},
                 {22, 4, "첨 부 : "},
                 {22, 7, "진료비(약제비)명세서"},
                 {22, 22, "매"},
                 {24, 23, "청    구     일    자 :"},
                 {25, 23, "청        구        인 :"},
                 {25, 41, "(인)"},
                 {26, 23, "작        성        자 :"},
                 {26, 41, "(인)"},
                 {28, 6, "□ (        ) 시장 . 군수 . 구청장 귀하"},
                 {29, 6, "□ 의료보험연합회회장 귀하"},
                 {30, 6, "□ 국민의료보험관리공단이사장 귀하"},
                 {32, 2, "주. * 난은 보험자 또는 진료비 심사지급기관이 사용하는 난임."}});
    placeLabels(g, 7, 12, 4);
    // Rows 9 to 15 are numbered 1 to 7 in column 6.
    for (int r = 9; r <= 15; ++r)
        g.SetText(r, 6, QString::number(r - 8));
}

QString placeDigits(const QString& value, int places) {
    const QString v = value.trimmed();
    // For example, "1234567" in 5 places keeps "34567", and "1234" in 9 places gets five leading
    // blanks.
    if (v.size() >= places) return v.right(places);
    return QString(places - v.size(), u' ') + v;
}

void placeValue(grid::Grid& g, int row, int firstCol, int places, qint64 value) {
    // Zero is written as nothing, so all its columns end up empty rather than showing "0".
    const QString placed = placeDigits(value == 0 ? QString() : QString::number(value), places);
    // Blank positions are trimmed to empty cells; 1234 in 5 places from column 7 leaves 7 empty
    // and puts 1, 2, 3, 4 in columns 8 to 11.
    for (int k = 0; k < places; ++k)
        g.SetText(row, firstCol + k, placed.mid(k, 1).trimmed());
}

static qint64 whole(const grid::Grid& g, int row, int col) {
    // The report's value is rounded to the nearest whole number, so 12.5 gives 13.
    return qint64(std::llround(g.Value(row, col)));
}

static QString setupOr11(const core::Session& s, int code, int dept) {
    const QString v = s.SetupMatrix(code, dept).trimmed();
    // A setup value left blank for this code falls back to setup code 11 of the same department.
    return v.isEmpty() ? s.SetupMatrix(11, dept).trimmed() : v;
}

static QString todayText(const QDate& d) {
    return d.toString(QStringLiteral("yyyy년 MM월 dd일"));
}

// The health-insurance form for the report rows of one payer group (first: outpatient).
static void fill511(const core::Session& s, const framework::QueryState& q, const grid::Grid& r, grid::Grid& f,
                    int dept, int outRow, bool corporation, const QDate& today) {
    // Blanks every single cell this fill writes, since the grid keeps the previous fill.
    for (auto [row, col] : {std::pair{2, 10},
                            {2, 31},
                            {3, 5},
                            {3, 15},
                            {3, 31},
                            {4, 5},
                            {4, 31},
                            {22, 16},
                            {23, 16},
                            {25, 28},
                            {26, 28},
                            {27, 28}})
        f.SetText(row, col, QString());
    // Clears the block of earlier figures before the new ones are placed.
    f.Clear({7, 7, 38, 16});
    // The addressee boxes: the names stand beside them in column 7.
    for (int row : {29, 30, 31})
        f.SetText(row, 6, QStringLiteral("□"));
    f.SetText(2, 10, QStringLiteral("(") + q.comboY.text() + q.comboM.text() + QStringLiteral("분)"));
    f.SetText(3, 5, s.SetupMatrix(2, dept).trimmed());
    f.SetText(3, 15, s.SetupMatrix(6, dept).trimmed());
    f.SetText(3, 31, s.SetupMatrix(10, dept).trimmed());
    f.SetText(4, 5, s.SetupMatrix(8, dept).trimmed());
    f.SetText(4, 31, s.SetupMatrix(7, dept).trimmed());
    // The report keeps a payer group's inpatient row directly below its outpatient row.
    const int inRow = outRow + 1;
    // For example, the count comes from report column 3 into five form columns from 7, and the fee
    // from report column 5 into nine columns from 12.
    const int fields[4][3] = {
        {3, 7, 5}, {5, 12, 9}, {7, 21, 9}, {6, 30, 9}}; // report column, first form column, places
    qint64 count = 0;
    for (const auto& fld : fields) {
        const qint64 in = whole(r, inRow, fld[0]), out = whole(r, outRow, fld[0]);
        placeValue(f, 8, fld[1], fld[2], in);
        placeValue(f, 9, fld[1], fld[2], out);
        // Form row 7 holds the total, row 8 inpatient and row 9 outpatient.
        placeValue(f, 7, fld[1], fld[2], in + out);
        // The number of attached sheets is the total count from report column 3.
        if (fld[0] == 3) count = in + out;
    }
    f.SetText(22, 16, QString::number(count));
    f.SetText(25, 28, todayText(today));
    f.SetText(26, 28, setupOr11(s, 79, dept));
    f.SetText(27, 28, setupOr11(s, 77, dept));
    // The corporation form marks the box on row 30; any other marks row 29.
    f.SetText(corporation ? 30 : 29, 6, QStringLiteral("■"));
}

void fillForm512(const core::Session& s, const framework::QueryState& q, grid::Grid& f, int dept,
                 const MedicalAidFigures& m, const QDate& today) {
    // The form is built only when its grid has no columns yet.
    if (f.MaxCols() == 0) buildForm512(f);
    for (auto [row, col] :
         {std::pair{3, 9}, {3, 39}, {4, 9}, {4, 39}, {5, 9}, {19, 30}, {22, 19}, {24, 34}, {25, 34}, {26, 34}})
        f.SetText(row, col, QString());
    // Both level captions are reset because one of them is replaced with a marked one below.
    f.SetText(4, 17, QStringLiteral("        1차"));
    f.SetText(4, 25, QStringLiteral("   2,3차(특수)"));
    f.Clear({7, 8, 47, 17});
    f.SetText(28, 6, QStringLiteral("□ (     )구.시.군 의료보험조합 대표이사 귀하"));
    f.SetText(29, 6, QStringLiteral("□ 의료보험연합회회장 귀하"));
    f.SetText(30, 6, QStringLiteral("□ 공무원 및 사립학교 교직원 의료보험관리공단이사장 귀하"));
    f.SetText(3, 9, s.SetupMatrix(2, dept).trimmed());
    f.SetText(3, 39, s.SetupMatrix(10, dept).trimmed());
    f.SetText(4, 9, s.SetupMatrix(6, dept).trimmed());
    const int level = int(core::Val(s.SetupMatrix(13, dept).left(2)));
    // The first two characters of setup 13 are read as a number: 0 or 4 marks the first caption,
    // any other value the second.
    if (level == 0 || level == 4)
        f.SetText(4, 17, QStringLiteral("     ◎ 1차"));
    else
        f.SetText(4, 25, QStringLiteral("◎ 2,3차(특수)"));
    f.SetText(4, 39, s.SetupMatrix(7, dept).trimmed());
    f.SetText(5, 9, s.SetupMatrix(8, dept).trimmed());
    // first form column, places, the figure (inpatient, outpatient)
    const struct {
        int col, places;
        const qint64* values;
    } fields[5] = {{7, 5, m.count}, {12, 9, m.fee}, {21, 9, m.share}, {30, 9, m.fund}, {39, 9, m.claim}};
    for (const auto& fld : fields) {
        // Form row 9 holds inpatient ([0]), row 10 outpatient ([1]) and row 8 their sum.
        placeValue(f, 9, fld.col, fld.places, fld.values[0]);
        placeValue(f, 10, fld.col, fld.places, fld.values[1]);
        placeValue(f, 8, fld.col, fld.places, fld.values[0] + fld.values[1]);
    }
    f.SetText(19, 30, q.comboY.text() + u' ' + q.comboM.text() + QStringLiteral("분의"));
    f.SetText(22, 19, QString::number(m.sheets));
    f.SetText(24, 34, todayText(today));
    f.SetText(25, 34, setupOr11(s, 79, dept));
    f.SetText(26, 34, setupOr11(s, 77, dept));
    // The addressee box on row 28 is always marked, replacing the unmarked text written above.
    f.SetText(28, 6, QStringLiteral("■ (     )구.시.군 의료보험조합 대표이사 귀하"));
}

// The medical-aid form from the report's medical-aid rows (5 outpatient, 6 inpatient).
static void fill512(const core::Session& s, const framework::QueryState& q, const grid::Grid& r, grid::Grid& f,
                    int dept, const QDate& today) {
    MedicalAidFigures m;
    const struct {
        int column;
        qint64* values;
    } fields[5] = {{3, m.count}, {5, m.fee}, {7, m.share}, {8, m.fund}, {6, m.claim}};
    for (const auto& fld : fields) {
        // Report row 6 goes into the inpatient slot [0] and row 5 into the outpatient slot [1].
        fld.values[0] = whole(r, 6, fld.column);
        fld.values[1] = whole(r, 5, fld.column);
    }
    // The sheets attached equal the total count, inpatient plus outpatient.
    m.sheets = m.count[0] + m.count[1];
    fillForm512(s, q, f, dept, m, today);
}

ClaimForm PrintReport51(core::Session& s, core::PrintSettings& settings, const framework::QueryState& q,
                        const grid::Grid& report, grid::Grid& sp511, grid::Grid& sp512, int mode, const QDate& today,
                        const std::function<void(grid::Grid&)>& print) {
    core::PrintSettings& p = settings;
    // These settings are zeroed before any early return, so even a call that fills no form leaves
    // them at 0.
    p.PrintRange = p.Orientation = p.ColHeaders = p.RowHeaders = p.GridLines = p.DataCellsOnly = p.Color = p.Shadows =
        0;
    // Without a department chosen in combo 3 no form is filled.
    if (q.combo[3].index <= 0) return ClaimForm::None;
    const int dept = s.SelectDepartment(q.combo[3].text());
    if (q.sel[1].index != 1) return ClaimForm::None;
    // Both forms are built up front, so a later fill never finds an empty grid.
    if (sp511.MaxCols() == 0) buildForm511(sp511);
    if (sp512.MaxCols() == 0) buildForm512(sp512);
    // Selection 2 picks the forms: 0 the federation form (and, when printing, all three), 1
    // federation, 2 corporation, 3 medical aid.
    const int who = q.sel[2].index;
    ClaimForm shown = ClaimForm::None;
    auto form = [&](ClaimForm f) {
        if (f == ClaimForm::MedicalAid)
            fill512(s, q, report, sp512, dept, today);
        else
            fill511(s, q, report, sp511, dept, f == ClaimForm::Federation ? 1 : 3, f == ClaimForm::Corporation, today);
        shown = f;
        // Each form is printed right after it is filled, because the corporation fill rewrites the
        // same sp511 grid the federation form used.
        if (mode == -1 && print) print(f == ClaimForm::MedicalAid ? sp512 : sp511);
    };
    switch (who) {
    case 0:
        form(ClaimForm::Federation);
        if (mode == -1) {
            form(ClaimForm::Corporation);
            form(ClaimForm::MedicalAid);
        }
        break;
    case 1:
        form(ClaimForm::Federation);
        break;
    case 2:
        form(ClaimForm::Corporation);
        break;
    case 3:
        form(ClaimForm::MedicalAid);
        break;
    default:
        break;
    }
    // The last form filled, which in print mode with selection 0 is the medical-aid form.
    return shown;
}

} // namespace reports
