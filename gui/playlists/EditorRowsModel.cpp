/*
 * Presents the playlist editor's rows as a flat, read-only table model. Column 0 shows the row's
 * image, each later column shows one text cell, and every column gives the file name as its
 * tooltip. The owner calls rowsReplaced after the editor's rows change, so that views read the
 * whole table again.
 */
#include "gui/playlists/EditorRowsModel.h"

#include "core/playlists/PlaylistEditor.h"
#include "gui/shell/DataModule.h"

#include <QStringList>

namespace vireo::gui {

namespace {
const QStringList &captions()
{
    // The first caption is empty because column 0 holds only the image. The number of captions
    // fixes columnCount, and cell k of a row fills column k+1.
    static const QStringList c{QString(),
                               QStringLiteral("歌詞"),
                               QStringLiteral("フォルダ名"),
                               QStringLiteral("ファイル名"),
                               QStringLiteral("トラック"),
                               QStringLiteral("タイトル"),
                               QStringLiteral("アーティスト"),
                               QStringLiteral("アルバム"),
                               QStringLiteral("Year"),
                               QStringLiteral("Genre"),
                               QStringLiteral("Comment"),
                               QStringLiteral("ID3Info")};
    return c;
}
} // namespace

EditorRowsModel::EditorRowsModel(const std::vector<playlists::EditorRow> &rows, const DataModule &images,
                                 QObject *parent)
    : QAbstractTableModel(parent), m_rows(rows), m_images(images)
{
}

void EditorRowsModel::rowsReplaced()
{
    // The reset brackets no change of its own. It makes attached views drop their rows, selection
    // and scroll position, then query the counts and data again.
    beginResetModel();
    endResetModel();
}

int EditorRowsModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat, so a valid parent has no child rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int EditorRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(captions().size());
}

QVariant EditorRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const views::TrackRow &row = m_rows[size_t(index.row())].row;
    if (role == Qt::DisplayRole && index.column() > 0)
        return row.cells[size_t(index.column() - 1)];
    if (role == Qt::DecorationRole && index.column() == 0)
        return m_images.rowImage(row.imageIndex);
    if (role == Qt::ToolTipRole)
        return m_rows[size_t(index.row())].FileName;
    return {};
}

QVariant EditorRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < captions().size())
        return captions()[section];
    return {};
}

} // namespace vireo::gui
