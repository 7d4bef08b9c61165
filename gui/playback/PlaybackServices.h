#pragma once
// The playback services of one run: the two built-in players (play list and
// quick play), the master volume, the remote player and the play commands.
// The back-ends they run over (the audio devices, the sound server's volume
// line, the session bus of the remote player) are made by the composition
// root and handed in; so is Vireo's own MPRIS service, made over these players.
#include "core/playback/AudioDevice.h"
#include "core/playback/Mixer.h"
#include "core/playback/PlayCommands.h"
#include "core/playback/PlayListPlayer.h"
#include "core/playback/RemotePlayer.h"
#include "core/playback/ReplayGainMode.h"
#include "gui/playback/PlayerLauncher.h"

#include <functional>

namespace vireo::gui {

struct PlaybackBackends {
    // The audio devices of a player; the device asks `replayGain` how to
    // level each file as its stream starts.
    std::function<AudioDeviceFactory(std::function<ReplayGainPlayback()> replayGain)> devices;
    MixerLine *mixerLine = nullptr;       // the master volume (inert when unavailable)
    RemotePlayerBus *remoteBus = nullptr; // where the remote player is found
    QString ownBusName;                   // Vireo's own MPRIS name: never its own remote
};

class PlaybackServices {
public:
    // choice reads the player settings at each command; log writes the event log.
    PlaybackServices(const PlaybackBackends &backends, const QString &tempPlaylistPath,
                     std::function<PlayerChoice()> choice, std::function<void(const QString &)> log);
    ~PlaybackServices();

    PlayListPlayer &playList() { return m_playList; }
    PlayerSlot &quickPlay() { return m_quickPlay; }
    TMixer &mixer() { return m_mixer; }
    TSCMPX_ctl &remote() { return m_remote; }
    PlayCommands &commands() { return *m_commands; }
    // Starts and watches the external players of the play commands.
    PlayerLauncher &launcher() { return m_launcher; }

    // How the players level tracks; a change is saved at once and applies
    // to the next file started.
    ReplayGainPlayback replayGain() const { return m_replayGain; }
    void setReplayGain(const ReplayGainPlayback &value);

    // Shutdown: both players stop.
    void stopAll();

private:
    ReplayGainPlayback m_replayGain;
    PlayListPlayer m_playList;
    PlayerSlot m_quickPlay;
    TMixer m_mixer;
    TSCMPX_ctl m_remote;
    PlayerLauncher m_launcher;
    std::unique_ptr<PlayCommands> m_commands;
};

} // namespace vireo::gui
