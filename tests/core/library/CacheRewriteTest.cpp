// The caches are written at the end of a run only when the library differs
// from what they hold; every change, in place or not, still reaches them.
#include "tests/core/library/LibraryTestUtil.h"

#include "core/library/LibraryStore.h"
#include "core/library/TagCache.h"
#include "core/platform/FileAccess.h"
#include "core/platform/Paths.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vireo;
using namespace vireo::test;

namespace {

struct Stamp {
    qint64 inode = 0, mtimeNs = 0, size = 0;
    bool operator==(const Stamp &) const = default;
};
Stamp stampOf(const QString &file)
{
    struct stat st;
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return {};
    return {qint64(st.st_ino), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, qint64(st.st_size)};
}

class CacheRewrite : public ::testing::Test {
protected:
    void SetUp() override
    {
        TID3TagUseful store(programPath(u""));
        for (int i = 0; i < 3; ++i) {
            const QString path = home.file(QStringLiteral("m/%1.mp3").arg(i));
            writeFile(path, mp3File(id3v23Tag({{"TIT2", QStringLiteral("t%1").arg(i)}}), id3v1Block("v1", "a")));
            const FileStat st = statFile(path);
            store.FindOrRead(path, st.dosDate, st.size);
        }
        ASSERT_TRUE(store.saveCaches().ok());
        v1 = stampOf(programPath(u".3dt"));
        v2 = stampOf(programPath(u".2dt"));
        ASSERT_NE(v1.size, 0);
    }
    TempProgramFolder home;
    Stamp v1, v2;
};

TEST_F(CacheRewrite, AnUnchangedLibraryLeavesTheFilesAlone)
{
    TID3TagUseful store(programPath(u""));
    store.LoadCaches();
    ASSERT_EQ(store.TrackCount(), 3);
    ASSERT_TRUE(store.saveCaches().ok());
    EXPECT_EQ(stampOf(programPath(u".3dt")), v1);
    EXPECT_EQ(stampOf(programPath(u".2dt")), v2);
}

TEST_F(CacheRewrite, AValueChangedInPlaceIsWritten)
{
    TID3TagUseful store(programPath(u""));
    store.LoadCaches();
    // What the mojibake repair does: the record's values set directly.
    TID3ListItem *t = store.TrackAt(1);
    TID3v2Record v = t->V2;
    v.Title = QStringLiteral("repaired");
    t->SetV2(v);
    ASSERT_TRUE(store.saveCaches().ok());
    TID3TagUseful again(programPath(u""));
    again.LoadCaches();
    EXPECT_EQ(again.findTrack(t->FileName)->V2.Title, QStringLiteral("repaired"));
    // The ID3v1 cache did not change: it kept its file.
    EXPECT_EQ(stampOf(programPath(u".3dt")), v1);
}

TEST_F(CacheRewrite, CachesChangedOrRemovedOnDiskAreWrittenAgain)
{
    TID3TagUseful store(programPath(u""));
    store.LoadCaches();
    ASSERT_TRUE(QFile::remove(programPath(u".2dt")));
    writeFile(programPath(u".3dt"), "vireoCacheVersion2.0.0.0,0\r\n");
    ASSERT_TRUE(store.saveCaches().ok());
    TID3TagUseful again(programPath(u""));
    again.LoadCaches();
    ASSERT_EQ(again.TrackCount(), 3);
    EXPECT_TRUE(again.TrackAt(0)->HasV1);
    EXPECT_TRUE(again.TrackAt(0)->HasV2);
}

TEST_F(CacheRewrite, RemovedAndReorderedTracksAreWritten)
{
    TID3TagUseful store(programPath(u""));
    store.LoadCaches();
    const QString gone = store.TrackAt(0)->FileName;
    store.DeleteFromCache(gone);
    ASSERT_TRUE(store.saveCaches().ok());
    TID3TagUseful again(programPath(u""));
    again.LoadCaches();
    EXPECT_EQ(again.TrackCount(), 2);
    EXPECT_FALSE(again.findTrack(gone));
}

// Caches written before the readings were kept are read by evidence; the
// first save writes them in today's form even though no track changed, so
// that later starts read them as they are. After that they are left alone.
TEST_F(CacheRewrite, CachesOfAnOlderVersionAreWrittenOnceInTodaysForm)
{
    const QByteArray v1 = QByteArray("vireoCacheVersion2.0.0.0,0\r\n")
        + "/m/a.mp3,\"2010/05/06 07:08:10\",Mot\xF6rhead,T,A,,1999,5,3,1\r\n";
    writeFile(programPath(u".3dt"), v1);
    // The ID3v2 cache of today's form, as a save writes it.
    {
        TID3List list;
        TID3ListItem *t = list.add(std::make_unique<TID3ListItem>(QStringLiteral("/m/a.mp3"), 1));
        TID3v2Record r;
        r.Title = QStringLiteral("T");
        r.MajorVersion = 3;
        t->SetV2(r);
        ASSERT_TRUE(tagcache::writeV2Cache(list, programPath(u".2dt")).ok());
    }
    {
        TID3TagUseful store(programPath(u""));
        store.setSaveCachesOnDestroy(false);
        store.LoadCaches();
        ASSERT_EQ(store.TrackCount(), 1);
        ASSERT_TRUE(store.saveCaches().ok());
    }
    const QByteArray written = readFile(programPath(u".3dt"));
    EXPECT_NE(written, v1);
    const Stamp today = stampOf(programPath(u".3dt"));
    TID3TagUseful again(programPath(u""));
    again.setSaveCachesOnDestroy(false);
    again.LoadCaches();
    ASSERT_EQ(again.TrackCount(), 1);
    EXPECT_EQ(again.TrackAt(0)->V1.Artist.text(), u"Motörhead");
    ASSERT_TRUE(again.saveCaches().ok());
    EXPECT_EQ(stampOf(programPath(u".3dt")), today);
    EXPECT_EQ(readFile(programPath(u".3dt")), written);
}

} // namespace
