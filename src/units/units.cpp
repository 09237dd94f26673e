#include "formats/formats.h"
#include "units/registry.h"

namespace units {

void registerAll() {
    registerReports();
    formats::registerAll();
    // The report groups' windows (their ui folders) registered themselves when the program
    // loaded: marvane_report_windows is linked whole.
}

} // namespace units
