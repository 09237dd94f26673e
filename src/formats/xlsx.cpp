#include "formats/formats.h"
#include "framework/xlsxexport.h"

namespace formats {

framework::ExportFormat xlsx() {
    framework::ExportFormat f;
    f.suffix = QStringLiteral("xlsx");
    f.name = QStringLiteral("Excel 파일");
    f.grid = [](const grid::Grid& g, const QString& file, const QString& title) {
        return framework::exportXlsx(g, file, title);
    };
    return f;
}

} // namespace formats
