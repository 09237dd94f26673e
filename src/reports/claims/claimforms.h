#pragma once
// The claim forms of report 51: "진료비청구서" (health insurance, Sp511) and the medical-aid
// claim form (Sp512), filled from the report grid and the department's setup values.

#include "core/grid/grid.h"
#include "core/printsettings.h"

#include <QDate>
#include <QString>
#include <functional>
#include <initializer_list>

namespace core {
class Session;
}
namespace framework {
struct QueryState;
}

namespace reports {

// A fixed text of a form: row, column, UTF-8 text.
struct FormText {
    int row, col;
    const char* text;
};
void putTexts(grid::Grid& g, std::initializer_list<FormText> texts);

void buildForm511(grid::Grid& g);
void buildForm512(grid::Grid& g);

// A value right-aligned in `places` characters, blanks on the left; longer values keep their
// rightmost characters.
QString placeDigits(const QString& value, int places);
// Writes the k-th character of the placed value into column firstCol + k - 1.
void placeValue(grid::Grid& g, int row, int firstCol, int places, qint64 value);

// The figures of the medical-aid claim form: [0] inpatient, [1] outpatient; the sheets attached.
struct MedicalAidFigures {
    qint64 count[2] = {0, 0}, fee[2] = {0, 0}, share[2] = {0, 0}, fund[2] = {0, 0}, claim[2] = {0, 0};
    qint64 sheets = 0;
};
// Fills the medical-aid claim form (built when empty) for department `dept`.
void fillForm512(const core::Session& s, const framework::QueryState& q, grid::Grid& f, int dept,
                 const MedicalAidFigures& figures, const QDate& today);

enum class ClaimForm { None, Federation, Corporation, MedicalAid };

// Fills and prints the claim forms (mode -1), or fills the one to preview (mode 0) and returns
// it. `print` prints a filled form grid.
ClaimForm PrintReport51(core::Session& s, core::PrintSettings& settings, const framework::QueryState& q,
                        const grid::Grid& report, grid::Grid& sp511, grid::Grid& sp512, int mode, const QDate& today,
                        const std::function<void(grid::Grid&)>& print);

} // namespace reports
