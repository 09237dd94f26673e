// Report 26 "사용수가변환": its window and toolbar; the report itself is not built yet.

#include "reports/common.h"
#include "reports/units.h"

namespace reports {

framework::ReportUnit unit26() {
    using C = framework::QueryControl;
    framework::ReportUnit u;
    u.id = 26;
    u.toolbar = {{C::DateS, C::DateE, C::Mask, C::Combo0, C::Combo1, C::Combo2, C::Combo3}, {}, {}};
    // The conversion rules are typed into 500 empty rows; the window is titled with the caption.
    u.initialRows = 500;
    u.initialTitle = QStringLiteral("사용수가변환");
    return u;
}

} // namespace reports
