/*
 * Plays local files through one audio-only GStreamer playbin owned by the device, built on the
 * first open and reused by later opens. GStreamer threads enter through GstCallbacks: the bus
 * handler turns stream start, end of stream and errors into queued calls on the owner's thread,
 * each tagged with m_generation so deliver and deliverAdvance drop those from a play that a stop,
 * close or later play has replaced. Gapless successors pass from queueNext into m_next, are handed
 * to playbin at about-to-finish, then tracked in m_switching, m_unheard and m_pendingFactors, all
 * under m_errorLock. A successful open is needed before play or seek can succeed.
 */
#include "backends/audio/GstAudioDevice.h"

#include <QFile>
#include <QFileInfo>

#include <gst/gst.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

namespace vireo {

namespace {
constexpr guint kPlayFlagAudio = 0x2; // playbin: audio only, no video, text or soft volume
// How long open waits for playbin to finish prerolling before it gives the file up as not opened
// in time.
constexpr GstClockTime kOpenTimeout = 10 * GST_SECOND;
} // namespace

struct GstCallbacks {
    // Runs on the thread that posts the message. Every message is dropped here, so none is left
    // for an asynchronous bus watch. The generation is read when the message is posted, so a stop
    // or close that runs before the queued call makes it stale.
    static GstBusSyncReply bus(GstBus *, GstMessage *msg, gpointer data)
    {
        auto *d = static_cast<GstAudioDevice *>(data);
        if (GST_MESSAGE_TYPE(msg) == GST_MESSAGE_STREAM_START) {
            // The stream playbin was given at about-to-finish has reached the
            // output: the queued file is now the one playing.
            QString path;
            {
                QMutexLocker lock(&d->m_errorLock);
                // Handovers are taken oldest first, so each stream start is matched to the
                // earliest file given to playbin.
                if (!d->m_switching.isEmpty())
                    path = d->m_switching.takeFirst().path;
            }
            if (!path.isEmpty()) {
                const quint64 gen = d->m_generation.load();
                QMetaObject::invokeMethod(
                    d, [d, gen, path] { d->deliverAdvance(path, gen); }, Qt::QueuedConnection);
            }
        } else if (GST_MESSAGE_TYPE(msg) == GST_MESSAGE_EOS) {
            const quint64 gen = d->m_generation.load();
            QMetaObject::invokeMethod(
                d, [d, gen] { d->deliver(true, Result(), gen); }, Qt::QueuedConnection);
        } else if (GST_MESSAGE_TYPE(msg) == GST_MESSAGE_ERROR) {
            GError *err = nullptr;
            gchar *debug = nullptr;
            gst_message_parse_error(msg, &err, &debug);
            // Without a GError the code is 0 and the text is empty.
            const int code = err ? err->code : 0;
            const QString text = err && err->message ? QString::fromUtf8(err->message) : QString();
            g_clear_error(&err);
            g_free(debug);
            QString path;
            {
                QMutexLocker lock(&d->m_errorLock);
                // Only the first error is kept until takeError clears it, so the earliest cause is
                // the one open reports.
                if (!d->m_hasError) {
                    d->m_hasError = true;
                    d->m_errorCode = code;
                    d->m_errorText = text;
                }
                path = d->m_path;
            }
            // m_path may already name a handed-over successor. The path is appended only to
            // non-empty text; for example "no decoder" becomes "no decoder (/m/a.mp3)".
            const Result error = Result::failure(
                ErrorCode::IoError,
                playerErrorText(code, text.isEmpty() ? text : text + QStringLiteral(" (") + path + u')'));
            const quint64 gen = d->m_generation.load();
            QMetaObject::invokeMethod(
                d, [d, gen, error] { d->deliver(false, error, gen); }, Qt::QueuedConnection);
        }
        return GST_BUS_DROP;
    }

