#include "core/library/ScanJob.h"

#include "core/library/EventLog.h"
#include "core/platform/DirectoryWalker.h"
#include "core/platform/FileAccess.h"
#include "core/platform/Paths.h"

#include <QFile>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace vireo {

// Files are read in chunks of this many found files: small enough that the
// readers start while the search is young, large enough that handing them
// over costs nothing.
constexpr qsizetype kChunkFiles = 256;

struct ScanJob::Chunk {
    ScanBatch files;
    std::vector<qsizetype> toRead; // positions in files
    bool done = false;             // sorted and read; under the readers' mutex
};

// Sorts a chunk's files into known and to be read: the library's look-ups
// of a whole tree cost as much as its walk, so they are shared among the
// workers instead of waiting on one thread after the walk.
void ScanJob::decide(Chunk &c)
{
    qsizetype near = 0;
    for (qsizetype i = 0; i < qsizetype(c.files.size()); ++i) {
        ScannedFile &s = c.files[size_t(i)];
        std::optional<int32_t> date;
        bool sameStamp = true;
        if (m_knownTrack) {
            s.hint = m_knownTrack(s.file.path, near);
            if (s.hint) {
                date = s.hint->FileDate;
                sameStamp = !s.hint->stamp || !s.file.stamp || s.hint->stamp == s.file.stamp;
            }
        } else if (m_known) {
            date = m_known(s.file.path); // the stamps are compared when the batch is taken
        }
        if (!date || *date != s.file.date || !sameStamp) {
            s.hint = nullptr;
            c.toRead.push_back(i);
        } else if (s.hint && s.hint->FileName == s.file.path) {
            // The found path becomes the record's own copy: one string
            // for the two, and the look-up when the batch is taken compares
            // a string with itself.
            s.file.path = s.hint->FileName;
        }
    }
    m_toRead.fetch_add(qsizetype(c.toRead.size()), std::memory_order_relaxed);
}

// The worker threads: they sort the chunks into known and to be read first
// (every look-up in the library is over before the first batch is handed
// out, so the caller may change the library with it), then read the files
// of each chunk that need reading.
struct ScanJob::Readers {
    explicit Readers(ScanJob &job) : job(job) {}

    void start(int count)
    {
        for (int i = 0; i < count; ++i)
            threads.emplace_back([this] { work(); });
    }
    void add(Chunk *c)
    {
        {
            std::lock_guard lock(mutex);
            toDecide.push_back(c);
            ++added;
        }
        wake.notify_one();
    }
    // No more chunks come: the workers end once the queues are empty.
    void close()
    {
        {
            std::lock_guard lock(mutex);
            closed = true;
        }
        wake.notify_all();
    }
    // Waits until every chunk added so far is sorted.
    void waitDecided()
    {
        std::unique_lock lock(mutex);
        advanced.wait(lock, [this] { return decidedCount == added; });
    }
    // Waits until a chunk is sorted and read.
    void waitDone(const Chunk &c)
    {
        std::unique_lock lock(mutex);
        advanced.wait(lock, [&c] { return c.done; });
    }
    void join()
    {
        close();
        for (std::thread &t : threads)
            t.join();
        threads.clear();
    }

