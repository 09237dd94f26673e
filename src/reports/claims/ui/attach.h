#pragma once
// What this group's window layer adds to its reports' units.

namespace reports {

// Attaches the claim file dialog of the claim reports to the registered units.
void attachClaimWindows();

} // namespace reports
