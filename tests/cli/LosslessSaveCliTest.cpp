// The command line's saves as a script meets them: `tag` and `bulk` over
// every kind of file change only the field given (read back by mutagen,
// every other frame byte for byte) and `undo` takes each back; a read-only
// file of the user's own is written and keeps its bits; another user's is
// refused unchanged; a full disk and an undo record that cannot be written
// leave every file as it was. Every write path keeps the file itself (inode,
// hard links, attributes) through the save and its undo; a tag whose stated
// size runs past the end of the file is refused, or replaced when asked.
#include "tests/core/editing/LosslessMatrix.h"
#include "tests/support/PlaybackSupport.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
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

// A file's identity: its inode (a second hard link stays the same file), a
// user attribute, its mode.
struct Identity {
    ino_t inode = 0;
    nlink_t links = 0;
    mode_t mode = 0;
    QByteArray attribute;
    bool operator==(const Identity &) const = default;
};

Identity identityOf(const QString &path)
{
    Identity id;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return id;
    id.inode = st.st_ino;
    id.links = st.st_nlink;
    id.mode = st.st_mode & 07777;
    char value[64];
    const ssize_t n = ::getxattr(QFile::encodeName(path).constData(), "user.vireo.origin", value, sizeof value);
    id.attribute = n < 0 ? QByteArray() : QByteArray(value, int(n));
    return id;
}

// A real MP3 (a tone made by lame) tagged by identity_fixture.py in MODE.
void makeTagged(const QString &path, const char *mode)
{
    static QByteArray tone;
    if (tone.isEmpty()) {
        QTemporaryDir dir;
        const QString made = dir.filePath(QStringLiteral("tone.mp3"));
        ASSERT_TRUE(makeToneMp3(made, 1.0, 0.1, 1000.0));
        tone = readFile(made);
    }
    writeFile(path, tone);
    const RunResult r =
        run(QStringLiteral(VIREO_PYTHON3),
            {QStringLiteral(VIREO_TEST_DATA "/id3v2/identity_fixture.py"), QString::fromLatin1(mode), path});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
}

// One write command of the command line, over one file.
struct WritePath {
    const char *name;
    const char *fixture;    // identity_fixture.py's mode
    QStringList args;       // "FILE" stands for the file
    QStringList named;      // frames it may change
    QStringList v1named;    // ID3v1 fields it may change
    bool removesV2 = false; // it takes the ID3v2 tag away
};
void PrintTo(const WritePath &w, std::ostream *os)
{
    *os << w.name;
}

class IdentityCli : public ::testing::TestWithParam<WritePath> {
protected:
    TempProgramFolder home;
    void SetUp() override
    {
        if (!haveMutagen() || !haveLame())
            GTEST_SKIP() << "mutagen or lame is not installed";
    }
};

// Every write path keeps the file itself: the same inode (the other name sees
// the change), its user attribute and mode; undo brings the bytes back into
// the same file; mutagen reads every frame the command did not name as it was.
TEST_P(IdentityCli, EveryWritePathAndItsUndoKeepTheFile)
{
    const WritePath &w = GetParam();
    const QString music = home.file(QStringLiteral("music"));
    const QString file = music + QStringLiteral("/song.mp3");
    const QString link = home.file(QStringLiteral("elsewhere/song.mp3"));
    makeTagged(file, w.fixture);
    QDir().mkpath(home.file(QStringLiteral("elsewhere")));
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(link).constData()), 0);
    ASSERT_EQ(::setxattr(QFile::encodeName(file).constData(), "user.vireo.origin", "cd", 2, 0), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    const QString original = home.file(QStringLiteral("original.mp3"));
    ASSERT_TRUE(QFile::copy(file, original));
    const QByteArray before = readFile(file);
    const Identity id = identityOf(file);
    ASSERT_EQ(id.links, nlink_t(2));
    ASSERT_EQ(runCli({QStringLiteral("scan"), music}).exitCode, 0);

    QStringList args = w.args;
    args.replaceInStrings(QStringLiteral("FILE"), file);
    const RunResult r = runCli(args);
    ASSERT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
    ASSERT_NE(readFile(file), before) << "nothing was written";
    EXPECT_EQ(identityOf(file), id);
    EXPECT_EQ(readFile(link), readFile(file));
    const QString after = home.file(QStringLiteral("after.mp3"));
    ASSERT_TRUE(QFile::copy(file, after));
    if (w.removesV2) {
        EXPECT_TRUE(before.endsWith(readFile(after)));
        EXPECT_FALSE(readFile(after).startsWith("ID3"));
    } else {
        LosslessCase c;
        c.before = original;
        c.after = after;
        c.named = w.named;
        c.v1named = w.v1named;
        c.label = QString::fromLatin1(w.name);
        expectLossless({c}, home.path());
    }

    const RunResult undo = runCli({QStringLiteral("undo")});
    EXPECT_EQ(undo.exitCode, 0) << undo.err.constData();
    EXPECT_EQ(readFile(file), before);
    EXPECT_EQ(identityOf(file), id);
    EXPECT_EQ(QDir(music).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("song.mp3")});
}

