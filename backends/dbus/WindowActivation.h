#pragma once
// One window per program folder, reachable on the session bus: the running
// window owns a bus name made from its program folder and answers "activate"
// by coming to the front, so a second start over the same folder hands over
// to it and ends.
#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>

namespace vireo {

// The bus name of the window over `programFolder`:
// "io.vireo.Vireo.Folder.f" and 16 hexadecimal digits of the folder's hash.
QString windowServiceName(const QString &programFolder);
inline constexpr char kWindowObjectPath[] = "/io/vireo/Vireo/Window";
inline constexpr char kWindowInterface[] = "io.vireo.Vireo.Window";

class WindowActivationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.vireo.Vireo.Window")
public:
    explicit WindowActivationService(std::function<void()> onActivate, QObject *parent = nullptr);
    ~WindowActivationService() override;

    // Registers the object and takes the folder's name; false when the bus
    // cannot be reached or the name is taken.
    bool registerOn(QDBusConnection connection, const QString &programFolder);
    void unregister();

public slots:
    // Brings the window to the front (called over the bus).
    Q_SCRIPTABLE void activate();

private:
    std::function<void()> m_onActivate;
    QDBusConnection m_bus;
    QString m_name;
};

enum class ActivationOutcome {
    Activated, // the running window answered
    NoBus,     // no session bus
    NoAnswer,  // no window owns the folder's name, or it did not answer in time
};

// Asks the window over `programFolder` to come to the front.
ActivationOutcome activateRunningWindow(QDBusConnection connection, const QString &programFolder, int timeoutMs = 5000);

} // namespace vireo
