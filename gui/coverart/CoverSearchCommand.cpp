/*
 * Opens the cover-art search window for a track's artist, album and folder, either for a subject
 * the mediator sends or for the track list's current track. Each run checks that the settings
 * store and settings exist and that a proxy can be built from the settings. It then closes any
 * earlier search window and opens a fresh non-modal one on the shared HTTP client and pacer. A
 * saved picture is announced through the mediator by its folder.
 */
#include "gui/coverart/CoverSearchCommand.h"
#include "gui/shell/MainMediator.h"
#include "gui/shell/Prompts.h"
#include "gui/shell/StoreAccess.h"
#include "gui/shell/TrackSelection.h"

#include "gui/coverart/FindNetJacketForm.h"

#include "backends/net/NetworkHttpClient.h"
#include "core/coverart/CoverSearchSettings.h"
#include "core/coverart/CoverSearchSubject.h"
#include "core/library/LibraryStore.h"
#include "core/settings/MainWindowSettings.h"

#include <QFileInfo>

namespace vireo::gui {

CoverSearchCommand::CoverSearchCommand(Services services, MainMediator &mediator, Prompts &prompts, QWidget *window)
    : QObject(window), m_services(std::move(services)), m_mediator(mediator), m_prompts(prompts), m_parent(window),
      m_client(std::make_unique<net::NetworkHttpClient>())
{
    connect(&mediator, &MainMediator::coverSearchRequested, this, &CoverSearchCommand::search);
    connect(&mediator, &MainMediator::currentCoverSearchRequested, this, &CoverSearchCommand::searchCurrentTrack);
}

void CoverSearchCommand::searchCurrentTrack()
{
    // With no track list or no current track, nothing opens.
    TID3ListItem *track = m_services.tracks ? m_services.tracks->currentTrack() : nullptr;
    if (!track)
        return;
    TID3TagUseful *store = m_services.store ? m_services.store->store() : nullptr;
    // The preference falls back to 2 while there is no store.
    search(coverart::subjectOfTrack(*track, store ? store->preference() : 2));
}

void CoverSearchCommand::search(const coverart::CoverSearchSubject &subject)
{
    // A picture saved into the folder shows at once: the strip and the file
    // information page look for the folder's covers again.
    run(m_parent, subject.artist, subject.album, subject.folder,
        [this](const QString &path) { m_mediator.announceCoverSaved(QFileInfo(path).absolutePath()); });
}

// The window uses the client and the pacer: it goes first.
CoverSearchCommand::~CoverSearchCommand() { delete m_window.data(); }

TFindNetJacketForm *CoverSearchCommand::window() const { return m_window; }

bool CoverSearchCommand::run(QWidget *parent, const QString &artist, const QString &album, const QString &folder,
                             std::function<void(const QString &)> saved)
{
    TRegManager *store = m_services.settingsStore ? m_services.settingsStore() : nullptr;
    // Before the store exists, or without settings, no window opens and the answer is false.
    if (!store || !m_services.settings)
        return false;
    const MainWindowSettings &s = *m_services.settings;
    const auto proxy = coverart::proxyFromSettings(s.proxyUse, s.proxyAddress, s.proxyPort);
    // A proxy setting that cannot be turned into a proxy is shown as an error, and no window
    // opens.
    if (!proxy) {
        m_prompts.error(parent, proxy.message());
        return false;
    }
    if (m_window)
        m_window->close(); // its search stops with it
    m_client->setProxy(*proxy);
    auto *form = new TFindNetJacketForm(*m_client, m_pacer, coverart::readCoverSearchSettings(*store), m_prompts,
                                        parent);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setModal(false);
    if (saved)
        QObject::connect(form, &TFindNetJacketForm::pictureSaved, form, std::move(saved));
    form->OpenSearch(artist, album, folder);
    // Only the newest window is remembered; the one closed above deletes itself on close.
    m_window = form;
    form->show();
    form->raise();
    form->activateWindow();
    return true;
}

} // namespace vireo::gui
