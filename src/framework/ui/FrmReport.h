#pragma once
// The report window: the title panel over the grid of the view shown (or the chart). It owns its
// document and, in the main window, the commands on it (ReportCommands).

#include "framework/reportdocument.h"

#include <QWidget>
#include <array>

class QChartView;
class QLabel;
class QStackedWidget;
class QTableView;

namespace core {
class Session;
}

namespace framework {

class GridModel;
class ReportCommands;
class ReportFrame;

class FrmReport : public QWidget {
    Q_OBJECT
public:
    // `frame`: the main window the commands reach (none: a window without commands).
    FrmReport(core::Session& session, ReportDocument* doc, ReportFrame* frame = nullptr, QWidget* parent = nullptr);
    ~FrmReport() override;

    ReportDocument* document() const { return doc_; }
    // Run, print, preview, exports, chart and the index jump; nullptr without a frame.
    ReportCommands* commands() const { return commands_; }
    QTableView* view(int i) const { return views_[size_t(i)]; }
    // Gives the keyboard to what the window shows (the grid in front, or the chart).
    void focusResult();
    // Makes the cell the current one and brings it into view (the grid's Action 0).
    void setActiveCell(int gridIndex, int row, int col);
    void refresh();
    QChartView* chartView() const { return chart_; }
    bool isUnloaded() const { return unloaded_; }

Q_SIGNALS:
    // Asked for by a refused close while the report runs (a window without a main window).
    void message(const QString& text);
    // The window is going (closed or destroyed), once.
    void unloaded();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    core::Session& s_;
    ReportDocument* doc_;
    QLabel* title_;
    QStackedWidget* stack_;
    QChartView* chart_;
    ReportCommands* commands_ = nullptr;
    ReportFrame* frame_ = nullptr;
    bool unloaded_ = false;
    void unload();
    std::array<QTableView*, ReportDocument::GridCount> views_{};
    std::array<GridModel*, ReportDocument::GridCount> models_{};
    void syncVisibility();
    void syncColumns(int i);
    void headerMenu(int gridIndex, const QPoint& pos);
};

} // namespace framework
