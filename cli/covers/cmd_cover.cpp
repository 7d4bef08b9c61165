// vireo-cli cover FILE... [--json] [--v1|--v2]: which cover the cover strip
// finds for each track's album (a picture file or "embedded"), with the
// picture's format and pixel size read from its content. Tracks that cannot
// be read are reported and make the exit status non-zero.
// vireo-cli cover extract FILE [--out PATH] [--force] [--json]: the picture
// embedded in the file's tag written as a picture file with the extension of
// its type (by default "folder" in the file's folder; an existing file is
// replaced only with --force). vireo-cli cover remove FILE [--no-undo]: the
// picture taken out of the tag through the one save path (undo takes it back).
#include "cli/LibrarySession.h"
#include "cli/commands.h"
#include "cli/editing/EditingCli.h"

#include "core/editing/EmbeddedCover.h"
#include "core/editing/UndoJournal.h"
#include "core/platform/FileAccess.h"
#include "core/views/TrackCover.h"

#include <QFileInfo>

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

using namespace vireo;
using namespace vireo::views;

namespace {

// The same usage text is used in the error messages and in the registration.
const char *const kUsage = "cover FILE... [--json] [--v1|--v2] | cover extract FILE [--out PATH] [--force] [--json]"
                           " | cover remove FILE [--no-undo]";

// Returns the picture path for a file cover, "embedded" for a picture in the tag, and an empty
// string when there is no cover.
QString sourceText(const CoverArt &c)
{
    switch (c.kind) {
    case CoverArt::File: return c.path;
    case CoverArt::Embedded: return QStringLiteral("embedded");
    case CoverArt::None: break;
    }
    return QString();
}

// Stops at the first of these cases: a read error, no cover (written as null), or a picture that
// could not be read. Otherwise it adds the format and size found from the content. For an embedded
// picture, stated_mime adds the MIME type the tag declares, which may differ from the content.
QJsonObject toJson(const QString &file, const ResultOf<TrackCover> &r)
{
    QJsonObject o;
    o.insert(QStringLiteral("file"), file);
    if (!r) {
        o.insert(QStringLiteral("error"), r.message());
        return o;
    }
    const TrackCover &t = r.value();
    o.insert(QStringLiteral("album"), t.album);
    if (t.cover.kind == CoverArt::None) {
        o.insert(QStringLiteral("cover"), QJsonValue::Null);
        return o;
    }
    o.insert(QStringLiteral("cover"), sourceText(t.cover));
    if (!t.pictureError.isEmpty()) {
        o.insert(QStringLiteral("picture_error"), t.pictureError);
        return o;
    }
    o.insert(QStringLiteral("mime"), pictureMime(t.picture.type));
    o.insert(QStringLiteral("width"), t.picture.width);
    o.insert(QStringLiteral("height"), t.picture.height);
    if (t.cover.kind == CoverArt::Embedded)
        o.insert(QStringLiteral("stated_mime"), t.cover.embeddedMime);
    return o;
}

// Follows the same order as toJson, one indented line per fact, but without the declared MIME
// type.
QString toText(const QString &file, const ResultOf<TrackCover> &r)
{
    QString s = file + u'\n';
    if (!r)
        return s + QStringLiteral("  error: ") + r.message() + u'\n';
    const TrackCover &t = r.value();
    s += QStringLiteral("  album: ") + t.album + u'\n';
    if (t.cover.kind == CoverArt::None)
        return s + QStringLiteral("  cover: none\n");
    s += QStringLiteral("  cover: ") + sourceText(t.cover) + u'\n';
    if (!t.pictureError.isEmpty())
        return s + QStringLiteral("  picture error: ") + t.pictureError + u'\n';
    s += QStringLiteral("  picture: %1 %2x%3\n").arg(pictureMime(t.picture.type)).arg(t.picture.width).arg(t.picture.height);
    return s;
}

// The one file a subcommand works on, after its options; empty after a complaint.
QString oneFile(const QStringList &files, const char *command)
{
    // Exactly one file is allowed. The caller uses the size of the list to choose exit status 2
    // for a wrong count and 1 for a path problem.
    if (files.size() != 1) {
        cliError(QStringLiteral("cover %1 takes one file; usage: vireo-cli ").arg(QLatin1String(command))
                 + QLatin1String(kUsage));
        return {};
    }
    // The path is made absolute before the check, so later messages and targets do not depend on
    // the working directory.
    const QString file = QFileInfo(files.first()).absoluteFilePath();
    const FileStat st = statFile(file);
    if (const QString problem = pathProblem(file, st); !problem.isEmpty()) {
        cliError(QStringLiteral("%1: %2").arg(files.first(), problem));
        return {};
    }
    return file;
}

int extractCover(const QStringList &args)
{
    QStringList files;
    QString out;
    bool force = false, json = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // "--out" as the last argument does not match here and falls through to the unknown-option
        // branch.
        if (a == u"--out" && i + 1 < args.size())
            out = args[++i];
        else if (a.startsWith(u"--out="))
            out = a.mid(6);
        else if (a == u"--force")
            force = true;
        else if (a == u"--json")
            json = true;
        else if (a.startsWith(u"--")) {
            cliError(QStringLiteral("cover extract: unknown option \"%1\"").arg(a));
            return 2;
        } else
            files << a;
    }
    const QString file = oneFile(files, "extract");
    if (file.isEmpty())
        return files.size() == 1 ? 1 : 2;
    const ResultOf<editing::EmbeddedPicture> pic = editing::readEmbeddedPicture(file);
    if (!pic) {
        cliError(pic.message());
        return 1;
    }
    // The extension comes from the picture type. Without --out, the target is the default name
    // beside the file.
    const QString target = out.isEmpty() ? editing::defaultPictureTarget(file, pic.value().type)
                                         : editing::pictureTarget(QFileInfo(out).absoluteFilePath(), pic.value().type);
    // An existing target is left untouched unless --force is given.
    if (!force && fileExists(target)) {
        cliError(QStringLiteral("%1 already exists; --force replaces it").arg(target));
        return 1;
    }
    if (const Result r = editing::writePictureFile(pic.value().bytes, target); !r) {
        cliError(r.message());
        return 1;
    }
    QByteArray line;
    const QString mime = pictureMime(pic.value().type);
    if (json) {
        QJsonObject o{{QStringLiteral("file"), file},
                      {QStringLiteral("out"), target},
                      {QStringLiteral("mime"), mime},
                      {QStringLiteral("size"), pic.value().bytes.size()}};
        line = QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
    } else {
        line = QStringLiteral("%1 (%2, %3 bytes)\n").arg(target, mime).arg(pic.value().bytes.size()).toUtf8();
    }
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
    return 0;
}

