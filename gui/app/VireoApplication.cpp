#include "gui/app/VireoApplication.h"

#include "gui/shell/MainTexts.h"
#include "core/library/EventLog.h"

#include <QLibraryInfo>
#include <QTranslator>

#include <exception>

namespace vireo::gui {

void logEscapedError(const QString &message)
{
    WriteLog(QStringLiteral(" Error:") + message);
}

VireoApplication::VireoApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(text::kAppTitle);
    setApplicationDisplayName(text::kAppTitle);
    setApplicationVersion(QStringLiteral(VIREO_VERSION));
    // Wayland compositors find the icon and the name through the desktop entry.
    setDesktopFileName(QStringLiteral("vireo"));
    loadQtTranslations(this); // without them Qt's own texts stay English
}

bool loadQtTranslations(QCoreApplication *app)
{
    // The window is Japanese whatever the locale says, and so are Qt's texts.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto *translator = new QTranslator(app);
    if (!translator->load(QStringLiteral("qt_ja"), folder) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

bool VireoApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        logEscapedError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        logEscapedError(QStringLiteral("unknown error"));
    }
    return false;
}

} // namespace vireo::gui
