#include "reports/registry.h"

#include "reports/reports.h"

namespace reports {

void registerAll() {
    using framework::registerGenerator;
    registerGenerator(11, ReadReport11);
    registerGenerator(22, ReadReport22);
    registerGenerator(32, ReadReport32);
    // The run command leaves out the records marked tn4 = 1 in report 41.
    registerGenerator(41, [](framework::RunContext& ctx) { ReadReport41(ctx, true); });
    // Report 42 counts the records marked tn4 = 1.
    registerGenerator(42, [](framework::RunContext& ctx) { ReadReport42(ctx, false); });
    registerGenerator(51, ReadReport51);
}

bool drawChart(framework::ReportDocument& doc, int view, int activeColumn) {
    switch (doc.reportId()) {
    case 42:
        ChartReport42(doc, view, activeColumn);
        return true;
    case 51:
        ChartReport51(doc, std::max(3, activeColumn));
        return true;
    default:
        return false;
    }
}

} // namespace reports
