// The cache of the duplicate search: entries come back as they were kept,
// count only while the file keeps its size and time, leave with the files,
// and a damaged or foreign file is ignored without harm.
#include "core/duplicates/DuplicateCache.h"
#include "core/duplicates/DuplicateTexts.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vireo;
using namespace vireo::duplicates;

namespace {

// Gives the fields the cache writes values unlike their defaults, so a field that is dropped or
// mixed up on the way through the file shows as a mismatch. Size and mtimeNs are left unset. The
// items include the largest 32-bit value and one with only the top bit set; a sign or width error
// in keeping them would change them.
CachedFile sample()
{
    CachedFile e;
    e.factsRead = true;
    e.facts.bitrate = 256;
    e.facts.sampleRate = 48000;
    e.facts.seconds = 201.5;
    e.facts.vbr = true;
    e.facts.vbrQuality = 78;
    e.facts.encoderId = 3;
    e.facts.encoder = QStringLiteral("LAME 3.100");
    e.facts.hasCover = true;
    e.facts.streamHeader = QByteArray::fromHex("fffb9044");
    e.facts.audioStart = 1234;
    e.facts.audioEnd = 99999;
    e.facts.headHash = QByteArray::fromHex("0102030405060708");
    e.facts.presentBytes = 40000;
    e.facts.statedBytes = 98765;
    e.audioHash = QByteArray(16, '\x5a');
    e.print = CachedFile::Print::Made;
    e.items = {1u, 0xffffffffu, 0x80000000u, 42u};
    e.printSeconds = 120;
    return e;
}

TEST(DuplicateCache, EntriesComeBackThroughTheFile)
{
    test::TempProgramFolder home;
    const QString file = home.file(QStringLiteral("vireo.dup"));
    DuplicateCache cache;
    // The path holds non-ASCII letters and a space; after loading, the same string with the same
    // size and time must find it.
    CachedFile &e = cache.entry(QStringLiteral("/m/ä 曲.mp3"), 5000, 777);
    // Assigning sample() replaces the whole entry, size and time included, so both are set again
    // to match the key given to entry(); find() later asks for 5000 and 777.
    e = sample();
    e.size = 5000;
    e.mtimeNs = 777;
    CachedFile &bad = cache.entry(QStringLiteral("/m/bad.mp3"), 10, 1);
    bad.factsRead = true;
    bad.noAudio = true;
    bad.print = CachedFile::Print::Failed;
    bad.printProblem = QStringLiteral("デコーダ: 不正なデータ");
    // readProblem is set here but is expected empty after the reload, so it is not written to the
    // file.
    bad.readProblem = QStringLiteral("not kept");
    ASSERT_TRUE(cache.save(file));

    DuplicateCache again;
    QString problem;
    // load reports trouble through the optional string; an empty string means the file was read
    // without complaint.
    again.load(file, &problem);
    EXPECT_TRUE(problem.isEmpty()) << qPrintable(problem);
    const CachedFile *r = again.find(QStringLiteral("/m/ä 曲.mp3"), 5000, 777);
    ASSERT_TRUE(r);
    const CachedFile s = sample();
    EXPECT_EQ(r->facts.bitrate, s.facts.bitrate);
    EXPECT_EQ(r->facts.seconds, s.facts.seconds);
    EXPECT_EQ(r->facts.vbrQuality, s.facts.vbrQuality);
    EXPECT_EQ(r->facts.encoder, s.facts.encoder);
    EXPECT_EQ(r->facts.hasCover, true);
    EXPECT_EQ(r->facts.streamHeader, s.facts.streamHeader);
    EXPECT_EQ(r->facts.audioStart, s.facts.audioStart);
    EXPECT_EQ(r->facts.audioEnd, s.facts.audioEnd);
    EXPECT_EQ(r->facts.headHash, s.facts.headHash);
    EXPECT_EQ(r->facts.presentBytes, s.facts.presentBytes);
    EXPECT_EQ(r->facts.statedBytes, s.facts.statedBytes);
    // The good entry must not take noAudio from the entry stored beside it.
    EXPECT_FALSE(r->noAudio);
    EXPECT_EQ(r->audioHash, s.audioHash);
    EXPECT_EQ(r->print, CachedFile::Print::Made);
    EXPECT_EQ(r->items, s.items);
    EXPECT_EQ(r->printSeconds, 120);
    const CachedFile *b = again.find(QStringLiteral("/m/bad.mp3"), 10, 1);
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->noAudio);
    EXPECT_EQ(b->print, CachedFile::Print::Failed);
    EXPECT_EQ(b->printProblem, QStringLiteral("デコーダ: 不正なデータ"));
    EXPECT_TRUE(b->readProblem.isEmpty());
}

