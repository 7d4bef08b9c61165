/*
 * Holds the track-list rows as entries in the order they were added, plus m_order, which maps
 * display positions to entry indexes, so sorting and removal only rewrite that mapping. Each entry
 * caches its row from the row filler and its stream facts from the stream reader on first use;
 * setRowFiller, setStreamReader and refreshCells drop those caches. Text columns sort through
 * collation keys cached per column in m_sortKeys, which must stay index-aligned with m_entries:
 * fill, clear, setCollator and refreshCells drop them, and removeRow trims them. Sorting always
 * starts again from the added order and is stable.
 */
#include "core/views/TrackTable.h"

#include "core/views/ColumnTags.h"

#include "core/formats/MPEGaudio.h"
#include "core/library/TrackRecord.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace vireo::views {

// Built once, on the first call; each column's tag is read from trackcolumn::kTagOfPosition at the
// same position, and each Position equals its vector index.
const std::vector<TrackColumn> &trackColumns()
{
    constexpr auto tagAt = [](size_t position) { return trackcolumn::kTagOfPosition[position]; };
    static const std::vector<TrackColumn> columns = {
        {0, QString(), tagAt(0), 25, false},
        {1, QStringLiteral("歌詞"), tagAt(1), 30, false},
        {2, QStringLiteral("フォルダ名"), tagAt(2), 50, false},
        {3, QStringLiteral("ファイル名"), tagAt(3), 200, false},
        {4, QStringLiteral("Track"), tagAt(4), 20, true},
        {5, QStringLiteral("タイトル"), tagAt(5), 200, false},
        {6, QStringLiteral("アーティスト"), tagAt(6), 100, false},
        {7, QStringLiteral("アルバム"), tagAt(7), 200, false},
        {8, QStringLiteral("Year"), tagAt(8), 50, false},
        {9, QStringLiteral("Genre"), tagAt(9), 50, false},
        {10, QStringLiteral("Comment"), tagAt(10), 50, false},
        {11, QStringLiteral("ID3Info"), tagAt(11), -1, false},
        {12, QStringLiteral("長さ"), tagAt(12), 60, true},
        {13, QStringLiteral("ビットレート"), tagAt(13), 80, true},
    };
    return columns;
}

int columnPositionOfTag(int tag) { return trackcolumn::positionOfTag(tag); }

QCollator viewCollator()
{
    // Digits compare as characters with numeric mode off, so "10" sorts before "9".
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseSensitive);
    collator.setNumericMode(false);
    collator.setIgnorePunctuation(false);
    return collator;
}

namespace {
// Cells are shifted one from column positions (cell = position - 1), so the "Track" column at
// position 4 is cell 3.
constexpr int kTrackCell = 3;       // cell of the "Track" column
constexpr int kTrackSortKey = 5;    // its sort key (position 4 + 1)

// The "Track" cell holds a decimal number or nothing.
int trackNumberOf(const QString &cell) { return cell.toInt(); }
} // namespace

QString StreamFacts::lengthText() const
{
    if (milliseconds < 0)
        return QString();
    // Rounds to the nearest second: 61,500 ms gives 62 s, shown as "1:02"; 3,725,000 ms gives 3725
    // s, shown as "1:02:05".
    const int seconds = (milliseconds + 500) / 1000;
    if (seconds >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(seconds / 3600)
            .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
            .arg(seconds % 60, 2, 10, QChar(u'0'));
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar(u'0'));
}

QString StreamFacts::bitRateText() const
{
    return kbps < 0 ? QString() : QStringLiteral("%1 kbps").arg(kbps);
}

StreamFacts readStreamFacts(const TID3ListItem *track)
{
    StreamFacts facts;
    TMPEGaudio mpeg;
    // A null track, a file TMPEGaudio cannot analyse, or an invalid stream leaves both values at
    // -1.
    if (!track || !mpeg.Analyse(track->FileName) || !mpeg.IsValid())
        return facts;
    facts.milliseconds = int(std::lround(mpeg.Duration() * 1000.0));
    facts.kbps = mpeg.BitRate();
    return facts;
}

TrackTable::TrackTable() : m_streamReader(&readStreamFacts), m_collator(viewCollator()) {}

void TrackTable::setStreamReader(StreamReader reader)
{
    m_streamReader = std::move(reader);
    // Cached facts came from the old reader, so they are cleared and reread on the next use; the
    // current order is not redone.
    for (Entry &e : m_entries)
        e.stream.reset();
}

const StreamFacts &TrackTable::streamOfEntry(const Entry &e) const
{
    // Filled once per entry into the mutable cache so a const read can store it; with no reader
    // the entry stays unknown (-1, -1).
    if (!e.stream)
        e.stream = m_streamReader ? m_streamReader(e.Track) : StreamFacts{};
    return *e.stream;
}

