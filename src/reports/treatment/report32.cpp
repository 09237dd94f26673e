// Report 32 "예방접종": the vaccinations given in a date range, per patient and vaccine and per
// vaccine, each with a total row.

#include "core/table.h"
#include "reports/common.h"
#include "reports/walks.h"

namespace reports {

static void ReadReport32(framework::RunContext& ctx) {
    core::Session& s = ctx.session;
    const framework::QueryState& q = ctx.query;
    grid::Grid& person = ctx.doc.grid(0);
    grid::Grid& vaccine = ctx.doc.grid(1);
    person.SetMaxRows(0);
    vaccine.SetMaxRows(0);
    const QString from = yyyymmdd(q.dateS), to = yyyymmdd(q.dateE);
    core::Table table(s);
    QString lastCode, lastVaccine;  // carried from one department to the next
    QHash<QString, int> vaccineRow; // trimmed vaccine code -> its row, first appearance

    walkDepartmentDatabases(ctx, 44, [&](DataFile& file) {
        QString sql = QStringLiteral("select * from vac_list where");
        QVariantList params;
        for (int j = 1; j <= 15; ++j) {
            sql += (j == 1 ? QStringLiteral(" ((") : QStringLiteral(" or (")) +
                   QStringLiteral("ymd%1 >= ? and ymd%1 <= ?)").arg(j) + (j == 15 ? QStringLiteral(")") : QString());
            params << from << to;
        }
        appendChartNumber(q, "[code]", sql, params);
        sql += QStringLiteral(" order by [code] asc, [vcode] asc");
        auto rs = file.database.OpenRecordset(sql, db::dbOpenDynaset, params);
        const int code = field(*rs, "code"), vcode = field(*rs, "vcode"), vnm = field(*rs, "vnm");
        int ymd[16], chk[16];
        for (int j = 1; j <= 15; ++j) {
            ymd[j] = field(*rs, QStringLiteral("ymd%1").arg(j).toLatin1().constData());
            chk[j] = field(*rs, QStringLiteral("chk%1").arg(j).toLatin1().constData());
        }
        forEachRecord(ctx, *rs, [&] {
            for (int j = 1; j <= 15; ++j) {
                const QString date = text(*rs, ymd[j]);
                if (number(*rs, chk[j]) == 0 || date < from || date > to) continue;
                const QString c = text(*rs, code), v = text(*rs, vcode);
                if (c != lastCode || v != lastVaccine || person.MaxRows() == 0) {
                    lastCode = c;
                    lastVaccine = v;
                    const int r = appendRow(person);
                    person.SetText(r, 1, rs->Value(code).toString());
                    person.SetText(r, 2, table.LookupPatient(c).LookupName);
                    person.SetText(r, 3, rs->Value(vcode).toString());
                    person.SetText(r, 4, rs->Value(vnm).toString());
                }
                const int r = person.MaxRows();
                if (j <= 3) {
                    person.SetText(r, 4 + j, date);
                } else {
                    person.SetText(r, 8, person.RawText(r, 8) + date + QStringLiteral(", "));
                    person.SetRowHeight(r, person.MaxTextRowHeight(r) + 5);
                }
                person.AddValue(r, 9, 1);

                int vr = vaccineRow.value(v, 0);
                if (!vr) {
                    vr = appendRow(vaccine);
                    vaccineRow.insert(v, vr);
                    vaccine.SetText(vr, 1, rs->Value(vcode).toString());
                    vaccine.SetText(vr, 2, rs->Value(vnm).toString());
                }
                vaccine.AddValue(vr, j <= 3 ? 2 + j : 6, 1);
            }
        });
    });

    if (person.MaxRows() > 0) {
        const int last = person.MaxRows();
        const int t = appendRow(person);
        person.SetText(t, 4, QStringLiteral("합계"));
        int commas = 0;
        for (int r = 1; r <= last; ++r) {
            for (int c = 5; c <= 7; ++c)
                if (!person.RawText(r, c).trimmed().isEmpty()) person.AddValue(t, c, 1);
            commas += int(person.RawText(r, 8).count(u','));
        }
        person.SetValue(t, 8, commas);
        person.SetFormula(grid::Block::cell(t, 9), QStringLiteral("sum(#1:#%1)").arg(t - 1));
        colorRow(person, t);
    }
    if (vaccine.MaxRows() > 0) {
        vaccine.SetFormula({7, 1, 7, vaccine.MaxRows()}, QStringLiteral("sum(c#:f#)"));
        const int t = appendRow(vaccine);
        vaccine.SetText(t, 2, QStringLiteral("합계"));
        vaccine.SetFormula({3, t, 7, t}, QStringLiteral("sum(#1:#%1)").arg(t - 1));
        colorRow(vaccine, t);
    }
    ctx.doc.setGridVisible(0, true);
}

framework::ReportUnit unit32() {
    using C = framework::QueryControl;
    framework::ReportUnit u;
    u.id = 32;
    u.caption = QStringLiteral("예방접종");
    u.group = 3;
    u.run = ReadReport32;
    u.toolbar.controls = {C::DateS, C::DateE, C::Mask, C::Combo3, C::Combo4};
    u.toolbar.lists = {{entries({"개인별", "접종별"}),
                        0,
                        QStringLiteral("보기"),
                        {},
                        entries({"환자마다 접종 목록", "접종마다 합계"})}};
    u.views.option = 0;
    u.views.lastGrid = 1;
    u.views.titles = entries({"개인별 예방접종 현황", "접종별 예방접종 현황"});
    u.viewTemplates = {{1, QStringLiteral("report32-1")}};
    u.sortsByHeader = false;
    return u;
}

} // namespace reports
