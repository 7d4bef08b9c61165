// The one save path: a file's edits applied to its tags as they are now,
// both tags written as one step, the undo journal first.
#include "core/editing/TagEdits.h"

#include "core/editing/EditingTexts.h"
#include "core/editing/SaveChecks.h"
#include "core/editing/TagWriteBack.h"
#include "core/editing/UndoJournal.h"
#include "core/formats/GenreTable.h"
#include "core/formats/ID3v1.h"
#include "core/formats/ID3v2.h"
#include "core/formats/MPEGaudio.h"
#include "core/library/EventLog.h"
#include "core/library/LibraryStore.h"
#include "core/library/TrackRecord.h"
#include "core/library/TrackTags.h"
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

// A new ID3v1 tag reads like the file's ID3v2 tag, as far as its fields in
// the tag code page can hold it; what they cannot is added to losses, for
// the fields the edits do not set themselves.
void fillFromV2(TID3v1 &v1, const TID3v2 &v2, const TagEdits &e, QStringList &losses)
{
    QStringList lost;
    const auto text = [&](TagField f, const QString &value, int width) {
        QStringList fieldLost;
        const QByteArray bytes = v1FieldBytes(value, width, f, fieldLost);
        if (!e.v1Fields.contains(f))
            lost += fieldLost;
        return bytes;
    };
    v1.setTitle(text(TagField::Title, v2.Title(), 30));
    v1.setArtist(text(TagField::Artist, v2.Artist(), 30));
    v1.setAlbum(text(TagField::Album, v2.Album(), 30));
    v1.setYear(toTagCodePage(v2.Year().left(4)));
    const uint8_t track = v2.TrackNumber() <= 255 ? uint8_t(v2.TrackNumber()) : 0;
    v1.setTrack(e.v1Track ? *e.v1Track : track);
    v1.setComment(text(TagField::Comment, v2.Comment(), v1.Track() ? 28 : 30));
    v1.setGenre(GenreCode(v2.Genre()));
    for (const QString &l : lost)
        losses.append(l + QStringLiteral(" (the new ID3v1 tag is made from the ID3v2 tag)"));
}

// The texts a save writes in the tag code page (the user chose "ANSI") that
// it cannot hold.
void ansiLosses(const TID3v2 &v2, const TagEdits &e, QStringList &losses)
{
    if (!e.v2Encoding || *e.v2Encoding != 0)
        return;
    const std::pair<TagField, QString> shown[] = {{TagField::Title, v2.Title()},
                                                  {TagField::Artist, v2.Artist()},
                                                  {TagField::Album, v2.Album()},
                                                  {TagField::Genre, v2.Genre()},
                                                  {TagField::Comment, v2.Comment()},
                                                  {TagField::Composer, v2.Composer()},
                                                  {TagField::EncodedBy, v2.EncodedBy()},
                                                  {TagField::Copyright, v2.Copyright()},
                                                  {TagField::OriginalArtist, v2.OriginalArtist()},
                                                  {TagField::Url, v2.Url()},
                                                  {TagField::AlbumArtist, v2.albumArtist()}};
    for (const auto &[field, text] : shown) {
        if (!e.v2EncodingForAllFields && !e.v2Fields.contains(field))
            continue;
        if (!text.isEmpty() && throughTagCodePage(text) != text)
            losses.append(
                QStringLiteral("ID3v2 %1: the tag code page (\"ANSI\") cannot hold \"%2\" (it would be \"%3\")")
                    .arg(tagFieldName(field), text, throughTagCodePage(text)));
    }
}

// Whether the edits write a tag (more than removals).
bool writesATag(const TagEdits &e)
{
    return e.v2 == TagPresence::Ensure || e.v1 == TagPresence::Ensure || !e.v2Fields.isEmpty() || !e.userTexts.isEmpty()
        || !e.pictureFile.isEmpty() || e.removePicture || (e.v2Encoding && e.v2EncodingForAllFields)
        || !e.v1Fields.isEmpty() || e.v1Track || e.v1Genre;
}

