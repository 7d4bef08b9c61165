#pragma once
// The garbled-text detector: from a tag text as stored (its bytes and the
// encoding the tag declares) to a verdict: the encoding the bytes really are
// in, the repaired text, and a confidence. It weighs evidence rather than
// one rule: which candidate code pages decode the bytes and give them back
// unchanged, how much the result reads like Japanese, Chinese, Korean or
// Western text (kana, common kanji, accented letters in their places), and
// the byte patterns that mis-decoding leaves ("ƒAƒCƒh", "Ã©", "繧｢").
// A repair is proposed only when encoding the proposal in the believed
// encoding (and, for a Unicode text, decoding that again the wrong way)
// gives back exactly what is stored; otherwise the verdict is Uncertain.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include "core/platform/TextEvidence.h"

namespace vireo::textfix {

// How a stored text is declared.
enum class Declared {
    Id3v1,       // ID3v1 bytes; read by evidence here, in the system's code page elsewhere
    Id3v2Latin1, // ID3v2 text of encoding 0; read by evidence here, as ISO-8859-1 elsewhere
    Id3v2Utf16,  // encoding 1 (byte-order mark honoured, little-endian without one)
    Id3v2Utf16BE,// encoding 2
    Id3v2Utf8,   // encoding 3
};

enum class Verdict { Genuine, Repair, Uncertain };

struct Detection {
    Verdict verdict = Verdict::Genuine;
    QString current;     // how the program reads the text now
    TextReading reading = TextReading::Unknown; // bytes: how the program reads them
    QString proposed;    // the repaired text; empty when there is none
    QByteArray believed; // the encoding the text was really written in ("CP932", "UTF-8", "CP1252", "GBK", ...)
    QByteArray misread;  // Unicode texts: the code page that garbled it; else empty
    double confidence = 0; // 0..1
    QString reason;      // a short English phrase for reports
    bool hasProposal() const { return !proposed.isEmpty(); }
};

// Judges stored bytes. ID3v1 and encoding-0 bytes are judged against the
// reading the program shows (decided by evidence unless one is given):
// Shift-JIS or UTF-8 in a frame declared ISO-8859-1 is a repair (the same
// text, written so that every program reads it), UTF-8 in an ID3v1 tag too
// when the tag code page holds the text; text read as Latin-1 is never
// repaired, other readings of it are only offered ("uncertain").
// Id3v2Utf16/BE/Utf8 bytes are decoded first (lone surrogates and invalid
// sequences are kept as they decode) and judged as text.
Detection detect(QByteArrayView bytes, Declared declared, TextReading reading = TextReading::Unknown);
// Judges a text already decoded from a Unicode frame (encodings 1 to 3).
Detection detectUnicodeText(QStringView text);

// The measures and conversions the detector shares with the reading of tag
// texts (core/platform/TextEvidence).
using vireo::decodeStrict;
using vireo::decodeWestern;
using vireo::encodeWestern;
using vireo::plausibility;

QString verdictName(Verdict v); // "genuine", "repair", "uncertain"

} // namespace vireo::textfix
