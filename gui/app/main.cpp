// The desktop program: one main window over the music library.
#include "backends/dbus/WindowActivation.h"
#include "core/platform/Paths.h"
#include "gui/app/AppServices.h"
#include "gui/app/SignalCloser.h"
#include "gui/app/SingleInstance.h"
#include "gui/app/VireoApplication.h"
#include "gui/app/VireoMainForm.h"
#include "gui/shell/Prompts.h"

#include <cstdio>
#include <cstring>

namespace {
const char kUsage[] =
    "usage: vireo [--version | --help]\n"
    "Vireo: a desktop program for a collection of MP3 files. It takes no other\n"
    "arguments: the music folder is chosen in the program (MP3Dir in vireo.ini).\n"
    "The command-line program is vireo-cli.\n";
}

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) {
            std::printf("vireo %s\n", VIREO_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    // Whether this start owns its program folder is settled before the
    // application object and its threads exist. A second start over the same
    // folder hands over to the running window and ends; only a start that
    // owns the folder blocks SIGTERM and SIGINT (to close its window and save
    // the caches on them), so a second start ends on them like any program.
    const QString folder = vireo::programFolder();
    vireo::InstanceLock lock;
    if (!vireo::gui::takeProgramFolder(folder, lock, [](const QString &) {}))
        return vireo::gui::handOverToRunningWindow(argc, argv, folder);
    vireo::gui::SignalCloser::blockTerminationSignals();
    vireo::gui::VireoApplication app(argc, argv);
    // Qt has taken its own options (-platform, -style, ...); anything left is
    // not ours either.
    if (app.arguments().size() > 1) {
        std::fprintf(stderr, "vireo: unknown argument \"%s\"\n%s", qPrintable(app.arguments().at(1)), kUsage);
        return 2;
    }
    vireo::gui::AppServices services;
    vireo::gui::TVireoMainForm form(services, vireo::gui::standardPrompts());
    vireo::gui::SignalCloser closer(&form);
    // A later start over the same folder brings this window to the front.
    vireo::WindowActivationService activation([&form] { vireo::gui::bringToFront(form); });
    (void)activation.registerOn(QDBusConnection::sessionBus(), folder);
    form.show();
    return vireo::gui::VireoApplication::exec();
}
