/*
 * Keeps tracks in a vector of owned pointers, with a hash from each path to its vector position. A
 * removal leaves a null hole, and compact() closes the holes later, rewriting the hash positions
 * of the entries it moves, before any call that needs list-order positions (at, indexOf, remove).
 * Removed tracks go to a retired list instead of being freed, so pointers to them stay valid until
 * releaseRetired. findNear tries the few entries after a caller's cursor before the hash.
 */
#include "core/library/TID3List.h"

namespace vireo {

TID3List::~TID3List() = default;

void TID3List::compact() const
{
    if (m_holes == 0)
        return;
    // out trails i over live entries: with [A, null, B] and one hole, B moves to position 1, its
    // slot becomes 1, and the vector shrinks to 2.
    qsizetype out = 0;
    for (qsizetype i = 0; i < qsizetype(m_entries.size()); ++i) {
        if (!m_entries[i])
            continue;
        if (out != i) {
            m_entries[out] = std::move(m_entries[i]);
            m_slot[TextKey{m_entries[out]->FileName}] = out;
        }
        ++out;
    }
    m_entries.resize(out);
    m_holes = 0;
}

TID3ListItem *TID3List::at(qsizetype index) const
{
    // Count excludes holes, so the bound is on live entries; compacting then makes the vector
    // index equal the list position.
    if (index < 0 || index >= Count())
        return nullptr;
    compact();
    return m_entries[index].get();
}

QString TID3List::pathAt(qsizetype index) const
{
    const TID3ListItem *t = at(index);
    return t ? t->FileName : QString();
}

TID3ListItem *TID3List::find(const QString &path) const
{
    const auto it = m_slot.constFind(TextKey{path});
    // No compaction is needed: hash positions index the raw vector, holes included.
    return it == m_slot.cend() ? nullptr : m_entries[it.value()].get();
}

TID3ListItem *TID3List::nextTo(QStringView path, qsizetype &near) const
{
    // Positions here are those of the entries, holes included (the index's).
    const qsizetype n = qsizetype(m_entries.size());
    // Looks at no more than four positions from near (a negative near counts as 0) and compacts
    // nothing, so it changes no shared state.
    for (qsizetype k = qMax<qsizetype>(near, 0); k < n && k < near + 4; ++k) {
        TID3ListItem *t = m_entries[size_t(k)].get();
        if (t && QStringView(t->FileName) == path) {
            near = k + 1;
            return t;
        }
    }
    return nullptr;
}

TID3ListItem *TID3List::lookUp(const TextKey &key, qsizetype &near) const
{
    const auto it = m_slot.constFind(key);
    if (it == m_slot.cend())
        return nullptr;
    // Moving the cursor past the hash hit lets the next path in list order be found by nextTo.
    near = it.value() + 1;
    return m_entries[size_t(it.value())].get();
}

TID3ListItem *TID3List::findNear(const QString &path, qsizetype &near) const
{
    TID3ListItem *t = nextTo(path, near);
    return t ? t : lookUp(TextKey{path}, near);
}

TID3ListItem *TID3List::findNear(QStringView path, qsizetype &near) const
{
    TID3ListItem *t = nextTo(path, near);
    return t ? t : lookUp(TextKey{path.toString()}, near);
}

qsizetype TID3List::indexOf(const QString &path) const
{
    if (!m_slot.contains(TextKey{path}))
        return -1;
    // Compacts only after the membership check, so a missing path costs no compaction.
    compact();
    return m_slot.value(TextKey{path});
}

TID3ListItem *TID3List::add(std::unique_ptr<TID3ListItem> track)
{
    TID3ListItem *t = track.get();
    Q_ASSERT(!m_slot.contains(TextKey{t->FileName}));
    m_slot.insert(TextKey{t->FileName}, qsizetype(m_entries.size()));
    m_entries.push_back(std::move(track));
    return t;
}

TID3ListItem *TID3List::findOrAdd(const QString &path, int32_t date, bool *added)
{
    const qsizetype before = m_slot.size();
    // operator[] inserts a zero slot for a new path; the change in size tells which case applies,
    // and the reference is then set to the new position.
    qsizetype &slot = m_slot[TextKey{path}];
    const bool isNew = m_slot.size() != before;
    if (added)
        *added = isNew;
    if (!isNew)
        return m_entries[slot].get();
    slot = qsizetype(m_entries.size());
    m_entries.push_back(std::make_unique<TID3ListItem>(path, date));
    return m_entries.back().get();
}

int TID3List::rekey(const QList<QPair<QString, QString>> &oldToNew)
{
    QList<QPair<qsizetype, QString>> taken;
    // All old keys are unlinked first, so a swap A→B, B→A inserts both without either new key
    // already being taken.
    for (const auto &[from, to] : oldToNew) {
        const auto it = m_slot.constFind(TextKey{from});
        if (it == m_slot.cend())
            continue;
        taken.append({it.value(), to});
        m_slot.erase(it);
    }
    for (const auto &[slot, to] : taken)
        drop(to); // a stale entry of a file that is gone
    for (const auto &[slot, to] : taken) {
        m_entries[size_t(slot)]->FileName = to;
        m_slot.insert(TextKey{to}, slot);
    }
    return int(taken.size());
}

qsizetype TID3List::remove(const QString &path)
{
    if (!m_slot.contains(TextKey{path}))
        return -1;
    // Compacting before reading the slot makes the returned index a list position.
    compact();
    const qsizetype index = m_slot.value(TextKey{path});
    drop(path);
    return index;
}

bool TID3List::drop(const QString &path)
{
    const auto it = m_slot.constFind(TextKey{path});
    if (it == m_slot.cend())
        return false;
    const qsizetype slot = it.value();
    m_slot.erase(it);
    m_retired.push_back(std::move(m_entries[slot]));
    // Dropping the last entry shrinks the vector, so no hole is counted.
    if (slot == qsizetype(m_entries.size()) - 1)
        m_entries.pop_back();
    else
        ++m_holes;
    return true;
}

void TID3List::Clear()
{
    // Reserving up front keeps the loop from reallocating the retired list.
    m_retired.reserve(m_retired.size() + m_entries.size());
    for (auto &e : m_entries)
        if (e)
            m_retired.push_back(std::move(e));
    m_entries.clear();
    m_slot.clear();
    m_holes = 0;
}

void TID3List::releaseRetired()
{
    m_retired.clear();
    m_retired.shrink_to_fit();
}

void TID3List::reserve(qsizetype n)
{
    m_entries.reserve(n);
    m_slot.reserve(n);
}

} // namespace vireo
