// Report 36 "분만기록": the delivery notes written in a date range, one row per patient and note
// date, the note's numbered items spread over the columns.

#include "core/table.h"
#include "core/values.h"
#include "reports/common.h"
#include "reports/walks.h"

#include <algorithm>
#include <vector>

namespace reports {

namespace {
// Items 1..22 stand in columns 4..25; the guardian and the resident number in 26 and 27.
constexpr int kItems = 22;
constexpr int kColumns = 27;
} // namespace

static void ReadReport36(framework::RunContext& ctx) {
    core::Session& s = ctx.session;
    const framework::QueryState& q = ctx.query;
    grid::Grid& g = ctx.doc.grid(0);
    g.SetMaxRows(0);
    markRegistrationNumbers(g, 27);
    g.SetMaxCols(kColumns); // the columns of items outside 1..22 belong to the run before
    core::Table table(s);
    // Items numbered outside 1..22 (grid row, item number, text): columns of their own after
    // the last, once every number is known.
    struct Extra {
        int row, item;
        QString text;
    };
    std::vector<Extra> extras;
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
                const core::PatientRecord patient = table.LookupPatient(c);
                g.SetText(r, 2, patient.LookupName);
                g.SetText(r, 3, core::formatDateText(d));
                g.SetText(r, 26, patient.PatientGuardian);
                g.SetText(r, 27, patient.PatientId);
            }
            // Items 1..22 have their columns (4..25); others would overwrite the guardian and id.
            const int item = code(*rs, rowid);
            if (item >= 1 && item <= kItems)
                g.SetText(g.MaxRows(), item + 3, text(*rs, dresult));
            else
                extras.push_back({g.MaxRows(), item, text(*rs, dresult)});
        });
    });
    // Every other item number gets a column after the last, in number order, headed with it.
    std::vector<int> numbers;
    for (const Extra& e : extras)
        numbers.push_back(e.item);
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    if (!numbers.empty()) {
        g.SetMaxCols(kColumns + int(numbers.size()));
        for (size_t i = 0; i < numbers.size(); ++i) {
            const int col = kColumns + 1 + int(i);
            g.SetText(0, col, QStringLiteral("항목%1").arg(numbers[i]));
            g.SetColWidth(col, g.ColWidth(4));
        }
        for (const Extra& e : extras) {
            const int col =
                kColumns + 1 + int(std::lower_bound(numbers.begin(), numbers.end(), e.item) - numbers.begin());
            g.SetText(e.row, col, e.text);
        }
    }
    ctx.doc.setGridVisible(0, true);
}

framework::ReportUnit unit36() {
    using C = framework::QueryControl;
    framework::ReportUnit u;
    u.id = 36;
    u.caption = QStringLiteral("분만기록");
    u.group = 3;
    u.run = ReadReport36;
    u.toolbar.controls = {C::DateS, C::DateE, C::Mask, C::Combo3};
    return u;
}

} // namespace reports
