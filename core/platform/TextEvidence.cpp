/*
 * Decides which byte reading a tag text's bytes were written in (ASCII, UTF-8, the tag code page,
 * or Western CP1252/ISO-8859-1) and converts between those readings and text. readByEvidence tries
 * the readings in a fixed order. It scores the code-page candidate with plausibility, an average
 * per-character score over the non-ASCII characters, against the Western decode as a baseline.
 * showsLanguage and readsAsCleanJapanese are yes/no tests a code-page reading must also pass.
 * decodeAs and encodeAs work with a reading already chosen, and encodeAs returns null whenever
 * decoding would not give the text back. The Western decoder, its encoder and the trail-character
 * test all share the kCp1252High table.
 */
#include "core/platform/TextEvidence.h"

#include "core/platform/CharClass.h"
#include "core/platform/CodePage.h"

#include <QStringDecoder>

#include <algorithm>
#include <cmath>

namespace vireo {
namespace {

// CP1252's row 0x80-0x9F; 0 marks the five undefined bytes.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// True for empty input too, so readByEvidence reads empty bytes as ASCII.
bool isAsciiBytes(QByteArrayView b)
{
    return std::none_of(b.begin(), b.end(), [](char c) { return uchar(c) >= 0x80; });
}

// Scores one ideograph by how common its bits say it is under the hint; rarer classes score lower.
double hanScore(uint8_t bits, int hint)
{
    switch (hint) {
    case script::Japanese:
        // The order of the tests matters: a character carrying both a level and a vendor bit
        // scores by the first match.
        return (bits & JisLevel1) ? 1.5 : (bits & JisLevel2) ? -0.5 : (bits & JisVendor) ? -2.5 : -1.5;
    case script::Simplified:
        return (bits & GbLevel1) ? 1.5 : (bits & GbLevel2) ? 0.2 : -1.5;
    case script::Traditional:
        return (bits & Big5Common) ? 1.2 : -1.5;
    case script::Korean:
        return (bits & KsCommon) ? 0.2 : -1.5;
    // Any, OwnLetters and any other hint take the best of the three Chinese-character scores, with
    // Korean left out. Example: bits with only GbLevel2 give Japanese -1.5, Simplified 0.2,
    // Traditional -1.5, so the result is 0.2.
    default:
        return std::max({hanScore(bits, script::Japanese), hanScore(bits, script::Simplified),
                         hanScore(bits, script::Traditional)});
    }
}

// A CP1252 byte of the range 0x80-0xBF read as text: what UTF-8 trail bytes
// become when UTF-8 is read as CP1252.
bool isWesternTrailChar(char16_t u)
{
    // Covers 0x80-0xBF itself, where ISO-8859-1 and CP1252 agree with the code point.
    if (u >= 0x80 && u <= 0xBF)
        return true;
    // The zero entries are skipped so that a 0 is never taken for a match.
    for (char16_t h : kCp1252High)
        if (h && h == u)
            return true;
    return false;
}

// The comparison is on the uppercased name, so "latin1" and "Windows-1252" match as well.
bool isWesternCodePage(const QByteArray &name)
{
    const QByteArray up = name.toUpper();
    return up == "CP1252" || up == "WINDOWS-1252" || up == "ISO-8859-1" || up == "ISO8859-1" || up == "LATIN1"
        || up == "ISO-8859-15" || up == "L1";
}

// Expects a name that is already uppercased; both callers pass toUpper() output.
bool isShiftJisName(const QByteArray &up)
{
    return up == "CP932" || up == "MS932" || up == "WINDOWS-31J" || up == "SHIFT_JIS" || up == "SJIS"
        || up == "SHIFT-JIS";
}

// The length of a complete UTF-8 prefix when the rest is the start of one
// cut sequence (1 to 3 bytes); -1 when it is not.
qsizetype cutUtf8Prefix(QByteArrayView b)
{
    // Walks back at most three bytes, because a cut sequence can leave at most three of its four
    // bytes.
    for (qsizetype k = 1; k <= 3 && k <= b.size(); ++k) {
        const uchar lead = uchar(b[b.size() - k]);
        if ((lead & 0xC0) == 0x80)
            continue; // a trail byte: look further back
        // need is the full length the lead byte announces; an ASCII byte or an invalid lead gives
        // 0, so the tail counts as not cut.
        const int need = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
        // Example: "ab\xE3\x81" finds the lead 0xE3 at k=2 with need 3 > 2, so it returns 2 (keep
        // "ab"). A complete "\xE3\x81\x82" reaches k=3 with need 3, which is not above k, so it
        // returns -1.
        return need > k ? b.size() - k : -1;
    }
    return -1;
}

// Valid UTF-8 of at least one multi-byte sequence, strictly decoded; null when not.
QString strictUtf8(QByteArrayView b)
{
    // Stateless, so every call starts fresh and an incomplete tail is reported as an error instead
    // of being held for later input.
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = dec.decode(b);
    // The re-encode check rejects any input the decoder accepted but would not reproduce byte for
    // byte.
    if (dec.hasError() || s.toUtf8() != b)
        return QString();
    return s;
}

} // namespace

// Empty or all-ASCII text passes, because only characters at 0x80 and above are checked.
bool readsAsCleanJapanese(QStringView t)
{
    // Halfwidth katakana beside kanji is what Western text read through the
    // code page looks like; beside kana and fullwidth forms ("ＡＢＣ ｶﾀｶﾅ")
    // it is how Japanese machines were typed on.
    bool onlyHalf = true;
    // onlyHalf ends up true exactly when the text holds no kanji at all.
    for (QChar c : t)
        if (charInfo(c.unicode()).kind == CharKind::Han)
            onlyHalf = false;
    // Positions outside the text count as AsciiOther, so the text's ends act like spaces, not
    // letters.
    auto kindAt = [&](qsizetype i) {
        return i < 0 || i >= t.size() ? CharKind::AsciiOther : charInfo(t[i].unicode()).kind;
    };
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t u = t[i].unicode();
        if (u < 0x80)
            continue;
        const CharInfo ci = charInfo(u);
        const CharKind prev = kindAt(i - 1), next = kindAt(i + 1);
        // Any CJK character with an ASCII letter on both sides fails at once, whatever its kind.
        if (isCjkKind(ci.kind) && prev == CharKind::AsciiLetter && next == CharKind::AsciiLetter)
            return false;
        switch (ci.kind) {
        case CharKind::Kana:
            if (u == 0x30FB && (prev == CharKind::AsciiLetter || next == CharKind::AsciiLetter))
                return false;
            break;
        case CharKind::Han:
            // Kanji must carry a JIS level-1 or level-2 bit and must not touch an ASCII letter on
            // either side.
            if (!(ci.bits & (JisLevel1 | JisLevel2)) || prev == CharKind::AsciiLetter || next == CharKind::AsciiLetter)
                return false;
            break;
        case CharKind::HalfKana:
            // Halfwidth kana pass only in text without kanji, only next to another halfwidth kana,
            // and never next to an ASCII letter.
            if (!onlyHalf || (prev != CharKind::HalfKana && next != CharKind::HalfKana)
                || prev == CharKind::AsciiLetter || next == CharKind::AsciiLetter)
                return false;
            break;
        case CharKind::CjkPunct:
        case CharKind::Symbol:
        case CharKind::GreekCyrillic: // the Greek and Cyrillic rows of JIS ("μ's")
            break;
        default:
            // Every other non-ASCII kind (accented Latin, hangul, controls and others) rules the
            // text out.
            return false;
        }
    }
    return true;
}

