#pragma once
// What this group's window layer adds to its reports' units.

namespace reports {

// Attaches the fee reports' condition dialogs to the registered units.
void attachFeeWindows();

} // namespace reports
