// Report 34 "항목별진료": its window and toolbar; the report itself is not built yet.

#include "reports/common.h"
#include "reports/units.h"

namespace reports {

framework::ReportUnit unit34() {
    using C = framework::QueryControl;
    framework::ReportUnit u;
    u.id = 34;
    u.toolbar = {{C::DateS, C::DateE, C::Mask, C::Combo0, C::Combo3}, {}, {}};
    u.sortsByHeader = false;
    return u;
}

} // namespace reports
