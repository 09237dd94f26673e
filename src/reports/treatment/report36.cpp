// Report 36 "분만기록": the delivery notes written in a date range, one row per patient and note
// date, the note's numbered items spread over the columns.

#include "core/table.h"
#include "core/values.h"
#include "reports/common.h"
#include "reports/treatment/treatment.h"
#include "reports/walks.h"

namespace reports {

static void ReadReport36(framework::RunContext& ctx) {
    core::Session& s = ctx.session;
    const framework::QueryState& q = ctx.query;
    grid::Grid& g = ctx.doc.grid(0);
    g.SetMaxRows(0);
    core::Table table(s);
    QString lastChart, lastDate; // kept from one department to the next: a note goes on in its row
    walkDepartmentDatabases(ctx, 271, [&](DataFile& file) {
        QString sql = QStringLiteral("select * from dvnote where wrdate >= ? and wrdate <= ?");
        QVariantList params{yyyymmdd(q.dateS), yyyymmdd(q.dateE)};
        appendChartNumber(q, "chartno", sql, params);
        sql += QStringLiteral(" order by chartno, wrdate, rowid");
        auto rs = file.database.OpenRecordset(sql, db::dbOpenDynaset, params);
        const int chartno = field(*rs, "chartno"), wrdate = field(*rs, "wrdate"), rowid = field(*rs, "rowid"),
                  dresult = field(*rs, "dresult");
        forEachRecord(ctx, *rs, [&] {
            const QString c = text(*rs, chartno), d = text(*rs, wrdate);
            if (c != lastChart || d != lastDate || g.MaxRows() == 0) {
                lastChart = c;
                lastDate = d;
                const int r = appendRow(g);
                g.SetText(r, 1, rs->Value(chartno).toString());
                table.LookupPatient(c);
                g.SetText(r, 2, s.lookup.LookupName);
                g.SetText(r, 3, core::formatDateText(d));
                g.SetText(r, 26, s.lookup.PatientGuardian);
                g.SetText(r, 27, s.lookup.PatientId);
            }
            // Items 1..22 have their columns (4..25); others would overwrite the guardian and id.
            const int item = code(*rs, rowid);
            if (item >= 1 && item <= 22) g.SetText(g.MaxRows(), item + 3, text(*rs, dresult));
        });
    });
    ctx.doc.setGridVisible(0, true);
}

framework::ReportUnit unit36() {
    using C = framework::QueryControl;
    framework::ReportUnit u;
    u.id = 36;
    u.caption = QStringLiteral("분만기록");
    u.group = 3;
    u.run = ReadReport36;
    u.toolbar = {{C::DateS, C::DateE, C::Mask, C::Combo3}, {}, {}};
    return u;
}

} // namespace reports
