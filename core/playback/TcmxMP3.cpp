/*
 * Wraps an audio device as a player of one file at a time, with a progress timer. create opens the
 * device only to read the length and then closes it; play reopens it, starts the timer and queues
 * an immediate first step. The device's end and error callbacks run stop and then emit ended or
 * failed; the advance callback goes to onAdvanced, which takes the new file's name and length. The
 * destructor clears these callbacks before closing, so none of them reaches a destroyed player.
 */
#include "core/playback/TcmxMP3.h"

#include "core/platform/Paths.h"
#include "core/platform/Wording.h"

#include <algorithm>

namespace vireo {

QString playerErrorText(int code, const QString &text)
{
    // Without a text the code is not shown, and a fixed wording is used instead.
    if (text.isEmpty())
        return say(QStringLiteral("原因不明のエラー"), QStringLiteral("an error of unknown cause"));
    return QString::asprintf("%d - %s", code, text.toUtf8().constData());
}

int secondsFromMs(qint64 ms)
{
    if (ms < 0)
        return 0;
    // Example: 125500 ms gives 125 % 60 = 5 plus 2 × 60 = 120, so 125 seconds; the fraction of a
    // second is dropped.
    return int((ms / 1000) % 60 + (ms / 60000) * 60);
}

QString progressCaption(int seconds)
{
    return QString::asprintf("%.2d:%.2d", seconds / 60, seconds % 60);
}

TcmxMP3::TcmxMP3(QString fileName, std::unique_ptr<AudioDevice> device)
    : m_fileName(std::move(fileName)), m_device(std::move(device))
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &TcmxMP3::progressStep);
    // stop runs before the signal, so handlers already see the player stopped.
    m_device->onEnd = [this] {
        stop();
        emit ended();
    };
    m_device->onError = [this](const Result &r) {
        stop();
        emit failed(r.message());
    };
    m_device->onAdvanced = [this](const QString &path) { onAdvanced(path); };
}

bool TcmxMP3::queueNext(const QStringList &fileNames)
{
    // When the device refuses, nothing is recorded as queued.
    if (!m_device->queueNext(fileNames)) {
        m_queued.clear();
        return false;
    }
    m_queued = fileNames;
    return true;
}

void TcmxMP3::onAdvanced(const QString &path)
{
    m_fileName = path;
    // Only the head of the queue is dropped, and only when it is the file that began.
    if (!m_queued.isEmpty() && m_queued.first() == path)
        m_queued.removeFirst();
    // The new stream's duration may not be known the moment it begins; the
    // progress step asks again until it is.
    const qint64 ms = m_device->lengthMs();
    m_lengthSeconds = secondsFromMs(ms);
    m_lengthPending = ms <= 0;
    emit advanced();
}

TcmxMP3::~TcmxMP3()
{
    m_timer.stop();
    if (m_device) {
        m_device->onEnd = nullptr;
        m_device->onError = nullptr;
        m_device->onAdvanced = nullptr;
        m_device->close();
    }
}

ResultOf<std::unique_ptr<TcmxMP3>> TcmxMP3::create(const QString &fileName, const AudioDeviceFactory &factory)
{
    // A missing factory, or a factory that yields nothing, fails the same way as an unsupported
    // file.
    std::unique_ptr<AudioDevice> device = factory ? factory() : nullptr;
    if (!device)
        return Result::failure(ErrorCode::Unsupported, playerErrorText(0, QString()));
    Result r = device->open(fileName);
    if (!r) {
        device->close();
        return r;
    }
    const qint64 ms = device->lengthMs();
    device->close();
    std::unique_ptr<TcmxMP3> p(new TcmxMP3(fileName, std::move(device)));
    p->m_lengthSeconds = secondsFromMs(ms);
    // A stream without a length in its headers may tell it only once it
    // plays: the progress step asks again until it is known.
    p->m_lengthPending = ms <= 0;
    return p;
}

Result TcmxMP3::play()
{
    if (!m_device->isOpen()) {
        Result r = m_device->open(m_fileName);
        if (!r) {
            m_device->close();
            return r;
        }
    }
    Result r = m_device->play();
    if (!r)
        return r;
    m_timer.start();
    // The first step runs at once, from the event loop, so a step that
    // moves the play list on never runs inside Play itself.
    QMetaObject::invokeMethod(this, &TcmxMP3::progressStep, Qt::QueuedConnection);
    return Result::success();
}

void TcmxMP3::stop()
{
    m_timer.stop();
    // The queue is withdrawn from the device before stopping, so nothing queued begins after Stop.
    if (!m_queued.isEmpty())
        (void)m_device->queueNext({});
    m_queued.clear();
    if (m_device->isOpen()) {
        (void)m_device->stop();
        m_device->close();
    }
}

Result TcmxMP3::pause()
{
    // Pausing when not playing, like resuming when not paused, is a success that changes nothing.
    if (!m_device->isOpen() || m_device->mode() != PlayerMode::Playing)
        return Result::success();
    Result r = m_device->pause();
    if (r)
        m_timer.stop();
    return r;
}

Result TcmxMP3::resume()
{
    if (!m_device->isOpen() || m_device->mode() != PlayerMode::Paused)
        return Result::success();
    Result r = m_device->resume();
    if (r)
        m_timer.start();
    return r;
}

Result TcmxMP3::seek(int seconds)
{
    if (!m_device->isOpen())
        return Result::failure(ErrorCode::Failed, playerErrorText(0, QString()));
    // Clamped to the known length: with a 200-second file, 250 seeks to 200 and -5 seeks to 0.
    const int to = std::clamp(seconds, 0, std::max(0, m_lengthSeconds));
    Result r = m_device->seek(qint64(to) * 1000);
    if (r)
        emit progress(to);
    return r;
}

PlayerMode TcmxMP3::mode() const
{
    return m_device->isOpen() ? m_device->mode() : PlayerMode::NoDevice;
}

int TcmxMP3::Position() const
{
    return m_device->isOpen() ? secondsFromMs(m_device->positionMs()) : 0;
}

qint64 TcmxMP3::positionMs() const
{
    return m_device->isOpen() ? m_device->positionMs() : 0;
}

QString TcmxMP3::Name() const
{
    const QString name = extractFileName(m_fileName);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.left(dot) : name;
}

void TcmxMP3::progressStep()
{
    // A step queued before Stop finds the device closed and does nothing.
    if (!m_timer.isActive() || !m_device->isOpen())
        return;
    if (m_lengthPending) {
        const qint64 ms = m_device->lengthMs();
        if (ms > 0) {
            m_lengthPending = false;
            m_lengthSeconds = secondsFromMs(ms);
            emit lengthChanged(m_lengthSeconds);
        }
    }
    emit progress(Position());
}

} // namespace vireo
