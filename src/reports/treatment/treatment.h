#pragma once
// The units of the treatment reports ("진료현황"), each built in its own file (report<id>.cpp).

#include "framework/reportunit.h"

namespace reports {

framework::ReportUnit unit31();
framework::ReportUnit unit32();
framework::ReportUnit unit33();
framework::ReportUnit unit34();
framework::ReportUnit unit35();
framework::ReportUnit unit36();

} // namespace reports
