#pragma once
// The file commands of the main window, over the track list's selection: the
// copy tab with its controller and its drop target, "選択順にコピー",
// "ファイルコピー ", "ファイル削除" and "送る". The window connects its actions
// here; the tracks whose files went and the status texts go out through the
// mediator.
#include "core/fileops/ShellHelpers.h"

#include <QObject>
#include <QPoint>
#include <QStringList>
#include <memory>
#include <vector>

class QWidget;

namespace vireo {
class TAdvancedFileCopy;
class TID3ListItem;
struct ListRow;
namespace views {
class TrackTable;
}
}

namespace vireo::gui {

class CopyTab;
class CopyTabController;
class FileDropTarget;
class MainMediator;
class Prompts;
class StoreAccess;
class TrackSelection;
class SendToMenu;

class FileOpsCommands : public QObject {
    Q_OBJECT
public:
    // table holds the track list's rows in display order; selection names its
    // selected rows. Questions and messages go through prompts.
    FileOpsCommands(QWidget *window, TAdvancedFileCopy &planner, const StoreAccess &store,
                    const views::TrackTable &table, const TrackSelection &selection, MainMediator &mediator,
                    Prompts &prompts, QObject *parent = nullptr);
    ~FileOpsCommands() override;

    CopyTab &tab() { return *m_tab; }
    CopyTabController &copyTab() { return *m_copy; }
    SendToMenu &sendTo() { return *m_sendTo; }
    FileDropTarget &copyListDrop() { return *m_copyDrop; }
    // The Trash ("ファイル削除"); the freedesktop.org Trash unless a test gives another.
    void setTrash(TrashFunction trash) { m_trash = std::move(trash); }

    // "選択順にコピー" and a drop on the copy list.
    void orderedCopy();
    // "ファイルコピー ": the selected rows' files, missing ones left out.
    void filesToClipboard();
    // "ファイル削除": the question, the Trash, then the files that went leave the library.
    void deleteFiles();
    // Shutdown: a copy still running stops between files (its file in
    // progress is removed) and is waited for.
    void stopCopying();
    // The tracks that left the library some other way leave the copy list.
    void forgetTracks(const std::vector<const TID3ListItem *> &tracks);

    // Paths of the selected rows in display order.
    QStringList selectedPaths(bool skipMissing) const;

private:
    std::vector<int> selectedRows() const;

    QWidget *m_window;
    const StoreAccess &m_store;
    const views::TrackTable &m_table;
    const TrackSelection &m_selection;
    MainMediator &m_mediator;
    Prompts &m_prompts;
    TrashFunction m_trash;
    CopyTab *m_tab;
    CopyTabController *m_copy;
    SendToMenu *m_sendTo;
    FileDropTarget *m_copyDrop;
};

} // namespace vireo::gui
