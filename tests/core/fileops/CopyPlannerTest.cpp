// The copy planner's arithmetic and texts, and the copy list's commands.
#include "core/fileops/AdvancedFileCopy.h"
#include "core/fileops/CopyList.h"
#include "core/library/TrackRecord.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace vireo;

namespace {

// Sizes are in binary megabytes: one MiB of bytes prints as "1MB".
constexpr int64_t MiB = 1024 * 1024;

// Builds a planner whose drive query ignores the path and always reports the given total and free
// bytes. Tests then never touch a real drive.
TAdvancedFileCopy plannerWith(int64_t total, int64_t free)
{
    return TAdvancedFileCopy([=](const QString &) -> ResultOf<DriveSpace> {
        return DriveSpace{total, free};
    });
}

// One formatting expectation: a byte count, whether a decimal place is allowed, and the exact text
// expected.
struct MegabyteCase {
    int64_t bytes;
    bool decimal;
    const char *text;
};

// Lets gtest print the parameter readably. A negative count is written as "minus" and its
// magnitude.
static void PrintTo(const MegabyteCase &c, std::ostream *os)
{
    *os << (c.bytes < 0 ? "minus " : "") << (c.bytes < 0 ? -c.bytes : c.bytes) << " bytes"
        << (c.decimal ? " with a decimal" : "");
}
class Megabytes : public ::testing::TestWithParam<MegabyteCase> {};

TEST_P(Megabytes, FormatsAsTheTabShowsThem)
{
    // Worked cases: 1.5 MiB with a decimal gives "1.5MB"; 1234.5 MiB without one rounds to
    // "1,235MB"; negative counts and one byte both give "0MB"; 16 TiB stays exact as
    // "16,777,216MB".
    EXPECT_EQ(formatMegabytes(GetParam().bytes, GetParam().decimal), QString::fromUtf8(GetParam().text));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, Megabytes,
    ::testing::Values(MegabyteCase{0, true, "0MB"}, MegabyteCase{-5, false, "0MB"},
                      MegabyteCase{MiB * 3 / 2, true, "1.5MB"}, MegabyteCase{MiB, true, "1MB"},
                      MegabyteCase{MiB * 1234, false, "1,234MB"},
                      MegabyteCase{MiB * 1234 + MiB / 2, false, "1,235MB"},
                      MegabyteCase{MiB * 1234567 + MiB / 10, true, "1,234,567.1MB"},
                      MegabyteCase{MiB * 999, false, "999MB"},
                      MegabyteCase{1, true, "0MB"},
                      // 16 TiB drives keep their precision.
                      MegabyteCase{int64_t(16) << 40, false, "16,777,216MB"}),
    vireo::test::CaseName());
// clang-format on

TEST(CopyPlanner, NothingChosenShowsZerosAndAnEmptyGauge)
{
    // No destination has been set and nothing is planned, so the three figures are zero, the gauge
    // is empty and the colour is sky blue.
    TAdvancedFileCopy planner = plannerWith(0, 0);
    const CopySpaceView view = planner.ShowCopySpace();
    EXPECT_EQ(view.text, QStringLiteral("0MB / 0MB / 0MB"));
    EXPECT_EQ(view.gauge, 0);
    EXPECT_EQ(view.colourName, QStringLiteral("clSkyBlue"));
}

// Planned bytes, the drive's total and free bytes, the expected fill percent, and whether the plan
// counts as full.
struct FillCase {
    int64_t planned, total, free;
    int percent;
    bool full;
};
static void PrintTo(const FillCase &c, std::ostream *os)
{
    *os << c.planned << " planned on " << c.total << " with " << c.free << " free";
}
class Fill : public ::testing::TestWithParam<FillCase> {};

TEST_P(Fill, PercentAndColour)
{
    const FillCase c = GetParam();
    TAdvancedFileCopy planner = plannerWith(c.total, c.free);
    // The drive query runs only when a destination is set, so this must come before the percent is
    // read.
    ASSERT_TRUE(planner.SetDestination(QStringLiteral("/x")).ok());
    planner.AddPlanned(c.planned);
    // Worked cases: 49 of 50 free gives 98, and 3 MiB against 1 MiB free gives 300. With nothing
    // free, a known total gives 100, while an unknown drive (total 0) gives 0.
    EXPECT_EQ(planner.FillPercent(), c.percent);
    const CopySpaceView view = planner.ShowCopySpace();
    // The gauge is the percent clamped at 100, so the 300 case draws 100.
    EXPECT_EQ(view.gauge, std::min(c.percent, 100));
    EXPECT_EQ(view.full, c.full);
    // By the cases, full (from 100 percent up) turns the colour red; below that it stays sky blue.
    EXPECT_EQ(view.colourRgb, c.full ? RedRgb : SkyBlueRgb);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, Fill,
                         ::testing::Values(FillCase{0, 100, 50, 0, false},      // nothing planned
                                           FillCase{10, 0, 0, 0, false},        // unknown drive
                                           FillCase{10, 100, 0, 100, true},     // full drive
                                           FillCase{25, 100, 50, 50, false},
                                           FillCase{49, 100, 50, 98, false},
                                           FillCase{50, 100, 50, 100, true},
                                           FillCase{3 * MiB, 100 * MiB, MiB, 300, true},
                                           // 64-bit arithmetic: 3 TB against 4 TB free
                                           FillCase{int64_t(3) << 40, int64_t(8) << 40,
                                                    int64_t(4) << 40, 75, false}),
                         vireo::test::CaseName());
// clang-format on

TEST(CopyPlanner, PlannedAboveFreeAsksAndShowsRed)
{
    TAdvancedFileCopy planner = plannerWith(10 * MiB, MiB);
    ASSERT_TRUE(planner.SetDestination(QStringLiteral("/stick")).ok());
    planner.AddPlanned(2 * MiB);
    EXPECT_TRUE(planner.exceedsFreeSpace());
    // The text reads planned / free / total.
    EXPECT_EQ(planner.ShowCopySpace().text, QStringLiteral("2MB / 1MB / 10MB"));
    EXPECT_EQ(planner.ShowCopySpace().colourName, QStringLiteral("clRed"));
    // Taking off MiB+1 leaves one byte under a MiB planned, just below the free MiB, so the plan
    // no longer exceeds the free space.
    planner.RemovePlanned(MiB + 1);
    EXPECT_FALSE(planner.exceedsFreeSpace());
}

TEST(CopyPlanner, AFailedQueryKeepsThePreviousFigures)
{
    // Captured by reference, so the test can make the query fail after the first destination has
    // succeeded.
    bool fail = false;
    TAdvancedFileCopy planner([&](const QString &path) -> ResultOf<DriveSpace> {
        if (fail)
            return ResultOf<DriveSpace>::failure(ErrorCode::NotFound, path);
        return DriveSpace{1000, 600};
    });
    ASSERT_TRUE(planner.SetDestination(QStringLiteral("/a")).ok());
    fail = true;
    EXPECT_FALSE(planner.SetDestination(QStringLiteral("/gone")).ok());
    // A failed query still records the new destination, but keeps the total and free figures from
    // the last good query.
    EXPECT_EQ(planner.destination(), QStringLiteral("/gone"));
    EXPECT_EQ(planner.driveTotal(), 1000);
    EXPECT_EQ(planner.driveFree(), 600);
}

TEST(CopyPlanner, RealDriveOfAFolderNotYetMade)
{
    // The default planner asks the real drive. A path that does not exist yet must still yield a
    // nonzero total no smaller than free.
    TAdvancedFileCopy planner;
    ASSERT_TRUE(planner.SetDestination(QStringLiteral("/tmp/does/not/exist/yet")).ok());
    EXPECT_GT(planner.driveTotal(), 0);
    EXPECT_GE(planner.driveTotal(), planner.driveFree());
}

// ---- the copy list --------------------------------------------------------

class CopyListTest : public ::testing::Test {
protected:
    // Members start in declaration order, so the planner is built before the list that is given
    // it.
    CopyListTest() : planner(plannerWith(100 * MiB, 50 * MiB)), list(planner) {}

