/*
 * Exposes the browse TrackTable to a QTableView as a flat table. Column 0 shows only the row image
 * from the DataModule, and the other columns show the table's cell text, with alternating row
 * backgrounds and alignment per column. It holds no rows itself, so the owner calls rowsReplaced
 * when rows change and cellsChanged when only texts do.
 */
#include "gui/views/TrackListModel.h"

#include "gui/shell/DataModule.h"
#include "core/views/TrackTable.h"

namespace vireo::gui {

TrackListModel::TrackListModel(views::TrackTable &table, const DataModule &images, QObject *parent)
    : QAbstractTableModel(parent), m_table(table), m_images(images)
{
}

void TrackListModel::rowsReplaced()
{
    beginResetModel();
    endResetModel();
}

void TrackListModel::cellsChanged()
{
    // An empty table has no valid index, so nothing is emitted.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void TrackListModel::setRowColours(const QColor &odd, const QColor &even)
{
    m_odd = odd;
    m_even = even;
    // Only the background role is announced, so views repaint colours without rereading text.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

int TrackListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.rowCount();
}

int TrackListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : views::kTrackColumnCount;
}

QVariant TrackListModel::data(const QModelIndex &index, int role) const
{
    // Guards against rows the table no longer has before the view has been reset.
    if (!index.isValid() || index.row() >= m_table.rowCount())
        return {};
    const int row = index.row();
    const int col = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return col == 0 ? QVariant() : QVariant(m_table.cellText(row, col));
    case Qt::DecorationRole:
        return col == 0 ? QVariant(m_images.rowImage(m_table.imageIndex(row))) : QVariant();
    case Qt::BackgroundRole:
        // Zero-based odd rows (1, 3, and so on) take the first colour; even rows take the second
        // only when it is valid, and otherwise keep the view's own background.
        if (row % 2 == 1)
            return m_odd;
        return m_even.isValid() ? QVariant(m_even) : QVariant();
    case Qt::TextAlignmentRole:
        if (views::trackColumns()[size_t(col)].rightAligned)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant TrackListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= views::kTrackColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return views::trackColumns()[size_t(section)].caption;
    return {};
}

} // namespace vireo::gui
