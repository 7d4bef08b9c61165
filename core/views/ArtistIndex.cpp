#include "core/views/ArtistIndex.h"

#include "core/views/TextKeys.h"

#include "core/library/TextHash.h"
#include "core/library/TrackRecord.h"

#include <algorithm>

namespace vireo::views {

ArtistIndex::ArtistIndex(const TrackSource &library, int preference)
{
    const qsizetype n = library.trackCount();
    m_album.resize(size_t(n));
    m_albumKey.resize(size_t(n));
    m_artistKey.resize(size_t(n));
    m_byArtist.reserve(n / 8 + 16);
    // A text's position in m_texts, added the first time it is met.
    QHash<TextKey, uint32_t> positions;
    auto positionOf = [&](const QString &text) {
        const auto it = positions.constFind(TextKey{text});
        if (it != positions.cend())
            return *it;
        const auto at = uint32_t(m_texts.size());
        m_texts.push_back(text);
        positions.insert(TextKey{text}, at);
        return at;
    };
    // The fold key of a text, folded once per distinct text.
    QHash<TextKey, uint32_t> folded;
    auto keyOf = [&](const QString &text) {
        const auto it = folded.constFind(TextKey{text});
        if (it != folded.cend())
            return *it;
        const uint32_t at = positionOf(foldKey(text));
        folded.insert(TextKey{text}, at);
        return at;
    };
    positionOf(QString()); // position 0: the empty text, the artist of a tag that is absent
    for (qsizetype i = 0; i < n; ++i) {
        const TID3ListItem *t = library.trackAt(i);
        const QString album = t->PreferredAlbum(preference);
        m_album[size_t(i)] = positionOf(album);
        m_albumKey[size_t(i)] = keyOf(album);
        // The artist of each present tag: preference 1 gives the ID3v1 one
        // when present, preference 2 the ID3v2 one.
        uint32_t v1Key = 0, v2Key = 0;
        if (t->HasV1) {
            v1Key = keyOf(t->PreferredArtist(1));
            m_byArtist[m_texts[v1Key]].push_back(i);
        }
        if (t->HasV2) {
            v2Key = keyOf(t->PreferredArtist(2));
            if (!t->HasV1 || v2Key != v1Key)
                m_byArtist[m_texts[v2Key]].push_back(i);
        }
        // The preferred artist is the preferred tag's when present, else the other's.
        const bool v2First = preference == 2;
        m_artistKey[size_t(i)] = (v2First ? t->HasV2 : !t->HasV1) ? v2Key : v1Key;
        if (t->CompilationIndex != -1)
            m_byCompilation[t->CompilationIndex].push_back(i);
    }
}

void ArtistIndex::laterMatches(qsizetype after, const QString &artistFold, int compilation,
                               std::vector<qsizetype> &out) const
{
    out.clear();
    static const std::vector<qsizetype> none;
    auto tail = [after](const std::vector<qsizetype> &v) {
        return std::upper_bound(v.begin(), v.end(), after);
    };
    const auto ai = m_byArtist.constFind(artistFold);
    const std::vector<qsizetype> &a = ai == m_byArtist.cend() ? none : ai.value();
    if (compilation == -1) {
        out.assign(tail(a), a.end());
        return;
    }
    const auto ci = m_byCompilation.constFind(compilation);
    const std::vector<qsizetype> &c = ci == m_byCompilation.cend() ? none : ci.value();
    std::set_union(tail(a), a.end(), tail(c), c.end(), std::back_inserter(out));
}

HiddenGenres::HiddenGenres(const QStringList &names)
{
    for (const QString &name : names)
        m_keys.insert(foldKey(name));
}

bool HiddenGenres::hides(const QString &genreName) const
{
    return !m_keys.isEmpty() && m_keys.contains(foldKey(genreName));
}

} // namespace vireo::views
