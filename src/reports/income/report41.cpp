// Report 41 "진료비수입": the fees of every visit in a date range, with optional daily
// subtotals, a total per department and a grand total, in two views (income by fee kind, and
// the report form with claim body and charging class).

#include "core/values.h"
#include "reports/common.h"
#include "reports/walks.h"

#include <array>

namespace reports {

namespace {

// The seven amounts, summed in 64 bits: a year of a clinic's income passes 2^31 won.
enum Amount { Tot, B, C, M, H, I, S, AmountCount };
using Sums = std::array<qint64, AmountCount>;

struct Report41 {
    framework::RunContext& ctx;
    core::Session& s;
    const framework::QueryState& q;
    grid::Grid& g0;
    grid::Grid& g1;
    Sums day{}, department{}, grand{};

    void summaryRows(const QString& dateText, const QString& label, const Sums& sums) {
        const int r0 = appendRow(g0);
        g0.SetText(r0, 1, dateText);
        g0.SetText(r0, 2, label);
        const Amount order0[] = {M, I, H, B, S};
        for (int k = 0; k < 5; ++k)
            g0.SetValue(r0, 10 + k, double(sums[order0[k]]));
        colorRow(g0, r0);
        const int r1 = appendRow(g1);
        g1.SetText(r1, 1, dateText);
        g1.SetText(r1, 2, label);
        for (int k = 0; k < AmountCount; ++k)
            g1.SetValue(r1, 7 + k, double(sums[k]));
        colorRow(g1, r1);
    }
};

QString entry(const framework::ComboState& c, int index) {
    return index >= 0 && index < c.items.size() ? c.items[index] : QString();
}

} // namespace

static void ReadReport41(framework::RunContext& ctx, bool excludeHidden) {
    core::Session& s = ctx.session;
    const framework::QueryState& q = ctx.query;
    Report41 r{ctx, s, q, ctx.doc.grid(0), ctx.doc.grid(1)};
    r.g0.SetMaxRows(0);
    r.g1.SetMaxRows(0);
    const QString from = yyyymmdd(q.dateS), to = yyyymmdd(q.dateE);
    const bool daily = q.sel[0].index == 1;

    walkYearlyDatabases(
        ctx, q.dateS.year(), q.dateE.year(),
        [&](DataFile& file) {
            const QString departmentName = s.SetupMatrix(12, file.department);
            // The 정율/정액 column compares with the department's price.
            s.requirePrices();
            QString sql = QStringLiteral("select * from list where ymd >= ?"
                                         " and ymd <= ?");
            QVariantList params{from, to};
            appendVisitConditions(q, sql, params);
            if (excludeHidden) sql += QStringLiteral(" and tn4 <> 1");
            sql += QStringLiteral(" and (totprice > 0  or mprice > 0 or hprice <> 0 or iprice > 0 or sprice > 0)");
            sql += QStringLiteral(" order by ymd");

            auto rs = file.database.OpenRecordset(sql, db::dbOpenDynaset, params);
            const int ymd = field(*rs, "ymd"), code = field(*rs, "code"), nm = field(*rs, "nm"),
                      gb5 = field(*rs, "gb5"), gb1 = field(*rs, "gb1"), tn1 = field(*rs, "tn1"),
                      gb3 = field(*rs, "gb3"), ascode = field(*rs, "ascode"), sw4 = field(*rs, "sw4");
            const int amount[AmountCount] = {field(*rs, "totprice"), field(*rs, "bprice"), field(*rs, "cprice"),
                                             field(*rs, "mprice"),   field(*rs, "hprice"), field(*rs, "iprice"),
                                             field(*rs, "sprice")};
            // Rows, and a few subtotals, for every record.
            r.g0.ReserveRows(r.g0.MaxRows() + int(rs->RecordCount()) + 400);
            r.g1.ReserveRows(r.g1.MaxRows() + int(rs->RecordCount()) + 400);
            const bool hadRecords = !rs->Eof();
            QString current = hadRecords ? text(*rs, ymd) : QString();
            const QString subtotal = bareName(departmentName) + QStringLiteral(" 소계");
            forEachRecord(ctx, *rs, [&] {
                const QString date = text(*rs, ymd);
                if (daily && date != current) {
                    r.summaryRows(core::formatDateText(current), subtotal, r.day);
                    r.day.fill(0);
                    current = date;
                }
                qint64 a[AmountCount];
                for (int k = 0; k < AmountCount; ++k)
                    a[k] = reports::amount(*rs, amount[k], code, ymd);
                const QString dateText = core::formatDateText(date);
                const QString chartNo = text(*rs, code), name = text(*rs, nm), claimCode = text(*rs, ascode);
                const int r0 = appendRow(r.g0);
                r.g0.SetText(r0, 1, dateText);
                r.g0.SetText(r0, 2, chartNo);
                r.g0.SetText(r0, 3, name);
                r.g0.SetText(r0, 4, departmentName);
                r.g0.SetText(r0, 5, entry(q.combo[4], reports::code(*rs, gb5)));
                r.g0.SetText(r0, 6, entry(q.combo[0], reports::code(*rs, gb1) + 1));
                r.g0.SetText(r0, 7, entry(q.combo[1], reports::code(*rs, tn1)));
                r.g0.SetText(r0, 8, entry(q.combo[2], reports::code(*rs, gb3)));
                r.g0.SetText(r0, 9, claimCode);
                const Amount order0[] = {M, I, H, B, S};
                for (int k = 0; k < 5; ++k)
                    r.g0.SetValue(r0, 10 + k, double(a[order0[k]]));

                const int r1 = appendRow(r.g1);
                r.g1.SetText(r1, 1, dateText);
                r.g1.SetText(r1, 2, chartNo);
                r.g1.SetText(r1, 3, name);
                const int body = reports::code(*rs, sw4);
                r.g1.SetText(r1, 4,
                             body == 1   ? QStringLiteral("연합")
                             : body == 2 ? QStringLiteral("보호")
                             : body == 3 ? QStringLiteral("공단")
                                         : QString());
                r.g1.SetText(r1, 5, claimCode);
                r.g1.SetText(r1, 6,
                             double(a[Tot]) > double(s.prices.PriceAt(41, date, 0)) ? QStringLiteral("정율")
                                                                                    : QStringLiteral("정액"));
                for (int k = 0; k < AmountCount; ++k)
                    r.g1.SetValue(r1, 7 + k, double(a[k]));
                for (int k = 0; k < AmountCount; ++k) {
                    addAmount(r.day[k], a[k]);
                    addAmount(r.department[k], a[k]);
                    addAmount(r.grand[k], a[k]);
                }
            });
            if (daily && hadRecords) {
                r.summaryRows(core::formatDateText(current), subtotal, r.day);
                r.day.fill(0);
            }
        },
        [&](int department) {
            r.summaryRows(QString(), bareName(s.SetupMatrix(12, department)) + QStringLiteral(" 합계"), r.department);
            r.department.fill(0);
        });
    r.summaryRows(QString(), QStringLiteral("총계"), r.grand);
    const int shown = q.sel[1].index == 1 ? 1 : 0;
    ctx.doc.showOnlyGrid(shown, 1);
}

framework::ReportUnit unit41() {
    using C = framework::QueryControl;
    framework::ReportUnit u;
    u.id = 41;
    u.caption = QStringLiteral("진료비수입");
    u.group = 4;
    // The run command leaves out the records marked tn4 = 1.
    u.run = [](framework::RunContext& ctx) { ReadReport41(ctx, true); };
    u.toolbar.controls = {C::DateS, C::DateE, C::Mask, C::Combo0, C::Combo1, C::Combo2, C::Combo3, C::Combo4};
    u.toolbar.lists = {{entries({"", "일자소계"}), 0, QStringLiteral("일자소계"), QStringLiteral("소계 없음"),
                        entries({"날짜 소계 없이", "날짜마다 소계 행을 넣습니다"})},
                       {entries({"수입현황", "수입보고"}),
                        0,
                        QStringLiteral("보기"),
                        {},
                        entries({"진료비수입 현황", "진료비수입 보고"})}};
    u.views.option = 1;
    u.views.lastGrid = 1;
    u.views.titles = entries({"진료비수입 현황", "진료비수입 보고"});
    u.viewTemplates = {{1, QStringLiteral("report41-1")}};
    u.sortsByHeader = false;
    u.hiddenColumns = {{0, 14, 10, 0}, {1, 13, 10, 1}};
    return u;
}

} // namespace reports
