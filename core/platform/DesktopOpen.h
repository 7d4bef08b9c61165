#pragma once
// Opening a file or an address with the desktop's usual program (the
// browser for a web page or an HTML file) through xdg-open, started
// detached so it outlives nothing of ours.
#include "core/platform/Result.h"

#include <QUrl>

namespace vireo {

// Starts `xdg-open url`. Fails, saying what to install, when xdg-open is
// not on PATH, and when it cannot be started.
Result openWithDesktop(const QUrl &url);

} // namespace vireo
