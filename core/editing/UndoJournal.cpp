#include "core/editing/UndoJournal.h"

#include "core/formats/Id3v2Header.h"
#include "core/platform/FileAccess.h"
#include "core/platform/FileWriter.h"
#include "core/platform/OwnWrites.h"
#include "core/platform/Paths.h"
#include "core/platform/RewriteGroup.h"
#include "core/platform/Trash.h"
#include "core/platform/Wording.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <algorithm>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace vireo::editing {

namespace {

const char kMagic[] = "vireo-undo";

// How an entry's hashes are made. Entries of format 2 hold SHA-1; format 3
// holds XXH3-128, which costs a fraction of SHA-1 on the tags of thousands of
// files. The hashes only tell whether a file changed, they guard nothing.
enum class HashKind { Sha1, Xxh128 };
constexpr HashKind kWrittenHash = HashKind::Xxh128;
// Format 4 adds the permission bits of each file to format 3; format 5 adds
// moves, folders made and whole files kept; format 6 gives the lengths of the
// ends a save left.
constexpr char kWrittenFormat[] = "6";

QByteArray hexOf(const XXH128_hash_t &h)
{
    XXH128_canonical_t c;
    XXH128_canonicalFromHash(&c, h);
    return QByteArray(reinterpret_cast<const char *>(c.digest), sizeof c.digest).toHex();
}

QByteArray regionHash(const TagRegions &r, HashKind kind = kWrittenHash)
{
    if (kind == HashKind::Xxh128) {
        XXH3_state_t state;
        XXH3_128bits_reset(&state);
        XXH3_128bits_update(&state, r.head.constData(), size_t(r.head.size()));
        XXH3_128bits_update(&state, r.tail.constData(), size_t(r.tail.size()));
        XXH3_128bits_update(&state, r.audioEnds.constData(), size_t(r.audioEnds.size()));
        return hexOf(XXH3_128bits_digest(&state));
    }
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(r.head);
    h.addData(r.tail);
    h.addData(r.audioEnds);
    return h.result().toHex();
}

QByteArray audioHash(const TagRegions &r, HashKind kind = kWrittenHash)
{
    if (kind == HashKind::Xxh128)
        return hexOf(XXH3_128bits(r.audioEnds.constData(), size_t(r.audioEnds.size())));
    return QCryptographicHash::hash(r.audioEnds, QCryptographicHash::Sha1).toHex();
}

// The ends of the audio tell one file's audio from another's; tag writers
// never touch it.
constexpr int64_t kAudioProbe = 1024;
// The first read takes the ID3v2 header, a usual tag and the start of the audio at once.
constexpr int64_t kFirstRead = 16 * 1024;

QByteArray encodeText(const QString &s) { return QUrl::toPercentEncoding(s); }
QString decodeText(const QByteArray &b) { return QUrl::fromPercentEncoding(b); }

// One file of an entry: its bytes before the save and the state the save left.
struct FileLine {
    int64_t offset = 0, size = 0, head = 0, tail = 0;
    int mode = -1;
    QByteArray preHash, preAudio;
    bool hasPost = false;
    int64_t postSize = 0;
    int64_t postAudio = 0;
    int64_t postHead = -1, postTail = -1; // -1: found by reading the file (entries before format 6)
    QByteArray postHash;
    QString path;
};

// A move of a save ("M"), and a whole file kept before it was rewritten ("F", "Q").
struct MoveLine {
    int64_t size = 0;
    FileMove move;
};
struct WholeFileLine {
    int64_t offset = 0, size = 0;
    int mode = -1;
    QByteArray preHash, postHash;
    QString path;
};

struct ParsedEntry {
    bool ok = false;
    QDateTime time;
    QString description;
    HashKind hash = HashKind::Sha1;
    QList<FileLine> files; // one per path, in save order
    int changed = 0;       // files the save changed
    bool complete = false; // the save ran to its end
    QList<MoveLine> moves;
    QStringList madeFolders;
    QList<WholeFileLine> wholeFiles;
};

// Index lines: "B" before a file changes (offset, size, head and tail length
// of its kept bytes, the hash of its state and of its audio ends, path); "P"
// after the save changed it (size, audio length, hash of its state, the
// lengths of the ends that stand where the kept ones stood, path);
// "E" when the save ran to its end. Moves: "M" before the first (size, from,
// to); "K" a folder made; "F" a whole file before it is rewritten (offset,
// size, mode, hash, path) and "Q" after (hash, path).
ParsedEntry parseEntry(const QString &dir)
{
    ParsedEntry e;
    QFile f(dir + QStringLiteral("/index.tsv"));
    if (!f.open(QIODevice::ReadOnly))
        return e;
    const QList<QByteArray> lines = f.readAll().split('\n');
    if (lines.isEmpty())
        return e;
    const QList<QByteArray> head = lines[0].split('\t');
    if (head.size() < 4 || head[0] != kMagic)
        return e;
    if (head[1] == kWrittenFormat || head[1] == "5" || head[1] == "4" || head[1] == "3")
        e.hash = kWrittenHash;
    else if (head[1] != "2")
        return e; // a format this version does not know
    const int bColumns = head[1] == "3" || head[1] == "2" ? 8 : 9;
    e.time = QDateTime::fromString(QString::fromLatin1(head[2]), Qt::ISODateWithMs);
    e.description = decodeText(head[3]);
    QHash<QString, qsizetype> seen;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> c = lines[i].split('\t');
        if (c.size() == bColumns && c[0] == "B") {
            FileLine l;
            l.offset = c[1].toLongLong();
            l.size = c[2].toLongLong();
            l.head = c[3].toLongLong();
            l.tail = c[4].toLongLong();
            l.preHash = c[5];
            l.preAudio = c[6];
            if (bColumns == 9) {
                bool ok = false;
                l.mode = c[7].toInt(&ok, 8);
                if (!ok)
                    l.mode = -1;
            }
            l.path = decodeText(c[bColumns - 1]);
            if (!seen.contains(l.path)) { // a file's first bytes count
                seen.insert(l.path, e.files.size());
                e.files.append(l);
            }
        } else if ((c.size() == 5 || c.size() == 7) && c[0] == "P") {
            const auto it = seen.constFind(decodeText(c.last()));
            if (it == seen.cend())
                continue;
            FileLine &l = e.files[*it];
            if (!l.hasPost)
                ++e.changed;
            l.hasPost = true; // a file written twice: its last state
            l.postSize = c[1].toLongLong();
            l.postAudio = c[2].toLongLong();
            l.postHash = c[3];
            l.postHead = c.size() == 7 ? c[4].toLongLong() : -1;
            l.postTail = c.size() == 7 ? c[5].toLongLong() : -1;
        } else if (c.size() == 1 && c[0] == "E") {
            e.complete = true;
        } else if (c.size() == 4 && c[0] == "M") {
            e.moves.append({c[1].toLongLong(), {decodeText(c[2]), decodeText(c[3])}});
        } else if (c.size() == 2 && c[0] == "K") {
            e.madeFolders.append(decodeText(c[1]));
        } else if (c.size() == 6 && c[0] == "F") {
            bool ok = false;
            const int mode = c[3].toInt(&ok, 8);
            e.wholeFiles.append({c[1].toLongLong(), c[2].toLongLong(), ok ? mode : -1, c[4], {}, decodeText(c[5])});
        } else if (c.size() == 3 && c[0] == "Q") {
            for (WholeFileLine &w : e.wholeFiles)
                if (w.path == decodeText(c[2]))
                    w.postHash = c[1];
        }
        // Anything else is a line cut short by a crash.
    }
    e.ok = true;
    return e;
}

