/*
 * Tests the path string helpers, how the program folder is found from VIREO_HOME and when it is
 * created, and DOS date packing. It also tests atomic file writes and the modes they leave, and
 * position-based reads with FileReader.
 */
#include "core/platform/FileAccess.h"
#include "core/platform/FileWriter.h"
#include "core/platform/Paths.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace vireo;

// extractFilePath keeps the trailing slash, and extractFileDir drops it except at the root. The
// extension keeps its dot and case, and samePath compares case-sensitively.
TEST(Paths, Parts)
{
    EXPECT_EQ(extractFilePath(u"/music/a/b.mp3"), QStringLiteral("/music/a/"));
    EXPECT_EQ(extractFileDir(u"/music/a/b.mp3"), QStringLiteral("/music/a"));
    EXPECT_EQ(extractFileDir(u"/b.mp3"), QStringLiteral("/"));
    EXPECT_EQ(extractFileName(u"/music/a/b.mp3"), QStringLiteral("b.mp3"));
    EXPECT_EQ(extractFileName(u"b.mp3"), QStringLiteral("b.mp3"));
    EXPECT_EQ(extractFileExt(u"/m.x/b.MP3"), QStringLiteral(".MP3"));
    EXPECT_EQ(extractFileExt(u"/m.x/b"), QString());
    EXPECT_EQ(changeFileExt(u"/p/vireo", u".ini"), QStringLiteral("/p/vireo.ini"));
    EXPECT_EQ(includeTrailingSlash(u"/a"), QStringLiteral("/a/"));
    EXPECT_EQ(includeTrailingSlash(u"/a/"), QStringLiteral("/a/"));
    EXPECT_EQ(excludeTrailingSlash(u"/a/"), QStringLiteral("/a"));
    EXPECT_EQ(excludeTrailingSlash(u"/"), QStringLiteral("/"));
    EXPECT_FALSE(samePath(u"/a/B.mp3", u"/a/b.mp3"));
}

// The program file is named vireo plus the extension, inside the folder TempProgramFolder sets.
TEST(Paths, ProgramFolderFollowsVireoHome)
{
    vireo::test::TempProgramFolder home;
    EXPECT_EQ(programPath(u".ini"), home.path() + QStringLiteral("vireo.ini"));
}

// Reading the program folder's name creates nothing; the first file
// written there makes the folder (and its missing parents).
TEST(Paths, ProgramFolderIsMadeByTheFirstWriteOnly)
{
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("new/vireo"));
    qputenv("VIREO_HOME", QFile::encodeName(home));
    // Clearing the set folder makes the next lookup follow VIREO_HOME. The same pair of calls at
    // the end keeps later tests from seeing this folder.
    setProgramFolder(QString());
    EXPECT_EQ(programFolder(), home + u'/');
    EXPECT_EQ(programPath(u".3dt"), home + QStringLiteral("/vireo.3dt"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("new"))));

    // A file elsewhere whose folder is missing still fails as before.
    EXPECT_FALSE(writeFileAtomically(dir.filePath(QStringLiteral("other/x.txt")), "x"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("other"))));

    // Writing into the program folder creates new/vireo, unlike the write to other/ just above.
    EXPECT_TRUE(writeFileAtomically(programPath(u".ini"), "[MP3Param]\r\n"));
    EXPECT_TRUE(QFileInfo::exists(home + QStringLiteral("/vireo.ini")));
    qunsetenv("VIREO_HOME");
    setProgramFolder(QString());
}

