/*
 * Carries out the main window's editing commands: the single-track and bulk tag editors (or an
 * external program), artist and album renames, new tree nodes, file drops on the artist tree, and
 * undo of the last save. Each command asks StoreAccess for the store and does nothing when there
 * is none. The tag dialogs and the name dialog are made on first use and kept, and all saves share
 * the one UndoJournal. Every successful path emits libraryChanged, which this object connects to
 * itself, so each save ends in showSaved and the mediator refreshes the views.
 */
#include "gui/editing/EditingCommands.h"

#include "core/editing/EditingTexts.h"
#include "core/editing/ExternalTagEditor.h"
#include "core/library/EventLog.h"
#include "core/editing/SaveBatch.h"
#include "core/editing/TagWriteBack.h"
#include "core/library/LibraryStore.h"
#include "core/library/TrackRecord.h"
#include "core/platform/FileAccess.h"
#include "core/platform/Paths.h"
#include "gui/editing/BulkEditDialog.h"
#include "gui/shell/Prompts.h"
#include "gui/editing/NameDialog.h"
#include "gui/editing/SaveProgressWindow.h"
#include "gui/editing/TagEditDialog.h"
#include "gui/shell/StoreAccess.h"

#include "core/views/LibraryViews.h"
#include "gui/shell/MainMediator.h"
#include "gui/shell/TrackSelection.h"
#include "gui/shell/TreeSelection.h"

#include <QAction>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>