bool syncFile(QFile &f)
{
    return f.flush() && ::fdatasync(f.handle()) == 0;
}

} // namespace

// A file's regions with their hashes.
struct RegionState {
    TagRegions regions;
    QByteArray hash;
    QByteArray audio;
};

namespace {

// The journal's reads are a handful of system calls per file, and a rename
// touches thousands of files: they run on a few threads at once, each taking
// every n-th file, and the results come back in the order of the paths.
std::vector<RegionState> readStates(const QStringList &paths, const QList<KeptEnds> &lengths = {})
{
    std::vector<RegionState> out(size_t(paths.size()));
    const auto work = [&](qsizetype first, qsizetype step) {
        for (qsizetype i = first; i < paths.size(); i += step) {
            RegionState &s = out[size_t(i)];
            s.regions = i < lengths.size() ? readTagRegions(paths[i], lengths[i].head, lengths[i].tail)
                                           : readTagRegions(paths[i]);
            if (s.regions.ok) {
                s.hash = regionHash(s.regions);
                s.audio = audioHash(s.regions);
            }
        }
    };
    const qsizetype threads = paths.size() < 32 ? 1 : qsizetype(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    std::vector<std::thread> helpers;
    for (qsizetype t = 1; t < threads; ++t)
        helpers.emplace_back(work, t, threads);
    work(0, threads);
    for (std::thread &h : helpers)
        h.join();
    return out;
}

// Files are read in batches of this many, so that a save of any size holds
// only one batch of tag bytes in memory.
constexpr qsizetype kReadBatch = 256;

} // namespace

TagRegions readTagRegions(const QString &path)
{
    return readTagRegions(path, -1, -1);
}

TagRegions readTagRegions(const QString &path, int64_t headLength, int64_t tailLength)
{
    TagRegions r;
    FileReader f;
    if (!f.open(path))
        return r;
    r.size = f.size();
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        r.mode = int(st.st_mode & 07777);
    const QByteArray start = f.readAt(0, std::min(r.size, kFirstRead));
    // The tag's length as its header states it, as the writer takes it; one
    // that runs past the end of the file covers the whole file.
    if (headLength >= 0)
        r.headLength = headLength;
    else if (const auto header = Id3v2Header::parse(start))
        r.headLength = std::min(header->wholeLength(), r.size);
    // The last read takes the ID3v1 block and the end of the audio before it.
    const int64_t endLength = std::min(r.size, kAudioProbe + 128);
    const QByteArray end = f.readAt(r.size - endLength, endLength);
    if (tailLength >= 0)
        r.tailLength = tailLength;
    else if (r.size - r.headLength >= 128 && end.size() == endLength && end.right(128).startsWith("TAG"))
        r.tailLength = 128;
    if (r.headLength > r.size || r.tailLength > r.size - r.headLength || r.tailLength > endLength)
        return r; // not this file's lengths any more
    r.head = r.headLength <= start.size() ? start.left(r.headLength) : f.readAt(0, r.headLength);
    r.tail = end.right(r.tailLength);
    const int64_t audio = r.size - r.headLength - r.tailLength;
    const int64_t probe = std::min(audio, kAudioProbe);
    r.audioEnds = r.headLength + probe <= start.size() ? start.mid(r.headLength, probe)
                                                       : f.readAt(r.headLength, probe);
    // The end chunk starts at size - probe - 128 at the latest, so it holds the audio's last bytes.
    const int64_t lastAt = r.headLength + audio - probe - (r.size - endLength);
    r.audioEnds += lastAt >= 0 ? end.mid(lastAt, probe) : f.readAt(r.headLength + audio - probe, probe);
    r.ok = r.head.size() == r.headLength && r.tail.size() == r.tailLength && r.audioEnds.size() == 2 * probe;
    return r;
}

UndoJournal::UndoJournal(QString folder)
    : m_folder(folder.isEmpty() ? defaultFolder() : includeTrailingSlash(folder))
{
}

QString UndoJournal::defaultFolder()
{
    return programFolder() + QStringLiteral("undo/");
}

void UndoJournal::setLimits(int maxEntries, int64_t maxBytes)
{
    m_maxEntries = std::max(1, maxEntries);
    m_maxBytes = maxBytes;
}

QStringList UndoJournal::entryDirs() const
{
    QDir d(m_folder);
    QStringList names = d.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const QString &n) {
                                   bool ok = false;
                                   n.toLongLong(&ok);
                                   return !ok || n.size() != 8;
                               }),
                names.end());
    return names;
}