// All-ASCII text passes, because plausibility returns 0 when nothing is scored.
bool readsAsPlainWestern(QStringView text)
{
    for (QChar c : text) {
        const CharKind k = charInfo(c.unicode()).kind;
        if (c.unicode() >= 0x80 && k != CharKind::LatinLetter && k != CharKind::LatinRare && k != CharKind::SoftSymbol
            && k != CharKind::Typographic && k != CharKind::Latin1Symbol)
            return false;
    }
    // Scored with hint Any; -0.5 lets a few slightly odd marks through while an average dragged
    // down by mojibake pairs fails.
    return plausibility(text) >= -0.5;
}

// Utf16 and Utf8Declared are excluded because they come from the frame's declaration, not from its
// bytes.
bool isByteReading(TextReading r)
{
    return r == TextReading::Ascii || r == TextReading::Latin1 || r == TextReading::TagCodePage
        || r == TextReading::Utf8;
}

QString readingName(TextReading r)
{
    switch (r) {
    case TextReading::Ascii: return QStringLiteral("ASCII");
    case TextReading::Latin1: return QStringLiteral("Latin-1");
    case TextReading::TagCodePage: {
        const QByteArray page = tagCodePage();
        // Every Shift-JIS alias reports one display name; any other code page shows its configured
        // name as is.
        return isShiftJisName(page.toUpper()) ? QStringLiteral("Shift-JIS") : QString::fromLatin1(page);
    }
    case TextReading::Utf8:
    case TextReading::Utf8Declared: return QStringLiteral("UTF-8");
    case TextReading::Utf16: return QStringLiteral("UTF-16");
    case TextReading::Unknown: break;
    }
    return QString();
}

