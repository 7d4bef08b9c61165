/*
 * Decodes an MP3 with libmpg123 to 16-bit mono at the file's own rate and feeds up to maxSeconds
 * of it to a Chromaprint context, returning the raw fingerprint items and the seconds fed. The
 * three small owner types tie the descriptor, decoder handle and context to the scope of make(),
 * so every early return releases them. One mutex serialises context creation in both make() and
 * itemSeconds(). The constructor runs mpg123_init a single time per process before any decoder is
 * made.
 */
#include "backends/fingerprint/ChromaprintMaker.h"

#include "core/duplicates/DuplicateTexts.h"

#include <QFile>

#include <chromaprint.h>
#include <mpg123.h>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace vireo {

using duplicates::Fingerprint;

namespace {

// Closes what the handle has open before deleting it; every return path of make() goes through
// this.
struct Mpg123Deleter {
    void operator()(mpg123_handle *h) const
    {
        mpg123_close(h);
        mpg123_delete(h);
    }
};

struct ChromaprintDeleter {
    void operator()(ChromaprintContext *c) const { chromaprint_free(c); }
};

// Owns the descriptor for the length of make(); -1 means there is nothing to close.
struct FdCloser {
    int fd = -1;
    ~FdCloser()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Chromaprint's contexts set up shared transform tables when they are made.
std::mutex g_makeContext;

// Puts the path in front of the reason, e.g. "song.mp3: out of memory"; the code is BadData unless
// the caller names another.
Result failure(const QString &path, const QString &why, ErrorCode code = ErrorCode::BadData)
{
    return Result::failure(code, QStringLiteral("%1: %2").arg(path, why));
}

} // namespace

// mpg123_init is process-wide, so once_flag runs it a single time however many makers are built.
ChromaprintMaker::ChromaprintMaker()
{
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

double ChromaprintMaker::itemSeconds() const
{
    // Chromaprint's default algorithm: an item every 1365 samples at 11025 Hz.
    static const double seconds = [] {
        std::lock_guard g(g_makeContext);
        // A throwaway context is asked once and the answer is cached; if it cannot be made, the
        // fallback 1365/11025 gives about 0.1238 s.
        std::unique_ptr<ChromaprintContext, ChromaprintDeleter> ctx(chromaprint_new(CHROMAPRINT_ALGORITHM_DEFAULT));
        return ctx ? chromaprint_get_item_duration_ms(ctx.get()) / 1000.0 : 1365.0 / 11025.0;
    }();
    return seconds;
}

ResultOf<Fingerprint> ChromaprintMaker::make(const QString &path, double maxSeconds,
                                             const std::atomic<bool> *cancel) const
{
    FdCloser file;
    file.fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (file.fd < 0) {
        const int err = errno;
        return Result::fromErrno(err, QStringLiteral("%1: %2").arg(path, errnoCause(err)));
    }
    int err = MPG123_OK;
    std::unique_ptr<mpg123_handle, Mpg123Deleter> mh(mpg123_new(nullptr, &err));
    if (!mh)
        return failure(path, QString::fromUtf8(mpg123_plain_strerror(err)), ErrorCode::Failed);
    // MONO_MIX mixes stereo into one channel, and GAPLESS trims the encoder's delay and padding.
    // Removing AUTO_RESAMPLE keeps the stream's native rate.
    mpg123_param(mh.get(), MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET | MPG123_MONO_MIX, 0);
    mpg123_param(mh.get(), MPG123_REMOVE_FLAGS, MPG123_AUTO_RESAMPLE, 0);
    // 16-bit mono at the file's own rate; Chromaprint resamples itself.
    mpg123_format_none(mh.get());
    // Formats are cleared first, then only mono signed 16 is allowed at each rate the library
    // supports, so the decoder converts to that and never resamples.
    const long *rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(mh.get(), rates[i], MPG123_MONO, MPG123_ENC_SIGNED_16);
    if (mpg123_open_fd(mh.get(), file.fd) != MPG123_OK)
        return failure(path, QString::fromUtf8(mpg123_strerror(mh.get())));

    std::unique_ptr<ChromaprintContext, ChromaprintDeleter> ctx;
    {
        // Serialised because creating a context sets up shared tables.
        std::lock_guard g(g_makeContext);
        ctx.reset(chromaprint_new(CHROMAPRINT_ALGORITHM_DEFAULT));
    }
    if (!ctx)
        return failure(path, QStringLiteral("out of memory"), ErrorCode::Failed);
    long rate = 0;
    int channels = 0, encoding = 0;
    // samples counts mono samples fed so far. limit is the cap in samples and stays 0 until the
    // first format is known.
    int64_t samples = 0, limit = 0;
    for (;;) {
        // Checked before each frame, so a cancel takes effect within one frame.
        if (cancel && cancel->load(std::memory_order_relaxed))
            return failure(path, QStringLiteral("cancelled"), ErrorCode::Cancelled);
        off_t num = 0;
        unsigned char *audio = nullptr;
        size_t bytes = 0;
        const int r = mpg123_decode_frame(mh.get(), &num, &audio, &bytes);
        if (r == MPG123_NEW_FORMAT) {
            const long before = rate;
            mpg123_getformat(mh.get(), &rate, &channels, &encoding);
            if (encoding != MPG123_ENC_SIGNED_16 || channels != 1 || rate <= 0)
                return failure(path, QStringLiteral("unexpected decoder output"), ErrorCode::Unsupported);
            // Only a change after the first format ends the loop; samples already fed still
            // produce the fingerprint.
            if (before != 0 && before != rate)
                break; // a stream that changes its rate: what came before is enough
            if (!chromaprint_start(ctx.get(), int(rate), 1))
                return failure(path, duplicates::texts::fingerprinterFailed(), ErrorCode::Failed);
            // For example, 120 s at 44100 Hz gives a limit of 5,292,000. A maxSeconds of 0 gives
            // 0, which the checks below treat as no cap.
            limit = int64_t(maxSeconds * double(rate));
            continue;
        }
        if (r == MPG123_DONE)
            break;
        if (r != MPG123_OK)
            return failure(path, QString::fromUtf8(mpg123_strerror(mh.get())));
        // Skips frames that arrive before the format is known, and empty ones.
        if (rate == 0 || bytes == 0)
            continue;
        // Two bytes per mono sample: a 1152-sample frame arrives as 2304 bytes, so n is 1152.
        int n = int(bytes / sizeof(int16_t));
        // Trims the last frame to the cap: with 5,291,500 samples fed and n = 1152, n becomes 500.
        if (limit > 0 && samples + n > limit)
            n = int(limit - samples);
        if (n > 0 && !chromaprint_feed(ctx.get(), reinterpret_cast<const int16_t *>(audio), n))
            return failure(path, duplicates::texts::fingerprinterFailed(), ErrorCode::Failed);
        samples += n;
        if (limit > 0 && samples >= limit)
            break;
    }
    // Nothing was fed, either because no format arrived or because the stream held no samples.
    if (rate == 0 || samples == 0)
        return failure(path, duplicates::texts::noAudioFrames());
    if (!chromaprint_finish(ctx.get()))
        return failure(path, duplicates::texts::fingerprinterFailed(), ErrorCode::Failed);
    uint32_t *raw = nullptr;
    int size = 0;
    // raw may be set even when the call fails, so it is freed on both paths.
    if (!chromaprint_get_raw_fingerprint(ctx.get(), &raw, &size) || size <= 0) {
        if (raw)
            chromaprint_dealloc(raw);
        return failure(path, duplicates::texts::tooShortToFingerprint());
    }
    Fingerprint fp;
    fp.items.assign(raw, raw + size);
    chromaprint_dealloc(raw);
    // Measures what was fed, not the file's full length.
    fp.seconds = double(samples) / double(rate);
    return fp;
}

} // namespace vireo
