#pragma once
// The units of the income reports ("수입현황"), each built in its own file (report<id>.cpp).

#include "framework/reportunit.h"

namespace reports {

framework::ReportUnit unit41();
framework::ReportUnit unit42();
framework::ReportUnit unit43();

} // namespace reports
