#pragma once
// Registers every report unit.

namespace units {

// The units alone: enough to run any report headless and export its table.
void registerReports();

// The units with the condition dialogs and print windows the window layer shows for them.
void registerAll();

} // namespace units