std::unique_ptr<UndoJournal::Recording> UndoJournal::begin(const QString &description)
{
    QDir().mkpath(m_folder);
    const QStringList dirs = entryDirs();
    const qlonglong next = dirs.isEmpty() ? 1 : dirs.last().toLongLong() + 1;
    const QString dir = m_folder + QStringLiteral("%1").arg(next, 8, 10, QLatin1Char('0'));
    auto rec = std::unique_ptr<Recording>(new Recording(*this, dir));
    QDir().mkpath(dir);
    rec->m_data.setFileName(dir + QStringLiteral("/data.bin"));
    rec->m_index.setFileName(dir + QStringLiteral("/index.tsv"));
    if (!rec->m_data.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || !rec->m_index.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        rec->m_failed = true;
        return rec;
    }
    rec->m_pending = QByteArray(kMagic) + '\t' + kWrittenFormat + '\t'
                   + QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toLatin1() + '\t'
                   + encodeText(description) + '\n';
    return rec;
}

UndoJournal::Recording::Recording(UndoJournal &journal, QString dir) : m_journal(journal), m_dir(std::move(dir)) {}

UndoJournal::Recording::~Recording()
{
    if (!m_committed)
        [[maybe_unused]] const Result r = commit();
}

bool UndoJournal::Recording::record(const QString &path, const RegionState &state)
{
    if (m_failed)
        return false;
    const TagRegions &r = state.regions;
    if (!r.ok)
        return false;
    const int64_t offset = m_data.pos();
    if (m_data.write(r.head) != r.head.size() || m_data.write(r.tail) != r.tail.size()) {
        m_failed = true;
        return false;
    }
    m_bytes += r.headLength + r.tailLength;
    m_kept.insert(path, Kept{r.size, state.hash, KeptEnds{r.size, r.headLength, r.tailLength}});
    m_pending += "B\t" + QByteArray::number(offset) + '\t' + QByteArray::number(r.size) + '\t'
               + QByteArray::number(r.headLength) + '\t' + QByteArray::number(r.tailLength) + '\t' + state.hash
               + '\t' + state.audio + '\t' + QByteArray::number(r.mode < 0 ? 0644 : r.mode, 8) + '\t'
               + encodeText(path) + '\n';
    return true;
}

