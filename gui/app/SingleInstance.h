#pragma once
// One window per program folder: the window holds the folder's lock for its
// whole run, so a second start (or a command-line run that writes the
// caches) never writes the same caches at close. A second start hands over
// to the running window over the session bus and ends.
#include "core/platform/InstanceLock.h"

#include <QString>

#include <functional>

class QWidget;

namespace vireo::gui {

// Takes the lock of the program folder (made when missing) into `lock`.
// Another run holding it: `tell` gets the message and the answer is false
// (the start stops). A lock file that cannot be made (a read-only folder)
// does not stop the start: the window then runs without the lock.
bool takeProgramFolder(const QString &folder, InstanceLock &lock,
                       const std::function<void(const QString &message)> &tell);

// A start that found the folder taken: asks the window that holds it to come
// to the front, says so on stderr and returns the exit status (0 when the
// window answered, 1 when it could not be reached). Makes its own
// application object for the bus; no window is shown.
int handOverToRunningWindow(int &argc, char **argv, const QString &folder);

// The running window's answer to a second start: shown, restored from the
// task bar, raised and activated.
void bringToFront(QWidget &window);

} // namespace vireo::gui
