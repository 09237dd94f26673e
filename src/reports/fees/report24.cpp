// Report 24 "약품재고": its window and toolbar; the report itself is not built yet.

#include "reports/common.h"
#include "reports/units.h"

namespace reports {

framework::ReportUnit unit24() {
    using C = framework::QueryControl;
    framework::ReportUnit u;
    u.id = 24;
    u.toolbar = {{C::Combo3}, {}, {}};
    return u;
}

} // namespace reports
