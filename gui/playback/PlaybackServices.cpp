/*
 * Builds one run's playback objects and gives PlayCommands pointers to the players and the remote
 * player owned here, so the commands must not outlive this object. Its launch function forwards
 * each command to m_launcher.
 */
#include "gui/playback/PlaybackServices.h"

namespace vireo::gui {

// m_replayGain is declared first, so it is set before the players. Their device factories capture
// this and read the current value whenever they call it.
PlaybackServices::PlaybackServices(const PlaybackBackends &backends, const QString &tempPlaylistPath,
                                   std::function<PlayerChoice()> choice, std::function<void(const QString &)> log)
    : m_replayGain(loadReplayGainPlayback()), m_playList(backends.devices([this] { return m_replayGain; })),
      m_quickPlay(backends.devices([this] { return m_replayGain; })), m_mixer(backends.mixerLine),
      m_remote(backends.remoteBus, backends.ownBusName)
{
    PlayCommands::Services s;
    s.playList = &m_playList;
    s.quickPlay = &m_quickPlay;
    s.remote = &m_remote;
    s.choice = std::move(choice);
    s.log = std::move(log);
    s.launch = [this](const PlayerCommand &c) { m_launcher.launch(c); };
    m_commands = std::make_unique<PlayCommands>(std::move(s), tempPlaylistPath);
}

PlaybackServices::~PlaybackServices() { stopAll(); }

void PlaybackServices::setReplayGain(const ReplayGainPlayback &value)
{
    m_replayGain = value;
    // A settings file that cannot be written keeps the choice for this run.
    (void)saveReplayGainPlayback(value);
}

void PlaybackServices::stopAll()
{
    // Quick play is stopped before the play list; the destructor calls this so neither player
    // outlives the object still playing.
    m_quickPlay.stop();
    m_playList.stop();
}

} // namespace vireo::gui
