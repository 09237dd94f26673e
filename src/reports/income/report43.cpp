// Report 43 "미수금": its window and toolbar; the report itself is not built yet.

#include "reports/common.h"
#include "reports/units.h"

namespace reports {

framework::ReportUnit unit43() {
    using C = framework::QueryControl;
    framework::ReportUnit u;
    u.id = 43;
    u.toolbar = {{C::DateS, C::DateE, C::Mask, C::Combo3}, {}, {}};
    return u;
}

} // namespace reports
