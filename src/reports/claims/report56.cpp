// Report 56 "병명별진료비": its window and toolbar; the report itself is not built yet.

#include "reports/common.h"
#include "reports/units.h"

namespace reports {

framework::ReportUnit unit56() {
    using C = framework::QueryControl;
    framework::ReportUnit u;
    u.id = 56;
    u.toolbar = {{C::ComboY, C::ComboM, C::Combo3}, {entries({"", "부위구분"})}, {0}, true};
    return u;
}

} // namespace reports