    // The track and row are owned by the fixture's vectors, so the pointers handed to the list
    // stay valid for the whole test. The row's data points at the track, and only its file-name
    // cell is filled.
    const ListRow *row(const QString &path, int64_t size, int image = RowImageV2)
    {
        auto track = std::make_unique<TID3ListItem>(path, 1);
        track->FileSize = size;
        auto r = std::make_unique<ListRow>();
        r->data = track.get();
        r->cells = QStringList(ListRowCellCount, QString());
        r->cells[CellFileName] = path;
        r->imageIndex = image;
        tracks.push_back(std::move(track));
        rows.push_back(std::move(r));
        return rows.back().get();
    }
    QStringList captions() const
    {
        QStringList out;
        for (const CopyRow &r : list.rows())
            out << r.caption;
        return out;
    }
    QStringList names() const
    {
        QStringList out;
        for (const CopyRow &r : list.rows())
            out << r.path();
        return out;
    }

    // unique_ptr keeps each object's address fixed even when the vectors reallocate.
    std::vector<std::unique_ptr<TID3ListItem>> tracks;
    std::vector<std::unique_ptr<ListRow>> rows;
    TAdvancedFileCopy planner;
    CopyList list;
};

TEST_F(CopyListTest, AppendSkipsMissingFilesAndNumbersInOrder)
{
    // The row with the missing image is skipped: two are added, numbered 1 and 2, and 100+20 = 120
    // bytes are planned.
    EXPECT_EQ(list.appendRows({row("/m/a.mp3", 100), row("/m/b.mp3", 7, RowImageMissing),
                               row("/m/c.mp3", 20)}),
              2);
    EXPECT_EQ(captions(), (QStringList{"1", "2"}));
    EXPECT_EQ(names(), (QStringList{"/m/a.mp3", "/m/c.mp3"}));
    EXPECT_EQ(planner.planned(), 120);
}

TEST_F(CopyListTest, RemovalKeepsNumbersAndANewRowMayRepeatOne)
{
    list.appendRows({row("/a", 1), row("/b", 2), row("/c", 4)});
    // Removing the middle row keeps the others' numbers (1 and 3) and drops its 2 bytes, leaving 5
    // planned.
    list.removeRows({1});
    EXPECT_EQ(captions(), (QStringList{"1", "3"}));
    EXPECT_EQ(planner.planned(), 5);
    // The new row is numbered from the count after adding it (3), which repeats an existing
    // caption.
    list.appendRows({row("/d", 8)});
    EXPECT_EQ(captions(), (QStringList{"1", "3", "3"}));
    // The duplicate 2 and the out-of-range 9 are ignored, so rows 0 and 2 ("/a" and "/d") go and 4
    // bytes stay planned.
    list.removeRows({2, 0, 2, 9});
    EXPECT_EQ(names(), (QStringList{"/c"}));
    EXPECT_EQ(planner.planned(), 4);
    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(planner.planned(), 0);
}

TEST_F(CopyListTest, MovesSwapNeighboursAndRenumberBoth)
{
    list.appendRows({row("/a", 1), row("/b", 1), row("/c", 1)});
    // An empty selection is a no-op, so the three rows are unchanged.
    list.removeRows({}); // no selection: nothing happens
    // A move returns the row's new index, and both swapped rows take their new positions' numbers.
    EXPECT_EQ(list.moveUp(2), 1);
    EXPECT_EQ(names(), (QStringList{"/a", "/c", "/b"}));
    EXPECT_EQ(captions(), (QStringList{"1", "2", "3"}));
    // At the top or bottom edge the index comes back unchanged; an index outside the list returns
    // -1.
    EXPECT_EQ(list.moveUp(0), 0);
    EXPECT_EQ(list.moveDown(2), 2);
    EXPECT_EQ(list.moveDown(0), 1);
    EXPECT_EQ(names(), (QStringList{"/c", "/a", "/b"}));
    EXPECT_EQ(list.moveDown(-1), -1);
    EXPECT_EQ(list.moveUp(3), -1);
}

TEST_F(CopyListTest, MarksAndDeletedTracks)
{
    list.appendRows({row("/a", 1), row("/b", 2), row("/a2", 4)});
    list.setCopied(1);
    EXPECT_FALSE(list.at(0).copied);
    EXPECT_TRUE(list.at(1).copied);
    // Rows are matched by track pointer: "/a" and "/a2" go, and the count removed is returned.
    EXPECT_EQ(list.removeTracks({tracks[0].get(), tracks[2].get()}), 2);
    EXPECT_EQ(names(), (QStringList{"/b"}));
    EXPECT_EQ(planner.planned(), 2);
}

// After a refresh the library holds new records (or none) for the paths: the
// rows follow it instead of keeping pointers the library has let go.
TEST_F(CopyListTest, RowsFollowTheLibraryAfterARefresh)
{
    list.appendRows({row("/a", 1), row("/b", 2), row("/c", 4)});
    auto fresh = std::make_unique<TID3ListItem>(QStringLiteral("/b"), 1);
    TID3ListItem *a = tracks[0].get();
    const auto library = [&](const QString &path) -> TID3ListItem * {
        if (path == QLatin1String("/a"))
            return a;
        if (path == QLatin1String("/b"))
            return fresh.get();
        return nullptr; // "/c" left the library
    };
    // While a copy runs the rows keep their places.
    EXPECT_EQ(list.relink(library, true), 2);
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.at(1).data, fresh.get());
    EXPECT_EQ(list.at(2).data, nullptr);
    EXPECT_EQ(names(), (QStringList{"/a", "/b", ""}));

    list.clear();
    list.appendRows({row("/a", 1), row("/c", 4), row("/b", 2)});
    // Without the flag, the "/c" row is dropped and its 4 bytes leave the plan. "/a" and "/b" both
    // take the library's records, giving 3 changes.
    EXPECT_EQ(list.relink(library), 3); // the new "/a" row takes the library's record as well
    EXPECT_EQ(names(), (QStringList{"/a", "/b"}));
    EXPECT_EQ(list.at(0).data, a);
    EXPECT_EQ(list.at(1).data, fresh.get());
    EXPECT_EQ(planner.planned(), 3);
    // Everything already matches the library, so a second pass changes nothing.
    EXPECT_EQ(list.relink(library), 0);
}

} // namespace
