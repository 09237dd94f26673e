// Report 23 "월별수가사용": its window and toolbar; the report itself is not built yet.

#include "reports/common.h"
#include "reports/units.h"

namespace reports {

framework::ReportUnit unit23() {
    using C = framework::QueryControl;
    framework::ReportUnit u;
    u.id = 23;
    u.toolbar = {{C::ComboY, C::ComboM, C::Mask, C::Combo0, C::Combo3}, {}, {}};
    return u;
}

} // namespace reports
