#pragma once
// Fills the file information page for the track last selected in the track
// list: the stream box from the core's reading of the file, the ID3v1/ID3v2
// grid from the track record, the embedded picture or "NO IMAGE".
#include "core/library/TrackRecord.h"

#include <QObject>
#include <QSet>
#include <QString>

namespace vireo::gui {
class MainMediator;
class Prompts;
class StoreAccess;
} // namespace vireo::gui

namespace vireo::fileinfo {

class FileInfoPanel;

class FileInfoController : public QObject {
    Q_OBJECT
public:
    explicit FileInfoController(FileInfoPanel &panel, QObject *parent = nullptr);
    // In the window: the page follows the track list's current track, shows
    // its file again after a save or a new cover, keeps its record through
    // every refresh, and tells through prompts when the file cannot be read.
    FileInfoController(FileInfoPanel &panel, const gui::StoreAccess &store, gui::MainMediator &mediator,
                       gui::Prompts &prompts, QObject *parent = nullptr);

    // Shows a track (nullptr shows nothing). The track's Exists follows
    // whether its file is there.
    void showTrack(TID3ListItem *track);
    // The library's record of the file shown now (the old one may be gone);
    // nothing is read again. Null when the library no longer holds it.
    void relink(TID3ListItem *track) { m_track = track; }
    void showV1();
    void showV2();
    // The file shown now, read again from the library's record (after a
    // save, an undo or a new cover: the record may have been replaced).
    void refresh();
    const TID3ListItem *currentTrack() const { return m_track; }
    // The file shown (it stays known when its record is replaced or freed).
    const QString &currentPath() const { return m_path; }

signals:
    // "Can not read data from the file: " and the path; the window shows it in a message box.
    void cannotRead(const QString &message);
    // The track's Exists flag changed.
    void existsChanged(vireo::TID3ListItem *track);

private:
    FileInfoPanel &m_panel;
    const gui::StoreAccess *m_store = nullptr;
    TID3ListItem *m_track = nullptr;
    QString m_path;
    QSet<QString> m_loggedPictures; // damaged pictures already logged
};

} // namespace vireo::fileinfo
