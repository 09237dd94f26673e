#pragma once
// Report 22's condition dialog: the fee items to count, picked in FrmQ22.

#include "framework/generators.h"
#include "reports/fees/feepicker.h"

namespace reports {

// What FrmQ22 works on during a run.
struct FeeItemsDialog : framework::ConditionDialog {
    explicit FeeItemsDialog(FeePicker& p) : picker(p) {}
    FeePicker& picker;
};

// Fills the picker from the options of a headless run (--fee-items, --own-fees), exactly as the
// dialog would add typed codes. Returns a Korean message for a code the fee master lacks.
QString pickFromOptions(framework::RunContext& ctx, FeePicker& picker);

} // namespace reports
