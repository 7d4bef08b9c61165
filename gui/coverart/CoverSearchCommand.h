#pragma once
// The cover strip's (or the menu's) "画像検索（amazon)": sets the client's
// proxy from the settings (a manual proxy with a port that is not a number
// stops here with the conversion message, and no window opens) and opens the
// search window for the album beside the main window, which stays usable.
// One window at a time: a second search for another album takes over the
// open window (its running search stops). Each picture saved is reported,
// so the caller shows the album's new cover at once.
#include "core/coverart/RequestPacer.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace vireo {
class TRegManager;
}

namespace vireo::net {
class NetworkHttpClient;
}

namespace vireo::gui {

class Prompts;
class TFindNetJacketForm;

class CoverSearchCommand {
public:
    // The settings store is asked for at each search (it exists from start-up
    // on); the search window asks through prompts.
    CoverSearchCommand(std::function<TRegManager *()> settingsStore, Prompts &prompts);
    ~CoverSearchCommand();

    // Proxy settings as the window holds them (ProxyUse, ProxyAddress, ProxyPort).
    void setProxy(int proxyUse, const QString &address, const QString &port);
    // Returns false (after the message) when the window could not open.
    // saved gets the path of each picture written.
    bool run(QWidget *parent, const QString &artist, const QString &album, const QString &folder,
             std::function<void(const QString &path)> saved = {});
    // The open search window, or null.
    TFindNetJacketForm *window() const;

private:
    std::function<TRegManager *()> m_settingsStore;
    Prompts &m_prompts;
    std::unique_ptr<net::NetworkHttpClient> m_client;
    coverart::RequestPacer m_pacer; // shared by every search of the run
    QPointer<TFindNetJacketForm> m_window;
    int m_proxyUse = 0;
    QString m_proxyAddress, m_proxyPort;
};

} // namespace vireo::gui
