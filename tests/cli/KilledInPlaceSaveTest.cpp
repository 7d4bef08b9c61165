// Saves, and the undo of them, killed (SIGKILL) at each system call that
// writes, syncs, cuts, allocates, renames or removes, one after the other
// (strace stops the program as it enters the n-th call of a kind): saves
// whose tag must grow (everything after it moves), saves whose tag keeps its
// length (it fits its padding) and saves that write the ID3v1 tag at the end
// as well as the ID3v2 tag at the start. After the recovery the next command
// runs first, every file reads as the old or the new version byte for byte
// (never a new start with an old end, nor a tag half written), is still the
// same file (inode, second hard link, extended attribute), and no copy or
// record is left; a save's undo still takes it back, and an undo killed part
// way is finished by the next one.
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace vireo::test;

namespace {

const char *const kStrace = "/usr/bin/strace";
// Every call is a kill point in the plain build. Under the sanitizers each
// program run takes seconds, so there a stride of them is enough to check
// the recovery's memory use; the plain build proves every point.
#ifdef VIREO_SANITIZED
constexpr int kKillStride = 7;
#else
constexpr int kKillStride = 1;
#endif

// The calls a save or an undo changes files with.
const char *const kWriteCalls[] = {"write", "pwrite64",  "copy_file_range", "fallocate", "ftruncate",
                                   "fsync", "fdatasync", "syncfs",          "rename",    "unlink"};

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

QByteArray id3v23(const QByteArray &title)
{
    QByteArray frame = "TIT2" + QByteArray(4, '\0') + QByteArray(2, '\0') + '\0' + title;
    const int n = int(title.size() + 1);
    frame[4] = char(n >> 24);
    frame[5] = char(n >> 16);
    frame[6] = char(n >> 8);
    frame[7] = char(n);
    QByteArray tag("ID3\3\0\0", 6);
    const int size = int(frame.size()) + 20; // a little padding
    tag += char((size >> 21) & 0x7F);
    tag += char((size >> 14) & 0x7F);
    tag += char((size >> 7) & 0x7F);
    tag += char(size & 0x7F);
    return tag + frame + QByteArray(20, '\0');
}

QByteArray v1Block()
{
    QByteArray b(128, '\0');
    b.replace(0, 3, "TAG");
    b.replace(3, 3, "old");
    b[127] = char(17);
    return b;
}

// One MP3 file of the test, with a second name in another folder and a user attribute.
struct Song {
    QString path, link;
    QByteArray old, now;
    ino_t inode = 0;
};

// What a save does to the file's size.
enum class NewSize { Larger, Same };

struct KillCase {
    const char *name;
    QList<int> frames;   // one song each, this many frames of audio
    bool bulk;           // one bulk command over every song (else a tag command on the first)
    QStringList options; // of the command
    NewSize size;
    bool writesId3v1;     // the ID3v1 tag at the end changes too
    const char *readBack; // what mutagen reads from the new version ("v2|v1"), or nullptr
    const char *expected;
};

void PrintTo(const KillCase &c, std::ostream *os)
{
    *os << c.name;
}

class KilledInPlaceSave : public ::testing::TestWithParam<KillCase> {
protected:
    TempProgramFolder home;
    QList<Song> songs;

    void SetUp() override
    {
        if (!QFileInfo::exists(QString::fromLatin1(kStrace)))
            GTEST_SKIP() << "strace is not installed";
        // strace must be able to trace here (a container may forbid it).
        if (run(QString::fromLatin1(kStrace),
                {QStringLiteral("-qq"), QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("/bin/true")})
                .exitCode
            != 0)
            GTEST_SKIP() << "strace cannot trace here";
        QDir().mkpath(home.file(QStringLiteral("music")));
        QDir().mkpath(home.file(QStringLiteral("links")));
    }

