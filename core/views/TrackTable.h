#pragma once
// The rows of the main track list: borrowed tracks in the order a view added
// them, their cells made lazily by the store's row filler, and the column-click
// sort. The GUI wraps it in a QAbstractItemModel.
#include "core/views/TrackSource.h"

#include <QCollator>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace vireo::views {

// The columns of the track list, by position: the twelve of the tags, then
// the stream's length and bit rate.
struct TrackColumn {
    int Position;
    QString caption;
    int tag;         // 0: no tag (positions 0 and 1)
    int designWidth; // -1: fills the rest
    bool rightAligned;
};
inline constexpr int kTrackColumnCount = 14;
inline constexpr int kLengthPosition = 12, kBitRatePosition = 13;

// What the length and bit-rate columns show of a file's MPEG stream, read
// from its frame headers when such a cell is first shown.
struct StreamFacts {
    int milliseconds = -1;       // -1: unknown (no stream found, the file unreadable)
    int kbps = -1;               // the average of a VBR stream
    QString lengthText() const;  // "m:ss", "h:mm:ss"; empty when unknown
    QString bitRateText() const; // "128 kbps"; empty when unknown
};
using StreamReader = std::function<StreamFacts(const TID3ListItem *track)>;
// Reads the frame headers of the track's file (TMPEGaudio).
StreamFacts readStreamFacts(const TID3ListItem *track);
const std::vector<TrackColumn> &trackColumns();
// Position of the first column with that tag, or -1.
int columnPositionOfTag(int tag);

// The text comparison of the views: the user's locale, case-sensitive.
QCollator viewCollator();

class TrackTable {
public:
    TrackTable();

    void setRowFiller(RowFiller filler);
    // How the stream columns are read (readStreamFacts unless set).
    void setStreamReader(StreamReader reader);
    // Collation for the text columns (the user's locale unless set).
    void setCollator(const QCollator &collator);

    // Replaces the rows: one per track, in order, then sorts with the current sort key.
    void fill(const TrackList &tracks, bool markMissing, bool showV2);
    void clear();

    int rowCount() const { return int(m_order.size()); }
    // Row by display position (after sorting).
    TID3ListItem *track(int row) const;
    const TrackRow &row(int row) const;
    // Column position 0 is the image column (empty text); 1..11 are cells 0..10;
    // 12 and 13 the stream's length and bit rate (the file is read once a track).
    QString cellText(int row, int position) const;
    int imageIndex(int row) const;
    // Display position of the first row of a track, or -1.
    int rowOfTrack(const TID3ListItem *track) const;

    // Removes one row / every row of a track (a track the store is about to free).
    void removeRow(int row);
    void removeTrack(const TID3ListItem *track);
    // Makes the cells again (after a tag change), keeping rows and order.
    void refreshCells();

    // Sort key: 0 not sorted; position + 1 of the sort column, negative descending.
    int sortKey() const { return m_sortKey; }
    void setSortKey(int key);
    // A header click: the same column flips the direction, another sorts ascending.
    // A position outside 0..11 counts as 1.
    void columnClick(int position);
    int lastSortColumn() const { return m_lastSortColumn; }
    // From the settings; a value outside 0..11 becomes 1.
    void setLastSortColumn(int position);
    static int validSortColumn(int position);

    // Sorts the rows (stable: equal rows keep the order they were added in).
    void sort();

    // Compares two added rows by index under sort key k (<0, 0, >0), as the sort does.
    int compareRows(int addedA, int addedB, int key) const;

private:
    struct Entry {
        TID3ListItem *Track = nullptr;
        mutable std::optional<TrackRow> row;
        mutable std::optional<StreamFacts> stream;
    };
    const TrackRow &rowOfEntry(const Entry &e) const;
    const StreamFacts &streamOfEntry(const Entry &e) const;
    // The length or bit rate by which the stream columns sort (-1 unknown).
    int streamValue(const Entry &e, int position) const;

    void dropSortKeys();

    RowFiller m_filler;
    StreamReader m_streamReader;
    QCollator m_collator;
    // Collation keys of a text column's cells, made on the first sort by it.
    std::array<std::vector<QCollatorSortKey>, kTrackColumnCount> m_sortKeys;
    std::vector<Entry> m_entries;   // in the order added
    std::vector<int> m_order;       // display position -> entry index
    bool m_markMissing = false;
    bool m_showV2 = false;
    int m_sortKey = 0;
    int m_lastSortColumn = 1;
};

} // namespace vireo::views
