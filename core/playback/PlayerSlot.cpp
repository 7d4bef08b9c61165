/*
 * Owns at most one TcmxMP3 at a time, made anew from the factory for each file, and relays its
 * signals as its own while keeping the progress bar's position, caption and maximum. playFile
 * discards the previous player first. Stopping, a failure and destruction discard it too,
 * disconnecting it before stopping it so that no late signal from an old player reaches the slot.
 */
#include "core/playback/PlayerSlot.h"

namespace vireo {

PlayerSlot::PlayerSlot(AudioDeviceFactory factory, QObject *parent)
    : QObject(parent), m_factory(std::move(factory))
{
}

PlayerSlot::~PlayerSlot() { discard(); }

void PlayerSlot::discard()
{
    if (!m_player)
        return;
    std::unique_ptr<TcmxMP3> p = std::move(m_player);
    // Disconnected before stop, so stopping cannot fire ended or failed back into the slot.
    p->disconnect(this);
    p->stop();
    // The player may be discarded from inside one of its own signals (the end
    // of a track moving the list on), so it is deleted once that has returned.
    p.release()->deleteLater();
}

Result PlayerSlot::playFile(const QString &path, const QStringList &next)
{
    discard();
    auto made = TcmxMP3::create(path, m_factory);
    // When the file cannot be opened, the bar is reset, no player remains and the status is
    // returned.
    if (!made) {
        setBar(0, progressCaption(0));
        emit stateChanged();
        return made.status();
    }
    m_player = std::move(made.value());
    m_player->setProgressInterval(m_progressInterval);
    TcmxMP3 *p = m_player.get();
    // These lambdas capture this and are cut off in discard, so they never run for a discarded
    // player.
    connect(p, &TcmxMP3::progress, this, [this](int s) {
        setBar(s, progressCaption(s));
        emit progress(s);
    });
    connect(p, &TcmxMP3::ended, this, [this] {
        setBar(0, m_barCaption);
        emit stateChanged();
        emit ended();
    });
    // p is captured so that the length and file name are read from the same player that advanced.
    connect(p, &TcmxMP3::advanced, this, [this, p] {
        m_barMaximum = p->length();
        emit barRangeChanged(m_barMaximum);
        setBar(0, progressCaption(0));
        emit stateChanged();
        emit advanced(p->FileName());
    });
    connect(p, &TcmxMP3::lengthChanged, this, [this](int seconds) {
        m_barMaximum = seconds;
        emit barRangeChanged(seconds);
    });
    connect(p, &TcmxMP3::failed, this, [this](const QString &message) {
        // Runs inside the player's own failed signal; the deleteLater in discard keeps the player
        // alive until the signal returns.
        discard();
        setBar(0, progressCaption(0));
        emit stateChanged();
        emit failed(message);
    });
    m_barMaximum = p->length();
    emit barRangeChanged(m_barMaximum);
    // Queued before play, so the next files can be decoded ahead from the start; whether the
    // device accepts the queue is not checked here.
    if (!next.isEmpty())
        (void)p->queueNext(next);
    Result r = p->play();
    if (!r) {
        // A failed start discards the player, so hasPlayer is false afterwards.
        discard();
        setBar(0, progressCaption(0));
    }
    emit stateChanged();
    return r;
}

void PlayerSlot::pauseToggle()
{
    if (!m_player)
        return;
    const PlayerMode mode = m_player->mode();
    // Only Paused and Playing change; in any other mode nothing happens, but stateChanged is still
    // emitted.
    if (mode == PlayerMode::Paused)
        (void)m_player->resume();
    else if (mode == PlayerMode::Playing)
        (void)m_player->pause();
    emit stateChanged();
}

bool PlayerSlot::seek(int seconds)
{
    return m_player && m_player->seek(seconds).ok();
}

bool PlayerSlot::queueNext(const QStringList &paths)
{
    return m_player && m_player->queueNext(paths);
}

void PlayerSlot::stop()
{
    if (!m_player)
        return;
    discard();
    // Only the position goes back to 0; the caption stays as it was.
    setBar(0, m_barCaption);
    emit stateChanged();
}

void PlayerSlot::setBar(int seconds, const QString &caption)
{
    m_barPosition = seconds;
    m_barCaption = caption;
    emit barPositionChanged(seconds, caption);
}

} // namespace vireo
