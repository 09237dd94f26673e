#pragma once
// The report units, one per report, each built in its report's own file.

#include "framework/reportunit.h"

namespace reports {

framework::ReportUnit unit11();
framework::ReportUnit unit12();
framework::ReportUnit unit13();
framework::ReportUnit unit21();
framework::ReportUnit unit22();
framework::ReportUnit unit23();
framework::ReportUnit unit24();
framework::ReportUnit unit25();
framework::ReportUnit unit26();
framework::ReportUnit unit31();
framework::ReportUnit unit32();
framework::ReportUnit unit33();
framework::ReportUnit unit34();
framework::ReportUnit unit35();
framework::ReportUnit unit36();
framework::ReportUnit unit41();
framework::ReportUnit unit42();
framework::ReportUnit unit43();
framework::ReportUnit unit51();
framework::ReportUnit unit52();
framework::ReportUnit unit53();
framework::ReportUnit unit54();
framework::ReportUnit unit55();
framework::ReportUnit unit56();

} // namespace reports
