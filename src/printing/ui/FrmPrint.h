#pragma once
// "인쇄 미리보기": the pages of a grid's print, as the printer will print them: laid out on the
// printer's own paper, as the print lays them out.

#include "framework/chart.h"
#include "printing/printjobs.h"

#include <QPointer>

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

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

    // `printer`: the printer the pages print on; the preview lays them out on its paper.
    explicit FrmPrint(QPrinter& printer, QWidget* parent = nullptr);
    ~FrmPrint() override;

    // The job to preview and print. The preview follows `owner` (the report window's document):
    // when it goes, the preview closes.
    // A composed printout brings which of its documents is shown, and how it is composed again
    // and printed whole.
    void setSource(const PrintJob& job, QObject* owner, const ComposedPreview& composed = {});
    const ComposedPreview& composed() const { return composed_; }
    const grid::Grid* SourceSpread() const { return job_.grid.get(); }
    const PrintJob& job() const { return job_; }
    QObject* owner() const { return owner_; }
    // Shows the job again with new print properties.
    void setProps(const PrintProps& props);
    // Shows a chart instead of a grid (one landscape page), following `owner` as above.
    void setChart(const framework::ChartData& chart, QObject* owner);
    bool showsChart() const { return chart_.has_value(); }
    const framework::ChartData* chart() const { return chart_ ? &*chart_ : nullptr; }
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
    PrintJob job_;
    ComposedPreview composed_;
    std::optional<framework::ChartData> chart_;
    QPointer<QObject> owner_;
    void follow(QObject* owner);
    QMetaObject::Connection ownerGone_;
    int pages_ = 0;
};

} // namespace printing
