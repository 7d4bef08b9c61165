/*
 * Holds the rows of the playlist being edited, the playlists the tab knows, the current one, and a
 * modified flag that guards every action that would drop the rows. Actions that replace the rows
 * (new, load from list, open) first call askToSave, which may save through the host. loadRows
 * resolves each entry to a row, and setCurrent updates the label. Saving writes the rows' paths
 * into the playlist object and restores the old entries when the write fails.
 */
#include "core/playlists/PlaylistEditor.h"

#include "core/library/EventLog.h"
#include "core/library/LibraryStore.h"
#include "core/library/TrackRecord.h"
#include "core/platform/FileMove.h"
#include "core/platform/Paths.h"
#include "core/playlists/PlaylistTexts.h"
#include "core/views/StoreTrackSource.h"

#include <QFileInfo>

#include <algorithm>

namespace vireo::playlists {

EditorRow makeEditorRow(const TID3TagUseful &store, TID3ListItem *track, bool markMissing, bool showV2)
{
    return {track ? track->FileName : QString(), views::toTrackRow(store.FillListRow(track, markMissing, showV2))};
}

std::vector<EditorRow> copyTableRows(const views::TrackTable &table, std::vector<int> rows)
{
    // Sorted and deduplicated, so each row is copied once in table order; rows the table has no
    // track for are skipped.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::vector<EditorRow> out;
    for (int r : rows) {
        const TID3ListItem *track = table.track(r);
        if (!track)
            continue;
        EditorRow row{track->FileName, table.row(r)};
        out.push_back(std::move(row));
    }
    return out;
}

PlaylistEditor::PlaylistEditor(PlaylistEditorHost &host, StoreGetter store)
    : m_host(host), m_store(std::move(store)), m_label(kLabelDesign)
{
}

int PlaylistEditor::openFromMain(const std::vector<PlaylistPtr> &tabPlaylists, const QString &folder,
                                 const TM3UFile *tabSelection)
{
    m_list = tabPlaylists;
    m_folder = folder;
    m_modified = false;
    // Returns the position of the tab's selection in the new list, or -1 when the selection is
    // null or not in the list.
    for (size_t i = 0; i < m_list.size(); ++i)
        if (tabSelection && m_list[i].get() == tabSelection)
            return int(i);
    return -1;
}

void PlaylistEditor::appendRows(const std::vector<EditorRow> &rows)
{
    m_rows.insert(m_rows.end(), rows.begin(), rows.end());
    // Appending nothing leaves the flag as it was.
    if (!rows.empty())
        m_modified = true;
}

bool PlaylistEditor::askToSave()
{
    // Returns true to let the caller go on when there is nothing to save or the host declines.
    // Otherwise the outcome of the save decides, so a cancelled Save As stops the action.
    if (!m_modified || !m_host.askSaveChanges())
        return true;
    return m_current ? save() : saveAs();
}

void PlaylistEditor::clear()
{
    m_rows.clear();
    m_modified = false;
    setCurrent(nullptr);
}

void PlaylistEditor::setCurrent(PlaylistPtr playlist)
{
    m_current = std::move(playlist);
    // With no current playlist, the label is the prefix alone.
    m_label = kLabelPrefix + (m_current ? m_current->FileName() : QString());
}

void PlaylistEditor::newPlaylist()
{
    if (askToSave())
        clear();
}

void PlaylistEditor::loadRows(const PlaylistPtr &playlist)
{
    TID3TagUseful *store = m_store();
    MissingTracks missing; // stand-ins only live while their rows are copied
    m_rows.clear();
    m_rows.reserve(size_t(playlist->entries().size()));
    for (const QString &entry : playlist->entries()) {
        const QString path = resolveM3UEntry(playlist->FileName(), entry);
        // Without a store, each row keeps its resolved path but shows only the missing image.
        if (store) {
            m_rows.push_back(makeEditorRow(*store, entryTrack(*store, path, missing), true, true));
        } else {
            views::TrackRow row;
            row.imageIndex = views::kRowImageMissing;
            m_rows.push_back({path, row});
        }
    }
    setCurrent(playlist);
}

bool PlaylistEditor::loadFromList(int index)
{
    if (index < 0 || index >= int(m_list.size()))
        return false;
    // Copied rather than referenced before askToSave, since saveAs may grow m_list.
    const PlaylistPtr chosen = m_list[size_t(index)];
    if (!askToSave())
        return false;
    clear();
    loadRows(chosen);
    return true;
}

bool PlaylistEditor::open()
{
    if (!askToSave())
        return false;
    const QString chosen = m_host.chooseOpenFile(m_folder);
    if (chosen.isEmpty())
        return false;
    // A playlist the list already holds is read again into the same object,
    // so the tab and the editor never keep two versions of one file.
    PlaylistPtr playlist;
    for (const PlaylistPtr &p : m_list)
        if (samePath(p->FileName(), chosen))
            playlist = p;
    if (playlist) {
        if (const Result r = playlist->load(); !r) {
            m_host.showError(r.message());
            return false;
        }
    } else {
        ResultOf<TM3UFile> created = TM3UFile::create(chosen);
        if (!created) {
            m_host.showError(created.message());
            return false;
        }
        playlist = std::make_shared<TM3UFile>(std::move(*created));
        m_list.push_back(playlist);
    }
    // The rows are cleared only after the file was read, so a failed open keeps them.
    clear();
    loadRows(playlist);
    return true;
}

QStringList PlaylistEditor::rowPaths() const
{
    QStringList paths;
    paths.reserve(qsizetype(m_rows.size()));
    for (const EditorRow &r : m_rows)
        paths << r.FileName;
    return paths;
}

bool PlaylistEditor::saveTo(const PlaylistPtr &playlist)
{
    QStringList before = playlist->entries();
    // The entries are swapped in before the save and put back on failure, so the object never
    // holds rows that did not reach the disk.
    playlist->entries() = rowPaths();
    if (const Result r = playlist->save(); !r) {
        playlist->entries() = std::move(before);
        WriteLog(r.message());
        m_host.showError(r.message());
        return false;
    }
    setCurrent(playlist);
    m_modified = false;
    return true;
}

bool PlaylistEditor::save()
{
    if (!m_current)
        return false;
    return saveTo(m_current);
}

bool PlaylistEditor::saveOrSaveAs()
{
    return m_current ? save() : saveAs();
}

bool PlaylistEditor::saveAs()
{
    // The playlist folder may not exist yet (the default one often does
    // not): made when the user agrees, so the save lands where the tab looks.
    if (!m_folder.isEmpty() && !QFileInfo(m_folder).isDir() && m_host.askMakeFolder(m_folder)) {
        if (ResultOf<QStringList> made = makeFolders(excludeTrailingSlash(m_folder)); !made) {
            WriteLog(made.status().message());
            m_host.showError(made.status().message());
            return false;
        }
    }
    const QString chosen = m_host.chooseSaveFile(m_folder);
    if (chosen.isEmpty())
        return false;
    // A name the list already holds is saved through its object, in the Unicode form, after the
    // overwrite question; a new name is written in the plain form.
    for (const PlaylistPtr &p : m_list) {
        if (samePath(p->FileName(), chosen))
            return m_host.askOverwrite() && saveTo(p);
    }
    const QStringList paths = rowPaths();
    if (const Result r = writePlainPlaylist(chosen, paths); !r) {
        WriteLog(r.message());
        m_host.showError(r.message());
        return false;
    }
    ResultOf<TM3UFile> created = TM3UFile::create(chosen);
    // The file was written; should it not read back, the object keeps what was written.
    auto playlist = created ? std::make_shared<TM3UFile>(std::move(*created))
                            : std::make_shared<TM3UFile>(chosen, paths);
    m_list.push_back(playlist);
    setCurrent(playlist);
    m_modified = false;
    return true;
}

void PlaylistEditor::undo()
{
    // Reloads the rows from the current object's entries as they stand, dropping unsaved edits;
    // without a current playlist the editor is simply emptied.
    const PlaylistPtr was = m_current;
    clear();
    if (was)
        loadRows(was);
}

int PlaylistEditor::moveUp(int row)
{
    // When the row is out of range or already first, it is returned unchanged and the flag is not
    // set.
    if (row <= 0 || row >= int(m_rows.size()))
        return row;
    std::swap(m_rows[size_t(row) - 1], m_rows[size_t(row)]);
    m_modified = true;
    return row - 1;
}

int PlaylistEditor::moveDown(int row)
{
    // Example: with 3 rows, row 2 is last and stays put; row 1 swaps with row 2, and 2 is
    // returned.
    if (row < 0 || row >= int(m_rows.size()) - 1)
        return row;
    std::swap(m_rows[size_t(row)], m_rows[size_t(row) + 1]);
    m_modified = true;
    return row + 1;
}

void PlaylistEditor::deleteRows(std::vector<int> rows)
{
    // Descending order keeps the indexes still to be deleted valid after each erase; duplicates
    // and out-of-range rows are skipped.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int r : rows) {
        if (r < 0 || r >= int(m_rows.size()))
            continue;
        m_rows.erase(m_rows.begin() + r);
        m_modified = true;
    }
}

int PlaylistEditor::currentListIndex() const
{
    for (size_t i = 0; i < m_list.size(); ++i)
        if (m_list[i] == m_current)
            return m_current ? int(i) : -1;
    return -1;
}

} // namespace vireo::playlists
