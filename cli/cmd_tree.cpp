// vireo-cli tree [--json] [--counts] [MUSICDIR...]: the artist tree as the
// window shows it, each artist with its albums and, below each album, the
// files that choosing it lists (the same browse state the window's trees
// drive). Nodes of the empty artist or album show as "(アーティスト名なし)" /
// "(アルバム名なし)"; --json prints one object per album with the shown names
// and the keys. The library is the caches' unless folders are given: those
// are searched first, as "最新のファイルを確認" does (the caches hold no file
// without tags). The hidden genres and ShowNoExistMP3Data come from the
// settings file.
#include "cli/LibrarySession.h"
#include "cli/commands.h"

#include "core/library/LibraryScan.h"
#include "core/settings/MainWindowSettings.h"
#include "core/settings/RegManager.h"
#include "core/settings/SettingsCatalogue.h"
#include "core/views/LibraryViews.h"
#include "core/views/StoreTrackSource.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

void out(const QString &line)
{
    const QByteArray bytes = (line + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

// The files the album node lists: its artist chosen, then its album tab.
QStringList filesOf(vireo::views::BrowseState &browse, const vireo::views::TreeNode &artist,
                    const vireo::views::TreeNode &album)
{
    browse.selectArtistTreeNode({&artist, nullptr});
    browse.selectArtistTreeNode({&album, &artist});
    QStringList files;
    const vireo::views::TrackTable &table = browse.table();
    for (int r = 0; r < table.rowCount(); ++r)
        if (const vireo::TID3ListItem *t = table.track(r))
            files << t->FileName;
    return files;
}

} // namespace

int cmdTree(const QStringList &args)
{
    bool json = false;
    bool counts = false;
    QStringList folders;
    for (const QString &a : args) {
        if (a == QLatin1String("--json"))
            json = true;
        else if (a == QLatin1String("--counts"))
            counts = true;
        else if (a.startsWith(u'-')) {
            cliError(QStringLiteral("unknown option \"%1\"; usage: vireo-cli tree [--json] [--counts] [MUSICDIR...]")
                         .arg(a));
            return 2;
        } else if (!QFileInfo(a).isDir()) {
            cliError(a
                     + (QFileInfo::exists(a) ? QStringLiteral(": not a folder") : QStringLiteral(": no such folder")));
            return 1;
        } else
            folders << QDir(a).absolutePath();
    }
    LibrarySession session;
    vireo::ScanHost quiet;
    if (!folders.isEmpty() && !vireo::openDefaultFolder(session.store(), folders, false, quiet))
        return 2;
    const vireo::views::StoreTrackSource source(session.store());
    vireo::views::LibraryViews views(source);
    {
        // The trees follow the window's settings, loaded with its rules.
        vireo::MainWindowSettings settings;
        if (const vireo::Result r = vireo::loadSettings(*vireo::makeSettingsStore(), settings); !r) {
            cliError(r.message());
            return 1;
        }
        views.setShowNoExistMP3Data(settings.hideMissingTracks);
        views.setHiddenGenres(settings.hiddenGenres);
    }
    views.setShowTitleNums(counts);
    views.rebuildTrees();
    vireo::views::BrowseState &browse = views.browse();
    browse.switchViewMode(vireo::views::ViewMode::Artist,
                          views.trees().artistTree.empty() ? vireo::views::NodeRef{}
                                                           : vireo::views::NodeRef{&views.trees().artistTree[0]});
    for (const vireo::views::TreeNode &artist : views.trees().artistTree) {
        if (!json)
            out(views.artistNodeText(artist));
        for (const vireo::views::TreeNode &album : artist.children) {
            const QStringList files = filesOf(browse, artist, album);
            if (json) {
                QJsonObject o{{QStringLiteral("artist"), views.artistNodeText(artist)},
                              {QStringLiteral("artist_key"), artist.data ? artist.data->Artist : QString()},
                              {QStringLiteral("album"), views.artistNodeText(album)},
                              {QStringLiteral("album_key"), album.data ? album.data->Album : QString()},
                              {QStringLiteral("count"), artist.data ? artist.data->Count : 0},
                              {QStringLiteral("files"), QJsonArray::fromStringList(files)}};
                out(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
                continue;
            }
            out(QStringLiteral("  ") + views.artistNodeText(album));
            for (const QString &f : files)
                out(QStringLiteral("    ") + f);
        }
    }
    if (std::fflush(stdout) != 0) {
        cliError(QStringLiteral("cannot write to the standard output"));
        return 1;
    }
    return session.finish() ? 0 : 1;
}

static const CommandRegistration reg{"tree", cmdTree, "tree [--json] [--counts] [MUSICDIR...]"};
