#pragma once
// The "タグ変換" submenu, in "ツール(&T)" and in the track list's context
// menu: one command per tag tool, each opening its dialog over the track
// list's selected rows (every row when none is selected). After a run it
// says what changed, so the trees, the track list, the cover strip and the
// playlist tab follow.
#include "core/platform/FileMove.h"
#include "core/tagtools/TagToolApply.h"
#include "core/tagtools/TagToolPlan.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace vireo {
class AppSession;
class TID3ListItem;
namespace editing {
class UndoJournal;
}
namespace views {
class LibraryViews;
}
}

namespace vireo::gui {

class MainMediator;
class Prompts;
class StoreAccess;
class TrackSelection;
class TagToolDialog;

class TagToolsCommand : public QObject {
    Q_OBJECT
public:
    struct Services {
        const StoreAccess *store = nullptr;
        const TrackSelection *tracks = nullptr;         // the selected rows, or every row
        vireo::editing::UndoJournal *journal = nullptr; // the window's, so Ctrl+Z takes a run back
        const AppSession *session = nullptr;            // the music folder
        std::function<QString()> playlistFolder;
        // Told of every rename and move before it runs (a watcher of the
        // music folder leaves the program's own changes alone). Empty while
        // the window has no watcher.
        std::function<void(const QList<FileMove> &)> ownMoves;
    };
    // After a run the views follow through the mediator (moved files: the
    // caches are written at once and the covers looked for again; rewritten
    // playlists are read again; the trees are built again with the run's
    // artist chosen). The dialogs ask through prompts.
    TagToolsCommand(Services services, views::LibraryViews &views, MainMediator &mediator, Prompts &prompts,
                    QWidget *window, QObject *parent = nullptr);
    ~TagToolsCommand() override;

    QMenu *menu() const { return m_menu; }
    QAction *action(tagtools::Tool tool) const;
    // The dialog open now, or null.
    TagToolDialog *openDialog() const;
    // Before the library goes: a run still moving files stops between two
    // files and the records follow what was done.
    void stopForShutdown();

public slots:
    void run(vireo::tagtools::Tool tool);

signals:
    // A run ended: the library's records already follow.
    void applied(const vireo::tagtools::ApplyOutcome &outcome);

private:
    void showApplied(const vireo::tagtools::ApplyOutcome &outcome);

    Services m_services;
    views::LibraryViews &m_views;
    MainMediator &m_mediator;
    Prompts &m_prompts;
    QWidget *m_window;
    QMenu *m_menu;
    QList<QPair<tagtools::Tool, QAction *>> m_actions;
    QPointer<TagToolDialog> m_open;
};

} // namespace vireo::gui
