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
}

} // namespace reports