// The kept bytes, then the lines that point into them, reach the disk.
bool UndoJournal::Recording::seal()
{
    noteWritten();
    if (m_failed)
        return false;
    if (!syncFile(m_data) || m_index.write(m_pending) != m_pending.size() || !syncFile(m_index)) {
        m_failed = true;
        return false;
    }
    m_pending.clear();
    return true;
}

bool UndoJournal::Recording::keepAll(const QStringList &paths)
{
    QStringList fresh;
    QSet<QString> seen;
    for (const QString &p : paths)
        if (!m_kept.contains(p) && !seen.contains(p)) {
            seen.insert(p);
            fresh.append(p);
        }
    for (qsizetype from = 0; from < fresh.size(); from += kReadBatch) {
        const QStringList batch = fresh.mid(from, kReadBatch);
        const std::vector<RegionState> states = readStates(batch);
        for (qsizetype i = 0; i < batch.size(); ++i)
            if (!record(batch[i], states[size_t(i)]) && m_failed)
                return false;
    }
    return seal();
}

bool UndoJournal::Recording::keep(const QString &path)
{
    if (m_kept.contains(path))
        return !m_failed;
    return record(path, readStates({path}).front()) && seal();
}

void UndoJournal::Recording::written(const QString &path, const EndsWritten &ends)
{
    const auto it = m_kept.find(path);
    if (m_failed || it == m_kept.end())
        return;
    // Where the kept ends lie now: each grew or shrank by what replaced its
    // part; ends that held the whole file still do.
    KeptEnds &k = it->now;
    const int64_t size = k.size - ends.oldHead - ends.oldTail + ends.newHead + ends.newTail;
    if (k.head + k.tail >= k.size)
        k = {size, size, 0};
    else
        k = {size, k.head - ends.oldHead + ends.newHead, k.tail - ends.oldTail + ends.newTail};
    // Read with the next sync or at the end, with the other written files at
    // once: a line lost to a crash leaves the file's "B" line, and undo then
    // compares the audio.
    m_written.append(path);
}

std::optional<KeptEnds> UndoJournal::Recording::kept(const QString &path) const
{
    const auto it = m_kept.constFind(path);
    if (it == m_kept.cend())
        return std::nullopt;
    return it->now;
}

// The state each written file was left in, for the lines that let undo tell
// a file another program changed since.
void UndoJournal::Recording::noteWritten()
{
    QStringList written = std::exchange(m_written, {});
    if (m_failed)
        return;
    written.removeDuplicates(); // a file written twice: its last state
    for (qsizetype from = 0; from < written.size(); from += kReadBatch) {
        const QStringList batch = written.mid(from, kReadBatch);
        QList<KeptEnds> lengths;
        for (const QString &p : batch)
            lengths.append(m_kept.constFind(p)->now); // written() takes only kept files
        const std::vector<RegionState> states = readStates(batch, lengths);
        for (qsizetype i = 0; i < batch.size(); ++i) {
            const TagRegions &r = states[size_t(i)].regions;
            const Kept &kept = *m_kept.constFind(batch[i]); // written() takes only kept files
            if (!r.ok)
                continue; // gone: nothing to put back
            if (r.size == kept.size && states[size_t(i)].hash == kept.hash)
                continue; // the save left the file as it was
            m_pending += "P\t" + QByteArray::number(r.size) + '\t'
                + QByteArray::number(r.size - r.headLength - r.tailLength) + '\t' + states[size_t(i)].hash + '\t'
                + QByteArray::number(r.headLength) + '\t' + QByteArray::number(r.tailLength) + '\t'
                + encodeText(batch[i]) + '\n';
            ++m_lines;
        }
    }
}

