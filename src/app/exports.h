#pragma once
// The exports of a headless run beyond a CSV table: a chart (.png, .pdf), the report's printout
// (.pdf) and Excel files (.xlsx).

namespace framework {

// Makes headless runs of this program write them (the Korean fonts are set up when a run
// first draws).
void useFullExports();

} // namespace framework
