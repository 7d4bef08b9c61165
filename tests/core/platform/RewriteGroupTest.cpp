// Files whose tag changes length are rewritten in place: the bytes come out
// as asked, and the file stays the same file (inode, second hard link,
// extended attributes, ACL, mode, access time); nothing is left beside it or
// in the program folder. A record left by an interrupted run is finished at
// the next start: the files it names are put back from their old bytes, one
// that names none goes, a run still going is left alone.
#include "core/platform/RewriteGroup.h"
#include "core/platform/FileWriter.h"
#include "core/platform/Wording.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <gtest/gtest.h>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace vireo;
using namespace vireo::test;

namespace {

// Turns a QString path into the local 8-bit file-name bytes that the POSIX calls below take.
QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// The struct starts zeroed, and the return value of stat is not checked, so each caller compares
// whatever fields come back.
struct stat statOf(const QString &path)
{
    struct stat st {};
    ::stat(native(path).constData(), &st);
    return st;
}

// Reads at most 256 bytes of one extended attribute. A missing attribute or any failure gives a
// null QByteArray, so comparing it against an expected value fails instead of crashing the test.
QByteArray xattrOf(const QString &path, const char *name)
{
    char value[256];
    const ssize_t n = ::getxattr(native(path).constData(), name, value, sizeof value);
    return n < 0 ? QByteArray() : QByteArray(value, int(n));
}

// An access ACL (user::rw-, user 4242: r--, group::r--, mask::r--, other::---)
// in the kernel's form.
QByteArray aclBytes()
{
    // Builds the ACL as a flat little-endian byte string, in the form setxattr takes for
    // system.posix_acl_access.
    QByteArray b;
    // Writes the low byte first, then the high byte.
    const auto le16 = [&](int v) {
        b += char(v & 0xFF);
        b += char(v >> 8);
    };
    // Writes four bytes, lowest first.
    const auto le32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b += char((v >> (8 * i)) & 0xFF);
    };
    le32(2); // version
    // Each entry is written as a 16-bit tag, a 16-bit permission and a 32-bit id, which is 8
    // bytes. Five entries plus the 4-byte version give 44 bytes. Only the entry for user 4242
    // carries a real id; every other entry carries 0xFFFFFFFF.
    const struct {
        int tag, perm;
        uint32_t id;
    } entries[] = {
        {0x01, 6, 0xFFFFFFFF}, {0x02, 4, 4242}, {0x04, 4, 0xFFFFFFFF}, {0x10, 4, 0xFFFFFFFF}, {0x20, 0, 0xFFFFFFFF}};
    for (const auto &e : entries) {
        le16(e.tag);
        le16(e.perm);
        le32(e.id);
    }
    return b;
}

// Hidden copies beside the files, and records in the program folder.
QStringList leftovers(const QString &folder)
{
    // Collects the hidden files in the folder whose names match the pattern, and every file in the
    // record folder with "saving/" put in front of its name. An empty list is the clean result
    // every test expects.
    QStringList out = QDir(folder).entryList({QStringLiteral(".*vireo-save-*")}, QDir::Files | QDir::Hidden);
    for (const QString &r : QDir(rewriteRecordFolder()).entryList(QDir::Files | QDir::Hidden))
        out.append(QStringLiteral("saving/") + r);
    return out;
}

// Makes a head of exactly `length` bytes: six header bytes, four zero bytes, then filler. For
// example, tagOf(100) has 90 'f' bytes. `length` must be at least 10.
QByteArray tagOf(int length)
{
    return QByteArray("ID3\3\0\0", 6) + QByteArray(4, '\0') + QByteArray(length - 10, 'f');
}

// Describes one case by byte counts. A head of 0 means the file has no tag in front. A tail
// greater than 0 means a trailing block of that many bytes starting with "TAG".
struct EndsCase {
    const char *name;
    int oldHead, newHead;
    int oldTail, newTail; // -1: the end is not written
    int audioFrames;
};
// Lets gtest print a case by its name instead of dumping its fields.
void PrintTo(const EndsCase &c, std::ostream *os)
{
    *os << c.name;
}

// Each test gets a fresh temporary program folder, so the record folder and the files start empty.
class InPlaceRewrite : public ::testing::TestWithParam<EndsCase> {
protected:
    TempProgramFolder home;
};

