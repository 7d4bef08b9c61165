/*
 * Turns the cached track records into a list of suspect text fields without opening any audio
 * file. Each track's fields are read in their stored form by storedText, and empty or pure-ASCII
 * ones are skipped. The rest are judged by detectStored, with one judgement per distinct stored
 * form. While judging, scanTracks counts per folder how many texts look Japanese and how many look
 * Chinese or Korean. A second pass, run once every track has been seen, lets a folder with enough
 * Japanese evidence and no foreign evidence settle its uncertain texts as Shift-JIS repairs.
 */
#include "core/textfix/TextfixScan.h"

#include "core/library/LibraryStore.h"
#include "core/library/TrackRecord.h"
#include "core/platform/CodePage.h"
#include "core/platform/CharClass.h"

#include <QHash>

namespace vireo::textfix {
namespace {

// Indexed by int(TagField), so the order must follow the enum: fieldName reads it by index and
// fieldFromName turns an index back into a TagField.
const char *const kFieldNames[TagFieldCount] = {
    "v1.title", "v1.artist", "v1.album", "v1.comment", "v2.title", "v2.artist", "v2.album", "v2.comment",
    "v2.composer", "v2.original-artist", "v2.encoded-by", "v2.copyright",
};

// Maps an ID3v1 field to the ID3v2 text of the same meaning, so the scan can check whether the
// ID3v2 tag already holds that field.
V2Text v2TextOf(TagField f)
{
    switch (f) {
    case TagField::V2Title: case TagField::V1Title: return V2Text::Title;
    case TagField::V2Artist: case TagField::V1Artist: return V2Text::Artist;
    case TagField::V2Album: case TagField::V1Album: return V2Text::Album;
    case TagField::V2Comment: case TagField::V1Comment: return V2Text::Comment;
    case TagField::V2Composer: return V2Text::Composer;
    case TagField::V2OriginalArtist: return V2Text::OriginalArtist;
    case TagField::V2EncodedBy: return V2Text::EncodedBy;
    default: return V2Text::Copyright;
    }
}

// Only the four ID3v1 fields are told apart; any other value gets the comment. storedText calls it
// only after isV1Field.
const FixedText<30> &v1Value(const TID3v1Record &r, TagField f)
{
    switch (f) {
    case TagField::V1Title: return r.Title;
    case TagField::V1Artist: return r.Artist;
    case TagField::V1Album: return r.Album;
    default: return r.Comment;
    }
}


// Everything before the last '/'. All paths with no slash share the empty folder, and so share
// their agreement evidence.
QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash);
}

bool hasKana(QStringView t)
{
    for (QChar c : t)
        if (charInfo(c.unicode()).kind == CharKind::Kana)
            return true;
    return false;
}

// True as soon as one character is Hangul, or is a Han character in neither JIS level 1 nor JIS
// level 2.
bool hasHangulOrHanziOnly(QStringView t)
{
    for (QChar c : t) {
        const CharInfo ci = charInfo(c.unicode());
        if (ci.kind == CharKind::Hangul || (ci.kind == CharKind::Han && !(ci.bits & (JisLevel1 | JisLevel2))))
            return true;
    }
    return false;
}

// The field read as Shift-JIS, when that reading is valid and gives the
// stored form back; null otherwise.
QString japaneseReading(const StoredText &s)
{
    switch (s.declared) {
    case Declared::Id3v1:
    case Declared::Id3v2Latin1:
        // Bytes that already read as plain Western text in Latin-1 get no Japanese reading.
        // Otherwise the strict CP932 decode yields null on invalid bytes.
        if (readsAsPlainWestern(decodeAs(s.bytes, TextReading::Latin1)))
            return QString();
        return decodeStrict("CP932", s.bytes);
    default: {
        // A Unicode text counts as misread bytes only if it maps back to Western bytes. Those
        // bytes must give the same text again, by either Western decoding or Latin-1, before they
        // are read as CP932.
        const QByteArray western = encodeWestern(s.text);
        if (western.isNull() || readsAsPlainWestern(s.text))
            return QString();
        if (decodeWestern(western) != s.text && QString::fromLatin1(western) != s.text)
            return QString();
        return decodeStrict("CP932", western);
    }
    }
}

// A valid Shift-JIS reading alone is not enough: it must also score at least 0.3 as Japanese.
bool readsAsJapanese(const StoredText &s)
{
    const QString jp = japaneseReading(s);
    return !jp.isNull() && plausibility(jp, script::Japanese) >= 0.3;
}

