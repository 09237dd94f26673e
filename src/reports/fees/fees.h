#pragma once
// The units of the fee reports ("수가현황"), each built in its own file (report<id>.cpp).

#include "framework/reportunit.h"

namespace reports {

framework::ReportUnit unit21();
framework::ReportUnit unit22();
framework::ReportUnit unit23();
framework::ReportUnit unit24();
framework::ReportUnit unit25();
framework::ReportUnit unit26();

// "자기수가만", an input of the dialogs of 21 and 22, as an option of headless runs.
// "자기수가만" of the fee dialogs (수가사용, 등록수가): the option and the dialogs' default.
const framework::DialogOption& ownFeesOption();

} // namespace reports
