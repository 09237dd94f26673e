#pragma once
// "DM 출력 검색 조건": whom the DM list of report 13 is to hold, one tab per way of choosing.

#include "reports/forms/dm.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace reports {

class FrmQ13 : public QDialog {
    Q_OBJECT
public:
    // Shows the conditions' values (the defaults of a new run); "확인" writes them back.
    FrmQ13(DmConditions& conditions, QWidget* parent = nullptr);

    QComboBox* ComboQuery;
    QTabWidget* TabQuery;
    QLineEdit* MaskArea;
    std::array<QRadioButton*, 2> OptionBirth{};
    std::array<QLineEdit*, 2> MaskBirth{};
    QLineEdit* MaskReserve;
    QLineEdit* MaskVac;
    std::array<QRadioButton*, 2> OptionVaccine{};
    QCheckBox* CheckVac;
    QLineEdit* MaskMedi;
    std::array<QLineEdit*, 2> TextMedi{};
    std::array<QPushButton*, 2> CmdMedi{};
    QListWidget* ListMedi;
    QLineEdit* MaskDis;
    std::array<QLineEdit*, 2> TextDis{};
    std::array<QPushButton*, 2> CmdDis{};
    QListWidget* ListDis;
    std::array<QPushButton*, 2> CmdQuery{};

    // The Enter key in a code box: looks the code up.
    void lookUp(DmConditions::List list);
    void add(DmConditions::List list);
    void remove(DmConditions::List list);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DmConditions& c_;
    void refill(DmConditions::List list);
    // Puts the focus into the tab's first field (the age field when ages are chosen).
    void focusTab(int tab);
    void confirm();
    QLineEdit* codeBox(DmConditions::List l) const { return l == DmConditions::FeeList ? TextMedi[0] : TextDis[0]; }
    QLineEdit* nameBox(DmConditions::List l) const { return l == DmConditions::FeeList ? TextMedi[1] : TextDis[1]; }
    QListWidget* list(DmConditions::List l) const { return l == DmConditions::FeeList ? ListMedi : ListDis; }
};

// Report 13's condition dialog: FrmQ13 modal over `window`. False when cancelled.
bool showFrmQ13(framework::RunContext& ctx, framework::ConditionDialog& dialog, QObject* window);

} // namespace reports
