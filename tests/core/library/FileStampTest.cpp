// A file written in the same second as the library read it, or whose date
// another program set back, is read again: the library keeps each file's
// times to the nanosecond (as one stamp) and the caches carry it after the
// fields older versions read.
#include "tests/core/library/LibraryTestUtil.h"

#include "core/library/LibraryStore.h"
#include "core/library/TagCache.h"
#include "core/platform/FileAccess.h"
#include "core/platform/Paths.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using namespace vireo;
using namespace vireo::test;

namespace {

// Sets a file's modification time to the nanosecond (its change time moves on).
void setModified(const QString &path, int64_t ns)
{
    const timespec times[2] = {{ns / 1000000000, long(ns % 1000000000)}, {ns / 1000000000, long(ns % 1000000000)}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

class FileStamp : public ::testing::Test {
protected:
    FileStamp() : store(programPath(u"")) { store.setSaveCachesOnDestroy(false); }
    QString song(const QString &title)
    {
        writeFile(path, mp3File(id3v23Tag({{"TIT2", title}}), QByteArray()));
        return path;
    }
    TID3ListItem *lookUp(bool *read = nullptr)
    {
        const FileStat st = statFile(path);
        return store.FindOrRead(path, st.dosDate, st.size, read, st.stamp());
    }
    TempProgramFolder home;
    QString path = home.file(QStringLiteral("music/a.mp3"));
    TID3TagUseful store;
};

TEST_F(FileStamp, TellsTheTimesApartToTheNanosecond)
{
    EXPECT_NE(fileStamp(1000000000, 1000000000), fileStamp(1000000001, 1000000000));
    EXPECT_NE(fileStamp(1000000000, 1000000000), fileStamp(1000000000, 1000000001));
    EXPECT_EQ(fileStamp(5, 7), fileStamp(5, 7));
    EXPECT_NE(fileStamp(0, 0), 0u); // 0 stays "not known"
    EXPECT_EQ(statFile(home.file(QStringLiteral("none"))).stamp(), 0u);
}

TEST_F(FileStamp, AnEditWhoseDateWasSetBackIsReadAgain)
{
    song(QStringLiteral("first"));
    const int64_t was = statFile(path).mtimeNs;
    ASSERT_EQ(lookUp()->V2.Title, u"first");
    // Another program writes the file and sets its date back, to the nanosecond.
    song(QStringLiteral("outside edit"));
    setModified(path, was);
    ASSERT_EQ(statFile(path).dosDate, store.findTrack(path)->FileDate); // the date cannot tell
    bool read = false;
    EXPECT_EQ(lookUp(&read)->V2.Title, u"outside edit");
    EXPECT_TRUE(read);
    // Looked up again unchanged: not read a second time.
    EXPECT_EQ(lookUp(&read)->V2.Title, u"outside edit");
    EXPECT_FALSE(read);
}

TEST_F(FileStamp, TheCachesCarryItAndARowWithoutOneTakesTheFilesOnTrust)
{
    song(QStringLiteral("first"));
    const uint64_t stamp = lookUp()->stamp;
    ASSERT_NE(stamp, 0u);
    for (bool withV1 : {false, true}) {
        TID3ListItem *t = store.findTrack(path);
        t->HasV1 = withV1;
        TID3List again;
        tagcache::loadV1Cache(again, tagcache::renderV1Cache(store.Tracks()));
        tagcache::loadV2Cache(again, tagcache::renderV2Cache(store.Tracks()), {});
        ASSERT_EQ(again.Count(), 1);
        EXPECT_EQ(again.at(0)->stamp, stamp) << withV1;
        // An ID3v1 row alone carries it too.
        t->HasV2 = false;
        t->HasV1 = true;
        TID3List onlyV1;
        tagcache::loadV1Cache(onlyV1, tagcache::renderV1Cache(store.Tracks()));
        ASSERT_EQ(onlyV1.Count(), 1);
        EXPECT_EQ(onlyV1.at(0)->stamp, stamp);
        t->HasV2 = true;
    }
    // A row of an older version has none: the date vouches for the file, as
    // it always did, and the stamp is noted for the next time.
    store.findTrack(path)->stamp = 0;
    bool read = true;
    EXPECT_EQ(lookUp(&read)->stamp, stamp);
    EXPECT_FALSE(read);
}

// The rows a version before the stamp wrote still load, and a row with a
// field after the stamp (a later version's) loads too.
TEST_F(FileStamp, RowsWithoutAndWithMoreFieldsLoad)
{
    song(QStringLiteral("first"));
    lookUp();
    QByteArray v2 = tagcache::renderV2Cache(store.Tracks());
    // The stamp is the last field of the row: a later field follows it.
    const QByteArray end("\r\0\n\0", 4);
    const qsizetype rowEnd = v2.lastIndexOf(end);
    ASSERT_GT(rowEnd, 0);
    QByteArray later = v2;
    later.insert(rowEnd, QByteArray(",\0x\0", 4));
    TID3List list;
    tagcache::loadV2Cache(list, later, {});
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.at(0)->stamp, store.findTrack(path)->stamp);
    EXPECT_EQ(list.at(0)->V2.Title, u"first");
}

} // namespace