// Worked bits: 2001 is 21 years after 1980 and goes in bits 9 and up, month 2 (tm_mon 1 plus 1)
// goes in bits 5 to 8, and day 3 sits below. The time word holds hour 4, minute 5, and 6 seconds
// stored in two-second units as 3. A year of 1970 is before 1980 and gives -1.
TEST(FileAccess, DosDate)
{
    // 2001-02-03 04:05:06 local time.
    struct tm t = {};
    t.tm_year = 101; t.tm_mon = 1; t.tm_mday = 3; t.tm_hour = 4; t.tm_min = 5; t.tm_sec = 6; t.tm_isdst = -1;
    const int32_t d = packDosDateTime(mktime(&t));
    EXPECT_EQ(uint32_t(d) >> 16, (21u << 9) | (2u << 5) | 3u);
    EXPECT_EQ(uint32_t(d) & 0xFFFF, (4u << 11) | (5u << 5) | 3u);
    t.tm_year = 70;
    EXPECT_EQ(packDosDateTime(mktime(&t)), -1);
}

// The replaced file keeps mode 0600 and no ".tmp~" file is left beside it. A write into a missing
// folder fails with a message.
TEST(FileAccess, AtomicReplaceKeepsModeAndLeavesNoTemporary)
{
    vireo::test::TempProgramFolder dir;
    const QString path = dir.file(QStringLiteral("f.txt"));
    vireo::test::writeFile(path, "old");
    ::chmod(QFile::encodeName(path).constData(), 0600);
    ASSERT_TRUE(writeFileAtomically(path, "new contents").ok());
    EXPECT_EQ(vireo::test::readFile(path), QByteArray("new contents"));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".tmp~")));

    const Result bad = writeFileAtomically(dir.file(QStringLiteral("no/such/dir/f")), "x");
    EXPECT_FALSE(bad.ok());
    EXPECT_FALSE(bad.message().isEmpty());
}

// A file written new gets the usual mode under the umask (another account or
// a music server may read a playlist or a cover); a replaced file keeps its own.
TEST(FileAccess, NewFilesGetTheModeTheUmaskLeaves)
{
    vireo::test::TempProgramFolder dir;
    const auto modeOf = [](const QString &path) {
        struct stat st;
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0u;
    };
    // Under umask 022 a new file gets 0644, and under 027 it gets 0640. Rewriting list.m3u after
    // chmod 0604 keeps 0604 even under 027. The old umask is put back at the end.
    const mode_t before = ::umask(022);
    ASSERT_TRUE(writeFileAtomically(dir.file(QStringLiteral("list.m3u")), "#EXTM3U\r\n").ok());
    EXPECT_EQ(modeOf(dir.file(QStringLiteral("list.m3u"))), 0644u);
    ::umask(027);
    ASSERT_TRUE(writeFileAtomically(dir.file(QStringLiteral("folder.jpg")), "\xFF\xD8").ok());
    EXPECT_EQ(modeOf(dir.file(QStringLiteral("folder.jpg"))), 0640u);
    ::chmod(QFile::encodeName(dir.file(QStringLiteral("list.m3u"))).constData(), 0604);
    ASSERT_TRUE(writeFileAtomically(dir.file(QStringLiteral("list.m3u")), "#EXTM3U\r\nx\r\n").ok());
    EXPECT_EQ(modeOf(dir.file(QStringLiteral("list.m3u"))), 0604u);
    ::umask(before);
}

// readAt returns what is there: 3 bytes from offset 7 of 10. readExact fails when 5 bytes from
// offset 8 run past the end, and opening a missing file fails.
TEST(FileAccess, ReaderReadsByPosition)
{
    vireo::test::TempProgramFolder dir;
    const QString path = dir.file(QStringLiteral("r.bin"));
    vireo::test::writeFile(path, "0123456789");
    FileReader r;
    ASSERT_TRUE(r.open(path));
    EXPECT_EQ(r.size(), 10);
    EXPECT_EQ(r.readAt(7, 10), QByteArray("789"));
    QByteArray out;
    EXPECT_FALSE(r.readExact(8, 5, out));
    EXPECT_TRUE(r.readExact(2, 3, out));
    EXPECT_EQ(out, QByteArray("234"));
    EXPECT_FALSE(r.open(dir.file(QStringLiteral("missing"))));
}
