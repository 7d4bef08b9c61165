#include "gui/coverart/CoverSearchCommand.h"

#include "gui/coverart/FindNetJacketForm.h"

#include "backends/net/NetworkHttpClient.h"
#include "core/coverart/CoverSearchSettings.h"

#include <QMessageBox>

namespace vireo::gui {

CoverSearchCommand::CoverSearchCommand(std::function<TRegManager *()> settingsStore, Prompts &prompts)
    : m_settingsStore(std::move(settingsStore)), m_prompts(prompts), m_client(std::make_unique<net::NetworkHttpClient>())
{
}

// The window uses the client and the pacer: it goes first.
CoverSearchCommand::~CoverSearchCommand() { delete m_window.data(); }

TFindNetJacketForm *CoverSearchCommand::window() const { return m_window; }

void CoverSearchCommand::setProxy(int proxyUse, const QString &address, const QString &port)
{
    m_proxyUse = proxyUse;
    m_proxyAddress = address;
    m_proxyPort = port;
}

bool CoverSearchCommand::run(QWidget *parent, const QString &artist, const QString &album, const QString &folder,
                             std::function<void(const QString &)> saved)
{
    TRegManager *store = m_settingsStore ? m_settingsStore() : nullptr;
    if (!store)
        return false;
    const auto proxy = coverart::proxyFromSettings(m_proxyUse, m_proxyAddress, m_proxyPort);
    if (!proxy) {
        QMessageBox::critical(parent, QString(), proxy.message());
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
    m_window = form;
    form->show();
    form->raise();
    form->activateWindow();
    return true;
}

} // namespace vireo::gui
