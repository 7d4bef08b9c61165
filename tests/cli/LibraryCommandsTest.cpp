// vireo-cli scan, rebuild, list, export-csv and compilation, black box, on a
// real folder of MP3 files tagged by mutagen and by hand.
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace vireo::test;

namespace {

// Builds a 128-byte ID3v1 tag. The title sits at offset 3 and the artist at 33, each in a 30-byte
// field, the track at 126 and the genre at 127. The caller keeps title and artist within their 30
// bytes.
QByteArray id3v1(const QByteArray &title, const QByteArray &artist, int track, int genre)
{
    // The zero base pads unused field bytes and leaves byte 125 at zero. A zero there, followed by
    // a track byte at 126, is the ID3v1.1 layout that the list later reports as "ID3v1.1".
    QByteArray b(128, '\0');
    b.replace(0, 3, "TAG");
    b.replace(3, title.size(), title);
    b.replace(33, artist.size(), artist);
    b[126] = char(track);
    b[127] = char(genre);
    return b;
}

// Each test gets a fresh program folder holding a music tree of three MP3 files and one picture:
// an ID3v2 file in a non-ASCII folder (tagged only when mutagen is present), an ID3v1-only file
// with an upper-case extension, and an untagged file in a subfolder.
class LibraryCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        music = home.file(QStringLiteral("music"));
        tagged = music + QStringLiteral("/日本/01 曲.mp3");
        writeFile(tagged, silentMpegFrames(3));
        // Without mutagen this file stays as bare frames, which is why later expectations branch
        // on haveMutagen().
        if (haveMutagen()) {
            // The title holds a comma and double quotes, and the tab-separated list must carry
            // them through verbatim.
            const RunResult r = run(QStringLiteral(VIREO_MID3V2),
                                    {QStringLiteral("-t"), QStringLiteral("タイトル, \"一\""), QStringLiteral("-a"),
                                     QStringLiteral("歌手"), QStringLiteral("-A"), QStringLiteral("Best"),
                                     QStringLiteral("-T"), QStringLiteral("2"), tagged});
            ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        }
        v1only = music + QStringLiteral("/v1.MP3");
        // Track 5 and genre 17 show up in the expected list row as "5" and "Rock".
        writeFile(v1only, silentMpegFrames(2) + id3v1("Old", "\x83\x41", 5, 17));
        untagged = music + QStringLiteral("/sub/none.mp3");
        writeFile(untagged, silentMpegFrames(2));
        // Not an MP3, so the scans below count three tracks and skip it.
        writeFile(music + QStringLiteral("/sub/cover.jpg"), "not music");
    }
    RunResult cli(const QStringList &args) { return runCli(args); }
    // Splits on '\n' and drops only the empty piece after a final newline. For example, "a\nb\n"
    // gives two lines, and empty output gives an empty list.
    static QList<QByteArray> lines(const QByteArray &out)
    {
        QList<QByteArray> l = out.split('\n');
        if (!l.isEmpty() && l.last().isEmpty())
            l.removeLast();
        return l;
    }
    // Returns the text after the first "key: " line. For example, "tracks: 3" with key "tracks"
    // gives "3". A missing key gives an empty QString, which matches no expected count.
    static QString value(const QByteArray &out, const char *key)
    {
        for (const QByteArray &l : lines(out))
            if (l.startsWith(QByteArray(key) + ": "))
                return QString::fromUtf8(l.mid(qstrlen(key) + 2));
        return QString();
    }

    TempProgramFolder home;
    QString music, tagged, v1only, untagged;
};

TEST_F(LibraryCli, ScanReadsOnceThenTrustsTheCaches)
{
    RunResult r = cli({QStringLiteral("scan"), music});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.constData(); // no progress when stderr is not a terminal
    EXPECT_EQ(value(r.out, "tracks"), QStringLiteral("3"));
    EXPECT_EQ(value(r.out, "found"), QStringLiteral("3"));
    EXPECT_EQ(value(r.out, "read from tags"), QStringLiteral("3"));
    EXPECT_FALSE(value(r.out, "elapsed").isEmpty());
    EXPECT_TRUE(QFile::exists(home.file(QStringLiteral("vireo.3dt"))));
    // The ID3v2 cache file is only required when mutagen has tagged a file.
    EXPECT_TRUE(QFile::exists(home.file(QStringLiteral("vireo.2dt"))) || !haveMutagen());

    r = cli({QStringLiteral("scan"), music});
    ASSERT_EQ(r.exitCode, 0);
    // The file with no tag is in neither cache, so it is read again.
    EXPECT_EQ(value(r.out, "read from tags"), QStringLiteral("1"));
    EXPECT_EQ(value(r.out, "from caches"), QStringLiteral("2"));

    // Rebuild ignores both caches and reads all three files' tags again.
    r = cli({QStringLiteral("rebuild"), music});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(value(r.out, "read from tags"), QStringLiteral("3"));
    EXPECT_EQ(value(r.out, "tracks"), QStringLiteral("3"));
}

