// Report 52 "정율정액청구": its window and toolbar; the report itself is not built yet.

#include "reports/common.h"
#include "reports/units.h"

namespace reports {

framework::ReportUnit unit52() {
    using C = framework::QueryControl;
    framework::ReportUnit u;
    u.id = 52;
    u.toolbar = {{C::ComboY, C::ComboM, C::Combo3}, {}, {}, true};
    u.sortsByHeader = false;
    return u;
}

} // namespace reports
