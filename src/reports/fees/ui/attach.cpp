#include "reports/fees/ui/attach.h"

#include "framework/reportunit.h"
#include "reports/fees/ui/FrmQ21.h"
#include "reports/fees/ui/FrmQ22.h"

namespace reports {

void attachFeeWindows() {
    framework::attachWindows(21, showFrmQ21);
    framework::attachWindows(22, showFrmQ22);
    framework::attachWindows(26, confirmConversion);
}

} // namespace reports
