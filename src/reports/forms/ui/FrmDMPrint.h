#pragma once
// "DM 출력": the DM list as mailing labels on one of four papers, with margins, a range of label
// blocks, a preview of the sheet and its print.

#include "core/printsettings.h"
#include "printing/printjobs.h"
#include "reports/forms/dm.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;
class QToolButton;

namespace reports {

class FrmDMPrint : public QWidget {
    Q_OBJECT
public:
    // `source`: the DM list (the report window's grid 0), followed: the window closes with it.
    // `dmOption`: 0 addresses only, 1 with memo halves. `host` prints the sheet.
    FrmDMPrint(core::Session& s, const framework::QueryState& q, printing::PrintHost* host, QWidget* parent = nullptr);
    ~FrmDMPrint() override;
    void setSource(const grid::Grid& source, int dmOption, QObject* owner);

    std::array<QToolButton*, 4> RibbonDM{};
    std::array<QLineEdit*, 4> TextMargin{};
    std::array<QLineEdit*, 2> TextRange{};
    std::array<QPushButton*, 3> CmdDM{};
    QLabel* PanelDM;
    QPrintPreviewWidget* SpPreview;

    void RibbonDM_Click(int paper);
    void CmdDM_Click(int index);
    int paper() const { return paper_; }
    const grid::Grid& SpPaper() const { return *sheet_; }
    const printing::PrintProps& props() const { return props_; }
    int pageCount() const { return pages_; }
    // Whether the range holds any label to print.
    bool hasLabels() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    core::Session& s_;
    const framework::QueryState& q_;
    printing::PrintHost* host_;
    std::unique_ptr<QPrinter> printer_; // without a host only: the sheet on A4

    std::shared_ptr<grid::Grid> sheet_;
    const grid::Grid* source_ = nullptr;
    // What the access log says of a print of the labels.
    framework::AccessRecord labelsRecord() const;
    QPointer<QObject> owner_;
    // The print settings the labels print with, taken from the report the labels come from,
    // and where they are stored.
    core::PrintSettings settings_;
    int psetReport_ = 0, psetView_ = 0;
    QMetaObject::Connection ownerGone_;
    int dmOption_ = 0, paper_ = -1, pages_ = 0;
    printing::PrintProps props_;
    // Takes margins and range from the boxes; false with a message when one is not a number.
    bool takeBoxes();
    void applyProps();
    void updateCaption();
};

// Opens the DM print window for the report window's list (print or preview alike: the window
// is both).
void showFrmDMPrint(const framework::PrintoutRequest& request, QObject* window);

} // namespace reports
