// The cover lookup order (album-named file, folder.jpg, the first track's
// embedded picture) and the cover of one track as the command line reports it.
#include "core/formats/ID3v2.h"
#include "core/views/CoverLookup.h"
#include "core/views/FolderView.h"
#include "core/views/TrackCover.h"
#include "core/views/TreeBuilder.h"
#include "tests/core/views/ViewsTestLibrary.h"
#include "tests/support/PictureBytes.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace vireo;
using namespace vireo::views;
using vireo::test::jpegBytes;
using vireo::test::pngBytes;

namespace {

// A track in a folder with picture files and, optionally, a picture in its tag.
class CoverOrder : public testing::Test {
protected:
    // Path of the one track every test in this fixture works on. SetUp places it inside the "Best"
    // folder, so that folder's name doubles as the album name the lookups are given.
    QString track;
    // Root under which the "Best" folder, the track and any picture files are written. gtest
    // builds a new fixture for each test, so no test sees another's files.
    vireo::test::TempProgramFolder dir;

    void SetUp() override
    {
        // The track exists before any test body runs, which lets embed load a tag from it and save
        // the tag back.
        track = dir.file(QStringLiteral("Best/01.mp3"));
        vireo::test::writeFile(track, vireo::test::silentMpegFrames(4));
    }
    QString folder() const { return dir.file(QStringLiteral("Best")); }
    // Loads the current tag from disk, sets album and picture, and saves it, so a second call
    // replaces the first picture. The album defaults to "Best" to match the folder; an ASSERT
    // failure here leaves only this helper, not the test.
    void embed(const QByteArray &picture, const QString &mime, const QString &album = QStringLiteral("Best"))
    {
        TID3v2 tag;
        ASSERT_TRUE(tag.LoadTag(track));
        tag.setAlbum(album);
        tag.Picture().MimeType = mime;
        tag.Picture().ImageData = picture;
        ASSERT_TRUE(tag.SaveTag(track));
    }
    // Writes the bytes as a file with the given name straight into the track's folder.
    void picture(const char *name, const QByteArray &bytes)
    {
        vireo::test::writeFile(folder() + u'/' + QString::fromUtf8(name), bytes);
    }
};

TEST_F(CoverOrder, AlbumFileThenFolderFileThenEmbeddedPicture)
{
    // Only the tag holds a picture, so the lookup falls through to the track. The path is then the
    // track itself, and the bytes travel in c.embedded.
    embed(pngBytes(8, 8), QStringLiteral("image/png"));
    CoverArt c = FindCoverArt(folder(), QStringLiteral("Best"), track);
    EXPECT_EQ(c.kind, CoverArt::Embedded);
    EXPECT_EQ(c.path, track);
    EXPECT_EQ(c.embedded, pngBytes(8, 8));

    // Once folder.jpg exists it outranks the embedded picture.
    picture("folder.jpg", jpegBytes(2, 2));
    c = FindCoverArt(folder(), QStringLiteral("Best"), track);
    EXPECT_EQ(c.kind, CoverArt::File);
    EXPECT_EQ(c.path, folder() + QStringLiteral("/folder.jpg"));
    EXPECT_TRUE(c.embedded.isEmpty()); // the track is not read when a file is there

    // The album-named Best.jpg outranks folder.jpg. loadCoverBytes then reads the file at c.path,
    // which gives the 3x3 JPEG.
    picture("Best.jpg", jpegBytes(3, 3));
    c = FindCoverArt(folder(), QStringLiteral("Best"), track);
    EXPECT_EQ(c.path, folder() + QStringLiteral("/Best.jpg"));
    const ResultOf<QByteArray> bytes = loadCoverBytes(c);
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ(bytes.value(), jpegBytes(3, 3));
}

TEST_F(CoverOrder, NothingFoundWithoutFilesOrPicture)
{
    // An empty track path and a track that does not exist both give None rather than an error.
    EXPECT_EQ(FindCoverArt(folder(), QStringLiteral("Best"), track).kind, CoverArt::None);
    EXPECT_EQ(FindCoverArt(folder(), QStringLiteral("Best"), QString()).kind, CoverArt::None);
    EXPECT_EQ(FindCoverArt(folder(), QStringLiteral("Best"), folder() + QStringLiteral("/gone.mp3")).kind,
              CoverArt::None);
    // A default CoverArt has kind None and nothing to load, so loading it fails.
    EXPECT_FALSE(loadCoverBytes(CoverArt{}).ok());
}

TEST_F(CoverOrder, AFolderNamedLikeTheCoverIsNoCover)
{
    // A directory called Best.jpg is passed over, so the search goes on to folder.jpg.
    QDir().mkpath(folder() + QStringLiteral("/Best.jpg"));
    picture("folder.jpg", jpegBytes(2, 2));
    EXPECT_EQ(FindCoverArt(folder(), QStringLiteral("Best"), track).path, folder() + QStringLiteral("/folder.jpg"));
}

TEST_F(CoverOrder, VanishedCoverFileIsAnErrorNotACrash)
{
    picture("folder.jpg", jpegBytes(2, 2));
    const CoverArt c = FindCoverArt(folder(), QStringLiteral("Best"), track);
    // The file is removed between lookup and load. The load must then report NotFound and name the
    // path in its message.
    QFile::remove(c.path);
    const ResultOf<QByteArray> bytes = loadCoverBytes(c);
    EXPECT_EQ(bytes.code(), ErrorCode::NotFound);
    EXPECT_TRUE(bytes.message().contains(c.path));
}

TEST_F(CoverOrder, PayloadLookupUsesTheFirstTrack)
{
    embed(jpegBytes(5, 5), QStringLiteral("image/jpeg"));
    // The last argument makes the track the album's first file. With no picture files in the
    // folder, the lookup takes that track's embedded picture and records the track as coverFile.
    TreeNode node = makeAlbumNode(QStringLiteral("Best"), QStringLiteral("A"), folder(), -1, track);
    EXPECT_TRUE(lookUpCoverFile(*node.data));
    EXPECT_TRUE(node.data->coverEmbedded);
    EXPECT_EQ(node.data->coverFile, track);
    // Clears both the embedded flag and the looked-up flag that lookUpCoverFile set.
    forgetCoverLookup(*node.data);
    EXPECT_FALSE(node.data->coverEmbedded);
    EXPECT_FALSE(node.data->coverLookedUp);
}

TEST_F(CoverOrder, TrackCoverNamesTheSourceAndTheContentsFormat)
{
    // A PNG picture stored as "image/jpeg": the format comes from the bytes.
    embed(pngBytes(300, 200), QStringLiteral("image/jpeg"), QStringLiteral("Other"));
    // The album comes from the track's own tag ("Other"), so the album-named file it searches for
    // is Other.jpg, not Best.jpg.
    ResultOf<TrackCover> r = findTrackCover(track, PreferV2);
    ASSERT_TRUE(r.ok()) << qPrintable(r.message());
    EXPECT_EQ(r->album, QStringLiteral("Other"));
    EXPECT_EQ(r->cover.kind, CoverArt::Embedded);
    EXPECT_EQ(r->picture.type, PictureType::Png);
    EXPECT_EQ(r->picture.width, 300);
    EXPECT_EQ(r->cover.embeddedMime, QStringLiteral("image/jpeg"));

    // A damaged Other.jpg still wins as the source, and the result stays ok. The decode failure
    // goes into pictureError, which names the file.
    picture("Other.jpg", QByteArray("damaged"));
    r = findTrackCover(track, PreferV2);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->cover.kind, CoverArt::File);
    EXPECT_TRUE(r->pictureError.contains(QStringLiteral("Other.jpg")));

