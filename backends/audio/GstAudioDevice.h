#pragma once
// The built-in player's AudioDevice over GStreamer's playbin (audio only).
// Bus messages come from GStreamer's streaming threads; the end and errors
// are handed to the thread that owns the device through its event queue and
// dropped when they belong to a play that has since been stopped.
// VIREO_AUDIO_SINK (for example "fakesink sync=true") replaces the output.
// A queued next file is handed to playbin when it asks for one
// (about-to-finish); GStreamer's MP3 parser trims the encoder's delay and
// padding from the LAME header, so the files join sample for sample.
// ReplayGain: a volume element in the audio filter takes each file's gain
// (read from its tag when it is opened or queued) the moment that file's
// stream reaches it, so a gapless successor never keeps its predecessor's.
#include "core/playback/AudioDevice.h"
#include "core/playback/ReplayGainMode.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QObject>

#include <atomic>

typedef struct _GstElement GstElement;
typedef struct _GstBus GstBus;
typedef struct _GstMessage GstMessage;

namespace vireo {

class GstAudioDevice : public QObject, public AudioDevice {
    Q_OBJECT
public:
    // replayGain is asked at each open, so a changed setting applies to the
    // next file started.
    explicit GstAudioDevice(std::function<ReplayGainPlayback()> replayGain = {});
    ~GstAudioDevice() override;

    Result open(const QString &path) override;
    void close() override;
    bool isOpen() const override { return m_open; }
    qint64 lengthMs() override;
    qint64 positionMs() override;
    Result play() override;
    Result pause() override;
    Result resume() override;
    Result stop() override;
    Result seek(qint64 ms) override;
    PlayerMode mode() const override;
    bool queueNext(const QStringList &paths) override;

    // Milliseconds from the last play() to the first decoded buffer reaching
    // the output; -1 until it has arrived.
    qint64 firstBufferLatencyMs() const { return m_firstBufferMs.load(); }

    // Makes GStreamer ready; false with the reason when it (or playbin) is missing.
    static bool initialise(QString *why = nullptr);

private:
    friend struct GstCallbacks;
    Result takeError(int fallbackCode, const QString &fallback);
    Result makePipeline();
    void deliver(bool end, const Result &error, quint64 generation);
    void deliverAdvance(const QString &path, quint64 generation);
    // The gain factor for a file under the current setting (1 when off).
    double gainFactorFor(const QString &path) const;

    GstElement *m_pipeline = nullptr;
    GstElement *m_rgVolume = nullptr; // inside the pipeline's audio filter
    ReplayGainPlayback m_rgSetting;   // read when the pipeline is made and at each open
public:
    struct Queued {
        QString path;
        double factor = 1.0; // its ReplayGain
    };
private:
    std::function<ReplayGainPlayback()> m_replayGain;
    QString m_path;
    // Under m_errorLock: the file queued to follow, and the one playbin was
    // given at about-to-finish and has not yet begun.
    // Playbin may ask for the next file again before the owner has heard of
    // the last switch (a short file decodes in milliseconds), so the files
    // queued, and those handed over but not yet begun, are lists.
    QList<Queued> m_next;
    QList<Queued> m_switching;     // handed to playbin; announced at their stream start
    QStringList m_unheard;         // handed to playbin; the owner not yet told they began
    QList<double> m_pendingFactors; // applied at the volume element's next stream starts
    bool m_open = false;
    PlayerMode m_mode = PlayerMode::NoDevice;
    std::atomic<quint64> m_generation{0};
    QMutex m_errorLock;
    bool m_hasError = false;
    int m_errorCode = 0;
    QString m_errorText;
    QElapsedTimer m_playClock;
    std::atomic<qint64> m_firstBufferMs{-1};
    std::atomic<bool> m_waitFirstBuffer{false};
};

// Makes GstAudioDevice instances for the built-in players; replayGain (when
// set) gives the ReplayGain setting at each file started.
AudioDeviceFactory gstAudioDeviceFactory(std::function<ReplayGainPlayback()> replayGain = {});

} // namespace vireo