// The same counts as one JSON object, for scripts.
TEST_F(LibraryCli, ScanAndRebuildPrintTheirCountsAsJson)
{
    // The second folder is never created. It must come back in missing_folders spelled exactly as
    // the ini gives it, trailing slash included.
    const QString gone = home.file(QStringLiteral("unplugged"));
    writeFile(home.file(QStringLiteral("vireo.ini")),
              QStringLiteral("[MP3Param]\r\nMP3Dir=%1/\r\nMoreMP3Dirs=%2/\r\n").arg(music, gone).toUtf8());
    // Both runs share one program folder. Scan runs first with no caches, and rebuild then
    // bypasses the caches it left, so from_caches is 0 in both.
    for (const char *command : {"scan", "rebuild"}) {
        const RunResult r = cli({QString::fromLatin1(command), QStringLiteral("--json")});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        QJsonParseError e;
        const QJsonObject o = QJsonDocument::fromJson(r.out, &e).object();
        ASSERT_EQ(e.error, QJsonParseError::NoError) << r.out.constData();
        EXPECT_EQ(o.value(QStringLiteral("tracks")).toInt(), 3) << command;
        EXPECT_EQ(o.value(QStringLiteral("found")).toInt(), 3) << command;
        EXPECT_EQ(o.value(QStringLiteral("read_from_tags")).toInt(), 3) << command;
        EXPECT_EQ(o.value(QStringLiteral("from_caches")).toInt(), 0) << command;
        EXPECT_EQ(o.value(QStringLiteral("cancelled")), QJsonValue(false)) << command;
        EXPECT_TRUE(o.value(QStringLiteral("elapsed")).isDouble()) << command;
        EXPECT_EQ(o.value(QStringLiteral("missing_folders")).toArray(), QJsonArray{gone + u'/'}) << command;
    }
}

