#pragma once
// The ranked chart of the claim reports by insurer (53) and by disease (56): the data rows sorted
// by the charted column, largest first (the grid keeps that order), the nine largest and the
// rest as "기타", one colour per point.

#include "framework/reportdocument.h"

namespace reports {

// `dataRows`: the rows above the total row; `labelColumn`: the column naming each point.
void rankedChart(framework::ReportDocument& doc, int column, int dataRows, int labelColumn);

} // namespace reports
