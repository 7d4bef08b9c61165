#pragma once
// What the duplicate search needs of one MP3 file's audio: the stream's
// quality (bit rate, VBR quality, encoder), its length, whether the tag holds
// a cover, and two hashes of the MPEG frames' bytes that leave the tags and
// the Xing/"Info"/VBRI frame out: a cheap one over the first 256 KiB of
// frames, and one over every frame, taken only for files whose first hash
// meets another's.
#include "core/platform/Result.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace vireo {
class ByteSource;
}

namespace vireo::duplicates {

struct StreamFacts {
    int bitrate = 0;    // kbit/s; the average of a VBR stream
    int sampleRate = 0; // Hz
    double seconds = 0;
    bool vbr = false;
    int vbrQuality = -1; // the Xing header's quality field (LAME: 100 - 10 × V - q), -1 none
    int encoderId = 0;   // as TMPEGaudio::EncoderId
    QString encoder;     // "LAME 3.100", "FhG", ...
    bool hasCover = false;
    QByteArray streamHeader; // the first frame's 4 header bytes: the stream's version, layer and rate
    int64_t audioStart = 0;  // the first frame hashed (after a Xing frame)
    int64_t audioEnd = 0;    // where the tags at the end begin
    QByteArray headHash;     // 8 bytes
    // A cut stream: the bytes of audio there are and the bytes its header
    // states (both 0 when the stream is whole).
    int64_t presentBytes = 0;
    int64_t statedBytes = 0;
    bool cut() const { return statedBytes > 0; }
};

// Why a cut stream cannot be used for sound, in the front end's language;
// empty when the stream is whole.
QString cutReason(const StreamFacts &facts);

// The facts from the file's first frames and tags, reading about 256 KiB.
// Fails (BadData) when no MPEG audio frame is found, and as the tag readers
// fail when a tag cannot be read.
ResultOf<StreamFacts> readStreamFacts(const ByteSource &file);
ResultOf<StreamFacts> readStreamFacts(const QString &path);
// The failure was that the file holds no MPEG audio frame (a fact of its
// bytes, unlike a failure to read them).
bool holdsNoAudio(const Result &failure);

// The hash of every frame from facts.audioStart to facts.audioEnd (16 bytes).
// A stretch that is no frame (junk between frames) is passed over.
ResultOf<QByteArray> hashAudio(const ByteSource &file, const StreamFacts &facts);
ResultOf<QByteArray> hashAudio(const QString &path, const StreamFacts &facts);

} // namespace vireo::duplicates
