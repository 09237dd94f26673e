#include "reports/forms/ui/attach.h"

#include "framework/reportunit.h"
#include "reports/forms/ui/FrmDMPrint.h"
#include "reports/forms/ui/FrmQ13.h"

namespace reports {

void attachFormWindows() {
    framework::attachWindows(13, showFrmQ13, showFrmDMPrint);
}

} // namespace reports
