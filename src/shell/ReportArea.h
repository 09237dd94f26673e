#pragma once
// The area of the report windows, with the arrangements of the "창" menu.

#include <QMdiArea>

namespace framework {
class FrmReport;
}

namespace shell {

class ReportArea : public QMdiArea {
    Q_OBJECT
public:
    explicit ReportArea(QWidget* parent);

    // The report window in front; nullptr when none (or it is going).
    framework::FrmReport* activeReport() const;
    // The open report window of the caption; nullptr when none.
    QMdiSubWindow* windowOf(const QString& caption) const;

    // "수평 바둑판식 배열", "수직 바둑판식 배열": the windows one above (beside) the other.
    void tileHorizontally();
    void tileVertically();
    // "아이콘 정렬": the minimised windows in a row along the bottom.
    void arrangeIcons();
    // "계단식 배열": each window a title bar below and to the right of the one before, every
    // title bar on screen (a column that would leave the area starts again at the top).
    void cascade();
};

} // namespace shell
