#pragma once
// The list bar of the main window: the report groups, each a list of its reports' items (greyed
// while a report is not ready). A click names the report to open.

#include <QToolBox>

namespace core {
class Session;
}

namespace shell {

class ListBar : public QToolBox {
    Q_OBJECT
public:
    ListBar(const core::Session& session, QWidget* parent);

Q_SIGNALS:
    // An item was clicked: the caption of its report.
    void reportChosen(const QString& caption);
};

} // namespace shell
