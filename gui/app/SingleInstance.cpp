/*
 * Decides whether this start owns the program folder and, when it does not, hands the start over
 * to the window that does. takeProgramFolder is called before any application object exists. Its
 * false answer leads to handOverToRunningWindow. bringToFront is the running window's side of that
 * exchange.
 */
#include "gui/app/SingleInstance.h"

#include "backends/dbus/WindowActivation.h"
#include "core/library/EventLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

#include <cstdio>

namespace vireo::gui {

bool takeProgramFolder(const QString &folder, InstanceLock &lock,
                       const std::function<void(const QString &message)> &tell)
{
    QDir().mkpath(folder);
    ResultOf<InstanceLock> taken = InstanceLock::acquire(folder);
    if (taken) {
        lock = std::move(taken.value());
        return true;
    }
    if (taken.code() == ErrorCode::InUse) {
        tell(taken.message());
        return false;
    }
    // Any failure other than InUse, such as a lock file that cannot be made, lets the start go on
    // without the lock.
    return true;
}

int handOverToRunningWindow(int &argc, char **argv, const QString &folder)
{
    QCoreApplication app(argc, argv);
    // Any outcome other than Activated gives exit status 1 and the plain already-running message.
    if (activateRunningWindow(QDBusConnection::sessionBus(), folder) == ActivationOutcome::Activated) {
        std::fprintf(
            stderr, "vireo: %s\n",
            qPrintable(QStringLiteral("既に起動しています（%1）。そのウィンドウを前面に出しました。").arg(folder)));
        return 0;
    }
    std::fprintf(stderr, "vireo: %s\n", qPrintable(alreadyRunningMessage(folder)));
    return 1;
}

void bringToFront(QWidget &window)
{
    if (window.isMinimized())
        window.showNormal();
    else
        window.show();
    window.raise();
    window.activateWindow();
    WriteLog(QStringLiteral("二重起動：ウィンドウを前面に表示"));
}

} // namespace vireo::gui
