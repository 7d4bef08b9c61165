// The tag tools from the command line, black box over a scanned library of
// real MP3 files: previews change nothing, runs are read back by mutagen,
// the library and the playlists follow moved files without a scan, and undo
// takes a run back byte for byte.
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace vireo::test;

namespace {

// Fixture shared by every test here: it builds three tagged MP3 files, one playlist and the two
// folder settings, then scans, so each test starts from a library whose caches already hold these
// files.
class TagToolsCli : public ::testing::Test {
protected:
    // Everything the fixture makes lies under this folder, so each test gets its own music and
    // lists folders and its own settings.
    TempProgramFolder home;
    QString music, lists;
    // Filled in the order of songs below (in/a, in/b, other/c), and the tests index it by that
    // order.
    QStringList files;
    void SetUp() override
    {
        // Tags are written with mid3v2 and read back with Python mutagen, so without mutagen no
        // test here can run.
        if (!haveMutagen())
            GTEST_SKIP() << "mutagen missing";
        music = home.file(QStringLiteral("music"));
        lists = home.file(QStringLiteral("lists"));
        // The first two songs share artist and album, so "%artist%" names clash and "%album%" puts
        // both in one folder. The artist is half-width kana and the album full-width letters, for
        // the width tool. The titles differ in case, for the case tool. TCOM is set so tests can
        // check that a tool leaves frames outside its fields alone.
        const struct { const char *name, *artist, *album, *title, *track; } songs[] = {
            {"in/a.mp3", "ｶﾞｲﾄﾞ", "ＡＢＣ", "the first song", "1"},
            {"in/b.mp3", "ｶﾞｲﾄﾞ", "ＡＢＣ", "THE SECOND SONG", "2"},
            {"other/c.mp3", "Other", "X", "c", "1"}};
        for (const auto &s : songs) {
            const QString path = music + QLatin1Char('/') + QString::fromUtf8(s.name);
            // Three silent MPEG frames give mid3v2 a real MP3 file to tag.
            writeFile(path, silentMpegFrames(3));
            const RunResult r = run(QStringLiteral(VIREO_MID3V2),
                                    {QStringLiteral("-a"), QString::fromUtf8(s.artist), QStringLiteral("-A"),
                                     QString::fromUtf8(s.album), QStringLiteral("-t"), QString::fromUtf8(s.title),
                                     QStringLiteral("-T"), QString::fromUtf8(s.track), QStringLiteral("--TCOM"),
                                     QStringLiteral("作曲"), path});
            ASSERT_EQ(r.exitCode, 0) << r.err.constData();
            files.append(path);
        }
        // Entries are relative to the lists folder and end in CRLF; it names a and c but not b, so
        // the move test can check that listed entries are rewritten with their form and line ends
        // kept.
        writeFile(lists + QStringLiteral("/l.m3u"), "../music/in/a.mp3\r\n../music/other/c.mp3\r\n");
        // MP3Dir is the library root that --library works on, and MP3FavDir is where the playlists
        // are looked for; both get a trailing slash.
        for (const auto &[key, value] : {std::pair{"MP3Dir", music + u'/'}, std::pair{"MP3FavDir", lists + u'/'}})
            ASSERT_EQ(runCli({QStringLiteral("settings"), QStringLiteral("set"), QLatin1String(key), value}).exitCode, 0);
        // The scan fills the caches that list, --library and the moves read from.
        const RunResult scan = runCli({QStringLiteral("scan"), music});
        ASSERT_EQ(scan.exitCode, 0) << scan.err.constData();
    }
    // Returns the first text value of one ID3 frame, or an empty string when the frame is absent;
    // both %1 in the script are replaced by the frame id.
    QString frame(const QString &path, const char *id)
    {
        const RunResult r = run(QStringLiteral(VIREO_PYTHON3),
                                {QStringLiteral("-c"),
                                 QStringLiteral("import sys; from mutagen.id3 import ID3; t = ID3(sys.argv[1]); "
                                                "print(t['%1'].text[0] if '%1' in t else '')").arg(QLatin1String(id)),
                                 path});
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        return QString::fromUtf8(r.out).trimmed();
    }
    // On a parse error the failure is recorded and an empty object comes back, so the test's later
    // checks fail instead of stopping.
    QJsonObject json(const RunResult &r)
    {
        QJsonParseError e;
        const QJsonDocument d = QJsonDocument::fromJson(r.out, &e);
        EXPECT_EQ(e.error, QJsonParseError::NoError) << r.out.constData();
        return d.object();
    }
    // Library contents as full paths, from the caches rather than the disk. Blank lines parse to
    // empty objects and are skipped. The list is sorted so tests can compare it with any order;
    // for example "/X/c.mp3" sorts before "/ＡＢＣ/a.mp3" because X (U+0058) comes before Ａ (U+FF21).
    QStringList libraryPaths()
    {
        const RunResult r = runCli({QStringLiteral("list"), QStringLiteral("--json")});
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        QStringList out; // one object a line
        for (const QByteArray &line : r.out.split('\n')) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            if (!o.isEmpty())
                out.append(o.value(QStringLiteral("folder")).toString() + u'/' + o.value(QStringLiteral("file")).toString());
        }
        out.sort();
        return out;
    }
};

} // namespace

