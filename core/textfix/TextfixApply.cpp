#include "core/textfix/TextfixApply.h"

#include "core/editing/EditingTexts.h"
#include "core/editing/TagEdits.h"
#include "core/editing/UndoJournal.h"
#include "core/formats/ID3v1.h"
#include "core/formats/ID3v2.h"
#include "core/library/EventLog.h"
#include "core/library/LibraryStore.h"
#include "core/library/TrackRecord.h"
#include "core/library/TrackTags.h"
#include "core/platform/CodePage.h"
#include "core/platform/FileAccess.h"
#include "core/platform/CharClass.h"

#include <QMap>

namespace vireo::textfix {
namespace {

editing::TagField editedField(TagField f)
{
    switch (f) {
    case TagField::V2Title: case TagField::V1Title: return editing::TagField::Title;
    case TagField::V2Artist: case TagField::V1Artist: return editing::TagField::Artist;
    case TagField::V2Album: case TagField::V1Album: return editing::TagField::Album;
    case TagField::V2Comment: case TagField::V1Comment: return editing::TagField::Comment;
    case TagField::V2Composer: return editing::TagField::Composer;
    case TagField::V2OriginalArtist: return editing::TagField::OriginalArtist;
    case TagField::V2EncodedBy: return editing::TagField::EncodedBy;
    case TagField::V2Copyright: return editing::TagField::Copyright;
    }
    return editing::TagField::Title;
}

const QString *v2Value(const TID3v2Record &r, TagField f)
{
    switch (f) {
    case TagField::V2Title: case TagField::V1Title: return &r.Title;
    case TagField::V2Artist: case TagField::V1Artist: return &r.Artist;
    case TagField::V2Album: case TagField::V1Album: return &r.Album;
    case TagField::V2Comment:
    case TagField::V1Comment: return &r.Comment();
    case TagField::V2Composer: return &r.Composer();
    case TagField::V2OriginalArtist: return &r.OriginalArtist();
    case TagField::V2EncodedBy: return &r.EncodedBy();
    case TagField::V2Copyright: return &r.Copyright();
    }
    return nullptr;
}

// The text in the tag code page when it holds every character and fits the
// 30 bytes of an ID3v1 field; null otherwise.
QByteArray v1Bytes(const QString &text)
{
    const QByteArray b = toTagCodePage(text);
    if (b.size() > 30 || fromTagCodePage(b) != text)
        return QByteArray();
    return b;
}

// An ID3v1 text whose repair is only another reading of the same bytes (a
// folder of Japanese texts settled it): no byte changes; the library's
// record reads it so from now on.
struct ReadingChange {
    TagField field;
    QByteArray bytes;
};

// The edits of one file's chosen repairs: each field must still hold what
// the scan saw. Repaired ID3v2 texts are written as UTF-16, which every
// program reads; an ID3v1 text the tag code page cannot hold, or one the user
// asked to have in the ID3v2 tag, goes to the ID3v2 tag instead.
editing::TagEdits editsFor(const QString &file, const QList<Suspect> &items, FileOutcome &out,
                           QList<ReadingChange> &readings)
{
    editing::TagEdits e;
    e.path = file;
    e.v2RewriteNamedFields = true; // a repair may change only the encoding
    const FileStat st = statFile(file);
    if (!st.exists || st.isDir) {
        out.error = QStringLiteral("%1: the file is gone").arg(file);
        return e;
    }
    TID3ListItem record(file, st.dosDate);
    readTrackTags(record);
    for (const Suspect &s : items) {
        StoredText now;
        if (!storedText(record, s.field, &now) || !now.sameAs(s.stored)) {
            out.notes << QStringLiteral("%1: changed since the scan; skipped").arg(fieldName(s.field));
            continue;
        }
        const QString &text = s.detection.proposed;
        if (text.isEmpty())
            continue;
        const editing::TagField field = editedField(s.field);
        if (!isV1Field(s.field)) {
            e.v2Fields.insert(field, text);
            e.v2Encoding = 1;
            ++out.fieldsWritten;
            continue;
        }
        const QByteArray bytes = s.toV2 ? QByteArray() : v1Bytes(text);
        if (!bytes.isNull() && bytes == now.bytes) {
            readings.append({s.field, bytes});
            ++out.fieldsWritten;
            out.notes << QStringLiteral("%1: read as %2; the bytes stay").arg(fieldName(s.field),
                                                                           readingName(TextReading::TagCodePage));
            continue;
        }
        if (!bytes.isNull()) {
            e.v1Fields.insert(field, bytes);
            ++out.fieldsWritten;
            continue;
        }
        // The tag code page cannot hold the text: it goes to the ID3v2 tag,
        // unless that already holds a different, readable value.
        const QString *v2 = v2Value(record.V2, s.field);
        if (record.HasV2 && !v2->isEmpty() && *v2 != s.detection.current && *v2 != text
            && detectUnicodeText(*v2).verdict == Verdict::Genuine) {
            out.notes << QStringLiteral("%1: the tag code page cannot hold \"%2\" and the ID3v2 tag has its own value; skipped")
                             .arg(fieldName(s.field), text);
            continue;
        }
        e.v2 = editing::TagPresence::Ensure;
        e.v2Fields.insert(field, text);
        e.v2Encoding = 1;
        ++out.fieldsWritten;
        out.notes << (s.toV2 ? QStringLiteral("%1: \"%2\" written to the ID3v2 tag").arg(fieldName(s.field), text)
                             : QStringLiteral("%1: the tag code page cannot hold \"%2\"; written to the ID3v2 tag")
                                   .arg(fieldName(s.field), text));
    }
    // The fields were compared with the file just now; the save compares them
    // again, so a change made meanwhile is not overwritten.
    editing::planFrom(e, record);
    return e;
}

} // namespace

QList<Suspect> selectForApply(const QList<Suspect> &suspects, double minConfidence)
{
    QList<Suspect> out;
    for (const Suspect &s : suspects)
        if (s.detection.verdict == Verdict::Repair && s.detection.confidence >= minConfidence
            && s.detection.hasProposal())
            out.append(s);
    return out;
}

ApplyReport applyRepairs(const QList<Suspect> &chosen, TID3TagUseful *store,
                         const std::function<void(qsizetype, qsizetype)> &progress,
                         editing::UndoJournal *journal)
{
    // One save of each file for all its repairs, in the order the files first appear.
    QStringList order;
    QHash<QString, QList<Suspect>> byFile;
    for (const Suspect &s : chosen) {
        auto it = byFile.find(s.file);
        if (it == byFile.end()) {
            order.append(s.file);
            it = byFile.insert(s.file, {});
        }
        it->append(s);
    }
    ApplyReport report;
    QList<editing::TagEdits> edits;
    QHash<QString, qsizetype> outcomeOf;
    QHash<QString, QList<ReadingChange>> readingChanges;
    for (const QString &file : order) {
        FileOutcome o;
        o.file = file;
        QList<ReadingChange> readings;
        const editing::TagEdits e = editsFor(file, byFile.value(file), o, readings);
        if (o.error.isEmpty() && !e.isEmpty()) {
            edits.append(e);
            outcomeOf.insert(file, report.files.size());
        }
        if (o.error.isEmpty() && !readings.isEmpty())
            readingChanges.insert(file, readings);
        o.ok = o.error.isEmpty();
        report.files.append(o);
    }
    const editing::SaveOutcome saved = editing::saveTagEdits(
        store, journal, QStringLiteral("textfix apply (%1 files)").arg(edits.size()), edits,
        [&](int index, int total, const QString &) {
            if (progress)
                progress(index, total);
            return true;
        });
    if (!saved.journal.ok()) {
        report.journalError = saved.journal.message();
        for (auto it = outcomeOf.cbegin(); it != outcomeOf.cend(); ++it) {
            FileOutcome &o = report.files[*it];
            o.ok = false;
            o.fieldsWritten = 0;
            o.error = saved.journal.message();
        }
    }
    for (const editing::FileFailure &f : saved.failures) {
        FileOutcome &o = report.files[outcomeOf.value(f.path)];
        o.ok = false;
        o.fieldsWritten = 0;
        o.error = QStringLiteral("cannot write the tags of %1: %2").arg(f.path, f.result.message());
    }
    // Readings last: a file that was also written has just been read again.
    if (store && saved.journal.ok()) {
        for (auto it = readingChanges.cbegin(); it != readingChanges.cend(); ++it) {
            TID3ListItem *t = store->findTrack(it.key());
            if (!t || !t->HasV1)
                continue;
            for (const ReadingChange &c : *it) {
                FixedText<30> &f = c.field == TagField::V1Title ? t->V1.Title
                    : c.field == TagField::V1Artist             ? t->V1.Artist
                    : c.field == TagField::V1Album              ? t->V1.Album
                                                                : t->V1.Comment;
                if (f.bytes() == c.bytes)
                    f.setReading(TextReading::TagCodePage);
            }
        }
    }
    for (FileOutcome &o : report.files) {
        report.fieldsWritten += o.fieldsWritten;
        if (!o.ok)
            ++report.filesFailed;
        else if (o.fieldsWritten > 0)
            WriteLog(QStringLiteral("文字化け修復: %1 (%2)").arg(o.file).arg(o.fieldsWritten));
    }
    if (progress)
        progress(order.size(), order.size());
    return report;
}

} // namespace vireo::textfix
