#pragma once
// TID3List: the library's tracks in the order they were added, each under its
// path, with a hash index so a lookup costs the same for 10 or 100,000 tracks.
// It owns its tracks and never frees one that a view may still borrow.
#include "core/library/TextHash.h"
#include "core/library/TrackRecord.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <vector>

namespace vireo {

class TID3List {
public:
    TID3List() = default;
    ~TID3List();
    TID3List(const TID3List &) = delete;
    TID3List &operator=(const TID3List &) = delete;

    // Paths of the two cache files.
    QString v1CacheFile;
    QString v2CacheFile;

    qsizetype Count() const { return qsizetype(m_entries.size()) - m_holes; }
    // The track at a position in list order; nullptr past the end.
    TID3ListItem *at(qsizetype index) const;
    // The path of the entry at a position (the track's FileName).
    QString pathAt(qsizetype index) const;
    // The entry of a path (exact comparison); nullptr when none.
    TID3ListItem *find(const QString &path) const;
    // The same, looked for first at `near` and the few entries after it, then
    // by the index; `near` becomes the place after the entry found. Paths
    // asked in the list's order (a scan finds files in the order the caches
    // kept from the last one) mostly cost a comparison, no hash. Only reads:
    // several threads may ask at once, each with its own `near` (start at 0).
    TID3ListItem *findNear(const QString &path, qsizetype &near) const;
    TID3ListItem *findNear(QStringView path, qsizetype &near) const;
    // The position of a path, or -1.
    qsizetype indexOf(const QString &path) const;

    // Appends a track under its FileName. The path must not be in the list.
    TID3ListItem *add(std::unique_ptr<TID3ListItem> track);
    // The entry of a path, or a new track (path, date) appended for it; one
    // look-up either way. added tells which.
    TID3ListItem *findOrAdd(const QString &path, int32_t date, bool *added = nullptr);
    // Gives the entries of paths new paths, in place (each record keeps its
    // position and address; views that borrow it show the new path). The
    // pairs are taken as one step, so files that swapped names swap
    // records. An entry left under a new path (a file gone before) is
    // retired. Pairs whose old path has no entry are passed over; returns
    // how many entries were re-keyed.
    int rekey(const QList<QPair<QString, QString>> &oldToNew);
    // Unlinks the entry of a path; the track stays allocated (retired) until
    // releaseRetired. Returns the position it had, or -1.
    qsizetype remove(const QString &path);
    // The same without the position: constant time, for the scan's many removals.
    bool drop(const QString &path);
    // Unlinks every entry; all tracks are retired.
    void Clear();
    // Frees the retired tracks: call only when no view borrows them any more.
    void releaseRetired();
    qsizetype retiredCount() const { return qsizetype(m_retired.size()); }

    void reserve(qsizetype n);

private:
    void compact() const;
    // findNear's two steps: the entries from `near` on, then the index.
    TID3ListItem *nextTo(QStringView path, qsizetype &near) const;
    TID3ListItem *lookUp(const TextKey &key, qsizetype &near) const;

    // nullptr entries are removed ones, closed up by the next compact().
    mutable std::vector<std::unique_ptr<TID3ListItem>> m_entries;
    mutable QHash<TextKey, qsizetype> m_slot; // path -> position in m_entries
    mutable qsizetype m_holes = 0;
    std::vector<std::unique_ptr<TID3ListItem>> m_retired;
};

} // namespace vireo
