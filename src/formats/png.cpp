#include "formats/formats.h"
#include "framework/ui/ChartRenderer.h"

namespace formats {

framework::ExportFormat png() {
    framework::ExportFormat f;
    f.suffix = QStringLiteral("png");
    f.name = QStringLiteral("그림 파일");
    f.chart = [](const framework::ChartData& chart, const QString& file) {
        return framework::ChartRenderer::save(chart, file);
    };
    return f;
}

} // namespace formats
