// Report 31 "개인별진료": its window and toolbar; the report itself is not built yet.

#include "reports/common.h"
#include "reports/units.h"

namespace reports {

framework::ReportUnit unit31() {
    using C = framework::QueryControl;
    framework::ReportUnit u;
    u.id = 31;
    u.toolbar = {{C::DateS, C::DateE, C::Mask, C::Combo0, C::Combo1, C::Combo2, C::Combo3, C::Combo4}, {}, {}};
    u.hiddenColumns = {{0, 10, 10}};
    return u;
}

} // namespace reports
