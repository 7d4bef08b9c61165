#pragma once
// Indexes of the library used by the tree builders: each track's preferred
// album, and which tracks match an artist name through either tag, so that
// "every later track that matches" is a lookup instead of a scan.
#include "core/library/TextHash.h"
#include "core/views/TrackSource.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace vireo::views {

class ArtistIndex {
public:
    ArtistIndex(const TrackSource &library, int preference);

    const QString &album(qsizetype i) const { return m_texts[m_album[size_t(i)]]; }
    // The fold keys of the track's album and preferred artist, as numbers
    // below keyCount(): equal keys, equal numbers.
    uint32_t albumKeyId(qsizetype i) const { return m_albumKey[size_t(i)]; }
    uint32_t artistKeyId(qsizetype i) const { return m_artistKey[size_t(i)]; }
    uint32_t keyCount() const { return uint32_t(m_texts.size()); }
    // The number of a text the library holds (a fold key, an album), if any.
    std::optional<uint32_t> keyId(const QString &text) const;

    // Positions after `after`, in library order and each once, of the tracks
    // whose present ID3v1 or ID3v2 artist has the fold key numbered
    // artistKey (none: no artist; a track without tags has the empty
    // artist), together with those of compilation group
    // `compilation` when it is not -1. With skipCompilations (an artist of
    // its own, compilation -1), tracks of any compilation are left out: they
    // are filed under the compilation node only.
    void laterMatches(qsizetype after, std::optional<uint32_t> artistKey, int compilation, std::vector<qsizetype> &out,
                      bool skipCompilations = false) const;

private:
    // Each distinct text once (albums and keys repeat over thousands of
    // tracks); the tracks hold positions in it.
    std::vector<QString> m_texts;
    QHash<TextKey, uint32_t> m_positions;
    std::vector<uint32_t> m_album;
    std::vector<uint32_t> m_albumKey;
    std::vector<uint32_t> m_artistKey;
    // By artist fold key number: the tracks in library order.
    std::vector<std::vector<qsizetype>> m_byArtist;
    QHash<int, std::vector<qsizetype>> m_byCompilation;
    std::vector<char> m_inCompilation; // by track: it belongs to a compilation
};

// The hidden-genre list, compared without regard to case.
class HiddenGenres {
public:
    explicit HiddenGenres(const QStringList &names);
    bool hides(const QString &genreName) const;
private:
    QSet<QString> m_keys;
};

} // namespace vireo::views
