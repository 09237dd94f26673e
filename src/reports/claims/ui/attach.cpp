#include "reports/claims/ui/attach.h"

#include "framework/reportunit.h"
#include "reports/claims/ui/FrmQ51.h"

namespace reports {

void attachClaimWindows() {
    for (int id : {51, 52, 53, 54, 55, 56})
        framework::attachWindows(id, showFrmQ51);
}

} // namespace reports