    void work()
    {
        for (;;) {
            Chunk *c = nullptr;
            bool sort = false;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return closed || !toDecide.empty() || !toRead.empty(); });
                if (!toDecide.empty()) {
                    c = toDecide.front();
                    toDecide.pop_front();
                    sort = true;
                } else if (!toRead.empty()) {
                    c = toRead.front();
                    toRead.pop_front();
                } else {
                    return;
                }
            }
            if (sort) {
                job.decide(*c);
                // Once done, the chunk belongs to the thread that hands it out.
                const bool reading = !c->toRead.empty();
                {
                    std::lock_guard lock(mutex);
                    ++decidedCount;
                    if (reading)
                        toRead.push_back(c);
                    else
                        c->done = true;
                }
                advanced.notify_all();
                if (reading)
                    wake.notify_one();
                continue;
            }
            read(*c);
            {
                std::lock_guard lock(mutex);
                c->done = true;
            }
            advanced.notify_all();
        }
    }

    void read(Chunk &c)
    {
        // The files of a folder follow one another: each is opened relative
        // to its folder, opened once, instead of by its whole path.
        Folder folder;
        for (qsizetype at : c.toRead) {
            ScannedFile &f = c.files[size_t(at)];
            if (job.m_cancel.load(std::memory_order_relaxed)) {
                f.status = ScannedFile::State::Skipped;
                continue;
            }
            const QString &path = f.file.path;
            const qsizetype slash = path.lastIndexOf(u'/');
            FileReader file;
            Result opened;
            if (slash >= 0 && folder.open(QStringView(path).left(slash + 1)))
                opened = file.openAt(folder.fd, QFile::encodeName(path.mid(slash + 1)).constData(), path);
            else
                opened = file.open(path);
            if (!opened) {
                // Found and gone before it was read: no empty record takes
                // the place of what the library knows of it.
                f.problems.append(opened.message());
                f.status = ScannedFile::State::Skipped;
                continue;
            }
            f.Track = readTrackFrom(HeadFirst(file), path, f.file.date, &f.problems);
            f.Track->stamp = f.file.stamp;
            f.status = ScannedFile::State::Read;
            job.m_read.fetch_add(1, std::memory_order_relaxed);
        }
    }

    // The folder of the files being read, open for openat.
    struct Folder {
        QString path;
        int fd = -1;
        bool open(QStringView folder)
        {
            if (fd >= 0 && folder == path)
                return true;
            if (fd >= 0)
                ::close(fd);
            path = folder.toString();
            fd = ::open(QFile::encodeName(path).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            return fd >= 0;
        }
        ~Folder()
        {
            if (fd >= 0)
                ::close(fd);
        }
    };

    // A file read for its tags: its first block is read at once, and every
    // read inside it (a small tag's header and frames, the whole of a small
    // file) is served from that one call.
    class HeadFirst final : public ByteSource {
    public:
        explicit HeadFirst(const FileReader &file) : m_file(file), m_head(file.readAt(0, kHeadBytes)) {}
        const QString &name() const override { return m_file.name(); }
        bool isOpen() const override { return m_file.isOpen(); }
        int64_t size() const override { return m_file.size(); }
        QByteArray readAt(int64_t offset, int64_t length) const override
        {
            if (offset < 0 || length <= 0 || offset >= size())
                return QByteArray();
            const int64_t end = offset + std::min(length, size() - offset);
            if (end <= m_head.size())
                return m_head.mid(qsizetype(offset), qsizetype(end - offset));
            return m_file.readAt(offset, length);
        }

    private:
        static constexpr int64_t kHeadBytes = 4096;
        const FileReader &m_file;
        QByteArray m_head;
    };

    ~Readers()
    {
        if (!threads.empty())
            join();
    }

    ScanJob &job;
    std::mutex mutex;
    std::condition_variable wake;     // work for the workers
    std::condition_variable advanced; // a chunk sorted or done
    std::deque<Chunk *> toDecide, toRead;
    size_t added = 0, decidedCount = 0;
    bool closed = false;
    std::vector<std::thread> threads;
};

namespace {

class Search : public DirectoryVisitor {
public:
    using Emit = std::function<void(FoundFile &&)>;
    Search(SearchProgress *progress, const std::atomic_bool &cancel, Emit onFile)
        : m_progress(progress), m_cancel(cancel), m_emit(std::move(onFile))
    {
    }

    bool wantName(const char *name, size_t n) const override
    {
        // ".mp3" in any letter case, from the last dot.
        const char *dot = static_cast<const char *>(memrchr(name, '.', n));
        if (!dot || size_t(name + n - dot) != 4)
            return false;
        return (dot[1] | 0x20) == 'm' && (dot[2] | 0x20) == 'p' && dot[3] == '3';
    }
    void beforeListing() override
    {
        if (m_progress)
            m_progress->processEvents();
    }
    void enterFolder(const QString &folder) override
    {
        if (m_progress)
            m_progress->showFolder(folder);
    }
    void file(const QString &path, int32_t dosDate, int64_t size, uint64_t stamp) override
    {
        if (m_progress)
            m_progress->showFile(path);
        m_emit(FoundFile{path, dosDate, size, stamp});
    }
    void problem(const QString &message) override { WriteLog(message); }
    bool cancelled() override
    {
        if (!m_cancelled && (m_cancel.load(std::memory_order_relaxed) || (m_progress && m_progress->cancelRequested())))
            m_cancelled = true;
        return m_cancelled;
    }
    bool wasCancelled() const { return m_cancelled; }

private:
    SearchProgress *m_progress;
    const std::atomic_bool &m_cancel;
    Emit m_emit;
    bool m_cancelled = false;
};

QString canonical(const QString &folder)
{
    char *real = ::realpath(QFile::encodeName(folder).constData(), nullptr);
    if (!real)
        return {};
    QString out = QFile::decodeName(real);
    std::free(real);
    return out;
}

} // namespace

