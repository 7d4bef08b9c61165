// vireo-cli m3u show FILE [--json] | m3u write OUT [--unicode|--plain] PATH...
// "show" resolves every entry against the playlist's folder and marks the
// entries whose file is missing ("\t(missing)" after the path; "missing" in JSON).
#include "cli/LibrarySession.h"
#include "cli/commands.h"
#include "cli/playback/CliOut.h"
#include "core/platform/FileAccess.h"
#include "core/playlists/M3UFile.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// An empty resolved path counts as missing without asking the file system. A path that names a
// folder also counts as missing, so only an existing non-folder entry is shown without the mark.
bool isMissing(const QString &path)
{
    const vireo::FileStat st = path.isEmpty() ? vireo::FileStat{} : vireo::statFile(path);
    return !st.exists || st.isDir;
}

// Takes one FILE and an optional --json, in either order. A second positional argument, or no FILE
// at all, returns 2, and cmdM3u then prints the usage text.
int m3uShow(const QStringList &args)
{
    QString file;
    bool json = false;
    for (const QString &a : args) {
        if (a == QLatin1String("--json"))
            json = true;
        else if (file.isEmpty())
            file = a;
        else
            return 2;
    }
    if (file.isEmpty())
        return 2;
    // Made absolute so that entries resolve against the playlist's own folder whatever the working
    // directory is, and so the JSON "file" field names a full path.
    const QString path = QFileInfo(file).absoluteFilePath();
    auto m3u = vireo::TM3UFile::create(path);
    // An unreadable playlist prints its own message and returns 1 rather than 2, so the usage text
    // is not added after it.
    if (!m3u) {
        cliError(m3u.message());
        return 1;
    }
    const QStringList &entries = m3u->entries();
    if (json) {
        QJsonArray arr;
        for (const QString &e : entries) {
            QJsonObject o;
            // "entry" keeps the text as the playlist holds it and "path" the resolved form, so a
            // script sees both a relative entry and where it points.
            const QString resolved = vireo::resolveM3UEntry(path, e);
            o[QStringLiteral("entry")] = e;
            o[QStringLiteral("path")] = resolved;
            o[QStringLiteral("missing")] = isMissing(resolved);
            arr.append(o);
        }
        QJsonObject root;
        root[QStringLiteral("file")] = path;
        root[QStringLiteral("entries")] = arr;
        // trimmed() drops the newline that indented toJson output ends with.
        cliPrint(QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented)).trimmed());
    } else {
        for (const QString &e : entries) {
            const QString resolved = vireo::resolveM3UEntry(path, e);
            cliPrint(isMissing(resolved) ? resolved + QStringLiteral("\t(missing)") : resolved);
        }
    }
    return 0;
}

// The first argument is always OUT, even if it starts with "--". Among the rest, --unicode and
// --plain may repeat and the last one wins. Every other argument is a path, so with no paths an
// empty playlist is written.
int m3uWrite(const QStringList &args)
{
    if (args.isEmpty())
        return 2;
    const QString out = args.first();
    bool unicode = false;
    QStringList paths;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--unicode"))
            unicode = true;
        else if (args[i] == QLatin1String("--plain"))
            unicode = false;
        else
            paths << args[i];
    }
    // With --unicode the list is saved through TM3UFile, otherwise through writePlainPlaylist; a
    // failed write prints the result's message and returns 1.
    vireo::Result r = unicode ? vireo::TM3UFile(out, paths).save() : vireo::writePlainPlaylist(out, paths);
    if (!r) {
        cliError(r.message());
        return 1;
    }
    return 0;
}

} // namespace

int cmdM3u(const QStringList &args)
{
    const QString usage =
        QStringLiteral("usage: vireo-cli m3u show FILE [--json] | m3u write OUT [--unicode|--plain] PATH...");
    // rc starts at 2 so a missing or unknown subcommand ends in the usage text. A subcommand
    // returning 2 gets it too, while 1 means its own error was already printed.
    int rc = 2;
    if (!args.isEmpty() && args.first() == QLatin1String("show"))
        rc = m3uShow(args.mid(1));
    else if (!args.isEmpty() && args.first() == QLatin1String("write"))
        rc = m3uWrite(args.mid(1));
    if (rc == 2)
        cliError(usage);
    return rc;
}

// The static object registers "m3u" with its handler and help line during static initialisation.
static const CommandRegistration reg{"m3u", cmdM3u, "m3u show FILE [--json] | m3u write OUT [--unicode|--plain] PATH..."};
