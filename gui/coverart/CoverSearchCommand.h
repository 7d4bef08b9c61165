#pragma once
// The cover strip's (or the menu's) "画像検索（amazon)": sets the client's
// proxy from the settings (a manual proxy with a port that is not a number
// stops here with the conversion message, and no window opens) and opens the
// search window for the album beside the main window, which stays usable.
// One window at a time: a second search for another album takes over the
// open window (its running search stops). Each picture saved is announced
// through the mediator, so the strip and the file information page show the
// album's new cover at once.
//
// In the window it searches for the album of the track list's current row
// (the cover menu's first entry) and for what the mediator asks (a cover
// strip cell).
#include "core/coverart/RequestPacer.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace vireo {
class TRegManager;
struct MainWindowSettings;
} // namespace vireo
namespace vireo::coverart {
struct CoverSearchSubject;
}

namespace vireo::net {
class NetworkHttpClient;
}

namespace vireo::gui {

class MainMediator;
class Prompts;
class StoreAccess;
class TFindNetJacketForm;
class TrackSelection;

class CoverSearchCommand : public QObject {
    Q_OBJECT
public:
    struct Services {
        std::function<TRegManager *()> settingsStore; // asked at each search (it exists from start-up on)
        const MainWindowSettings *settings = nullptr; // the proxy (ProxyUse, ProxyAddress, ProxyPort)
        const StoreAccess *store = nullptr;           // the tag preference
        const TrackSelection *tracks = nullptr;
    };
    // The search window asks through prompts and opens over `window`.
    CoverSearchCommand(Services services, MainMediator &mediator, Prompts &prompts, QWidget *window);
    ~CoverSearchCommand() override;

    // "画像検索（amazon)" for the album of the track list's current row.
    void searchCurrentTrack();
    void search(const coverart::CoverSearchSubject &subject);
    // Returns false (after the message) when the window could not open.
    // saved gets the path of each picture written.
    bool run(QWidget *parent, const QString &artist, const QString &album, const QString &folder,
             std::function<void(const QString &path)> saved = {});
    // The open search window, or null.
    TFindNetJacketForm *window() const;

private:
    Services m_services;
    MainMediator &m_mediator;
    Prompts &m_prompts;
    QWidget *m_parent;
    std::unique_ptr<net::NetworkHttpClient> m_client;
    coverart::RequestPacer m_pacer; // shared by every search of the run
    QPointer<TFindNetJacketForm> m_window;
};

} // namespace vireo::gui