TEST_F(TagToolsCli, DryRunPrintsThePreviewAndChangesNothing)
{
    const QByteArray before = readFile(files[0]);
    // "%track:2%" pads the track to two digits: track "1" becomes "01", so a.mp3 is previewed as
    // "01 the first song.mp3".
    const RunResult r = runCli({QStringLiteral("name-from-tags"), QStringLiteral("%track:2% %title%"),
                                music + QStringLiteral("/in"), QStringLiteral("--dry-run"), QStringLiteral("--json")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QJsonObject o = json(r);
    EXPECT_EQ(o.value(QLatin1String("tool")).toString(), u"name-from-tags");
    // Both files in "in" would be renamed, so two changes.
    EXPECT_EQ(o.value(QLatin1String("changes")).toInt(), 2);
    const QJsonObject first = o.value(QLatin1String("files")).toArray().first().toObject();
    EXPECT_EQ(first.value(QLatin1String("path")).toString(), files[0]);
    EXPECT_EQ(first.value(QLatin1String("new_path")).toString(), music + QStringLiteral("/in/01 the first song.mp3"));
    EXPECT_EQ(first.value(QLatin1String("state")).toString(), u"change");
    EXPECT_EQ(readFile(files[0]), before);
    // A preview writes no undo record, so the list stays empty.
    EXPECT_TRUE(runCli({QStringLiteral("undo"), QStringLiteral("--list")}).out.isEmpty());

    // Without --json the preview prints one readable line per field change, old and new text
    // quoted.
    const RunResult text = runCli({QStringLiteral("case"), QStringLiteral("title"), files[1], QStringLiteral("--dry-run")});
    ASSERT_EQ(text.exitCode, 0) << text.err.constData();
    EXPECT_TRUE(text.out.contains("title: \"THE SECOND SONG\" -> \"The Second Song\"")) << text.out.constData();
}

TEST_F(TagToolsCli, MoveFollowsInTheLibraryAndPlaylistsAndUndoesByteForByte)
{
    QList<QByteArray> before;
    for (const QString &f : files)
        before.append(readFile(f));
    const QByteArray playlist = readFile(lists + QStringLiteral("/l.m3u"));
    // Each library file goes to music/<album>/ and keeps its name: a and b to ＡＢＣ, c to X.
    const RunResult r = runCli({QStringLiteral("move"), QStringLiteral("%album%"), QStringLiteral("--library")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData() << r.out.constData();
    EXPECT_TRUE(r.out.contains("3 of 3 files moved"));
    const QStringList moved = {music + QStringLiteral("/X/c.mp3"), music + QStringLiteral("/ＡＢＣ/a.mp3"),
                               music + QStringLiteral("/ＡＢＣ/b.mp3")};
    // No scan in between: the library's caches hold the new paths.
    EXPECT_EQ(libraryPaths(), moved);
    // The emptied source folder "in" is expected to be gone.
    EXPECT_FALSE(QFileInfo::exists(music + QStringLiteral("/in")));
    // Only the paths change in the playlist: the entries stay relative, in the same order and with
    // CRLF.
    EXPECT_EQ(readFile(lists + QStringLiteral("/l.m3u")), "../music/ＡＢＣ/a.mp3\r\n../music/X/c.mp3\r\n");

    const RunResult undo = runCli({QStringLiteral("undo"), QStringLiteral("--json")});
    ASSERT_EQ(undo.exitCode, 0) << undo.err.constData();
    // One moved entry per file taken back.
    EXPECT_EQ(json(undo).value(QLatin1String("moved")).toArray().size(), 3);
    for (qsizetype i = 0; i < files.size(); ++i)
        EXPECT_EQ(readFile(files[i]), before[i]);
    EXPECT_EQ(readFile(lists + QStringLiteral("/l.m3u")), playlist);
    QStringList original = files;
    original.sort();
    EXPECT_EQ(libraryPaths(), original);
    // The user may keep playlists as they are.
    ASSERT_EQ(runCli({QStringLiteral("move"), QStringLiteral("%album%"), files[0], QStringLiteral("--no-playlists")}).exitCode, 0);
    EXPECT_EQ(readFile(lists + QStringLiteral("/l.m3u")), playlist);
}

TEST_F(TagToolsCli, TextToolsWriteOnlyTheirFields)
{
    // Expected result: the half-width kana artist ｶﾞｲﾄﾞ becomes full-width ガイド, and the full-width
    // album ＡＢＣ becomes ABC.
    ASSERT_EQ(runCli({QStringLiteral("width"), QStringLiteral("half"), QStringLiteral("--kana"), QStringLiteral("--library"),
                      QStringLiteral("--fields"), QStringLiteral("artist,album")}).exitCode, 0);
    // Title case on the title only: "the first song" becomes "The First Song" and "THE SECOND
    // SONG" becomes "The Second Song".
    ASSERT_EQ(runCli({QStringLiteral("case"), QStringLiteral("title"), QStringLiteral("--library"),
                      QStringLiteral("--fields"), QStringLiteral("title")}).exitCode, 0);
    // Runs after the case step, so "The First Song" matches "^the (.*) song$" only because of
    // --ignore-case. \1 captures "First", which becomes the whole title.
    const RunResult replace = runCli({QStringLiteral("replace"), files[0], QStringLiteral("--find"), QStringLiteral("^the (.*) song$"),
                                      QStringLiteral("--with"), QStringLiteral("\\1"), QStringLiteral("--regex"),
                                      QStringLiteral("--ignore-case"), QStringLiteral("--fields"), QStringLiteral("title")});
    ASSERT_EQ(replace.exitCode, 0) << replace.err.constData();
    EXPECT_EQ(frame(files[0], "TPE1"), u"ガイド");
    EXPECT_EQ(frame(files[0], "TALB"), u"ABC");
    EXPECT_EQ(frame(files[0], "TIT2"), u"First");
    EXPECT_EQ(frame(files[1], "TIT2"), u"The Second Song");
    // No text tool was given the composer field, so TCOM keeps the text set in SetUp.
    EXPECT_EQ(frame(files[1], "TCOM"), u"作曲");
    // The title is taken from the file name without its extension: "c".
    ASSERT_EQ(runCli({QStringLiteral("tags-from-name"), QStringLiteral("%title%"), files[2]}).exitCode, 0);
    EXPECT_EQ(frame(files[2], "TIT2"), u"c");
    // The expected "6/6" for b comes from numbering a as 5 and b as 6, with the total written
    // equal to the last number.
    ASSERT_EQ(runCli({QStringLiteral("number"), music + QStringLiteral("/in"), QStringLiteral("--total"),
                      QStringLiteral("--start"), QStringLiteral("5")}).exitCode, 0);
    EXPECT_EQ(frame(files[1], "TRCK"), u"6/6");
}

TEST_F(TagToolsCli, CollisionsAndBadInputChangeNothing)
{
    // Both files of "in" get one name: refused with the list, exit 1.
    const RunResult clash = runCli({QStringLiteral("name-from-tags"), QStringLiteral("%artist%"), music + QStringLiteral("/in")});
    EXPECT_EQ(clash.exitCode, 1);
    EXPECT_TRUE(clash.err.contains("duplicate")) << clash.err.constData();
    EXPECT_TRUE(QFileInfo::exists(files[0]) && QFileInfo::exists(files[1]));
    // The preview of that run ends with the same status, the collision listed.
    for (const bool json : {false, true}) {
        QStringList args{QStringLiteral("name-from-tags"), QStringLiteral("%artist%"), music + QStringLiteral("/in"),
                         QStringLiteral("--dry-run")};
        if (json)
            args.append(QStringLiteral("--json"));
        const RunResult preview = runCli(args);
        EXPECT_EQ(preview.exitCode, 1) << json;
        EXPECT_TRUE(preview.out.contains("conflict")) << preview.out.constData();
    }
    EXPECT_TRUE(QFileInfo::exists(files[0]) && QFileInfo::exists(files[1]));
    // Each entry must exit 2, and its error text must contain "says", which names the problem: an
    // unknown field, a template with no field, a bad regex, a zero start, a root that does not
    // exist, or a replacement character that is refused.
    const struct {
        QStringList args;
        const char *says;
    } bad[] = {
        {{QStringLiteral("name-from-tags"), QStringLiteral("%artst%"), files[0]}, "%artst%"},
        {{QStringLiteral("move"), QStringLiteral(" / "), files[0]}, "%artist%"},
        {{QStringLiteral("replace"), files[0], QStringLiteral("--find"), QStringLiteral("("),
          QStringLiteral("--regex")},
         "regular expression"},
        {{QStringLiteral("number"), files[0], QStringLiteral("--start"), QStringLiteral("0")}, "start number"},
        {{QStringLiteral("move"), QStringLiteral("%album%"), files[0], QStringLiteral("--root"),
          home.file(QStringLiteral("nowhere"))},
         "nowhere"},
        {{QStringLiteral("name-from-tags"), QStringLiteral("%title%"), files[0], QStringLiteral("--replace-char"),
          QStringLiteral(":")},
         "one character"},
    };
    for (const auto &b : bad) {
        const RunResult r = runCli(b.args);
        EXPECT_EQ(r.exitCode, 2) << b.args.join(u' ').toStdString();
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(QString::fromUtf8(b.says))) << r.err.constData();
    }
    // Exit 2 for a usage error (nothing to work on), but exit 1 when a named file does not exist.
    EXPECT_EQ(runCli({QStringLiteral("case"), QStringLiteral("title")}).exitCode, 2); // neither files nor --library
    EXPECT_EQ(runCli({QStringLiteral("case"), QStringLiteral("title"), home.file(QStringLiteral("none.mp3"))}).exitCode, 1);
    // None of the refused runs above left an undo record.
    EXPECT_TRUE(runCli({QStringLiteral("undo"), QStringLiteral("--list")}).out.isEmpty());
}
