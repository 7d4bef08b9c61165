// The one save path: a file's edits applied to its tags as they are now,
// both tags written as one step, the undo journal first.
#include "core/editing/TagEdits.h"

#include "core/editing/EditingTexts.h"
#include "core/editing/TagWriteBack.h"
#include "core/editing/UndoJournal.h"
#include "core/formats/GenreTable.h"
#include "core/formats/ID3v1.h"
#include "core/formats/ID3v2.h"
#include "core/library/EventLog.h"
#include "core/library/LibraryStore.h"
#include "core/library/TrackRecord.h"
#include "core/platform/CodePage.h"
#include "core/platform/FileAccess.h"
#include "core/platform/FileWriter.h"
#include "core/platform/OwnWrites.h"
#include "core/platform/RewriteGroup.h"
#include "core/platform/TextEvidence.h"
#include "core/platform/Wording.h"

#include <QRegularExpression>
#include <QSet>

namespace vireo::editing {

bool TagEdits::isEmpty() const
{
    return v2 == TagPresence::AsIs && v2Fields.isEmpty() && userTexts.isEmpty() && pictureFile.isEmpty()
        && !removePicture && !(v2Encoding && v2EncodingForAllFields) && v1 == TagPresence::AsIs && v1Fields.isEmpty()
        && !v1Track && !v1Genre;
}

bool isDiscText(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d+(/\\d+)?)?$"));
    return form.match(text.trimmed()).hasMatch();
}

namespace {

Id3v2Slot slotOf(TagField field)
{
    switch (field) {
    case TagField::Title: return SlotTitle;
    case TagField::Artist: return SlotArtist;
    case TagField::Album: return SlotAlbum;
    case TagField::Track: return SlotTrack;
    case TagField::Year: return SlotYear;
    case TagField::Genre: return SlotGenre;
    case TagField::Comment: return SlotComment;
    case TagField::Composer: return SlotComposer;
    case TagField::EncodedBy: return SlotEncodedBy;
    case TagField::Copyright: return SlotCopyright;
    case TagField::OriginalArtist: return SlotOriginalArtist;
    case TagField::Url: return SlotUrl;
    case TagField::AlbumArtist: return SlotAlbumArtist;
    case TagField::Disc: return SlotDisc;
    }
    return SlotTitle;
}

void setV2Field(TID3v2 &tag, TagField field, const QString &text)
{
    switch (field) {
    case TagField::Title: tag.setTitle(text); break;
    case TagField::Artist: tag.setArtist(text); break;
    case TagField::Album: tag.setAlbum(text); break;
    case TagField::Track: {
        // "03" and "3/12" are written as they stand; a plain number keeps
        // the total the frame had.
        static const QRegularExpression whole(QStringLiteral("^(0\\d+|\\d+/\\d+)$"));
        if (whole.match(text.trimmed()).hasMatch()) {
            tag.setTrackText(text.trimmed());
            break;
        }
        bool ok = false;
        const int n = text.trimmed().toInt(&ok);
        tag.setTrackNumber(ok && n > 0 && n <= 0xFFFF ? uint16_t(n) : 0);
        break;
    }
    case TagField::Year: tag.setYear(text); break;
    case TagField::Genre: tag.setGenre(text); break;
    case TagField::Comment: tag.setComment(text); break;
    case TagField::Composer: tag.setComposer(text); break;
    case TagField::EncodedBy: tag.setEncodedBy(text); break;
    case TagField::Copyright: tag.setCopyright(text); break;
    case TagField::OriginalArtist: tag.setOriginalArtist(text); break;
    case TagField::Url: tag.setUrl(text); break;
    case TagField::AlbumArtist: tag.setAlbumArtist(text); break;
    case TagField::Disc: tag.setDisc(text); break;
    }
}

void setV1Field(TID3v1 &tag, TagField field, const QByteArray &bytes)
{
    switch (field) {
    case TagField::Title: tag.setTitle(bytes); break;
    case TagField::Artist: tag.setArtist(bytes); break;
    case TagField::Album: tag.setAlbum(bytes); break;
    case TagField::Year: tag.setYear(bytes); break;
    case TagField::Comment: tag.setComment(bytes); break;
    default: break;
    }
}

// An ID3v1 text as the program reads it: by what its bytes are.
QString fromV1(const QByteArray &bytes)
{
    return readByEvidence(bytes, bytes.size() >= 28).text;
}

// An ID3v1 text in the tag code page; what it cannot hold is named in the notes.
QByteArray toV1(const QString &text, const char *label, QStringList &notes)
{
    const QByteArray bytes = toTagCodePage(text);
    if (fromTagCodePage(bytes) != text)
        notes.append(QStringLiteral("ID3v1 %1: the tag code page cannot hold \"%2\"").arg(QLatin1String(label), text));
    return bytes;
}

// A new ID3v2 tag reads like the file's ID3v1 tag.
void fillFromV1(TID3v2 &v2, const TID3v1 &v1)
{
    v2.setTitle(fromV1(v1.Title()));
    v2.setArtist(fromV1(v1.Artist()));
    v2.setAlbum(fromV1(v1.Album()));
    v2.setYear(fromV1(v1.Year()));
    v2.setComment(fromV1(v1.Comment()));
    v2.setTrackNumber(v1.Track());
    if (v1.Genre() < GenreCount)
        v2.setGenre(GenreName(v1.Genre()));
}

// A new ID3v1 tag reads like the file's ID3v2 tag, as far as 30 bytes of the
// tag code page can hold it.
void fillFromV2(TID3v1 &v1, const TID3v2 &v2, QStringList &notes)
{
    v1.setTitle(toV1(v2.Title(), "Title", notes));
    v1.setArtist(toV1(v2.Artist(), "Artist", notes));
    v1.setAlbum(toV1(v2.Album(), "Album", notes));
    v1.setYear(toV1(v2.Year().left(4), "Year", notes));
    v1.setTrack(v2.TrackNumber() <= 255 ? uint8_t(v2.TrackNumber()) : 0);
    v1.setComment(toV1(v2.Comment(), "Comment", notes).left(v1.Track() ? 28 : 30));
    v1.setGenre(GenreCode(v2.Genre()));
}

} // namespace

