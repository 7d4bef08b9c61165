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
class TID3ListItem;
namespace editing {
class UndoJournal;
}
}

namespace vireo::gui {

class StoreAccess;
class TagToolDialog;

class TagToolsCommand : public QObject {
    Q_OBJECT
public:
    struct Services {
        const StoreAccess *store = nullptr;
        std::function<QList<TID3ListItem *>()> tracks;  // the selected rows, or every row
        vireo::editing::UndoJournal *journal = nullptr;        // the window's, so Ctrl+Z takes a run back
        std::function<QString()> musicFolder;
        std::function<QString()> playlistFolder;
        // Told of every rename and move before it runs (a watcher of the
        // music folder leaves the program's own changes alone). Empty while
        // the window has no watcher.
        std::function<void(const QList<FileMove> &)> ownMoves;
    };
    TagToolsCommand(Services services, QWidget *window, QObject *parent = nullptr);
    ~TagToolsCommand() override;

    QMenu *menu() const { return m_menu; }
    QAction *action(tagtools::Tool tool) const;
    // The dialog open now, or null.
    TagToolDialog *openDialog() const;

public slots:
    void run(vireo::tagtools::Tool tool);

signals:
    // A run ended: the library's records already follow.
    void applied(const vireo::tagtools::ApplyOutcome &outcome);

private:
    Services m_services;
    QWidget *m_window;
    QMenu *m_menu;
    QList<QPair<tagtools::Tool, QAction *>> m_actions;
    QPointer<TagToolDialog> m_open;
};

} // namespace vireo::gui
