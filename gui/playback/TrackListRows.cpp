/*
 * Copies the track table's rows, in display order, into play-list entries, and turns a list of
 * selected row numbers into one flag per row.
 */
#include "gui/playback/TrackListRows.h"

#include "core/library/TrackRecord.h"
#include "core/views/TrackTable.h"

#include <algorithm>

namespace vireo::gui {

QVector<PlayListEntry> trackTableRows(const views::TrackTable &table)
{
    QVector<PlayListEntry> out;
    out.reserve(table.rowCount());
    for (int r = 0; r < table.rowCount(); ++r) {
        TID3ListItem *track = table.track(r);
        // A row with no track is skipped, so after a skip the entry indices no longer match the
        // table's row numbers.
        if (!track)
            continue;
        PlayListEntry e;
        e.path = track->FileName;
        e.row.data = track;
        const views::TrackRow &row = table.row(r);
        e.row.cells = QStringList(row.cells.begin(), row.cells.end());
        e.row.imageIndex = row.imageIndex;
        out << e;
    }
    return out;
}

std::vector<bool> selectedRowFlags(const QList<int> &selected, int rowCount)
{
    // A negative rowCount gives an empty vector. Selected numbers outside 0..rowCount-1 are
    // ignored, and a duplicate only sets the same flag again.
    std::vector<bool> flags(size_t(std::max(rowCount, 0)), false);
    for (int row : selected)
        if (row >= 0 && row < rowCount)
            flags[size_t(row)] = true;
    return flags;
}

} // namespace vireo::gui
