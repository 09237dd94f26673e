// Report 21 "등록수가": its window and toolbar; the report itself is not built yet.

#include "reports/common.h"
#include "reports/units.h"

namespace reports {

framework::ReportUnit unit21() {
    using C = framework::QueryControl;
    framework::ReportUnit u;
    u.id = 21;
    u.toolbar = {{C::Combo3}, {}, {}};
    return u;
}

} // namespace reports
