#pragma once
// The sound output the built-in player drives: one file at a time, length and
// position in milliseconds, play from the current position with an end
// notification, pause, resume, stop, close. The program's implementation is
// GStreamer's playbin (backends/audio); the core only sees this interface.
#include "core/platform/Result.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace vireo {

// Modes as the player reports them.
enum class PlayerMode {
    NotReady = 0, Stopped = 1, Playing = 2, Recording = 3, Seeking = 4,
    Paused = 5, Open = 6, NoDevice = 7,
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Opens the file (the decoder is ready and the length known).
    virtual Result open(const QString &path) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual qint64 lengthMs() = 0;
    virtual qint64 positionMs() = 0;
    // Plays from the current position; at the end onEnd runs on the thread
    // that owns the device (the user-interface thread), never after stop() or
    // close() has returned.
    virtual Result play() = 0;
    virtual Result pause() = 0;
    virtual Result resume() = 0;
    virtual Result stop() = 0;
    // Moves the playing (or paused) file to a position; false when the
    // device cannot.
    virtual Result seek(qint64 ms)
    {
        (void)ms;
        return Result::failure(ErrorCode::Unsupported, QStringLiteral("seek"));
    }
    virtual PlayerMode mode() const = 0;

    // Gapless playback: the files to go on with, in order, when the playing
    // one ends. Each is decoded ahead and joins the one before without
    // silence (the encoder's delay and padding trimmed); as each begins,
    // onAdvanced runs instead of onEnd. A new list replaces the old one; an
    // empty list withdraws it. False when the device cannot do this; the
    // owner then starts the next file after onEnd.
    virtual bool queueNext(const QStringList &paths)
    {
        (void)paths;
        return false;
    }

    // Set by the owner. onError reports a failure that happens while playing
    // (a file that turns out to be unplayable, a vanished file, a lost output).
    std::function<void()> onEnd;
    std::function<void(const Result &)> onError;
    // The queued file has begun playing (on the owner's thread); the length
    // and position are now those of that file.
    std::function<void(const QString &path)> onAdvanced;
};

using AudioDeviceFactory = std::function<std::unique_ptr<AudioDevice>()>;

// "%d - %s" with the device's error code and text, or "原因不明のエラー" when
// the device has no text for the code.
QString playerErrorText(int code, const QString &text);

} // namespace vireo
