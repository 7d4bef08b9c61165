/*
 * Turns artist and album renames, and files dropped on the tree, into TagEdits batches for the
 * shared saveTagEdits. artistTracks and albumTracks pick tracks from the library. renameEdits or
 * applyNamesToFiles then build one edit per file that puts the name into both tags' field, and
 * each save is labelled with a description. The remaining functions are plain mappings for the
 * name dialog's texts, the tree menu's enabled items and what a drop does.
 */
#include "core/editing/Rename.h"

#include "core/editing/EditingTexts.h"
#include "core/editing/TagEdits.h"
#include "core/library/LibraryStore.h"
#include "core/library/TrackRecord.h"
#include "core/platform/CodePage.h"
#include "core/platform/FileAccess.h"

namespace vireo::editing {

NameModeTexts nameModeTexts(NameMode mode)
{
    // The note shared by both "add" modes.
    const QString dropNote = QStringLiteral("追加後、MP3ﾌｧｲﾙをﾄﾞﾗｯｸﾞ&ﾄﾞﾛｯﾌﾟしてください。");
    switch (mode) {
    case NameMode::ArtistAdd:
        return {QStringLiteral("アーティスト名追加"), QStringLiteral("追加するアーティスト名を入力してください。"), dropNote};
    case NameMode::ArtistRename:
        return {QStringLiteral("アーティスト名変更"), QStringLiteral("変更するアーティスト名を入力してください"),
                QStringLiteral("ここでｱｰﾃｨｽﾄ名を変更すると、現在のｱｰﾃｨｽﾄ名が設定されているMP3ﾌｧｲﾙのｱｰﾃｨｽﾄ名も変更します")};
    case NameMode::AlbumAdd:
        return {QStringLiteral("アルバム名追加"), QStringLiteral("追加するアルバム名を入力してください"), dropNote};
    case NameMode::AlbumRename:
        return {QStringLiteral("アルバム名変更"), QStringLiteral("変更するアルバム名を入力してください"),
                QStringLiteral("ここでｱﾙﾊﾞﾑ名を変更すると、MP3ﾌｧｲﾙのｱﾙﾊﾞﾑ名も変更します")};
    }
    // Reached only for a value outside the four modes; title, prompt and note are then all empty.
    return {};
}

QString enteredName(const QString &fieldText)
{
    // A round trip through the system code page, so the caller gets the name as that conversion
    // yields it, the same as the dialog returns.
    return fromSystemCodePage(toSystemCodePage(fieldText));
}

RenameMenuState renameMenuState(TreePage page, int nodeKind)
{
    RenameMenuState s;
    if (page == TreePage::Artist) {
        // An artist node (0) enables adding an artist, renaming it and adding an album; an album
        // node (1) enables only the album items. Any other kind leaves everything off.
        if (nodeKind == 0)
            s.artistAdd = s.artistRename = s.albumAdd = true;
        else if (nodeKind == 1)
            s.albumAdd = s.albumRename = true;
    } else if (page == TreePage::Album && nodeKind >= 0) {
        // On the album page any selected node enables rename only, shows the artist name and hides
        // the song count. With nodeKind -1 the defaults stay.
        s.albumRename = true;
        s.artistNameShown = true;
        s.songCount = false;
    }
    return s;
}

QList<TID3ListItem *> artistTracks(const TID3TagUseful &store, const QString &artist)
{
    QList<TID3ListItem *> out;
    const int p = store.preference();
    // A case-insensitive substring test. Any artist name containing it also takes every track with
    // CompilationIndex >= 0, besides the tracks filed under the name itself.
    const bool compilation = artist.contains(QStringLiteral("コンピレーション"), Qt::CaseInsensitive);
    for (qsizetype i = 0, n = store.TrackCount(); i < n; ++i) {
        TID3ListItem *t = store.TrackAt(i);
        if (t->filedUnderArtist(artist, p) || (compilation && t->CompilationIndex >= 0))
            out.append(t);
    }
    return out;
}

QList<TID3ListItem *> albumTracks(const TID3TagUseful &store, const QString &artist, const QString &album)
{
    QList<TID3ListItem *> out;
    const int p = store.preference();
    // Filters artistTracks in its order, so a compilation artist's album can also list compilation
    // tracks filed under that album.
    for (TID3ListItem *t : artistTracks(store, artist))
        if (t->filedUnderAlbum(album, p))
            out.append(t);
    return out;
}

namespace {

// A rename writes the name into the tags each file has; a file with no tag
// at all gets an ID3v2 tag (only a drop can name such a file). The tracks
// were chosen by the field's value in the library's records: a file whose
// value changed since it was read is left alone.
QList<TagEdits> renameEdits(const QList<TID3ListItem *> &tracks, TagField field, const QString &name)
{
    QStringList losses;
    // Encoded once at width 30 for every track. The losses found while cutting it are shared by
    // each edit that gets them.
    const QByteArray v1 = v1FieldBytes(name, 30, field, losses);
    QList<TagEdits> out;
    out.reserve(tracks.size());
    for (const TID3ListItem *t : tracks) {
        TagEdits e;
        e.path = t->FileName;
        e.v1Fields.insert(field, v1);
        e.v2Fields.insert(field, name);
        // Only files that already have ID3v1 carry the losses; for the others no ID3v1 tag is
        // made, so nothing is lost.
        if (t->HasV1)
            e.losses = losses;
        if (!t->HasV1 && !t->HasV2)
            e.v2 = TagPresence::Ensure;
        // Must follow the field and presence settings, since planFrom takes the finished edit
        // together with the track's library record.
        planFrom(e, *t);
        out.append(e);
    }
    return out;
}

} // namespace

SaveOutcome renameArtist(TID3TagUseful &store, UndoJournal *journal, const QList<TID3ListItem *> &tracks,
                         const QString &newName, const SaveProgress &progress, const LossConsent &consent)
{
    // The description labels the batch for saveTagEdits; progress and consent pass through
    // unchanged.
    return saveTagEdits(&store, journal, QStringLiteral("rename artist to ") + newName,
                        renameEdits(tracks, TagField::Artist, newName), progress, consent);
}

SaveOutcome renameAlbum(TID3TagUseful &store, UndoJournal *journal, const QList<TID3ListItem *> &tracks,
                        const QString &newName, const SaveProgress &progress, const LossConsent &consent)
{
    return saveTagEdits(&store, journal, QStringLiteral("rename album to ") + newName,
                        renameEdits(tracks, TagField::Album, newName), progress, consent);
}

DropAction dropAction(bool firstPathIsFile, int nodeKind)
{
    // A first path that is not a file means a folder scan, whatever node lies under the drop.
    if (!firstPathIsFile)
        return DropAction::ScanFolder;
    if (nodeKind == 1)
        return DropAction::AskArtistAndAlbum;
    if (nodeKind == 0)
        return DropAction::AskArtist;
    // Reached for -1 or any kind other than artist or album.
    return DropAction::Nothing;
}

QString dropStatusText(int action, int x, int y)
{
    // %1 and %2 take x then y.
    const QString text = action == 0 ? texts::dropMoved() : action == 1 ? texts::dropCopied() : texts::dropLinked();
    return text.arg(x).arg(y);
}

SaveOutcome applyNamesToFiles(TID3TagUseful &store, UndoJournal *journal, const QStringList &paths,
                              const std::optional<QString> &artist, const std::optional<QString> &album,
                              const SaveProgress &progress, const LossConsent &consent)
{
    QList<TagEdits> edits;
    for (const QString &path : paths) {
        // The file as it is now, whatever its date says.
        const FileStat st = statFile(path);
        // Drops the cached record when its date or stamp no longer matches the file, so that
        // FindOrRead does not return a stale record.
        store.DropIfStale(path, st.dosDate, st.stamp());
        TID3ListItem *t = store.FindOrRead(path, st.dosDate, st.size, nullptr, st.stamp());
        // Read once more regardless, so the HasV1 and HasV2 tests below see the file as it is now.
        store.readAgain(*t);
        TagEdits e;
        e.path = path;
        if (artist) {
            // Losses of artist and album accumulate in the one list for this file.
            e.v1Fields.insert(TagField::Artist, v1FieldBytes(*artist, 30, TagField::Artist, e.losses));
            e.v2Fields.insert(TagField::Artist, *artist);
        }
        if (album) {
            e.v1Fields.insert(TagField::Album, v1FieldBytes(*album, 30, TagField::Album, e.losses));
            e.v2Fields.insert(TagField::Album, *album);
        }
        if (!t->HasV1)
            e.losses.clear(); // no ID3v1 tag is made
        if (!t->HasV1 && !t->HasV2)
            e.v2 = TagPresence::Ensure;
        planFrom(e, *t);
        edits.append(e);
    }
    const QString description = QStringLiteral("drop of %1 files").arg(paths.size());
    return saveTagEdits(&store, journal, description, edits, progress, consent);
}

} // namespace vireo::editing
