#include "units/units.h"

#include "reports/claims/ui/FrmQ51.h"
#include "reports/fees/ui/FrmQ21.h"
#include "reports/fees/ui/FrmQ22.h"
#include "reports/forms/ui/FrmDMPrint.h"
#include "reports/forms/ui/FrmQ13.h"
#include "reports/units.h"

namespace units {

namespace {

using Dialog = decltype(framework::ReportUnit::dialog);
using PrintWindow = decltype(framework::ReportUnit::printWindow);

void add(framework::ReportUnit unit, Dialog dialog = {}, PrintWindow printWindow = {}) {
    unit.dialog = std::move(dialog);
    unit.printWindow = std::move(printWindow);
    framework::registerUnit(std::move(unit));
}

} // namespace

// One line per report: its unit and, when it asks for conditions in a dialog, that dialog, and
// when it prints through a window of its own, that window.
void registerAll() {
    using namespace reports;
    add(unit11());
    add(unit12());
    add(unit13(), showFrmQ13, showFrmDMPrint);
    add(unit21(), showFrmQ21);
    add(unit22(), showFrmQ22);
    add(unit23());
    add(unit24());
    add(unit25());
    add(unit26(), confirmConversion);
    add(unit31());
    add(unit32());
    add(unit33());
    add(unit34());
    add(unit35());
    add(unit36());
    add(unit41());
    add(unit42());
    add(unit43());
    add(unit51(), showFrmQ51);
    add(unit52(), showFrmQ51);
    add(unit53(), showFrmQ51);
    add(unit54(), showFrmQ51);
    add(unit55(), showFrmQ51);
    add(unit56(), showFrmQ51);
}

} // namespace units