// find answers only when path, size and modification time all agree with what the entry holds; any
// change makes the entry stale.
TEST(DuplicateCache, ChangedFilesAreStaleAndRetainDropsTheRest)
{
    DuplicateCache cache;
    cache.entry(QStringLiteral("/a.mp3"), 100, 5).factsRead = true;
    cache.entry(QStringLiteral("/b.mp3"), 100, 5).factsRead = true;
    EXPECT_TRUE(cache.find(QStringLiteral("/a.mp3"), 100, 5));
    EXPECT_FALSE(cache.find(QStringLiteral("/a.mp3"), 101, 5)); // size changed
    EXPECT_FALSE(cache.find(QStringLiteral("/a.mp3"), 100, 6)); // time changed
    // A stale entry is made anew, nothing of the old kept.
    EXPECT_FALSE(cache.entry(QStringLiteral("/a.mp3"), 100, 6).factsRead);
    // retain keeps only the listed paths. The /a.mp3 entry left is the one just made anew with
    // time 6.
    cache.retain({QStringLiteral("/a.mp3")});
    EXPECT_EQ(cache.size(), 1);
    EXPECT_FALSE(cache.find(QStringLiteral("/b.mp3"), 100, 5));
}

TEST(DuplicateCache, DamagedOrForeignFilesAreIgnored)
{
    DuplicateCache good;
    good.entry(QStringLiteral("/a.mp3"), 1, 1) = sample();
    const QByteArray bytes = good.render();
    // A fresh cache accepts the rendered bytes whole, so the failures below come from the damage
    // alone.
    ASSERT_TRUE(DuplicateCache().parse(bytes));
    // Every cut of the file, and a few damaged bytes, fail whole: no entry is half read.
    for (qsizetype cut : {qsizetype(0), qsizetype(7), qsizetype(16), bytes.size() / 2, bytes.size() - 1}) {
        // Each cut uses a fresh cache, so a size of 0 shows that a failed parse leaves no entry
        // behind.
        DuplicateCache c;
        EXPECT_FALSE(c.parse(bytes.left(cut))) << cut;
        EXPECT_EQ(c.size(), 0);
    }
    QByteArray wrongVersion = bytes;
    // Byte 11 of the rendered data holds the format version. With 9 there, parse must fail and
    // name that version in the problem text.
    wrongVersion[11] = 9;
    QString problem;
    EXPECT_FALSE(DuplicateCache().parse(wrongVersion, &problem));
    EXPECT_EQ(problem, texts::cacheOtherVersion(9));

    test::TempProgramFolder home;
    const QString file = home.file(QStringLiteral("vireo.dup"));
    // Text that is not a cache at all: load must set a problem and leave the cache empty.
    test::writeFile(file, "not a cache at all");
    DuplicateCache c;
    c.load(file, &problem);
    EXPECT_FALSE(problem.isEmpty());
    EXPECT_EQ(c.size(), 0);
    // The next save writes a good file over it.
    c.entry(QStringLiteral("/x.mp3"), 1, 1).factsRead = true;
    ASSERT_TRUE(c.save(file));
    DuplicateCache d;
    problem.clear();
    d.load(file, &problem);
    EXPECT_TRUE(problem.isEmpty());
    EXPECT_EQ(d.size(), 1);
}

// save writes only when something changed since load. After the file is removed, saving a loaded
// and untouched cache must not bring the file back.
TEST(DuplicateCache, NothingChangedWritesNothing)
{
    test::TempProgramFolder home;
    const QString file = home.file(QStringLiteral("vireo.dup"));
    DuplicateCache c;
    c.entry(QStringLiteral("/x.mp3"), 1, 1).factsRead = true;
    ASSERT_TRUE(c.save(file));
    DuplicateCache d;
    d.load(file);
    QFile::remove(file);
    ASSERT_TRUE(d.save(file));
    EXPECT_FALSE(QFile::exists(file));
}

} // namespace
