// Report 31 "개인별진료": per patient, the visits of a date range with the first and last visit
// and the summed fees, one row per yearly database, department and name.

#include "reports/common.h"
#include "reports/walks.h"

namespace reports {

static void ReadReport31(framework::RunContext& ctx) {
    const framework::QueryState& q = ctx.query;
    grid::Grid& g = ctx.doc.grid(0);
    g.SetMaxRows(0);
    const QString from = yyyymmdd(q.dateS), to = yyyymmdd(q.dateE);
    walkYearlyDatabases(ctx, q.dateS.year(), q.dateE.year(), [&](DataFile& file) {
        QString sql = QStringLiteral("select [code], nm, gb2, min(ymd) as [minymd], max(ymd) as [maxymd],"
                                     " count(code) as [cntnw], sum(totprice) as [totp], sum(cprice) as [cp],"
                                     " sum(bprice) as [bp], sum(sprice) as [sp] from list"
                                     " where [ymd] >= ? and ymd <= ?");
        QVariantList params{from, to};
        appendVisitConditions(q, sql, params);
        sql += QStringLiteral(" group by [code], nm, gb2 order by [code] asc");
        auto rs = file.database.OpenRecordset(sql, db::dbOpenDynaset, params);
        const int code = field(*rs, "code"), nm = field(*rs, "nm"), gb2 = field(*rs, "gb2"),
                  minymd = field(*rs, "minymd"), maxymd = field(*rs, "maxymd"), cnt = field(*rs, "cntnw");
        const int sums[4] = {field(*rs, "totp"), field(*rs, "cp"), field(*rs, "bp"), field(*rs, "sp")};
        forEachRecord(ctx, *rs, [&] {
            const int r = appendRow(g);
            g.SetText(r, 1, text(*rs, code));
            g.SetText(r, 2, text(*rs, nm));
            g.SetText(r, 3, text(*rs, minymd));
            g.SetText(r, 4, text(*rs, maxymd));
            g.SetValue(r, 5, number(*rs, cnt));
            const int department = reports::code(*rs, gb2);
            g.SetText(r, 6,
                      department >= 0 && department < q.combo[3].items.size() ? q.combo[3].items[department]
                                                                              : QString());
            for (int k = 0; k < 4; ++k)
                g.SetValue(r, 7 + k, number(*rs, sums[k]));
        });
    });
    ctx.doc.setGridVisible(0, true);
}

framework::ReportUnit unit31() {
    using C = framework::QueryControl;
    framework::ReportUnit u;
    u.id = 31;
    u.caption = QStringLiteral("개인별진료");
    u.group = 3;
    u.run = ReadReport31;
    u.toolbar.controls = {C::DateS, C::DateE, C::Mask, C::Combo0, C::Combo1, C::Combo2, C::Combo3, C::Combo4};
    u.hiddenColumns = {{0, 10, 10}};
    return u;
}

} // namespace reports
