#pragma once
// The units of the claim reports ("청구현황"), each built in its own file (report<id>.cpp).

#include "framework/reportunit.h"

namespace reports {

framework::ReportUnit unit51();
framework::ReportUnit unit52();
framework::ReportUnit unit53();
framework::ReportUnit unit54();
framework::ReportUnit unit55();
framework::ReportUnit unit56();

} // namespace reports
