#include "shell/ListBar.h"

#include "framework/catalogue.h"
#include "framework/reportunit.h"
#include "shell/application.h"

#include <QListWidget>

namespace shell {

ListBar::ListBar(const core::Session& s, QWidget* parent) : QToolBox(parent) {
    setObjectName(QStringLiteral("ListMainMenu"));
    const QString picture = backgroundPicture(s, QStringLiteral("통계2"));
    if (!picture.isEmpty()) setStyleSheet(QStringLiteral("QToolBox { background-image: url(%1); }").arg(picture));
    const QString groupPicture = backgroundPicture(s, QStringLiteral("통계3"));
    for (const framework::ReportGroup& group : framework::reportGroups()) {
        const int g = group.number;
        auto* items = new QListWidget(this);
        items->setObjectName(QStringLiteral("ListMainMenuGroup%1").arg(g));
        items->setViewMode(QListView::IconMode);
        items->setFlow(QListView::TopToBottom);
        items->setMovement(QListView::Static);
        items->setWordWrap(true);
        items->setSpacing(4);
        const QIcon kind = programIcon(s, group.icon);
        for (const framework::ReportUnit* unit : framework::unitsOfGroup(g)) {
            auto* it = new QListWidgetItem(programIcon(s, framework::iconOf(*unit)), unit->caption, items);
            it->setData(Qt::UserRole, unit->id);
            if (!unit->built()) {
                // Shown, but greyed: the report is not ready yet.
                it->setFlags(it->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
                it->setToolTip(QStringLiteral("%1: 아직 준비되지 않은 보고서입니다.").arg(unit->caption));
            }
        }
        connect(items, &QListWidget::itemClicked, this,
                [this](QListWidgetItem* it) { Q_EMIT reportChosen(it->text()); });
        addItem(items, groupPicture.isEmpty() ? kind : QIcon(groupPicture), group.caption);
    }
}

} // namespace shell