const QString kLong = QString(300, u'x');

INSTANTIATE_TEST_SUITE_P(
    WritePaths, IdentityCli,
    ::testing::Values(
        WritePath{"TagInPlace", "plain", {"tag", "FILE", "--v2", "--year", "2020"}, {"TYER"}, {}},
        WritePath{"TagGrows", "plain", {"tag", "FILE", "--v2", "--title", kLong}, {"TIT2"}, {}},
        WritePath{"TagStripsTheId3v2Tag", "plain", {"tag", "FILE", "--strip-v2"}, {}, {}, true},
        WritePath{"BulkGrows", "plain", {"bulk", "FILE", "--artist", kLong, "--accept-loss"}, {"TPE1"}, {"artist"}},
        WritePath{"CaseTool",
                  "plain",
                  {"case", "upper", "FILE"},
                  {"TIT2", "TPE1", "TALB", "COMM"},
                  {"title", "artist", "album", "comment"}},
        WritePath{"ReplaceToolGrows",
                  "plain",
                  {"replace", "FILE", "--find", "o", "--with", "oooooooooo"},
                  {"TIT2", "TPE1", "TALB", "COMM"},
                  {"title", "artist", "album", "comment"}},
        WritePath{"TextRepair", "garbled", {"textfix", "apply", "FILE"}, {"TIT2"}, {"title"}},
        WritePath{"ReplayGain", "plain", {"replaygain", "FILE"}, {"TXXX"}, {}},
        WritePath{
            "ArtistRename", "plain", {"rename", "artist", "Old Artist", kLong, "--accept-loss"}, {"TPE1"}, {"artist"}},
        WritePath{"AlbumRename",
                  "plain",
                  {"rename", "album", "Old Artist", "Old Album", kLong, "--accept-loss"},
                  {"TALB"},
                  {"album"}}),
    [](const auto &info) { return std::string(info.param.name); });

class DamagedTagCli : public ::testing::Test {
protected:
    TempProgramFolder home;
    QString file;
    QByteArray before;
    void SetUp() override
    {
        if (!haveMutagen() || !haveLame())
            GTEST_SKIP() << "mutagen or lame is not installed";
        file = home.file(QStringLiteral("music/damaged.mp3"));
        makeTagged(file, "damaged");
        before = readFile(file);
    }
    // Problems of a repaired file: one tag at the start, every frame of the
    // damaged tag kept byte for byte but the named ones, the audio and the
    // ID3v1 tag as they were, mutagen's reading of the expected texts.
    QString repairProblems(const QStringList &named, const QString &expectKey, const QString &expectText)
    {
        static const char script[] = R"PY(
import struct, sys
from mutagen.id3 import ID3
before, after = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read()
named = [n.encode() for n in sys.argv[3].split(",") if n]
def frames(data, end):
    pos, out = 10, []
    while pos + 10 <= end and data[pos:pos + 4].isalnum():
        n = struct.unpack(">I", data[pos + 4:pos + 8])[0]
        out.append(data[pos:pos + 10 + n])
        pos += 10 + n
    return out, pos
old, end = frames(before, len(before))
audio = before.index(b"\xff\xfb", end)
size = 10 + sum((after[6 + i] & 0x7F) << (21 - 7 * i) for i in range(4))
new, _ = frames(after, size)
problems = []
if after[size:size + 3] == b"ID3" or after.count(b"ID3\x03") != 1:
    problems.append("a second tag")
if after[size:-128] != before[audio:-128]:
    problems.append("the audio changed")
if b"v1" not in named and after[-128:] != before[-128:]:
    problems.append("the ID3v1 tag changed")
for f in old:
    if f[:4] not in named and f not in new:
        problems.append("frame %s lost or changed" % f[:4].decode())
t = ID3(sys.argv[2], translate=False)
if sys.argv[4] and str(t[sys.argv[4]].text[0]) != sys.argv[5]:
    problems.append("%s reads %r" % (sys.argv[4], str(t[sys.argv[4]].text[0])))
print("; ".join(problems))
)PY";
        const QString after = home.file(QStringLiteral("after.mp3"));
        QFile::remove(after);
        QFile::copy(file, after);
        const QString original = home.file(QStringLiteral("before.mp3"));
        writeFile(original, before);
        const RunResult r = run(QStringLiteral(VIREO_PYTHON3),
                                {QStringLiteral("-c"), QString::fromLatin1(script), original, after, named.join(u','),
                                 expectKey, expectText});
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        return QString::fromUtf8(r.out).trimmed();
    }
};

