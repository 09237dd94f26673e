// Report 56 "병명별진료비": the claims of a month (or of picked claim files) by main disease,
// optionally separated by body side, with a total row and a ranked chart.

#include "core/table.h"
#include "reports/claims/rankchart.h"
#include "reports/common.h"
#include "reports/walks.h"

namespace reports {

static void ReadReport56(framework::RunContext& ctx) {
    core::Session& s = ctx.session;
    const framework::QueryState& q = ctx.query;
    grid::Grid& g = ctx.doc.grid(0);
    ctx.doc.setTitle(q.comboY.text() + u' ' + q.comboM.text() + QStringLiteral(" 병명별진료비 현황"));
    g.SetMaxRows(0);
    const bool sides = q.sel[0].index == 1;
    core::Table table(s);
    QHash<QString, int> rowOf; // disease key -> its row
    walkClaimFiles(ctx, claimKind(0), false, [&](DataFile& f) {
        auto rs =
            f.database.OpenRecordset(QStringLiteral("select tt1, yulyek, count(key) as cntp, sum(tot) as tp,"
                                                    " sum(bu) as bp, sum(cho) as cp from ask_head where trim(tt1) <> ''"
                                                    " group by tt1, yulyek order by tt1"));
        const int tt1 = field(*rs, "tt1"), yulyek = field(*rs, "yulyek"), cntp = field(*rs, "cntp"),
                  tp = field(*rs, "tp"), bp = field(*rs, "bp"), cp = field(*rs, "cp");
        forEachRecord(ctx, *rs, [&] {
            QString disease = text(*rs, tt1).toUpper();
            QChar mark;
            if (disease.endsWith(u'-') || disease.endsWith(u'+') || disease.endsWith(u'*')) {
                mark = disease.back();
                disease.chop(1);
            }
            const QString key = sides && !mark.isNull() ? disease + mark : disease;
            int r = rowOf.value(key, 0);
            if (!r) {
                r = appendRow(g);
                rowOf.insert(key, r);
                g.SetText(r, 1, key);
                // Claims write the code without its dot ("F200"), the disease master with it ("F20.0").
                core::NameRecord found = table.LookupDisease(disease);
                if (!found && disease.size() > 3) found = table.LookupDisease(disease.left(3) + u'.' + disease.mid(3));
                QString name = found.LookupName;
                if (sides && mark == u'-') name += QStringLiteral("(좌측)");
                if (sides && mark == u'+') name += QStringLiteral("(우측)");
                if (sides && mark == u'*') name += QStringLiteral("(양측)");
                g.SetText(r, 2, name);
            }
            const double count = number(*rs, cntp);
            if (code(*rs, yulyek) != 21) g.AddValue(r, 3, count);
            g.AddValue(r, 4, count);
            g.AddValue(r, 5, number(*rs, tp));
            g.AddValue(r, 6, number(*rs, bp));
            g.AddValue(r, 7, number(*rs, cp));
        });
    });
    // The total row, also when nothing was read (its sums then have no rows to add).
    const int last = g.MaxRows();
    const int t = appendRow(g);
    g.SetText(t, 1, QStringLiteral("합계"));
    if (last > 0) g.SetFormula({3, t, 7, t}, QStringLiteral("sum(#1:#%1)").arg(last));
    g.SetRowHeight(t, 15);
    g.SetBackColor({1, t, std::min(9, g.MaxCols()), t}, TotalRowColor);
    ctx.doc.setGridVisible(0, true);
}

framework::ReportUnit unit56() {
    using C = framework::QueryControl;
    framework::ReportUnit u;
    u.id = 56;
    u.caption = QStringLiteral("병명별진료비");
    u.group = 5;
    u.run = ReadReport56;
    u.totalRowLabelColumn = 1; // "합계"
    u.toolbar.controls = {C::ComboY, C::ComboM, C::Combo3};
    u.toolbar.lists = {{entries({"", "부위구분"}), 0, QStringLiteral("부위구분"), QStringLiteral("부위 구분 없음"),
                        entries({"병명을 부위 구분 없이 셉니다", "병명을 부위(좌, 우 등)마다 따로 셉니다"})}};
    u.toolbar.firstDepartment = true;
    u.chart = [](framework::ReportDocument& doc, int, int column) {
        // The rows above the total row, ranked by the charted column (at least column 3).
        rankedChart(doc, chartColumn(doc, column, 3), doc.grid(0).MaxRows() - 1, 1);
    };
    u.dialog = framework::dialogType<ClaimFilesDialog>();
    u.dialogOptions = {claimFilesOption()};
    return u;
}

} // namespace reports
