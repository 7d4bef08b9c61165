// Moves never replace a file and never leave one half-moved; a batch frees
// each target before it is taken.
#include "core/platform/FileMove.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vireo;
using vireo::test::readFile;
using vireo::test::writeFile;

namespace {

// Each test gets its own temporary folder, removed with the fixture, and at() names a file inside
// it.
class FileMoveTest : public ::testing::Test {
protected:
    QString at(const QString &name) const { return dir.path() + u'/' + name; }
    QTemporaryDir dir;
};

} // namespace

// moveFile refuses an existing target instead of replacing it, names that target in its message
// and leaves both files as they were. A missing source gives NotFound.
TEST_F(FileMoveTest, NeverReplacesAnotherFile)
{
    writeFile(at(QStringLiteral("a.mp3")), "A");
    writeFile(at(QStringLiteral("b.mp3")), "B");
    const Result r = moveFile(at(QStringLiteral("a.mp3")), at(QStringLiteral("b.mp3")));
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.message().contains(QStringLiteral("b.mp3")));
    EXPECT_EQ(readFile(at(QStringLiteral("a.mp3"))), "A");
    EXPECT_EQ(readFile(at(QStringLiteral("b.mp3"))), "B");
    EXPECT_EQ(moveFile(at(QStringLiteral("gone.mp3")), at(QStringLiteral("c.mp3"))).code(), ErrorCode::NotFound);
    // A change of case alone is a rename like any other here.
    ASSERT_TRUE(moveFile(at(QStringLiteral("a.mp3")), at(QStringLiteral("A.mp3"))).ok());
    EXPECT_EQ(readFile(at(QStringLiteral("A.mp3"))), "A");
}

// Run in the listed order, 1 -> 2 would overwrite 2 before 2 moves on. The batch must therefore
// run 3 -> 4, then 2 -> 3, then 1 -> 2. The x <-> y swap has no such order and needs a spare name
// for one file.
TEST_F(FileMoveTest, BatchRunsChainsAndCyclesInAWorkingOrder)
{
    // 1 -> 2 -> 3 -> 4 (a renumbering), and x <-> y (a swap).
    for (const char *n : {"1", "2", "3", "x", "y"})
        writeFile(at(QString::fromLatin1(n)), n);
    const QList<FileMove> moves = {{at(QStringLiteral("1")), at(QStringLiteral("2"))},
                                   {at(QStringLiteral("2")), at(QStringLiteral("3"))},
                                   {at(QStringLiteral("x")), at(QStringLiteral("y"))},
                                   {at(QStringLiteral("3")), at(QStringLiteral("4"))},
                                   {at(QStringLiteral("y")), at(QStringLiteral("x"))}};
    QList<int> done;
    // The empty second argument leaves out the cancel check. The callback gets each move's index
    // as that move finishes, in the same order as out.moved.
    const MoveBatchOutcome out = moveFiles(moves, {}, [&](int i) { done.append(i); });
    EXPECT_TRUE(out.failed.isEmpty());
    EXPECT_EQ(out.moved.size(), 5);
    EXPECT_EQ(done, out.moved);
    EXPECT_EQ(readFile(at(QStringLiteral("2"))), "1");
    EXPECT_EQ(readFile(at(QStringLiteral("3"))), "2");
    EXPECT_EQ(readFile(at(QStringLiteral("4"))), "3");
    EXPECT_EQ(readFile(at(QStringLiteral("x"))), "y");
    EXPECT_EQ(readFile(at(QStringLiteral("y"))), "x");
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("1"))));
    // The five files are 2, 3, 4, x and y, so a sixth would be a leftover temporary name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 5); // no temporary name left
}

