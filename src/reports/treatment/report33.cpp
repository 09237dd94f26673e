// Report 33 "등록환자": its window and toolbar; the report itself is not built yet.

#include "reports/common.h"
#include "reports/units.h"

namespace reports {

framework::ReportUnit unit33() {
    using C = framework::QueryControl;
    framework::ReportUnit u;
    u.id = 33;
    u.toolbar = {{C::DateS, C::DateE, C::MaskAge, C::Combo3},
                 {entries({"", "남자", "여자"}), entries({"", "진료", "초진"})},
                 {0, 0}};
    return u;
}

} // namespace reports
