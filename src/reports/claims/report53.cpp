// Report 53 "조합별분포": its window and toolbar; the report itself is not built yet.

#include "reports/common.h"
#include "reports/units.h"

namespace reports {

framework::ReportUnit unit53() {
    using C = framework::QueryControl;
    framework::ReportUnit u;
    u.id = 53;
    u.toolbar = {{C::ComboY, C::ComboM, C::Combo3}, {entries({"", "연합", "공단", "보호"})}, {0}, true};
    return u;
}

} // namespace reports