// Unlike readingName, Unknown has a key here, "unknown", rather than an empty string.
QString readingKey(TextReading r)
{
    switch (r) {
    case TextReading::Ascii: return QStringLiteral("ascii");
    case TextReading::Latin1: return QStringLiteral("latin1");
    // The key follows the configured tag code page, so it changes when that setting changes.
    case TextReading::TagCodePage: return QString::fromLatin1(tagCodePage()).toLower();
    case TextReading::Utf8:
    case TextReading::Utf8Declared: return QStringLiteral("utf8");
    case TextReading::Utf16: return QStringLiteral("utf16");
    case TextReading::Unknown: break;
    }
    return QStringLiteral("unknown");
}

// readingFromLetter inverts this mapping; each reading has its own letter, and Unknown's '-' reads
// back as Unknown through the default case.
char readingLetter(TextReading r)
{
    switch (r) {
    case TextReading::Ascii: return 'A';
    case TextReading::Latin1: return 'L';
    case TextReading::TagCodePage: return 'S';
    case TextReading::Utf8: return 'U';
    case TextReading::Utf16: return 'W';
    case TextReading::Utf8Declared: return '8';
    case TextReading::Unknown: break;
    }
    return '-';
}

TextReading readingFromLetter(char c)
{
    switch (c) {
    case 'A': return TextReading::Ascii;
    case 'L': return TextReading::Latin1;
    case 'S': return TextReading::TagCodePage;
    case 'U': return TextReading::Utf8;
    case 'W': return TextReading::Utf16;
    case '8': return TextReading::Utf8Declared;
    default: return TextReading::Unknown;
    }
}

// Aliases are matched on the uppercased name, grouped by script.
int tagCodePageHint()
{
    const QByteArray up = tagCodePage().toUpper();
    if (isShiftJisName(up) || up == "EUC-JP" || up == "EUCJP")
        return script::Japanese;
    if (up == "CP936" || up == "GBK" || up == "GB2312" || up == "GB18030" || up == "EUC-CN")
        return script::Simplified;
    if (up == "CP950" || up == "BIG5" || up == "BIG5-HKSCS")
        return script::Traditional;
    if (up == "CP949" || up == "EUC-KR" || up == "UHC")
        return script::Korean;
    // Any unlisted page, the Western ones included, falls through to OwnLetters.
    return script::OwnLetters;
}

// Produces exactly one character per byte, so positions in the text match byte offsets.
QString decodeWestern(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar b = uchar(bytes[i]);
        char16_t u = b;
        // A byte whose table entry is 0 keeps its own value, as a C1 control.
        if (b >= 0x80 && b < 0xA0 && kCp1252High[b - 0x80])
            u = kCp1252High[b - 0x80];
        out[i] = QChar(u);
    }
    return out;
}

// Reverses decodeWestern: characters below 0x100 map to the same byte, and the rest must appear in
// the CP1252 row.
QByteArray encodeWestern(QStringView text, bool *usedCp1252)
{
    QByteArray out;
    out.reserve(text.size());
    bool used = false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x100) {
            // A C1 control stands for its own byte only where CP1252 leaves
            // the byte undefined or the text was read as ISO-8859-1.
            out.append(char(u));
            continue;
        }
        // A character at or above 0x100 can never equal a zero entry, so undefined slots never
        // match.
        int found = -1;
        for (int i = 0; i < 32; ++i)
            if (kCp1252High[i] == u)
                found = i;
        // Returns before *usedCp1252 is written, so on failure the caller's flag keeps whatever it
        // held.
        if (found < 0)
            return QByteArray();
        out.append(char(0x80 + found));
        used = true;
    }
    if (usedCp1252)
        *usedCp1252 = used;
    // Makes empty text give an empty non-null array, keeping null to mean "cannot encode".
    if (out.isNull())
        out = QByteArray("");
    return out;
}

