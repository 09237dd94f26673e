#include "formats/formats.h"
#include "framework/gridactions.h"

namespace formats {

framework::ExportFormat csv() {
    framework::ExportFormat f;
    f.suffix = QStringLiteral("csv");
    f.name = QStringLiteral("CSV 파일");
    f.grid = [](const grid::Grid& g, const QString& file, const QString&) { return framework::exportCsv(g, file); };
    return f;
}

void registerTableFormats() {
    framework::registerExportFormat(csv());
}

} // namespace formats
