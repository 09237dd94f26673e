#pragma once
// The units of the form reports ("서식출력"), each built in its own file (report<id>.cpp).

#include "framework/reportunit.h"

namespace reports {

framework::ReportUnit unit11();
framework::ReportUnit unit12();
framework::ReportUnit unit13();

} // namespace reports