TEST_P(InPlaceRewrite, BytesAsAskedAndTheFileKeepsItsIdentity)
{
    const EndsCase c = GetParam();
    const QString file = home.file(QStringLiteral("music/a.mp3"));
    // The second name is a hard link in another folder. It only stays in step if the rewrite keeps
    // the same inode.
    const QString link = home.file(QStringLiteral("other/b.mp3"));
    QDir().mkpath(home.file(QStringLiteral("music")));
    QDir().mkpath(home.file(QStringLiteral("other")));
    const QByteArray audio = silentMpegFrames(c.audioFrames);
    // For example, oldTail 128 gives "TAG" followed by 125 'o' bytes; 0 gives no tail.
    const QByteArray oldTail = c.oldTail > 0 ? QByteArray("TAG") + QByteArray(c.oldTail - 3, 'o') : QByteArray();
    writeFile(file, (c.oldHead ? tagOf(c.oldHead) : QByteArray()) + audio + oldTail);
    ASSERT_EQ(::link(native(file).constData(), native(link).constData()), 0);
    ASSERT_EQ(::setxattr(native(file).constData(), "user.vireo.test", "kept", 4, 0), 0);
    // Setting the ACL can fail on file systems without POSIX ACLs, so `acl` decides whether the
    // ACL is checked at the end.
    const bool acl = ::setxattr(native(file).constData(), "system.posix_acl_access", aclBytes().constData(),
                                size_t(aclBytes().size()), 0)
        == 0;
    ASSERT_EQ(::chmod(native(file).constData(), 0640), 0);
    // Sets both the access time and the modification time to one fixed past second. Any read or
    // replacement of the file would then show up in st_atim.
    const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, native(file).constData(), old, 0), 0);
    const struct stat before = statOf(file);
    const QByteArray aclBefore = xattrOf(file, "system.posix_acl_access");

    const QByteArray newHead = c.newHead ? tagOf(c.newHead) : QByteArray();
    const QByteArray newTail = c.newTail > 0 ? QByteArray("TAG") + QByteArray(c.newTail - 3, 'n') : QByteArray();
    // A newTail of -1 gives an empty FileEnd, so the old tail stays. Otherwise the oldTail bytes
    // at the end are replaced. With newTail 0 the replacement is empty, so the tail is removed.
    const FileEnd tail = c.newTail < 0 ? FileEnd() : FileEnd::replace(c.oldTail, newTail);
    // The last argument is the size the caller expects the file to have. The test below shows that
    // a size that does not match makes the call fail.
    const Result r = rewriteFileEnds(file, FileEnd::replace(c.oldHead, newHead), tail, before.st_size);
    ASSERT_TRUE(r.ok()) << r.message().toStdString();

    const struct stat after = statOf(file); // before a read visits the file
    // Only the two ends change. The audio bytes in the middle must come out identical, whatever
    // the length of the head before them.
    EXPECT_EQ(readFile(file), newHead + audio + (c.newTail < 0 ? oldTail : newTail));
    EXPECT_EQ(after.st_ino, before.st_ino);
    // The link count stays 2 only if the data was written into the existing inode. A file built
    // beside it and renamed over would leave the other name pointing at the old bytes.
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(readFile(link), readFile(file));
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    // Only the seconds are compared, against the fixed value set above.
    EXPECT_EQ(after.st_atim.tv_sec, before.st_atim.tv_sec);
    EXPECT_EQ(xattrOf(file, "user.vireo.test"), QByteArray("kept"));
    if (acl) {
        EXPECT_EQ(xattrOf(file, "system.posix_acl_access"), aclBefore);
    }
    EXPECT_EQ(leftovers(home.file(QStringLiteral("music"))), QStringList());
}

// The cases cover a head that grows, shrinks, is removed, or is new, each combined with a tail
// that is kept, added, removed or rewritten. The last case puts a 70000-byte head in front of 6000
// frames.
INSTANTIATE_TEST_SUITE_P(Ends, InPlaceRewrite,
                         ::testing::Values(EndsCase{"TagGrows", 100, 4096, 0, -1, 20},
                                           EndsCase{"TagShrinks", 6000, 4096, 128, -1, 20},
                                           EndsCase{"TagGrowsAndAnId3v1TagIsAdded", 100, 4096, 0, 128, 20},
                                           EndsCase{"TagGrowsAndTheId3v1TagGoes", 100, 4096, 128, 0, 20},
                                           EndsCase{"TagIsRemoved", 300, 0, 128, 128, 20},
                                           EndsCase{"TagComesToAFileWithout", 0, 4096, 0, -1, 20},
                                           EndsCase{"TagGrowsInFrontOfMegabytes", 2048, 70000, 128, 128, 6000}),
                         [](const auto &info) { return std::string(info.param.name); });

