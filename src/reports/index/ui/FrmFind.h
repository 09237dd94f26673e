#pragma once
// "색인": the patient index window. Finds patients by the beginning of their chart number,
// registration number or name, and hands the chosen one back.

#include "reports/index/patientindex.h"

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QTableView;

namespace framework {
class GridModel;
}

namespace reports {

class FrmFind : public QDialog {
    Q_OBJECT
public:
    FrmFind(core::Session& s, const framework::QueryState& q, QWidget* parent = nullptr);

    std::array<QLineEdit*, 2> MaskFind{}; // chart number, registration number
    QLineEdit* TextFind;
    QLabel* PanelPercent;
    QTableView* SpFind;
    const grid::Grid& grid() const { return grid_; }

    // Searches in a mode (0 chart number, 1 registration number, 2 name).
    void FindIt(int mode);
    // Takes the active row as the choice (Enter or a double-click in the grid).
    void choose();
    // The chart number of the patient chosen; "" when the index was closed without a choice.
    const QString& chosen() const { return chosen_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    core::Session& s_;
    const framework::QueryState& q_;
    grid::Grid grid_;
    framework::GridModel* model_;
    QString chosen_;
};

} // namespace reports
