// The command line's saves as a script meets them: `tag` and `bulk` over
// every kind of file change only the field given (read back by mutagen,
// every other frame byte for byte) and `undo` takes each back; a read-only
// file of the user's own is written and keeps its bits; another user's is
// refused unchanged; a full disk and an undo record that cannot be written
// leave every file as it was.
#include "tests/core/editing/LosslessMatrix.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vireo::test;

namespace {

mode_t modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

struct timespec accessTimeOf(const QString &path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_atim;
}

class LosslessCli : public ::testing::Test {
protected:
    TempProgramFolder home;
    QList<LosslessFixture> fixtures;
    QString source, work;
    void SetUp() override
    {
        if (!haveMutagen())
            GTEST_SKIP() << "mutagen is not installed";
        source = home.file(QStringLiteral("fixtures"));
        work = home.file(QStringLiteral("work"));
        fixtures = makeLosslessFixtures(source);
        QDir().mkpath(work);
    }
    QString copy(const LosslessFixture &f, const QString &to)
    {
        QFile::remove(to);
        EXPECT_TRUE(QFile::copy(source + u'/' + f.name, to));
        return to;
    }
};

TEST_F(LosslessCli, TagAndBulkChangeOnlyTheYearAndUndoTakesItBack)
{
    QList<LosslessCase> cases;
    for (const LosslessFixture &f : fixtures) {
        const QString original = source + u'/' + f.name;
        for (const QString &command : {QStringLiteral("tag"), QStringLiteral("bulk")}) {
            const QString path = copy(f, work + u'/' + command + u'-' + f.name);
            QStringList args{command, path, QStringLiteral("--year"), QStringLiteral("2020")};
            if (command == u"tag")
                args << (f.version ? QStringLiteral("--v2") : QStringLiteral("--v1"));
            const RunResult r = runCli(args);
            ASSERT_EQ(r.exitCode, 0) << command.toStdString() << " " << f.name.toStdString() << ": " << r.err.constData();
            // The state after the save, kept for the check; then undo.
            const QString after = path + QStringLiteral(".after");
            ASSERT_TRUE(QFile::copy(path, after));
            const RunResult undo = runCli({QStringLiteral("undo")});
            EXPECT_EQ(undo.exitCode, 0) << f.name.toStdString() << ": " << undo.err.constData();
            EXPECT_EQ(readFile(path), readFile(original)) << command.toStdString() << " undo " << f.name.toStdString();

            LosslessCase c;
            c.before = original;
            c.after = after;
            c.version = f.version;
            c.label = command + u' ' + f.name;
            if (f.version) {
                c.named = {f.yearKey};
                c.expect.insert(f.yearKey, f.yearAfter);
            }
            // `tag --v2` names the ID3v2 tag only; `bulk` writes the tags the file has.
            if (f.hasV1 && (command == u"bulk" || !f.version))
                c.v1named = {QStringLiteral("year")};
            cases.append(c);
        }
    }
    expectLossless(cases, home.file(QString()));
}

TEST_F(LosslessCli, AReadOnlyFileOfTheUsersOwnIsWrittenAndKeepsItsBitsAndAccessTime)
{
    const LosslessFixture &f = fixtures.first();
    const QString a = copy(f, work + QStringLiteral("/a.mp3"));
    const QString b = copy(f, work + QStringLiteral("/b.mp3"));
    ASSERT_EQ(::chmod(QFile::encodeName(b).constData(), 0444), 0);
    // Read first: the chmod made the change time newer than the access time,
    // so this read moves the access time on (relatime) and later reads do not.
    const QByteArray before = readFile(b);
    const struct timespec atime = accessTimeOf(b);
    const RunResult r = runCli({QStringLiteral("bulk"), a, b, QStringLiteral("--year"), QStringLiteral("2020")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // Before this test reads the new bytes, which is a visit of the file.
    EXPECT_EQ(accessTimeOf(b).tv_sec, atime.tv_sec);
    EXPECT_EQ(accessTimeOf(b).tv_nsec, atime.tv_nsec);
    EXPECT_TRUE(r.out.contains("2 of 2 files written"));
    EXPECT_NE(readFile(b), before);
    EXPECT_EQ(modeOf(b), mode_t(0444));
    ASSERT_EQ(runCli({QStringLiteral("undo")}).exitCode, 0);
    EXPECT_EQ(readFile(b), before);
    EXPECT_EQ(modeOf(b), mode_t(0444));
}

// Root writes any file; another user cannot write root's, as a user cannot
// write another's. The refused file is left byte for byte; the others of the
// same save are written.
TEST_F(LosslessCli, AFileOfAnotherUserIsRefusedAndLeftAlone)
{
    if (::geteuid() != 0 || !QFileInfo::exists(QStringLiteral("/usr/bin/setpriv")))
        GTEST_SKIP() << "needs root to run the save as another user";
    QTemporaryDir shared(QStringLiteral("/tmp/vireo-shared-XXXXXX"));
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 0777), 0);
    const LosslessFixture &f = fixtures.first();
    const QString theirs = copy(f, shared.filePath(QStringLiteral("theirs.mp3")));
    const QString mine = copy(f, shared.filePath(QStringLiteral("mine.mp3")));
    ASSERT_EQ(::chmod(QFile::encodeName(theirs).constData(), 0644), 0);
    ASSERT_EQ(::chown(QFile::encodeName(mine).constData(), 65534, 65534), 0);
    const QByteArray before = readFile(theirs);
    const QString programFolder = shared.filePath(QStringLiteral("home"));
    QDir().mkpath(programFolder);
    ASSERT_EQ(::chown(QFile::encodeName(programFolder).constData(), 65534, 65534), 0);
    const RunResult r = run(QStringLiteral("/usr/bin/setpriv"),
                            {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                             QStringLiteral(VIREO_CLI), QStringLiteral("bulk"), theirs, mine, QStringLiteral("--year"),
                             QStringLiteral("2020")},
                            {QStringLiteral("VIREO_HOME=") + programFolder});
    EXPECT_EQ(r.exitCode, 1) << r.out.constData() << r.err.constData();
    EXPECT_TRUE(r.out.contains("1 of 2 files written")) << r.out.constData();
    EXPECT_TRUE(r.err.contains(theirs.toUtf8())) << r.err.constData();
    EXPECT_EQ(readFile(theirs), before);
    EXPECT_NE(readFile(mine), before);
}

TEST_F(LosslessCli, WithoutAnUndoRecordNothingIsSaved)
{
    const LosslessFixture &f = fixtures.first();
    const QString path = copy(f, work + QStringLiteral("/a.mp3"));
    const QByteArray before = readFile(path);
    // The journal's folder cannot be made: a file has its name.
    writeFile(home.file(QStringLiteral("undo")), "not a folder");
    RunResult r = runCli({QStringLiteral("bulk"), path, QStringLiteral("--year"), QStringLiteral("2020")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains("0 of 1 files written")) << r.out.constData();
    EXPECT_TRUE(r.err.contains("--no-undo")) << r.err.constData();
    EXPECT_EQ(readFile(path), before);
    r = runCli({QStringLiteral("tag"), path, QStringLiteral("--v2"), QStringLiteral("--year"), QStringLiteral("2020")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(readFile(path), before);
    // The user may save without it.
    r = runCli({QStringLiteral("bulk"), path, QStringLiteral("--year"), QStringLiteral("2020"), QStringLiteral("--no-undo")});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_NE(readFile(path), before);
}

// A small file system of its own, filled up: a save whose tag must grow, and
// one that must append an ID3v1 tag, both fail and change nothing, whichever
// tag the failure hit.
TEST_F(LosslessCli, OnAFullDiskNothingChanges)
{
    QTemporaryDir mountPoint;
    if (::geteuid() != 0
        || ::mount("tmpfs", QFile::encodeName(mountPoint.path()).constData(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    struct Unmount {
        QString path;
        ~Unmount() { ::umount2(QFile::encodeName(path).constData(), MNT_DETACH); }
    } unmount{mountPoint.path()};
    QString withV1;
    for (const LosslessFixture &f : fixtures)
        if (f.name == u"v23_with_v1.mp3")
            withV1 = source + u'/' + f.name;
    ASSERT_FALSE(withV1.isEmpty());
    const QString grow = mountPoint.filePath(QStringLiteral("grow.mp3"));
    const QString append = mountPoint.filePath(QStringLiteral("append.mp3"));
    ASSERT_TRUE(QFile::copy(withV1, grow));
    // A tag with room for the year, no ID3v1 tag, and a file that ends just
    // short of a page: the new ID3v1 tag needs a page the disk does not have.
    QByteArray padded = readFile(source + QStringLiteral("/v23_latin1.mp3"));
    padded += QByteArray(4096 - 50 - padded.size() % 4096, '\0');
    writeFile(append, padded);
    // Fill the rest of the file system.
    {
        QFile filler(mountPoint.filePath(QStringLiteral("filler")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    const QByteArray growBefore = readFile(grow), appendBefore = readFile(append);
    // A title far longer than the tag's room, into both tags (the ID3v1 tag
    // keeps 30 bytes of it, as agreed): the copy fails.
    RunResult r = runCli({QStringLiteral("tag"), grow, QStringLiteral("--v1"), QStringLiteral("--v2"),
                          QStringLiteral("--title"), QString(8000, u'x'), QStringLiteral("--accept-loss")});
    EXPECT_EQ(r.exitCode, 1) << r.err.constData();
    EXPECT_EQ(readFile(grow), growBefore);
    // The year fits the ID3v2 tag, but the new ID3v1 tag needs room at the end.
    r = runCli({QStringLiteral("tag"), append, QStringLiteral("--v1"), QStringLiteral("--v2"), QStringLiteral("--year"),
                QStringLiteral("2020")});
    EXPECT_EQ(r.exitCode, 1) << r.err.constData();
    EXPECT_EQ(readFile(append), appendBefore);
    EXPECT_TRUE(QDir(mountPoint.path()).entryList(QDir::Files | QDir::Hidden).size() == 3);
}

} // namespace
