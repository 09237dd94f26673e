// Report 23 "월별수가사용": the claimed fee items of one month, one line per fee code, second code
// and memo, with the summed amounts.

#include "core/values.h"
#include "reports/common.h"
#include "reports/fees/fees.h"
#include "reports/walks.h"

namespace reports {

static void ReadReport23(framework::RunContext& ctx) {
    const framework::QueryState& q = ctx.query;
    grid::Grid& g = ctx.doc.grid(0);
    g.SetMaxRows(0);
    // The month's claim database; the empty month item names no file.
    if (q.comboM.index <= 0) return;
    const int month = q.comboY.text().left(4).toInt() * 100 + q.comboM.text().left(2).toInt();
    const bool byKind = q.combo[0].index > 0;
    QString sql = QStringLiteral("select mcode, ycode, mem, sum(ask_nae.tot*day) as stot, sum(price) as sprice ") +
                  (byKind ? QStringLiteral(" from ask_nae, ask_head") : QStringLiteral(" from ask_nae")) +
                  QStringLiteral(" where trim(mcode) <> '' and hang >= '01' and hang <= '99'");
    QVariantList params;
    appendChartNumber(q, byKind ? "ask_nae.code" : "code", sql, params);
    if (byKind)
        sql += QStringLiteral(" and ask_nae.code = ask_head.code and ask_nae.ymd = ask_head.ymd and nae_bun = ") +
               QString::number(int(core::Val(q.combo[0].text().left(2))));
    sql += QStringLiteral(" group by mcode, ycode, mem order by mcode");
    walkMonthlyDatabases(ctx, 351, month, month, [&](DataFile& f) {
        auto rs = f.database.OpenRecordset(sql, db::dbOpenDynaset, params);
        const int mcode = field(*rs, "mcode"), ycode = field(*rs, "ycode"), mem = field(*rs, "mem"),
                  stot = field(*rs, "stot"), sprice = field(*rs, "sprice");
        forEachRecord(ctx, *rs, [&] {
            const int r = appendRow(g);
            g.SetText(r, 1, rs->Value(mcode).toString());
            g.SetText(r, 2, rs->Value(ycode).toString());
            g.SetText(r, 3, rs->Value(mem).toString());
            g.SetValue(r, 4, number(*rs, stot));
            g.SetValue(r, 5, number(*rs, sprice));
        });
    });
}

framework::ReportUnit unit23() {
    using C = framework::QueryControl;
    framework::ReportUnit u;
    u.id = 23;
    u.caption = QStringLiteral("월별수가사용");
    u.group = 2;
    u.run = ReadReport23;
    u.toolbar.controls = {C::ComboY, C::ComboM, C::Mask, C::Combo0, C::Combo3};
    return u;
}

} // namespace reports
