// Report 55 "정신과보호청구": the psychiatric medical-aid claims of a month, one row per claim
// statement, with the fixed-amount fee recomputed from the dated unit prices and split into
// patient share, disability-fund share and the amount claimed. Prints the fixed-amount
// statements ("정액명세서") or the medical-aid claim form ("청구서").

#include "core/table.h"
#include "reports/claims/claimforms.h"
#include "reports/claims/psychiatric.h"
#include "reports/common.h"
#include "reports/walks.h"

namespace reports {

static void ReadReport55(framework::RunContext& ctx) {
    core::Session& s = ctx.session;
    const framework::QueryState& q = ctx.query;
    grid::Grid& g = ctx.doc.grid(0);
    ctx.doc.setTitle(q.comboY.text() + u' ' + q.comboM.text() + QStringLiteral(" 정신과보호청구 현황"));
    g.SetMaxRows(0);
    markRegistrationNumbers(g, 7);
    const bool inpatient = q.sel[0].index == 1;
    const QString sql = inpatient ? QStringLiteral("select * from ask_head where johap_bun = 30 or johap_bun = 31 or "
                                                   "johap_bun = 39 order by [johap] asc, [code] asc")
                                  : QStringLiteral("select * from ask_head where johap_bun >= 32 and johap_bun <= 38 "
                                                   "order by [johap] asc, [code] asc");
    const QString referenceDate = yyyymmdd(q.dateS);
    const QString year = q.comboY.text().left(4);
    core::Table table(s);
    walkClaimFiles(ctx, claimKind(0), false, [&](DataFile& f) {
        const QString month = QStringLiteral("%1").arg(f.period % 100, 2, 10, QLatin1Char('0'));
        // A blank (not empty) header: an empty one would show the column's letter.
        const QStringList heads = inpatient ? QStringList{QStringLiteral("총입원일수"), QStringLiteral(" "),
                                                          QStringLiteral(" "), QStringLiteral("당월진료기간")}
                                            : QStringList{QStringLiteral("총내원일수"), QStringLiteral("초진일수"),
                                                          QStringLiteral("재진일수"), QStringLiteral("투약일수")};
        for (int k = 0; k < 4; ++k)
            g.SetText(0, 11 + k, heads[k]);
        // The file's department is the selected one: its prices and institution level apply.
        s.requirePrices();
        const PsychiatricPrices p = PsychiatricPrices::at(s.prices, referenceDate, s.Setup(13));
        auto rs = f.database.OpenRecordset(sql);
        const int johap = field(*rs, "Johap"), boho = field(*rs, "boho_sung"), jong = field(*rs, "jong"),
                  pnm = field(*rs, "pnm"), nm = field(*rs, "nm"), jumin = field(*rs, "JuMin"), tt1 = field(*rs, "tt1"),
                  tt3 = field(*rs, "tt3"), naewon = field(*rs, "naewon"), tn5 = field(*rs, "tn5"),
                  tn4 = field(*rs, "tn4"), he2 = field(*rs, "he2"), he3 = field(*rs, "he3");
        forEachRecord(ctx, *rs, [&] {
            const int r = appendRow(g);
            const QString insurer = text(*rs, johap);
            g.SetText(r, 1, insurer);
            g.SetText(r, 2, table.LookupInsurer(insurer).LookupName.trimmed());
            g.SetText(r, 3, text(*rs, boho));
            const int cls = code(*rs, jong);
            g.SetText(r, 4, classText(cls));
            g.SetText(r, 5, text(*rs, pnm));
            g.SetText(r, 6, text(*rs, nm));
            const QString id = rs->Value(jumin).toString();
            g.SetText(r, 7, id.left(6) + u'-' + id.mid(6));
            const QString disease = diseaseCode(rs->Value(tt1).toString());
            g.SetText(r, 8, disease);
            g.SetText(r, 9, table.LookupDisease(disease).LookupName);
            g.SetText(r, 10,
                      inpatient ? rs->Value(tt3).toString() : year + month + rs->Value(naewon).toString().left(2));
            const double days = number(*rs, tn5), period = number(*rs, tn4);
            g.SetValue(r, 11, days);
            g.SetValue(r, 14, period);
            double fee;
            Shares shares;
            if (inpatient) {
                fee = inpatientFee(p, days, period);
                shares = inpatientShares(p, cls, fee);
            } else {
                const double first = number(*rs, he2);
                g.SetValue(r, 12, first);
                g.SetValue(r, 13, number(*rs, he3));
                fee = roundHalfEven(outpatientFee(p, days, first, period));
                shares = outpatientShares(p, cls, fee, days);
            }
            g.SetValue(r, 15, fee);
            if (shares.known) {
                g.SetValue(r, 16, shares.patient);
                g.SetValue(r, 17, shares.fund);
                g.SetValue(r, 18, fee - shares.patient - shares.fund);
            }
        });
    });
    ctx.doc.printSettings().RowFrom = 1;
    ctx.doc.printSettings().RowTo = g.MaxRows();
}

// The statements ("정액명세서", view 1) or the claim form ("청구서", view 2).
static framework::Printout statements(const framework::PrintoutRequest& r) {
    framework::Printout out;
    const int view = r.query.sel[1].index;
    if (view != 1 && view != 2) return out;
    out.kind = framework::Printout::Forms;
    const int mode = r.previewOnly ? 0 : -1;
    auto keep = [&](grid::Grid& form) { out.documents.push_back(std::make_shared<grid::Grid>(form)); };
    grid::Grid form;
    if (view == 1) {
        out.title = QStringLiteral("정신과 정액진료비 명세서");
        const int pages = PrintReport55(r.session, r.doc.printSettings(), r.query, r.doc.grid(0), form, mode, keep);
        if (mode == 0 && pages > 0) keep(form);
        // The preview keeps the last statement in the form.
        out.count = pages;
        out.counter = QStringLiteral("장");
        out.noun = QStringLiteral("명세서");
        out.showsLast = true;
        if (out.documents.empty()) {
            out.problem =
                QStringLiteral("명세서에 찍을 청구 건이 없습니다 (조회한 달에 정신과 의료보호 %1 청구가 없거나, "
                               "아직 조회하지 않았습니다).")
                    .arg(r.query.sel[0].index == 1 ? QStringLiteral("입원") : QStringLiteral("외래"));
            out.nothingInData = true;
        }
    } else {
        out.title = QStringLiteral("의료보호 진료비청구서");
        if (PrintReport550(r.session, r.doc.printSettings(), r.query, form, mode, r.today, keep) && mode == 0)
            keep(form);
        if (out.documents.empty())
            out.problem = QStringLiteral("이 달의 청구 파일이 없거나 정신과 의료보호 청구 건이 없습니다.");
    }
    return out;
}

framework::ReportUnit unit55() {
    using C = framework::QueryControl;
    framework::ReportUnit u;
    u.id = 55;
    u.caption = QStringLiteral("정신과보호청구");
    u.group = 5;
    u.run = ReadReport55;
    u.toolbar.controls = {C::ComboY, C::ComboM, C::Combo3, C::DateS};
    u.toolbar.lists = {
        {entries({"외래", "입원"}), 0, QStringLiteral("외래/입원"), {}, entries({"외래 청구", "입원 청구"})},
        {entries({"일반양식", "정액명세서", "청구서"}),
         0,
         QStringLiteral("인쇄"),
         {},
         entries({"표를 인쇄합니다", "정액명세서 양식으로 인쇄합니다", "청구서 양식으로 인쇄합니다"})}};
    u.toolbar.firstDepartment = true;
    u.views.option = 1;
    u.printout = statements;
    u.dialog = framework::dialogType<ClaimFilesDialog>();
    u.dialogOptions = {claimFilesOption()};
    // The statements print landscape, the claim form portrait, each in its fixed layout.
    u.printRule = [](int view) {
        return view == 1   ? framework::PrintRule{true, 2}
               : view == 2 ? framework::PrintRule{true, 0}
                           : framework::PrintRule();
    };
    return u;
}

} // namespace reports
