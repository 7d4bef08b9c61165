#pragma once
// A track record made from a file's own tags, outside the library (a file
// the command line names, a file about to be repaired), read as the library
// reads it.
#include "core/library/TrackRecord.h"

namespace vireo {

// Sets V1 and V2 of the track from its file's tags, each only when the file
// has that tag; a tag that cannot be read counts as absent.
void readTrackTags(TID3ListItem &track);

// The ID3v1 values of a loaded tag as the library keeps them: a double-byte
// character the field's width cut in half (a lone lead byte at the end of a
// field read in the tag code page) becomes a space.
TID3v1Record v1RecordAsRead(const TID3v1 &tag);

} // namespace vireo
