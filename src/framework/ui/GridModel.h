#pragma once
// Shows a grid model in a Qt item view. Reads only; the view asks for the visible cells.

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

private:
    grid::Grid* g_;
};

} // namespace framework
