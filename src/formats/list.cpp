#include "formats/formats.h"

namespace formats {

void registerAll() {
    for (framework::ExportFormat (*format)() : {csv, pdf, xlsx, png})
        framework::registerExportFormat(format());
}

} // namespace formats
