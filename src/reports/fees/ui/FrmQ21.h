#pragma once
// "등록 수가 검색 조건": the classifications report 21 lists, and whose fee master it reads.

#include "reports/fees/report21.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace reports {

class FrmQ21 : public QDialog {
    Q_OBJECT
public:
    FrmQ21(FeeListsDialog& state, QWidget* parent = nullptr);
    QCheckBox* CheckQuery;
    std::array<QPushButton*, 2> CmdQuery{};
    std::array<QLabel*, 5> PanelQuery{};
    std::array<QListWidget*, 5> ListQuery{};

private:
    FeeListsDialog& d_;
    bool syncing_ = false;
    void sync(int list);
};

// Report 21's condition dialog, modal over `window`; false when cancelled.
bool showFrmQ21(framework::RunContext& ctx, framework::ConditionDialog& dialog, QObject* window);

// Report 26's question before it writes: the files and lines that will change. True for "예".
bool confirmConversion(framework::RunContext& ctx, framework::ConditionDialog& dialog, QObject* window);

} // namespace reports
