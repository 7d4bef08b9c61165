#include "core/library/ScanJob.h"

#include "core/library/EventLog.h"
#include "core/platform/DirectoryWalker.h"
#include "core/platform/FileAccess.h"
#include "core/platform/Paths.h"

#include <QFile>
#include <QThread>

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
};

// The worker threads: they take chunks from a queue and read the files of
// each that need reading; the thread that runs the job joins them once its
// search is over.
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
            queue.push_back(c);
        }
        wake.notify_one();
    }
    // No more chunks: the caller reads with the workers until the queue is
    // empty, then waits for them.
    void finish()
    {
        {
            std::lock_guard lock(mutex);
            closed = true;
        }
        wake.notify_all();
        work();
        for (std::thread &t : threads)
            t.join();
        threads.clear();
    }

    void work()
    {
        for (;;) {
            Chunk *c = nullptr;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return closed || !queue.empty(); });
                if (queue.empty())
                    return;
                c = queue.front();
                queue.pop_front();
            }
            read(*c);
        }
    }

    void read(Chunk &c)
    {
        for (qsizetype at : c.toRead) {
            ScannedFile &f = c.files[size_t(at)];
            if (job.m_cancel.load(std::memory_order_relaxed)) {
                f.Status = ScannedFile::State::Skipped;
                continue;
            }
            bool opened = false;
            f.Track = ReadTrackFile(f.File.Path, f.File.Date, &f.Problems, &opened);
            if (!opened) {
                // Found and gone before it was read: no empty record takes
                // the place of what the library knows of it.
                f.Track.reset();
                f.Status = ScannedFile::State::Skipped;
                continue;
            }
            f.Status = ScannedFile::State::Read;
            job.m_read.fetch_add(1, std::memory_order_relaxed);
        }
    }

    ~Readers()
    {
        if (!threads.empty())
            finish();
    }

    ScanJob &job;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Chunk *> queue;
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
    void file(const QString &path, int32_t dosDate, int64_t size) override
    {
        if (m_progress)
            m_progress->showFile(path);
        m_emit(FoundFile{path, dosDate, size});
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

QStringList DistinctMusicFolders(const QStringList &folders)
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
    for (const QString &f : DistinctMusicFolders(m_folders)) {
        const FileStat st = statFile(excludeTrailingSlash(f));
        if (st.exists && st.isDir)
            present.append(f);
        else
            result.MissingFolders.append(f);
    }

    std::vector<std::unique_ptr<Chunk>> chunks;
    std::vector<Chunk *> undecided; // found before the library's dates were there
    Readers readers(*this);
    readers.start(m_readers);
    auto decide = [&](Chunk *c) {
        for (qsizetype i = 0; i < qsizetype(c->files.size()); ++i) {
            ScannedFile &s = c->files[size_t(i)];
            std::optional<int32_t> date;
            if (m_knownTrack) {
                s.Hint = m_knownTrack(s.File.Path);
                if (s.Hint)
                    date = s.Hint->FileDate;
            } else if (m_known) {
                date = m_known(s.File.Path);
            }
            if (!date || *date != s.File.Date) {
                s.Hint = nullptr;
                c->toRead.push_back(i);
            }
        }
        m_toRead.fetch_add(qsizetype(c->toRead.size()), std::memory_order_relaxed);
        if (!c->toRead.empty())
            readers.add(c);
    };
    auto decideWaiting = [&] {
        for (Chunk *c : undecided)
            decide(c);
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
            decide(c);
        } else {
            undecided.push_back(c);
        }
    };
    Search search(progress, m_cancel, [&](FoundFile &&file) {
        ScannedFile s;
        s.File = std::move(file);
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
    readers.finish();

    result.Cancelled = search.wasCancelled() || m_cancel.load();
    result.Found = m_found.load();
    result.Read = m_read.load();

    ScanBatch batch;
    batch.reserve(size_t(qMin<qsizetype>(batchSize, result.Found)));
    for (std::unique_ptr<Chunk> &c : chunks) {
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
    return result;
}

} // namespace vireo