int TrackTable::streamValue(const Entry &e, int position) const
{
    const StreamFacts &s = streamOfEntry(e);
    return position == kLengthPosition ? s.milliseconds : s.kbps;
}

void TrackTable::setRowFiller(RowFiller filler)
{
    m_filler = std::move(filler);
    refreshCells();
}

void TrackTable::setCollator(const QCollator &collator)
{
    m_collator = collator;
    // Keys made by the old collator cannot be compared with new ones, so all are dropped; the
    // order stays until sort() runs.
    dropSortKeys();
}

void TrackTable::dropSortKeys()
{
    for (auto &keys : m_sortKeys)
        keys.clear();
}

void TrackTable::fill(const TrackList &tracks, bool markMissing, bool showV2)
{
    // Kept for rowOfEntry, which passes them to the filler each time it makes a row later.
    m_markMissing = markMissing;
    m_showV2 = showV2;
    dropSortKeys();
    m_entries.clear();
    m_entries.reserve(tracks.size());
    for (TID3ListItem *t : tracks)
        m_entries.push_back(Entry{t, std::nullopt, std::nullopt});
    m_order.resize(m_entries.size());
    std::iota(m_order.begin(), m_order.end(), 0);
    sort();
}

void TrackTable::clear()
{
    dropSortKeys();
    m_entries.clear();
    m_order.clear();
}

const TrackRow &TrackTable::rowOfEntry(const Entry &e) const
{
    // With no filler the row is a default TrackRow: empty cells and image index 2 (kRowImageNone).
    if (!e.row)
        e.row = m_filler ? m_filler(e.Track, m_markMissing, m_showV2) : TrackRow{};
    return *e.row;
}

TID3ListItem *TrackTable::track(int row) const
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    return m_entries[size_t(m_order[size_t(row)])].Track;
}

const TrackRow &TrackTable::row(int row) const
{
    static const TrackRow empty;
    if (row < 0 || row >= rowCount())
        return empty;
    return rowOfEntry(m_entries[size_t(m_order[size_t(row)])]);
}

QString TrackTable::cellText(int r, int position) const
{
    if (position < 1 || position >= kTrackColumnCount || r < 0 || r >= rowCount())
        return QString();
    // The stream columns are not cells of the filler's row; they are read through the stream
    // cache.
    if (position == kLengthPosition || position == kBitRatePosition) {
        const StreamFacts &s = streamOfEntry(m_entries[size_t(m_order[size_t(r)])]);
        return position == kLengthPosition ? s.lengthText() : s.bitRateText();
    }
    // Text columns map to cell position - 1: position 5 reads cells[4].
    return row(r).cells[size_t(position - 1)];
}

int TrackTable::imageIndex(int r) const
{
    return row(r).imageIndex;
}

int TrackTable::rowOfTrack(const TID3ListItem *t) const
{
    // Scans display positions, so with duplicates the highest shown row is returned; linear in the
    // row count.
    for (int r = 0; r < rowCount(); ++r)
        if (track(r) == t)
            return r;
    return -1;
}

void TrackTable::removeRow(int r)
{
    if (r < 0 || r >= rowCount())
        return;
    const int entry = m_order[size_t(r)];
    // Entry indexes above the removed one shift down, so each built key vector drops the same
    // index, and m_order is renumbered: with order [3,1,4,0,2], removing row 0 (entry 3) gives
    // [1,4,0,2], then [1,3,0,2].
    m_entries.erase(m_entries.begin() + entry);
    for (auto &keys : m_sortKeys)
        if (!keys.empty())
            keys.erase(keys.begin() + entry);
    m_order.erase(m_order.begin() + r);
    for (int &o : m_order)
        if (o > entry)
            --o;
}

void TrackTable::removeTrack(const TID3ListItem *t)
{
    // Walks from the last row down so that a removal never shifts a row not yet visited.
    for (int r = rowCount() - 1; r >= 0; --r)
        if (track(r) == t)
            removeRow(r);
}

void TrackTable::refreshCells()
{
    dropSortKeys();
    for (Entry &e : m_entries) {
        e.row.reset();
        e.stream.reset(); // a file written again may hold another stream
    }
}

void TrackTable::setSortKey(int key)
{
    // Only stores the key, limited to -14..14; sort() must be called to apply it.
    m_sortKey = std::clamp(key, -kTrackColumnCount, kTrackColumnCount);
}

int TrackTable::validSortColumn(int position)
{
    return position >= 0 && position < kTrackColumnCount ? position : 1;
}