// Forty files are queued in one group with heads of 200 to 239 bytes. All of them become 4096-byte
// heads, and the group is used again afterwards.
TEST(RewriteGroupTest, ManyFilesInOneGroupAndTheGroupTakesMoreAfterwards)
{
    TempProgramFolder home;
    QDir().mkpath(home.file(QStringLiteral("m")));
    const QByteArray audio = silentMpegFrames(10);
    RewriteGroup group;
    QStringList files;
    for (int i = 0; i < 40; ++i) {
        files.append(home.file(QStringLiteral("m/%1.mp3").arg(i)));
        writeFile(files.last(), tagOf(200 + i) + audio);
        // An empty FileEnd for the tail leaves each file's end as it is.
        ASSERT_TRUE(group.add(files.last(), FileEnd::replace(200 + i, tagOf(4096)), FileEnd()).ok());
    }
    EXPECT_EQ(group.count(), 40);
    // Nothing is written before the group is.
    EXPECT_EQ(readFile(files.first()), tagOf(200) + audio);
    // flush returns one Result per added file, and the loop pairs results[i] with files[i] in the
    // order they were added.
    const QList<Result> results = group.flush();
    ASSERT_EQ(results.size(), 40);
    for (int i = 0; i < 40; ++i) {
        EXPECT_TRUE(results[i].ok()) << results[i].message().toStdString();
        EXPECT_EQ(readFile(files[i]), tagOf(4096) + audio);
    }
    EXPECT_EQ(leftovers(home.file(QStringLiteral("m"))), QStringList());
    // The old length passed here is now 4096, the head size that the first flush wrote.
    ASSERT_TRUE(group.add(files.first(), FileEnd::replace(4096, tagOf(100)), FileEnd()).ok());
    // value(0) gives a default Result instead of indexing past an empty list; an empty message is
    // taken as success.
    ASSERT_EQ(group.flush().value(0).message(), QString());
    EXPECT_EQ(readFile(files.first()), tagOf(100) + audio);
    EXPECT_EQ(leftovers(home.file(QStringLiteral("m"))), QStringList());
}

TEST(RewriteGroupTest, AFileThatChangedOrAGroupNeverWrittenIsLeftAsItWas)
{
    TempProgramFolder home;
    const QString file = home.file(QStringLiteral("a.mp3"));
    const QByteArray bytes = tagOf(100) + silentMpegFrames(5);
    writeFile(file, bytes);
    {
        RewriteGroup group;
        // The expected size is one byte too many, so add refuses with ErrorCode::Failed and queues
        // nothing.
        EXPECT_EQ(group.add(file, FileEnd::replace(100, tagOf(4096)), FileEnd(), bytes.size() + 1).code(),
                  ErrorCode::Failed);
        ASSERT_TRUE(group.add(file, FileEnd::replace(100, tagOf(4096)), FileEnd(), bytes.size()).ok());
        // The group goes without flush(): its copy goes with it.
    }
    EXPECT_EQ(readFile(file), bytes);
    // Leftovers are checked in the folder that holds the file, because copies are made beside the
    // file.
    EXPECT_EQ(leftovers(home.path()), QStringList());
}

// An interrupted run's state, made by hand as a run leaves it: the old bytes
// in the record's ".old" file, and the record's line for the file once they
// were on the device.
class Recovery : public ::testing::Test {
protected:
    TempProgramFolder home;
    QString file, record;
    // The old bytes are a 100-byte head followed by 30 frames.
    QByteArray old = tagOf(100) + silentMpegFrames(30);
    void SetUp() override
    {
        file = home.file(QStringLiteral("a.mp3"));
        record = rewriteRecordFolder() + QStringLiteral("rec-XyZ789");
        QDir().mkpath(rewriteRecordFolder());
        writeFile(file, old);
    }
    // The ".old" file holds another file's bytes first, so this file's copy starts at offset
    // other.size(). Passing no `kept` uses `old`; only a null array triggers that default, not an
    // empty one. With named false, the record has only its header line.
    void writeRecord(bool named, QByteArray kept = QByteArray())
    {
        if (kept.isNull())
            kept = old;
        const QByteArray other = "bytes of another file of the group";
        writeFile(record + QStringLiteral(".old"), other + kept);
        // The file is stat'ed now, so the device and inode in the record match it unless a test
        // replaces the file afterwards.
        const struct stat st = statOf(file);
        QByteArray text = "vireo-rewrite\t2\n";
        // The fields of the R line are, in order: offset in ".old", length, the XXH64 of `old`
        // with seed 0 in hex, mode 644, device, inode, and the percent-encoded path. The hash is
        // always taken over `old`, so a `kept` that differs from it fails the check.
        if (named)
            text += "R\t" + QByteArray::number(other.size()) + '\t' + QByteArray::number(old.size()) + '\t'
                + QByteArray::number(qulonglong(XXH64(old.constData(), size_t(old.size()), 0)), 16) + "\t644\t"
                + QByteArray::number(qulonglong(st.st_dev)) + '\t' + QByteArray::number(qulonglong(st.st_ino)) + '\t'
                + QUrl::toPercentEncoding(file) + '\n';
        writeFile(record, text);
    }
    // The file as a kill part way through its rewrite leaves it.
    void halfWrite()
    {
        // The file is opened without truncation. Only the first bytes are overwritten: a 4096-byte
        // head, then 3000 bytes of the old audio starting just after the old 100-byte head.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.write(tagOf(4096) + old.mid(100, 3000));
    }
};

