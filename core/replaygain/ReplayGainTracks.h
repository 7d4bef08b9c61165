#pragma once
// The files of the library (or of a selection) as analysis input: an album
// is the tracks of one folder with the same album name (as the window shows
// it), and each file's present ReplayGain is read from its tag.
#include "core/replaygain/ReplayGainAnalysis.h"

namespace vireo {
class TID3ListItem;
class TID3TagUseful;
}

namespace vireo::replaygain {

QString albumKey(const TID3ListItem &track, int preference);
// One input per track, in the order given (a track listed twice counts once).
QList<AnalysisInput> inputsForTracks(const QList<TID3ListItem *> &tracks, int preference);
// Every track of the library whose file is there, in library order.
QList<TID3ListItem *> libraryTracks(const TID3TagUseful &store);

} // namespace vireo::replaygain
