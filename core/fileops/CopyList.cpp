/*
 * Keeps the copy tab's rows in copy order and mirrors every row added or removed into the
 * planner's planned bytes: appendRows adds each row's size, removeRows subtracts it, and clear
 * zeroes both. Reordering swaps neighbouring rows and rewrites only their two captions.
 * removeTracks and relink find rows whose borrowed records are gone and send them through
 * removeRows, so their sizes leave planned too.
 */
#include "core/fileops/CopyList.h"

#include "core/library/TrackRecord.h"

#include <algorithm>

namespace vireo {

QString CopyRow::path() const
{
    return data ? data->FileName : QString();
}

int CopyList::appendRows(const std::vector<const ListRow *> &selectedInDisplayOrder)
{
    int appended = 0;
    m_rows.reserve(m_rows.size() + selectedInDisplayOrder.size());
    for (const ListRow *source : selectedInDisplayOrder) {
        if (!source || !source->data || source->imageIndex == RowImageMissing)
            continue;
        CopyRow row;
        row.data = source->data;
        row.cells = source->cells;
        row.imageIndex = source->imageIndex;
        row.Size = source->data->FileSize;
        // The caption is the 1-based position the row takes; with 3 rows already listed, the next
        // appended row gets "4".
        row.caption = QString::number(m_rows.size() + 1);
        m_planner.AddPlanned(row.Size);
        m_rows.push_back(std::move(row));
        ++appended;
    }
    return appended;
}

void CopyList::swapWithNext(int index)
{
    // Precondition: index + 1 < count(); moveUp and moveDown check this before calling.
    std::swap(m_rows[size_t(index)], m_rows[size_t(index) + 1]);
    m_rows[size_t(index)].caption = QString::number(index + 1);
    m_rows[size_t(index) + 1].caption = QString::number(index + 2);
}

int CopyList::moveUp(int index)
{
    if (index < 0 || index >= count())
        return -1;
    if (index == 0)
        return 0;
    // Moving row 3 up swaps rows 2 and 3, which renumbers them "3" and "4", and returns 2.
    swapWithNext(index - 1);
    return index - 1;
}

int CopyList::moveDown(int index)
{
    if (index < 0 || index >= count())
        return -1;
    if (index == count() - 1)
        return index;
    swapWithNext(index);
    return index + 1;
}

void CopyList::removeRows(std::vector<int> indexes)
{
    // Sorting and dropping duplicates keeps a repeated index from erasing a second, different row
    // and subtracting its size; {2, 0, 2} becomes {0, 2}, and row 2 goes before row 0.
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    // From the last to the first, so the positions stay valid.
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
        if (*it < 0 || *it >= count())
            continue;
        m_planner.RemovePlanned(m_rows[size_t(*it)].Size);
        m_rows.erase(m_rows.begin() + *it);
    }
}

void CopyList::clear()
{
    m_rows.clear();
    m_planner.ClearPlanned();
}

void CopyList::setCopied(int index, bool copied)
{
    if (index >= 0 && index < count())
        m_rows[size_t(index)].copied = copied;
}

QStringList CopyList::paths() const
{
    QStringList out;
    out.reserve(count());
    for (const CopyRow &row : m_rows)
        out << row.path();
    return out;
}

int CopyList::removeTracks(const std::vector<const TID3ListItem *> &tracks)
{
    std::vector<int> doomed;
    for (int i = 0; i < count(); ++i) {
        // Matches by record pointer, not by path, so only rows borrowing one of the given records
        // go.
        if (std::find(tracks.begin(), tracks.end(), m_rows[size_t(i)].data) != tracks.end())
            doomed.push_back(i);
    }
    removeRows(doomed);
    return int(doomed.size());
}

int CopyList::relink(const std::function<TID3ListItem *(const QString &path)> &find, bool keepRows)
{
    int changed = 0;
    std::vector<int> doomed;
    for (int i = 0; i < count(); ++i) {
        CopyRow &row = m_rows[size_t(i)];
        if (!row.data)
            continue;
        TID3ListItem *now = find(row.data->FileName);
        // row.data is not null here, so an equal pointer means the library still holds the same
        // record and the row is left as it is.
        if (now == row.data)
            continue;
        ++changed;
        // With keepRows and no record found, data becomes null: the row keeps its size in planned,
        // path() returns an empty string, and later relinks skip it.
        if (now || keepRows)
            row.data = now;
        else
            doomed.push_back(i);
    }
    removeRows(doomed);
    return changed;
}

} // namespace vireo
