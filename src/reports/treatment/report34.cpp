// Report 34 "항목별진료": the claim totals of a date range per claim item, summed from the claim
// heads of the monthly claim databases into a fixed form of 42 rows.

#include "reports/common.h"
#include "reports/walks.h"

namespace reports {

static void ReadReport34(framework::RunContext& ctx) {
    const framework::QueryState& q = ctx.query;
    grid::Grid& g = ctx.doc.grid(0);
    // The form keeps its captions; its value cells start empty on every run.
    g.Clear({3, 1, g.MaxCols(), g.MaxRows()});
    QString sql = QStringLiteral("select");
    for (int l = 2; l <= 35; ++l)
        sql += QStringLiteral(" sum(he%1) as she%1, sum(i%1) as si%1, sum(ii%1) as sii%1,").arg(l);
    sql +=
        QStringLiteral(" sum(he60) as she60, sum(i60) as si60, sum(ii60) as sii60, sum(so1) as sso1, sum(so2) as sso2,"
                       " sum(pga) as spga, sum(tot) as stot, sum(bu) as sbu, sum(jang) as sjang, sum(dae) as sdae,"
                       " sum(cho) as scho from ask_head where ymd >= ? and ymd <= ?");
    if (q.combo[0].index > 0) sql += QStringLiteral(" and nae_bun = %1").arg(q.combo[0].index - 1);
    // Where each sum goes: (row, column, field).
    struct Place {
        int row, col;
        QString name;
    };
    std::vector<Place> places;
    for (int l = 2; l <= 35; ++l)
        for (int k = 0; k < 3; ++k)
            places.push_back({l - 1, 3 + k,
                              QStringLiteral("%1%2")
                                  .arg(QLatin1String(k == 0   ? "she"
                                                     : k == 1 ? "si"
                                                              : "sii"))
                                  .arg(l)});
    places.push_back({35, 3, QStringLiteral("she60")});
    places.push_back({35, 4, QStringLiteral("si60")});
    places.push_back({35, 5, QStringLiteral("sii60")});
    places.push_back({36, 4, QStringLiteral("sso1")});
    places.push_back({36, 5, QStringLiteral("sso2")});
    int row = 37;
    for (const char* f : {"spga", "stot", "sbu", "sjang", "sdae", "scho"})
        places.push_back({row++, 5, QString::fromLatin1(f)});
    walkMonthlyDatabases(ctx, 351, core::yyyymm(q.dateS), core::yyyymm(q.dateE), [&](DataFile& file) {
        auto rs = file.database.OpenRecordset(sql, db::dbOpenDynaset, {yyyymmdd(q.dateS), yyyymmdd(q.dateE)});
        forEachRecord(ctx, *rs, [&] {
            for (const Place& p : places) {
                if (p.row > g.MaxRows() || p.col > g.MaxCols()) continue;
                g.AddValue(p.row, p.col, number(*rs, field(*rs, p.name.toLatin1().constData())));
            }
        });
    });
    ctx.doc.setGridVisible(0, true);
}

framework::ReportUnit unit34() {
    using C = framework::QueryControl;
    framework::ReportUnit u;
    u.id = 34;
    u.caption = QStringLiteral("항목별진료");
    u.group = 3;
    u.run = ReadReport34;
    u.toolbar.controls = {C::DateS, C::DateE, C::Mask, C::Combo0, C::Combo3};
    u.sortsByHeader = false;
    return u;
}

} // namespace reports
