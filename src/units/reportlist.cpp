// The list of reports: each report once, by its number. Report <id> is the function
// `reports::unit<id>()` in its own file (reports/<group>/report<id>.cpp); adding a report adds
// its number here and nothing else outside its folder.

#include "framework/reportunit.h"
#include "units/registry.h"

// clang-format off
#define MARVANE_REPORTS(X)                                                                         \
    X(11) X(12) X(13)                   /* 서식출력 */                                             \
    X(21) X(22) X(23) X(24) X(25) X(26) /* 수가현황 */                                             \
    X(31) X(32) X(33) X(34) X(35) X(36) /* 진료현황 */                                             \
    X(41) X(42) X(43)                   /* 수입현황 */                                             \
    X(51) X(52) X(53) X(54) X(55) X(56) /* 청구현황 */
// clang-format on

namespace reports {
#define MARVANE_DECLARE_UNIT(id) framework::ReportUnit unit##id();
MARVANE_REPORTS(MARVANE_DECLARE_UNIT)
#undef MARVANE_DECLARE_UNIT
} // namespace reports

namespace units {

void registerReports() {
    std::vector<framework::ReportUnit> list;
#define MARVANE_LIST_UNIT(id) list.push_back(reports::unit##id());
    MARVANE_REPORTS(MARVANE_LIST_UNIT)
#undef MARVANE_LIST_UNIT
    framework::registerUnits(std::move(list));
}

} // namespace units
