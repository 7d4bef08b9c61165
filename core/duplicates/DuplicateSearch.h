#pragma once
// The duplicate search over the library's files: three kinds of duplicate
// ("audio": the same MPEG frames; "sound": the same recording by its
// fingerprint; "tags": the same artist and title once folded), each group
// with the copy to keep. What it reads of each file is kept in the
// DuplicateCache, so a second search reads only files that changed. The work
// runs on several threads; the caller's thread gets the progress and may
// cancel.
#include "core/duplicates/AudioFacts.h"
#include "core/duplicates/SoundMatch.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

namespace vireo {
class TID3ListItem;
class TID3TagUseful;
} // namespace vireo

namespace vireo::duplicates {

class DuplicateCache;
class FingerprintMaker;

enum class Kind { Audio, Sound, Tags };
QString kindName(Kind kind);  // "audio", "sound", "tags"
QString kindLabel(Kind kind); // the window's word for it

struct Kinds {
    bool audio = true, sound = true, tags = true;
    bool has(Kind k) const { return k == Kind::Audio ? audio : k == Kind::Sound ? sound : tags; }
    bool any() const { return audio || sound || tags; }
    // "audio,sound,tags" (any of them, in any order); nullopt for a word that is none.
    static std::optional<Kinds> parse(const QString &list);
};

// A library file with the tag values the search and the ranking look at.
struct TrackInput {
    QString path;
    QString artist, title, album, year;
    int track = 0;
};
// The library's tracks (preferred tag first), in library order.
QList<TrackInput> libraryInputs(const TID3TagUseful &store);
TrackInput trackInput(const TID3ListItem &track, int preference);

struct FileFacts {
    TrackInput track;
    bool readable = false; // the stream facts could be read
    StreamFacts stream;
    QString problem; // why it is left out of "sound" (empty when it is not)
};

struct Group {
    Kind kind = Kind::Audio;
    QList<int> files; // indexes into SearchOutcome::files, best first
    int keep = -1;    // the file to keep (an index into SearchOutcome::files)
};

struct SearchOptions {
    Kinds kinds;
    int threads = 0; // 0: one per core
    double fingerprintSeconds = 120;
    SoundOptions sound;
};

struct SearchOutcome {
    QList<FileFacts> files;                    // every input still there, in input order
    QList<Group> groups;                       // audio groups first, then sound, then tags
    QList<QPair<QString, QString>> unreadable; // path and reason
    QStringList vanished;                      // files no longer there: skipped
    bool cancelled = false;
    int opened = 0; // files read (not taken from the cache)
    int fingerprinted = 0;
    double secondsFingerprinted = 0;
    int fileIndex(const QString &path) const;
};

// Called on the caller's thread: files handled of those to handle (the
// total grows when whole-file hashes turn out to be needed); false cancels.
using SearchProgress = std::function<bool(int done, int total)>;

// maker may be null when the kinds leave out "sound".
SearchOutcome findDuplicates(const QList<TrackInput> &inputs, DuplicateCache &cache, const FingerprintMaker *maker,
                             const SearchOptions &options, const SearchProgress &progress = {});

// The order of a group's files, best copy first: audio quality (bit rate,
// then VBR quality, then encoder), then how complete the tags are (cover,
// year, track number), then the path. A file that cannot be read whole
// comes last.
bool betterCopy(const FileFacts &a, const FileFacts &b);

} // namespace vireo::duplicates
