#pragma once
// "사용수가변환 되돌리기": the conversions' backup folders, newest first, each with its time and
// files; the one chosen is checked, the user is asked, and its files are written back.

#include "reports/fees/conversionundo.h"

#include <QDialog>
#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

namespace core {
class Session;
}

namespace reports {

class FrmUndo : public QDialog {
    Q_OBJECT
public:
    explicit FrmUndo(core::Session& session, QWidget* parent = nullptr);

    QLabel* PanelQuery;
    QListWidget* ListFolders;
    QPushButton* CmdUndo;
    QPushButton* CmdClose;

    // The question before a restore (true: restore) and the telling of its outcome (`ok`: every
    // file holds what it held before); the window's own boxes unless set otherwise (tests).
    std::function<bool(const Undo& undo)> confirm;
    std::function<void(const QString& text, bool ok)> tell;

    // Fills the list from the clinic's backup folder.
    void refill();
    // Restores the folder chosen in the list.
    void undoChosen();

private:
    core::Session& s_;
    std::vector<BackupFolder> folders_;
};

// The window command: the dialog, modal over `window` (refused while the report runs).
void showFrmUndo(core::Session& session, framework::ReportDocument& doc, QObject* window);

} // namespace reports
