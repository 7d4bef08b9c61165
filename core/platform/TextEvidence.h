#pragma once
// How a tag text stored as bytes without a trustworthy declaration (an ID3v1
// field, an ID3v2 frame declared ISO-8859-1) is read: by what its bytes are.
// Valid UTF-8 with multi-byte sequences is UTF-8; bytes valid in the tag code
// page that read as its language are the tag code page; anything else is
// ISO-8859-1 with Windows-1252 in 0x80-0x9F, as every other program reads
// such a frame. Pure ASCII is ASCII. The judge is how much each reading looks
// like real text (kana, common kanji, accented letters in their places, or
// the marks that mis-decoding leaves), the same measure the repair of
// garbled texts uses.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstdint>

namespace vireo {

// How a text was read. The byte readings are decided by evidence; the last
// two are frames that declare a Unicode encoding and are read as declared.
enum class TextReading : uint8_t {
    Unknown,      // not known (no text, or a cache row of an older version)
    Ascii,        // bytes below 0x80 only
    Latin1,       // ISO-8859-1, Windows-1252 in 0x80-0x9F
    TagCodePage,  // the tag code page (Shift-JIS unless TagCodePage names another)
    Utf8,         // UTF-8 found where ISO-8859-1 (or nothing) was declared
    Utf16,        // a frame declared UTF-16 (encodings 1 and 2)
    Utf8Declared, // a frame declared UTF-8 (encoding 3)
};

// True for the readings decided from bytes (Ascii, Latin1, TagCodePage, Utf8).
bool isByteReading(TextReading r);
// What the windows show: "ASCII", "Latin-1", "Shift-JIS" (or the tag code
// page's own name), "UTF-8", "UTF-16"; empty for Unknown.
QString readingName(TextReading r);
// Stable keys for reports: "ascii", "latin1", "cp932" (the tag code page's
// name in small letters), "utf8", "utf16", "unknown".
QString readingKey(TextReading r);
// One character per reading for the caches ('-' for Unknown); unknown
// characters read back as Unknown.
char readingLetter(TextReading r);
TextReading readingFromLetter(char c);

// A reading decided by evidence.
struct EvidenceReading {
    TextReading reading = TextReading::Ascii;
    QString text;
    // How clearly the bytes chose this reading, 0..1 (1 for ASCII and for
    // UTF-8, which rarely happens by chance).
    double strength = 1;
};

// Decides how bytes are read. mayBeCut: the bytes fill a fixed-width field
// (ID3v1), so the last character may have been cut in half: a lone lead byte
// of the tag code page, or an incomplete UTF-8 sequence, at the end does not
// count against that reading.
EvidenceReading readByEvidence(QByteArrayView bytes, bool mayBeCut = false);
// The text of bytes in a given byte reading (an Unknown or Unicode reading
// decides by evidence). An incomplete UTF-8 sequence at the end is dropped.
QString decodeAs(QByteArrayView bytes, TextReading reading);
// The bytes a text has in a byte reading; null when the reading cannot hold
// the text exactly (decodeAs would not give it back).
QByteArray encodeAs(QStringView text, TextReading reading);

// Script hints for plausibility(): which commonness of ideographs counts.
namespace script {
enum Hint : int { Any = 0, Japanese = 1, Simplified = 2, Traditional = 3, Korean = 4, OwnLetters = 5 };
}
// The hint that fits the tag code page: Japanese for CP932, Simplified for
// GBK, ..., OwnLetters for a single-byte code page of another script.
int tagCodePageHint();

// How much a text reads like real text, per non-ASCII character (about -6
// for nonsense to +2 for plain kana); nonAscii receives their number.
double plausibility(QStringView text, int hint = script::Any, int *nonAscii = nullptr);
// True when a reading shows the language of the hint: kana or common kanji
// for Japanese (halfwidth katakana only as a word of two or more), common
// hanzi for Chinese, hangul for Korean, letters for OwnLetters.
bool showsLanguage(QStringView text, int hint);

// A Japanese reading with nothing in it that mis-decoding leaves: kana,
// first- and second-level kanji, fullwidth forms and symbols, or halfwidth
// katakana alone in words of two or more; no ideograph inside a Latin word.
bool readsAsCleanJapanese(QStringView text);
// A text that reads as plain Western text as it is: accented letters in
// words, Western marks ("·", "–", "’", "…", "©", "°", "½") where Western
// text puts them, and nothing else beyond ASCII.
bool readsAsPlainWestern(QStringView text);

// Strict decoding: the text, or a null QString when the bytes are not a
// valid sequence of the code page or do not encode back to themselves.
QString decodeStrict(const QByteArray &codePage, QByteArrayView bytes);
// CP1252 with the five bytes it leaves undefined read as ISO-8859-1 controls:
// what Windows programs produce; always succeeds and is reversible.
QString decodeWestern(QByteArrayView bytes);
// The bytes that decodeWestern turns into text, or null when a character has none.
QByteArray encodeWestern(QStringView text, bool *usedCp1252 = nullptr);

} // namespace vireo
