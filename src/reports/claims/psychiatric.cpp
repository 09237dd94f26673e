/*
 * Computes psychiatric fixed-amount fees and shares, and puts them on two kinds of paper.
 * PsychiatricPrices::at reads the dated unit prices once; inpatientFee, outpatientFee and the two
 * share functions work from them, rounding with roundHalfEven and wholeTens. PrintReport55 copies
 * rows of an already built report onto the statement form made by buildForm551 or buildForm552,
 * twenty claims and one insurer per page. PrintReport550 reads the month's claim file itself,
 * recomputes every claim with the same functions and fills the claim form through fillForm512, so
 * its totals agree with the statements.
 */
#include "reports/claims/psychiatric.h"

#include "core/session.h"
#include "core/values.h"
#include "framework/querytoolbar.h"
#include "reports/claims/claimforms.h"
#include "reports/common.h"
#include <QFileInfo>

#include <QHash>
#include <cfenv>
#include <cmath>

namespace reports {

PsychiatricPrices PsychiatricPrices::at(const core::PriceTable& t, const QString& date, const QString& level) {
    PsychiatricPrices p;
    p.inpatientDay = t.PriceAt(25, date, 0);
    p.outpatientDay = t.PriceAt(65, date, 0);
    p.extraDrugDay = t.PriceAt(66, date, 0);
    p.class1Share = t.PriceAt(44, date, 0);
    p.primaryShare = t.PriceAt(45, date, 0);
    p.inpatientShare = t.PriceAt(46, date, 0);
    p.fundPart = t.PriceAt(47, date, 0);
    p.otherShare = t.PriceAt(49, date, 0);
    // A plain string compare works here because both sides are eight-digit yyyymmdd text.
    p.stepped = date >= QLatin1String("19991115");
    const int l = int(core::Val(level.left(2)));
    // Only the first two characters of Setup 13 are read. A level of 0 or 4 counts as primary; any
    // other level counts as non-primary.
    p.primary = l == 0 || l == 4;
    return p;
}

double roundHalfEven(double v) {
    // std::nearbyint rounds in the current mode, which is to nearest, ties to even, unless
    // somebody changed it: say so explicitly.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(v);
    // The caller's rounding mode is put back afterwards. Examples: 2.5 gives 2, 3.5 gives 4, -2.5
    // gives -2.
    std::fesetround(mode);
    return r;
}

QString classText(int jong) {
    switch (jong) {
    case 1:
        return QStringLiteral("1종");
    case 2:
        return QStringLiteral("2종");
    case 3:
        return QStringLiteral("2종장애");
    case 8:
        return QStringLiteral("장애1차");
    case 6:
        return QStringLiteral("장애2차");
    default:
        return QString();
    }
}

double wholeTens(double v) {
    // Truncates rather than rounds: 1239 gives 1230 and -15 gives -10.
    return std::trunc(v / 10) * 10;
}

double inpatientFee(const PsychiatricPrices& p, double days, double period) {
    const double day = p.inpatientDay;
    double a1 = 0, a2 = 0, a3 = 0;
    if (p.stepped) {
        // No inpatient day: no fee at all, not even for drug days.
        if (days == 0) return 0;
        // Days past 180 are priced at 90 per cent and days past 360 at 80 per cent, each band
        // rounded on its own. With a day price of 10,000 and 200 days: a1 = 1,800,000 and a2 =
        // 10,000 × 0.9 × 20 = 180,000.
        if (days <= 180) {
            a1 = day * days;
        } else if (days <= 360) {
            a1 = roundHalfEven(180 * day);
            a2 = roundHalfEven(day * 0.9 * (days - 180));
        } else {
            a1 = roundHalfEven(180 * day);
            a2 = roundHalfEven(day * 0.9 * 180);
            a3 = roundHalfEven(day * 0.8 * (days - 360));
        }
    } else {
        // Before the stepped date every day is at full price, and a claim with no inpatient days
        // still gets its drug-day part.
        a1 = roundHalfEven(day * days);
    }
    // Days of the period without a stay are charged at the extra drug-day price, and the total is
    // rounded once more.
    const double a4 = roundHalfEven(p.extraDrugDay * (period - days));
    return roundHalfEven(a1 + a2 + a3 + a4);
}

double outpatientFee(const PsychiatricPrices& p, double visitDays, double firstVisitDays, double drugDays) {
    // Before the stepped date only first visits are charged at the outpatient day price. The
    // result is not rounded; PrintReport550 rounds it before taking shares.
    const double counted = p.stepped ? visitDays : firstVisitDays;
    return p.outpatientDay * counted + p.extraDrugDay * (drugDays - counted);
}

Shares inpatientShares(const PsychiatricPrices& p, int jong, double fee) {
    Shares s;
    // Inpatient shares are a per cent of the fee, cut to whole tens: a fee of 1,234,567 at 20 per
    // cent gives 246,913.4, then 246,910. Class 3 and any unlisted class get no share, and known
    // stays false.
    if (jong == 1) {
        s.patient = wholeTens(fee * p.class1Share / 100);
    } else if (jong == 2 || jong == 6 || jong == 8) {
        s.patient = wholeTens(fee * p.inpatientShare / 100);
    } else {
        return s;
    }
    s.known = true;
    return s;
}

Shares outpatientShares(const PsychiatricPrices& p, int jong, double fee, double visitDays) {
    Shares s;
    // In class 1 the patient pays a fixed amount per visit day. Class 2 pays per visit day at
    // primary institutions, and a per cent of the fee elsewhere. For classes 6 and 8 at primary
    // institutions, the fund pays fundPart per visit day and the patient the rest of primaryShare;
    // elsewhere the fund pays the per-cent share and the patient nothing. Class 3 falls to the
    // default.
    switch (jong) {
    case 1:
        s.patient = std::trunc(p.class1Share * visitDays);
        break;
    case 2:
        s.patient = p.primary ? std::trunc(p.primaryShare * visitDays) : wholeTens(fee * p.otherShare / 100);
        break;
    case 6:
    case 8:
        if (p.primary) {
            s.patient = std::trunc((p.primaryShare - p.fundPart) * visitDays);
            s.fund = std::trunc(p.fundPart * visitDays);
        } else {
            s.fund = wholeTens(p.otherShare / 100 * fee);
        }
        break;
    default:
        return s;
    }
    s.known = true;
    return s;
}

QString diseaseCode(const QString& tt1) {
    QString c = tt1.trimmed();
    // Only one trailing mark is removed. "F20" stays as it is, and "F20.1" keeps its own dot.
    if (c.endsWith(u'*') || c.endsWith(u'+') || c.endsWith(u'-')) c.chop(1);
    if (c.size() > 3 && !c.contains(u'.')) c.insert(3, u'.');
    return c;
}

namespace {

// A caption of the header's first line over several columns (its second line names each).
struct Span {
    // Grid column numbers, both ends included.
    int from, to;
};

// The statement's frame: columns, the title, the box of the form number and insurer, and the
// ruled table of rows 7 to 49. Each caption stands in a box of its own: a caption over several
// columns (`spans`) is ruled off below and on its sides only, a caption of one column runs on
// through both header lines.
void frame(grid::Grid& g, int lastCol, const std::vector<double>& widths, const std::vector<Span>& spans) {
    // The grid is replaced whole, so nothing of an earlier form survives. widths[0] is column 2's
    // width, so widths needs lastCol - 1 entries.
    g = grid::Grid();
    g.SetMaxCols(lastCol);
    g.SetMaxRows(49);
    g.SetColWidth(1, 1);
    for (int c = 2; c <= lastCol; ++c)
        g.SetColWidth(c, widths[size_t(c - 2)]);
    // Twenty claims of two lines each fit one landscape sheet.
    g.SetFontSize({1, 1, lastCol, 49}, 7.5);
    for (int r = 1; r <= 49; ++r)
        g.SetRowHeight(r, r == 7 || r == 8 || r == 49 ? 12 : 10);
    // Ranges here give the column first: this cell is row 5, column 8, where both forms put their
    // title.
    g.SetFontSize({8, 5, 8, 5}, 13);
    g.SetBold({8, 5, 8, 5}, true);
    g.SetAlign({2, 7, lastCol, 8}, grid::Align::Center);
    const auto solid = grid::BorderStyle::Solid;
    // The header: its outline, a box for each caption.
    g.SetBorder({2, 7, lastCol, 7}, grid::BorderTop, solid, 0);
    g.SetBorder({2, 8, lastCol, 8}, grid::BorderBottom | grid::BorderLeft | grid::BorderRight, solid, 0);
    for (int c = 2; c <= lastCol; ++c) {
        const auto span =
            std::find_if(spans.begin(), spans.end(), [c](const Span& s) { return c >= s.from && c <= s.to; });
        quint8 sides = 0;
        // For the span {6, 7}, column 6 gets left and bottom and column 7 gets right and bottom,
        // so the pair reads as one box over their row-8 captions. A single column gets no bottom
        // line and runs into row 8.
        if (span == spans.end() || c == span->from) sides |= grid::BorderLeft;
        if (span == spans.end() || c == span->to) sides |= grid::BorderRight;
        if (span != spans.end()) sides |= grid::BorderBottom;
        g.SetBorder({c, 7, c, 7}, sides, solid, 0);
    }
    // The claims: two lines each, the columns ruled down to the subtotal.
    g.SetBorder({2, 9, lastCol, 49}, grid::BorderLeft | grid::BorderRight, solid, 0);
    // Every even row from 10 to 48 is ruled below, closing each claim's pair of rows: 9–10, 11–12
    // and so on.
    for (int r = 10; r <= 48; r += 2)
        g.SetBorder({2, r, lastCol, r}, grid::BorderBottom, solid, 0);
    g.SetBorder({2, 49, lastCol, 49}, grid::BorderBottom | grid::BorderTop, solid, 0);
    // The box of the form number, kind, insurer code and name: the labels (columns 2 and 3)
    // apart from the values (column 4).
    g.SetBorder({2, 2, 4, 2}, grid::BorderTop, solid, 0);
    g.SetBorder({2, 2, 4, 5}, grid::BorderBottom, solid, 0);
    g.SetBorder({2, 2, 2, 5}, grid::BorderLeft, solid, 0);
    g.SetBorder({3, 2, 3, 5}, grid::BorderRight, solid, 0);
    g.SetBorder({4, 2, 4, 5}, grid::BorderRight, solid, 0);
}

// The places of a statement: which columns take the values, and where the institution stands.
struct Layout {
    bool inpatient;
    int lastCol, institutionCol, subtotalFrom;
};

Layout layoutOf(bool inpatient) {
    // The outpatient form has one more column. institutionCol is the value column to the right of
    // the 지정번호/명칭 labels, and subtotalFrom is the first column after the 소계 label.
    return inpatient ? Layout{true, 20, 17, 14} : Layout{false, 21, 18, 16};
}

void clearPage(grid::Grid& f, const Layout& l) {
    // Empties what each page fills (insurer code and name, institution number and name, the claim
    // rows and the subtotal values) and keeps the captions.
    f.SetText(4, 4, QString());
    f.SetText(5, 4, QString());
    f.SetText(5, l.institutionCol, QString());
    f.SetText(6, l.institutionCol, QString());
    f.Clear({2, 9, l.lastCol, 48});
    f.Clear({l.subtotalFrom, 49, l.lastCol, 49});
}

QString classCode(const QString& text, bool inpatient) {
    // A disability claim (장애1차 8, 장애2차 6) carries its class on either form.
    static const QHash<QString, QString> out = {{QStringLiteral("1종"), QStringLiteral("1")},
                                                {QStringLiteral("2종"), QStringLiteral("2")},
                                                {QStringLiteral("2종장애"), QStringLiteral("7")},
                                                {QStringLiteral("장애1차"), QStringLiteral("8")},
                                                {QStringLiteral("장애2차"), QStringLiteral("6")}};
    static const QHash<QString, QString> in = {{QStringLiteral("1종"), QStringLiteral("1")},
                                               {QStringLiteral("2종"), QStringLiteral("2")},
                                               {QStringLiteral("장애1차"), QStringLiteral("8")},
                                               {QStringLiteral("장애2차"), QStringLiteral("6")}};
    // A text not in the map, such as "2종장애" on the inpatient form, gives an empty code.
    return (inpatient ? in : out).value(text);
}

} // namespace

void buildForm551(grid::Grid& g) {
    // The resident number's column takes it on one line.
    frame(g, 21, {4, 3.5, 10, 7, 8, 12, 16, 6, 5, 8, 4, 4, 4, 5, 9, 9, 9, 8, 5, 5},
          {{6, 7}, {8, 9}, {12, 14}, {16, 19}, {20, 21}});
    putTexts(g, {{2, 2, "   서식번호"},
                 {2, 4, "      G 1 1 1"},
                 {3, 2, "   진료형태"},
                 {3, 4, "      외    래"},
                 {4, 2, "보호기관기호"},
                 {4, 17, "         의  료  보  호  진  료  기  관"},
                 {5, 2, "  보호기관명"},
                 {5, 8, "의료보호(부조) 정신과 정액진료비 명세서"},
                 {5, 17, "지정번호"},
                 {6, 17, "명    칭"},
                 {7, 2, "일 련"},
                 {7, 3, "종 별"},
                 {7, 4, "진료기관"},
                 {7, 5, "세 대 주"},
                 {7, 6, "      수  진  자"},
                 {7, 8, "           상       병"},
                 {7, 10, "진료과"},
                 {7, 11, "당월진료"},
                 {7, 12, "내원(방문)일수"},
                 {7, 15, "당월진"},
                 {7, 17, " 진          료          비"},
                 {7, 20, "심사내역"},
                 {8, 2, "번 호"},
                 {8, 3, "구 분"},
                 {8, 4, "승인번호"},
                 {8, 5, "성     명"},
                 {8, 6, "성     명"},
                 {8, 7, "주민번호"},
                 {8, 8, "상  병  명"},
                 {8, 9, "분류기호"},
                 {8, 11, "개 시 일"},
                 {8, 12, "계"},
                 {8, 13, "초진"},
                 {8, 14, "재진"},
                 {8, 15, "료기간"},
                 {8, 16, "총진료비"},
                 {8, 17, "본인부담금"},
                 {8, 18, "청 구 액"},
                 {8, 19, "장애인기금"},
                 {8, 20, "증"},
                 {8, 21, "감"},
                 {49, 15, "소  계"}});
    // Columns 12 to 19 of the claim rows show numbers with thousands separators.
    g.SetFormat({12, 9, 19, 48}, grid::NumberFormat::fromText(QStringLiteral("#,##0")));
}

void buildForm552(grid::Grid& g) {
    // Nineteen widths for columns 2 to 20, with four spanned captions.
    frame(g, 20, {4, 3.5, 10, 7, 8, 12, 16, 6, 4, 8, 5, 5, 9, 9, 9, 8, 9, 5, 5}, {{6, 7}, {8, 9}, {14, 18}, {19, 20}});
    putTexts(g, {{2, 2, "   서식번호"},
                 {2, 4, "      G I 1 0"},
                 {3, 2, "   진료형태"},
                 {3, 4, "      입    원"},
                 {4, 2, "보호기관기호"},
                 {4, 16, "       의  료  보  호  진  료  기  관"},
                 {5, 2, "보호기관명칭"},
                 {5, 8, "의료보호(부조) 정신과 정액진료비 명세서"},
                 {5, 16, "지정번호"},
                 {6, 16, "명    칭"},
                 {7, 2, "일 련"},
                 {7, 3, "종 별"},
                 {7, 4, "보호기관"},
                 {7, 5, "세 대 주"},
                 {7, 6, "      수  진  자"},
                 {7, 8, "           상       병"},
                 {7, 10, "설립"},
                 {7, 11, "당월진료"},
                 {7, 12, "입원"},
                 {7, 13, "당월진"},
                 {7, 15, "      진          료          비"},
                 {7, 19, "심사내역"},
                 {8, 2, "번 호"},
                 {8, 3, "구 분"},
                 {8, 4, "승인번호"},
                 {8, 5, "성     명"},
                 {8, 6, "성     명"},
                 {8, 7, "주민번호"},
                 {8, 8, "상  병  명"},
                 {8, 9, "분류기호"},
                 {8, 10, "구분"},
                 {8, 11, "개 시 일"},
                 {8, 12, "일수"},
                 {8, 13, "료기간"},
                 {8, 14, "총진료비"},
                 {8, 15, "본인부담금"},
                 {8, 16, "장애인기금"},
                 {8, 17, "대불금"},
                 {8, 18, "청구액"},
                 {8, 19, "증"},
                 {8, 20, "감"},
                 {49, 13, "소  계"}});
    // Columns 12 to 18 of the claim rows show numbers with thousands separators.
    g.SetFormat({12, 9, 18, 48}, grid::NumberFormat::fromText(QStringLiteral("#,##0")));
}

// The department of a composed printout: the toolbar's, else the first department's own name.
static int printDepartment(core::Session& s, const framework::QueryState& q) {
    // The returned value serves as the department index in the SetupMatrix lookups of both
    // printouts.
    return s.SelectDepartment(q.combo[3].index > 0 ? q.combo[3].text() : s.SetupMatrix(12, 1));
}

int PrintReport55(core::Session& s, core::PrintSettings& settings, const framework::QueryState& q,
                  const grid::Grid& report, grid::Grid& form, int mode, const std::function<void(grid::Grid&)>& print) {
    const int dept = printDepartment(s, q);
    core::PrintSettings& p = settings;
    p.PrintRange = 0;
    p.Orientation = 2;
    p.ColHeaders = p.RowHeaders = p.GridLines = p.DataCellsOnly = p.Color = p.Shadows = 0;
    // RowTo is cut to the report's last row, and the loop raises RowFrom below 1 to 1. An empty
    // range prints nothing and returns 0.
    if (p.RowTo > report.MaxRows()) p.RowTo = report.MaxRows();
    // The first option list picks the form: index 1 means inpatient, any other index means
    // outpatient.
    const Layout l = layoutOf(q.sel[0].index == 1);
    const QString program =
        s.programFile(l.inpatient ? QStringLiteral("ss_tab/print552.ss3") : QStringLiteral("ss_tab/print551.ss3"));
    // The built-in form, or the clinic's own template of it.
    l.inpatient ? buildForm552(form) : buildForm551(form);
    if (!program.isEmpty() && QFileInfo::exists(program)) {
        // The template's texts and column widths go over the built-in form; its rules stay.
        grid::Grid own;
        own.LoadFromFile(program);
        // Only widths and non-empty texts are taken from the template, and only within the
        // built-in form's rows and columns.
        for (int c = 1; c <= std::min(own.MaxCols(), form.MaxCols()); ++c)
            form.SetColWidth(c, own.ColWidth(c));
        for (int r = 1; r <= std::min(own.MaxRows(), form.MaxRows()); ++r)
            for (int c = 1; c <= std::min(own.MaxCols(), form.MaxCols()); ++c)
                if (!own.IsEmpty(r, c)) form.SetText(r, c, own.RawText(r, c));
    }
    // Clearing after the template empties the fill-in cells, whatever the template had in them.
    clearPage(form, l);

    const QString institution = s.SetupMatrix(2, dept).trimmed(), name = s.SetupMatrix(6, dept).trimmed();
    const QString departmentShort = s.SetupMatrix(12, dept).left(2);
    // onPage counts the claims on the current page, pages the pages filled, and claims the running
    // number.
    int onPage = 0, pages = 0, claims = 0;
    QString pageInsurer;
    // A finished page is printed (when printing) and cleared: the preview, which keeps the last
    // page, shows nothing of the pages before it.
    auto finishPage = [&] {
        ++pages;
        if (mode == -1 && print) print(form);
        clearPage(form, l);
        onPage = 0;
    };
    // The statement is an official record: it carries the whole registration number.
    auto value = [&](int r, int c) { return report.WholeText(r, c).trimmed(); };
    for (int row = std::max(1, p.RowFrom); row <= p.RowTo; ++row) {
        const QString insurer = value(row, 1);
        // A page ends after 20 claims or when the insurer changes, so each page carries one
        // insurer: 25 rows of one insurer make pages of 20 and 5.
        if (onPage > 0 && (onPage == 20 || insurer != pageInsurer)) finishPage();
        if (onPage == 0) {
            pageInsurer = insurer;
            form.SetText(4, 4, insurer);
            form.SetText(5, 4, value(row, 2));
            form.SetText(5, l.institutionCol, institution);
            form.SetText(6, l.institutionCol, name);
        }
        ++onPage;
        // Claim n of a page starts at row 2n + 7: claim 1 at row 9, claim 20 at row 47 with its
        // second line at row 48.
        const int r = 2 * onPage + 7;
        // The claims are numbered through the whole printout, on from page to page.
        form.SetValue(r, 2, ++claims);
        form.SetText(r, 3, classCode(value(row, 4), l.inpatient));
        form.SetText(r, 4, value(row, 3));
        form.SetText(r, 5, value(row, 5));
        form.SetText(r, 6, value(row, 6));
        // The resident number on one line, as the list shows it.
        form.SetText(r, 7, value(row, 7).left(14));
        form.SetText(r, 8, value(row, 9));
        form.SetText(r, 9, value(row, 8));
        // Inpatient claims carry "3" here; outpatient claims carry the first two characters of the
        // printout department's name.
        form.SetText(r, 10, l.inpatient ? QStringLiteral("3") : departmentShort);
        form.SetText(r, 11, value(row, 10));
        auto copy = [&](int formCol, int reportCol) {
            // A report cell without a number leaves the form cell blank.
            if (auto v = report.NumberAt(row, reportCol)) form.SetValue(r, formCol, *v);
        };
        if (l.inpatient) {
            // Pairs are (form column, report column). For example, outpatient report column 17
            // goes to form column 19, 장애인기금.
            for (auto [to, from] : {std::pair{12, 11}, {13, 14}, {14, 15}, {15, 16}, {16, 17}, {18, 18}})
                copy(to, from);
        } else {
            for (auto [to, from] :
                 {std::pair{12, 11}, {13, 12}, {14, 13}, {15, 14}, {16, 15}, {17, 16}, {18, 18}, {19, 17}})
                copy(to, from);
        }
    }
    if (onPage > 0) {
        // In print mode the last page is printed like the others; in preview it is only counted
        // and stays in the form.
        if (mode == -1)
            finishPage();
        else
            ++pages;
    }
    return pages;
}

bool PrintReport550(core::Session& s, core::PrintSettings& settings, const framework::QueryState& q, grid::Grid& sp512,
                    int mode, const QDate& today, const std::function<void(grid::Grid&)>& print) {
    const int dept = printDepartment(s, q);
    core::PrintSettings& ps = settings;
    // Every print option is reset, orientation included, before any early return.
    ps.PrintRange = ps.Orientation = ps.ColHeaders = ps.RowHeaders = ps.GridLines = ps.DataCellsOnly = ps.Color =
        ps.Shadows = 0;
    // Without a month there is no file to read.
    if (q.comboM.index <= 0) return false;
    // The file is looked up by yyyymm: year 1999 and month index 5 give 199905.
    const QString path = s.claimFile(q.comboY.text().left(4).toInt() * 100 + q.comboM.index);
    if (!s.fileExists(path)) return false;
    auto file = s.openReadOnly(path);
    // Only insurer categories 30 to 39 are read, ordered so that the claims of one insurer stand
    // together.
    auto rs = file->OpenRecordset(QStringLiteral("select * from ask_head where johap_bun >= 30 and johap_bun <= 39") +
                                  QStringLiteral(" order by johap, johap_bun, jong, code"));
    if (rs->Eof()) return false;
    // Column positions are looked up once and reused for every record.
    const int johap = field(*rs, "johap"), category = field(*rs, "johap_bun"), jong = field(*rs, "jong"),
              tn5 = field(*rs, "tn5"), tn4 = field(*rs, "tn4"), he2 = field(*rs, "he2");
    // Prices must be loaded before the unit prices for the start date are taken.
    s.requirePrices();
    const PsychiatricPrices p = PsychiatricPrices::at(s.prices, yyyymmdd(q.dateS), s.Setup(13));
    MedicalAidFigures m;
    double share[2] = {0, 0}, fund[2] = {0, 0}, fee[2] = {0, 0};
    QHash<QString, qint64> groupRows;
    for (; !rs->Eof(); rs->MoveNext()) {
        const int cat = code(*rs, category), cls = code(*rs, jong);
        // Categories 30, 31 and 39 are inpatient; the rest of 30 to 39 are outpatient.
        const bool inpatient = cat == 30 || cat == 31 || cat == 39;
        // Claims are counted per insurer and form, with a separator between the insurer text and
        // the form mark.
        groupRows[text(*rs, johap) + (inpatient ? QStringLiteral("\x01I") : QStringLiteral("\x01O"))] += 1;
        const double days = number(*rs, tn5), period = number(*rs, tn4);
        // The fee and shares of each claim as its statement shows them.
        const int k = inpatient ? 0 : 1;
        const double f =
            inpatient ? inpatientFee(p, days, period) : roundHalfEven(outpatientFee(p, days, number(*rs, he2), period));
        const Shares sh = inpatient ? inpatientShares(p, cls, f) : outpatientShares(p, cls, f, days);
        fee[k] += f;
        share[k] += sh.patient;
        fund[k] += sh.fund;
        ++m.count[k];
    }
    for (qint64 n : groupRows)
        m.sheets += (n + 19) / 20;
    for (int k = 0; k < 2; ++k) {
        // Totals are summed unrounded and rounded once; the claim amount is what remains of the
        // fee after the patient and fund shares.
        m.fee[k] = qint64(roundHalfEven(fee[k]));
        m.share[k] = qint64(roundHalfEven(share[k]));
        m.fund[k] = qint64(roundHalfEven(fund[k]));
        m.claim[k] = m.fee[k] - m.share[k] - m.fund[k];
    }
    fillForm512(s, q, sp512, dept, m, today);
    // Returns true whenever the form is filled, printed or not.
    if (mode == -1 && print) print(sp512);
    return true;
}

} // namespace reports
