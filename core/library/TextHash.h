#pragma once
// A quick hash of UTF-16 text for the library's large indexes (the path of
// every track, the values the cache rows share). Qt's own string hash is
// built for any input and costs several times more over 100,000 long paths;
// this one mixes eight bytes a step and still takes QHash's seed.
#include <QString>
#include <QStringView>

#include <cstdint>
#include <cstring>
#include <utility>

namespace vireo {

inline size_t textHash(QStringView text, size_t seed) noexcept
{
    const char16_t *p = text.utf16();
    size_t n = size_t(text.size());
    uint64_t h = uint64_t(seed) ^ (uint64_t(n) * 0x9E3779B97F4A7C15ull);
    auto mix = [&h](uint64_t w) {
        h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    };
    for (; n >= 4; n -= 4, p += 4) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        mix(w);
    }
    if (n) {
        uint64_t w = 0;
        std::memcpy(&w, p, n * 2);
        mix(w);
    }
    h = (h ^ (h >> 30)) * 0x94D049BB133111EBull;
    return size_t(h ^ (h >> 31));
}

// A QString key hashed with textHash, once: the table compares the kept
// hashes before the texts (a look-up that misses reads no text), and grows
// without reading every text again.
struct TextKey {
    explicit TextKey(QString t) noexcept : text(std::move(t)), hash(textHash(text, 0)) {}
    QString text;
    size_t hash;
    bool operator==(const TextKey &o) const noexcept { return hash == o.hash && text == o.text; }
};
inline size_t qHash(const TextKey &key, size_t seed = 0) noexcept
{
    return key.hash ^ seed;
}

// A QStringView key hashed with textHash.
struct TextViewKey {
    QStringView text;
    bool operator==(const TextViewKey &o) const noexcept { return text == o.text; }
};
inline size_t qHash(const TextViewKey &key, size_t seed = 0) noexcept { return textHash(key.text, seed); }

} // namespace vireo