// An empty input gives an empty non-null string, so it is never reported as a failure.
QString decodeStrict(const QByteArray &codePage, QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return QStringLiteral("");
    // Only the exact spelling "UTF-8" takes the strict UTF-8 path; any other name goes through the
    // round trip below.
    if (codePage == "UTF-8")
        return strictUtf8(bytes);
    const QString text = decodeWith(codePage, bytes);
    // A decode that does not encode back to the same bytes counts as invalid and yields null.
    if (encodeWith(codePage, text) != bytes)
        return QString();
    return text;
}

// Sums a score for each non-ASCII character (plus NUL) and returns the mean. ASCII letters and
// other ASCII characters are skipped, both in the sum and in the count.
double plausibility(QStringView t, int hint, int *nonAsciiOut)
{
    int nonAscii = 0;
    double sum = 0;
    // True when every non-ASCII character is halfwidth kana; an all-ASCII text leaves it true.
    bool onlyHalfKana = true;
    for (QChar c : t) {
        const CharKind k = charInfo(c.unicode()).kind;
        if (c.unicode() >= 0x80 && k != CharKind::HalfKana)
            onlyHalfKana = false;
    }
    // Out-of-range neighbours count as AsciiOther, so a character at either end is treated as
    // standing beside a space.
    auto kindAt = [&](qsizetype i) {
        return i < 0 || i >= t.size() ? CharKind::AsciiOther : charInfo(t[i].unicode()).kind;
    };
    // A mark between spaces, digits or letters stands where Western text puts it.
    auto inWesternPlace = [&](qsizetype i) {
        const CharKind p = kindAt(i - 1), n = kindAt(i + 1);
        const auto fits = [](CharKind k) { return k == CharKind::AsciiOther || isLatinLetterKind(k); };
        return fits(p) && fits(n);
    };
    // i may advance by two inside the loop when a UTF-8 lead and trail pair is consumed.
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t u = t[i].unicode();
        const CharInfo ci = charInfo(u);
        const CharKind prev = kindAt(i - 1), next = kindAt(i + 1);
        double s = 0;
        switch (ci.kind) {
        case CharKind::AsciiLetter:
            continue;
        case CharKind::AsciiOther:
            // NUL leaves the switch with s = 0, so it is counted and pulls the average toward
            // zero.
            if (u == 0)
                break;
            continue;
        case CharKind::Control:
        case CharKind::Bad:
            s = -6;
            break;
        case CharKind::Kana:
            s = (hint == script::Any || hint == script::Japanese) ? 2.0 : 0.0;
            if (u == 0x30FB && (prev == CharKind::AsciiLetter || next == CharKind::AsciiLetter))
                s = -2; // a middle dot glued to Latin letters stands for an unreadable byte
            break;
        case CharKind::HalfKana:
            s = onlyHalfKana ? 0.5 : -2.0;
            if (prev == CharKind::AsciiLetter || next == CharKind::AsciiLetter)
                s = -2.0;
            break;
        case CharKind::CjkPunct:
            // Fullwidth letters and digits are common in Japanese titles.
            s = (u >= 0xFF10 && u <= 0xFF5A && (hint == script::Any || hint == script::Japanese)) ? 1.2 : 0.5;
            break;
        case CharKind::Symbol:
            s = -0.3;
            break;
        case CharKind::GreekCyrillic:
            s = hint == script::OwnLetters && QChar(u).isLetter() ? 1.5 : -1.5;
            break;
        case CharKind::Han:
            s = hanScore(ci.bits, hint);
            break;
        case CharKind::Hangul:
            s = (hint == script::Any || hint == script::Korean) ? ((ci.bits & KsCommon) ? 2.0 : -1.0) : -2.0;
            break;
        case CharKind::LatinLetter: {
            s = 1.5;
            // Example: "Ã©" has U+00C3 as the lead and U+00A9 as the trail, so the pair adds -10
            // over two counted characters, an average of -5.
            if (u >= 0xC2 && u <= 0xF4 && i + 1 < t.size() && isWesternTrailChar(t[i + 1].unicode())) {
                // UTF-8 lead and trail read as CP1252: "Ã©", "ã‚¢".
                sum += -10;
                nonAscii += 2;
                ++i;
                continue;
            }
            // The penalties below stack: mixed case inside a word, three accented letters in a
            // row, and neighbours that are neither ASCII nor Latin.
            const bool lowerHere = t[i].isLower();
            if (next == CharKind::AsciiLetter && lowerHere && t[i + 1].isUpper())
                s -= 2.0;
            if (next == CharKind::LatinLetter && t[i + 1].isUpper() != t[i].isUpper())
                s -= 2.0;
            if (!isLatinLetterKind(next) && !isLatinLetterKind(prev))
                s -= 1.0; // an accented letter alone between non-letters
            if (prev == CharKind::LatinLetter && next == CharKind::LatinLetter)
                s -= 2.0; // three accented letters in a row: no Western word does that
            // Applied on each side, so an accented letter between two CJK characters loses 3 from
            // this pair of checks.
            if (next != CharKind::AsciiLetter && next != CharKind::AsciiOther && next != CharKind::LatinLetter)
                s -= 1.5;
            if (prev != CharKind::AsciiLetter && prev != CharKind::AsciiOther && prev != CharKind::LatinLetter)
                s -= 1.5;
            break;
        }
        case CharKind::LatinRare:
            // Š, Œ, Ž, Ÿ and their small forms: letters of a word ("Škoda", "Œuvres").
            s = (isLatinLetterKind(prev) && isLatinLetterKind(next)) ? 0.3
                : (isLatinLetterKind(prev) && next == CharKind::AsciiOther)
                    || (prev == CharKind::AsciiOther && next == CharKind::AsciiLetter)
                ? 0.3
                : -1.5;
            break;
        case CharKind::Typographic:
            s = (u == u'’' && prev == CharKind::AsciiLetter && next == CharKind::AsciiLetter) ? 1.0
                : inWesternPlace(i)                                                          ? 0.3
                                                                                             : 0.0;
            if (isCjkKind(prev) || isCjkKind(next))
                s = -1.0;
            break;
        case CharKind::MojiSymbol:
            s = -2.5;
            break;
        case CharKind::Latin1Symbol:
            s = inWesternPlace(i) ? -0.3 : -1.5; // "¡Hola!", "£5", "« Oui »"
            break;
        case CharKind::SoftSymbol:
            s = inWesternPlace(i) ? 0.3 : -0.3;
            break;
        case CharKind::Other:
            s = -1.0;
            break;
        }
        // The three adjustments are exclusive. The first applies under any hint; the others only
        // under a Japanese hint, or a hint from Simplified to Korean (2 to 4).
        if (isCjkKind(ci.kind) && prev == CharKind::AsciiLetter && next == CharKind::AsciiLetter)
            s -= 3.0; // one ideograph inside a Latin word
        else if (ci.kind == CharKind::Han && hint == script::Japanese
                 && (prev == CharKind::AsciiLetter || next == CharKind::AsciiLetter))
            s -= 1.0; // kanji glued to a Latin word: what a Western mark before a letter becomes
        else if (isCjkKind(ci.kind) && hint >= script::Simplified && hint <= script::Korean
                 && (prev == CharKind::AsciiLetter || next == CharKind::AsciiLetter))
            s -= 2.0; // Chinese and Korean text rarely touches Latin letters
        sum += s;
        ++nonAscii;
    }
    if (nonAsciiOut)
        *nonAsciiOut = nonAscii;
    // Returns 0 when nothing was scored, so all-ASCII text is neutral.
    return nonAscii ? sum / nonAscii : 0.0;
}

