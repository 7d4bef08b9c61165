#include "core/replaygain/ReplayGainTracks.h"

#include "core/library/LibraryStore.h"
#include "core/platform/Paths.h"

#include <QFileInfo>
#include <QSet>

namespace vireo::replaygain {

QString albumKey(const TID3ListItem &track, int preference)
{
    return extractFilePath(track.FileName) + QChar(u'\n') + track.PreferredAlbum(preference).trimmed();
}

QList<AnalysisInput> inputsForTracks(const QList<TID3ListItem *> &tracks, int preference)
{
    QList<AnalysisInput> inputs;
    QSet<QString> seen;
    for (const TID3ListItem *t : tracks) {
        if (!t || seen.contains(t->FileName))
            continue;
        seen.insert(t->FileName);
        AnalysisInput in;
        in.path = t->FileName;
        in.albumKey = albumKey(*t, preference);
        // An unreadable tag counts as no ReplayGain; the measurement will
        // report the file if it is unreadable altogether.
        ResultOf<ReplayGainValues> existing = readReplayGain(t->FileName);
        if (existing)
            in.existing = existing.value();
        inputs.append(in);
    }
    return inputs;
}

QList<TID3ListItem *> libraryTracks(const TID3TagUseful &store)
{
    QList<TID3ListItem *> tracks;
    for (qsizetype i = 0; i < store.TrackCount(); ++i)
        // The record's Exists flag is only set by a scan of this run, so
        // the disk is asked.
        if (TID3ListItem *t = store.TrackAt(i); t && QFileInfo::exists(t->FileName))
            tracks.append(t);
    return tracks;
}

} // namespace vireo::replaygain
