#pragma once
// Registers every report unit, from the list of reports (reportlist.cpp).

namespace units {

// The units alone: enough to run any report headless and export its table.
void registerReports();

// The units with what each report group's window layer attaches to them: the condition dialogs
// and print windows, and the patient index.
void registerAll();

} // namespace units
