/*
 * Keeps the duplicate search's per-file results in a QHash keyed by path and turns them into bytes
 * and back. render writes a header (an eight-byte tag, the format version, the entry count) and
 * then each entry's fields, and parse reads them back in the same order, rejecting the whole file
 * on any mismatch. load fills the hash from disk, and save writes it back only while m_dirty is
 * set; entry, retain, touch and a failed parse set it. Entries are matched to files by size and
 * modification time, so a changed file just misses in find.
 */
#include "core/duplicates/DuplicateCache.h"

#include "core/duplicates/DuplicateTexts.h"
#include "core/platform/FileAccess.h"
#include "core/platform/FileWriter.h"
#include "core/platform/Paths.h"

#include <QDataStream>
#include <QFile>
#include <QtEndian>

namespace vireo::duplicates {

namespace {

constexpr char kMagic[8] = {'V', 'I', 'R', 'E', 'O', 'D', 'U', 'P'};
// parse refuses every other version, so changing the field order in writeFacts, readFacts, render
// or parse needs this raised; an old cache is then dropped and written anew.
constexpr quint32 kVersion = 2;
// A fingerprint longer than this is no fingerprint of ours (about an hour).
constexpr quint32 kMaxItems = 30000;

void writeFacts(QDataStream &out, const StreamFacts &f)
{
    // The field order here and in readFacts is the file format; each int goes out as a fixed-size
    // Qt type, so the bytes do not depend on the platform's int.
    out << qint32(f.bitrate) << qint32(f.sampleRate) << f.seconds << f.vbr << qint32(f.vbrQuality)
        << qint32(f.encoderId) << f.encoder << f.hasCover << f.streamHeader << qint64(f.audioStart)
        << qint64(f.audioEnd) << f.headHash << qint64(f.presentBytes) << qint64(f.statedBytes);
}

void readFacts(QDataStream &in, StreamFacts &f)
{
    qint32 bitrate, rate, quality, encoder;
    qint64 start, end, present, stated;
    in >> bitrate >> rate >> f.seconds >> f.vbr >> quality >> encoder >> f.encoder >> f.hasCover >> f.streamHeader
        >> start >> end >> f.headHash >> present >> stated;
    f.bitrate = bitrate;
    f.sampleRate = rate;
    f.vbrQuality = quality;
    f.encoderId = encoder;
    f.audioStart = start;
    f.audioEnd = end;
    f.presentBytes = present;
    f.statedBytes = stated;
}

} // namespace

QString DuplicateCache::defaultFile()
{
    return programPath(u".dup");
}

void DuplicateCache::load(const QString &file, QString *problem)
{
    m_entries.clear();
    m_dirty = false;
    QByteArray bytes;
    // A missing file is no problem: the cache starts empty and clean, so save writes nothing until
    // an entry changes.
    if (!fileExists(file))
        return;
    // A file that exists but cannot be read leaves m_dirty false, so it is overwritten only if
    // later changes mark the cache dirty.
    if (!readWholeFile(file, bytes)) {
        if (problem)
            *problem = file + QStringLiteral(": ") + texts::cacheUnreadable();
        return;
    }
    QString why;
    if (!parse(bytes, &why)) {
        m_entries.clear();
        m_dirty = true; // written again in today's form
        if (problem)
            *problem = file + QStringLiteral(": ") + why;
    }
}

bool DuplicateCache::parse(const QByteArray &bytes, QString *problem)
{
    m_entries.clear();
    // 16 bytes is the smallest header: the 8-byte tag plus the version and the count, 4 bytes
    // each.
    if (bytes.size() < 16 || !bytes.startsWith(QByteArray(kMagic, 8))) {
        if (problem)
            *problem = texts::cacheForeign();
        return false;
    }
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    in.skipRawData(8);
    quint32 version = 0, count = 0;
    in >> version >> count;
    if (version != kVersion) {
        if (problem)
            *problem = texts::cacheOtherVersion(version);
        return false;
    }
    // Stops at the first read error; the check after the loop then discards every entry read so
    // far.
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString path;
        CachedFile e;
        qint64 size, mtime;
        quint8 print;
        quint32 items;
        in >> path >> size >> mtime >> e.factsRead >> e.noAudio;
        readFacts(in, e.facts);
        in >> e.audioHash >> print >> e.printProblem >> e.printSeconds >> items;
        // A print above 2 is no Print value (None, Made, Failed); an item count above kMaxItems is
        // refused before it sizes the vector.
        if (in.status() != QDataStream::Ok || print > 2 || items > kMaxItems) {
            in.setStatus(QDataStream::ReadCorruptData);
            break;
        }
        e.items.resize(items);
        // Items are raw little-endian words outside QDataStream's own byte order, 4 bytes each: 3
        // items take 12 bytes.
        if (items && in.readRawData(reinterpret_cast<char *>(e.items.data()), int(items * 4)) != int(items * 4)) {
            in.setStatus(QDataStream::ReadPastEnd);
            break;
        }
        for (uint32_t &v : e.items)
            v = qFromLittleEndian(v);
        e.size = size;
        e.mtimeNs = mtime;
        e.print = CachedFile::Print(print);
        m_entries.insert(path, std::move(e));
    }
    // Bytes left after the last counted entry also count as damage, so a file is taken only whole.
    if (in.status() != QDataStream::Ok || !in.atEnd()) {
        m_entries.clear();
        if (problem)
            *problem = texts::cacheDamaged();
        return false;
    }
    return true;
}

QByteArray DuplicateCache::render() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out.writeRawData(kMagic, 8);
    out << kVersion << quint32(m_entries.size());
    std::vector<uint32_t> le;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        const CachedFile &e = it.value();
        out << it.key() << qint64(e.size) << qint64(e.mtimeNs) << e.factsRead << e.noAudio;
        writeFacts(out, e.facts);
        out << e.audioHash << quint8(e.print) << e.printProblem << e.printSeconds << quint32(e.items.size());
        le.resize(e.items.size());
        for (size_t k = 0; k < e.items.size(); ++k)
            le[k] = qToLittleEndian(e.items[k]);
        out.writeRawData(reinterpret_cast<const char *>(le.data()), int(le.size() * 4));
    }
    return bytes;
}

Result DuplicateCache::save(const QString &file)
{
    if (!m_dirty)
        return Result::success();
    // m_dirty is cleared only after a successful write, so a failed save is tried again by the
    // next one.
    if (Result r = writeFileAtomically(file, render()); !r)
        return r;
    m_dirty = false;
    return Result::success();
}

CachedFile *DuplicateCache::find(const QString &path, int64_t size, int64_t mtimeNs)
{
    auto it = m_entries.find(path);
    // A stale entry stays in the hash; entry() overwrites it and retain() drops it.
    if (it == m_entries.end() || it->size != size || it->mtimeNs != mtimeNs)
        return nullptr;
    return &*it;
}

CachedFile &DuplicateCache::entry(const QString &path, int64_t size, int64_t mtimeNs)
{
    if (CachedFile *e = find(path, size, mtimeNs))
        return *e;
    // operator[] inserts a default entry for a new path; the reset also clears an old entry whose
    // file changed, so none of its facts, hash or fingerprint carry over.
    CachedFile &e = m_entries[path];
    e = CachedFile();
    e.size = size;
    e.mtimeNs = mtimeNs;
    m_dirty = true;
    return e;
}

void DuplicateCache::retain(const QSet<QString> &paths)
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (paths.contains(it.key())) {
            ++it;
        } else {
            it = m_entries.erase(it);
            m_dirty = true;
        }
    }
}

} // namespace vireo::duplicates