// A tag whose stated size runs past the end of the file: saves into it are
// refused with a clear message and change nothing; a repair asked for
// replaces it (never a second tag in front) keeping the frames that can be
// read; undo restores the damaged file byte for byte.
TEST_F(DamagedTagCli, IsRefusedOrRepairedAndUndoRestoresIt)
{
    RunResult r =
        runCli({QStringLiteral("tag"), file, QStringLiteral("--v2"), QStringLiteral("--year"), QStringLiteral("1999")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("damaged") && r.err.contains("--repair-damaged")) << r.err.constData();
    EXPECT_EQ(readFile(file), before);
    r = runCli({QStringLiteral("bulk"), file, QStringLiteral("--year"), QStringLiteral("1999")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("damaged")) << r.err.constData();
    EXPECT_EQ(readFile(file), before);
    EXPECT_EQ(runCli({QStringLiteral("undo")}).exitCode, 1); // nothing was saved, nothing to undo

    r = runCli({QStringLiteral("tag"), file, QStringLiteral("--v2"), QStringLiteral("--year"), QStringLiteral("1999"),
                QStringLiteral("--repair-damaged")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(repairProblems({QStringLiteral("TYER")}, QStringLiteral("TYER"), QStringLiteral("1999")), QString());
    r = runCli({QStringLiteral("undo")});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(readFile(file), before);

    // The same through the bulk editor, a long value that cannot fit the old room.
    r = runCli({QStringLiteral("bulk"), file, QStringLiteral("--album"), QString(5000, u'a'),
                QStringLiteral("--repair-damaged"), QStringLiteral("--accept-loss")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(
        repairProblems({QStringLiteral("TALB"), QStringLiteral("v1")}, QStringLiteral("TALB"), QString(5000, u'a')),
        QString());
    EXPECT_EQ(runCli({QStringLiteral("undo")}).exitCode, 0);
    EXPECT_EQ(readFile(file), before);
}

// Writes that do not touch the damaged tag, and its removal, are undone byte
// for byte too.
TEST_F(DamagedTagCli, AnId3v1SaveAndTheRemovalOfTheDamagedTagAreUndoneByteForByte)
{
    RunResult r =
        runCli({QStringLiteral("tag"), file, QStringLiteral("--v1"), QStringLiteral("--year"), QStringLiteral("2001")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(readFile(file).chopped(128), before.chopped(128));
    r = runCli({QStringLiteral("undo")});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(readFile(file), before);

    r = runCli({QStringLiteral("tag"), file, QStringLiteral("--strip-v2"), QStringLiteral("--repair-damaged")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QByteArray stripped = readFile(file);
    EXPECT_TRUE(stripped.startsWith("\xff\xfb")) << stripped.left(4).toHex().constData();
    EXPECT_TRUE(before.endsWith(stripped));
    EXPECT_EQ(runCli({QStringLiteral("undo")}).exitCode, 0);
    EXPECT_EQ(readFile(file), before);
}

} // namespace
