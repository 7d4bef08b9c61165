#pragma once
// The built-in player for one file: length and position in whole seconds, a
// progress step once a second while playing, and the end notification. The
// progress step runs on the user-interface thread from a timer that Stop
// stops, so no step reaches a stopped player; it only queries the position
// (no file I/O).
#include "core/playback/AudioDevice.h"

#include <QObject>
#include <QTimer>

#include <memory>

namespace vireo {

class TcmxMP3 : public QObject {
    Q_OBJECT
public:
    // Opens the file once to measure its length and closes it again. Fails
    // with the device's message ("%d - %s"); no player is made then.
    static ResultOf<std::unique_ptr<TcmxMP3>> create(const QString &fileName, const AudioDeviceFactory &factory);
    ~TcmxMP3() override;

    Result play();
    void stop();
    Result pause();
    Result resume();
    // Moves to the second given (within the file), playing or paused; the
    // progress step reports the new position at once.
    Result seek(int seconds);
    PlayerMode mode() const;
    int Position() const; // whole seconds, 0 without an open device
    qint64 positionMs() const; // milliseconds, 0 without an open device
    int length() const { return m_lengthSeconds; }
    QString Name() const; // the file name without folder and extension
    const QString &FileName() const { return m_fileName; }

    // Gapless: the files to go on with after this one (empty withdraws
    // them). As each begins, the player takes its name and length and emits
    // advanced() instead of ended(). False when the device cannot queue.
    bool queueNext(const QStringList &fileNames);

    // The interval of the progress step (1000 ms; tests may shorten it).
    void setProgressInterval(int ms) { m_timer.setInterval(ms); }

signals:
    void progress(int seconds);
    void ended();                        // played to its end; the player has stopped
    void advanced();                     // the queued file has begun; FileName() and Length() are its own
    void lengthChanged(int seconds);     // the length became known late (an advanced file, or no length in the headers)
    void failed(const QString &message); // failed while playing; the player has stopped

private:
    TcmxMP3(QString fileName, std::unique_ptr<AudioDevice> device);
    void progressStep();
    void onAdvanced(const QString &path);

    QString m_fileName;
    std::unique_ptr<AudioDevice> m_device;
    int m_lengthSeconds = 0;
    QStringList m_queued;
    bool m_lengthPending = false; // the length is not known yet (asked again at each progress step)
    QTimer m_timer;
};

// Whole seconds from milliseconds: (ms div 1000) mod 60 + (ms div 60000) x 60.
int secondsFromMs(qint64 ms);
// "%.2d:%.2d" with seconds div 60 and seconds mod 60.
QString progressCaption(int seconds);

} // namespace vireo
