#pragma once
// What the track list shows and which of its rows are selected, for the
// commands that work on the selection (editing, playback, ReplayGain, the tag
// tools, the cover search, the file commands). The track-list controller
// answers; the commands never see its widgets.
#include <QList>

namespace vireo {
class TID3ListItem;
}

namespace vireo::gui {

class TrackSelection {
public:
    virtual ~TrackSelection() = default;
    // The selected rows, in display order.
    virtual QList<int> selectedRows() const = 0;
    // The tracks of the selected rows, in display order (rows without a track left out).
    virtual QList<TID3ListItem *> selectedTracks() const = 0;
    // The tracks of every row, in display order.
    virtual QList<TID3ListItem *> shownTracks() const = 0;
    // The selected tracks, or every row's when none is selected.
    QList<TID3ListItem *> selectedOrShownTracks() const
    {
        QList<TID3ListItem *> tracks = selectedTracks();
        return selectedRows().isEmpty() ? shownTracks() : tracks;
    }
    // The track of the current row, or null.
    virtual TID3ListItem *currentTrack() const = 0;
};

} // namespace vireo::gui
