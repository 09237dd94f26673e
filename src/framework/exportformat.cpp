#include "framework/exportformat.h"

#include <QFileInfo>
#include <QStringList>

namespace framework {

namespace {

std::vector<ExportFormat>& formats() {
    static std::vector<ExportFormat> f;
    return f;
}

} // namespace

QString ExportFormat::filter() const {
    return QStringLiteral("%1 (*.%2)").arg(name, suffix);
}

void registerExportFormat(ExportFormat format) {
    for (ExportFormat& f : formats())
        if (f.suffix == format.suffix) {
            f = std::move(format);
            return;
        }
    formats().push_back(std::move(format));
}

const ExportFormat* exportFormatOf(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    for (const ExportFormat& f : formats())
        if (f.suffix == suffix) return &f;
    return nullptr;
}

bool writes(const ExportFormat& format, ExportContent content) {
    switch (content) {
    case ExportContent::Grid:
        return bool(format.grid);
    case ExportContent::Printout:
        return bool(format.printout);
    case ExportContent::Chart:
        return bool(format.chart);
    }
    return false;
}

std::vector<const ExportFormat*> exportFormatsFor(ExportContent content) {
    std::vector<const ExportFormat*> out;
    for (const ExportFormat& f : formats())
        if (writes(f, content)) out.push_back(&f);
    return out;
}

QString exportSuffixes(ExportContent content) {
    QStringList s;
    for (const ExportFormat* f : exportFormatsFor(content))
        s << u'.' + f->suffix;
    return s.join(QStringLiteral(", "));
}

QString exportFilter(ExportContent content) {
    QStringList s;
    for (const ExportFormat* f : exportFormatsFor(content))
        s << f->filter();
    return s.join(QStringLiteral(";;"));
}

} // namespace framework