    // A JPEG whose frame header states no width has no size to report.
    picture("Other.jpg", jpegBytes(0, 10));
    r = findTrackCover(track, PreferV2);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r->pictureError.contains(QStringLiteral("no usable size")));

    // A missing track gives NotFound, and a folder given as the track gives some failure.
    EXPECT_EQ(findTrackCover(folder() + QStringLiteral("/none.mp3"), PreferV2).code(), ErrorCode::NotFound);
    EXPECT_FALSE(findTrackCover(folder(), PreferV2).ok());
}

TEST(CoverFirstTrack, TreesAndFolderViewRecordTheAlbumsFirstTrack)
{
    // The embedded picture of last resort comes from the track that made the album node.
    vireo::views::test::TestLibrary lib;
    // Two "Gold" tracks sit in different folders. The first one added decides both firstFile
    // (/m/x/1.mp3) and Folder (/m/x).
    lib.add(QStringLiteral("/m/x/1.mp3"), QStringLiteral("A"), QStringLiteral("Gold"));
    lib.add(QStringLiteral("/m/y/2.mp3"), QStringLiteral("A"), QStringLiteral("Gold"));
    lib.add(QStringLiteral("/m/y/3.mp3"), QStringLiteral("A"), QStringLiteral("Blue"));
    lib.setPreferV2(true);
    const auto trees = BuildTrees(lib, {});
    ASSERT_TRUE(trees);
    // The test expects the artist at index 1 to hold both of A's albums.
    const TreeNode &artist = trees->artistTree[1];
    ASSERT_EQ(artist.children.size(), 2u);
    for (const TreeNode &a : artist.children) {
        const bool gold = a.data->Album == QStringLiteral("Gold");
        EXPECT_EQ(a.data->firstFile, gold ? QStringLiteral("/m/x/1.mp3") : QStringLiteral("/m/y/3.mp3"));
        EXPECT_EQ(a.data->Folder, gold ? QStringLiteral("/m/x") : QStringLiteral("/m/y"));
    }

    // Built for /m/y/ only, the Gold node there comes from 2.mp3. Its firstFile is therefore
    // /m/y/2.mp3, not the tree's /m/x/1.mp3.
    const auto folder = BuildFolderView(lib, QStringLiteral("/m/y/"), 2, {});
    ASSERT_TRUE(folder);
    ASSERT_FALSE(folder->folderNode.children.empty());
    for (const TreeNode &a : folder->folderNode.children[0].children)
        EXPECT_TRUE(a.data->firstFile.startsWith(QStringLiteral("/m/y/")));
}

} // namespace
