#include "shell/PrinterChoice.h"

#include "printing/printqueue.h"

#include "core/usersettings.h"

namespace shell {

QString rememberedPrinter() {
    return core::UserSettings::printer();
}

void rememberPrinter(const QString& name) {
    core::UserSettings::setPrinter(name);
}

QPageSize rememberedPaper() {
    const QString key = core::UserSettings::paper();
    for (int id = 0; id <= int(QPageSize::LastPageSize); ++id) {
        const auto size = QPageSize::PageSizeId(id);
        if (size != QPageSize::Custom && !key.isEmpty() && QPageSize::key(size) == key) return QPageSize(size);
    }
    return QPageSize(QPageSize::A4);
}

void rememberPaper(const QPageSize& paper) {
    core::UserSettings::setPaper(paper.isValid() && paper.id() != QPageSize::Custom ? QPageSize::key(paper.id())
                                                                                    : QString());
}

QString useRememberedPrinter(printing::PrintQueues& queues, const std::function<void(const QString&)>& use) {
    const QString name = rememberedPrinter();
    if (name.isEmpty()) return {};
    const printing::QueueState queue = queues.state(name);
    switch (queue.kind) {
    case printing::QueueState::Missing:
        return QStringLiteral("전에 고른 프린터 \"%1\" 을(를) 찾을 수 없어 이 컴퓨터의 기본 프린터로 인쇄합니다. 다른 "
                              "프린터는 파일 → 프린터설정에서 고를 수 있습니다.")
            .arg(name);
    case printing::QueueState::NoPrinters:
        return QStringLiteral("전에 고른 프린터 \"%1\" 을(를) 찾을 수 없습니다. 이 컴퓨터에는 프린터가 없어, 인쇄하면 "
                              "PDF 파일로 저장합니다.")
            .arg(name);
    default:
        // There, even if stopped or refusing jobs now (a print says so), or the service cannot say.
        use(name);
        return {};
    }
}

} // namespace shell
