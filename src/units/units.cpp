#include "units/units.h"

#include "reports/claims/ui/FrmQ51.h"
#include "reports/fees/ui/FrmQ21.h"
#include "reports/fees/ui/FrmQ22.h"
#include "reports/forms/ui/FrmDMPrint.h"
#include "reports/forms/ui/FrmQ13.h"
#include "reports/index/ui/FrmFind.h"
#include "reports/units.h"

namespace units {

namespace {

using Dialog = decltype(framework::ReportUnit::dialog);
using PrintWindow = decltype(framework::ReportUnit::printWindow);

void attach(int id, Dialog dialog, PrintWindow printWindow = {}) {
    framework::ReportUnit unit = *framework::unitFor(id);
    unit.dialog = std::move(dialog);
    unit.printWindow = std::move(printWindow);
    framework::registerUnit(std::move(unit));
}

} // namespace

// The reports that ask for conditions in a dialog, with that dialog, and those that print
// through a window of their own, with that window.
void registerAll() {
    registerReports();
    using namespace reports;
    attach(13, showFrmQ13, showFrmDMPrint);
    attach(21, showFrmQ21);
    attach(22, showFrmQ22);
    attach(26, confirmConversion);
    for (int id : {51, 52, 53, 54, 55, 56})
        attach(id, showFrmQ51);
    attachPatientIndex();
}

} // namespace units
