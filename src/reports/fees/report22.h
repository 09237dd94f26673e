#pragma once
// Report 22's condition dialog, as the window layer provides it.

#include "reports/fees/feepicker.h"

#include <functional>

namespace framework {
struct RunContext;
}

namespace reports {

// Shows FrmQ22 modally over the picker; returns false when the user cancelled.
using FrmQ22Host = std::function<bool(framework::RunContext&, FeePicker&)>;
void setFrmQ22Host(FrmQ22Host host);

// Fills the picker from the options of a headless run (--fee-items, --own-fees), exactly as the
// dialog would add typed codes. Returns a Korean message for a code the fee master lacks.
QString pickFromOptions(framework::RunContext& ctx, FeePicker& picker);

} // namespace reports