bool UndoJournal::Recording::keepMoves(const QList<FileMove> &moves)
{
    for (const FileMove &m : moves) {
        const FileStat st = statFile(m.from);
        m_pending += "M\t" + QByteArray::number(st.size) + '\t' + encodeText(m.from) + '\t' + encodeText(m.to) + '\n';
    }
    return seal();
}

void UndoJournal::Recording::moved()
{
    ++m_lines;
}

bool UndoJournal::Recording::keepDoneMoves(const QList<FileMove> &moves)
{
    for (const FileMove &m : moves) {
        const FileStat st = statFile(m.to);
        m_pending += "M\t" + QByteArray::number(st.size) + '\t' + encodeText(m.from) + '\t' + encodeText(m.to) + '\n';
        ++m_lines;
    }
    return seal();
}

void UndoJournal::Recording::folderMade(const QString &folder)
{
    m_pending += "K\t" + encodeText(folder) + '\n';
}

bool UndoJournal::Recording::keepFiles(const QStringList &paths)
{
    for (const QString &path : paths) {
        if (m_failed || m_keptFiles.contains(path))
            continue;
        QByteArray bytes;
        if (!readWholeFile(path, bytes))
            return false;
        struct stat st;
        const int mode = ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : 0644;
        const int64_t offset = m_data.pos();
        if (m_data.write(bytes) != bytes.size()) {
            m_failed = true;
            return false;
        }
        const QByteArray hash = hexOf(XXH3_128bits(bytes.constData(), size_t(bytes.size())));
        m_keptFiles.insert(path, hash);
        m_bytes += bytes.size();
        m_pending += "F\t" + QByteArray::number(offset) + '\t' + QByteArray::number(bytes.size()) + '\t'
                   + QByteArray::number(mode, 8) + '\t' + hash + '\t' + encodeText(path) + '\n';
    }
    return seal();
}

void UndoJournal::Recording::fileRewritten(const QString &path)
{
    QByteArray bytes;
    if (m_failed || !m_keptFiles.contains(path) || !readWholeFile(path, bytes))
        return;
    m_pending += "Q\t" + hexOf(XXH3_128bits(bytes.constData(), size_t(bytes.size()))) + '\t' + encodeText(path) + '\n';
    ++m_lines;
}

Result UndoJournal::Recording::commit()
{
    if (m_committed)
        return Result::success();
    m_committed = true;
    noteWritten();
    m_pending += "E\n";
    if (!m_failed && (m_index.write(m_pending) != m_pending.size() || !m_index.flush()))
        m_failed = true;
    m_data.close();
    m_index.close();
    if (m_failed || m_lines == 0) {
        QDir(m_dir).removeRecursively();
        m_journal.prune();
        if (m_failed)
            return Result::failure(ErrorCode::IoError,
                                   m_dir
                                       + say(QStringLiteral(": 取り消し用の記録を書き込めません"),
                                             QStringLiteral(": the undo journal could not be written")));
        return Result::success();
    }
    m_journal.prune();
    return Result::success();
}

void UndoJournal::prune()
{
    QStringList dirs = entryDirs();
    while (dirs.size() > m_maxEntries)
        QDir(m_folder + dirs.takeFirst()).removeRecursively();
    int64_t total = 0;
    QList<int64_t> sizes;
    for (const QString &d : dirs) {
        sizes.append(QFileInfo(m_folder + d + QStringLiteral("/data.bin")).size());
        total += sizes.last();
    }
    while (total > m_maxBytes && dirs.size() > 1) {
        total -= sizes.takeFirst();
        QDir(m_folder + dirs.takeFirst()).removeRecursively();
    }
}

QList<UndoEntryInfo> UndoJournal::list() const
{
    QList<UndoEntryInfo> out;
    const QStringList dirs = entryDirs();
    for (auto it = dirs.crbegin(); it != dirs.crend(); ++it) {
        const ParsedEntry e = parseEntry(m_folder + *it);
        if (!e.ok)
            continue;
        const int files = (e.changed ? e.changed : int(e.files.size())) + int(e.moves.size());
        out.append({*it, e.time, e.description, files,
                    QFileInfo(m_folder + *it + QStringLiteral("/data.bin")).size()});
    }
    return out;
}

