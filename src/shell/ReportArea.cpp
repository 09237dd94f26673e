#include "shell/ReportArea.h"

#include "framework/ui/FrmReport.h"

#include <QMdiSubWindow>

namespace shell {

ReportArea::ReportArea(QWidget* parent) : QMdiArea(parent) {
    setBackground(palette().brush(QPalette::Dark));
}

framework::FrmReport* ReportArea::activeReport() const {
    QMdiSubWindow* w = activeSubWindow();
    auto* form = w ? qobject_cast<framework::FrmReport*>(w->widget()) : nullptr;
    return form && !form->isUnloaded() ? form : nullptr;
}

QMdiSubWindow* ReportArea::windowOf(const QString& caption) const {
    for (QMdiSubWindow* w : subWindowList()) {
        auto* form = qobject_cast<framework::FrmReport*>(w->widget());
        if (w->windowTitle() == caption && form && !form->isUnloaded()) return w;
    }
    return nullptr;
}

void ReportArea::tileHorizontally() {
    const auto list = subWindowList();
    if (list.isEmpty()) return;
    const int h = viewport()->height() / int(list.size());
    for (int i = 0; i < list.size(); ++i)
        list[i]->setGeometry(0, i * h, viewport()->width(), h);
}

void ReportArea::tileVertically() {
    const auto list = subWindowList();
    if (list.isEmpty()) return;
    const int w = viewport()->width() / int(list.size());
    for (int i = 0; i < list.size(); ++i)
        list[i]->setGeometry(i * w, 0, w, viewport()->height());
}

void ReportArea::arrangeIcons() {
    // Left to right; a row that is full starts again at the left.
    int x = 0;
    const int bottom = viewport()->height();
    for (QMdiSubWindow* w : subWindowList(QMdiArea::CreationOrder)) {
        if (!w->isMinimized()) continue;
        const QSize size = w->size();
        if (x > 0 && x + size.width() > viewport()->width()) x = 0;
        w->move(x, bottom - size.height());
        x += size.width();
    }
}

} // namespace shell
