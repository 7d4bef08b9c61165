/*
 * Builds and tears down the services the windows share. The constructor makes the session, the
 * settings store, the track source, the library views and the copy planner for the whole run. The
 * library store and the playback group are made later, by makeStore and makePlayback, and the
 * destructor frees playback before the store. The track source is pointed at the store when it is
 * made and detached before the store is freed.
 */
#include "gui/app/AppServices.h"

#include "core/app/AppSession.h"
#include "core/fileops/AdvancedFileCopy.h"
#include "core/library/EventLog.h"
#include "core/library/LibraryStore.h"
#include "core/settings/MainWindowSettings.h"
#include "core/settings/RegManager.h"
#include "core/settings/SettingsCatalogue.h"
#include "core/views/LibraryViews.h"
#include "core/views/StoreTrackSource.h"

#include "backends/audio/GstAudioDevice.h"
#include "backends/dbus/MprisRemoteBus.h"
#include "backends/dbus/MprisService.h"
#include "backends/mixer/PulseMixerLine.h"
#include "core/playback/TrackArt.h"
#include "gui/playback/PlaybackServices.h"
#include <QFileInfo>

namespace vireo::gui {

// m_views is built over *m_source, so m_source must be initialised first; the header declares it
// before m_views, which keeps that order.
AppServices::AppServices()
    : m_session(std::make_unique<AppSession>()),
      m_settings(std::make_unique<TRegManager>()),
      m_source(std::make_unique<views::StoreTrackSource>()),
      m_views(std::make_unique<views::LibraryViews>(*m_source)),
      m_copier(std::make_unique<TAdvancedFileCopy>())
{
}

AppServices::~AppServices()
{
    // The players go before the store.
    destroyPlayback();
    destroyStore();
}

PlaybackServices &AppServices::makePlayback(std::function<PlayerChoice()> choice)
{
    // Without a sound server the line stays unavailable and the controls inert.
    m_mixerLine = std::make_unique<PulseMixerLine>();
    (void)m_mixerLine->connectToServer();
    m_remoteBus = std::make_unique<MprisRemoteBus>();
    PlaybackBackends backends;
    // Each device is made by the GStreamer factory, with the ReplayGain callback moved into it.
    backends.devices = [](std::function<ReplayGainPlayback()> replayGain) {
        return gstAudioDeviceFactory(std::move(replayGain));
    };
    backends.mixerLine = m_mixerLine.get();
    backends.remoteBus = m_remoteBus.get();
    backends.ownBusName = QString::fromLatin1(MprisService::kServiceName);
    // Each log line the players produce is written to the event log through WriteLog.
    m_playback = std::make_unique<PlaybackServices>(backends, m_session->tempPlaylistPath(), std::move(choice),
                                                    [](const QString &line) { WriteLog(line); });

    m_art = std::make_unique<TrackArtCache>(defaultArtCacheFolder());
    PlayListPlayer &playList = m_playback->playList();
    m_mpris = std::make_unique<MprisService>(&playList, &m_playback->mixer());
    // An album is passed only when the path is the current entry's; any other path gets an empty
    // album.
    m_mpris->setArtLookup([this, &playList](const QString &path) {
        const PlayListEntry *e = playList.current();
        return m_art->artFor(path, e && e->path == path ? e->album() : QString());
    });
    // A second Vireo, or no session bus: the media keys stay with the first.
    (void)m_mpris->registerOn(QDBusConnection::sessionBus());
    return *m_playback;
}

void AppServices::stopPlayback()
{
    if (m_mpris)
        m_mpris->unregister();
    if (m_playback)
        m_playback->stopAll();
}

void AppServices::destroyPlayback()
{
    if (!m_playback)
        return;
    stopPlayback();
    // The MPRIS service goes first because its art lookup uses m_art and the play list inside
    // m_playback. The mixer line and the remote bus go last because the backends handed to the
    // players hold raw pointers to them.
    m_mpris.reset();
    m_art.reset();
    m_playback.reset();
    m_remoteBus.reset();
    m_mixerLine.reset();
}

void AppServices::makeStore()
{
    m_store = std::make_unique<TID3TagUseful>(m_session->programFolder() + QStringLiteral("vireo"));
    m_source->setStore(m_store.get());
}

void AppServices::destroyStore()
{
    if (!m_store)
        return;
    // The views hear that the library is refreshing before the source lets go of the store.
    m_views->browse().libraryRefreshing();
    m_source->setStore(nullptr);
    m_store.reset();
}

void AppServices::setSettings(std::unique_ptr<TRegManager> store)
{
    m_settings = std::move(store);
}

Result AppServices::loadSettings(MainWindowSettings &settings, bool &firstStart)
{
    setSettings(makeSettingsStore());
    // This is decided after the new settings store is installed, from that store's file name.
    firstStart = !QFileInfo::exists(m_settings->IniFileName);
    // The callback dereferences m_store, so makeStore must have run before the settings are read.
    return vireo::loadSettings(*m_settings, settings, [this] { m_store->LoadCaches(); });
}

const views::TrackSource &AppServices::library() const { return *m_source; }

} // namespace vireo::gui