// halfRun counts the current run of halfwidth kana and resets on any other character.
bool showsLanguage(QStringView t, int hint)
{
    int halfRun = 0, longestHalfRun = 0;
    bool shown = false;
    for (QChar c : t) {
        const CharInfo ci = charInfo(c.unicode());
        // shown stays true once set, so a single qualifying character anywhere is enough.
        halfRun = ci.kind == CharKind::HalfKana ? halfRun + 1 : 0;
        longestHalfRun = std::max(longestHalfRun, halfRun);
        switch (hint) {
        case script::Japanese:
            // The middle dot alone does not show Japanese, since mis-decoding produces it too.
            shown = shown || (ci.kind == CharKind::Kana && c.unicode() != 0x30FB)
                || (ci.kind == CharKind::Han && (ci.bits & (JisLevel1 | JisLevel2)))
                || (ci.kind == CharKind::CjkPunct && c.unicode() != 0x30FB);
            break;
        case script::Simplified:
            shown = shown || (ci.kind == CharKind::Han && (ci.bits & (GbLevel1 | GbLevel2)));
            break;
        case script::Traditional:
            shown = shown || (ci.kind == CharKind::Han && (ci.bits & Big5Common));
            break;
        case script::Korean:
            shown = shown || ci.kind == CharKind::Hangul;
            break;
        default:
            shown = shown || (c.unicode() >= 0x80 && c.isLetter());
            break;
        }
    }
    // Halfwidth kana count for Japanese only as a run of two or more, for example "ｶﾅ".
    return shown || (hint == script::Japanese && longestHalfRun >= 2);
}

