#include "backends/loudness/Mpg123LoudnessMeter.h"

#include "core/formats/MPEGaudio.h"
#include "core/platform/FileAccess.h"

#include <QFile>

#include <ebur128.h>
#include <mpg123.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace vireo {

using replaygain::Loudness;

namespace {

struct Mpg123Deleter {
    void operator()(mpg123_handle *h) const
    {
        mpg123_close(h);
        mpg123_delete(h);
    }
};
using Decoder = std::unique_ptr<mpg123_handle, Mpg123Deleter>;

struct FdCloser {
    int fd = -1;
    ~FdCloser()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

void freeState(void *p)
{
    auto *st = static_cast<ebur128_state *>(p);
    ebur128_destroy(&st);
}

Result failure(const QString &path, const QString &why, ErrorCode code = ErrorCode::BadData)
{
    return Result::failure(code, QStringLiteral("%1: %2").arg(path, why));
}

// A decoder with float output at the file's own rate, gapless trimming on,
// no messages on stderr, no resampling, and a search for the next frame over
// any length of damaged or foreign bytes.
Decoder newDecoder(int &err)
{
    Decoder mh(mpg123_new(nullptr, &err));
    if (!mh)
        return mh;
    mpg123_param(mh.get(), MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET | MPG123_FORCE_FLOAT, 0);
    mpg123_param(mh.get(), MPG123_REMOVE_FLAGS, MPG123_AUTO_RESAMPLE, 0);
    mpg123_param(mh.get(), MPG123_RESYNC_LIMIT, -1, 0);
    return mh;
}

// The samples of one file into the meter.
class Metering {
public:
    explicit Metering(const QString &path) : m_path(path) {}

    // The decoder's output format changed (or is first known).
    Result format(mpg123_handle *mh)
    {
        mpg123_getformat(mh, &m_rate, &m_channels, &m_encoding);
        if (m_encoding != MPG123_ENC_FLOAT_32 || m_channels < 1 || m_channels > 2 || m_rate <= 0)
            return failure(m_path, QStringLiteral("unexpected decoder output"), ErrorCode::Unsupported);
        if (!m_state) {
            m_state.reset(
                ebur128_init(unsigned(m_channels), unsigned(m_rate), EBUR128_MODE_I | EBUR128_MODE_SAMPLE_PEAK));
            if (!m_state)
                return failure(m_path, QStringLiteral("out of memory"), ErrorCode::Failed);
        } else if (ebur128_change_parameters(m_state.get(), unsigned(m_channels), unsigned(m_rate))
                   == EBUR128_ERROR_NOMEM) {
            return failure(m_path, QStringLiteral("out of memory"), ErrorCode::Failed);
        }
        if (m_channels == 1)
            ebur128_set_channel(m_state.get(), 0, EBUR128_DUAL_MONO);
        return Result::success();
    }

    void add(const unsigned char *audio, size_t bytes)
    {
        if (!m_state || bytes == 0)
            return;
        const size_t n = bytes / (sizeof(float) * size_t(m_channels));
        ebur128_add_frames_float(m_state.get(), reinterpret_cast<const float *>(audio), n);
        m_frames += qint64(n);
    }

    qint64 frames() const { return m_frames; }

