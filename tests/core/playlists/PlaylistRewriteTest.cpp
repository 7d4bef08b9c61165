// Playlists follow moved files in their own form; every other byte stays.
#include "core/platform/CodePage.h"
#include "core/playlists/PlaylistRewrite.h"
#include "tests/support/TestSupport.h"

#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vireo;
using namespace vireo::playlists;

namespace {

QByteArray utf16le(const QString &s)
{
    return QByteArray("\xFF\xFE", 2) + QStringEncoder(QStringEncoder::Utf16LE).encode(s);
}

const QHash<QString, QString> kMoved = {
    {QStringLiteral("/music/Old/01 a.mp3"), QStringLiteral("/music/宇多田ヒカル/First Love/01 a.mp3")},
    {QStringLiteral("/music/Old/02 b.mp3"), QStringLiteral("/music/Other/02 b.mp3")},
};

} // namespace

TEST(PlaylistRewrite, KeepsEachEntrysFormAndEveryOtherByte)
{
    // Unicode form, CR LF, an absolute and a relative entry, a comment, an
    // entry that did not move and a Windows drive path.
    const QString before = QStringLiteral("#EXTM3U\r\n/music/Old/01 a.mp3\r\n../Old/02 b.mp3\r\n"
                                          "#EXTINF:1,x\r\nstays.mp3\r\nC:\\Music\\01 a.mp3\r\n");
    QString problem;
    const PlaylistRewrite r = rewritePlaylist(QStringLiteral("/music/lists/a.m3u"), utf16le(before), kMoved, &problem);
    EXPECT_TRUE(problem.isEmpty());
    EXPECT_EQ(r.entries, 2);
    EXPECT_EQ(r.bytes, utf16le(QStringLiteral("#EXTM3U\r\n/music/宇多田ヒカル/First Love/01 a.mp3\r\n../Other/02 b.mp3\r\n"
                                              "#EXTINF:1,x\r\nstays.mp3\r\nC:\\Music\\01 a.mp3\r\n")));

    // The plain form in the tag code page with "\" separators and LF line
    // ends, no end of line after the last entry.
    const QByteArray plain = toTagCodePage(QStringLiteral("..\\Old\\01 a.mp3\n..\\Old\\02 b.mp3"));
    const PlaylistRewrite p = rewritePlaylist(QStringLiteral("/music/lists/b.m3u"), plain, kMoved, &problem);
    EXPECT_EQ(p.entries, 2);
    EXPECT_EQ(p.bytes, toTagCodePage(QStringLiteral("..\\宇多田ヒカル\\First Love\\01 a.mp3\n..\\Other\\02 b.mp3")));

    // UTF-8 with its mark, a file URL.
    const QByteArray utf8 = QByteArray("\xEF\xBB\xBF") + "file:///music/Old/02%20b.mp3\n";
    const PlaylistRewrite u = rewritePlaylist(QStringLiteral("/music/lists/c.m3u8"), utf8, kMoved, &problem);
    EXPECT_EQ(u.bytes, QByteArray("\xEF\xBB\xBF") + "file:///music/Other/02%20b.mp3\n");

    // Nothing that names a moved file: nothing to write.
    EXPECT_EQ(rewritePlaylist(QStringLiteral("/x/d.m3u"), "other.mp3\r\n", kMoved, &problem).entries, 0);
}

TEST(PlaylistRewrite, APathTheEncodingCannotHoldLeavesThePlaylistAlone)
{
    const QHash<QString, QString> moved = {{QStringLiteral("/m/a.mp3"), QStringLiteral("/m/Ελλάδα/a.mp3")}};
    QString problem;
    const QByteArray cp932 = toTagCodePage(QStringLiteral("/m/a.mp3\r\n/m/日本.mp3\r\n"));
    ASSERT_FALSE(QString::fromUtf8(cp932).toUtf8() == cp932); // not valid UTF-8: read as the code page
    const PlaylistRewrite r = rewritePlaylist(QStringLiteral("/m/l.m3u"), cp932, moved, &problem);
    EXPECT_EQ(r.entries, 0);
    EXPECT_TRUE(problem.contains(QStringLiteral("/m/l.m3u")));
}

TEST(PlaylistRewrite, FindsThePlaylistsBelowTheFolder)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    const QString song = root + QStringLiteral("/music/a.mp3");
    test::writeFile(root + QStringLiteral("/lists/top.m3u"), song.toUtf8() + "\r\n");
    test::writeFile(root + QStringLiteral("/lists/sub/deep.M3U"), "../../music/a.mp3\r\n");
    test::writeFile(root + QStringLiteral("/lists/sub/none.m3u"), "../../music/b.mp3\r\n");
    test::writeFile(root + QStringLiteral("/lists/notes.txt"), song.toUtf8());
    const PlaylistRewritePlan plan =
        planPlaylistRewrites(root + QStringLiteral("/lists"), {{song, root + QStringLiteral("/music/X/a.mp3")}});
    ASSERT_EQ(plan.rewrites.size(), 2);
    EXPECT_TRUE(plan.problems.isEmpty());
    QStringList paths;
    for (const PlaylistRewrite &r : plan.rewrites)
        paths.append(r.path);
    paths.sort();
    EXPECT_EQ(paths, (QStringList{root + QStringLiteral("/lists/sub/deep.M3U"), root + QStringLiteral("/lists/top.m3u")}));
    EXPECT_TRUE(planPlaylistRewrites(QString(), {{song, song}}).rewrites.isEmpty());
}