    // On a streaming thread, shortly before the current file's data runs out.
    static void aboutToFinish(GstElement *playbin, gpointer data)
    {
        auto *d = static_cast<GstAudioDevice *>(data);
        QMutexLocker lock(&d->m_errorLock);
        // With nothing queued, no uri is set, so the stream runs to its end and the EOS message
        // reaches deliver as the end of play.
        if (d->m_next.isEmpty())
            return;
        const GstAudioDevice::Queued next = d->m_next.takeFirst();
        GError *err = nullptr;
        gchar *uri = gst_filename_to_uri(QFile::encodeName(QFileInfo(next.path).absoluteFilePath()).constData(), &err);
        g_clear_error(&err);
        // The entry has already been taken out of m_next, so a path that cannot become a URI is
        // discarded and no uri is set.
        if (!uri)
            return;
        g_object_set(playbin, "uri", uri, nullptr);
        g_free(uri);
        // The entry is recorded three times: in m_switching for the bus's stream start, in
        // m_unheard so queueNext does not queue it again, and its factor for the volume probe.
        // m_path then names it, so later errors cite it.
        d->m_switching.append(next);
        d->m_unheard.append(next.path);
        d->m_pendingFactors.append(next.factor);
        d->m_path = next.path;
    }

    // On the streaming thread, ahead of the new stream's first samples.
    static GstPadProbeReturn streamStart(GstPad *, GstPadProbeInfo *info, gpointer data)
    {
        // The probe sees every downstream event on the volume element's sink pad; only stream
        // start consumes a pending factor.
        GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
        if (!event || GST_EVENT_TYPE(event) != GST_EVENT_STREAM_START)
            return GST_PAD_PROBE_OK;
        auto *d = static_cast<GstAudioDevice *>(data);
        double factor;
        {
            QMutexLocker lock(&d->m_errorLock);
            // -1 means no factor is pending, so the volume stays as open set it.
            factor = d->m_pendingFactors.isEmpty() ? -1.0 : d->m_pendingFactors.takeFirst();
        }
        if (factor >= 0 && d->m_rgVolume)
            g_object_set(d->m_rgVolume, "volume", factor, nullptr);
        return GST_PAD_PROBE_OK;
    }