// A field kept by the first pass; its detection may still be changed by folder agreement. toV2
// marks an ID3v1-to-ID3v2 offer.
struct Judged {
    const TID3ListItem *track;
    TagField field;
    StoredText stored;
    Detection detection;
    bool toV2;
};

} // namespace

QString fieldName(TagField f) { return QString::fromLatin1(kFieldNames[int(f)]); }

// Linear search over the names; *out is left untouched when nothing matches.
bool fieldFromName(const QString &name, TagField *out)
{
    for (int i = 0; i < TagFieldCount; ++i)
        if (name == QLatin1String(kFieldNames[i])) {
            *out = TagField(i);
            return true;
        }
    return false;
}

// Relies on the enum listing the four ID3v1 fields first.
bool isV1Field(TagField f) { return int(f) <= int(TagField::V1Comment); }

bool storedText(const TID3ListItem &track, TagField field, StoredText *out)
{
    if (isV1Field(field)) {
        if (!track.HasV1)
            return false;
        const FixedText<30> &v = v1Value(track.V1, field);
        out->declared = Declared::Id3v1;
        out->reading = v.reading();
        out->bytes = v.bytes();
        out->text = v.text();
        return true;
    }
    if (!track.HasV2)
        return false;
    const V2Text f = v2TextOf(field);
    const QString &v = track.V2.text(f);
    TextReading reading = track.V2.reading(f);
    if (reading == TextReading::Unknown && !v.isEmpty()) {
        // Not known (a cache edited by hand): the tag's encoding says.
        reading = track.V2.TextEncoding == 3 ? TextReading::Utf8Declared : TextReading::Utf16;
    }
    out->reading = reading;
    out->text = v;
    // For a byte reading, the bytes are rebuilt by encoding the text in that reading. If the text
    // cannot be encoded, the field is judged as Unicode text instead.
    if (isByteReading(reading)) {
        out->bytes = encodeAs(v, reading);
        if (!out->bytes.isNull()) {
            out->declared = Declared::Id3v2Latin1;
            return true;
        }
        out->reading = TextReading::Utf16; // not the text of those bytes: judged as text
    }
    out->declared = reading == TextReading::Utf8Declared ? Declared::Id3v2Utf8 : Declared::Id3v2Utf16;
    // Clears any bytes left from earlier use: scanTracks reuses one StoredText, and every
    // successful path here sets all four members.
    out->bytes.clear();
    return true;
}

Detection detectStored(const StoredText &s)
{
    if (s.declared == Declared::Id3v1 || s.declared == Declared::Id3v2Latin1)
        return detect(s.bytes, s.declared, s.reading);
    return detectUnicodeText(s.text);
}