    Loudness result(bool keepState)
    {
        Loudness l;
        l.seconds = double(m_frames) / double(m_rate);
        if (ebur128_loudness_global(m_state.get(), &l.lufs) != EBUR128_SUCCESS)
            l.lufs = -HUGE_VAL;
        for (unsigned c = 0; c < unsigned(m_channels); ++c) {
            double peak = 0;
            if (ebur128_sample_peak(m_state.get(), c, &peak) == EBUR128_SUCCESS)
                l.peak = std::max(l.peak, peak);
        }
        if (keepState)
            l.state = std::shared_ptr<void>(m_state.release(), &freeState);
        return l;
    }

private:
    QString m_path;
    std::unique_ptr<ebur128_state, void (*)(void *)> m_state{nullptr, &freeState};
    long m_rate = 0;
    int m_channels = 0, m_encoding = 0;
    qint64 m_frames = 0;
};

// How a decoding ended.
struct Ending {
    Result fatal;    // the measurement cannot go on (cancelled, out of memory, a format the meter cannot take)
    QString problem; // the decoder stopped at damage it could not pass (what decoded until then counts)
};

bool cancelled(const std::atomic<bool> *cancel)
{
    return cancel && cancel->load(std::memory_order_relaxed);
}

// Decodes what the decoder reads itself, frame by frame, until its end or
// damage it cannot pass.
Ending decodeAll(mpg123_handle *mh, Metering &m, const QString &path, const std::atomic<bool> *cancel)
{
    for (;;) {
        if (cancelled(cancel))
            return {failure(path, QStringLiteral("cancelled"), ErrorCode::Failed), {}};
        off_t num = 0;
        unsigned char *audio = nullptr;
        size_t bytes = 0;
        const int r = mpg123_decode_frame(mh, &num, &audio, &bytes);
        if (r == MPG123_NEW_FORMAT) {
            if (Result f = m.format(mh); !f)
                return {f, {}};
            continue;
        }
        if (r == MPG123_DONE || r == MPG123_NEED_MORE)
            return {};
        if (r != MPG123_OK)
            return {Result::success(), QString::fromUtf8(mpg123_strerror(mh))};
        m.add(audio, bytes);
    }
}

// Feeds the decoder the file from `start` (the first frame the program's own
// search found) in blocks, decoding between them: the decoder's own reading
// of the file's start (a tag whose stated size runs past the audio, ...)
// takes no part.
Ending decodeFed(mpg123_handle *mh, int fd, int64_t start, Metering &m, const QString &path,
                 const std::atomic<bool> *cancel)
{
    if (mpg123_open_feed(mh) != MPG123_OK)
        return {Result::success(), QString::fromUtf8(mpg123_strerror(mh))};
    std::vector<unsigned char> block(1 << 16);
    for (int64_t at = start;;) {
        const ssize_t got = ::pread(fd, block.data(), block.size(), at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return {};
        at += got;
        if (mpg123_feed(mh, block.data(), size_t(got)) != MPG123_OK)
            return {Result::success(), QString::fromUtf8(mpg123_strerror(mh))};
        Ending e = decodeAll(mh, m, path, cancel);
        if (!e.fatal || !e.problem.isEmpty())
            return e;
    }
}

} // namespace

Mpg123LoudnessMeter::Mpg123LoudnessMeter()
{
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

ResultOf<Loudness> Mpg123LoudnessMeter::measure(const QString &path, bool keepState,
                                                const std::atomic<bool> *cancel) const
{
    FdCloser file;
    file.fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (file.fd < 0) {
        const int err = errno;
        return Result::fromErrno(err, QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(err))));
    }
    int err = MPG123_OK;
    Decoder mh = newDecoder(err);
    if (!mh)
        return failure(path, QString::fromUtf8(mpg123_plain_strerror(err)), ErrorCode::Failed);

    // The decoder reads the file itself; damage it cannot pass ends the audio
    // there, and what decoded until then is measured.
    auto m = std::make_unique<Metering>(path);
    QString problem;
    if (mpg123_open_fd(mh.get(), file.fd) == MPG123_OK) {
        const Ending e = decodeAll(mh.get(), *m, path, cancel);
        if (!e.fatal)
            return e.fatal;
        problem = e.problem;
    } else {
        problem = QString::fromUtf8(mpg123_strerror(mh.get()));
    }
    if (m->frames() == 0) {
        // Nothing decoded: the decoder is fed the file from the first frame
        // the program's own search finds (the same search `info` uses).
        FileReader reader;
        TMPEGaudio stream;
        if (reader.open(path) && stream.Analyse(reader) && stream.Frame.Found) {
            mh = newDecoder(err);
            if (!mh)
                return failure(path, QString::fromUtf8(mpg123_plain_strerror(err)), ErrorCode::Failed);
            m = std::make_unique<Metering>(path);
            const Ending e = decodeFed(mh.get(), file.fd, stream.Frame.fileOffset, *m, path, cancel);
            if (!e.fatal)
                return e.fatal;
            if (problem.isEmpty())
                problem = e.problem;
        }
    }
    if (m->frames() == 0)
        return failure(path,
                       problem.isEmpty() ? QStringLiteral("no MPEG audio")
                                         : QStringLiteral("no MPEG audio could be decoded (%1)").arg(problem));
    return m->result(keepState);
}

double Mpg123LoudnessMeter::combinedLufs(const std::vector<const Loudness *> &tracks) const
{
    std::vector<ebur128_state *> states;
    for (const Loudness *t : tracks)
        if (t && t->state)
            states.push_back(static_cast<ebur128_state *>(t->state.get()));
    double lufs = -HUGE_VAL;
    if (states.empty() || ebur128_loudness_global_multiple(states.data(), states.size(), &lufs) != EBUR128_SUCCESS)
        return -HUGE_VAL;
    return lufs;
}

} // namespace vireo
