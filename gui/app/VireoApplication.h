#pragma once
// The application object with the program-wide error handler: an error that
// escapes any command is logged as " Error:" and its message, and the program
// goes on without showing it.
#include <QApplication>

class QCoreApplication;

namespace vireo::gui {

class VireoApplication : public QApplication {
    Q_OBJECT
public:
    VireoApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Logs an escaped error the way the handler does.
void logEscapedError(const QString &message);

// Loads Qt's own Japanese texts (standard buttons, file dialogs, the
// context menus of text fields) from Qt's translations folder, so the
// dialogs Qt draws read like the rest of the window. False when they are
// not installed (the package qt6-translations-l10n); Qt's English stays then.
bool loadQtTranslations(QCoreApplication *app);

} // namespace vireo::gui
