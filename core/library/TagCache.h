#pragma once
// The two tag cache files that keep the library between runs: the ID3v1
// cache (".3dt", tag code page, one row per track with an ID3v1 tag) and the
// ID3v2 cache (".2dt", UTF-16LE with byte-order mark, one row per track with
// an ID3v2 tag). Both begin with the version line.
#include "core/library/TID3List.h"
#include "core/platform/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <QtGlobal>

#include <functional>

namespace vireo::tagcache {

inline constexpr char VersionField[] = "vireoCacheVersion2.0.0.0";

// Reads a cache file into the list: a path already there gets the row's
// values, a new path becomes a new track with the row's date. A missing file
// does nothing; bad rows are logged and skipped. The ID3v1 cache's
// companion file (unicodePathsFile) is read right after it.
// A version line that is wrong or missing is logged with the file's name
// and the cause, and given to notice.
// older is set when a row of an older version was read: its texts' readings
// were decided again, and the file is worth writing in today's form.
void readV1Cache(TID3List &tracks, const QString &file, const std::function<void(const QString &)> &notice = {},
                 bool *older = nullptr);
// message shows the version-mismatch text to the user.
void readV2Cache(TID3List &tracks, const QString &file, const std::function<void(const QString &)> &message,
                 bool *older = nullptr);

// Both caches, as readV1Cache and then readV2Cache would read them, the
// ID3v2 one on a second thread while the ID3v1 one is read. notice and
// message are called on the caller's thread, and the log lines come in the
// same order.
void readCaches(TID3List &tracks, const QString &v1File, const QString &v2File,
                const std::function<void(const QString &)> &notice, const std::function<void(const QString &)> &message,
                bool *older = nullptr);
// The readers take a file this many bytes at a time into one buffer (a
// row longer than that makes it larger); tests read through small windows.
void setReadWindow(size_t bytes);
// The same over bytes already read.
// How the path field of an ID3v1 cache row is written: in the tag code
// page (vireo.3dt), or in UTF-8 for the paths the tag code page cannot hold
// (the companion file vireo.3du, same rows otherwise).
enum class PathText { TagCodePage, Utf8 };
// problem gets the cause when the version line is wrong or missing.
void loadV1Cache(TID3List &tracks, QByteArrayView bytes, const std::function<void(const QString &)> &problem = {},
                 PathText pathText = PathText::TagCodePage);
void loadV2Cache(TID3List &tracks, QByteArrayView bytes, const std::function<void(const QString &)> &message);

// The whole file text of each cache for the tracks in list order. Rows that
// cannot be written (a date that is not a date) are left out with a log
// line. The rows of paths the tag code page cannot hold go to unicodeRows
// (the companion file's text, version line first); without it they are
// left out with a log line, and then renderV2Cache(tracks, false) leaves
// those tracks out of the ID3v2 cache too, so that they are read again
// from their files rather than come back without their ID3v1 values.
QByteArray renderV1Cache(const TID3List &tracks, QByteArray *unicodeRows = nullptr);
QByteArray renderV2Cache(const TID3List &tracks, bool unicodeRowsKept = false);

// The companion of an ID3v1 cache file: "vireo.3du" beside "vireo.3dt".
// Older versions never read it; without it they only miss those rows.
QString unicodePathsFile(const QString &v1CacheFile);

// Render and write through a temporary file and a rename; the ID3v1 cache
// also writes its companion file when some path needs it (or it exists).
Result writeV1Cache(const TID3List &tracks, const QString &file);
Result writeV2Cache(const TID3List &tracks, const QString &file);

// What the cache files on disk hold: a fingerprint of the library they were
// read into or written from, and each file as it was then (size, time,
// inode). A library with the same fingerprint over files still as they were
// would write them byte for byte again, so the write is left out.
struct FileIdentity {
    bool exists = false;
    qint64 size = 0, mtimeNs = 0, ctimeNs = 0;
    quint64 inode = 0, device = 0;
    bool operator==(const FileIdentity &) const = default;
};
struct DiskState {
    bool known = false;
    quint64 print = 0;
    FileIdentity v1, v1Unicode, v2;
};
// Everything of the tracks, in list order, that either cache file holds.
quint64 fingerprint(const TID3List &tracks);
// The state of the two files (and the ID3v1 cache's companion) now, for
// the library with this fingerprint.
DiskState readDiskState(quint64 print, const QString &v1File, const QString &v2File);
// Whether the files on disk are still as recorded.
bool diskUnchanged(const DiskState &state, const QString &v1File, const QString &v2File);

// The texts of the version-mismatch message box (two lines).
QString v2VersionMessage();
// What is wrong with a version line whose first field is firstField.
QString versionLineProblem(QStringView firstField);
// The message of an ID3v1 cache left unread for that problem.
QString v1CacheIgnoredMessage(const QString &file, const QString &problem);

} // namespace vireo::tagcache
