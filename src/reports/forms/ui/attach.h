#pragma once
// What this group's window layer adds to its reports' units.

namespace reports {

// Attaches the DM report's condition dialog and label print window to the registered units.
void attachFormWindows();

} // namespace reports
