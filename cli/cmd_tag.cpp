// vireo-cli tag: writes the given fields into a file's ID3v1 and/or ID3v2 tag
// through the one save path (only the fields given change; a tag the file
// lacks is made), or strips a tag. The save can be taken back with `undo`.
// A value no tag can hold (a year that is not one) is refused; text the
// ID3v1 tag cannot hold whole (the tag code page, the field's width) leaves
// the file alone unless --accept-loss.
#include "cli/LibrarySession.h"
#include "cli/commands.h"
#include "cli/editing/EditingCli.h"

#include "core/editing/TagEdits.h"
#include "core/editing/TagWriteBack.h"
#include "core/editing/UndoJournal.h"

#include "core/formats/GenreTable.h"
#include "core/formats/ID3v1.h"
#include "core/formats/ID3v2.h"
#include "core/formats/Picture.h"
#include "core/platform/CodePage.h"
#include "core/platform/FileAccess.h"

#include <QFileInfo>
#include <QHash>

#include <cstdio>
#include <optional>

using namespace vireo;

namespace {

// Writes one line to stderr, prefixed with the command name and encoded as UTF-8, so every refusal
// below reads the same way.
void complain(const QString &text)
{
    std::fprintf(stderr, "vireo-cli tag: %s\n", text.toUtf8().constData());
}

// Options that take a value, and whether they also apply to the ID3v1 tag.
const char *const valueOptions[] = {"--title",        "--artist",    "--album",           "--year",
                                    "--comment",      "--track",     "--genre",           "--composer",
                                    "--encoded-by",   "--copyright", "--original-artist", "--url",
                                    "--album-artist", "--disc",      "--encoding",        "--picture"};
// True only for the seven options that an ID3v1 tag has a place for. The other value options can
// be written only to the ID3v2 tag, so they are refused when --v1 is given alone and skipped when
// the ID3v1 fields are filled.
bool v1Field(const QString &o)
{
    return o == u"--title" || o == u"--artist" || o == u"--album" || o == u"--year" || o == u"--comment"
        || o == u"--track" || o == u"--genre";
}

// which == 1 reads the ID3v1 tag, and any other value reads the ID3v2 tag. A tag that cannot be
// loaded counts as absent. The result is used only to warn before a strip; it does not stop the
// save.
bool hasTag(const QString &path, int which)
{
    if (which == 1) {
        TID3v1 v1;
        return v1.LoadTag(path) && v1.Present();
    }
    TID3v2 v2;
    return v2.LoadTag(path) && v2.Present();
}

// Trims the text, then accepts only an integer from 0 to max inclusive. For example, " 12 " with
// max 255 gives 12, while "256", "-1" and "x" all give nullopt.
std::optional<int> number(const QString &text, int max)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < 0 || v > max)
        return std::nullopt;
    return v;
}

// Returns the MIME type, judged by the file's content and not by its extension. Only JPEG and PNG
// are accepted; anything else returns an empty string and sets error. The caller must pass error
// empty, because the return value depends on it.
QString imageMime(const QString &path, QString &error)
{
    FileReader f;
    if (!f.open(path)) {
        error = QStringLiteral("cannot read the picture %1").arg(path);
        return {};
    }
    // Only the first 16 bytes are read, which is enough for pictureTypeOf to recognise the
    // format's signature.
    const QString mime = pictureMime(pictureTypeOf(f.readAt(0, 16)));
    if (mime != u"image/jpeg" && mime != u"image/png")
        error = QStringLiteral("the picture %1 is neither JPEG nor PNG").arg(path);
    return error.isEmpty() ? mime : QString();
}

} // namespace