// Tries ASCII, then UTF-8, then the tag code page (non-Western pages only), and falls back to
// Western. The first reading that qualifies wins.
EvidenceReading readByEvidence(QByteArrayView bytes, bool mayBeCut)
{
    EvidenceReading r;
    if (isAsciiBytes(bytes)) {
        r.reading = TextReading::Ascii;
        r.text = QString::fromLatin1(bytes.data(), bytes.size());
        return r;
    }
    // The Western decode is made up front because its score is the baseline the code-page reading
    // must beat.
    const QString west = decodeWestern(bytes);
    int westCount = 0;
    const double westScore = plausibility(west, script::Any, &westCount);

    // UTF-8: valid with at least one multi-byte sequence (there is one: the
    // bytes are not ASCII), unless it gives control or unassigned characters.
    QByteArrayView utf8Part = bytes;
    // A cut prefix replaces the bytes only when it still holds non-ASCII bytes; otherwise the full
    // bytes are judged and the strict decode fails.
    if (mayBeCut) {
        const qsizetype cut = cutUtf8Prefix(bytes);
        if (cut >= 0 && !isAsciiBytes(bytes.first(cut)))
            utf8Part = bytes.first(cut);
    }
    // Allows C0 controls below 0x20; rejects other controls and characters charInfo marks Bad.
    const auto junk = [](QChar c) {
        const CharKind k = charInfo(c.unicode()).kind;
        return (k == CharKind::Control && c.unicode() >= 0x20) || k == CharKind::Bad;
    };
    if (const QString u = strictUtf8(utf8Part); !u.isNull() && std::none_of(u.cbegin(), u.cend(), junk)) {
        r.reading = TextReading::Utf8;
        r.text = u;
        return r;
    }

    // For a Western tag code page the code-page test is skipped entirely, and the result is
    // Latin1.
    const QByteArray page = tagCodePage();
    if (!isWesternCodePage(page)) {
        QByteArrayView judged = bytes;
        // Counts the run of lead bytes at the end: with an odd count, the last one cannot pair as
        // a complete character and is dropped from judging.
        if (mayBeCut && isTagLeadByte(uchar(bytes.back()))) {
            // A double-byte character cut in half by the field's width.
            qsizetype leads = 0;
            for (qsizetype i = bytes.size() - 1; i >= 0 && isTagLeadByte(uchar(bytes[i])); --i)
                ++leads;
            if (leads % 2 == 1)
                judged = bytes.chopped(1);
        }
        const QString text = decodeStrict(page, judged);
        // Only when the chopped bytes are pure ASCII and the Western reading scores below zero: a
        // lone lead byte then settles the reading, at half strength.
        if (judged.size() < bytes.size() && isAsciiBytes(judged) && westScore < 0) {
            // ASCII and half a character cut by the width: the lone byte
            // makes no Western sense at the end either.
            r.reading = TextReading::TagCodePage;
            r.text = fromTagCodePage(bytes);
            r.strength = 0.5;
            return r;
        }
        if (!text.isNull()) {
            const int hint = tagCodePageHint();
            int count = 0;
            const double score = plausibility(text, hint, &count);
            const double margin = score - westScore;
            // Reads as the language clearly better than as Western text; or
            // reads as nothing but clean Japanese where the Western reading
            // is no Western text.
            const bool clear = score >= 0.3 && margin >= 0.8;
            const bool noLatinWord = std::none_of(text.cbegin(), text.cend(), [](QChar c) {
                return charInfo(c.unicode()).kind == CharKind::AsciiLetter;
            });
            // Without ASCII letters a Western score under 1.0 is enough; with them, the Western
            // score must be negative and lower than the code-page score.
            const bool clean = hint == script::Japanese && (noLatinWord ? westScore < 1.0 : westScore < 0 && margin > 0)
                && readsAsCleanJapanese(text);
            const bool jisLetters = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
                return charInfo(c.unicode()).kind == CharKind::GreekCyrillic;
            });
            // Greek or Cyrillic from the JIS rows can carry a clean Japanese reading even when
            // showsLanguage finds no kana or kanji.
            if ((showsLanguage(text, hint) && (clear || clean)) || (clean && jisLetters)) {
                r.reading = TextReading::TagCodePage;
                // When a byte was chopped, the full bytes are decoded so the text keeps the cut
                // tail.
                r.text = judged.size() == bytes.size() ? text : fromTagCodePage(bytes);
                // Margin is floored at 0.5 and grows with the number of scored characters.
                // Example: margin 1.0 over 4 characters gives 1 - e^-1, about 0.63; margin 0.1
                // over 1 character gives 1 - e^-0.25, about 0.22.
                r.strength = std::clamp(1.0 - std::exp(-std::max(margin, 0.5) * std::sqrt(double(std::max(count, 1))) / 2.0),
                                        0.0, 0.99);
                return r;
            }
        }
    }
    r.reading = TextReading::Latin1;
    r.text = west;
    // Example: a Western score of 1.5 gives 0.875; a score of -2 gives 0, which is clamped up to
    // 0.05.
    r.strength = std::clamp(0.5 + westScore / 4.0, 0.05, 0.99);
    return r;
}

