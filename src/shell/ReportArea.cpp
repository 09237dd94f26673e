#include "shell/ReportArea.h"

#include "framework/ui/FrmReport.h"

#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <algorithm>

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

void ReportArea::cascade() {
    QList<QMdiSubWindow*> list;
    for (QMdiSubWindow* w : subWindowList(QMdiArea::StackingOrder))
        if (!w->isMinimized() && w->isVisible()) list << w;
    if (list.isEmpty()) return;
    const int areaW = viewport()->width(), areaH = viewport()->height();
    QStyleOptionTitleBar option;
    option.initFrom(list.first());
    const int title = list.first()->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, list.first());
    const int step = std::max(title, 18) + 4;
    // As many windows a column as leave each window at least half the area.
    const int perColumn = std::max(1, std::min(int(list.size()), (areaH / 2) / step + 1));
    const int shown = std::min(int(list.size()), perColumn);
    const int width = std::max(areaW / 2, areaW - (shown - 1) * step);
    const int height = std::max(areaH / 2, areaH - (shown - 1) * step);
    for (int i = 0; i < list.size(); ++i) {
        QMdiSubWindow* w = list[i];
        if (w->isMaximized()) w->showNormal();
        const int k = i % perColumn, column = i / perColumn;
        const int x = std::min(k * step + column * step / 2, std::max(0, areaW - width));
        const int y = std::min(k * step, std::max(0, areaH - title));
        w->setGeometry(x, y, width, height);
        w->raise();
    }
    if (QMdiSubWindow* active = activeSubWindow()) setActiveSubWindow(active);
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
