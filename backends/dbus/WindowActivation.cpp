/*
 * Keeps one window per program folder on the session bus. The running window registers its object
 * and a name made from its folder with registerOn. A later start calls activateRunningWindow,
 * which sends "activate" to that name and reports whether anything answered.
 */
#include "backends/dbus/WindowActivation.h"

#include <QCryptographicHash>
#include <QDBusMessage>

namespace vireo {

QString windowServiceName(const QString &programFolder)
{
    // A bus name element may not begin with a digit, hence the "f".
    const QByteArray hash = QCryptographicHash::hash(programFolder.toUtf8(), QCryptographicHash::Sha256);
    // The first 8 bytes of the SHA-256 hash become 16 lowercase hex digits. The hash is of the
    // exact UTF-8 string, so "/a" and "/a/" give different names.
    return QStringLiteral("io.vireo.Vireo.Folder.f") + QString::fromLatin1(hash.left(8).toHex());
}

WindowActivationService::WindowActivationService(std::function<void()> onActivate, QObject *parent)
    : QObject(parent), m_onActivate(std::move(onActivate)), m_bus(QString())
{}

WindowActivationService::~WindowActivationService()
{
    unregister();
}

bool WindowActivationService::registerOn(QDBusConnection connection, const QString &programFolder)
{
    unregister();
    m_bus = connection;
    if (!m_bus.isConnected())
        return false;
    if (!m_bus.registerObject(QString::fromLatin1(kWindowObjectPath), this, QDBusConnection::ExportScriptableSlots))
        return false;
    const QString name = windowServiceName(programFolder);
    if (!m_bus.registerService(name)) {
        m_bus.unregisterObject(QString::fromLatin1(kWindowObjectPath));
        return false;
    }
    // m_name is set only after both steps succeed, and unregister acts only when it is set.
    m_name = name;
    return true;
}

void WindowActivationService::unregister()
{
    if (m_name.isEmpty())
        return;
    m_bus.unregisterService(m_name);
    m_bus.unregisterObject(QString::fromLatin1(kWindowObjectPath));
    m_name.clear();
}

void WindowActivationService::activate()
{
    if (m_onActivate)
        m_onActivate();
}

ActivationOutcome activateRunningWindow(QDBusConnection connection, const QString &programFolder, int timeoutMs)
{
    if (!connection.isConnected())
        return ActivationOutcome::NoBus;
    QDBusMessage call =
        QDBusMessage::createMethodCall(windowServiceName(programFolder), QString::fromLatin1(kWindowObjectPath),
                                       QString::fromLatin1(kWindowInterface), QStringLiteral("activate"));
    // A name with no owner is refused at once; nothing is started for it.
    call.setAutoStartService(false);
    // Blocks the caller for up to timeoutMs. An error reply or a timeout counts as NoAnswer.
    const QDBusMessage reply = connection.call(call, QDBus::Block, timeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage ? ActivationOutcome::Activated : ActivationOutcome::NoAnswer;
}

} // namespace vireo
