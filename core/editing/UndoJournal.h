#pragma once
// The undo journal: before a save changes a file, the exact bytes of its tags
// (the ID3v2 region at the start, the ID3v1 block at the end) are kept in a
// folder beside the settings, one entry per save. Undo puts those bytes back
// around the file's current audio, byte for byte, unless another program
// changed the file after the save, and gives the file its permission bits
// back. A save that renames or moves files, or rewrites whole small files
// (playlists that named them), keeps the moves and those files' bytes too,
// and undo moves the files back and puts the files back. The journal keeps the last 20 saves and, beyond the newest one, never
// more than 200 MB; older entries are dropped first.
#include "core/platform/FileMove.h"
#include "core/platform/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

namespace vireo::editing {

// Where an MP3 file's tags lie: the ID3v2 region at the start and the ID3v1
// block at the end; the audio is what is between. The ends of the audio tell
// whether another program rewrote the file.
struct TagRegions {
    int64_t size = 0;
    int64_t headLength = 0; // ID3v2 header, frames, padding (and footer)
    int64_t tailLength = 0; // 128 when the file ends with an ID3v1 block
    QByteArray head;
    QByteArray tail;
    QByteArray audioEnds;   // the first and last 4 KiB of the audio
    int mode = -1;          // permission bits
    bool ok = false;        // the file could be read
};
TagRegions readTagRegions(const QString &path);
// The same with the lengths of the regions given (-1: found as above).
TagRegions readTagRegions(const QString &path, int64_t headLength, int64_t tailLength);
struct RegionState;

// What a save wrote over a file's ends: the first oldHead bytes became
// newHead bytes and the last oldTail bytes newTail bytes (0 and 0: that end
// was not written).
struct EndsWritten {
    int64_t oldHead = 0, newHead = 0;
    int64_t oldTail = 0, newTail = 0;
};

// The part of a file the journal holds for a save: the file's size now and
// the lengths of its start and end whose bytes before the save are kept.
// A write may replace no more of either end than that (unless the two
// cover the whole file).
struct KeptEnds {
    int64_t size = 0;
    int64_t head = 0;
    int64_t tail = 0;
    bool covers(const EndsWritten &w) const { return head + tail >= size || (w.oldHead <= head && w.oldTail <= tail); }
};

struct UndoEntryInfo {
    QString id;          // the entry's folder name
    QDateTime time;
    QString description;
    int files = 0;
    int64_t bytes = 0;
};

struct UndoOutcome {
    bool hadEntry = false;
    QString description;
    QStringList restored;     // put back (or found put back by an undo that was interrupted)
    QStringList changedSince; // left alone: another program changed them after the save
    QStringList failed;       // "path: reason"
    QList<FileMove> moved;    // files moved back: from where they were to where the save found them
    QStringList filesRestored; // whole files (playlists) put back
};

class UndoJournal {
public:
    static constexpr int DefaultMaxEntries = 20;
    static constexpr int64_t DefaultMaxBytes = int64_t(200) * 1024 * 1024;

    // folder: the journal's folder (made on demand); empty = the program folder's "undo/".
    explicit UndoJournal(QString folder = QString());
    static QString defaultFolder();
    QString folder() const { return m_folder; }
    void setLimits(int maxEntries, int64_t maxBytes);

    // One save being recorded. Before any file changes, keepAll() (or keep()
    // for one file) records the tag bytes of the files about to change and
    // makes them durable with one sync; written() follows each file's writes
    // (whether they succeeded or not) and notes the state the save left.
    class Recording {
    public:
        ~Recording();
        Recording(const Recording &) = delete;
        Recording &operator=(const Recording &) = delete;
        // Records every file and syncs the journal once. False when the
        // journal could not be written (the save must not start then); a
        // file that cannot be read is left out.
        bool keepAll(const QStringList &paths);
        // The same for one file (a single save, or a file met during a batch).
        bool keep(const QString &path);
        // The file was written as `ends` says (a write that failed wrote nothing).
        void written(const QString &path, const EndsWritten &ends);
        // What the journal holds of a file this save keeps; nothing for a file it does not.
        std::optional<KeptEnds> kept(const QString &path) const;
        // Moves (and renames) about to run, with each file's size, kept
        // with one sync before the first; false when the journal could not
        // be written. moved() follows each move done.
        bool keepMoves(const QList<FileMove> &moves);
        void moved();
        // Moves already made whose targets were known only afterwards
        // (files sent to the Trash): kept with one sync, each with the size
        // of the file at its new place, and counted as done.
        bool keepDoneMoves(const QList<FileMove> &moves);
        // A folder the save made (undo removes it when it is empty again).
        void folderMade(const QString &folder);
        // Whole small files (playlists) about to be rewritten, kept with one
        // sync; fileRewritten() follows each rewrite.
        bool keepFiles(const QStringList &paths);
        void fileRewritten(const QString &path);
        // Closes the entry and drops old ones beyond the limits. An entry
        // without any changed file is removed.
        Result commit();
        int files() const { return m_lines; }

    private:
        friend class UndoJournal;
        Recording(UndoJournal &journal, QString dir);
        struct Kept {
            int64_t size;
            QByteArray hash;
            KeptEnds now; // the file as this save's writes left it: its size and where its kept ends lie
        };
        bool record(const QString &path, const RegionState &state);
        void noteWritten();
        bool seal();
        UndoJournal &m_journal;
        QString m_dir;
        QFile m_data;
        QFile m_index;
        QByteArray m_pending; // index lines not yet in the file
        QHash<QString, Kept> m_kept;
        QHash<QString, QByteArray> m_keptFiles; // whole files by path: hash before
        QStringList m_written; // written files whose new state is not yet noted
        int64_t m_bytes = 0;
        int m_lines = 0;
        bool m_failed = false;
        bool m_committed = false;
    };

    // Starts the entry of a save ("rename artist A -> B").
    std::unique_ptr<Recording> begin(const QString &description);

    // Newest first.
    QList<UndoEntryInfo> list() const;
    // Takes back the newest save and removes its entry.
    UndoOutcome undoLast();

private:
    void prune();
    QStringList entryDirs() const; // oldest first
    int m_maxEntries = DefaultMaxEntries;
    int64_t m_maxBytes = DefaultMaxBytes;
    QString m_folder;
};

} // namespace vireo::editing
