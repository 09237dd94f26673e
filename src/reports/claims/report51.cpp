// Report 51 "종별진료비": the claim statements of one month (or of picked claim files) by claim
// category, outpatient and inpatient of each payer group side by side, with its chart.

#include "reports/claims/claimforms.h"
#include "reports/common.h"
#include "reports/walks.h"

namespace reports {

// The grid row of a claim category; 0 for a category the table has no row for.
static int report51Row(int category) {
    if (category >= 11 && category <= 17) return 1;
    if (category == 10) return 2;
    if (category >= 22 && category <= 27) return 3;
    if (category == 20 || category == 21) return 4;
    // Psychiatric medical-aid claims are medical-aid claims: 38 with the outpatient, 39 with
    // the inpatient row.
    if ((category >= 32 && category <= 37) || category == 38) return 5;
    if (category == 30 || category == 31 || category == 39) return 6;
    if (category == 77) return 7;
    if (category == 70) return 8;
    if (category == 87) return 9;
    if (category == 80) return 10;
    return 0;
}

static void ReadReport51(framework::RunContext& ctx) {
    const framework::QueryState& q = ctx.query;
    grid::Grid& g = ctx.doc.grid(0);
    ctx.doc.setTitle(q.comboY.text() + u' ' + q.comboM.text() + QStringLiteral(" 종별 진료비 현황"));
    g.Clear({3, 1, 10, 14});
    walkClaimFiles(ctx, claimKind(q.sel[0].index), true, [&](DataFile& f) {
        auto rs = f.database.OpenRecordset(
            QStringLiteral("select [johap_bun], [yulyek], count(key) as [cnt], sum(tot) as [totp],") +
            QStringLiteral(" sum(cho) as [cp], sum(bu) as [bp], sum(jang) as [jp], sum(tn5) as [totn] from ask_head") +
            QStringLiteral(" where johap_bun > 9") +
            QStringLiteral(" group by [johap_bun], [yulyek] order by [johap_bun] asc"));
        const int cat = field(*rs, "johap_bun"), yulyek = field(*rs, "yulyek"), cnt = field(*rs, "cnt"),
                  totp = field(*rs, "totp"), cp = field(*rs, "cp"), bp = field(*rs, "bp"), jp = field(*rs, "jp"),
                  totn = field(*rs, "totn");
        framework::Progress progress(ctx, rs->RecordCount());
        for (; !rs->Eof(); rs->MoveNext()) {
            const int row = report51Row(code(*rs, cat));
            if (row) {
                auto add = [&](int col, int f) {
                    if (!rs->Value(f).isNull()) g.AddValue(row, col, number(*rs, f));
                };
                add(3, cnt);
                add(5, totp);
                add(6, cp);
                add(7, bp);
                add(8, jp);
                add(10, totn);
                if (code(*rs, yulyek) != 22) add(9, cnt);
            }
            progress.step();
        }
    });
    // The formulas, also when nothing was read.
    g.SetFormula({4, 1, 4, 12}, QStringLiteral("e#/c#"));
    g.SetFormula({11, 1, 11, 12}, QStringLiteral("j#/i#"));
    g.SetFormula({12, 1, 12, 12}, QStringLiteral("j#/c#"));
    g.SetFormula({13, 1, 13, 12}, QStringLiteral("g#/c#"));
    g.SetFormula({14, 1, 14, 12}, QStringLiteral("f#/c#"));
    g.SetFormula({15, 1, 15, 12}, QStringLiteral("e#/j#"));
    for (int r : {13, 14}) {
        g.SetFormula({5, r, 10, r},
                     r == 13 ? QStringLiteral("#1+#3+#5+#7+#9+#11") : QStringLiteral("#2+#4+#6+#8+#10+#12"));
        g.SetFormula({3, r, 3, r},
                     r == 13 ? QStringLiteral("c1+c3+c5+c7+c9+c11") : QStringLiteral("c2+c4+c6+c8+c10+c12"));
        const QString n = QString::number(r);
        g.SetFormula({4, r, 4, r}, QStringLiteral("e%1/c%1").arg(n));
        g.SetFormula({11, r, 11, r}, QStringLiteral("j%1/i%1").arg(n));
        g.SetFormula({12, r, 12, r}, QStringLiteral("j%1/c%1").arg(n));
        g.SetFormula({13, r, 13, r}, QStringLiteral("g%1/c%1").arg(n));
        g.SetFormula({14, r, 14, r}, QStringLiteral("f%1/c%1").arg(n));
        g.SetFormula({15, r, 15, r}, QStringLiteral("e%1/j%1").arg(n));
    }
    g.SetFormula({16, 1, 16, 14}, QStringLiteral("e#/(e13+e14)*100"));
}

static void ChartReport51(framework::ReportDocument& doc, int column) {
    const grid::Grid& g = doc.grid(0);
    framework::ChartControl c(doc.chart());
    c.OpenDataEx(1, 2, 6);
    for (int p = 0; p <= 5; ++p) {
        // Each group holds the outpatient and inpatient rows of one payer: it is named by the payer.
        const QString payer = g.Text(2 * p + 1, 1).section(u' ', 0, 0);
        c.Legend(p, payer.isEmpty() ? QStringLiteral("기타") : payer);
        c.ValueEx(0, p, g.Value(2 * p + 1, column));
        c.ValueEx(1, p, g.Value(2 * p + 2, column));
    }
    c.CloseData(1);
    claimSeries(c, entries({"외래", "입원"}));
    showChart(doc, c, g.Text(0, column));
}

// The claim forms, when "청구서" is chosen: all of them for the print, the first for the preview.
static framework::Printout claimForms(const framework::PrintoutRequest& r) {
    framework::Printout out;
    if (r.query.sel[1].index != 1) return out;
    out.kind = framework::Printout::Forms;
    out.title = QStringLiteral("진료비청구서");
    grid::Grid sp511, sp512;
    // The range chosen in the print settings counts the forms (composing them sets the settings
    // of the fixed layout, the range among them, so it is read first).
    const core::PrintSettings& ps = r.doc.printSettings();
    const bool ranged = ps.PrintRange == 1;
    const int from = std::max(1, ps.RowFrom), to = ps.RowTo;
    // With no insurer chosen the print holds the federation's, the corporation's and the
    // medical-aid form; the preview shows the first of those in the range.
    std::vector<std::shared_ptr<grid::Grid>> forms;
    PrintReport51(r.session, r.doc.printSettings(), r.query, r.doc.grid(0), sp511, sp512, -1, r.today,
                  [&](grid::Grid& form) { forms.push_back(std::make_shared<grid::Grid>(form)); });
    for (int k = 1; k <= int(forms.size()); ++k)
        if (!ranged || (k >= from && k <= to)) out.documents.push_back(forms[size_t(k - 1)]);
    out.count = int(out.documents.size());
    if (r.previewOnly && out.documents.size() > 1) out.documents.resize(1);
    out.counter = QStringLiteral("장");
    out.noun = QStringLiteral("청구서");
    if (out.documents.empty())
        out.problem = forms.empty() ? QStringLiteral("청구서를 만들 진료과를 도구 모음에서 고르십시오.")
                                    : QStringLiteral("인쇄범위 %1~%2 에 드는 청구서가 없습니다 (청구서는 %3장).")
                                          .arg(from)
                                          .arg(to)
                                          .arg(forms.size());
    return out;
}

framework::ReportUnit unit51() {
    using C = framework::QueryControl;
    framework::ReportUnit u;
    u.id = 51;
    u.caption = QStringLiteral("종별진료비");
    u.group = 5;
    u.run = ReadReport51;
    u.toolbar.controls = {C::ComboY, C::ComboM, C::Combo3};
    u.toolbar.lists = {
        {entries({"일반청구", "보완청구", "추가청구"}),
         0,
         QStringLiteral("청구구분"),
         {},
         entries({"일반청구 파일을 읽습니다", "보완청구 파일을 읽습니다", "추가청구 파일을 읽습니다"})},
        {entries({"일반양식", "청구서"}),
         0,
         QStringLiteral("인쇄"),
         {},
         entries({"표를 인쇄합니다", "청구서 양식으로 인쇄합니다"})},
        {entries({"", "연합", "공단", "보호"}), 0, QStringLiteral("청구서"), QStringLiteral("청구서 모두"),
         entries({"연합, 공단, 보호 청구서를 모두 인쇄합니다", "연합 청구서만", "공단 청구서만", "보호 청구서만"})}};
    u.toolbar.firstDepartment = true;
    u.views.option = 1;
    u.sortsByHeader = false;
    u.chart = [](framework::ReportDocument& doc, int, int column) { ChartReport51(doc, chartColumn(doc, column, 3)); };
    u.printout = claimForms;
    u.documentsInView = [](int view) { return view == 1 ? 3 : 0; };
    u.dialog = framework::dialogType<ClaimFilesDialog>();
    u.dialogOptions = {claimFilesOption()};
    // The claim forms ("청구서", view 1) have a fixed layout; the grid ("일반양식") prints as set.
    u.printRule = [](int view) { return view == 1 ? framework::PrintRule{true, 0} : framework::PrintRule(); };
    return u;
}

} // namespace reports
