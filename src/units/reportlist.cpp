#include "reports/units.h"
#include "units/units.h"

namespace units {

void registerReports() {
    using namespace reports;
    for (framework::ReportUnit (*unit)() :
         {unit11, unit12, unit13, unit21, unit22, unit23, unit24, unit25, unit26, unit31, unit32, unit33,
          unit34, unit35, unit36, unit41, unit42, unit43, unit51, unit52, unit53, unit54, unit55, unit56})
        framework::registerUnit(unit());
}

} // namespace units
