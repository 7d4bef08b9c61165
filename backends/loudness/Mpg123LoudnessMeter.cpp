#include "backends/loudness/Mpg123LoudnessMeter.h"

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
    std::unique_ptr<mpg123_handle, Mpg123Deleter> mh(mpg123_new(nullptr, &err));
    if (!mh)
        return failure(path, QString::fromUtf8(mpg123_plain_strerror(err)), ErrorCode::Failed);
    // Float output at the file's own rate, gapless trimming on, no messages
    // on stderr, and no resampling.
    mpg123_param(mh.get(), MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET | MPG123_FORCE_FLOAT, 0);
    mpg123_param(mh.get(), MPG123_REMOVE_FLAGS, MPG123_AUTO_RESAMPLE, 0);
    if (mpg123_open_fd(mh.get(), file.fd) != MPG123_OK)
        return failure(path, QString::fromUtf8(mpg123_strerror(mh.get())));

    std::unique_ptr<ebur128_state, void (*)(void *)> st(nullptr, &freeState);
    long rate = 0;
    int channels = 0, encoding = 0;
    qint64 frames = 0;
    for (;;) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            return failure(path, QStringLiteral("cancelled"), ErrorCode::Failed);
        off_t num = 0;
        unsigned char *audio = nullptr;
        size_t bytes = 0;
        const int r = mpg123_decode_frame(mh.get(), &num, &audio, &bytes);
        if (r == MPG123_NEW_FORMAT) {
            mpg123_getformat(mh.get(), &rate, &channels, &encoding);
            if (encoding != MPG123_ENC_FLOAT_32 || channels < 1 || channels > 2 || rate <= 0)
                return failure(path, QStringLiteral("unexpected decoder output"), ErrorCode::Unsupported);
            if (!st) {
                st.reset(ebur128_init(unsigned(channels), unsigned(rate),
                                      EBUR128_MODE_I | EBUR128_MODE_SAMPLE_PEAK));
                if (!st)
                    return failure(path, QStringLiteral("out of memory"), ErrorCode::Failed);
            } else if (ebur128_change_parameters(st.get(), unsigned(channels), unsigned(rate))
                       == EBUR128_ERROR_NOMEM) {
                return failure(path, QStringLiteral("out of memory"), ErrorCode::Failed);
            }
            if (channels == 1)
                ebur128_set_channel(st.get(), 0, EBUR128_DUAL_MONO);
            continue;
        }
        if (r == MPG123_DONE)
            break;
        if (r != MPG123_OK)
            return failure(path, QString::fromUtf8(mpg123_strerror(mh.get())));
        if (!st || bytes == 0)
            continue;
        const size_t n = bytes / (sizeof(float) * size_t(channels));
        ebur128_add_frames_float(st.get(), reinterpret_cast<const float *>(audio), n);
        frames += qint64(n);
    }
    if (!st || frames == 0)
        return failure(path, QStringLiteral("no MPEG audio"));

    Loudness l;
    l.seconds = double(frames) / double(rate);
    if (ebur128_loudness_global(st.get(), &l.lufs) != EBUR128_SUCCESS)
        l.lufs = -HUGE_VAL;
    for (unsigned c = 0; c < unsigned(channels); ++c) {
        double peak = 0;
        if (ebur128_sample_peak(st.get(), c, &peak) == EBUR128_SUCCESS)
            l.peak = std::max(l.peak, peak);
    }
    if (keepState)
        l.state = std::shared_ptr<void>(st.release(), &freeState);
    return l;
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
