#pragma once
// TID3TagUseful: the library store. It owns every track (TID3ListItem) of
// the collection, keyed by exact path, and keeps them between runs in the two
// tag cache files; it also owns the compilation list and the genre names.
// Views borrow track pointers and must drop them when the library is rebuilt.
#include "core/formats/ID3v1.h"
#include "core/library/Compilations.h"
#include "core/library/EventLog.h"
#include "core/library/LibrarySettings.h"
#include "core/library/ListRow.h"
#include "core/library/TID3List.h"
#include "core/library/TagCache.h"
#include "core/library/TrackRecord.h"
#include "core/platform/Result.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <utility>

namespace vireo {

struct ScannedFile;

class TID3TagUseful {
public:
    // Shows a text to the user in a message box (the window installs one; the
    // command line prints it). The store never blocks on it otherwise.
    using MessageHandler = std::function<void(const QString &text)>;

    // programPath: the program's path ("<program folder>/vireo"); the caches
    // and the compilation list are it with ".3dt", ".2dt" and ".cpi". Loads
    // the compilation list when the file exists.
    explicit TID3TagUseful(const QString &programPath);
    // Writes both caches (unless switched off), then frees every track.
    ~TID3TagUseful();
    TID3TagUseful(const TID3TagUseful &) = delete;
    TID3TagUseful &operator=(const TID3TagUseful &) = delete;

    // The settings the store follows: the settings object it is given (the
    // window's, or the command line's), read live and never copied; it must
    // outlive the store or be replaced first. Until one is given, every flag
    // is off and new tags are ID3v2.3 (LibrarySettings::off).
    void followSettings(const LibrarySettings &settings) { m_settings = &settings; }
    const LibrarySettings &settings() const { return *m_settings; }
    // FirstCacheFlg: trust the library, no date or existence checks.
    bool CacheOnly() const { return m_settings->cacheOnly; }
    // ID3v2Main: tag preference 2 for the main window.
    bool PreferV2() const { return m_settings->preferV2; }
    // SaveGenreCode: GenreText prefixes "(code)".
    bool GenreCodeInText() const { return m_settings->genreCodeInText; }
    // NewTagVersion: the ID3v2 version of a tag a save makes.
    int newTagVersion() const { return m_settings->newTagVersion == 4 ? 4 : 3; }
    // The main window's tag preference: 2 when PreferV2, else 1.
    int preference() const { return PreferV2() ? 2 : 1; }
    // Whether a scan takes the library's records on trust: as CacheOnly
    // says, or never for a scan that must search the disk.
    bool trustsCache(ScanTrust trust) const { return trust == ScanTrust::AsSet && CacheOnly(); }

    void setMessageHandler(MessageHandler handler) { m_message = std::move(handler); }
    void showMessage(const QString &text) const;
    // Problems that are logged and need no message box (an ID3v1 cache of
    // another version): the command line prints them; the window only logs.
    void setNoticeHandler(MessageHandler handler) { m_notice = std::move(handler); }
    void showNotice(const QString &text) const;
    // What went wrong when the compilation list was loaded (empty when
    // nothing did), for callers that report it beyond the log.
    const QString &compilationProblem() const { return m_compilationProblem; }

    // How the two cache files are read: the ID3v2 one on a thread of its
    // own while the ID3v1 one goes in, when nothing else runs beside the
    // load; or one after the other, when another thread already keeps the
    // second core busy (a disk search run beside it), and a third thread
    // would only cost more work.
    enum class CacheReading { BothAtOnce, OneAfterTheOther };
    // Reads the ID3v1 cache, then the ID3v2 cache, into the library.
    // cachesRead (may be empty) is called once both are in, before the
    // library's state on disk is noted: other threads may look tracks up
    // from then on while this one finishes.
    void LoadCaches(const std::function<void()> &cachesRead = {}, CacheReading reading = CacheReading::BothAtOnce);
    bool CacheLoaded() const { return m_cacheLoaded; }
    // Writes the ID3v1 cache and then the ID3v2 cache from the library, each
    // through a temporary file; when the first fails the second is not written.
    Result saveCaches();
    // The destructor saves the caches unless this is switched off (tests, tools).
    void setSaveCachesOnDestroy(bool on) { m_saveOnDestroy = on; }

    // Removes every track from the library.
    void ClearLibrary();

    // The track of a file: the library's copy when still valid (same date,
    // and the same stamp when both are known; or CacheOnly), otherwise read
    // from the file's tags and appended. Never null. readFromFile, when
    // given, tells whether the file was opened. stamp: the file's times to
    // the nanosecond (fileStamp), 0 when the caller did not look.
    TID3ListItem *FindOrRead(const QString &path, int32_t fileDate, int64_t fileSize, bool *readFromFile = nullptr,
                             uint64_t stamp = 0);
    // Reads a track's tags again from its file, in place (views that borrow
    // the record show the new values), with the file's current date and size.
    void readAgain(TID3ListItem &track);
    // The library's track for the path when its date equals fileDate (and its
    // stamp the file's, when both are known); a stale entry is removed on the
    // way. nullptr otherwise.
    TID3ListItem *DropIfStale(const QString &path, int32_t fileDate, uint64_t stamp = 0);
    // FindOrRead for a file a scan found, with the reading already done on a
    // worker thread when the scan found it changed or new (a record the
    // library got meanwhile wins over it). A file the scan skipped changes
    // nothing and gives nullptr.
    // trust: AsSet for a scan that follows CacheOnly, SearchDisk for one the user asked for.
    TID3ListItem *takeScanned(ScannedFile &file, bool *readFromFile = nullptr, ScanTrust trust = ScanTrust::AsSet);
    // While set, the log lines of TakeScanned (and the look-ups under it)
    // gather here in order instead of going to the log one by one; the
    // caller writes them (writeLogLines) and clears it.
    void setLogBuffer(QStringList *lines) { m_logBuffer = lines; }
    // A file's record read outside the library (the change watcher): the
    // library's track of that path takes its values in place, so views keep
    // their pointers; a path the library does not hold gets a copy appended
    // (added tells which).
    TID3ListItem *takeRead(const TID3ListItem &read, bool *added = nullptr);