ScanReport scanTracks(const QList<const TID3ListItem *> &tracks, const ScanOptions &options)
{
    ScanReport report;
    report.tracks = tracks.size();
    // Artists and albums repeat over an album's tracks: judge each stored form once.
    QHash<QString, Detection> memo;
    QList<Judged> judged;
    QHash<QString, int> japaneseEvidence, foreignEvidence; // per folder
    StoredText s;
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        const TID3ListItem *t = tracks[i];
        // Reports at track 0 and then every 4096 tracks, and once more at the end.
        if (options.progress && i % 4096 == 0)
            options.progress(i, tracks.size());
        if (!t)
            continue;
        for (int f = 0; f < TagFieldCount; ++f) {
            if (!storedText(*t, TagField(f), &s))
                continue;
            const bool bytesForm = s.declared == Declared::Id3v1 || s.declared == Declared::Id3v2Latin1;
            if (bytesForm ? s.bytes.isEmpty() : s.text.isEmpty())
                continue;
            // Counts every non-empty field, including the pure-ASCII ones skipped just below.
            ++report.fields;
            bool ascii = true;
            if (bytesForm) {
                for (char c : s.bytes)
                    ascii = ascii && uchar(c) < 0x80;
            } else {
                for (QChar c : s.text)
                    ascii = ascii && c.unicode() < 0x80;
            }
            // With no byte or character at or above 0x80 there is nothing for a code page to
            // misread.
            if (ascii)
                continue;
            // The key holds the declared form, the reading and the content. The same bytes in
            // another reading, or as another declared form, are judged separately.
            QString key = QString::number(int(s.declared)) + u'|' + QChar(readingLetter(s.reading)) + u'|'
                + (bytesForm ? QString::fromLatin1(s.bytes) : s.text);
            auto it = memo.constFind(key);
            if (it == memo.constEnd())
                it = memo.insert(key, detectStored(s));
            const Detection &d = *it;
            if (options.useAgreement) {
                const QString folder = folderOf(t->FileName);
                // Japanese evidence is a CP932 repair with confidence of at least 0.8, or a
                // genuine text containing kana.
                const bool japanese = (d.verdict == Verdict::Repair && d.believed == "CP932" && d.confidence >= 0.8)
                    || (d.verdict == Verdict::Genuine && hasKana(d.current));
                // A text that reads as Japanese as well is no evidence either way.
                const bool foreign = (d.verdict == Verdict::Genuine && hasHangulOrHanziOnly(d.current))
                    || (d.verdict == Verdict::Uncertain && (d.believed == "GBK" || d.believed == "BIG5" || d.believed == "CP949")
                        && hasHangulOrHanziOnly(d.proposed) && d.reading != TextReading::TagCodePage
                        && !readsAsJapanese(s));
                if (japanese)
                    ++japaneseEvidence[folder];
                if (foreign)
                    ++foreignEvidence[folder];
            }
            const bool v1 = isV1Field(TagField(f));
            if (d.verdict == Verdict::Genuine) {
                // Western text of an ID3v1 tag reads right here; it goes to
                // the ID3v2 tag only when asked, and only where that lacks it.
                if (options.v1ToV2 && v1 && (d.reading == TextReading::Latin1 || d.reading == TextReading::Utf8)
                    && (!t->HasV2 || t->V2.text(v2TextOf(TagField(f))).isEmpty())) {
                    // The offer repeats the current text as the proposal with a fixed 0.9
                    // confidence. Its believed code page follows the reading: UTF-8 or CP1252.
                    Detection offer = d;
                    offer.verdict = Verdict::Repair;
                    offer.proposed = d.current;
                    offer.believed = d.reading == TextReading::Utf8 ? QByteArray("UTF-8") : QByteArray("CP1252");
                    offer.confidence = 0.9;
                    offer.reason = QStringLiteral("ID3v1 text read as %1, written to the ID3v2 tag")
                                       .arg(readingName(d.reading));
                    judged.append({t, TagField(f), s, offer, true});
                }
                // Any other genuine text is not a suspect.
                continue;
            }
            // An ID3v1 text the tag code page cannot hold was settled by
            // giving the ID3v2 tag the repaired text; its bytes stay.
            if (v1 && t->HasV2 && !d.proposed.isEmpty() && t->V2.text(v2TextOf(TagField(f))) == d.proposed)
                continue;
            // Repairs and uncertain texts go on; whether they have a proposal is checked only
            // after agreement.
            judged.append({t, TagField(f), s, d, false});
        }
    }
    // Runs after all tracks, because folder evidence is only complete once every field has been
    // judged.
    for (Judged &j : judged) {
        bool agreed = false;
        if (options.useAgreement && j.detection.verdict == Verdict::Uncertain) {
            const QString folder = folderOf(j.track->FileName);
            // Needs at least two Japanese-evidence fields and no foreign one. For example, a
            // folder with three kana titles and one uncertain artist makes that artist a CP932
            // repair with confidence 0.85 and byAgreement set.
            if (japaneseEvidence.value(folder) >= 2 && foreignEvidence.value(folder) == 0) {
                const QString jp = japaneseReading(j.stored);
                if (!jp.isNull() && plausibility(jp, 1) >= 0.3) {
                    if (isV1Field(j.field) && jp == j.detection.current)
                        continue; // already read as Shift-JIS: nothing to repair
                    agreed = true;
                    j.detection.verdict = Verdict::Repair;
                    j.detection.proposed = jp;
                    j.detection.believed = "CP932";
                    j.detection.confidence = 0.85;
                    j.detection.reason = QStringLiteral("the other texts of the folder are Japanese");
                }
            }
        }
        // Drops uncertain texts that agreement did not settle and that carry no proposal of their
        // own.
        if (!j.detection.hasProposal())
            continue;
        // Suspects come out in track order, and by field order within a track.
        report.suspects.append({j.track->FileName, j.field, j.stored, j.detection, agreed, j.toV2});
    }
    if (options.progress)
        options.progress(tracks.size(), tracks.size());
    return report;
}

// Gathers the store's tracks in store order as borrowed pointers and scans them all.
ScanReport scanLibrary(const TID3TagUseful &store, const ScanOptions &options)
{
    QList<const TID3ListItem *> tracks;
    tracks.reserve(store.TrackCount());
    for (qsizetype i = 0, n = store.TrackCount(); i < n; ++i)
        tracks.append(store.TrackAt(i));
    return scanTracks(tracks, options);
}

} // namespace vireo::textfix
