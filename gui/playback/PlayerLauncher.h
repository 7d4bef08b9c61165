#pragma once
// Starts the external player of a play command (xdg-open with the temporary
// playlist, or the program the user named) and watches it: a program that
// is not there, or an opener that ends with a failure status (xdg-open finds
// no program for playlists), is reported once through failed(). A player
// that keeps running is left running, also when Vireo closes.
#include "core/playback/PlayerCommand.h"

#include <QObject>

class QProcess;

namespace vireo::gui {

class PlayerLauncher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~PlayerLauncher() override;

    void launch(const PlayerCommand &command);

signals:
    // notFound: the program could not be started at all (missing or not
    // executable); otherwise it ran and failed, and reason holds its words.
    void failed(const vireo::PlayerCommand &command, const QString &reason, bool notFound);

private:
    void report(const PlayerCommand &command, const QString &reason, bool notFound);
};

} // namespace vireo::gui