    void addSong(const QString &name, int frames)
    {
        Song s;
        s.path = home.file(QStringLiteral("music/") + name);
        s.link = home.file(QStringLiteral("links/") + name);
        s.old = id3v23("old") + silentMpegFrames(frames) + v1Block();
        writeFile(s.path, s.old);
        ASSERT_EQ(::link(native(s.path).constData(), native(s.link).constData()), 0);
        ASSERT_EQ(::setxattr(native(s.path).constData(), "user.vireo.origin", "cd", 2, 0), 0);
        struct stat st {};
        ::stat(native(s.path).constData(), &st);
        s.inode = st.st_ino;
        songs.append(s);
    }
    // Every file back to its old bytes (the same inode), no journal. Each
    // time with a modification time of its own, so the library's record of
    // an earlier round is never taken for this one.
    void reset()
    {
        ++m_resets;
        for (const Song &s : std::as_const(songs)) {
            writeFile(s.path, s.old);
            const struct timespec times[2] = {{0, UTIME_OMIT}, {1500000000 + 10 * m_resets, 0}};
            ::utimensat(AT_FDCWD, native(s.path).constData(), times, 0);
        }
        QDir(home.file(QStringLiteral("undo"))).removeRecursively();
    }
    int m_resets = 0;
    QStringList paths() const
    {
        QStringList out;
        for (const Song &s : songs)
            out.append(s.path);
        return out;
    }
    // The command under strace, stopped at the n-th call; true when it was stopped.
    bool killedRun(const char *call, int n, const QStringList &command)
    {
        const QString c = QString::fromLatin1(call);
        QStringList args{QStringLiteral("-f"), QStringLiteral("-qq"),
                         QStringLiteral("-o"), QStringLiteral("/dev/null"),
                         QStringLiteral("-e"), QStringLiteral("trace=") + c,
                         QStringLiteral("-e"), QStringLiteral("inject=%1:signal=KILL:when=%2").arg(c).arg(n)};
#ifdef VIREO_SANITIZED
        // LeakSanitizer cannot run under ptrace and would fail every run.
        const QString asan = qEnvironmentVariable("ASAN_OPTIONS");
        args << QStringLiteral("-E")
             << QStringLiteral("ASAN_OPTIONS=") + (asan.isEmpty() ? QString() : asan + u':')
                + QStringLiteral("detect_leaks=0");
#endif
        args << QStringLiteral(VIREO_CLI);
        const RunResult r = run(QString::fromLatin1(kStrace), args + command);
        return r.exitCode != 0;
    }
    // After the next start's recovery: each file is one of two versions and
    // the same file as before; nothing is left behind. Returns, per file,
    // whether it is the first version.
    QList<bool> expectOneOf(const QList<QByteArray> &first, const QList<QByteArray> &second, const std::string &label)
    {
        const RunResult next = runCli({QStringLiteral("undo"), QStringLiteral("--list")});
        EXPECT_EQ(next.exitCode, 0) << label << ": " << next.err.constData();
        QList<bool> out;
        for (qsizetype i = 0; i < songs.size(); ++i) {
            const Song &s = songs[i];
            const QByteArray bytes = readFile(s.path);
            EXPECT_TRUE(bytes == first[i] || bytes == second[i])
                << label << ": " << s.path.toStdString() << " is mixed";
            out.append(bytes == first[i]);
            struct stat st {};
            ::stat(native(s.path).constData(), &st);
            EXPECT_EQ(st.st_ino, s.inode) << label;
            EXPECT_EQ(st.st_nlink, 2u) << label;
            char value[8] = {};
            EXPECT_EQ(::getxattr(native(s.path).constData(), "user.vireo.origin", value, sizeof value), 2) << label;
        }
        // Neither beside the songs nor beside the program's own files (its caches and settings).
        for (const QString &folder : {home.file(QStringLiteral("music")), home.path()}) {
            const QStringList copies =
                QDir(folder).entryList({QStringLiteral(".*vireo-save-*")}, QDir::Files | QDir::Hidden);
            EXPECT_TRUE(copies.isEmpty())
                << label << ": " << copies.join(u' ').toStdString() << " left in " << folder.toStdString();
        }
        EXPECT_EQ(QDir(home.file(QStringLiteral("saving"))).entryList(QDir::Files | QDir::Hidden), QStringList())
            << label;
        return out;
    }
    QList<QByteArray> olds() const
    {
        QList<QByteArray> out;
        for (const Song &s : songs)
            out.append(s.old);
        return out;
    }
    QList<QByteArray> nows() const
    {
        QList<QByteArray> out;
        for (const Song &s : songs)
            out.append(s.now);
        return out;
    }

    // The title of the new ID3v2 tag and of the ID3v1 tag, or their years, as mutagen reads them.
    static QString mutagen(const QString &path, const char *expression)
    {
        const RunResult r = run(
            QStringLiteral(VIREO_PYTHON3),
            {QStringLiteral("-c"),
             QStringLiteral("import sys; from mutagen.id3 import ID3, ParseID3v1; t = ID3(sys.argv[1], load_v1=False); "
                            "v1 = ParseID3v1(open(sys.argv[1], 'rb').read()[-128:]) or {}; print(")
                 + QString::fromLatin1(expression) + QStringLiteral(")"),
             path});
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        return QString::fromUtf8(r.out).trimmed();
    }

