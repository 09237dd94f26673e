#include "printing/ui/PrintOut.h"

#include "framework/ui/SaveDialog.h"

#include <QMessageBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

namespace printing {

PrintOutcome saveAsPdfInstead(QWidget* parent, const QString& title,
                              const std::function<QString(const QString&)>& write, bool* noPrinter) {
    PrintOutcome out;
    *noPrinter = QPrinterInfo::availablePrinters().isEmpty();
    if (!*noPrinter) return out;
    QMessageBox::information(
        parent, QStringLiteral("확인"),
        QStringLiteral("이 컴퓨터에 설치된 프린터가 없습니다. 인쇄할 내용을 PDF 파일로 저장합니다."));
    QString name = title;
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    const QString file = framework::askSaveFile(parent, QStringLiteral("PDF 파일로 저장"),
                                                name + QStringLiteral(".pdf"), QStringLiteral("PDF 파일 (*.pdf)"));
    if (file.isEmpty()) return out;
    const QString m = write(file);
    if (!m.isEmpty()) {
        QMessageBox::warning(parent, QStringLiteral("확인"), m);
        return out;
    }
    out.done = true;
    out.savedFile = file;
    return out;
}

PrintOutcome printJobsOn(QWidget* parent, QPrinter& printer, const std::vector<PrintJob>& jobs) {
    if (jobs.empty()) return {};
    bool noPrinter = false;
    const PrintOutcome saved = saveAsPdfInstead(
        parent, jobs.front().title,
        [&](const QString& file) {
            std::vector<std::pair<const grid::Grid*, PrintProps>> pages;
            for (const PrintJob& j : jobs)
                pages.push_back({j.grid.get(), j.props});
            return exportPdf(pages, file, jobs.front().title);
        },
        &noPrinter);
    if (noPrinter) return saved;
    for (const PrintJob& j : jobs) {
        printer.setDocName(j.title);
        GridPrinter gp(*j.grid, j.props);
        gp.print(printer);
    }
    return {true, QString()};
}

} // namespace printing