int removeCover(const QStringList &args)
{
    QStringList files;
    bool keepUndo = true;
    for (const QString &a : args) {
        if (a == u"--no-undo")
            keepUndo = false;
        else if (a.startsWith(u"--")) {
            cliError(QStringLiteral("cover remove: unknown option \"%1\"").arg(a));
            return 2;
        } else
            files << a;
    }
    const QString file = oneFile(files, "remove");
    if (file.isEmpty())
        return files.size() == 1 ? 1 : 2;
    // Only a missing picture (NotFound) stops the command here. Other read errors go on to the
    // removal, which reports them itself.
    if (const ResultOf<editing::EmbeddedPicture> pic = editing::readEmbeddedPicture(file);
        !pic && pic.code() == ErrorCode::NotFound) {
        cliError(QStringLiteral("%1 has no embedded picture; nothing removed").arg(files.first()));
        return 1;
    }
    editing::UndoJournal journal;
    // reportSave prints the outcome and gives the exit status; with --no-undo the journal is not
    // passed.
    return reportSave("cover remove", editing::removeEmbeddedPicture(nullptr, keepUndo ? &journal : nullptr, file));
}

} // namespace

int cmdCover(const QStringList &args)
{
    // "extract" and "remove" are subcommands only as the first argument; elsewhere they are taken
    // as file names.
    if (args.value(0) == u"extract")
        return extractCover(args.mid(1));
    if (args.value(0) == u"remove")
        return removeCover(args.mid(1));
    bool json = false;
    // -1 means no preference was given. When --v1 and --v2 are both given, the last one wins.
    int preference = -1;
    QStringList files;
    for (const QString &a : args) {
        if (a == QLatin1String("--json"))
            json = true;
        else if (a == QLatin1String("--v1"))
            preference = PreferV1;
        else if (a == QLatin1String("--v2"))
            preference = PreferV2;
        else if (a.startsWith(QLatin1String("--"))) {
            cliError(QStringLiteral("unknown option \"%1\"; usage: vireo-cli %2").arg(a, QLatin1String(kUsage)));
            return 2;
        } else
            files << a;
    }
    if (files.isEmpty()) {
        cliError(QStringLiteral("no file given; usage: vireo-cli ") + QLatin1String(kUsage));
        return 2;
    }
    if (preference < 0) // the library's own choice: ID3v2Main
        preference = LibrarySession::librarySettingsOfFile().preferV2 ? PreferV2 : PreferV1;
    int status = 0;
    for (const QString &file : files) {
        const ResultOf<TrackCover> r = findTrackCover(file, preference);
        // A track that cannot be read sets the exit status to 1, but it is still printed and the
        // other files are still processed.
        if (!r)
            status = 1;
        const QByteArray out = json
            ? QJsonDocument(toJson(file, r)).toJson(QJsonDocument::Compact) + '\n'
            : toText(file, r).toUtf8();
        std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    }
    std::fflush(stdout);
    return status;
}

static const CommandRegistration reg{"cover", cmdCover, kUsage};
