// The list of reports: each report once, by the function that builds its unit in its own file
// (reports/<group>/report<id>.cpp, declared in its group's header). Adding a report adds it here.

#include "reports/claims/claims.h"
#include "reports/fees/fees.h"
#include "reports/forms/forms.h"
#include "reports/income/income.h"
#include "reports/treatment/treatment.h"
#include "units/registry.h"

namespace units {

void registerReports() {
    using namespace reports;
    std::vector<framework::ReportUnit> list;
    for (framework::ReportUnit (*unit)() : {
             unit11, unit12, unit13,                         // 서식출력
             unit21, unit22, unit23, unit24, unit25, unit26, // 수가현황
             unit31, unit32, unit33, unit34, unit35, unit36, // 진료현황
             unit41, unit42, unit43,                         // 수입현황
             unit51, unit52, unit53, unit54, unit55, unit56, // 청구현황
         })
        list.push_back(unit());
    framework::registerUnits(std::move(list));
}

} // namespace units