    // Kills `save` at every call; after each, the files are old or new, and
    // an undo of a save that got through puts the old bytes back. Returns
    // how many kills there were.
    int killEverywhere(const QStringList &save, const KillCase &c)
    {
        // The new version, from one whole run.
        reset();
        const RunResult whole = runCli(save);
        EXPECT_EQ(whole.exitCode, 0) << whole.err.constData();
        for (Song &s : songs) {
            s.now = readFile(s.path);
            EXPECT_NE(s.now, s.old);
            if (c.size == NewSize::Larger) {
                EXPECT_GT(s.now.size(), s.old.size()); // the tag grew
            } else {
                EXPECT_EQ(s.now.size(), s.old.size()); // the tag took the old one's place
            }
            // Both ends differ when both are written, so a file with one of them alone shows as mixed.
            EXPECT_EQ(s.now.right(128) != s.old.right(128), c.writesId3v1) << s.path.toStdString();
            if (c.readBack) {
                EXPECT_EQ(mutagen(s.path, c.readBack), QString::fromUtf8(c.expected)) << s.path.toStdString();
            }
        }
        int kills = 0;
        for (const char *call : kWriteCalls) {
            for (int n = 1; n < 400; n += kKillStride) {
                reset();
                const bool killed = killedRun(call, n, save);
                const std::string label = std::string("save killed at ") + call + " " + std::to_string(n);
                const QList<bool> old = expectOneOf(olds(), nows(), label);
                if (::testing::Test::HasFailure())
                    return kills;
                if (!killed)
                    break;
                ++kills;
                if (!old.contains(false))
                    continue;
                // What the save wrote, its undo takes back.
                const RunResult undo = runCli({QStringLiteral("undo")});
                EXPECT_EQ(undo.exitCode, 0) << label << ": " << undo.err.constData();
                for (const Song &s : std::as_const(songs))
                    EXPECT_EQ(readFile(s.path), s.old) << label << ": undo of " << s.path.toStdString();
            }
        }
        return kills;
    }

    // Kills the undo of `save` at every call; after each, the files are as
    // the save left them or as before it, and the next undo finishes.
    int killUndoEverywhere(const QStringList &save)
    {
        int kills = 0;
        for (const char *call : kWriteCalls) {
            for (int n = 1; n < 400; n += kKillStride) {
                reset();
                const RunResult saved = runCli(save);
                EXPECT_EQ(saved.exitCode, 0) << saved.err.constData();
                const bool killed = killedRun(call, n, {QStringLiteral("undo")});
                const std::string label = std::string("undo killed at ") + call + " " + std::to_string(n);
                expectOneOf(olds(), nows(), label);
                if (::testing::Test::HasFailure())
                    return kills;
                if (!killed)
                    break;
                ++kills;
                // The next undo finishes what the killed one began (or finds it done).
                const RunResult again = runCli({QStringLiteral("undo")});
                for (const Song &s : std::as_const(songs))
                    EXPECT_EQ(readFile(s.path), s.old) << label << ": " << again.err.constData();
                EXPECT_FALSE(again.err.contains("changed by another program"))
                    << label << ": " << again.err.constData();
            }
        }
        return kills;
    }
};

TEST_P(KilledInPlaceSave, EveryFileIsOldOrNewAfterEachKillOfTheSaveOrOfItsUndo)
{
    const KillCase &c = GetParam();
    for (qsizetype i = 0; i < c.frames.size(); ++i)
        addSong(QStringLiteral("%1.mp3").arg(i + 1), c.frames[i]);
    QStringList save;
    if (c.bulk) {
        ASSERT_EQ(runCli({QStringLiteral("scan"), home.file(QStringLiteral("music"))}).exitCode, 0);
        save = QStringList{QStringLiteral("bulk")} + paths() + c.options;
    } else {
        save = QStringList{QStringLiteral("tag"), songs.first().path} + c.options;
    }
    const int kills = killEverywhere(save, c);
    const int undoKills = killUndoEverywhere(save);
    std::printf("%s: %d kills, its undo: %d kills\n", c.name, kills, undoKills);
    // Enough kill points were reached to mean something (counted at the stride's step).
    EXPECT_GT(kills * kKillStride, 10);
    EXPECT_GT(undoKills * kKillStride, 10);
}

INSTANTIATE_TEST_SUITE_P(
    Saves, KilledInPlaceSave,
    ::testing::Values(KillCase{"ASingleSaveWhoseTagGrows",
                               {400},
                               false,
                               {QStringLiteral("--v2"), QStringLiteral("--title"), QString(3000, u'N')},
                               NewSize::Larger,
                               false,
                               nullptr,
                               nullptr},
                      KillCase{"ABulkSaveWhoseTagsGrow",
                               {300, 50, 700},
                               true,
                               {QStringLiteral("--artist"), QString(2000, u'A'), QStringLiteral("--accept-loss")},
                               NewSize::Larger,
                               true,
                               nullptr,
                               nullptr},
                      KillCase{"ASingleSaveOfTheSameLength",
                               {400},
                               false,
                               {QStringLiteral("--v2"), QStringLiteral("--title"), QStringLiteral("New Title 12345")},
                               NewSize::Same,
                               false,
                               "str(t['TIT2']) + '|' + str(v1['TIT2'])",
                               "New Title 12345|old"},
                      KillCase{"ASingleSaveOfBothTags",
                               {400},
                               false,
                               {QStringLiteral("--v1"), QStringLiteral("--v2"), QStringLiteral("--title"),
                                QStringLiteral("New Title")},
                               NewSize::Same,
                               true,
                               "str(t['TIT2']) + '|' + str(v1['TIT2'])",
                               "New Title|New Title"},
                      KillCase{"ABulkSaveOfBothTagsOverSeveralFiles",
                               {300, 50, 700},
                               true,
                               {QStringLiteral("--year"), QStringLiteral("1999")},
                               NewSize::Same,
                               true,
                               "str(t['TDRC']) + '|' + str(v1['TDRC'])",
                               "1999|1999"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
