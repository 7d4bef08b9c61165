// vireo-cli cover, black box: which cover a track's album gets (album-named
// file, folder.jpg, the picture in the tag written by mutagen), and the
// picture's format and size read from its content.
#include "tests/support/PictureBytes.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace vireo::test;

namespace {

// Runs vireo-cli cover against one MP3 of silent frames in an album folder named 夏, tagged through
// mutagen, and checks the JSON and text reports, the extract and remove subcommands, undo and the
// exit codes. SetUp makes the untagged track before each test. tag() must run before coverJson()
// whenever a test needs an album name or a picture, because the album-named cover file (Best.jpg)
// is found through the album name in the tag. coverJson() reads only the first output line, which
// is the report for the first track given.
class CoverCli : public testing::Test {
protected:
    // gtest builds a new fixture for each test, so the pictures and tags one test writes never
    // reach another.
    TempProgramFolder home;
    QString album;
    QString track;

    void SetUp() override
    {
        // The album folder name is not ASCII, so paths taken from the byte output are compared
        // after a UTF-8 conversion, as in the text check of AlbumFileBeatsFolderFileBeatsTag.
        album = home.file(QStringLiteral("music/夏"));
        track = album + QStringLiteral("/01.mp3");
        // Three silent frames give a playable track with no tag at all; tag() adds the ID3v2 tag
        // later.
        writeFile(track, silentMpegFrames(3));
    }
    // Tags the track with mutagen: album name and, optionally, a picture.
    void tag(const QString &albumName, const QString &pictureFile = {}, const QString &mime = {})
    {
        // GTEST_SKIP leaves only this helper, not the test, so callers check
        // testing::Test::IsSkipped() right after calling it.
        if (!haveMutagen())
            GTEST_SKIP() << "mutagen is not installed";
        // Under python -c, sys.argv[0] is "-c", so argv[1] is the track and argv[2] the album
        // name; argv[3] and argv[4], when present, are the picture file and the mime type stored
        // in the APIC front-cover frame (type 3), which need not match the bytes.
        const QString script = QStringLiteral(
            "import sys\n"
            "from mutagen.id3 import ID3, TALB, APIC\n"
            "t = ID3()\n"
            "t.add(TALB(encoding=3, text=[sys.argv[2]]))\n"
            "if len(sys.argv) > 3:\n"
            "    t.add(APIC(encoding=0, mime=sys.argv[4], type=3, desc='', data=open(sys.argv[3], 'rb').read()))\n"
            "t.save(sys.argv[1], v2_version=3)\n");
        QStringList args{QStringLiteral("-c"), script, track, albumName};
        // The picture and its mime type are passed together or not at all, so len(sys.argv) > 3 in
        // the script means both are present.
        if (!pictureFile.isEmpty())
            args << pictureFile << mime;
        const RunResult r = run(QStringLiteral(VIREO_PYTHON3), args);
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    }
    QJsonObject coverJson(const QStringList &extra = {})
    {
        // --json prints one JSON object per track, one per line; extra arguments such as a second
        // track add more lines, which this helper ignores.
        const RunResult r = runCli(QStringList{QStringLiteral("cover"), QStringLiteral("--json"), track} + extra);
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        // When there is no output, value(0) gives an empty array, fromJson gives a null document
        // and object() is empty, so later value() checks fail instead of crashing.
        return QJsonDocument::fromJson(r.out.split('\n').value(0)).object();
    }
};

// The frame says image/jpeg but the bytes are PNG: mime is taken from the content, stated_mime
// from the frame, and 320x240 is read from the picture itself.
TEST_F(CoverCli, EmbeddedPictureIsReportedByItsContent)
{
    // A PNG picture stored under the type "image/jpeg".
    const QString png = home.file(QStringLiteral("p.png"));
    writeFile(png, pngBytes(320, 240));
    tag(QStringLiteral("Best"), png, QStringLiteral("image/jpeg"));
    // Stops here when tag() skipped because mutagen is missing.
    if (testing::Test::IsSkipped())
        return;
    const QJsonObject o = coverJson();
    EXPECT_EQ(o.value(QStringLiteral("album")).toString(), QStringLiteral("Best"));
    EXPECT_EQ(o.value(QStringLiteral("cover")).toString(), QStringLiteral("embedded"));
    EXPECT_EQ(o.value(QStringLiteral("mime")).toString(), QStringLiteral("image/png"));
    EXPECT_EQ(o.value(QStringLiteral("stated_mime")).toString(), QStringLiteral("image/jpeg"));
    EXPECT_EQ(o.value(QStringLiteral("width")).toInt(), 320);
    EXPECT_EQ(o.value(QStringLiteral("height")).toInt(), 240);
}

TEST_F(CoverCli, AlbumFileBeatsFolderFileBeatsTag)
{
    const QString png = home.file(QStringLiteral("p.png"));
    writeFile(png, pngBytes(1, 1));
    tag(QStringLiteral("Best"), png, QStringLiteral("image/png"));
    if (testing::Test::IsSkipped())
        return;
    writeFile(album + QStringLiteral("/folder.jpg"), jpegBytes(500, 500));
    // With the tag picture and folder.jpg, the folder file wins.
    EXPECT_EQ(coverJson().value(QStringLiteral("cover")).toString(), album + QStringLiteral("/folder.jpg"));
    // Adding the album-named file must now win over both folder.jpg and the embedded picture.
    writeFile(album + QStringLiteral("/Best.jpg"), jpegBytes(600, 400));
    const QJsonObject o = coverJson();
    EXPECT_EQ(o.value(QStringLiteral("cover")).toString(), album + QStringLiteral("/Best.jpg"));
    EXPECT_EQ(o.value(QStringLiteral("mime")).toString(), QStringLiteral("image/jpeg"));
    EXPECT_EQ(o.value(QStringLiteral("width")).toInt(), 600);
    EXPECT_EQ(o.value(QStringLiteral("height")).toInt(), 400);

    // The text form without --json prints "cover:" and "picture:" lines; out is raw bytes, so the
    // album path is turned into UTF-8 before it is searched for.
    const RunResult text = runCli({QStringLiteral("cover"), track});
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_TRUE(text.out.contains("cover: " + album.toUtf8() + "/Best.jpg")) << text.out.constData();
    EXPECT_TRUE(text.out.contains("picture: image/jpeg 600x400")) << text.out.constData();
}

// No cover anywhere gives a JSON null; a folder.jpg that is not a picture is still chosen but
// carries picture_error; a missing second track makes the exit 1 with an error object on its own
// line.
TEST_F(CoverCli, NoCoverDamagedCoverAndMissingTrack)
{
    tag(QStringLiteral("Best"));
    if (testing::Test::IsSkipped())
        return;
    // Only TALB was written and no picture file exists yet, so cover is null rather than an empty
    // string.
    EXPECT_TRUE(coverJson().value(QStringLiteral("cover")).isNull());

    writeFile(album + QStringLiteral("/folder.jpg"), "this is not a picture");
    const QJsonObject o = coverJson();
    EXPECT_EQ(o.value(QStringLiteral("cover")).toString(), album + QStringLiteral("/folder.jpg"));
    // The file is still reported as the cover: choosing the file and decoding it are separate
    // steps, and the decode failure goes to picture_error.
    EXPECT_TRUE(o.value(QStringLiteral("picture_error")).toString().contains(QStringLiteral("not a JPEG")));

    const RunResult r = runCli({QStringLiteral("cover"), QStringLiteral("--json"), track,
                                album + QStringLiteral("/gone.mp3")});
    EXPECT_EQ(r.exitCode, 1); // one file could not be read
    // trimmed() drops the last newline so the split gives exactly two lines: the report for track
    // and the error for gone.mp3.
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(QJsonDocument::fromJson(lines[1]).object().value(QStringLiteral("error")).toString()
                    .contains(QStringLiteral("no such file")));
    // Exit 2 is for usage errors (no track, unknown option), unlike the exit 1 above for a file
    // that could not be read.
    EXPECT_EQ(runCli({QStringLiteral("cover")}).exitCode, 2);
    EXPECT_EQ(runCli({QStringLiteral("cover"), QStringLiteral("--bogus"), track}).exitCode, 2);
}

TEST_F(CoverCli, ExtractWritesThePictureWithTheExtensionOfWhatItIs)
{
    // A PNG stated as JPEG: the file it goes to says PNG.
    const QString png = home.file(QStringLiteral("p.png"));
    writeFile(png, pngBytes(64, 48));
    tag(QStringLiteral("Best"), png, QStringLiteral("image/jpeg"));
    // Snapshot taken after tagging, to show that extract leaves the track's bytes unchanged.
    const QByteArray track0 = readFile(track);
    const RunResult r = runCli({QStringLiteral("cover"), QStringLiteral("extract"), track, QStringLiteral("--json")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    // The default output sits next to the track, named folder plus the extension of the real
    // format: folder.png, not folder.jpg.
    EXPECT_EQ(o.value(QLatin1String("out")).toString(), album + QStringLiteral("/folder.png"));
    EXPECT_EQ(o.value(QLatin1String("mime")).toString(), u"image/png");
    // The written bytes are exactly the ones tagged in, with no re-encoding.
    EXPECT_EQ(readFile(album + QStringLiteral("/folder.png")), pngBytes(64, 48));
    EXPECT_EQ(readFile(track), track0);
    // Not over a file that is there, unless asked.
    const RunResult again = runCli({QStringLiteral("cover"), QStringLiteral("extract"), track});
    // folder.png now exists from the first run, so a second extract without --force exits 1 and
    // names the option.
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains("--force")) << again.err.constData();
    // A name of the user's: the right extension replaces the wrong one.
    const RunResult named = runCli({QStringLiteral("cover"), QStringLiteral("extract"), track, QStringLiteral("--out"),
                                    home.file(QStringLiteral("art.jpg"))});
    ASSERT_EQ(named.exitCode, 0) << named.err.constData();
    // art.jpg from --out is written as art.png because the content is PNG.
    EXPECT_EQ(readFile(home.file(QStringLiteral("art.png"))), pngBytes(64, 48));
    EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("art.jpg"))));
}

