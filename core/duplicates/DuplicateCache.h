#pragma once
// What the duplicate search learnt about each file, kept between runs in a
// file beside the tag caches ("vireo.dup"): the stream facts, the hash of
// the audio frames and the fingerprint, each with the file's size and
// modification time. An entry counts only while the file still has both; a
// file that changed is read again. A cache file that cannot be read is
// ignored (everything in it can be computed again).
#include "core/duplicates/AudioFacts.h"
#include "core/platform/Result.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <cstdint>
#include <vector>

namespace vireo::duplicates {

struct CachedFile {
    int64_t size = 0;
    int64_t mtimeNs = 0;
    // The stream facts are known (factsRead); or the file holds no MPEG
    // audio (noAudio, factsRead too).
    bool factsRead = false;
    bool noAudio = false;
    StreamFacts facts;
    QByteArray audioHash; // empty until computed
    enum class Print : uint8_t { None, Made, Failed };
    Print print = Print::None;
    // Why the decoder or the fingerprinter failed, in the words of the
    // front end that tried; empty when the facts say why (no audio, cut).
    QString printProblem;
    std::vector<uint32_t> items;
    double printSeconds = 0;
    // Not kept: why the file could not be read in this run (it is read
    // again in the next).
    QString readProblem;
};

class DuplicateCache {
public:
    // The cache file of the program folder.
    static QString defaultFile();

    // Reads the file; a missing file gives an empty cache, a damaged or
    // foreign one is ignored (the reason in *problem when given).
    void load(const QString &file, QString *problem = nullptr);
    // Writes the entries of the paths kept (retain) through a temporary file;
    // does nothing when nothing changed since the load.
    Result save(const QString &file);

    // The entry of a path when its file still has this size and time; null otherwise.
    CachedFile *find(const QString &path, int64_t size, int64_t mtimeNs);
    // The entry of a path, made anew (empty) when missing or stale. Making
    // an entry may move the others: a place taken from find() or entry()
    // holds only until the next entry made, load or retain.
    CachedFile &entry(const QString &path, int64_t size, int64_t mtimeNs);
    void touch() { m_dirty = true; }
    // Entries of other paths are dropped at the next save.
    void retain(const QSet<QString> &paths);
    qsizetype size() const { return m_entries.size(); }

    // The file's bytes, and the entries read back from them (tests and the fuzzer).
    QByteArray render() const;
    bool parse(const QByteArray &bytes, QString *problem = nullptr);

private:
    QHash<QString, CachedFile> m_entries;
    bool m_dirty = false;
};

} // namespace vireo::duplicates
