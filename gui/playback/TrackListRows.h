#pragma once
// The track list as the play commands take it: every row of the track table
// in display order (path, cells, image) and one selection flag per row.
#include "core/playback/PlayListPlayer.h"

#include <vector>

namespace vireo::views {
class TrackTable;
}

namespace vireo::gui {

QVector<PlayListEntry> trackTableRows(const views::TrackTable &table);
// One flag per row of a table of rowCount rows: whether the row is among `selected`.
std::vector<bool> selectedRowFlags(const QList<int> &selected, int rowCount);

} // namespace vireo::gui