// A failure spreads backwards along a chain. b -> blocker is refused because blocker exists, so b
// keeps its name and a -> b cannot run either, while c -> d fails on its own. All three are
// reported and nothing moves.
TEST_F(FileMoveTest, AFailedLinkStopsOnlyWhatDependsOnIt)
{
    writeFile(at(QStringLiteral("a")), "a");
    writeFile(at(QStringLiteral("b")), "b");
    writeFile(at(QStringLiteral("blocker")), "z");
    // b cannot go to "blocker", so a cannot take b's name; c does not exist.
    const QList<FileMove> moves = {{at(QStringLiteral("a")), at(QStringLiteral("b"))},
                                   {at(QStringLiteral("b")), at(QStringLiteral("blocker"))},
                                   {at(QStringLiteral("c")), at(QStringLiteral("d"))}};
    const MoveBatchOutcome out = moveFiles(moves);
    EXPECT_TRUE(out.moved.isEmpty());
    EXPECT_EQ(out.failed.size(), 3);
    EXPECT_EQ(readFile(at(QStringLiteral("a"))), "a");
    EXPECT_EQ(readFile(at(QStringLiteral("b"))), "b");
    // A cancel stops before the next move.
    const MoveBatchOutcome cancelled = moveFiles({{at(QStringLiteral("a")), at(QStringLiteral("e"))}},
                                                 [](int, int, int) { return false; });
    // A cancel callback that returns false stops the batch before its move, so the batch is marked
    // cancelled and a stays in place.
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_TRUE(QFileInfo::exists(at(QStringLiteral("a"))));
}

// Two folders on different devices, checked by st_dev, force a copy and remove instead of a
// rename. The test is skipped where /dev/shm is missing or is on the same device.
TEST_F(FileMoveTest, AcrossFileSystemsCopiesThenRemoves)
{
    QTemporaryDir other(QStringLiteral("/dev/shm/vireo-move-XXXXXX"));
    struct stat a, b;
    if (!other.isValid() || ::stat(QFile::encodeName(dir.path()).constData(), &a) != 0
        || ::stat(QFile::encodeName(other.path()).constData(), &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    const QByteArray bytes = test::silentMpegFrames(40);
    writeFile(at(QStringLiteral("song.mp3")), bytes);
    ::chmod(QFile::encodeName(at(QStringLiteral("song.mp3"))).constData(), 0640);
    const QString target = other.path() + QStringLiteral("/song.mp3");
    // The copy must keep the bytes and the 0640 mode set above, and the source must be gone
    // afterwards.
    ASSERT_TRUE(moveFile(at(QStringLiteral("song.mp3")), target).ok());
    EXPECT_EQ(readFile(target), bytes);
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("song.mp3"))));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // An existing target on the other side is refused too, and nothing is left behind.
    writeFile(at(QStringLiteral("song.mp3")), "new");
    // A second move onto the now-existing target fails and the old copy is untouched. The target
    // folder still holds one file, so no partial copy is left.
    EXPECT_FALSE(moveFile(at(QStringLiteral("song.mp3")), target).ok());
    EXPECT_EQ(readFile(target), bytes);
    EXPECT_EQ(QDir(other.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// makeFolders returns each folder it created, outermost first, and nothing for a folder that
// already exists. removeEmptyFolders walks up from the given folder, removing empty ones innermost
// first, and stops at A, which holds keep.txt.
TEST_F(FileMoveTest, FoldersAreMadeAndRemovedOnlyBelowTheRoot)
{
    const ResultOf<QStringList> made = makeFolders(at(QStringLiteral("root/A/B/C")));
    ASSERT_TRUE(made.ok());
    EXPECT_EQ(made.value(), (QStringList{at(QStringLiteral("root")), at(QStringLiteral("root/A")),
                                         at(QStringLiteral("root/A/B")), at(QStringLiteral("root/A/B/C"))}));
    EXPECT_TRUE(makeFolders(at(QStringLiteral("root/A"))).value().isEmpty());
    writeFile(at(QStringLiteral("root/A/keep.txt")), "k");
    EXPECT_EQ(removeEmptyFolders(at(QStringLiteral("root/A/B/C")), at(QStringLiteral("root"))),
              (QStringList{at(QStringLiteral("root/A/B/C")), at(QStringLiteral("root/A/B"))}));
    EXPECT_TRUE(QFileInfo::exists(at(QStringLiteral("root/A"))));
    QDir().mkpath(at(QStringLiteral("root/E")));
    // The root itself is never removed, and a folder outside the given root is left alone even
    // when empty.
    EXPECT_TRUE(removeEmptyFolders(at(QStringLiteral("root")), at(QStringLiteral("root"))).isEmpty());
    EXPECT_TRUE(removeEmptyFolders(at(QStringLiteral("root/E")), at(QStringLiteral("elsewhere"))).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(at(QStringLiteral("root/E"))));
}
