#pragma once
// The composed printouts of the form reports: the patient chart of report 11 (Sp11) and the lab
// result sheet of report 12 (Sp12), one document per listed patient.

#include "framework/reportunit.h"

namespace reports {

// The fixed top rows of the forms: 16 columns, 5 rows (chart) or 6 rows (lab sheet).
void buildForm11(grid::Grid& g);
void buildForm12(grid::Grid& g);

// Composes the chart of row `row` of report 11's list into `chart` (built afresh). False when
// the row names no patient the department knows (nothing to print).
bool composeChart11(core::Session& s, const framework::QueryState& q, const grid::Grid& list, int row,
                    grid::Grid& chart);
// Composes the lab result sheet of row `row` of report 12's list into `sheet` (built afresh).
void composeSheet12(core::Session& s, const grid::Grid& list, int row, const QDate& today, grid::Grid& sheet);

// The printouts: a document per list row from RowFrom to RowTo (the first only for the preview).
framework::Printout PrintReport11(const framework::PrintoutRequest& r);
framework::Printout PrintReport12(const framework::PrintoutRequest& r);

} // namespace reports
