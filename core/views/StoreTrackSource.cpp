/*
 * Adapts a library store to the track-source interface. Without a store it reports no tracks, null
 * tracks, empty rows and false for both flags.
 */
#include "core/views/StoreTrackSource.h"

#include "core/library/LibraryStore.h"

namespace vireo::views {

qsizetype StoreTrackSource::trackCount() const { return m_store ? m_store->TrackCount() : 0; }

TID3ListItem *StoreTrackSource::trackAt(qsizetype index) const
{
    // Indexes outside 0..count-1 give null instead of reaching the store.
    return index >= 0 && index < trackCount() ? m_store->TrackAt(index) : nullptr;
}

bool StoreTrackSource::cacheOnly() const
{
    return m_store && m_store->CacheOnly();
}

bool StoreTrackSource::preferV2() const
{
    return m_store && m_store->PreferV2();
}

TrackRow StoreTrackSource::fillRow(const TID3ListItem *track, bool markMissing, bool showV2) const
{
    if (!m_store || !track)
        return {};
    // FillListRow only reads the track; the row merely borrows the pointer.
    return toTrackRow(m_store->FillListRow(const_cast<TID3ListItem *>(track), markMissing, showV2));
}

TrackRow toTrackRow(const ListRow &row)
{
    TrackRow out;
    out.imageIndex = row.imageIndex;
    // Cells beyond CellCount are dropped; when the row has fewer cells, the rest stay default.
    const qsizetype n = std::min<qsizetype>(row.cells.size(), TrackRow::CellCount);
    for (qsizetype i = 0; i < n; ++i)
        out.cells[size_t(i)] = row.cells[i];
    return out;
}

} // namespace vireo::views
