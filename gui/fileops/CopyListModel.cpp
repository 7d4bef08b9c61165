/*
 * Shows a CopyList as a flat table for the copy tab's view. Column 0 holds each row's caption, a
 * tick icon once the row is copied, and the path as its tip. The other columns hold the row's
 * cells under the track list's captions. The model keeps no rows of its own and reads the list on
 * every call. Owners call reload after changing the list's length or order, and rowChanged after
 * marking one row.
 */
#include "gui/fileops/CopyListModel.h"

#include "core/fileops/CopyList.h"

#include <QApplication>
#include <QStyle>

namespace vireo::gui {

namespace {

// The cells under the track list's captions ("歌詞" … "ID3Info"): the last
// cell holds the tag version, so it is not captioned "No"; "No" heads the
// order number in front.
QStringList cellCaptions()
{
    return listRowCaptions();
}

} // namespace

CopyListModel::CopyListModel(CopyList &list, QObject *parent)
    : QAbstractTableModel(parent), m_list(list)
{
    // The icon is fetched once and reused for each copied row.
    m_copiedMark = QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton);
}

void CopyListModel::reload()
{
    // This is an empty reset: the view drops its rows and asks the list again through rowCount and
    // data.
    beginResetModel();
    endResetModel();
}

void CopyListModel::rowChanged(int row)
{
    // The range covers every column of the row, including column 0 where the tick icon appears.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int CopyListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_list.count();
}

int CopyListModel::columnCount(const QModelIndex &parent) const
{
    // One caption column comes in front of ListRowCellCount cells.
    return parent.isValid() ? 0 : 1 + ListRowCellCount;
}

QVariant CopyListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_list.count())
        return {};
    const CopyRow &row = m_list.at(index.row());
    if (role == Qt::DisplayRole) {
        if (index.column() == 0)
            return row.caption;
        // value gives an empty string when a row has fewer cells than there are columns.
        return row.cells.value(index.column() - 1);
    }
    if (role == Qt::DecorationRole && index.column() == 0 && row.copied)
        return m_copiedMark;
    if (role == Qt::ToolTipRole && index.column() == 0)
        return row.path();
    return {};
}

QVariant CopyListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == 0)
        return QStringLiteral("No");
    // The captions are built on the first call and shared by every model afterwards.
    static const QStringList captions = cellCaptions();
    return captions.value(section - 1);
}

} // namespace vireo::gui