namespace vireo::gui::editing {

using namespace vireo::editing;

// The window is the QObject parent, so this object is destroyed with the window. The selections,
// views and mediator are held by reference and must outlive it.
EditingCommands::EditingCommands(const StoreAccess &store, views::LibraryViews &views, MainMediator &mediator,
                                 const TrackSelection &tracks, const TreeSelection &trees, QWidget *window,
                                 Prompts &prompts)
    : QObject(window), m_store(store), m_views(views), m_mediator(mediator), m_tracks(tracks), m_trees(trees),
      m_window(window), m_prompts(prompts)
{
    // The rebuildTrees flag is dropped here, so showSaved asks for a tree rebuild after every
    // emission.
    connect(this, &EditingCommands::libraryChanged, this,
            [this](bool, const QString &artist, const QString &album) { showSaved(artist, album); });
    // Routing undo's file moves through a signal keeps undoLastSave free of cache and playlist
    // work.
    connect(this, &EditingCommands::filesMovedBack, this, &EditingCommands::filesMoved);
    connect(&mediator, &MainMediator::artistTreeDropped, this, &EditingCommands::dropOnArtistTree);
}

// After every save the trees are built again and the artist (the current one
// when none is named) and album chosen again; the saved track stays the
// current row where the list still holds it, and the file information page
// shows its new values.
void EditingCommands::showSaved(const QString &artist, const QString &album)
{
    // The current artist is read before the rebuild request, so an empty artist argument falls
    // back to the artist shown before the save.
    const QString current = m_views.browse().currentArtist();
    m_mediator.requestTreesRebuild();
    m_mediator.requestArtistAlbum(artist.isEmpty() ? current : artist, album);
    m_mediator.showFileWritten();
}

// Files moved back: the tag caches are written at once, so a start that
// trusts them finds the files at their old paths.
void EditingCommands::filesMoved(bool playlistsRestored)
{
    m_mediator.announceFilesMoved();
    // A missing store skips the cache write. A failed write is only logged and the move
    // announcement still stands.
    if (TID3TagUseful *store = m_store.store())
        if (const Result r = store->saveCaches(); !r)
            WriteLog(r.message());
    if (playlistsRestored)
        m_mediator.requestPlaylistsReload();
}

EditingCommands::~EditingCommands() = default;

void EditingCommands::setExternalEditor(bool on, const QString &program)
{
    m_external = on;
    m_externalProgram = program;
}

// The dialog is kept between calls and made again only when the store differs. Making it destroys
// the bulk editor, and bulkEditor does the reverse, so at most one of the two exists at a time.
// Both get the shared journal.
TID3TagEditDlg &EditingCommands::tagEditor(TID3TagUseful &store)
{
    if (!m_tagEditor || m_dialogStore != &store) {
        m_bulkEditor.reset();
        m_tagEditor = std::make_unique<TID3TagEditDlg>(store, &m_journal, m_prompts, m_window);
        m_dialogStore = &store;
    }
    return *m_tagEditor;
}

TID3AllSetDlg &EditingCommands::bulkEditor(TID3TagUseful &store)
{
    if (!m_bulkEditor || m_dialogStore != &store) {
        m_tagEditor.reset();
        m_bulkEditor = std::make_unique<TID3AllSetDlg>(store, &m_journal, m_prompts, m_window);
        m_dialogStore = &store;
    }
    return *m_bulkEditor;
}

// A single name dialog is kept and shared by the renames and the node adds.
TMdlgForm &EditingCommands::nameDialog()
{
    if (!m_nameDialog)
        m_nameDialog = std::make_unique<TMdlgForm>(m_window);
    return *m_nameDialog;
}

bool EditingCommands::editTrack(TID3ListItem *track, QList<TID3ListItem *> files)
{
    TID3TagUseful *store = m_store.store();
    if (!track || !store)
        return false;
    // The file is checked before anything is read, so a vanished or non-regular file gets a
    // warning and no editor opens.
    const FileStat st = statFile(track->FileName);
    if (!st.isRegular) {
        // Not an editor of empty fields over a file that is gone.
        m_prompts.warn(m_window, texts::fileGone().arg(track->FileName, pathProblem(track->FileName, st)));
        return false;
    }
    // The index is taken before FindOrRead because that call may return a different record. The
    // refreshed pointer goes into the same slot. For example, with files [a,b,c] and track b, at
    // is 1 and files[1] becomes the refreshed b, so the dialog's previous and next buttons reach
    // it.
    const qsizetype at = files.indexOf(track);
    track = store->FindOrRead(track->FileName, st.dosDate, st.size, nullptr, st.stamp());
    if (at >= 0)
        files[at] = track;
    // The external editor is started detached, and false is returned because nothing was saved
    // through this program. A failed start is only logged.
    if (useExternalTagEditor(m_external, m_externalProgram)) {
        const ExternalEditorCommand c = buildExternalEditorCommand(m_externalProgram, track->FileName, programFolder());
        if (!QProcess::startDetached(c.program, c.arguments, c.workingFolder))
            WriteLog(QStringLiteral("外部タグエディタを起動できません：") + c.program + u' ' + c.parameters);
        return false;
    }
    TID3TagEditDlg &dlg = tagEditor(*store);
    if (!dlg.execute(track, files))
        return false;
    // Only the album is passed. The empty artist makes showSaved keep the current artist.
    const TID3ListItem *saved = dlg.track();
    emit libraryChanged(dlg.rebuildNeeded(), QString(), saved->PreferredAlbum(store->preference()));
    return true;
}

bool EditingCommands::editTracks(const QList<TID3ListItem *> &tracks)
{
    TID3TagUseful *store = m_store.store();
    if (tracks.isEmpty() || !store)
        return false;
    TID3AllSetDlg &dlg = bulkEditor(*store);
    if (!dlg.execute(tracks))
        return false;
    emit libraryChanged(true, dlg.confirmedArtist(), dlg.confirmedAlbum());
    return true;
}

// The notes are gathered in a fixed order: the journal error, then the failures, then the
// outcome's own notes. One failure gets its full message; several get a count and the list. The
// notes are joined by blank lines and shown as a notice when out.ok() holds, otherwise as a
// warning.
bool EditingCommands::report(const SaveOutcome &out)
{
    QStringList notes;
    if (!out.journal.ok())
        notes.append(out.journal.message());
    if (out.failures.size() == 1)
        notes.append(failureMessage(out.failures.first()));
    else if (!out.failures.isEmpty())
        notes.append(texts::someWritesFailed().arg(out.failures.size()) + QLatin1Char('\n') + out.failureList());
    notes += out.notes;
    if (!notes.isEmpty()) {
        const QString text = notes.join(QStringLiteral("\n\n"));
        out.ok() ? m_prompts.notice(m_window, text) : m_prompts.warn(m_window, text);
    }
    return out.done > 0;
}

bool EditingCommands::renameArtist(const QString &artist, const QList<TID3ListItem *> &tracks)
{
    TID3TagUseful *store = m_store.store();
    TMdlgForm &dlg = nameDialog();
    if (!store || !dlg.AskName(NameMode::ArtistRename, artist))
        return false;
    const QString name = dlg.EnteredName();
    // The progress window and the loss question live on the stack for the duration of the core
    // call, which receives only their callback and consent objects.
    SaveProgressWindow progress(m_window);
    LossQuestion loss(m_prompts, m_window);
    report(vireo::editing::renameArtist(*store, &m_journal, tracks, name, progress.callback(), loss.consent()));
    // The views follow the new name whatever the report shows, because some files may have been
    // written even when others failed.
    emit libraryChanged(true, name, QString());
    return true;
}

bool EditingCommands::renameAlbum(const QString &artist, const QString &album, const QList<TID3ListItem *> &tracks)
{
    TID3TagUseful *store = m_store.store();
    TMdlgForm &dlg = nameDialog();
    if (!store || !dlg.AskName(NameMode::AlbumRename, album))
        return false;
    const QString name = dlg.EnteredName();
    SaveProgressWindow progress(m_window);
    LossQuestion loss(m_prompts, m_window);
    report(vireo::editing::renameAlbum(*store, &m_journal, tracks, name, progress.callback(), loss.consent()));
    emit libraryChanged(true, artist, name);
    return true;
}

// A cancelled dialog gives nullopt, which callers treat as "do nothing".
std::optional<QString> EditingCommands::askNewName(NameMode mode)
{
    TMdlgForm &dlg = nameDialog();
    if (!dlg.AskName(mode, QString()))
        return std::nullopt;
    return dlg.EnteredName();
}

bool EditingCommands::applyDrop(const QStringList &paths, const QString &artist, const std::optional<QString> &album)
{
    TID3TagUseful *store = m_store.store();
    if (!store)
        return false;
    // A drop on an album node asks about both names, and a drop on an artist node asks only about
    // the artist.
    const QString question = album ? texts::askArtistAndAlbum() : texts::askArtist();
    if (!m_prompts.askYesNo(m_window, question))
        return false;
    SaveProgressWindow progress(m_window);
    LossQuestion loss(m_prompts, m_window);
    report(applyNamesToFiles(*store, &m_journal, paths, artist, album, progress.callback(), loss.consent()));
    emit libraryChanged(true, artist, album.value_or(QString()));
    return true;
}

bool EditingCommands::undoLastSave()
{
    TID3TagUseful *store = m_store.store();
    if (!store)
        return false;
    // The undo works directly on the journal. hadEntry false means there was nothing to undo, and
    // no views are refreshed.
    const UndoOutcome out = vireo::editing::undoLastSave(*store, m_journal);
    if (!out.hadEntry) {
        m_prompts.notice(m_window, texts::undoNothing());
        return false;
    }
    // The count adds restored tags and moved files. For example, 3 restored and 2 moved report 5.
    QString text = texts::undoDone().arg(out.restored.size() + out.moved.size());
    if (!out.changedSince.isEmpty())
        text += QStringLiteral("\n\n") + texts::undoSkipped() + QLatin1Char('\n') + out.changedSince.join(QLatin1Char('\n'));
    if (!out.failed.isEmpty())
        text += QStringLiteral("\n\n") + out.failed.join(QLatin1Char('\n'));
    // The message is a plain notice only when no file was skipped for later changes and none
    // failed.
    if (out.changedSince.isEmpty() && out.failed.isEmpty())
        m_prompts.notice(m_window, text);
    else
        m_prompts.warn(m_window, text);
    // The flag tells filesMoved whether playlists also came back, so their reload is requested
    // only then.
    if (!out.moved.isEmpty() || !out.filesRestored.isEmpty())
        emit filesMovedBack(!out.filesRestored.isEmpty());
    // The artist of the files put back is selected (the save may have renamed the one shown).
    const QString first = !out.restored.isEmpty() ? out.restored.first()
                        : !out.moved.isEmpty()    ? out.moved.first().to
                                                  : QString();
    // The first restored path, or else the first move's destination, picks the artist to select.
    // When no track is found the artist is empty and showSaved keeps the current one.
    const TID3ListItem *t = first.isEmpty() ? nullptr : store->findTrack(first);
    emit libraryChanged(true, t ? t->PreferredArtist(store->preference()) : QString(), QString());
    // A partly skipped undo still counts as done if anything was put back.
    return !out.restored.isEmpty() || !out.moved.isEmpty();
}

void EditingCommands::editSelectedTrack()
{
    // "前のファイル"/"次のファイル" move through the selected rows when there
    // are several, else through every row of the list.
    const QList<TID3ListItem *> tracks = m_tracks.selectedTracks();
    // For example, with three rows selected the editor pages among those three. With one row
    // selected it pages through every shown row.
    if (!tracks.isEmpty())
        editTrack(tracks.first(), tracks.size() > 1 ? tracks : m_tracks.shownTracks());
}

void EditingCommands::editSelectedTracks()
{
    editTracks(m_tracks.selectedOrShownTracks());
}

void EditingCommands::editShownTracks()
{
    editTracks(m_tracks.shownTracks());
}

void EditingCommands::renameChosenArtist()
{
    const TreeSelection::Chosen sel = m_trees.chosenNode();
    TID3TagUseful *store = m_store.store();
    // Renaming needs the artist page, an artist-kind node and its data. Anything else returns
    // silently.
    if (!store || sel.page != TreePage::Artist || sel.kind() != T_Vireo_NodeData::ArtistKind || !sel.node->data)
        return;
    const QString artist = sel.node->data->Artist;
    renameArtist(artist, artistTracks(*store, artist));
}

void EditingCommands::renameChosenAlbum()
{
    const TreeSelection::Chosen sel = m_trees.chosenNode();
    QString artist, album;
    if (sel.page == TreePage::Artist) {
        if (sel.kind() != T_Vireo_NodeData::AlbumKind || !sel.node->data)
            return;
        album = sel.node->data->Album;
        // On the artist page an album node takes its artist from the parent node when there is
        // one, else from its own data.
        artist = sel.parent && sel.parent->data ? sel.parent->data->Artist : sel.node->data->Artist;
    } else if (sel.page == TreePage::Album) {
        // The album page has no artist, so the empty artist leaves the current one selected after
        // the save.
        if (!sel.node || !sel.node->data)
            return;
        album = sel.node->data->Album;
    } else {
        return;
    }
    // The rows of the track list: the tracks of the selected album.
    renameAlbum(artist, album, m_tracks.shownTracks());
}

void EditingCommands::addArtistNode()
{
    // The flag given to requestNewNode is false for an artist node and true for an album node.
    if (const std::optional<QString> name = askNewName(NameMode::ArtistAdd))
        m_mediator.requestNewNode(false, *name);
}

void EditingCommands::addAlbumNode()
{
    if (const std::optional<QString> name = askNewName(NameMode::AlbumAdd))
        m_mediator.requestNewNode(true, *name);
}

void EditingCommands::dropOnArtistTree(const QStringList &paths, Qt::DropAction action, QPoint pos)
{
    if (paths.isEmpty())
        return;
    const TreeSelection::Chosen at = m_trees.artistNodeAt(pos);
    const QFileInfo first(paths.first());
    // Only the first path decides the action. A folder drop scans just that path, and the scan and
    // no-action cases return before any status text is shown.
    switch (dropAction(first.exists() && first.isFile(), at.kind())) {
    case DropAction::ScanFolder: m_mediator.requestScan(QStringList{paths.first()}); return;
    case DropAction::AskArtistAndAlbum:
        // An album node also needs its parent artist's data; without it nothing is applied, but
        // the status text is still shown.
        if (at.node->data && at.parent && at.parent->data)
            applyDrop(paths, at.parent->data->Artist, at.node->data->Album);
        break;
    case DropAction::AskArtist:
        if (at.node->data)
            applyDrop(paths, at.node->data->Artist, std::nullopt);
        break;
    case DropAction::Nothing: return;
    }
    // The drop action is encoded as 0 for move, 1 for copy and 2 for anything else, for
    // dropStatusText.
    const int effect = action == Qt::MoveAction ? 0 : action == Qt::CopyAction ? 1 : 2;
    m_mediator.showStatus(dropStatusText(effect, pos.x(), pos.y()));
}

// The action is owned by the window and added to it, so its Ctrl+Z shortcut works in that window
// without a menu entry.
QAction *EditingCommands::makeUndoAction(QWidget *window)
{
    auto *a = new QAction(texts::undoMenu(), window);
    a->setObjectName(QStringLiteral("UndoLastSave"));
    a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    window->addAction(a);
    connect(a, &QAction::triggered, this, &EditingCommands::undoLastSave);
    return a;
}

} // namespace vireo::gui::editing