namespace {

// Whether the edits write the file's ID3v2 tag (fields, user texts, a picture
// added or taken out, an encoding for every field, a tag made or removed).
bool writesV2(const TagEdits &e)
{
    return e.v2 != TagPresence::AsIs || !e.v2Fields.isEmpty() || !e.userTexts.isEmpty() || !e.pictureFile.isEmpty()
        || e.removePicture || (e.v2Encoding && e.v2EncodingForAllFields);
}

Result damagedTag(const QString &path, const TID3v2 &v2, int64_t size)
{
    return Result::failure(ErrorCode::Damaged,
                           QStringLiteral("%1: the ID3v2 tag is damaged: its header states %2 bytes, the file has %3; "
                                          "nothing written (a repair replaces it with the frames that can be read)")
                               .arg(path)
                               .arg(v2.statedSize())
                               .arg(size));
}

// A file's edits applied. With a journal's view of the file (kept), a write
// that would replace more than it holds is refused. With a group, a change
// that moves the audio is only taken on (pending) and written by the group.
FileSave planAndWrite(const TagEdits &e, Durability durability, const std::optional<KeptEnds> &kept,
                      RewriteGroup *group, bool *pending)
{
    FileSave out;
    const QString &path = e.path;
    FileReader file;
    if (Result r = file.open(path); !r) {
        out.result = explainWriteFailure(path, r.message(), r.code());
        return out;
    }
    const int64_t size = file.size();
    TID3v1 v1;
    const bool hasV1 = size >= TID3v1::BlockSize && v1.LoadTag(file) && v1.Present();
    if (!hasV1)
        v1.Reset();
    TID3v2 v2;
    const bool hasV2 = v2.LoadTag(file) && v2.Present();
    if (hasV2 && v2.damaged() && writesV2(e)) {
        // A new tag in front of it would hide its frames from every reader.
        if (!e.repairDamaged) {
            out.result = damagedTag(path, v2, size);
            return out;
        }
        if (!v2.loadRepairing(file) || v2.TagSize() <= 0) {
            static const QString noAudio =
                QStringLiteral(": the damaged ID3v2 tag cannot be repaired: no MPEG audio follows it; nothing written");
            out.result = Result::failure(ErrorCode::Damaged, path + noAudio);
            return out;
        }
        out.notes.append(
            path + QStringLiteral(": the damaged ID3v2 tag (the first %1 bytes) was replaced").arg(v2.TagSize()));
    }
    file.close();

    FileEnd head, tail;
    const bool keepV2 = e.v2 != TagPresence::Remove && (hasV2 || e.v2 == TagPresence::Ensure);
    if (e.v2 == TagPresence::Remove && hasV2) {
        head = FileEnd::replace(v2.TagSize(), QByteArray());
    } else if (keepV2) {
        if (!hasV2) {
            v2.setNewTagVersion(e.newV2Version == 4 ? 4 : 3);
            if (hasV1)
                fillFromV1(v2, v1);
        }
        for (auto it = e.v2Fields.cbegin(); it != e.v2Fields.cend(); ++it) {
            setV2Field(v2, it.key(), it.value());
            if (e.v2RewriteNamedFields)
                v2.rewriteField(slotOf(it.key()));
        }
        if (e.v2Encoding)
            v2.setTextEncoding(*e.v2Encoding, e.v2EncodingForAllFields ? Id3v2EncodingScope::ShownFields
                                                                       : Id3v2EncodingScope::EditedFields);
        for (auto it = e.userTexts.cbegin(); it != e.userTexts.cend(); ++it)
            v2.setUserText(it.key(), it.value());
        if (!e.pictureFile.isEmpty()) {
            v2.Picture().SourceFile = e.pictureFile;
            v2.Picture().MimeType = e.pictureMime;
        } else if (e.removePicture) {
            v2.Picture().MimeType.clear();
            v2.Picture().ImageData.clear();
        }
        const TID3v2::Rendered r = v2.render();
        if (!r.status) {
            out.result = Result::failure(r.status.code(), path + QStringLiteral(": ") + r.status.message());
            return out;
        }
        if (!hasV2 || v2.hasChanges())
            head = FileEnd::replace(r.replaces, r.bytes);
        for (const QString &id : r.notCarried)
            out.notes.append(QStringLiteral("%1: the ID3v2.2 frame %2 has no ID3v2.3 form and was not kept").arg(path, id));
    }

    if (e.v1 == TagPresence::Remove && hasV1) {
        tail = FileEnd::replace(TID3v1::BlockSize, QByteArray());
    } else if (e.v1 != TagPresence::Remove && (hasV1 || e.v1 == TagPresence::Ensure)) {
        QStringList lossy;
        if (!hasV1)
            fillFromV2(v1, v2, lossy);
        for (auto it = e.v1Fields.cbegin(); it != e.v1Fields.cend(); ++it)
            setV1Field(v1, it.key(), it.value());
        if (e.v1Track)
            v1.setTrack(*e.v1Track);
        if (e.v1Genre)
            v1.setGenre(*e.v1Genre);
        if (!hasV1 || v1.hasChanges()) {
            if (size < TID3v1::BlockSize) {
                out.result = Result::failure(
                    ErrorCode::BadData,
                    path
                        + say(QStringLiteral(": ファイルが 128 バイトより短いため ID3v1 タグを置けません"),
                              QStringLiteral(": no room for an ID3v1 tag: the file is shorter than 128 bytes")));
                return out;
            }
            tail = FileEnd::replace(hasV1 ? TID3v1::BlockSize : 0, v1.renderBlock());
            for (const QString &l : lossy)
                out.notes.append(path + QStringLiteral(": ") + l);
        }
    }
    if (!head.change && !tail.change) {
        out.result = Result::success();
        return out;
    }
    const EndsWritten ends{head.change ? head.oldLength : 0, head.change ? head.bytes.size() : 0,
                           tail.change ? tail.oldLength : 0, tail.change ? tail.bytes.size() : 0};
    if (kept && (kept->size != size || !kept->covers(ends))) {
        static const QString changed =
            QStringLiteral(": the file changed since the undo journal kept its tags; nothing written");
        out.result = Result::failure(ErrorCode::Failed, path + changed);
        return out;
    }
    out.ends = ends;
    if (group && head.change && head.bytes.size() != head.oldLength) {
        // Everything after the tag moves: the group writes it with others.
        if (Result r = group->add(path, head, tail, size); !r) {
            out.result = r.code() == ErrorCode::Failed ? explainWriteFailure(path, r.message()) : r;
            return out;
        }
        *pending = true;
        return out;
    }
    Result r = rewriteFileEnds(path, head, tail, size, durability);
    if (!r && r.code() == ErrorCode::Failed)
        r = explainWriteFailure(path, r.message(), r.code());
    out.result = r;
    out.changed = r.ok();
    return out;
}

} // namespace

