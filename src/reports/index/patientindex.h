#pragma once
// The patient index ("색인"): patients found by the beginning of their chart number, resident
// registration number or name in every department's patient table, and the jump to a chosen
// patient's row in a report.

#include "core/grid/grid.h"

#include <QString>
#include <functional>

namespace core {
class Session;
}
namespace framework {
struct QueryState;
}

namespace reports {

enum class FindMode { ChartNumber = 0, RegistrationNumber = 1, Name = 2 };

// A value the user typed as a Jet LIKE pattern for "begins with": its own wildcard characters
// ("*", "?", "#", "[") are matched as themselves.
QString beginsWithPattern(const QString& typed);

// Fills `g` (the index grid) with the patients whose field begins with `value`, over every
// department (a shared patient database once, a missing one skipped). Columns 5 and 6 show the
// toolbar's department and treatment-room entries. `progress` gets 0..100 per department.
void FindIt(core::Session& s, const framework::QueryState& q, FindMode mode, const QString& value, grid::Grid& g,
            const std::function<void(int)>& progress = {});

// The cell of the chosen chart number in a report grid: the first row of the first column
// headed "챠트번호"; {0, 0} when there is none.
struct GridCell {
    int row = 0, col = 0;
};
GridCell findChartNumber(const grid::Grid& g, const QString& chartNumber);

} // namespace reports
