#pragma once
// "수가 사용 검색 조건": the dialog in which the user picks the fee items report 22 looks for.

#include "framework/generators.h"
#include "reports/fees/feepicker.h"

#include <QDialog>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace core {
class Session;
}

namespace reports {

class FrmQ22 : public QDialog {
    Q_OBJECT
public:
    FrmQ22(core::Session& session, FeePicker& picker, QWidget* parent = nullptr);
    // The progress panel of the main window (0..100).
    std::function<void(int)> progress = [](int) {};
    // Asked when more than 500 items match: how many to list (the input box).
    std::function<int(int count)> askLimit;

    QComboBox* ComboQuery;
    std::array<QPushButton*, 2> CmdQuery{};
    QCheckBox* CheckQuery;
    std::array<QRadioButton*, 4> OptionQuery{};
    std::array<QListWidget*, 3> ListQuery{};
    std::array<QPushButton*, 4> CmdFind{};
    std::array<QLineEdit*, 2> TextFind{};

    void FindFromMedi();
    void FindFromSelect();
    void FindFromMediSingle();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    core::Session& s_;
    FeePicker& picker_;
    void OptionQuery_Click(int index);
    int listed_ = -1; // the category whose fee items the found list shows
    // Runs a handler's work; a database problem is shown, and the dialog stays open.
    void guarded(const std::function<void()>& action);
    void showPicked();
    void addFound(const QStringList& lines);
};

// Report 22's condition dialog: FrmQ22 over the run's fee picker, modal over `window`.
bool showFrmQ22(framework::RunContext& ctx, framework::ConditionDialog& dialog, QObject* window);

} // namespace reports