    // The exchange lets only the first buffer after open store its time, measured on m_playClock,
    // which open starts.
    static GstPadProbeReturn buffer(GstPad *, GstPadProbeInfo *, gpointer data)
    {
        auto *d = static_cast<GstAudioDevice *>(data);
        if (d->m_waitFirstBuffer.exchange(false))
            d->m_firstBufferMs.store(d->m_playClock.elapsed());
        return GST_PAD_PROBE_OK;
    }
};

// call_once runs gst_init_check and the playbin lookup once per process. Later calls return the
// cached result and reason, so a failure is not retried.
bool GstAudioDevice::initialise(QString *why)
{
    static std::once_flag once;
    static bool ok = false;
    static QString reason;
    std::call_once(once, [] {
        GError *err = nullptr;
        if (!gst_init_check(nullptr, nullptr, &err)) {
            reason = QStringLiteral("GStreamer cannot start: ")
                     + QString::fromUtf8(err ? err->message : "unknown cause");
            g_clear_error(&err);
            return;
        }
        // Only the presence of the factory is checked; the reference found is released at once.
        GstElementFactory *f = gst_element_factory_find("playbin");
        if (!f) {
            reason = QStringLiteral("GStreamer's playbin is missing (gstreamer1.0-plugins-base)");
            return;
        }
        gst_object_unref(f);
        ok = true;
    });
    if (why)
        *why = reason;
    return ok;
}

GstAudioDevice::GstAudioDevice(std::function<ReplayGainPlayback()> replayGain)
    : m_replayGain(std::move(replayGain))
{
}

// Setting the NULL state stops the streaming threads, and removing the sync handler keeps the bus
// from calling into this object, before the pipeline reference is released.
GstAudioDevice::~GstAudioDevice()
{
    if (!m_pipeline)
        return;
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    GstBus *bus = gst_element_get_bus(m_pipeline);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(m_pipeline);
}

// On a sink description that does not parse, playbin is released and m_pipeline is left null, so
// the next open tries again.
Result GstAudioDevice::makePipeline()
{
    m_pipeline = gst_element_factory_make("playbin", nullptr);
    if (!m_pipeline)
        return Result::failure(ErrorCode::Unsupported, QStringLiteral("GStreamer's playbin is missing"));
    g_object_set(m_pipeline, "flags", kPlayFlagAudio, nullptr);
    GstElement *sink = nullptr;
    const QByteArray desc = qgetenv("VIREO_AUDIO_SINK");
    if (!desc.isEmpty()) {
        GError *err = nullptr;
        // TRUE ghosts the unlinked pads, so a description such as "fakesink sync=true" can act as
        // a single sink.
        sink = gst_parse_bin_from_description(desc.constData(), TRUE, &err);
        if (!sink) {
            const QString text = QString::fromUtf8(err ? err->message : "unknown cause");
            g_clear_error(&err);
            gst_object_unref(m_pipeline);
            m_pipeline = nullptr;
            return Result::failure(ErrorCode::InvalidArgument,
                                   QStringLiteral("VIREO_AUDIO_SINK \"%1\": %2")
                                       .arg(QString::fromUtf8(desc), text));
        }
    } else {
        // If this returns null, audio-sink is left unset and playbin chooses its own output.
        sink = gst_element_factory_make("autoaudiosink", nullptr);
    }
    // ReplayGain. The gain is set on a plain volume element rather than
    // left to rgvolume: rgvolume keeps the tags it has seen until an EOS,
    // which a gapless switch never sends, so an untagged track would play at
    // the gain of the tagged one before it. With the setting off there is
    // no filter at all; a device serves one start, so the setting is read here.
    m_rgSetting = m_replayGain ? m_replayGain() : ReplayGainPlayback();
    // A parse failure gives no filter and leaves m_rgVolume null. Because this runs only once per
    // pipeline, a setting that was Off here keeps gain off for the device's life.
    if (GstElement *filter = m_rgSetting.mode == ReplayGainMode::Off ? nullptr
            : gst_parse_bin_from_description("audioconvert ! volume name=vireo_rg", TRUE, nullptr)) {
        m_rgVolume = gst_bin_get_by_name(GST_BIN(filter), "vireo_rg");
        if (m_rgVolume) {
            if (GstPad *pad = gst_element_get_static_pad(m_rgVolume, "sink")) {
                gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &GstCallbacks::streamStart, this, nullptr);
                gst_object_unref(pad);
            }
            g_object_set(m_pipeline, "audio-filter", filter, nullptr);
            gst_object_unref(m_rgVolume); // the pipeline holds it
        } else {
            // A filter without the named volume element is discarded, and the pipeline plays
            // without gain.
            gst_object_unref(filter);
        }
    }
    g_signal_connect(m_pipeline, "about-to-finish", G_CALLBACK(&GstCallbacks::aboutToFinish), this);
    if (sink) {
        if (GstPad *pad = gst_element_get_static_pad(sink, "sink")) {
            // The probe on the sink's own input pad times the first buffer that reaches the
            // output, not the first one decoded.
            gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &GstCallbacks::buffer, this, nullptr);
            gst_object_unref(pad);
        }
        g_object_set(m_pipeline, "audio-sink", sink, nullptr);
    }
    GstBus *bus = gst_element_get_bus(m_pipeline);
    gst_bus_set_sync_handler(bus, &GstCallbacks::bus, this, nullptr);
    gst_object_unref(bus);
    return Result::success();
}

// A recorded bus error overrides the fallback and is then cleared. The code depends on whether
// m_path exists: the open timeout on a missing "/x.mp3" gives NotFound with code 1 and "the file
// did not open in time (/x.mp3)".
Result GstAudioDevice::takeError(int fallbackCode, const QString &fallback)
{
    QMutexLocker lock(&m_errorLock);
    int code = fallbackCode;
    QString text = fallback;
    if (m_hasError) {
        code = m_errorCode;
        text = m_errorText;
    }
    m_hasError = false;
    if (!text.isEmpty())
        text += QStringLiteral(" (") + m_path + u')';
    const ErrorCode ec = QFileInfo::exists(m_path) ? ErrorCode::BadData : ErrorCode::NotFound;
    return Result::failure(ec, playerErrorText(code, text));
}