// With no folder argument and no ini the command is a usage error (exit 2). With MP3Dir set it
// scans that folder. A folder that does not exist fails with a nonzero exit and a message.
TEST_F(LibraryCli, ScanUsesTheMusicFolderSetting)
{
    RunResult r = cli({QStringLiteral("scan")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(QStringLiteral("no music folder is set"))) << r.err.constData();
    writeFile(home.file(QStringLiteral("vireo.ini")),
              QStringLiteral("[MP3Param]\r\nMP3Dir=%1/\r\n").arg(music).toUtf8());
    r = cli({QStringLiteral("scan")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(value(r.out, "tracks"), QStringLiteral("3"));
    r = cli({QStringLiteral("scan"), home.file(QStringLiteral("nothing-here"))});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_FALSE(r.err.isEmpty());
}

TEST_F(LibraryCli, ListShowsTheTrackListRows)
{
    ASSERT_EQ(cli({QStringLiteral("scan"), music}).exitCode, 0);
    RunResult r = cli({QStringLiteral("list")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // A header line names the cells by the JSON keys.
    ASSERT_FALSE(lines(r.out).isEmpty());
    EXPECT_EQ(lines(r.out).first(),
              "lyrics\tfolder\tfile\ttrack\ttitle\tartist\talbum\tyear\tgenre\tcomment\ttag_info");
    // Each data row must have exactly 11 cells. The lyrics cell is dropped and the rest are joined
    // by '|', then sorted, because row order is not checked.
    QStringList rows;
    for (const QByteArray &l : lines(r.out).mid(1)) {
        const QStringList cells = QString::fromUtf8(l).split(u'\t');
        ASSERT_EQ(cells.size(), 11) << l.constData();
        rows.append(cells.mid(1).join(u'|'));
    }
    rows.sort();
    // The file without tags is in neither cache, so a new run does not know it.
    QStringList expected = {
        music + QStringLiteral("|v1.MP3|5|Old|ア|||Rock||ID3v1.1"),
    };
    // The ID3v2 file's row exists only when mutagen wrote its tag.
    if (haveMutagen())
        expected.append(music + QStringLiteral("/日本|01 曲.mp3|2|タイトル, \"一\"|歌手|Best||||ID3v2.4utf8"));
    expected.sort();
    EXPECT_EQ(rows.join(u'\n').toStdString(), expected.join(u'\n').toStdString());

    // The same rows as JSON, keyed by English words; --columns keys them by
    // the track list's column captions, for scripts written against those.
    const QStringList englishKeys = {"lyrics", "folder", "file", "track", "title", "artist",
                                     "album", "year", "genre", "comment", "tag_info", "image"};
    const QStringList captionKeys = {"歌詞", "フォルダ名", "ファイル名", "Track", "タイトル", "アーティスト",
                                     "アルバム", "Year", "Genre", "Comment", "ID3Info", "image"};
    // Runs once with the English keys and once with --columns, which swaps in the caption keys.
    // --v1 puts the ID3v1 reading first.
    for (const bool columns : {false, true}) {
        QStringList list = {QStringLiteral("list"), QStringLiteral("--json"), QStringLiteral("--v1")};
        if (columns)
            list.append(QStringLiteral("--columns"));
        r = cli(list);
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        const QStringList &keys = columns ? captionKeys : englishKeys;
        QStringList jsonRows;
        for (const QByteArray &l : lines(r.out)) {
            QJsonParseError e;
            const QJsonObject o = QJsonDocument::fromJson(l, &e).object();
            ASSERT_EQ(e.error, QJsonParseError::NoError) << l.constData();
            // QJsonObject::keys() comes back sorted, so the expected keys are sorted to compare.
            QStringList sortedKeys = keys;
            sortedKeys.sort();
            EXPECT_EQ(o.keys(), sortedKeys);
            EXPECT_TRUE(o.value(QStringLiteral("image")).isDouble());
            QStringList cells;
            // Cells 1 to 10 skip lyrics and image, so each row lines up with the tab-separated
            // rows above.
            for (qsizetype c = 1; c < 11; ++c)
                cells.append(o.value(keys[c]).toString());
            jsonRows.append(cells.join(u'|'));
            // keys[2] is the file-name key in either keying. Under --v1 the ID3v2-only file shows
            // "-" as its tag info.
            if (o.value(keys[2]).toString() == QStringLiteral("01 曲.mp3")) {
                EXPECT_EQ(o.value(QStringLiteral("image")).toInt(), 2); // only ID3v2, shown off
                EXPECT_EQ(o.value(keys[10]).toString(), QStringLiteral("-"));
            }
        }
        // One JSON object per line with no header: two rows with mutagen, one without.
        EXPECT_EQ(jsonRows.size(), haveMutagen() ? 2 : 1) << columns;
        jsonRows.sort();
        // The cells are the tab-separated list's, shown with ID3v1 first.
        EXPECT_TRUE(jsonRows.contains(music + QStringLiteral("|v1.MP3|5|Old|ア|||Rock||ID3v1.1"))) << columns;
    }
    // --columns alone also prints JSON.
    r = cli({QStringLiteral("list"), QStringLiteral("--columns")});
    ASSERT_EQ(r.exitCode, 0);
    ASSERT_FALSE(lines(r.out).isEmpty());
    EXPECT_TRUE(QJsonDocument::fromJson(lines(r.out).first()).object().contains(QStringLiteral("フォルダ名")));
    EXPECT_EQ(cli({QStringLiteral("list"), QStringLiteral("--bogus")}).exitCode, 2);
}

TEST_F(LibraryCli, ExportCsvAndCompilations)
{
    ASSERT_EQ(cli({QStringLiteral("scan"), music}).exitCode, 0);
    const QString csv = home.file(QStringLiteral("out.csv"));
    RunResult r = cli({QStringLiteral("export-csv"), csv});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QByteArray bytes = readFile(csv);
    // The CSV starts with the caption header in UTF-8.
    EXPECT_TRUE(bytes.startsWith(QStringLiteral("\"ファイル名\",\"トラックNO\"").toUtf8()));
    // One CRLF for the header plus one per row: 3 with mutagen (two rows), 2 without.
    EXPECT_EQ(bytes.count("\r\n"), haveMutagen() ? 3 : 2);
    // Every cell of the ID3v1-only row is quoted, and its file cell is the full path.
    EXPECT_TRUE(bytes.contains(QStringLiteral("\"%1\",\"5\",\"Old\",\"ア\",\"\",\"\",\"Rock\",\"\"\r\n").arg(v1only).toUtf8()));
    // An unwritable destination fails, while a missing destination is a usage error.
    EXPECT_NE(cli({QStringLiteral("export-csv"), home.file(QStringLiteral("no/dir/x.csv"))}).exitCode, 0);
    EXPECT_EQ(cli({QStringLiteral("export-csv")}).exitCode, 2);

    // "BEST" matches "Best" regardless of case, so the list keeps the first spelling only once.
    ASSERT_EQ(cli({QStringLiteral("compilation"), QStringLiteral("add"), QStringLiteral("Best")}).exitCode, 0);
    ASSERT_EQ(cli({QStringLiteral("compilation"), QStringLiteral("add"), QStringLiteral("BEST")}).exitCode, 0);
    ASSERT_EQ(cli({QStringLiteral("compilation"), QStringLiteral("add"), QStringLiteral("日本")}).exitCode, 0);
    r = cli({QStringLiteral("compilation"), QStringLiteral("list")});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(r.out), QStringLiteral("Best\n日本\n"));
    // Stored as UTF-16LE with a byte-order mark and CRLF after each name. That is 2 bytes of mark,
    // 12 for "Best\r\n" (six units) and 8 for the two-character name plus CRLF: 22 in all.
    EXPECT_EQ(readFile(home.file(QStringLiteral("vireo.cpi"))),
              QByteArray("\xFF\xFE" "B\0e\0s\0t\0\r\0\n\0\xE5\x65\x2C\x67\r\0\n\0", 22));
    // Removal matches regardless of case too, so "best" removes "Best".
    ASSERT_EQ(cli({QStringLiteral("compilation"), QStringLiteral("remove"), QStringLiteral("best")}).exitCode, 0);
    r = cli({QStringLiteral("compilation"), QStringLiteral("list")});
    EXPECT_EQ(QString::fromUtf8(r.out), QStringLiteral("日本\n"));
    EXPECT_EQ(cli({QStringLiteral("compilation"), QStringLiteral("rename")}).exitCode, 2);

    r = cli({QStringLiteral("compilation"), QStringLiteral("list"), QStringLiteral("--json")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(QJsonDocument::fromJson(r.out).object().value(QStringLiteral("compilations")).toArray(),
              QJsonArray{QStringLiteral("日本")});
    // An option in place of the name is a usage error.
    EXPECT_EQ(cli({QStringLiteral("compilation"), QStringLiteral("add"), QStringLiteral("--json")}).exitCode, 2);
}

// The tree as the window's trees give it: the file without tags under the
// named nodes of the empty artist and album, reached the same way.
TEST_F(LibraryCli, TreeNamesTheNodesOfAFileWithoutTags)
{
    RunResult r = cli({QStringLiteral("tree"), QStringLiteral("--json"), music});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    QStringList untaggedAt;
    // Each output line is one tree node. The code records artist/album/artist_key for every node
    // whose files include the untagged file, so a duplicate node would show up as a second entry.
    for (const QByteArray &line : lines(r.out)) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        ASSERT_FALSE(o.isEmpty()) << line.constData();
        const QStringList files = o.value(QStringLiteral("files")).toVariant().toStringList();
        if (files.contains(untagged))
            untaggedAt << o.value(QStringLiteral("artist")).toString() + u'/'
                    + o.value(QStringLiteral("album")).toString() + u'/'
                    + o.value(QStringLiteral("artist_key")).toString();
    }
    // Exactly one node holds the untagged file: named placeholders for artist and album, with an
    // empty artist key.
    EXPECT_EQ(untaggedAt, QStringList{QStringLiteral("(アーティスト名なし)/(アルバム名なし)/")});

    r = cli({QStringLiteral("tree"), QStringLiteral("--counts"), music});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // The --counts text form indents the album by two spaces and the file by four, with the
    // artist's file count in parentheses.
    EXPECT_TRUE(QString::fromUtf8(r.out).contains(QStringLiteral("(アーティスト名なし) (1)\n  (アルバム名なし)\n    ")
                                                  + untagged + u'\n'))
        << r.out.constData();
    // An unknown option is exit 2, while a folder that does not exist is exit 1.
    EXPECT_EQ(cli({QStringLiteral("tree"), QStringLiteral("--flat")}).exitCode, 2);
    EXPECT_EQ(cli({QStringLiteral("tree"), home.file(QStringLiteral("nothing-here"))}).exitCode, 1);
}

} // namespace