namespace {

// Playlists the save rewrote go back when they still hold what it wrote.
void undoWholeFiles(const ParsedEntry &e, QFile &data, UndoOutcome &out)
{
    for (const WholeFileLine &w : e.wholeFiles) {
        if (w.postHash.isEmpty())
            continue; // never rewritten
        QByteArray now;
        const bool read = readWholeFile(w.path, now);
        const QByteArray hash = read ? hexOf(XXH3_128bits(now.constData(), size_t(now.size()))) : QByteArray();
        if (read && hash == w.preHash && hash != w.postHash) {
            out.filesRestored.append(w.path); // an undo that was interrupted put it back already
            continue;
        }
        if (!read || hash != w.postHash) {
            out.changedSince.append(w.path);
            continue;
        }
        QByteArray before;
        if (!data.seek(w.offset) || (before = data.read(w.size)).size() != w.size) {
            out.failed.append(w.path + QStringLiteral(": the undo journal entry is damaged"));
            continue;
        }
        if (const Result r = writeFileAtomically(w.path, before); !r) {
            out.failed.append(r.message());
            continue;
        }
        if (w.mode >= 0)
            ::chmod(QFile::encodeName(w.path).constData(), mode_t(w.mode));
        out.filesRestored.append(w.path);
    }
}

// Files go back where the save found them, newest move first; a file that is
// not where the save left it (or has another size) is left alone, one never
// moved is passed over. Folders the save made go when they are empty again.
void undoMoves(const ParsedEntry &e, UndoOutcome &out)
{
    QList<FileMove> back;
    for (auto it = e.moves.crbegin(); it != e.moves.crend(); ++it) {
        const FileStat to = statFile(it->move.to);
        if (to.isRegular && to.size == it->size) {
            back.append({it->move.to, it->move.from});
            if (ResultOf<QStringList> made = makeFolders(extractFileDir(it->move.from)); !made)
                out.failed.append(made.message());
        } else if (!to.exists && fileExists(it->move.from)) {
            continue; // the save stopped before this move
        } else {
            out.changedSince.append(it->move.to);
        }
    }
    const MoveBatchOutcome moved = moveFiles(back);
    for (int i : moved.moved) {
        out.moved.append(back[i]);
        forgetTrashEntry(back[i].from); // a file the save sent to the Trash leaves its list
    }
    for (const auto &[i, r] : moved.failed)
        out.failed.append(r.message());
    for (auto it = e.madeFolders.crbegin(); it != e.madeFolders.crend(); ++it)
        ::rmdir(QFile::encodeName(*it).constData());
}

// Files put back in groups (their bytes as the save left them kept first,
// so that an undo killed part way leaves each file as the save left it or
// as it was before); each file gets its permission bits back once written.
class RestoreGroup {
public:
    explicit RestoreGroup(UndoOutcome &out) : m_out(out) {}
    ~RestoreGroup() { write(); }
    void add(const FileLine &l, const QByteArray &before, const TagRegions &now)
    {
        const QByteArray head = before.left(l.head);
        const QByteArray tail = before.mid(l.head, l.tail);
        // An end that is already as it was stays unwritten.
        const FileEnd headEnd = now.head == head ? FileEnd() : FileEnd::replace(now.headLength, head);
        const FileEnd tailEnd = now.tail == tail ? FileEnd() : FileEnd::replace(now.tailLength, tail);
        const int mode = l.mode >= 0 && now.mode >= 0 && l.mode != now.mode ? l.mode : -1;
        if (!headEnd.change && !tailEnd.change) {
            written(l.path, mode);
            return;
        }
        if (Result r = m_group.add(l.path, headEnd, tailEnd, now.size); !r) {
            m_out.failed.append(r.message());
            return;
        }
        m_pending.append({l.path, mode});
        if (m_group.count() >= kGroupFiles || m_group.pendingBytes() >= kGroupBytes)
            write();
    }
    void write()
    {
        const QList<Result> results = m_group.flush();
        for (qsizetype i = 0; i < m_pending.size(); ++i) {
            if (const Result r = results.value(i); !r)
                m_out.failed.append(r.message());
            else
                written(m_pending[i].path, m_pending[i].mode);
        }
        m_pending.clear();
    }

private:
    static constexpr int kGroupFiles = 1000;
    static constexpr int64_t kGroupBytes = int64_t(64) << 20;
    struct Pending {
        QString path;
        int mode;
    };
    void written(const QString &path, int mode)
    {
        if (mode >= 0) {
            const OwnWriteScope own(path);
            ::chmod(QFile::encodeName(path).constData(), mode_t(mode));
        }
        m_out.restored.append(path);
    }
    UndoOutcome &m_out;
    RewriteGroup m_group;
    QList<Pending> m_pending;
};

// A file an interrupted undo left with one end put back and the other as the
// save left it: its audio is the one the save began with and one end holds
// its bytes from before the save. now becomes the file's regions then.
bool partlyPutBack(const FileLine &l, HashKind hash, const QByteArray &before, TagRegions &now)
{
    const QByteArray head = before.left(l.head), tail = before.mid(l.head, l.tail);
    for (const int64_t headLength : {l.head, l.postHead})
        for (const int64_t tailLength : {l.tail, l.postTail}) {
            const TagRegions r = readTagRegions(l.path, headLength, tailLength);
            if (r.ok && r.size - headLength - tailLength == l.size - l.head - l.tail && audioHash(r, hash) == l.preAudio
                && (r.head == head || r.tail == tail)) {
                now = r;
                return true;
            }
        }
    return false;
}

} // namespace

