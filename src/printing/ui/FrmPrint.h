#pragma once
// "인쇄 미리보기": the pages of a grid's print, as the printer will print them.

#include "printing/gridprint.h"

#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;

namespace printing {

class FrmPrint : public QWidget {
    Q_OBJECT
public:
    // The preview shows at most this many pages (each is drawn ahead).
    static constexpr int MaxPreviewPages = 300;

    explicit FrmPrint(QWidget* parent = nullptr);
    ~FrmPrint() override;

    // The grid to preview and print, with its print properties and title.
    void setSource(const grid::Grid* grid, const PrintProps& props, const QString& title);
    const grid::Grid* SourceSpread() const { return source_; }
    PrintProps& props() { return props_; }
    QString SpTitle;

    QLabel* PanelPreview;
    std::array<QPushButton*, 6> CmdPreView{};
    QPrintPreviewWidget* SpPreview;

    void UpdatePage();
    void CmdPreView_Click(int index);
    int currentPage() const;
    int pageCount() const { return pages_; }

    // "인쇄" and "설정..." are answered by the main window.
    std::function<void(FrmPrint&)> print;
    std::function<void(FrmPrint&)> settings;

private:
    std::unique_ptr<QPrinter> printer_;
    const grid::Grid* source_ = nullptr;
    PrintProps props_;
    int pages_ = 0;
};

} // namespace printing
