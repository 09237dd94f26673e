// Report 35 "분만예정": the pregnancies whose expected delivery date falls in a date range.

#include "core/table.h"
#include "core/values.h"
#include "reports/common.h"
#include "reports/walks.h"

namespace reports {

static void ReadReport35(framework::RunContext& ctx) {
    core::Session& s = ctx.session;
    const framework::QueryState& q = ctx.query;
    grid::Grid& g = ctx.doc.grid(0);
    g.SetMaxRows(0);
    core::Table table(s);
    walkDepartmentDatabases(ctx, 271, [&](DataFile& file) {
        QString sql = QStringLiteral("select * from prgdata where edc >= ? and edc <= ?");
        QVariantList params{yyyymmdd(q.dateS), yyyymmdd(q.dateE)};
        appendChartNumber(q, "chartno", sql, params);
        sql += QStringLiteral(" order by edc,chartno");
        auto rs = file.database.OpenRecordset(sql, db::dbOpenDynaset, params);
        const int chartno = field(*rs, "chartno"), edc = field(*rs, "edc"), lmp = field(*rs, "lmp"),
                  pmp = field(*rs, "pmp"), startm = field(*rs, "startm"), endm = field(*rs, "endm"),
                  ld = field(*rs, "ld"), cont = field(*rs, "cont"), mary = field(*rs, "mary"), pap = field(*rs, "pap");
        int para[6];
        for (int k = 0; k < 6; ++k)
            para[k] = field(*rs, QStringLiteral("para%1").arg(k + 1).toLatin1().constData());
        forEachRecord(ctx, *rs, [&] {
            const int r = appendRow(g);
            g.SetText(r, 1, rs->Value(chartno).toString());
            const core::PatientRecord patient = table.LookupPatient(text(*rs, chartno));
            g.SetText(r, 2, patient.LookupName);
            g.SetText(r, 3, core::formatDateText(text(*rs, edc)));
            const int room = patient.PatientRoom;
            g.SetText(r, 4, room != 0 ? QStringLiteral("제%1진료실").arg(room) : QStringLiteral("구분없음"));
            g.SetText(r, 5, core::formatDateText(text(*rs, lmp)));
            g.SetText(r, 6, core::formatDateText(text(*rs, pmp)));
            g.SetText(r, 7, rs->Value(startm).toString());
            g.SetText(r, 8, rs->Value(endm).toString());
            QStringList counts;
            for (int f : para)
                counts << rs->Value(f).toString();
            g.SetText(r, 9, counts.join(u','));
            g.SetText(r, 10, rs->Value(ld).toString());
            g.SetText(r, 11, rs->Value(cont).toString());
            g.SetText(r, 12, rs->Value(mary).toString());
            g.SetText(r, 13, rs->Value(pap).toString());
        });
    });
    ctx.doc.setGridVisible(0, true);
}

framework::ReportUnit unit35() {
    using C = framework::QueryControl;
    framework::ReportUnit u;
    u.id = 35;
    u.caption = QStringLiteral("분만예정");
    u.group = 3;
    u.run = ReadReport35;
    u.toolbar.controls = {C::DateS, C::DateE, C::Mask, C::Combo3};
    return u;
}

} // namespace reports