FileSave applyTagEdits(const TagEdits &e, Durability durability)
{
    return planAndWrite(e, durability, std::nullopt, nullptr, nullptr);
}

namespace {

TagEdits withVersion(TagEdits e, int version)
{
    e.newV2Version = version;
    return e;
}

} // namespace

SaveOutcome saveTagEdits(TID3TagUseful *store, UndoJournal *journal, const QString &description,
                         const QList<TagEdits> &edits, const SaveProgress &progress)
{
    SaveOutcome out;
    out.total = int(edits.size());
    std::unique_ptr<UndoJournal::Recording> rec = journal ? journal->begin(description) : nullptr;
    if (rec) {
        // Every file's tag bytes are on disk, with one sync, before the first file changes.
        QStringList paths;
        paths.reserve(edits.size());
        for (const TagEdits &e : edits)
            paths.append(e.path);
        if (!rec->keepAll(paths)) {
            [[maybe_unused]] const Result discarded = rec->commit();
            out.journal = Result::failure(ErrorCode::IoError, texts::undoRecordFailed().arg(journal->folder()));
            WriteLog(QStringLiteral("タグ書き込み中止：") + out.journal.message());
            return out;
        }
    }
    // Files whose audio moves are written in groups, each group's copies
    // synced once; the outcome of every file is taken in input order once
    // its group is written.
    constexpr int kGroupFiles = 128;
    constexpr int64_t kGroupBytes = int64_t(64) << 20;
    RewriteGroup group;
    struct Handled {
        int index;
        FileSave save;
        bool pending;
    };
    QList<Handled> queue;
    QSet<QString> inGroup;
    QStringList written;
    const auto take = [&](const Handled &h) {
        const TagEdits &e = edits[h.index];
        const FileSave &f = h.save;
        if (f.changed)
            written.append(e.path);
        if (rec && f.changed)
            rec->written(e.path, f.ends);
        out.notes += f.notes;
        if (f.changed)
            ++out.written;
        if (!f.result) {
            WriteLog(QStringLiteral("タグ書き込み失敗：") + f.result.message());
            out.failures.append({e.path, f.result});
        }
        if (store) {
            TID3ListItem *t = store->findTrack(e.path);
            if (t && (f.changed || !f.result)) {
                store->readAgain(*t);
            } else if (!t) {
                const FileStat st = statFile(e.path);
                if (st.isRegular)
                    t = store->FindOrRead(e.path, st.dosDate, st.size);
            }
            if (t)
                out.tracks.append(t);
        }
        ++out.done;
    };
    const auto writeGroup = [&] {
        const QList<Result> results = group.flush();
        qsizetype next = 0;
        for (Handled &h : queue) {
            if (!h.pending)
                continue;
            Result r = results.value(next++, Result::failure(ErrorCode::Failed, QString()));
            if (!r && r.code() == ErrorCode::Failed)
                r = explainWriteFailure(edits[h.index].path, r.message());
            h.save.result = r;
            h.save.changed = r.ok();
        }
        for (const Handled &h : std::as_const(queue))
            take(h);
        queue.clear();
        inGroup.clear();
    };
    for (int i = 0; i < out.total; ++i) {
        const TagEdits &e = edits[i];
        if (progress && !progress(i, out.total, e.path)) {
            out.cancelled = true;
            break;
        }
        // A file met again is planned from what its first write left.
        if (inGroup.contains(e.path))
            writeGroup();
        // Files written in place are synced together at the end: one commit of the
        // file system instead of one a file. The journal already holds their old bytes.
        Handled h{i, {}, false};
        {
            const OwnWriteScope own(e.path); // the change watcher does not read our own write again
            h.save = planAndWrite(store && e.newV2Version == 0 ? withVersion(e, store->newTagVersion()) : e,
                                  Durability::Batch, rec ? rec->kept(e.path) : std::nullopt, &group, &h.pending);
        }
        if (h.pending)
            inGroup.insert(e.path);
        queue.append(std::move(h));
        if (inGroup.isEmpty())
            writeGroup(); // nothing waits: take the outcome now
        else if (group.count() >= kGroupFiles || group.copiedBytes() >= kGroupBytes)
            writeGroup();
    }
    writeGroup();
    syncFileSystems(written);
    if (rec)
        if (const Result c = rec->commit(); !c)
            WriteLog(c.message());
    return out;
}

} // namespace vireo::editing
