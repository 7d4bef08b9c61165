// The track table: column-click sort rules, stable order, lazy cells.
#include "tests/core/views/ViewsTestLibrary.h"

#include "core/library/TrackRecord.h"
#include "core/views/ColumnTags.h"
#include "core/views/TrackTable.h"
#include "tests/support/TestSupport.h"

#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vireo::views::test {
namespace {

// A row to load: title, track number and V2 artist; the title also names the file.
struct Row { const char *title; int track; const char *artist; };

class Table : public testing::Test {
protected:
    // Every track gets album "al" and path "/m/<title>.mp3"; the row filler counts each row made
    // so tests can tell when cells are built.
    void load(std::initializer_list<Row> rows)
    {
        for (const Row &r : rows) {
            TrackSpec s;
            s.Path = QStringLiteral("/m/") + QString::fromUtf8(r.title) + QStringLiteral(".mp3");
            s.V2Artist = QString::fromUtf8(r.artist);
            s.V2Album = QStringLiteral("al");
            s.Title = QString::fromUtf8(r.title);
            s.Track = r.track;
            lib.add(s);
        }
        table.setRowFiller([this](const TID3ListItem *t, bool m, bool v2) { ++fills; return testRow(t, m, v2); });
        // A fixed English collator makes text order the same on any machine.
        table.setCollator(QCollator(QLocale(QLocale::English, QLocale::UnitedStates)));
        table.fill(lib.tracks(), false, true);
    }
    // V2 titles in the current row order, comma-joined.
    std::string titles() const
    {
        std::string out;
        for (int r = 0; r < table.rowCount(); ++r)
            out += (r ? "," : "") + table.track(r)->V2.Title.toStdString();
        return out;
    }
    TestLibrary lib;
    TrackTable table;
    int fills = 0;
};

TEST_F(Table, DefaultSortKeepsTheOrderAddedWithoutMakingCells)
{
    load({{"b", 2, "x"}, {"a", 1, "y"}});
    // The default last sort column is 1, so the click gives sort key 2 (column plus one) and keeps
    // the order added.
    table.columnClick(table.lastSortColumn()); // start-up click on "歌詞"
    EXPECT_EQ(table.sortKey(), 2);
    EXPECT_EQ(titles(), "b,a");
    // Sorting alone builds no row; the first cellText builds just the row asked for.
    EXPECT_EQ(fills, 0);
    EXPECT_EQ(table.cellText(0, 5), QStringLiteral("b"));
    EXPECT_EQ(fills, 1); // only the row shown was made
}

TEST_F(Table, TrackColumnPutsRowsWithoutNumberFirstThenLast)
{
    load({{"n1", 0, "x"}, {"t10", 10, "x"}, {"n2", 0, "x"}, {"t2", 2, "x"}, {"n3", 0, "x"}});
    // Rows without a number (0) come first in the order added, then numbers by value, so 2
    // precedes 10.
    table.columnClick(4);
    EXPECT_EQ(titles(), "n1,n2,n3,t2,t10");
    table.columnClick(4);
    // A second click on the same column negates the key: -(4 + 1) = -5. Numbers descend but
    // unnumbered rows go last, still in the order added.
    EXPECT_EQ(table.sortKey(), -5);
    EXPECT_EQ(titles(), "t10,t2,n1,n2,n3");
    // Two empty cells: the comparison is symmetric, so any sort finishes.
    EXPECT_EQ(table.compareRows(0, 2, 5), 0);
    // compareRows takes positions in the filled track list, not the shown rows, and a sort key: 0
    // and 1 are n1 and t10, so ascending gives -1 and descending 1.
    EXPECT_EQ(table.compareRows(0, 1, 5), -1);
    EXPECT_EQ(table.compareRows(0, 1, -5), 1);
}

TEST_F(Table, TitleTwiceDescendsThenArtistAscends)
{
    load({{"b", 0, "q"}, {"c", 0, "p"}, {"a", 0, "r"}});
    // A new column starts ascending; clicking it again descends.
    table.columnClick(5);
    EXPECT_EQ(titles(), "a,b,c");
    table.columnClick(5);
    EXPECT_EQ(titles(), "c,b,a");
    table.columnClick(6);
    // Moving to column 6 starts ascending again with key 7 and records 6 as the last sort column.
    EXPECT_EQ(table.sortKey(), 7);
    EXPECT_EQ(table.lastSortColumn(), 6);
    EXPECT_EQ(titles(), "c,b,a"); // artists p, q, r
}

TEST_F(Table, TextOrderIsTheLocalesCaseSensitiveOne)
{
    load({{"ABC", 0, "x"}, {"abd", 0, "x"}, {"abc", 0, "x"}, {"Zeta", 0, "x"}});
    table.columnClick(5);
    // Code points would give ABC, Zeta, abc, abd.
    EXPECT_EQ(titles(), "abc,ABC,abd,Zeta");
    // Key 6 sorts by title ascending; positions 0 and 2 are ABC and abc, which the collator does
    // not tie.
    EXPECT_NE(table.compareRows(0, 2, 6), 0); // abc and ABC differ
}

TEST_F(Table, EqualRowsKeepTheOrderAddedInBothDirections)
{
    load({{"s1", 0, "same"}, {"s2", 0, "same"}, {"o", 0, "other"}, {"s3", 0, "same"}});
    // The artist sort is stable: equal artists keep s1, s2, s3 ascending, and descending moves o
    // last without reversing them.
    table.columnClick(6);
    EXPECT_EQ(titles(), "o,s1,s2,s3");
    table.columnClick(6);
    EXPECT_EQ(titles(), "s1,s2,s3,o");
}

// The stream columns: read once a track, only when shown or sorted by,
// sorted by value with unknown lengths first, texts "m:ss" and "kbps".
TEST_F(Table, StreamColumnsAreReadWhenShownAndSortByValue)
{
    load({{"long", 1, "x"}, {"none", 2, "x"}, {"short", 3, "x"}, {"hour", 4, "x"}});
    QStringList read;
    // Records each file read and returns facts for three titles; "none" gets default facts and so
    // shows empty cells.
    table.setStreamReader([&](const TID3ListItem *t) {
        read << t->V2.Title;
        const QString title = t->V2.Title;
        StreamFacts f;
        if (title == u"long")
            f = {245'400, 320};
        else if (title == u"short")
            f = {9'600, 128};
        else if (title == u"hour")
            f = {3'723'000, 96};
        return f;
    });
    EXPECT_EQ(table.cellText(0, 5), QStringLiteral("long"));
    EXPECT_TRUE(read.isEmpty()); // other columns read no file
    // 245 400 ms is 4 minutes 5.4 seconds, shown as 4:05.
    EXPECT_EQ(table.cellText(0, kLengthPosition), QStringLiteral("4:05"));
    EXPECT_EQ(table.cellText(0, kBitRatePosition), QStringLiteral("320 kbps"));
    EXPECT_EQ(table.cellText(1, kLengthPosition), QString());
    EXPECT_EQ(table.cellText(1, kBitRatePosition), QString());
    // 3 723 000 ms is 1 h 2 min 3 s, which gains an hour field.
    EXPECT_EQ(table.cellText(3, kLengthPosition), QStringLiteral("1:02:03"));
    // Rows 0, 1 and 3 were each read once though two columns were asked for.
    EXPECT_EQ(read.size(), 3); // once a track
    table.columnClick(kLengthPosition);
    // Sorting reads "short" for the first time; the unknown length sorts first ascending and last
    // descending.
    EXPECT_EQ(titles(), "none,short,long,hour");
    table.columnClick(kLengthPosition);
    EXPECT_EQ(titles(), "hour,long,short,none");
    table.columnClick(kBitRatePosition);
    // By bit rate: unknown, then 96, 128 and 320 kbps.
    EXPECT_EQ(titles(), "none,hour,short,long");
    // Four reads in all: the sorts reuse what was already read.
    EXPECT_EQ(read.size(), 4);
    // The key is column plus one; positions 0 and 2 in the filled list are long and short.
    EXPECT_GT(table.compareRows(0, 2, kBitRatePosition + 1), 0); // "long" (320 kbps) after "short" (128)
    EXPECT_EQ(trackColumns()[size_t(kLengthPosition)].caption, QStringLiteral("長さ"));
    EXPECT_EQ(columnPositionOfTag(trackcolumn::BitRate), kBitRatePosition);
}

TEST(StreamFacts, ReadFromTheFramesOfARealFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ten.mp3"));
    // 383 frames of 1152 samples at 44.1 kHz: ten seconds, 128 kbit/s.
    vireo::test::writeFile(path, vireo::test::silentMpegFrames(383));
    const TID3ListItem track(path, 0);
    const StreamFacts f = readStreamFacts(&track);
    EXPECT_NEAR(f.milliseconds, 10'005, 30);
    EXPECT_EQ(f.lengthText(), QStringLiteral("0:10"));
    EXPECT_EQ(f.bitRateText(), QStringLiteral("128 kbps"));
    const TID3ListItem gone(dir.filePath(QStringLiteral("gone.mp3")), 0);
    // A file that does not exist gives -1 milliseconds and an empty length text.
    EXPECT_EQ(readStreamFacts(&gone).milliseconds, -1);
    EXPECT_TRUE(readStreamFacts(&gone).lengthText().isEmpty());
}

struct ColumnCase { int stored; int expected; };
void PrintTo(const ColumnCase &c, std::ostream *os)
{
    *os << "column " << (c.stored < 0 ? "minus " : "") << std::abs(c.stored);
}
class SortColumnRange : public testing::TestWithParam<ColumnCase> {};
// Stored columns 0, 11 and 13 are kept; -1, 14 and 99999 become 1, and clicking such a column
// sorts as column 1 with key 2.
TEST_P(SortColumnRange, OutOfRangeCountsAsOne)
{
    TrackTable t;
    t.setLastSortColumn(GetParam().stored);
    EXPECT_EQ(t.lastSortColumn(), GetParam().expected);
    t.columnClick(GetParam().stored);
    EXPECT_EQ(t.sortKey(), GetParam().expected + 1);
}
INSTANTIATE_TEST_SUITE_P(Table, SortColumnRange,
                         testing::Values(ColumnCase{-1, 1}, ColumnCase{0, 0}, ColumnCase{11, 11}, ColumnCase{13, 13},
                                         ColumnCase{14, 1}, ColumnCase{99999, 1}),
                         vireo::test::CaseName());

TEST_F(Table, RemovingATrackDropsAllItsRows)
{
    load({{"a", 1, "x"}, {"b", 2, "x"}});
    // The first track is listed twice so removing it must drop both rows.
    TrackList twice = lib.tracks();
    twice.push_back(lib.tracks()[0]);
    table.fill(twice, false, true);
    table.columnClick(4);
    table.removeTrack(lib.tracks()[0]);
    EXPECT_EQ(titles(), "b");
    EXPECT_EQ(table.rowOfTrack(lib.tracks()[0]), -1);
    table.removeRow(5); // out of range: nothing
    EXPECT_EQ(table.rowCount(), 1);
}

TEST_F(Table, CellsFollowTheTagShownAndMissingMark)
{
    load({{"a", 3, "x"}});
    lib.tracks()[0]->Exists = false;
    // Refilled with the second argument true: the missing file gets the missing image and "-" in
    // column 11.
    table.fill(lib.tracks(), true, true);
    EXPECT_EQ(table.imageIndex(0), kRowImageMissing);
    EXPECT_EQ(table.cellText(0, 11), QStringLiteral("-"));
    // Column 0 shows no text; an out-of-range row gives an empty cell and track(-1) gives null.
    EXPECT_EQ(table.cellText(0, 0), QString());
    EXPECT_EQ(table.cellText(5, 5), QString());
    EXPECT_EQ(table.track(-1), nullptr);
}

// Tags map to positions out of tag order: 9 to 2, 1 to 3, 10 to 11, and tag 0 has no column.
TEST(TableColumns, TwelveColumnsWithTags)
{
    ASSERT_EQ(trackColumns().size(), size_t(kTrackColumnCount));
    EXPECT_EQ(columnPositionOfTag(9), 2);
    EXPECT_EQ(columnPositionOfTag(1), 3);
    EXPECT_EQ(columnPositionOfTag(10), 11);
    EXPECT_EQ(columnPositionOfTag(0), -1);
    EXPECT_EQ(trackColumns()[4].caption, QStringLiteral("Track"));
    EXPECT_TRUE(trackColumns()[4].rightAligned);
}

} // namespace
} // namespace vireo::views::test