UndoOutcome UndoJournal::undoLast()
{
    UndoOutcome out;
    const QStringList dirs = entryDirs();
    if (dirs.isEmpty())
        return out;
    const QString dir = m_folder + dirs.last();
    const ParsedEntry e = parseEntry(dir);
    out.hadEntry = true;
    out.description = e.description;
    QFile data(dir + QStringLiteral("/data.bin"));
    if (!e.ok || !data.open(QIODevice::ReadOnly)) {
        out.failed.append(dir + QStringLiteral(": the undo journal entry cannot be read"));
        QDir(dir).removeRecursively();
        return out;
    }
    undoWholeFiles(e, data, out);
    undoMoves(e, out);
    RestoreGroup restores(out);
    for (auto it = e.files.crbegin(); it != e.files.crend(); ++it) {
        const FileLine &l = *it;
        // As the save found it: unchanged, or put back by an undo that was interrupted.
        const TagRegions pre = readTagRegions(l.path, l.head, l.tail);
        const bool asBefore = pre.ok && pre.size == l.size && regionHash(pre, e.hash) == l.preHash;
        if (asBefore && (e.complete || l.hasPost)) {
            if (l.hasPost)
                out.restored.append(l.path);
            continue;
        }
        QByteArray before;
        if (!data.seek(l.offset) || (before = data.read(l.head + l.tail)).size() != l.head + l.tail) {
            out.failed.append(l.path + QStringLiteral(": the undo journal entry is damaged"));
            continue;
        }
        TagRegions now;
        bool same = false;
        if (l.hasPost && l.postHead >= 0) {
            // Where the save left the ends it wrote; another program's change
            // shows in them or in the ends of the audio.
            now = readTagRegions(l.path, l.postHead, l.postTail);
            same = now.ok && now.size == l.postSize && regionHash(now, e.hash) == l.postHash;
            if (!same)
                same = partlyPutBack(l, e.hash, before, now);
        } else if (l.hasPost) {
            now = readTagRegions(l.path);
            same = now.ok && now.size == l.postSize && regionHash(now, e.hash) == l.postHash
                && now.size - now.headLength - now.tailLength == l.size - l.head - l.tail;
        } else {
            // The save did not change the file, or it stopped (a crash) before
            // noting that it did: then the file is put back when its audio is
            // the one the save began with.
            if (e.complete || asBefore || !(now = readTagRegions(l.path)).ok)
                continue;
            same = now.size - now.headLength - now.tailLength == l.size - l.head - l.tail
                && audioHash(now, e.hash) == l.preAudio;
        }
        if (!same) {
            out.changedSince.append(l.path);
            continue;
        }
        restores.add(l, before, now);
    }
    restores.write();
    data.close();
    // An entry some file could not be put back from stays, so the undo can
    // be tried again once the cause is gone; the files put back are then
    // found as the save found them.
    if (out.failed.isEmpty())
        QDir(dir).removeRecursively();
    return out;
}

} // namespace vireo::editing
