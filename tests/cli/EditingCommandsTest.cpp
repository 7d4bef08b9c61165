// vireo-cli rename, bulk and undo, black box over a scanned library of real
// MP3 files: what they write is read back by mutagen, and undo restores
// every file byte for byte.
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace vireo::test;

namespace {

// Makes four MP3s tagged with mid3v2 in two folders, three by one artist over two albums, scans
// them, then checks rename, bulk and undo from the outside. before keeps each file's bytes as
// made, so a test can prove a file was untouched or that undo restored it exactly. frame() reads
// one ID3v2 text frame back with mutagen, and v1Tail() gives the last 128 bytes, where an ID3v1
// tag would sit.
class EditingCli : public ::testing::Test {
protected:
    TempProgramFolder home;
    QString music;
    // files and before are filled in the same loop in songs[] order: files[0..2] are by 歌手 (two on
    // 一枚目, one on 二枚目), files[3] by Other, and before[i] belongs to files[i].
    QStringList files;
    QList<QByteArray> before;
    void SetUp() override
    {
        if (!haveMutagen())
            GTEST_SKIP() << "mutagen missing";
        music = home.file(QStringLiteral("music"));
        const struct { const char *name, *artist, *album, *title; } songs[] = {
            {"a/1.mp3", "歌手", "一枚目", "朝"}, {"a/2.mp3", "歌手", "一枚目", "昼"},
            {"a/3.mp3", "歌手", "二枚目", "夜"}, {"b/1.mp3", "Other", "X", "Y"}};
        for (const auto &s : songs) {
            const QString path = music + QLatin1Char('/') + QString::fromUtf8(s.name);
            // Silent frames first, then mid3v2 adds the tag: -a artist, -A album, -t title.
            writeFile(path, silentMpegFrames(3));
            const RunResult r = run(QStringLiteral(VIREO_MID3V2),
                                    {QStringLiteral("-a"), QString::fromUtf8(s.artist), QStringLiteral("-A"),
                                     QString::fromUtf8(s.album), QStringLiteral("-t"), QString::fromUtf8(s.title), path});
            ASSERT_EQ(r.exitCode, 0) << r.err.constData();
            files.append(path);
            // Read after tagging, so the snapshot includes the tag as mid3v2 wrote it.
            before.append(readFile(path));
        }
        // Scanning lets rename and bulk find the files through the library by artist and album.
        const RunResult scan = runCli({QStringLiteral("scan"), music});
        ASSERT_EQ(scan.exitCode, 0) << scan.err.constData();
    }
    // The script prints the frame's first text or an empty line when the frame is absent;
    // trimmed() drops the newline, so a missing frame returns an empty string. The id is pasted in
    // with arg, for example 'TPE1' in t['TPE1'].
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
    // An ID3v1 tag takes the last 128 bytes and begins with "TAG".
    QByteArray v1Tail(const QString &path) { return readFile(path).right(128); }
};

TEST_F(EditingCli, RenameArtistThenUndo)
{
    const RunResult r = runCli({QStringLiteral("rename"), QStringLiteral("artist"), QStringLiteral("歌手"),
                                QStringLiteral("新しい歌手")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // Only the three files by 歌手 are written.
    EXPECT_TRUE(r.out.contains("3 of 3 files written"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(frame(files[i], "TPE1"), u"新しい歌手");
        // The name goes into the tags each file has: no file gains an ID3v1 tag.
        EXPECT_EQ(v1Tail(files[i]).startsWith("TAG"), before[i].right(128).startsWith("TAG"));
    }
    // The file by another artist keeps its name.
    EXPECT_EQ(frame(files[3], "TPE1"), u"Other");
    const RunResult list = runCli({QStringLiteral("undo"), QStringLiteral("--list"), QStringLiteral("--json")});
    ASSERT_EQ(list.exitCode, 0);
    const QJsonArray entries = QJsonDocument::fromJson(list.out).array();
    ASSERT_EQ(entries.size(), 1);
    // The three files changed by rename form one undo entry, not three.
    EXPECT_EQ(entries[0].toObject().value(QLatin1String("files")).toInt(), 3);

    const RunResult undo = runCli({QStringLiteral("undo")});
    ASSERT_EQ(undo.exitCode, 0) << undo.err.constData();
    for (int i = 0; i < files.size(); ++i)
        EXPECT_EQ(readFile(files[i]), before[i]);
    // The library followed the files back.
    const RunResult rows = runCli({QStringLiteral("list")});
    // list reads the library, not the files, so this shows the library was brought back together
    // with the files.
    EXPECT_TRUE(QString::fromUtf8(rows.out).contains(u"歌手"));
    EXPECT_FALSE(QString::fromUtf8(rows.out).contains(u"新しい歌手"));
    EXPECT_NE(runCli({QStringLiteral("undo")}).exitCode, 0); // nothing left
}

TEST_F(EditingCli, RenameAlbumTouchesOnlyThatAlbum)
{
    // rename album takes the artist, the old album and the new name; only the two files on 一枚目
    // change, not the artist's other album.
    const RunResult r = runCli({QStringLiteral("rename"), QStringLiteral("album"), QStringLiteral("歌手"),
                                QStringLiteral("一枚目"), QStringLiteral("First")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(frame(files[0], "TALB"), u"First");
    EXPECT_EQ(frame(files[1], "TALB"), u"First");
    EXPECT_EQ(frame(files[2], "TALB"), u"二枚目");
    // An artist the library does not have is refused with a non-zero exit.
    EXPECT_NE(runCli({QStringLiteral("rename"), QStringLiteral("artist"), QStringLiteral("Nobody"),
                      QStringLiteral("X")}).exitCode, 0);
}

TEST_F(EditingCli, BulkNumbersFilesAndSetsAlbum)
{
    // Files are numbered in the order given, not path order: files[2] gets 299 and files[0] 300.
    const RunResult r = runCli({QStringLiteral("bulk"), files[2], files[0], QStringLiteral("--album"),
                                QStringLiteral("Best"), QStringLiteral("--number-from"), QStringLiteral("299"),
                                QStringLiteral("--encoding"), QStringLiteral("Unicode")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(frame(files[2], "TRCK"), u"299");
    EXPECT_EQ(frame(files[0], "TRCK"), u"300");
    EXPECT_EQ(frame(files[0], "TALB"), u"Best");
    // Title is kept because only the album and number were given.
    EXPECT_EQ(frame(files[0], "TIT2"), u"朝");
    // files[1] was not given and keeps its album.
    EXPECT_EQ(frame(files[1], "TALB"), u"一枚目");
}

TEST_F(EditingCli, BulkSetsTheAlbumArtistAndDiscThenUndoPutsEveryByteBack)
{
    const RunResult r = runCli({QStringLiteral("bulk"), files[0], files[1], QStringLiteral("--album-artist"),
                                QStringLiteral("歌手とバンド"), QStringLiteral("--disc"), QStringLiteral("1/2")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    for (int i : {0, 1}) {
        EXPECT_EQ(frame(files[i], "TPE2"), u"歌手とバンド");
        EXPECT_EQ(frame(files[i], "TPOS"), u"1/2");
        EXPECT_EQ(frame(files[i], "TPE1"), u"歌手"); // the boxes not given stay as they are
        EXPECT_EQ(frame(files[i], "TALB"), u"一枚目");
    }
    EXPECT_EQ(readFile(files[2]), before[2]);
    // --disc x is refused as a usage error (2); the undo after it still restores the first bulk,
    // so the refused run left nothing to undo.
    EXPECT_EQ(runCli({QStringLiteral("bulk"), files[0], QStringLiteral("--disc"), QStringLiteral("x")}).exitCode, 2);
    const RunResult undo = runCli({QStringLiteral("undo")});
    ASSERT_EQ(undo.exitCode, 0) << undo.err.constData();
    EXPECT_EQ(readFile(files[0]), before[0]);
    EXPECT_EQ(readFile(files[1]), before[1]);
}

TEST_F(EditingCli, BulkRefusesLossyAnsiAndMissingFiles)
{
    // "ANSI" chosen: the tag code page cannot hold the name, and nothing is written.
    const RunResult lossy = runCli({QStringLiteral("bulk"), files[0], QStringLiteral("--artist"),
                                    QStringLiteral("Beyoncé ☃"), QStringLiteral("--encoding"), QStringLiteral("ANSI")});
    EXPECT_EQ(lossy.exitCode, 2);
    EXPECT_EQ(readFile(files[0]), before[0]);
    // No choice: the frame gets an encoding that holds the name.
    const RunResult whole = runCli({QStringLiteral("bulk"), files[0], QStringLiteral("--artist"),
                                    QStringLiteral("Beyoncé ☃")});
    EXPECT_EQ(whole.exitCode, 0) << whole.err.constData();
    EXPECT_EQ(frame(files[0], "TPE1"), u"Beyoncé ☃");
    const RunResult missing = runCli({QStringLiteral("bulk"), music + QStringLiteral("/nope.mp3"),
                                      QStringLiteral("--artist"), QStringLiteral("A")});
    // A missing file is an error while running (1), not a usage error.
    EXPECT_EQ(missing.exitCode, 1);
    // bulk with no field to set is a usage error: exit 2.
    EXPECT_EQ(runCli({QStringLiteral("bulk"), files[0]}).exitCode, 2);
}

} // namespace

// Each command runs first on a terminal, where the output holds progress lines that start with
// carriage return and ESC [K, then piped, where stderr stays empty and stdout has no carriage
// return. Undo between the two runs puts the files back so the piped run makes the same change.
TEST_F(EditingCli, LongSavesShowAProgressLineOnATerminalOnly)
{
    // The piped runs are not undone, so the order matters: the third command finds 別の歌手 only
    // because the second command's piped run left it in place.
    const QList<QStringList> commands = {
        QStringList{QStringLiteral("bulk")} + files + QStringList{QStringLiteral("--year"), QStringLiteral("2001")},
        {QStringLiteral("rename"), QStringLiteral("artist"), QStringLiteral("歌手"), QStringLiteral("別の歌手")},
        {QStringLiteral("rename"), QStringLiteral("album"), QStringLiteral("別の歌手"), QStringLiteral("一枚目"),
         QStringLiteral("最初")},
    };
    for (const QStringList &c : commands) {
        const RunResult tty = runCliOnTerminal(c, {QStringLiteral("VIREO_HOME=") + home.path()});
        ASSERT_EQ(tty.exitCode, 0) << tty.out.constData();
        // For bulk this looks for "\r\x1b[Kbulk ": return, erase to end of line, then the command
        // name and a space.
        EXPECT_TRUE(tty.out.contains("\r\x1b[K" + c.first().toUtf8() + ' ')) << tty.out.constData();
        EXPECT_TRUE(tty.out.contains("files written")) << tty.out.constData();
        // Undo so the piped run starts from the same files as the terminal run.
        ASSERT_EQ(runCli({QStringLiteral("undo")}).exitCode, 0);
        const RunResult piped = runCli(c);
        ASSERT_EQ(piped.exitCode, 0) << piped.err.constData();
        EXPECT_TRUE(piped.err.isEmpty()) << piped.err.constData();
        EXPECT_FALSE(piped.out.contains('\r'));
    }
}