TEST_F(CoverCli, RemoveTakesThePictureOutAndUndoPutsItBack)
{
    const QString png = home.file(QStringLiteral("p.png"));
    writeFile(png, pngBytes(8, 8));
    tag(QStringLiteral("Best"), png, QStringLiteral("image/png"));
    // Snapshot with the picture still in place, compared after undo.
    const QByteArray before = readFile(track);
    const RunResult r = runCli({QStringLiteral("cover"), QStringLiteral("remove"), track});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // After remove, the JSON report shows no cover but keeps the album name, so only the APIC
    // frame went.
    const QJsonObject after = coverJson();
    EXPECT_TRUE(after.value(QLatin1String("cover")).isNull());
    EXPECT_EQ(after.value(QLatin1String("album")).toString(), u"Best"); // the other frames stay
    // Nothing left to remove or extract: said, and the exit status says so.
    EXPECT_EQ(runCli({QStringLiteral("cover"), QStringLiteral("remove"), track}).exitCode, 1);
    const RunResult none = runCli({QStringLiteral("cover"), QStringLiteral("extract"), track});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.err.contains("no embedded picture")) << none.err.constData();
    // Only the first remove changed the track; undo returning it to the exact bytes of before
    // shows the later failed remove and extract left nothing in between.
    const RunResult undo = runCli({QStringLiteral("undo")});
    ASSERT_EQ(undo.exitCode, 0) << undo.err.constData();
    EXPECT_EQ(readFile(track), before);
    // extract with no track is a usage error: exit 2.
    EXPECT_EQ(runCli({QStringLiteral("cover"), QStringLiteral("extract")}).exitCode, 2);
}

} // namespace