QStringList distinctMusicFolders(const QStringList &folders)
{
    QStringList out, real;
    for (const QString &f : folders) {
        if (f.trimmed().isEmpty())
            continue;
        const QString folder = includeTrailingSlash(f);
        const QString r = canonical(folder);
        // A folder that is not there now keeps its place: the scan reports it.
        const QString key = r.isEmpty() ? folder : includeTrailingSlash(r);
        bool covered = false;
        for (qsizetype i = 0; i < out.size() && !covered; ++i)
            covered = key.startsWith(real[i]) || out[i] == folder;
        if (covered)
            continue;
        // An earlier folder inside this one gives way to it.
        for (qsizetype i = out.size() - 1; i >= 0; --i)
            if (real[i].startsWith(key)) {
                out.removeAt(i);
                real.removeAt(i);
            }
        out.append(folder);
        real.append(key);
    }
    return out;
}

ScanJob::ScanJob(QStringList folders, KnownDate known, int readers)
    : m_folders(std::move(folders)), m_known(std::move(known)),
      m_readers(readers > 0 ? readers : qMax(1, QThread::idealThreadCount()))
{
    m_knownSet.store(true);
}

ScanJob::ScanJob(QStringList folders, int readers)
    : m_folders(std::move(folders)), m_readers(readers > 0 ? readers : qMax(1, QThread::idealThreadCount()))
{
}

ScanJob::ScanJob(QStringList folders, KnownTrack known, int readers)
    : m_folders(std::move(folders)), m_knownTrack(std::move(known)),
      m_readers(readers > 0 ? readers : qMax(1, QThread::idealThreadCount()))
{
    m_knownSet.store(true);
}

void ScanJob::setKnown(KnownTrack known)
{
    {
        std::lock_guard lock(m_knownMutex);
        m_knownTrack = std::move(known);
        m_knownSet.store(true);
    }
    m_knownWake.notify_all();
}

void ScanJob::setKnown(KnownDate known)
{
    {
        std::lock_guard lock(m_knownMutex);
        m_known = std::move(known);
        m_knownSet.store(true);
    }
    m_knownWake.notify_all();
}

ScanJob::~ScanJob() = default;

ScanJobResult ScanJob::run(SearchProgress *progress, const std::function<void(ScanBatch &&)> &deliver,
                           qsizetype batchSize)
{
    ScanJobResult result;
    QStringList present;
    for (const QString &f : distinctMusicFolders(m_folders)) {
        const FileStat st = statFile(excludeTrailingSlash(f));
        if (st.exists && st.isDir)
            present.append(f);
        else
            result.missingFolders.append(f);
    }

    std::vector<std::unique_ptr<Chunk>> chunks;
    std::vector<Chunk *> undecided; // found before the library's dates were there
    Readers readers(*this);
    readers.start(m_readers);
    // Chunks go to the workers once the library's dates are there.
    auto decideWaiting = [&] {
        for (Chunk *c : undecided)
            readers.add(c);
        undecided.clear();
    };
    auto current = std::make_unique<Chunk>();
    current->files.reserve(size_t(kChunkFiles));
    auto submit = [&] {
        if (current->files.empty())
            return;
        Chunk *c = current.get();
        chunks.push_back(std::move(current));
        current = std::make_unique<Chunk>();
        current->files.reserve(size_t(kChunkFiles));
        if (m_knownSet.load()) {
            decideWaiting();
            readers.add(c);
        } else {
            undecided.push_back(c);
        }
    };
    Search search(progress, m_cancel, [&](FoundFile &&file) {
        ScannedFile s;
        s.file = std::move(file);
        current->files.push_back(std::move(s));
        m_found.fetch_add(1, std::memory_order_relaxed);
        if (qsizetype(current->files.size()) >= kChunkFiles)
            submit();
    });
    walkDirectories(present, search);
    submit();
    m_searchDone.store(true);
    {
        std::unique_lock lock(m_knownMutex);
        m_knownWake.wait(lock, [this] { return m_knownSet.load(); });
    }
    decideWaiting();
    readers.waitDecided();

    // The files in the order found, each chunk as soon as it is read: the
    // caller takes one batch while the workers read the next.
    ScanBatch batch;
    batch.reserve(size_t(qMin<qsizetype>(batchSize, m_found.load())));
    for (std::unique_ptr<Chunk> &c : chunks) {
        readers.waitDone(*c);
        for (ScannedFile &f : c->files) {
            batch.push_back(std::move(f));
            if (qsizetype(batch.size()) >= batchSize) {
                deliver(std::move(batch));
                batch = ScanBatch();
                batch.reserve(size_t(batchSize));
            }
        }
        c.reset();
    }
    if (!batch.empty())
        deliver(std::move(batch));
    readers.join();

    result.cancelled = search.wasCancelled() || m_cancel.load();
    result.Found = m_found.load();
    result.read = m_read.load();
    return result;
}

} // namespace vireo