TEST_F(Recovery, AFileHalfWrittenIsPutBackFromItsOldBytes)
{
    writeRecord(true);
    halfWrite();
    // The inode is noted so the test can prove the restore wrote into the same file.
    const ino_t inode = statOf(file).st_ino;
    const RewriteRecovery r = recoverInterruptedRewrites();
    EXPECT_EQ(r.restored, QStringList{file});
    EXPECT_TRUE(r.problems.isEmpty());
    EXPECT_EQ(readFile(file), old);
    EXPECT_EQ(statOf(file).st_ino, inode);
    EXPECT_EQ(leftovers(home.path()), QStringList());
    // A second run finds nothing, which shows the first run removed the record and its ".old"
    // file.
    EXPECT_TRUE(recoverInterruptedRewrites().isEmpty());
}

TEST_F(Recovery, ARunKilledWhileCopyingLeavesItsFilesAlone)
{
    // The record names no file, and its ".old" holds only 50 of the old bytes. Recovery writes
    // nothing and removes both.
    writeRecord(false, old.left(50)); // cut short by the kill
    EXPECT_TRUE(recoverInterruptedRewrites().isEmpty());
    EXPECT_EQ(readFile(file), old);
    EXPECT_EQ(leftovers(home.path()), QStringList());
}

TEST_F(Recovery, ARunThatStillGoesIsLeftAlone)
{
    writeRecord(true);
    halfWrite();
    const QByteArray now = readFile(file);
    // An exclusive flock on the record stands for a run that is still working. Recovery passes
    // over a record it cannot lock.
    const int held = ::open(native(record).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    EXPECT_TRUE(recoverInterruptedRewrites().isEmpty());
    EXPECT_EQ(readFile(file), now);
    ::close(held);
    // Once the lock is released, the same record is finished normally.
    EXPECT_EQ(recoverInterruptedRewrites().restored, QStringList{file});
    EXPECT_EQ(readFile(file), old);
}

TEST_F(Recovery, OldBytesThatAreDamagedAreNotWritten)
{
    writeRecord(true);
    QByteArray kept = readFile(record + QStringLiteral(".old"));
    // Changes one byte inside this file's copy, so its hash no longer matches the one in the
    // record.
    kept[kept.size() - 10] = 'X';
    writeFile(record + QStringLiteral(".old"), kept);
    halfWrite();
    const QByteArray now = readFile(file);
    // Switches to English so the test can look for the English word. The wording is set back to
    // Japanese afterwards, the default the other tests assume.
    setWording(Wording::English); // the words the command line shows
    const RewriteRecovery r = recoverInterruptedRewrites();
    setWording(Wording::Japanese);
    ASSERT_EQ(r.problems.size(), 1);
    EXPECT_TRUE(r.problems.first().contains(u"damaged")) << r.problems.first().toStdString();
    EXPECT_EQ(readFile(file), now);
}

TEST_F(Recovery, AFileReplacedSinceGetsItsOldBytesBesideIt)
{
    writeRecord(true);
    // Another file takes the name (the old one lives on elsewhere, so its inode is not taken again).
    ASSERT_TRUE(QFile::rename(file, home.file(QStringLiteral("moved.mp3"))));
    writeFile(file, "another file");
    const RewriteRecovery r = recoverInterruptedRewrites();
    ASSERT_EQ(r.problems.size(), 1);
    // Because the device and inode do not match, the old bytes go to a new file named path +
    // ".vireo-old" beside the file, and the problem message names it.
    EXPECT_TRUE(r.problems.first().contains(file + QStringLiteral(".vireo-old"))) << r.problems.first().toStdString();
    EXPECT_EQ(readFile(file), QByteArray("another file"));
    EXPECT_EQ(readFile(file + QStringLiteral(".vireo-old")), old);
    EXPECT_EQ(leftovers(home.path()), QStringList());
}

TEST_F(Recovery, AFileGoneIsPutBackWhole)
{
    writeRecord(true);
    QFile::remove(file);
    // When the file is gone, it is created again from the full old bytes.
    EXPECT_EQ(recoverInterruptedRewrites().restored, QStringList{file});
    EXPECT_EQ(readFile(file), old);
    // The mode comes from the record's 644 field, not from any file on disk.
    EXPECT_EQ(statOf(file).st_mode & 07777, mode_t(0644));
    EXPECT_EQ(leftovers(home.path()), QStringList());
}

} // namespace
