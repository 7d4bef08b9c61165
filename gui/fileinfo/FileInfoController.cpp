/*
 * Keeps the file information page in step with one track. showTrack reads the track's file through
 * the core, fills the panel's path, stream boxes, artwork and tag grid, and updates the record's
 * Exists flag. The controller keeps two things between calls: the record pointer m_track, which
 * the ID3v1/ID3v2 buttons read, and the path m_path, which stays known after the record is gone so
 * that refresh can look it up again. The window constructor connects the mediator's signals. Track
 * changes, saves and new covers lead to showTrack or refresh, while list rebuilds only relink the
 * record.
 */
#include "gui/fileinfo/FileInfoController.h"

#include "core/library/LibraryStore.h"
#include "core/library/TrackRecord.h"
#include "core/views/FileInfo.h"
#include "core/views/FileInfoTexts.h"
#include "core/views/ViewLog.h"
#include "gui/fileinfo/FileInfoPanel.h"
#include "gui/shell/MainMediator.h"
#include "gui/shell/Prompts.h"
#include "gui/shell/StoreAccess.h"

#include <QToolButton>

namespace vireo::fileinfo {

FileInfoController::FileInfoController(FileInfoPanel &panel, QObject *parent)
    : QObject(parent), m_panel(panel)
{
    // Each button redraws the grid from m_track. With no record, the slots return without touching
    // the grid.
    connect(panel.v1Button(), &QToolButton::clicked, this, &FileInfoController::showV1);
    connect(panel.v2Button(), &QToolButton::clicked, this, &FileInfoController::showV2);
}

FileInfoController::FileInfoController(FileInfoPanel &panel, const gui::StoreAccess &store, gui::MainMediator &mediator,
                                       gui::Prompts &prompts, QObject *parent)
    : FileInfoController(panel, parent)
{
    // This is a pointer so that the panel-only constructor leaves it null, and refresh then does
    // nothing.
    m_store = &store;
    // The parent owns the warning box when it is a widget; otherwise window is null.
    QWidget *window = qobject_cast<QWidget *>(parent);
    connect(this, &FileInfoController::cannotRead, this,
            [&prompts, window](const QString &message) { prompts.warn(window, message); });
    connect(&mediator, &gui::MainMediator::currentTrackChanged, this, &FileInfoController::showTrack);
    connect(&mediator, &gui::MainMediator::coverSaved, this, &FileInfoController::refresh);
    // After a save the saved track stays the current row where the list still holds it.
    connect(&mediator, &gui::MainMediator::shownFileWritten, this, [this, &mediator] {
        // The path is taken before the request, so the row asked for is the file just written,
        // whatever the request leads to.
        const QString path = m_path;
        mediator.requestTrackRow(path);
        refresh();
    });
    // The "ID3v1"/"ID3v2" buttons read the record: it follows every refresh.
    const auto relinkRecord = [this] {
        TID3TagUseful *library = m_store->store();
        // With no library or no path shown, the record becomes null, and showV1 and showV2 then do
        // nothing.
        relink(library && !m_path.isEmpty() ? library->findTrack(m_path) : nullptr);
    };
    connect(&mediator, &gui::MainMediator::treesRebuildRequested, this, relinkRecord);
    connect(&mediator, &gui::MainMediator::trackRowsChanged, this, relinkRecord);
}

void FileInfoController::refresh()
{
    TID3TagUseful *library = m_store ? m_store->store() : nullptr;
    if (m_path.isEmpty() || !library)
        return;
    // When findTrack gives null, showTrack clears m_track and the panel keeps what it showed.
    showTrack(library->findTrack(m_path));
}

void FileInfoController::showTrack(TID3ListItem *track)
{
    // This is stored before the null check, so a null track also makes showV1 and showV2 return
    // early.
    m_track = track;
    if (!track)
        return;
    m_path = track->FileName;
    m_panel.setFileName(track->FileName);
    // The boxes are cleared first, so a file that is not Valid never shows the previous track's
    // figures.
    m_panel.clearStreamTexts();
    const views::FileInfoReport r = views::readFileInfo(track->FileName);
    // The signal fires only when the flag flips. For example, a file deleted since the last look
    // turns Exists from true to false once.
    if (track->Exists != r.exists()) {
        track->Exists = r.exists();
        emit existsChanged(track);
    }
    if (r.status == views::FileInfoReport::Valid)
        m_panel.setStreamTexts(r.texts);
    // The artwork always belongs to this track: its picture, or "NO IMAGE"
    // (never the previous track's picture).
    QString error;
    // A failed decode of a non-empty picture is logged once per path, so selecting the same broken
    // track again adds no log line. An empty picture also returns false but is never logged.
    if (!m_panel.setArtwork(r.Picture, &error) && !r.Picture.isEmpty()
        && !m_loggedPictures.contains(track->FileName)) {
        m_loggedPictures.insert(track->FileName);
        views::viewLog(views::kLogPictureUnreadable + track->FileName + QStringLiteral(": ") + error);
    }

    m_panel.v1Button()->setEnabled(track->HasV1);
    m_panel.v2Button()->setEnabled(track->HasV2);
    // ID3v2 wins when both tags exist. Checking its button unchecks the other through the panel's
    // button group.
    if (track->HasV2)
        showV2();
    else if (track->HasV1)
        showV1();
    else {
        // Neither tag: the grid shows no rows rather than another track's values.
        m_panel.v1Button()->setChecked(false);
        m_panel.v2Button()->setChecked(false);
        m_panel.setGridRows({});
    }
    if (r.status == views::FileInfoReport::Unreadable)
        emit cannotRead(views::kCannotReadFile + track->FileName);
}

void FileInfoController::showV1()
{
    if (!m_track)
        return;
    m_panel.v1Button()->setChecked(true);
    m_panel.setGridRows(views::id3v1Rows(m_track->V1));
}

void FileInfoController::showV2()
{
    if (!m_track)
        return;
    m_panel.v2Button()->setChecked(true);
    m_panel.setGridRows(views::id3v2Rows(m_track->V2));
}

} // namespace vireo::fileinfo
