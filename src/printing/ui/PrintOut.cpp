#include "printing/ui/PrintOut.h"

#include "framework/ui/SaveDialog.h"

#include <QMessageBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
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

QString largePrintQuestion(int documents, int pages) {
    if (pages <= kPagesToAskAbout) return QString();
    return QStringLiteral("문서 %1개, 모두 %2쪽을 프린터로 인쇄합니다.\n\n인쇄하시겠습니까?")
        .arg(QString::number(documents), QString::number(pages));
}

int pagesOn(QPrinter& printer, const std::vector<PrintJob>& jobs) {
    int pages = 0;
    for (const PrintJob& j : jobs)
        pages += GridPrinter(*j.grid, j.props).paginate(printer);
    return pages;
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
    // A long print by mistake costs a ream: say how much it is and ask.
    const QString question = largePrintQuestion(int(jobs.size()), pagesOn(printer, jobs));
    if (!question.isEmpty()) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("인쇄"), question, QMessageBox::Yes | QMessageBox::No,
                        parent);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("예"));
        box.button(QMessageBox::No)->setText(QStringLiteral("아니요"));
        box.setDefaultButton(QMessageBox::No);
        if (box.exec() != QMessageBox::Yes) return {};
    }
    for (const PrintJob& j : jobs) {
        printer.setDocName(j.title);
        GridPrinter gp(*j.grid, j.props);
        gp.print(printer);
    }
    return {true, QString()};
}

} // namespace printing