// Order: check GStreamer, close any open file, build the pipeline once, reset errors and
// handovers, set the gain and uri, then preroll to PAUSED. Playback does not start; the mode
// becomes Stopped.
Result GstAudioDevice::open(const QString &path)
{
    QString why;
    if (!initialise(&why))
        return Result::failure(ErrorCode::Unsupported, why);
    if (m_open)
        close();
    if (!m_pipeline) {
        Result r = makePipeline();
        if (!r)
            return r;
    }
    {
        QMutexLocker lock(&m_errorLock);
        m_hasError = false;
        m_path = path;
        // A file queued before the open stays queued: a short file may be
        // read to its end while the pipeline prerolls.
        m_switching.clear();
        m_unheard.clear();
        m_pendingFactors.clear();
    }
    if (m_rgVolume) {
        m_rgSetting = m_replayGain ? m_replayGain() : ReplayGainPlayback();
        // With m_rgVolume null (setting Off when the pipeline was built) the re-read setting
        // changes nothing.
        g_object_set(m_rgVolume, "volume", gainFactorFor(path), nullptr);
    }
    GError *err = nullptr;
    gchar *uri = gst_filename_to_uri(QFile::encodeName(QFileInfo(path).absoluteFilePath()).constData(), &err);
    if (!uri) {
        g_clear_error(&err);
        return Result::failure(ErrorCode::InvalidArgument, playerErrorText(0, QStringLiteral("bad file name (") + path + u')'));
    }
    g_object_set(m_pipeline, "uri", uri, nullptr);
    g_free(uri);

    // The clock and the waiting flag are armed before the state change, so the buffer probe cannot
    // miss the first buffer.
    m_playClock.start();
    m_firstBufferMs.store(-1);
    m_waitFirstBuffer.store(true);
    GstStateChangeReturn ret = gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
    if (ret == GST_STATE_CHANGE_ASYNC)
        ret = gst_element_get_state(m_pipeline, nullptr, nullptr, kOpenTimeout);
    bool failed;
    {
        QMutexLocker lock(&m_errorLock);
        failed = m_hasError;
    }
    // A bus error can be posted even when the state change itself succeeded, hence the check of
    // m_hasError as well.
    if (ret == GST_STATE_CHANGE_FAILURE || ret == GST_STATE_CHANGE_ASYNC || failed) {
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        // Disarmed so a buffer arriving after the failure records no latency.
        m_waitFirstBuffer.store(false);
        return takeError(ret == GST_STATE_CHANGE_ASYNC ? 1 : 0,
                         ret == GST_STATE_CHANGE_ASYNC ? QStringLiteral("the file did not open in time")
                                                       : QString());
    }
    m_open = true;
    m_mode = PlayerMode::Stopped;
    return Result::success();
}

double GstAudioDevice::gainFactorFor(const QString &path) const
{
    if (!m_rgVolume || m_rgSetting.mode == ReplayGainMode::Off)
        return 1.0;
    // A file whose tag cannot be read plays unchanged.
    const ResultOf<replaygain::ReplayGainValues> values = replaygain::readReplayGain(path);
    if (!values)
        return 1.0;
    // volume takes a factor up to 10 (+20 dB).
    return std::clamp(std::pow(10.0, playbackGainDb(values.value(), m_rgSetting) / 20.0), 0.0, 10.0);
}

// Replaces m_next rather than adding to it. Reading tags before the lock keeps file access out of
// the lock that the streaming thread waits on. Always returns true.
bool GstAudioDevice::queueNext(const QStringList &paths)
{
    // Tags are read here, on the owner's thread, not when playbin asks.
    QList<Queued> queue;
    for (const QString &p : paths)
        queue.append({p, gainFactorFor(p)});
    QMutexLocker lock(&m_errorLock);
    // Files already handed over, whose start the owner has not heard of,
    // lead the owner's list: they are not queued twice. Without a clock
    // (a recording sink) playbin may have begun several of them already.
    qsizetype skip = 0;
    // Only a common leading run is skipped. With m_unheard [b, c], paths [b, c, d] leave m_next as
    // [d], but paths [c, d] skip nothing.
    while (skip < m_unheard.size() && skip < queue.size() && m_unheard[skip] == queue[skip].path)
        ++skip;
    m_next = queue.mid(skip);
    return true;
}

void GstAudioDevice::close()
{
    // Bumping the generation turns every delivery already queued into a stale one. The pipeline is
    // kept for the next open.
    ++m_generation;
    if (m_pipeline)
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
    m_open = false;
    m_mode = PlayerMode::NoDevice;
}

