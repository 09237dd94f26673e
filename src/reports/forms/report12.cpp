// Report 12 "검사결과": its window and toolbar; the report itself is not built yet.

#include "reports/common.h"
#include "reports/units.h"

namespace reports {

framework::ReportUnit unit12() {
    using C = framework::QueryControl;
    framework::ReportUnit u;
    u.id = 12;
    u.toolbar = {{C::DateS, C::DateE, C::Mask, C::Combo3, C::Combo4}, {}, {}};
    // The lab result sheets have a fixed layout.
    u.printRule = [](int) { return framework::PrintRule{true, 0}; };
    return u;
}

} // namespace reports
