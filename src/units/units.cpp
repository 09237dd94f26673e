#include "reports/claims/ui/attach.h"
#include "reports/fees/ui/attach.h"
#include "reports/forms/ui/attach.h"
#include "reports/index/ui/attach.h"
#include "units/registry.h"

namespace units {

void registerAll() {
    registerReports();
    // Each report group's window layer attaches its own dialogs and print windows.
    reports::attachFormWindows();
    reports::attachFeeWindows();
    reports::attachClaimWindows();
    reports::attachPatientIndex();
}

} // namespace units