void TrackTable::setLastSortColumn(int position)
{
    m_lastSortColumn = validSortColumn(position);
}

void TrackTable::columnClick(int position)
{
    position = validSortColumn(position);
    // Key 6 (position 5 ascending) becomes -6 on a second click, while a click on position 7 gives
    // 8. Positions 0 and 1 give keys 1 and 2, which sort() leaves in added order.
    if (position + 1 == std::abs(m_sortKey))
        m_sortKey = -m_sortKey;
    else
        m_sortKey = position + 1;
    sort();
    m_lastSortColumn = position;
}

int TrackTable::compareRows(int a, int b, int key) const
{
    // a and b index m_entries in the added order, not display positions.
    const int k = std::abs(key);
    int result = 0;
    if (k <= 2) {
        // The image column's caption and the "歌詞" cell are always empty.
        result = 0;
    } else if (k == kLengthPosition + 1 || k == kBitRatePosition + 1) {
        // By value, unknown first.
        const int va = streamValue(m_entries[size_t(a)], k - 1), vb = streamValue(m_entries[size_t(b)], k - 1);
        // Unknown values are -1, so they come before every known length or rate.
        result = va < vb ? -1 : va > vb ? 1 : 0;
    } else if (k == kTrackSortKey) {
        // An empty cell compares below any number: a empty and b not gives 0 - 1 = -1; two empty
        // cells tie.
        const QString &ta = rowOfEntry(m_entries[size_t(a)]).cells[kTrackCell];
        const QString &tb = rowOfEntry(m_entries[size_t(b)]).cells[kTrackCell];
        // Rows without a number come first (and stay together, in the order added).
        if (ta.isEmpty() || tb.isEmpty())
            result = int(tb.isEmpty()) - int(ta.isEmpty());
        else
            result = trackNumberOf(ta) - trackNumberOf(tb);
    } else {
        // The key is position + 1 and the cell is position - 1, so cell = k - 2.
        const int cell = k - 2;
        result = m_collator.compare(rowOfEntry(m_entries[size_t(a)]).cells[size_t(cell)],
                                    rowOfEntry(m_entries[size_t(b)]).cells[size_t(cell)]);
    }
    // Negating for descending also moves the unknown and empty rows last.
    return key < 0 ? -result : result;
}

void TrackTable::sort()
{
    // Starting from the identity makes the result independent of the previous order.
    std::iota(m_order.begin(), m_order.end(), 0);
    const int k = std::abs(m_sortKey);
    // Key 0, the image column and the always-empty second column keep the added order.
    if (k <= 2 || m_entries.size() < 2)
        return;
    const bool descending = m_sortKey < 0;
    if (k == kLengthPosition + 1 || k == kBitRatePosition + 1) {
        // Values are gathered before sorting, so each comparison reads a plain number instead of
        // the stream cache.
        std::vector<int> value(m_entries.size());
        for (size_t i = 0; i < m_entries.size(); ++i)
            value[i] = streamValue(m_entries[i], k - 1);
        std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
            return descending ? value[size_t(a)] > value[size_t(b)] : value[size_t(a)] < value[size_t(b)];
        });
        return;
    }
    if (k == kTrackSortKey) {
        // -1 for an empty cell puts those rows before every number.
        std::vector<int> value(m_entries.size());
        for (size_t i = 0; i < m_entries.size(); ++i) {
            const QString &cell = rowOfEntry(m_entries[i]).cells[kTrackCell];
            // QString::toInt gives 0 for text that is not a decimal number, so such a cell sorts
            // as track 0.
            value[i] = cell.isEmpty() ? -1 : trackNumberOf(cell);
        }
        std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
            const bool ea = value[size_t(a)] < 0, eb = value[size_t(b)] < 0;
            if (ea || eb)
                return descending ? (eb && !ea) : (ea && !eb);
            return descending ? value[size_t(a)] > value[size_t(b)] : value[size_t(a)] < value[size_t(b)];
        });
        return;
    }
    const size_t cell = size_t(k - 2);
    std::vector<QCollatorSortKey> &keys = m_sortKeys[cell];
    // Rebuilt when the vector was dropped or never built; removeRow keeps an existing one the same
    // size as m_entries.
    if (keys.size() != m_entries.size()) {
        keys.clear();
        keys.reserve(m_entries.size());
        for (const Entry &e : m_entries)
            keys.push_back(m_collator.sortKey(rowOfEntry(e).cells[cell]));
    }
    std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
        const int c = keys[size_t(a)].compare(keys[size_t(b)]);
        return descending ? c > 0 : c < 0;
    });
}

} // namespace vireo::views
