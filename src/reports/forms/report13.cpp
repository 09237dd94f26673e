// Report 13 "DM": its window and toolbar; the report itself is not built yet.

#include "reports/common.h"
#include "reports/units.h"

namespace reports {

framework::ReportUnit unit13() {
    using C = framework::QueryControl;
    framework::ReportUnit u;
    u.id = 13;
    u.toolbar = {{C::Combo3}, {entries({"일반형식", "DM형식"}), entries({"주소", "주소,메모"})}, {0, 0}};
    u.views.option = 0;
    return u;
}

} // namespace reports
