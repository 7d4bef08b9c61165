/*
 * Tests the track store TID3TagUseful and its list TID3List directly, without a scan. The fixture
 * builds a store over a temporary program folder that never saves caches and follows a
 * LibrarySettings value; tests change that value in place and expect the store to act on it in the
 * next call. Tracks come either from FindOrRead over written files or from Tracks().add. The tests
 * check when tags are read again, how tracks are ordered after stale rereads and deletions, how
 * ID3v1 bytes become text, and which cells and image FillListRow produces for each mix of tags,
 * existence and settings.
 */
#include "tests/core/library/LibraryTestUtil.h"

#include "core/library/LibraryStore.h"
#include "core/platform/FileAccess.h"
#include "core/platform/Paths.h"

#include <gtest/gtest.h>

using namespace vireo;
using namespace vireo::test;

namespace {

class Store : public ::testing::Test {
protected:
    // Members are built in declaration order, so home and flags already exist when the store is
    // constructed and set to follow them.
    Store() : store(programPath(u""))
    {
        store.setSaveCachesOnDestroy(false);
        store.followSettings(flags);
    }
    // Writes the bytes under music/ in the temporary folder and returns the full path, for passing
    // to FindOrRead.
    QString song(const QString &name, const QByteArray &bytes)
    {
        const QString path = home.file(QStringLiteral("music/") + name);
        writeFile(path, bytes);
        return path;
    }
    TempProgramFolder home;
    LogOn log;
    LibrarySettings flags = LibrarySettings::off(); // the settings the store follows
    TID3TagUseful store;
};

// FindOrRead reads a new file's tags once. A later call with the same date returns the same track
// without opening the file, though the size passed in still replaces the stored one. Missing or
// tagless files give tracks with no tags.
TEST_F(Store, FindOrReadReadsNewFilesAndKeepsValidOnes)
{
    V1Fields f;
    f.title = "Title";
    f.artist = "Artist";
    f.track = 4;
    f.genre = 17;
    const QString a = song(QStringLiteral("a.mp3"), mp3File(id3v23Tag({{"TIT2", QStringLiteral("タイトル")}}), id3v1Block(f)));
    // Only silent MPEG frames, so neither tag is present.
    const QString none = song(QStringLiteral("none.mp3"), silentMpegFrames(2));
    const uint64_t opens = FileReader::openCount();
    bool read = false;
    TID3ListItem *t = store.FindOrRead(a, 100, 1234, &read);
    EXPECT_TRUE(read);
    EXPECT_GT(FileReader::openCount(), opens);
    ASSERT_TRUE(t->HasV1 && t->HasV2);
    EXPECT_EQ(t->V1.Title.text(), QStringLiteral("Title"));
    EXPECT_EQ(t->V1.Track, 4);
    EXPECT_EQ(t->V2.Title, QStringLiteral("タイトル"));
    EXPECT_EQ(t->V2.MajorVersion, 3);
    EXPECT_TRUE(t->Exists);
    EXPECT_EQ(t->FileSize, 1234);

    const uint64_t before = FileReader::openCount();
    // Same date 100, new size 99: no read and no open, but FileSize follows the argument.
    EXPECT_EQ(store.FindOrRead(a, 100, 99, &read), t);
    EXPECT_FALSE(read);
    EXPECT_EQ(FileReader::openCount(), before);
    EXPECT_EQ(t->FileSize, 99);

    TID3ListItem *n = store.FindOrRead(none, 100, 0);
    EXPECT_FALSE(n->HasV1 || n->HasV2);
    // A path that is gone still gives a track, without tags.
    TID3ListItem *gone = store.FindOrRead(home.file(QStringLiteral("gone.mp3")), -1, 0);
    EXPECT_FALSE(gone->HasV1 || gone->HasV2);
    EXPECT_EQ(store.TrackCount(), 3);
    // Indexes past either end return null rather than a track.
    EXPECT_EQ(store.TrackAt(3), nullptr);
    EXPECT_EQ(store.TrackAt(-1), nullptr);
}

// A different date rereads the file and moves its track behind the others, logging the date
// mismatch and then the new read. With cacheOnly set, the date is not compared at all.
TEST_F(Store, StaleDateRereadsAndMovesToTheEnd)
{
    V1Fields f;
    f.title = "old";
    const QString a = song(QStringLiteral("a.mp3"), mp3File({}, id3v1Block(f)));
    const QString b = song(QStringLiteral("b.mp3"), mp3File({}, id3v1Block(f)));
    store.FindOrRead(a, 100, 0);
    store.FindOrRead(b, 100, 0);
    f.title = "new";
    writeFile(a, mp3File({}, id3v1Block(f)));
    // Clears the log, so the check below sees only the reread's two lines.
    eventLog().close();
    QFile::remove(eventLog().unicodeLogPath());

    TID3ListItem *t = store.FindOrRead(a, 200, 0);
    EXPECT_EQ(t->V1.Title.text(), QStringLiteral("new"));
    EXPECT_EQ(t->FileDate, 200);
    EXPECT_EQ(store.TrackCount(), 2);
    EXPECT_EQ(store.TrackAt(0)->FileName, b);
    EXPECT_EQ(store.TrackAt(1), t);
    EXPECT_EQ(logMessages(), (QStringList{QStringLiteral("ファイルの更新日付がキャッシュと異なる"),
                                          QStringLiteral("新規読み込み：") + a}));

    // Trusting the caches: the date is not looked at.
    flags.cacheOnly = true;
    // The date 300 differs, yet the same track returns with FileDate still 200, because cacheOnly
    // skips the comparison.
    EXPECT_EQ(store.FindOrRead(a, 300, 0), t);
    EXPECT_EQ(t->FileDate, 200);
    flags.cacheOnly = false;

    // DropIfStale on a path the store never held returns null and logs that the name is not in the
    // cache.
    EXPECT_EQ(store.DropIfStale(home.file(QStringLiteral("x.mp3")), 1), nullptr);
    EXPECT_EQ(logMessages().last(), QStringLiteral("ファイル名がキャッシュ中に存在しない：") + home.file(QStringLiteral("x.mp3")));
}

// Rereading 1 and 3 with date 2 moves them to the end, giving the order 0,2,4,5,1,3 with holes
// where they were. DeleteFromCache returns the live position, 2 for 4.mp3. A repeat or an unknown
// path returns -1. Afterwards 5.mp3 sits at index 2.
TEST_F(Store, DeleteFromCacheKeepsOrderAndTheTrackAlive)
{
    QStringList paths;
    for (int i = 0; i < 6; ++i)
        paths.append(song(QStringLiteral("%1.mp3").arg(i), silentMpegFrames(2)));
    QList<TID3ListItem *> tracks;
    for (const QString &p : paths)
        tracks.append(store.FindOrRead(p, 1, 0));
    // Stale replacements leave holes; positions must still count live entries.
    store.FindOrRead(paths[1], 2, 0);
    store.FindOrRead(paths[3], 2, 0);
    EXPECT_EQ(store.DeleteFromCache(paths[4]), 2);
    EXPECT_EQ(store.DeleteFromCache(paths[4]), -1);
    EXPECT_EQ(store.DeleteFromCache(QStringLiteral("/nowhere")), -1);
    EXPECT_EQ(tracks[4]->FileName, paths[4]); // still allocated for whoever borrows it
    QStringList order;
    for (qsizetype i = 0; i < store.TrackCount(); ++i)
        order.append(extractFileName(store.TrackAt(i)->FileName));
    EXPECT_EQ(order, (QStringList{"0.mp3", "2.mp3", "5.mp3", "1.mp3", "3.mp3"}));
    EXPECT_EQ(store.Tracks().indexOf(paths[5]), 2);
    EXPECT_EQ(store.findTrack(paths[0].toUpper()), nullptr); // paths compare exactly
}

// ID3v1 fields are cut at their width: 30 bytes for artist, and 28 for the comment because track 1
// makes it ID3v1.1. A lead byte left alone as the last byte becomes a space; a complete two-byte
// character in the last two bytes stays.
TEST_F(Store, ShiftJisLeadByteCutByTheFieldWidthBecomesASpace)
{
    struct Case {
        QByteArray artist;
        QByteArray expected;
    };
    // 28 filler bytes, so the case bytes land exactly on positions 29 and 30 of the 30-byte artist
    // field.
    const QByteArray base(28, 'a');
    const Case cases[] = {
        {base + "a\x82", base + "a "},          // lone lead byte at the end
        {base + "\x82\xa0", base + "\x82\xa0"}, // byte 29 is a lead byte: a whole character
        {base + "ab", base + "ab"},
        {QByteArray("short\x82"), QByteArray("short\x82")}, // shorter texts are left alone
    };
    int i = 0;
    for (const Case &c : cases) {
        V1Fields f;
        f.artist = c.artist;
        f.comment = QByteArray(26, 'c') + "c\x82";
        f.track = 1;
        TID3ListItem *t = store.FindOrRead(song(QStringLiteral("s%1.mp3").arg(i++), mp3File({}, id3v1Block(f))), 1, 0);
        ASSERT_TRUE(t->HasV1);
        EXPECT_EQ(t->V1.Artist.bytes(), c.expected);
        EXPECT_EQ(t->V1.Comment.bytes(), QByteArray(26, 'c') + "c ");
    }
}

// Each ID3v1 field is read according to its own bytes: Latin-1 for the accented Western texts, the
// tag code page for the album, and UTF-8 for the comment. The raw bytes are kept unchanged.
TEST_F(Store, Id3v1TextIsReadByItsBytesAndAWesternLetterAtTheEndStays)
{
    // "Déjà Vu" and a 30-byte Western title whose last letter is a byte
    // Shift-JIS takes for a lead byte: read as Latin-1, nothing cut.
    V1Fields f;
    f.title = QByteArray(29, 'a') + "\xE9";
    f.artist = "D\xE9j\xE0 Vu";
    f.album = "\x89\xC4\x82\xCC\x89\xCC";
    f.comment = QStringView(u"夏の歌").toUtf8();
    TID3ListItem *t = store.FindOrRead(song(QStringLiteral("w.mp3"), mp3File({}, id3v1Block(f))), 1, 0);
    ASSERT_TRUE(t->HasV1);
    EXPECT_EQ(t->V1.Title.bytes(), f.title);
    EXPECT_EQ(t->V1.Title.text(), QString(29, u'a') + QStringLiteral("é"));
    EXPECT_EQ(t->V1.Artist.text(), u"Déjà Vu");
    EXPECT_EQ(t->V1.Artist.reading(), TextReading::Latin1);
    EXPECT_EQ(t->V1.Album.text(), u"夏の歌");
    EXPECT_EQ(t->V1.Album.reading(), TextReading::TagCodePage);
    EXPECT_EQ(t->V1.Comment.text(), u"夏の歌");
    EXPECT_EQ(t->V1.Comment.reading(), TextReading::Utf8);
    // The lists, the trees and the search see the same texts.
    EXPECT_EQ(t->PreferredArtist(PreferV1), u"Déjà Vu");
    EXPECT_EQ(t->MatchArtist(u"déjà vu", PreferV1), 0);
}

// The look-up for paths asked in list order finds what the index finds,
// from any starting place, over a list with holes (dropped tracks).
TEST(TrackList, LookUpNearAPlaceFindsWhatTheIndexFinds)
{
    TID3List list;
    QStringList paths;
    for (int i = 0; i < 12; ++i) {
        paths << QStringLiteral("/m/%1.mp3").arg(i);
        list.add(std::make_unique<TID3ListItem>(paths.last(), 0));
    }
    list.drop(paths[3]);
    list.drop(paths[7]);
    paths << QStringLiteral("/m/absent.mp3");
    for (const QString &path : paths) {
        for (qsizetype start = -3; start < 16; ++start) {
            qsizetype near = start;
            EXPECT_EQ(list.findNear(path, near), list.find(path)) << path.toStdString() << start;
        }
    }
    // In order, each found from where the one before left off.
    qsizetype near = 0;
    for (const QString &path : paths)
        EXPECT_EQ(list.findNear(path, near), list.find(path)) << path.toStdString();
    EXPECT_EQ(list.find(paths[3]), nullptr);
    EXPECT_NE(list.find(paths[4]), nullptr);
}

// With genreCodeInText off the text is returned unchanged. With it on, a known genre name, matched
// without regard to case, gains its number in parentheses ("rock" becomes "(17)rock", "Blues"
// becomes "(0)Blues"). A name with a trailing space, or an unknown one, is left as is.
TEST_F(Store, GenreText)
{
    EXPECT_EQ(store.GenreText(QStringLiteral("rock")), QStringLiteral("rock"));
    flags.genreCodeInText = true;
    EXPECT_EQ(store.GenreText(QStringLiteral("rock")), QStringLiteral("(17)rock"));
    EXPECT_EQ(store.GenreText(QStringLiteral("Blues")), QStringLiteral("(0)Blues"));
    EXPECT_EQ(store.GenreText(QStringLiteral("Rock ")), QStringLiteral("Rock "));
    EXPECT_EQ(store.GenreText(QStringLiteral("Vaporwave")), QStringLiteral("Vaporwave"));
}

// RefreshFlags sets Exists from the disk: true for the written file, false for the path never
// written.
TEST_F(Store, RefreshFlagsSettlesExistence)
{
    const QString a = song(QStringLiteral("a.mp3"), silentMpegFrames(2));
    auto *cached = store.Tracks().add(std::make_unique<TID3ListItem>(a, 1));
    auto *missing = store.Tracks().add(std::make_unique<TID3ListItem>(home.file(QStringLiteral("gone.mp3")), 1));
    store.RefreshFlags();
    EXPECT_TRUE(cached->Exists);
    EXPECT_FALSE(missing->Exists);
}

// Rows of the track list.
struct RowCase {
    const char *name;
    bool hasV1, hasV2, fileExists, cacheOnly, markMissing, showV2;
    uint16_t v2Encoding;
    uint8_t v1Genre, v1Track;
    int image;
    QStringList cells; // cells 3 to 10
};
// Makes gtest print a case by its name instead of its bytes.
static void PrintTo(const RowCase &c, std::ostream *os)
{
    *os << c.name;
}

// Combines the Store fixture with a RowCase parameter so each case gets a fresh store and folder.
class ListRows : public Store, public ::testing::WithParamInterface<RowCase> {};

// Cells 0 to 2 are the same in every case: empty, the folder, and the file name. The rest depend
// on the case.
TEST_P(ListRows, Fill)
{
    const RowCase &c = GetParam();
    const QString path = home.file(QStringLiteral("music/dir/song.mp3"));
    if (c.fileExists)
        writeFile(path, silentMpegFrames(1));
    auto *t = store.Tracks().add(std::make_unique<TID3ListItem>(path, 1));
    if (c.hasV1) {
        TID3v1Record r;
        // Trailing spaces in ID3v1 texts are kept in the cells ("t1 "). In the ID3v2 record, title
        // and comment lose their trailing whitespace while the genre "Pop " keeps its space; the
        // expected cells show which.
        r.Title = QByteArray("t1 ");
        r.Artist = toTagCodePage(QStringLiteral("歌手"));
        r.Album = QByteArray("al1");
        r.Year = QByteArray("1999");
        r.Comment = QByteArray("c1");
        r.Genre = c.v1Genre;
        r.Track = c.v1Track;
        t->SetV1(r);
    }
    if (c.hasV2) {
        TID3v2Record r;
        r.Title = QStringLiteral("t2 \t");
        r.Artist = QStringLiteral("a2");
        r.Album = QStringLiteral("al2 ");
        r.Year = QStringLiteral("2001");
        r.Genre = QStringLiteral("Pop ");
        r.setComment(QStringLiteral("c2\n"));
        r.TrackNumber = 9;
        r.MajorVersion = 3;
        r.TextEncoding = c.v2Encoding;
        t->SetV2(r);
    }
    // Set after the track is built; the store reads flags when the row is filled.
    flags.cacheOnly = c.cacheOnly;
    const ListRow row = store.FillListRow(t, c.markMissing, c.showV2);
    EXPECT_EQ(row.data, t);
    EXPECT_TRUE(row.caption.isEmpty());
    ASSERT_EQ(row.cells.size(), 11);
    EXPECT_EQ(row.cells[0], QString());
    EXPECT_EQ(row.cells[1], home.file(QStringLiteral("music/dir")));
    EXPECT_EQ(row.cells[2], QStringLiteral("song.mp3"));
    EXPECT_EQ(row.cells.mid(3), c.cells);
    EXPECT_EQ(row.imageIndex, c.image);
}

// kEmpty is the row of a track whose tags are not shown: every text cell empty and "-" as the tag
// info. kV1 shows genre 17 as "Rock" and track 5 as ID3v1.1. kV2 shows encoding 1 as "utf16".
const QStringList kEmpty = {"", "", "", "", "", "", "", "-"};
const QStringList kV1 = {"5", "t1 ", "歌手", "al1", "1999", "Rock", "c1", "ID3v1.1"};
const QStringList kV2 = {"9", "t2", "a2", "al2", "2001", "Pop ", "c2", "ID3v2.3utf16"};

INSTANTIATE_TEST_SUITE_P(Track, ListRows, ::testing::Values(
    RowCase{"v2_shown", true, true, true, false, false, true, 1, 17, 5, 4, kV2},
    RowCase{"v2_off_shows_v1", true, true, true, false, false, false, 1, 17, 5, 0, kV1},
    RowCase{"only_v2_while_off", false, true, true, false, false, false, 1, 17, 5, 2, kEmpty},
    RowCase{"v2_encoding_0", false, true, true, false, false, true, 0, 17, 5, 4,
            {"9", "t2", "a2", "al2", "2001", "Pop ", "c2", "ID3v2.3"}},
    RowCase{"v2_encoding_7", false, true, true, false, false, true, 7, 17, 5, 4,
            {"9", "t2", "a2", "al2", "2001", "Pop ", "c2", "ID3v2.3"}},
    RowCase{"v2_utf8", false, true, true, false, false, true, 3, 17, 5, 4,
            {"9", "t2", "a2", "al2", "2001", "Pop ", "c2", "ID3v2.3utf8"}},
    RowCase{"v1_no_track", true, false, true, false, false, true, 0, 17, 0, 0,
            {"", "t1 ", "歌手", "al1", "1999", "Rock", "c1", "ID3v1.0"}},
    RowCase{"v1_genre_148", true, false, true, false, false, true, 0, 148, 5, 0,
            {"5", "t1 ", "歌手", "al1", "1999", "", "c1", "ID3v1.1"}},
    RowCase{"v1_genre_none", true, false, true, false, false, true, 0, 255, 5, 0,
            {"5", "t1 ", "歌手", "al1", "1999", "", "c1", "ID3v1.1"}},
    RowCase{"no_tag", false, false, true, false, true, true, 0, 0, 0, 2, kEmpty},
    RowCase{"missing_marked", true, true, false, false, true, true, 1, 17, 5, 3, kEmpty},
    RowCase{"missing_unmarked", true, true, false, false, false, true, 1, 17, 5, 2, kEmpty},
    RowCase{"missing_but_cache_only", true, true, false, true, true, true, 1, 17, 5, 4, kV2}),
    [](const auto &info) { return std::string(info.param.name); });

// A name without a slash has no folder, and a path ending in a slash has no file name. There is
// one caption per cell, 11 in all, from lyrics to ID3Info.
TEST(ListRowCells, FolderAndFileName)
{
    EXPECT_EQ(listRowFolder(QStringLiteral("/a/b/c.mp3")), QStringLiteral("/a/b"));
    EXPECT_EQ(listRowFolder(QStringLiteral("/c.mp3")), QStringLiteral("/"));
    EXPECT_EQ(listRowFolder(QStringLiteral("/a//c.mp3")), QStringLiteral("/a//"));
    EXPECT_EQ(listRowFolder(QStringLiteral("c.mp3")), QString());
    EXPECT_EQ(listRowFileName(QStringLiteral("/a/b/c.mp3")), QStringLiteral("c.mp3"));
    EXPECT_EQ(listRowFileName(QStringLiteral("/a/b/")), QString());
    EXPECT_EQ(listRowCaptions().size(), 11);
    EXPECT_EQ(listRowCaptions().first(), QStringLiteral("歌詞"));
    EXPECT_EQ(listRowCaptions().last(), QStringLiteral("ID3Info"));
}

} // namespace