    qsizetype TrackCount() const { return m_tracks.Count(); }
    // The track at a position in library order; nullptr at or past TrackCount.
    TID3ListItem *TrackAt(qsizetype index) const { return m_tracks.at(index); }
    // The track of a path (exact comparison); nullptr when none.
    TID3ListItem *findTrack(const QString &path) const { return m_tracks.find(path); }
    // The same for paths asked in library order (see TID3List::findNear).
    TID3ListItem *findTrack(const QString &path, qsizetype &near) const { return m_tracks.findNear(path, near); }
    const TID3List &Tracks() const { return m_tracks; }
    TID3List &Tracks() { return m_tracks; }

    // The program renamed or moved files: their tracks are re-keyed in place
    // under the new paths, all as one step (same records, same positions;
    // see TID3List::rekey), so every view and the caches written later
    // follow without a scan. Returns how many tracks were re-keyed.
    int renameTracks(const QList<QPair<QString, QString>> &oldToNew) { return m_tracks.rekey(oldToNew); }

    // Unlinks the path's entry and returns the position it had, or -1. The
    // track stays allocated by the store (do not free it): a view may still
    // borrow it until the next rebuild.
    qsizetype DeleteFromCache(const QString &path);
    // Frees tracks that left the library (removed, replaced, cleared). The
    // scan calls it after the views were rebuilt; nobody may hold one then.
    void releaseRetired() { m_tracks.releaseRetired(); }

    // The refresh pass: settles Exists (unless already true) and
    // CompilationIndex of every track. Deferred takes Exists on trust (the
    // start-up with trusted caches) and keeps those paths for a later check
    // off the user-interface thread (TakeUncheckedPaths, MarkMissing).
    enum class ExistenceCheck { Now, Deferred };
    void RefreshFlags(ExistenceCheck check = ExistenceCheck::Now);
    // The paths a deferred refresh took on trust; handed out once.
    QStringList takeUncheckedPaths() { return std::exchange(m_unchecked, {}); }
    // Clears Exists of the library's tracks at these paths (paths no longer
    // in the library are passed over); the number of tracks changed.
    int markMissing(const QStringList &missing);
    // Clears Exists of every track below a folder (a music folder that is
    // not there now); the number of tracks changed.
    int markMissingUnder(const QString &folder);
    // A check that will not finish: these paths' Exists is unsettled again,
    // so the next refresh pass looks at them.
    void forgetExistence(const QStringList &paths);

    // "(code)name" when GenreCodeInText and the name is a genre name (without
    // regard to case); otherwise the name unchanged.
    QString GenreText(const QString &name) const;
    const QStringList &GenreNames() const { return m_genreNames; }

    // Fills a track-list row from a track: 11 cells and the image index.
    void FillListRow(TID3ListItem *track, ListRow &row, bool markMissing, bool showV2) const;
    ListRow FillListRow(TID3ListItem *track, bool markMissing, bool showV2) const;

    // The compilation list.
    const QStringList &Compilations() const { return m_compilations.names(); }
    const QString &CompilationFile() const { return m_compilationFile; }
    // Adds (removes) the album, saves the list and runs RefreshFlags; nothing
    // happens when it is already there (not there).
    Result AddCompilation(const QString &name);
    Result RemoveCompilation(const QString &name);
    // Replaces the list (the options dialog); tracks keep their indexes until
    // the next refresh. Call SaveCompilations after it.
    void setCompilations(const QStringList &names)
    {
        m_compilations.setNames(names);
        m_lastAlbumKnown = false;
    }
    Result SaveCompilations();

private:
    TID3ListItem *findOrRead(const QString &path, int32_t fileDate, int64_t fileSize, bool *readFromFile,
                             bool trustCache, uint64_t stamp);
    void readTags(TID3ListItem &track);
    void setCompilationIndex(TID3ListItem &track) const;

    TID3List m_tracks;
    QStringList m_genreNames;
    QString m_compilationFile;
    CompilationList m_compilations;
    TID3v1 m_v1Reader;
    QStringList m_unchecked;
    bool m_cacheLoaded = false;
    bool m_saveOnDestroy = true;
    const LibrarySettings *m_settings;
    MessageHandler m_message;
    MessageHandler m_notice;
    QString m_compilationProblem;
    // The compilation index of the album last looked up (setCompilationIndex).
    QStringList *m_logBuffer = nullptr;
    void log(const QString &line)
    {
        if (m_logBuffer)
            m_logBuffer->append(line);
        else
            WriteLog(line);
    }
    mutable QString m_lastAlbum;
    mutable int m_lastAlbumIndex = -1;
    mutable bool m_lastAlbumKnown = false;
    // What the cache files on disk hold (SaveCaches leaves them alone while
    // the library still matches them).
    tagcache::DiskState m_onDisk;
};

} // namespace vireo
