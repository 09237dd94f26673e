// Report 25 "선택자료": its window and toolbar; the report itself is not built yet.

#include "reports/common.h"
#include "reports/units.h"

namespace reports {

framework::ReportUnit unit25() {
    using C = framework::QueryControl;
    framework::ReportUnit u;
    u.id = 25;
    u.toolbar = {{C::Combo3}, {entries({"History", "Present", "Disease", "Medi", "Routine"})}, {0}};
    return u;
}

} // namespace reports
