#pragma once
// What the patient index's window layer adds to the report windows.

namespace reports {

// Makes the report windows' "색인" command show the patient index (FrmFind).
void attachPatientIndex();

} // namespace reports