qint64 GstAudioDevice::lengthMs()
{
    gint64 d = 0;
    // Durations are in nanoseconds. An unknown or negative duration gives 0.
    if (!m_open || !gst_element_query_duration(m_pipeline, GST_FORMAT_TIME, &d) || d < 0)
        return 0;
    return d / GST_MSECOND;
}

qint64 GstAudioDevice::positionMs()
{
    gint64 p = 0;
    if (!m_open || !gst_element_query_position(m_pipeline, GST_FORMAT_TIME, &p) || p < 0)
        return 0;
    return p / GST_MSECOND;
}

Result GstAudioDevice::play()
{
    if (!m_open)
        return Result::failure(ErrorCode::Failed, playerErrorText(0, QString()));
    // A new play also bumps the generation, so an end or error posted before it is dropped.
    ++m_generation;
    if (gst_element_set_state(m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        return takeError(0, QString());
    m_mode = PlayerMode::Playing;
    return Result::success();
}

Result GstAudioDevice::pause()
{
    // Pausing a closed device succeeds and does nothing.
    if (!m_open)
        return Result::success();
    if (gst_element_set_state(m_pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE)
        return takeError(0, QString());
    m_mode = PlayerMode::Paused;
    return Result::success();
}

Result GstAudioDevice::resume()
{
    if (!m_open)
        return Result::success();
    if (gst_element_set_state(m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        return takeError(0, QString());
    m_mode = PlayerMode::Playing;
    return Result::success();
}

Result GstAudioDevice::stop()
{
    // The generation is bumped even when nothing is open. In the READY state the pipeline holds no
    // stream, and seek refuses the Stopped mode.
    ++m_generation;
    if (m_open)
        gst_element_set_state(m_pipeline, GST_STATE_READY);
    if (m_open)
        m_mode = PlayerMode::Stopped;
    return Result::success();
}

Result GstAudioDevice::seek(qint64 ms)
{
    if (!m_open || (m_mode != PlayerMode::Playing && m_mode != PlayerMode::Paused))
        return Result::failure(ErrorCode::Failed, playerErrorText(0, QString()));
    // FLUSH discards queued data; KEY_UNIT lets playback resume at a key unit near the target
    // rather than at the exact millisecond. A negative ms becomes 0.
    const auto flags = GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT);
    if (!gst_element_seek_simple(m_pipeline, GST_FORMAT_TIME, flags, std::max<qint64>(ms, 0) * GST_MSECOND))
        return takeError(0, QString());
    return Result::success();
}

PlayerMode GstAudioDevice::mode() const { return m_open ? m_mode : PlayerMode::NoDevice; }

void GstAudioDevice::deliverAdvance(const QString &path, quint64 generation)
{
    if (generation != m_generation.load() || !m_open)
        return;
    {
        QMutexLocker lock(&m_errorLock);
        // m_unheard is shortened only when the path heads it, matching the order in which files
        // were handed over.
        if (!m_unheard.isEmpty() && m_unheard.first() == path)
            m_unheard.removeFirst();
    }
    // A switch that lands while paused is still the file now playing.
    if (m_mode != PlayerMode::Playing && m_mode != PlayerMode::Paused)
        return;
    if (onAdvanced)
        onAdvanced(path);
}

void GstAudioDevice::deliver(bool end, const Result &error, quint64 generation)
{
    // A message from a play that has since been stopped or closed is stale.
    if (generation != m_generation.load() || !m_open)
        return;
    // A stopped device ignores a late end or error. In the other cases the mode becomes Stopped
    // before onEnd or onError runs, so those callbacks see Stopped.
    if (m_mode != PlayerMode::Playing && m_mode != PlayerMode::Paused)
        return;
    m_mode = PlayerMode::Stopped;
    if (end) {
        if (onEnd)
            onEnd();
    } else if (onError) {
        onError(error);
    }
}

AudioDeviceFactory gstAudioDeviceFactory(std::function<ReplayGainPlayback()> replayGain)
{
    // Every device made shares a copy of the same replayGain function.
    return [replayGain] { return std::unique_ptr<AudioDevice>(new GstAudioDevice(replayGain)); };
}

} // namespace vireo
