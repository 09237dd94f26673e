// Report 55 "정신과보호청구": its window and toolbar; the report itself is not built yet.

#include "reports/common.h"
#include "reports/units.h"

namespace reports {

framework::ReportUnit unit55() {
    using C = framework::QueryControl;
    framework::ReportUnit u;
    u.id = 55;
    u.toolbar = {{C::ComboY, C::ComboM, C::Combo3, C::DateS},
                 {entries({"외래", "입원"}), entries({"일반양식", "정액명세서", "청구서"})},
                 {0, 0},
                 true};
    u.views.option = 1;
    // The fixed-amount statements print landscape in a fixed layout.
    u.printRule = [](int view) { return view == 1 ? framework::PrintRule{true, 2} : framework::PrintRule(); };
    return u;
}

} // namespace reports
