// Report 43 "미수금": per patient and department, what was charged and what was received over a
// date range, the amount still open, and the latest visit with the patient's telephone.

#include "core/table.h"
#include "core/values.h"
#include "reports/common.h"
#include "reports/walks.h"

namespace reports {

static void ReadReport43(framework::RunContext& ctx) {
    core::Session& s = ctx.session;
    const framework::QueryState& q = ctx.query;
    grid::Grid& g = ctx.doc.grid(0);
    ctx.doc.setTitle(QStringLiteral("미수금 현황"));
    g.SetMaxRows(0);
    core::Table table(s);
    QHash<QString, int> rowOf;       // chart number | department name -> its row
    QHash<int, QString> latestVisit; // row -> its latest visit "yyyymmdd"
    walkYearlyDatabases(ctx, q.dateS.year(), q.dateE.year(), [&](DataFile& file) {
        const QString department = s.SetupMatrix(12, file.department);
        QString sql = QStringLiteral("select code, sum(mprice) as smpr, sum(iprice) as sipr, sum(hprice) as shpr,"
                                     " sum(dc) as sdpr, max(ymd) as lastdate from list where ymd >= ? and ymd <= ?"
                                     " and (mprice > 0 or iprice > 0)");
        QVariantList params{yyyymmdd(q.dateS), yyyymmdd(q.dateE)};
        appendChartNumber(q, "code", sql, params);
        sql += QStringLiteral(" group by code");
        auto rs = file.database.OpenRecordset(sql, db::dbOpenDynaset, params);
        const int code = field(*rs, "code"), smpr = field(*rs, "smpr"), sipr = field(*rs, "sipr"),
                  shpr = field(*rs, "shpr"), sdpr = field(*rs, "sdpr"), lastdate = field(*rs, "lastdate");
        forEachRecord(ctx, *rs, [&] {
            const QString c = text(*rs, code);
            int r = rowOf.value(c + u'|' + department, 0);
            if (!r) {
                r = appendRow(g);
                rowOf.insert(c + u'|' + department, r);
                g.SetText(r, 1, c);
                const core::PatientRecord patient = table.LookupPatient(c);
                g.SetText(r, 2, patient.LookupName);
                g.SetText(r, 3, department);
                g.SetText(r, 10, patient.PatientTel);
            }
            const double charged = number(*rs, smpr), paid = number(*rs, sipr);
            g.AddValue(r, 4, charged);
            g.AddValue(r, 5, paid);
            g.AddValue(r, 6, charged - paid);
            g.AddValue(r, 7, number(*rs, shpr));
            g.AddValue(r, 8, number(*rs, sdpr));
            const QString last = text(*rs, lastdate);
            if (last > latestVisit.value(r)) {
                latestVisit.insert(r, last);
                g.SetText(r, 9, core::formatDateText(last));
            }
        });
    });
    ctx.doc.setGridVisible(0, true);
}

framework::ReportUnit unit43() {
    using C = framework::QueryControl;
    framework::ReportUnit u;
    u.id = 43;
    u.caption = QStringLiteral("미수금");
    u.group = 4;
    u.run = ReadReport43;
    u.toolbar.controls = {C::DateS, C::DateE, C::Mask, C::Combo3};
    return u;
}

} // namespace reports
