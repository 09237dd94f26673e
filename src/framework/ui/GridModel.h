#pragma once
// Shows a grid model in a Qt item view; the view asks for the visible cells. Cells are read only
// unless their column is made editable.

#include "core/grid/grid.h"

#include <QAbstractTableModel>

namespace framework {

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(grid::Grid* g, QObject* parent = nullptr) : QAbstractTableModel(parent), g_(g) {}
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : g_->MaxRows(); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : g_->MaxCols(); }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    void refresh() {
        beginResetModel();
        endResetModel();
    }
    grid::Grid* grid() const { return g_; }
    // Columns (1-based) the user may type into; a number typed into a column of `numeric` is
    // stored as the cell's value.
    void setEditable(const std::vector<int>& columns, const std::vector<int>& numeric = {}) {
        editable_ = columns;
        numeric_ = numeric;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    grid::Grid* g_;
    std::vector<int> editable_, numeric_;
};

} // namespace framework
