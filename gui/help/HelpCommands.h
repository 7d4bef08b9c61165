#pragma once
// The help menu: "目次(&C)" opens the manual installed with the program in
// the desktop's browser; "ﾄﾋﾟｯｸの検索(&S)..." opens a small search over its
// sections and opens the one chosen at its heading; "バージョン情報(&A)..."
// shows the about box with the version of the CMake project. Without a
// manual (a build that did not install it) the two help commands open the
// project's page when the build configured one, else they say what is missing.
#include "core/platform/Result.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class QAction;
class QDialog;
class QWidget;

namespace vireo::gui {

class ManualSearchDialog;
class Prompts;

// The version compiled in from the CMake project.
QString programVersion();
// The project's page (VIREO_PROJECT_URL), or an empty URL when none is
// configured (or the configured text is not an http(s) address).
QUrl helpPage(const QString &configured);
QUrl helpPage();

class HelpCommands : public QObject {
    Q_OBJECT
public:
    // Opens an address with the desktop (openWithDesktop by default).
    using Opener = std::function<Result(const QUrl &)>;

    // The manual is looked for beside the program (manualFile).
    HelpCommands(Prompts &prompts, QWidget *window, QObject *parent = nullptr);
    ~HelpCommands() override;

    // Connects and enables the three commands.
    void connectActions(QAction *contents, QAction *search, QAction *about, QDialog *aboutBox);

    void setOpener(Opener open) { m_open = std::move(open); }
    void setManualFile(const QString &file) { m_manual = file; }
    const QString &manualFile() const { return m_manual; }
    // Where the page that forwards to a section is written (a file of the
    // user's runtime folder by default).
    void setRedirectFile(const QString &file) { m_redirect = file; }

    // The search window while it is open, else null.
    ManualSearchDialog *searchDialog() const;

public slots:
    bool openContents();
    bool openSection(const QString &anchor);
    void openSearch();

private:
    bool open(const QUrl &url);
    bool manualMissing();

    Prompts &m_prompts;
    QWidget *m_window;
    Opener m_open;
    QString m_manual;
    QString m_redirect;
    QPointer<ManualSearchDialog> m_search;
};

} // namespace vireo::gui