// Exit status 2 means the arguments were refused, 1 means a file could not be read or used, and
// otherwise saveStatus decides from the save outcome. Every check runs before anything is written.
int cmdTag(const QStringList &args)
{
    QString file;
    bool v1 = false, v2 = false, stripV1 = false, stripV2 = false, keepUndo = true, acceptLoss = false, repair = false;
    QHash<QString, QString> values;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == u"--v1")
            v1 = true;
        else if (a == u"--v2")
            v2 = true;
        else if (a == u"--strip-v1")
            stripV1 = true;
        else if (a == u"--strip-v2")
            stripV2 = true;
        else if (a == u"--no-undo")
            keepUndo = false;
        else if (a == u"--accept-loss")
            acceptLoss = true;
        else if (a == u"--repair-damaged")
            repair = true;
        else if (std::any_of(std::begin(valueOptions), std::end(valueOptions), [&](const char *o) { return a == QLatin1String(o); })) {
            // A value option given as the last argument has nothing to take.
            if (i + 1 >= args.size()) {
                complain(QStringLiteral("%1 needs a value").arg(a));
                return 2;
            }
            // The next argument is taken as it stands, even one that begins with "--". A repeated
            // option replaces its earlier value, so the last one wins.
            values.insert(a, args[++i]);
        } else if (a.startsWith(u"--")) {
            complain(QStringLiteral("unknown option %1").arg(a));
            return 2;
        } else if (file.isEmpty()) {
            file = a;
        } else {
            complain(QStringLiteral("only one file at a time (%1)").arg(a));
            return 2;
        }
    }
    // given and value look options up by their text. value returns an empty string for an option
    // that was not given.
    auto given = [&](const char16_t *o) { return values.contains(QString::fromUtf16(o)); };
    auto value = [&](const char16_t *o) { return values.value(QString::fromUtf16(o)); };
    if (file.isEmpty()) {
        std::fputs("usage: vireo-cli tag FILE [--v1] [--v2] [--title T] ... [--strip-v1] [--strip-v2] [--accept-loss]"
                   " [--repair-damaged] [--no-undo]\n",
                   stderr);
        return 2;
    }
    if (!values.isEmpty() && !v1 && !v2) {
        complain(QStringLiteral("say which tag to write: --v1 and/or --v2"));
        return 2;
    }
    if ((v1 && stripV1) || (v2 && stripV2)) {
        complain(QStringLiteral("a tag cannot be written and stripped at once"));
        return 2;
    }
    if (!v1 && !v2 && !stripV1 && !stripV2) {
        complain(QStringLiteral("nothing to do"));
        return 2;
    }
    if ((v1 || v2) && values.isEmpty()) {
        complain(QStringLiteral("nothing to do: name a field to write (--title, --artist, --year, ...)"));
        return 2;
    }
    // With only --v1, an option that only ID3v2 can hold is refused rather than silently dropped.
    if (v1 && !v2) {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            if (!v1Field(it.key())) {
                complain(QStringLiteral("%1 applies only to the ID3v2 tag (add --v2)").arg(it.key()));
                return 2;
            }
    }

    // Check every value before anything is written.
    std::optional<int> track, encoding;
    std::optional<uint8_t> v1Genre;
    if (given(u"--track")) {
        // The ID3v1 track is a single byte, so the limit is 255 whenever --v1 is given, even
        // together with --v2. Otherwise it is 65535.
        track = number(value(u"--track"), v1 ? 255 : 65535);
        if (!track) {
            complain(QStringLiteral("--track needs a number from 0 to %1").arg(v1 ? 255 : 65535));
            return 2;
        }
    }
    if (given(u"--encoding")) {
        encoding = number(value(u"--encoding"), 3);
        // Only 0, 1 and 3 are taken; 2 passes number() but is refused here.
        if (!encoding || *encoding == 2) {
            complain(QStringLiteral("--encoding is 0 (tag code page), 1 (UTF-16) or 3 (UTF-8)"));
            return 2;
        }
    }
    if (given(u"--disc") && !editing::isDiscText(value(u"--disc"))) {
        complain(QStringLiteral("--disc needs a number, or a number and the count of discs (1/2); empty removes it"));
        return 2;
    }
    // The genre is tried first as a code and then as a name from the genre table. For example,
    // "17" gives code 17, and a name the table does not know gives NoGenre and is refused. The
    // ID3v2 tag receives the text as given.
    if (v1 && given(u"--genre")) {
        const QString g = value(u"--genre");
        if (const auto code = number(g, 255))
            v1Genre = uint8_t(*code);
        else if (GenreCode(g) != NoGenre)
            v1Genre = GenreCode(g);
        else {
            complain(QStringLiteral("the ID3v1 genre must be a code from 0 to 255 or one of the genre names (%1)").arg(g));
            return 2;
        }
    }
    QString pictureMime;
    // The picture is checked before the file itself, and its failure exits with 1, as a file
    // problem does, not with the usage status 2.
    if (given(u"--picture")) {
        QString error;
        pictureMime = imageMime(value(u"--picture"), error);
        if (pictureMime.isEmpty()) {
            complain(error);
            return 1;
        }
    }

    const FileStat st = statFile(file);
    if (const QString problem = pathProblem(file, st); !problem.isEmpty()) {
        complain(QStringLiteral("%1: %2").arg(file, problem));
        return 1;
    }

    editing::TagEdits e;
    e.path = QFileInfo(file).absoluteFilePath();
    // This version is used only when the file has no ID3v2 tag yet.
    e.newV2Version = newTagVersionSetting();
    e.acceptLoss = acceptLoss;
    if (given(u"--year")) {
        // The year each tag written can hold: the version of the file's ID3v2 tag, or of a new one.
        TID3v2 now;
        // The version of a present ID3v2 tag wins over the setting, because the year is written
        // into that tag.
        const int version = now.LoadTag(e.path) && now.Present() ? now.MajorVersion() : e.newV2Version;
        // The ID3v1 year is checked first, and only if it passes is the ID3v2 year checked. The
        // ID3v2 check uses the version 4 rules when the version is 4 and the version 3 rules
        // otherwise. Either problem refuses the whole command.
        QString problem = v1 ? editing::yearProblem(value(u"--year").trimmed(), 1) : QString();
        if (problem.isEmpty() && v2)
            problem = editing::yearProblem(value(u"--year").trimmed(), version == 4 ? 4 : 3);
        if (!problem.isEmpty()) {
            complain(QStringLiteral("--year: ") + problem + QStringLiteral("; nothing written"));
            return 2;
        }
    }
    e.repairDamaged = repair;
    if (stripV2)
        e.v2 = editing::TagPresence::Remove;
    if (stripV1)
        e.v1 = editing::TagPresence::Remove;
    using editing::TagField;
    // Maps each option to its field, and both the ID3v2 and ID3v1 loops use it. --track is absent
    // because it is parsed into a number above and added separately.
    const std::pair<const char16_t *, TagField> v2Options[] = {{u"--title", TagField::Title},
                                                               {u"--artist", TagField::Artist},
                                                               {u"--album", TagField::Album},
                                                               {u"--year", TagField::Year},
                                                               {u"--comment", TagField::Comment},
                                                               {u"--genre", TagField::Genre},
                                                               {u"--composer", TagField::Composer},
                                                               {u"--encoded-by", TagField::EncodedBy},
                                                               {u"--copyright", TagField::Copyright},
                                                               {u"--original-artist", TagField::OriginalArtist},
                                                               {u"--url", TagField::Url},
                                                               {u"--album-artist", TagField::AlbumArtist},
                                                               {u"--disc", TagField::Disc}};
    if (v2) {
        e.v2 = editing::TagPresence::Ensure;
        for (const auto &[option, field] : v2Options)
            if (given(option))
                e.v2Fields.insert(field, value(option));
        // The track is written from the parsed number, so "007" is stored as "7".
        if (track)
            e.v2Fields.insert(TagField::Track, QString::number(*track));
        if (encoding)
            e.v2Encoding = uint8_t(*encoding);
        // The picture goes only into the ID3v2 tag; with --v1 alone it is refused earlier by the
        // ID3v2-only check.
        if (!pictureMime.isEmpty()) {
            e.pictureFile = QFileInfo(value(u"--picture")).absoluteFilePath();
            e.pictureMime = pictureMime;
        }
    }
    if (v1) {
        e.v1 = editing::TagPresence::Ensure;
        for (const auto &[option, field] : v2Options) {
            // Genre is skipped here because the ID3v1 tag stores it as the code in v1Genre, not as
            // text.
            if (!given(option) || !v1Field(QString::fromUtf16(option)) || field == TagField::Genre)
                continue;
            // The year gets 4 bytes. The comment gets 28 bytes when a non-zero track is set, which
            // leaves room for the ID3v1.1 track byte, and 30 otherwise. For example, --track 3
            // gives 28 and --track 0 gives 30. Every other field gets 30 bytes.
            const int width = field == TagField::Year ? 4 : field == TagField::Comment && track && *track ? 28 : 30;
            // v1FieldBytes encodes the text into at most width bytes and records in e.losses any
            // text the bytes could not hold.
            e.v1Fields.insert(field, editing::v1FieldBytes(value(option), width, field, e.losses));
        }
        if (track)
            e.v1Track = uint8_t(*track);
        if (v1Genre)
            e.v1Genre = *v1Genre;
    }
    // Stripping a tag that is not there only produces a warning, and the save still runs.
    if (stripV2 && !hasTag(e.path, 2))
        complain(QStringLiteral("%1 has no ID3v2 tag; nothing stripped").arg(file));
    if (stripV1 && !hasTag(e.path, 1))
        complain(QStringLiteral("%1 has no ID3v1 tag; nothing stripped").arg(file));

    editing::UndoJournal journal;
    // The journal is passed only when undo is kept; with --no-undo, saveTagEdits gets nullptr and
    // records nothing.
    const editing::SaveOutcome out =
        editing::saveTagEdits(nullptr, keepUndo ? &journal : nullptr, QStringLiteral("tag: ") + e.path, {e});
    for (const QString &note : out.notes)
        complain(note);
    // If the undo journal cannot be kept, the command exits with 1 and names --no-undo as the way
    // to save without it.
    if (!out.journal.ok()) {
        complain(out.journal.message() + QStringLiteral(" (--no-undo saves without it)"));
        return 1;
    }
    for (const editing::FileFailure &f : out.failures) {
        printFailure("tag", f);
        // A damaged tag is reported with a hint only when --repair-damaged was not given.
        if (f.result.code() == ErrorCode::Damaged && !repair)
            complain(QStringLiteral("--repair-damaged replaces the damaged tag"));
    }
    return saveStatus(out);
}

// Registers the command during static initialisation, so main finds it by name.
static const CommandRegistration reg{
    "tag", cmdTag,
    "tag FILE [--v1] [--v2] [--title T] [--artist A] [--album B] [--year Y] [--comment C] "
    "[--track N] [--genre G] [--composer X] [--encoded-by X] [--copyright X] "
    "[--original-artist X] [--url X] [--album-artist X] [--disc N[/M]] [--encoding 0|1|3] [--picture IMAGE] "
    "[--strip-v1] [--strip-v2] [--accept-loss] [--repair-damaged] [--no-undo]"};
