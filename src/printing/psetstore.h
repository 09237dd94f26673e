#pragma once
// The print settings of every report and view, kept in the program's own database
// "ini/Pset.mdb" (table Pset: Rptid, Subid, Setid, Value). Where "ini/Pset.mdb" is an Access
// file left by an earlier program, it is read once and left as it is, and the settings are kept
// in "ini/Pset.sqlite" beside it.

#include <QString>

namespace core {
class Session;
struct PrintSettings;
} // namespace core

namespace framework {
class ReportDocument;
}

namespace printing {

// What a setting can sensibly hold: margins in centimetres, the title size in points.
constexpr double kMaxMarginCm = 10;
constexpr double kMinTitleSize = 4;
constexpr double kMaxTitleSize = 72;
// How long a settings file another program holds is left alone before it is tried again.
constexpr int kHeldRetrySeconds = 60;

// The settings database of the clinic folder: "ini/Pset.mdb", or "ini/Pset.sqlite" beside an
// Access "ini/Pset.mdb".
QString psetPath(const core::Session& s);

// Creates the settings database with its table and primary key. Throws db::DbError.
void MakePsetData(const core::Session& s);

// Makes sure a usable settings database exists (at start-up): creates a missing one (beside an
// Access settings file, with the settings that file holds, said once); a damaged one is kept
// aside under a new name and replaced. Returns "" or a Korean message saying what was done, for
// the user.
QString ensurePsetFile(core::Session& s);

// Loads the settings of report `reportId` in view `view` into `p` (defaults first; RowTo =
// `rowCount`). Returns "" or a Korean message when the stored settings could not be read
// (defaults apply) or a stored value is out of its range (the default stays for that one).
QString ReadPset(core::Session& s, core::PrintSettings& p, int reportId, int view, int rowCount);

// Loads into the document the print settings of the report and view it shows (RowTo = the rows
// that view prints). Returns "" or a Korean message, as ReadPset.
QString loadPrintSettings(core::Session& s, framework::ReportDocument& doc);

// The rows of the grid a view of the document prints: the view's own grid where the views are
// grids of their own, else the grid shown (views that are print forms of one grid).
int viewRowCount(const framework::ReportDocument& doc, int view);

// Stores settings 1..19 of `p` as those of report `reportId` in view `view`. Returns "" or a
// Korean message.
QString WritePset(core::Session& s, const core::PrintSettings& p, int reportId, int view);

// Resets every field to its default.
void resetPrintSettings(core::PrintSettings& p, int rowCount);

} // namespace printing
