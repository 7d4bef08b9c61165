// A tag save that must grow the tag (the audio moves), killed (SIGKILL) at
// many moments of a 10 MB file's save: after the recovery the next command
// runs first, the file is always the old or the new version byte for byte,
// and nothing a killed save made survives the next save or the next scan.
#include "core/library/FindFiles.h"
#include "tests/support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace vireo::test;

namespace {

QByteArray id3v23(const QByteArray &title)
{
    QByteArray frame = "TIT2" + QByteArray(4, '\0') + QByteArray(2, '\0') + '\0' + title;
    const int n = int(title.size() + 1);
    frame[4] = char(n >> 24); frame[5] = char(n >> 16); frame[6] = char(n >> 8); frame[7] = char(n);
    QByteArray tag("ID3\3\0\0", 6);
    const int size = int(frame.size());
    tag += char((size >> 21) & 0x7F); tag += char((size >> 14) & 0x7F); tag += char((size >> 7) & 0x7F); tag += char(size & 0x7F);
    return tag + frame;
}

QByteArray digest(const QByteArray &b) { return QCryptographicHash::hash(b, QCryptographicHash::Sha1); }

QStringList copiesIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.vireo-save-*")}, QDir::Files | QDir::Hidden);
}

// The environment of a save that may be killed: a kill that lands while a
// sanitized build checks for leaks at exit would otherwise leave the checker's
// complaint about the vanished process as a report. Made before the fork,
// since the child of a threaded process may not allocate.
std::vector<std::string> killableEnvironment()
{
    std::vector<std::string> env;
    bool seen = false;
    for (char **e = environ; *e; ++e) {
        std::string entry = *e;
        if (entry.rfind("ASAN_OPTIONS=", 0) == 0) {
            entry += ":detect_leaks=0";
            seen = true;
        }
        env.push_back(std::move(entry));
    }
    if (!seen)
        env.emplace_back("ASAN_OPTIONS=detect_leaks=0");
    return env;
}

pid_t startSave(const QString &file)
{
    const QByteArray cli = QByteArrayLiteral(VIREO_CLI);
    const QByteArray path = QFile::encodeName(file);
    const std::string title(3000, 'N');
    const std::vector<std::string> env = killableEnvironment();
    std::vector<char *> envp;
    for (const std::string &e : env)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(devNull, 1);
        ::dup2(devNull, 2);
        // A title too long for the old tag's room: the save goes through a copy.
        ::execle(cli.constData(), cli.constData(), "tag", "--v2", "--title", title.c_str(), path.constData(),
                 static_cast<char *>(nullptr), envp.data());
        ::_exit(127);
    }
    return pid;
}

TEST(KilledSave, FileIsAlwaysOldOrNewAndNoCopySurvives)
{
    TempProgramFolder home; // the journal and the saves' records go there, not into the user's
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("big.mp3"));
    const QByteArray old = id3v23("old") + silentMpegFrames(24000); // about 10 MB
    writeFile(file, old);

    // One whole save gives the new version and how long a save takes.
    QElapsedTimer timer;
    timer.start();
    const pid_t first = startSave(file);
    int status = 0;
    ::waitpid(first, &status, 0);
    const qint64 wholeMs = timer.elapsed();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const QByteArray newVersion = readFile(file);
    ASSERT_NE(digest(newVersion), digest(old));
    const QByteArray oldDigest = digest(old), newDigest = digest(newVersion);

    int sawOld = 0, sawNew = 0, leftCopies = 0;
    const int rounds = 40;
    for (int round = 0; round < rounds; ++round) {
        writeFile(file, old);
        const pid_t pid = startSave(file);
        // Spread the kills over the whole save, from its start to past its end.
        std::this_thread::sleep_for(std::chrono::microseconds(wholeMs * 1000 * round / (rounds - 8)));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        // The next command puts back a file whose rewrite was cut short.
        ASSERT_EQ(runCli({QStringLiteral("undo"), QStringLiteral("--list")}).exitCode, 0);
        const QByteArray now = digest(readFile(file));
        ASSERT_TRUE(now == oldDigest || now == newDigest) << "round " << round;
        (now == oldDigest ? sawOld : sawNew)++;
        if (!copiesIn(dir.path()).isEmpty()) {
            ++leftCopies;
            // The next scan or the next save removes what the killed one left.
            if (round % 2 == 0) {
                (void)vireo::FindFiles(dir.path(), u".mp3");
            } else {
                ::waitpid(startSave(file), &status, 0);
                ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                ASSERT_EQ(digest(readFile(file)), newDigest);
            }
            EXPECT_EQ(copiesIn(dir.path()), QStringList()) << "round " << round;
        }
    }
    std::printf("killed saves: %d, old version %d, new version %d, copies left and removed %d\n", rounds, sawOld,
                sawNew, leftCopies);
    // Which version each kill left depends on the machine's load; what must
    // hold every time is checked above (old or new, never a mix; no copy
    // survives). Here only that the kills were counted.
    EXPECT_EQ(sawOld + sawNew, rounds);
}

} // namespace