// Decodes without judging, except for readings that are not byte readings.
QString decodeAs(QByteArrayView bytes, TextReading reading)
{
    switch (reading) {
    case TextReading::Ascii:
        return QString::fromLatin1(bytes.data(), bytes.size());
    case TextReading::Latin1:
        return decodeWestern(bytes);
    case TextReading::TagCodePage:
        return fromTagCodePage(bytes);
    case TextReading::Utf8: {
        // An incomplete UTF-8 sequence at the end is dropped; otherwise all bytes are decoded.
        const qsizetype cut = cutUtf8Prefix(bytes);
        return QString::fromUtf8(cut >= 0 ? bytes.first(cut) : bytes);
    }
    default:
        // Unknown, Utf16 and Utf8Declared are judged by evidence, with mayBeCut left false.
        return readByEvidence(bytes).text;
    }
}

// Each branch returns null when the text does not survive the round trip through this reading.
QByteArray encodeAs(QStringView text, TextReading reading)
{
    QByteArray out;
    switch (reading) {
    case TextReading::Ascii:
        for (QChar c : text)
            if (c.unicode() >= 0x80)
                return QByteArray();
        out = text.toLatin1();
        break;
    case TextReading::Latin1:
        out = encodeWestern(text);
        if (out.isNull())
            return QByteArray();
        break;
    case TextReading::TagCodePage:
        out = toTagCodePage(text);
        // The code-page encoder's output is decoded again, and anything that does not come back
        // identical is rejected.
        if (fromTagCodePage(out) != text)
            return QByteArray();
        break;
    case TextReading::Utf8:
        out = text.toUtf8();
        break;
    default:
        return QByteArray();
    }
    // Empty text gives an empty non-null array, so null always means failure.
    if (out.isNull())
        out = QByteArray("");
    return out;
}

} // namespace vireo
