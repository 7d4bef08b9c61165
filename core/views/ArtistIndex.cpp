#include "core/views/ArtistIndex.h"

#include "core/views/TextKeys.h"

#include "core/library/TrackRecord.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace vireo::views {

namespace {
// An ID3v1 field as it is stored: the same bytes read the same way give the
// same text, so a repeated album or artist is not decoded again.
struct FieldKey {
    std::array<char, 30> bytes;
    TextReading reading;
    bool operator==(const FieldKey &) const = default;
};
size_t qHash(const FieldKey &key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, QByteArrayView(key.bytes.data(), qsizetype(key.bytes.size())), int(key.reading));
}

// An ID3v2 value by the characters it holds: the values the cache shares
// between rows are one copy, found again without hashing their text.
struct SharedKey {
    const QChar *data;
    qsizetype size;
    bool operator==(const SharedKey &) const = default;
};
size_t qHash(const SharedKey &key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, quintptr(key.data), key.size);
}
} // namespace

ArtistIndex::ArtistIndex(const TrackSource &library, int preference)
{
    const qsizetype n = library.trackCount();
    m_album.resize(size_t(n));
    m_albumKey.resize(size_t(n));
    m_artistKey.resize(size_t(n));
    m_inCompilation.assign(size_t(n), 0);
    // A text's position in m_texts, added the first time it is met.
    auto positionOf = [this](const QString &text) {
        const auto it = m_positions.constFind(TextKey{text});
        if (it != m_positions.cend())
            return *it;
        const auto at = uint32_t(m_texts.size());
        m_texts.push_back(text);
        m_positions.insert(TextKey{text}, at);
        return at;
    };
    QHash<FieldKey, uint32_t> fields;
    auto v1Text = [&](const FixedText<30> &field) {
        const FieldKey key{field.raw(), field.reading()};
        const auto it = fields.constFind(key);
        if (it != fields.cend())
            return *it;
        const uint32_t at = positionOf(field.text());
        fields.insert(key, at);
        return at;
    };
    QHash<SharedKey, uint32_t> shared;
    auto v2Text = [&](const QString &value) {
        if (value.isEmpty())
            return positionOf(QString());
        const SharedKey key{value.constData(), value.size()};
        const auto it = shared.constFind(key);
        if (it != shared.cend())
            return *it;
        const uint32_t at = positionOf(value);
        shared.insert(key, at);
        return at;
    };
    // The fold key of a text, folded once per distinct text.
    std::vector<uint32_t> folded;
    constexpr uint32_t kNotFolded = UINT32_MAX;
    auto keyOf = [&](uint32_t text) {
        if (text >= folded.size())
            folded.resize(std::max<size_t>(m_texts.size(), size_t(text) + 1), kNotFolded);
        if (folded[text] == kNotFolded) {
            const uint32_t key = positionOf(foldKey(m_texts[text]));
            folded[text] = key;
        }
        return folded[text];
    };
    auto addTo = [this](uint32_t key, qsizetype track) {
        if (key >= m_byArtist.size())
            m_byArtist.resize(size_t(key) + 1);
        m_byArtist[key].push_back(track);
    };
    positionOf(QString()); // position 0: the empty text, the artist of a tag that is absent
    const bool v2First = preference == PreferV2;
    for (qsizetype i = 0; i < n; ++i) {
        const TID3ListItem *t = library.trackAt(i);
        // The preferred tag's album when present, else the other's, as PreferredAlbum.
        uint32_t album = 0;
        if (v2First ? t->HasV2 : !t->HasV1)
            album = t->HasV2 ? v2Text(t->V2.Album) : 0;
        else if (t->HasV1)
            album = v1Text(t->V1.Album);
        m_album[size_t(i)] = album;
        m_albumKey[size_t(i)] = keyOf(album);
        // The artist of each present tag: preference 1 gives the ID3v1 one
        // when present, preference 2 the ID3v2 one.
        uint32_t v1Key = 0, v2Key = 0;
        if (t->HasV1) {
            v1Key = keyOf(v1Text(t->V1.Artist));
            addTo(v1Key, i);
        }
        if (t->HasV2) {
            v2Key = keyOf(v2Text(t->V2.Artist));
            if (!t->HasV1 || v2Key != v1Key)
                addTo(v2Key, i);
        }
        // A track with no tag has the empty artist: it is listed with the
        // tracks whose artist is empty.
        if (!t->HasV1 && !t->HasV2)
            addTo(0, i);
        // The preferred artist is the preferred tag's when present, else the other's.
        m_artistKey[size_t(i)] = (v2First ? t->HasV2 : !t->HasV1) ? v2Key : v1Key;
        if (t->CompilationIndex != -1) {
            m_byCompilation[t->CompilationIndex].push_back(i);
            m_inCompilation[size_t(i)] = 1;
        }
    }
}

std::optional<uint32_t> ArtistIndex::keyId(const QString &text) const
{
    const auto it = m_positions.constFind(TextKey{text});
    if (it == m_positions.cend())
        return std::nullopt;
    return *it;
}

void ArtistIndex::laterMatches(qsizetype after, std::optional<uint32_t> artistKey, int compilation,
                               std::vector<qsizetype> &out, bool skipCompilations) const
{
    out.clear();
    static const std::vector<qsizetype> none;
    auto tail = [after](const std::vector<qsizetype> &v) {
        return std::upper_bound(v.begin(), v.end(), after);
    };
    const std::vector<qsizetype> &a = artistKey && *artistKey < m_byArtist.size() ? m_byArtist[*artistKey] : none;
    if (compilation == -1) {
        if (!skipCompilations) {
            out.assign(tail(a), a.end());
            return;
        }
        std::copy_if(tail(a), a.end(), std::back_inserter(out),
                     [this](qsizetype j) { return m_inCompilation[size_t(j)] == 0; });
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
