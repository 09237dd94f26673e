#pragma once
// "인쇄설정": the page, title and range settings of the current report and view.

#include <QDialog>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace core {
class Session;
}
namespace framework {
class ReportDocument;
}

namespace printing {

class FrmPSet : public QDialog {
    Q_OBJECT
public:
    // The print settings of the document, stored under its report and view.
    FrmPSet(core::Session& session, framework::ReportDocument& doc, QWidget* parent = nullptr);

    std::array<QRadioButton*, 3> OptOrientation{};
    std::array<QLineEdit*, 4> TextMargin{};
    std::array<QCheckBox*, 7> ChkOption{};
    QComboBox* ComboTitle;
    QLineEdit* TextTitle;
    std::array<QCheckBox*, 5> ChkTitle{};
    std::array<QRadioButton*, 2> OptRange{};
    std::array<QLineEdit*, 2> TextRange{};
    std::array<QPushButton*, 3> CmdSet{};

    // Called after the settings were taken and stored ("확인" and "적용"), to apply them to the
    // previewed grid.
    std::function<void()> applied;
    // A message about storing the settings, when there was a problem.
    QString lastProblem() const { return problem_; }

    // Takes the dialog's values into the print settings and stores them; false (with a message
    // and the focus on the box) when a box holds no number.
    bool take();

private:
    core::Session& s_;
    framework::ReportDocument& doc_;
    QString problem_;
    bool fixed_ = false; // the report's printout has a fixed layout
    void load();
    void changed();
};

} // namespace printing