// Why a value cannot go into the tag it is meant for; empty when every one can.
QString valueProblem(const TagEdits &e, int v2Version)
{
    if (const auto y = e.v2Fields.constFind(TagField::Year); y != e.v2Fields.cend())
        if (const QString p = yearProblem(y->trimmed(), v2Version); !p.isEmpty())
            return QStringLiteral("ID3v2 ") + p;
    if (const auto y = e.v1Fields.constFind(TagField::Year); y != e.v1Fields.cend())
        if (const QString p = yearProblem(QString::fromLatin1(*y), 1); !p.isEmpty())
            return QStringLiteral("ID3v1 ") + p;
    return {};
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
    const bool repairing = hasV2 && v2.damaged() && writesV2(e);
    // A new tag in front of a damaged one would hide its frames from every reader.
    if (repairing && !e.repairDamaged) {
        out.result = damagedTag(path, v2, size);
        return out;
    }
    // Edits computed from texts read before: the file must still hold them
    // (as every reader sees it, a damaged tag as it stands).
    if (e.plannedFrom) {
        const QString changed = changedSinceRead(*e.plannedFrom, hasV1, hasV1 ? v1RecordAsRead(v1) : TID3v1Record(),
                                                 hasV2, hasV2 ? TID3v2Record::fromTag(v2) : TID3v2Record());
        if (!changed.isEmpty()) {
            out.changedSince = true;
            out.result =
                Result::failure(ErrorCode::Changed,
                                path + QStringLiteral(": changed by another program since it was read: ") + changed);
            return out;
        }
    }
    if (repairing) {
        if (!v2.loadRepairing(file) || v2.TagSize() <= 0) {
            static const QString noAudio =
                QStringLiteral(": the damaged ID3v2 tag cannot be repaired: no MPEG audio follows it; nothing written");
            out.result = Result::failure(ErrorCode::Damaged, path + noAudio);
            return out;
        }
        out.notes.append(
            path + QStringLiteral(": the damaged ID3v2 tag (the first %1 bytes) was replaced").arg(v2.TagSize()));
    }
    // A tag goes only into an MP3 file (a removal may go anywhere). Behind a
    // damaged tag left as it is (an ID3v1 edit) the audio is looked for from the start.
    if (writesATag(e) && !containsMpegAudio(file, hasV2 && !v2.damaged() ? v2.TagSize() : 0)) {
        out.result =
            Result::failure(ErrorCode::Unsupported,
                            path + QStringLiteral(": not an MP3 file (no MPEG audio frame found); nothing written"));
        return out;
    }
    const int v2Version = hasV2 ? (v2.MajorVersion() == 4 ? 4 : 3) : (e.newV2Version == 4 ? 4 : 3);
    if (const QString problem = valueProblem(e, v2Version); !problem.isEmpty()) {
        out.result = Result::failure(ErrorCode::InvalidArgument, path + QStringLiteral(": ") + problem);
        return out;
    }
    QStringList losses;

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
        ansiLosses(v2, e, losses);
        if (!hasV2 || v2.hasChanges()) {
            head = FileEnd::replace(r.replaces, r.bytes);
            if (hasV2 && v2.MajorVersion() == 2)
                out.notes.append(path + QStringLiteral(": the ID3v2.2 tag was written as ID3v2.3"));
        }
        for (const QString &id : r.notCarried)
            out.notes.append(QStringLiteral("%1: the ID3v2.2 frame %2 has no ID3v2.3 form and was not kept").arg(path, id));
    }

    if (e.v1 == TagPresence::Remove && hasV1) {
        tail = FileEnd::replace(TID3v1::BlockSize, QByteArray());
    } else if (e.v1 != TagPresence::Remove && (hasV1 || e.v1 == TagPresence::Ensure)) {
        QStringList lossy;
        if (!hasV1)
            fillFromV2(v1, v2, e, lossy);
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
            losses += e.losses;
            losses += lossy;
            // A track number takes the comment's last two bytes (ID3v1.1).
            if (v1.Track() != 0 && v1.Comment().size() > 28)
                losses.append(
                    QStringLiteral("ID3v1 Comment: cut to 28 bytes (\"%1\"): the track number takes its last two")
                        .arg(fromTagCodePage(v1.Comment().left(28))));
        }
    }
    if (!head.change && !tail.change) {
        out.result = Result::success();
        return out;
    }
    out.losses = losses;
    if (!losses.isEmpty() && !e.acceptLoss) {
        out.result =
            Result::failure(ErrorCode::WouldLose, path + QStringLiteral(": ") + losses.join(QStringLiteral("; ")));
        return out;
    }
    for (const QString &l : losses)
        out.notes.append(path + QStringLiteral(": ") + l);
    file.close();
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

// The record of a file as it is now: the library's, read again in place
// (views follow), or one of its own outside the library.
TID3ListItem readNow(TID3TagUseful *store, const QString &path)
{
    if (TID3ListItem *t = store ? store->findTrack(path) : nullptr) {
        store->readAgain(*t);
        return *t;
    }
    TID3ListItem now(path, statFile(path).dosDate);
    readTrackTags(now);
    return now;
}

// One file's save as a batch runs it: a file that changed since its edits
// were planned is planned again from the file (once) or left alone; a save
// that would lose characters runs only when the consent agrees. A refusal
// writes nothing and leaves nothing in the group, so a second plan may follow.
FileSave saveOne(TID3TagUseful *store, TagEdits e, const LossConsent &consent, const std::optional<KeptEnds> &kept,
                 RewriteGroup *group, bool *pending)
{
    if (store && e.newV2Version == 0)
        e.newV2Version = store->newTagVersion();
    const auto write = [&](const TagEdits &edits) {
        return planAndWrite(edits, Durability::Batch, kept, group, pending);
    };
    FileSave f = write(e);
    if (f.changedSince && e.replan) {
        const TID3ListItem now = readNow(store, e.path);
        TagEdits again;
        QString why;
        if (!e.replan(now, again, why)) {
            f.result = Result::failure(ErrorCode::Changed, f.result.message() + QStringLiteral("; ") + why);
            return f;
        }
        again.path = e.path;
        again.newV2Version = e.newV2Version;
        again.acceptLoss = again.acceptLoss || e.acceptLoss;
        again.repairDamaged = e.repairDamaged;
        const QString note =
            e.path + QStringLiteral(": changed by another program since it was read; planned again from the file");
        if (again.isEmpty()) {
            FileSave nothing;
            nothing.notes.append(note + QStringLiteral(" (nothing left to change)"));
            return nothing;
        }
        e = std::move(again);
        f = write(e);
        f.notes.prepend(note);
    }
    if (f.result.code() == ErrorCode::WouldLose && !e.acceptLoss && consent && consent(e.path, f.losses)) {
        e.acceptLoss = true;
        const QStringList notes = f.notes;
        f = write(e);
        f.notes = notes + f.notes;
    }
    return f;
}

} // namespace

SaveOutcome saveTagEdits(TID3TagUseful *store, UndoJournal *journal, const QString &description,
                         const QList<TagEdits> &edits, const SaveProgress &progress, const LossConsent &consent)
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
                    t = store->FindOrRead(e.path, st.dosDate, st.size, nullptr, st.stamp());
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
            h.save = saveOne(store, e, consent, rec ? rec->kept(e.path) : std::nullopt, &group, &h.pending);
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
