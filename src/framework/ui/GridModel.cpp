#include "framework/ui/GridModel.h"

#include "framework/gridactions.h"

#include <QBrush>
#include <QColor>
#include <QFont>

namespace framework {

static QColor rgb(qint64 v) {
    return QColor(int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff));
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    const int r = index.row() + 1, c = index.column() + 1;
    switch (role) {
    case Qt::DisplayRole:
        return g_->Text(r, c);
    case Qt::EditRole:
        // A masked registration number never leaves the grid whole, not even to an editor.
        if (g_->Style(r, c).registrationNumber && !g_->ShowsWholeIds()) return g_->Text(r, c);
        return g_->RawText(r, c);
    case Qt::TextAlignmentRole: {
        const grid::Align a = g_->Style(r, c).align;
        if (a == grid::Align::Left) return int(Qt::AlignLeft | Qt::AlignVCenter);
        if (a == grid::Align::Center) return int(Qt::AlignCenter);
        if (a == grid::Align::Right || g_->IsNumeric(r, c)) return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    case Qt::FontRole: {
        const grid::CellStyle s = g_->Style(r, c);
        if (!s.bold && !s.underline && s.fontSize <= 0) return {};
        QFont f;
        f.setBold(s.bold);
        f.setUnderline(s.underline);
        if (s.fontSize > 0) f.setPointSizeF(s.fontSize);
        return f;
    }
    case Qt::BackgroundRole: {
        const qint64 b = g_->Style(r, c).back;
        return b == grid::NoColor ? QVariant() : QVariant(QBrush(rgb(b)));
    }
    case Qt::ForegroundRole: {
        const grid::CellStyle s = g_->Style(r, c);
        if (s.fore != grid::NoColor) return QVariant(QBrush(rgb(s.fore)));
        // A tinted cell (a total row) sets its text colour too: the desktop's text colour may be
        // white (a dark theme) on the fixed pale tint.
        return s.back == grid::NoColor ? QVariant() : QVariant(QBrush(Qt::black));
    }
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole) return {};
    return o == Qt::Horizontal ? columnHeaderText(*g_, section + 1) : rowHeaderText(*g_, section + 1);
}

} // namespace framework

namespace framework {

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && std::find(editable_.begin(), editable_.end(), index.column() + 1) != editable_.end())
        f |= Qt::ItemIsEditable;
    return f;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    const int r = index.row() + 1, c = index.column() + 1;
    const QString text = value.toString().trimmed();
    if (text.isEmpty()) {
        g_->SetText(r, c, QString());
    } else if (std::find(numeric_.begin(), numeric_.end(), c) != numeric_.end()) {
        bool ok = false;
        const double v = text.toDouble(&ok);
        if (!ok) return false; // not a number: the cell keeps what it held
        g_->SetValue(r, c, v);
    } else {
        g_->SetText(r, c, text);
    }
    Q_EMIT dataChanged(index, index);
    return true;
}

} // namespace framework
