#pragma once
// The fixed-amount fees of psychiatric medical-aid claims and their statements: the fee of a
// claim from the dated unit prices of the department's price table, its patient and
// disability-fund shares, the statement forms ("의료보호(부조) 정신과 정액진료비 명세서") and the
// medical-aid claim form made straight from a month's claim file.

#include "core/grid/grid.h"
#include "core/printsettings.h"

#include <QDate>
#include <QString>
#include <functional>

namespace core {
class PriceTable;
class Session;
} // namespace core
namespace framework {
struct QueryState;
}

namespace reports {

// The unit prices of the computation, valid on the reference date, and the institution level.
struct PsychiatricPrices {
    double inpatientDay = 0;   // zx25
    double outpatientDay = 0;  // zx65
    double extraDrugDay = 0;   // zx66
    double class1Share = 0;    // zx44: per cent (inpatient), won per visit day (outpatient)
    double primaryShare = 0;   // zx45: won per visit day, classes 2, 6, 8 at primary institutions
    double inpatientShare = 0; // zx46: per cent, classes 2, 6, 8
    double fundPart = 0;       // zx47: won per visit day paid by the disability fund
    double otherShare = 0;     // zx49: per cent at non-primary institutions
    bool stepped = true;       // reference date on or after 1999-11-15
    bool primary = true;       // institution level 0 or 4

    // The prices of the selected department's table on `date` ("yyyymmdd"); `level` is Setup 13.
    static PsychiatricPrices at(const core::PriceTable& table, const QString& date, const QString& level);
};

// Nearest whole number, halves to even.
double roundHalfEven(double v);
// Cut toward zero to a multiple of ten.
double wholeTens(double v);

// The inpatient fixed-amount fee of `days` inpatient days in a treatment period of `period`.
double inpatientFee(const PsychiatricPrices& p, double days, double period);
// The outpatient fee: visit days, first-visit days, drug days.
double outpatientFee(const PsychiatricPrices& p, double visitDays, double firstVisitDays, double drugDays);

// Patient and disability-fund share of a claim; `known` false for a class that gets no shares.
// The statements and the claim form filed with them take their shares from here, so that the
// form's totals are the sums of the statements': a per-cent share is cut to whole tens, a share
// by visit days cut to whole won.
struct Shares {
    bool known = false;
    double patient = 0, fund = 0;
};
Shares inpatientShares(const PsychiatricPrices& p, int jong, double fee);
Shares outpatientShares(const PsychiatricPrices& p, int jong, double fee, double visitDays);

// The class of a claim as the list shows it, from the claim file's `jong`: 1 "1종", 2 "2종",
// 3 "2종장애", 8 "장애1차", 6 "장애2차"; "" for any other value.
QString classText(int jong);

// "F200+" -> "F20.0": the claim's disease code without its side mark, dotted after three
// characters when it holds no dot.
QString diseaseCode(const QString& tt1);

// The statement forms: outpatient (Sp551) and inpatient (Sp552).
void buildForm551(grid::Grid& g);
void buildForm552(grid::Grid& g);

// Prints the statements of report rows RowFrom..RowTo (mode -1: every finished page goes to
// `print`, then the form is cleared) or leaves the last page in the form (mode 0, preview).
// Returns the number of pages filled.
int PrintReport55(core::Session& s, core::PrintSettings& settings, const framework::QueryState& q,
                  const grid::Grid& report, grid::Grid& form, int mode, const std::function<void(grid::Grid&)>& print);

// The medical-aid claim form (Sp512) with the month's totals read from the month's claim file.
// Returns false, with nothing filled, when the file is missing or holds no claim.
bool PrintReport550(core::Session& s, core::PrintSettings& settings, const framework::QueryState& q, grid::Grid& sp512,
                    int mode, const QDate& today, const std::function<void(grid::Grid&)>& print);

} // namespace reports
