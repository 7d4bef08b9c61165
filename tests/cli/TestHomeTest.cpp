// The tests' own homes: every test program runs with HOME, the XDG folders
// and VIREO_HOME in a private folder, and the check that closes a test run
// notices a change in the user's own folders.
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

using namespace vireo::test;

TEST(TestHome, EveryProgramFolderAndXdgFolderIsPrivate)
{
    // The HOME the test program runs with, compared below with the account's real home from the
    // password database.
    const QString home = qEnvironmentVariable("HOME");
    const passwd *user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    // Compared after resolving links, so a link to the real home still fails the test.
    EXPECT_NE(QDir(home).canonicalPath(), QDir(QString::fromLocal8Bit(user->pw_dir)).canonicalPath());
    // Each XDG folder must lie inside the private HOME.
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
        EXPECT_TRUE(qEnvironmentVariable(name).startsWith(home + u'/')) << name;
    EXPECT_EQ(qEnvironmentVariable("VIREO_HOME"), qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/vireo"));
    // Expected unset, so no session bus address is handed to the programs started here.
    EXPECT_FALSE(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"));

    // A vireo-cli started without a folder of its own writes there.
    const RunResult r = runCli(
        {QStringLiteral("settings"), QStringLiteral("set"), QStringLiteral("MP3Dir"), QStringLiteral("/music/")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(QFileInfo::exists(qEnvironmentVariable("VIREO_HOME") + QStringLiteral("/vireo.ini")));
}

// The closing check over a stand-in for the user's home.
class UserHomeCheck : public ::testing::Test {
protected:
    RunResult check(const char *mode)
    {
        return run(QStringLiteral(VIREO_SOURCE_DIR "/tests/support/user-home-check"),
                   {QString::fromLatin1(mode), m_state.filePath(QStringLiteral("state"))},
                   {QStringLiteral("HOME=") + m_home.path(), QStringLiteral("XDG_CONFIG_HOME="),
                    QStringLiteral("XDG_DATA_HOME="), QStringLiteral("XDG_CACHE_HOME=")});
    }
    QString file(const QString &relative) const { return m_home.filePath(relative); }

    QTemporaryDir m_home, m_state;
};

TEST_F(UserHomeCheck, PassesWhenNothingChanged)
{
    // Written before "record", so the file is part of the baseline and "compare" sees no change.
    writeFile(file(QStringLiteral(".config/vireo/vireo.ini")), "[MP3Param]\r\n");
    ASSERT_EQ(check("record").exitCode, 0);
    const RunResult r = check("compare");
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
}

TEST_F(UserHomeCheck, FailsOnANewUndoRecordAndNamesIt)
{
    writeFile(file(QStringLiteral(".config/vireo/vireo.ini")), "[MP3Param]\r\n");
    ASSERT_EQ(check("record").exitCode, 0);
    // A file added after "record" must fail "compare", and the output must name its path relative
    // to the home.
    writeFile(file(QStringLiteral(".config/vireo/undo/0001.json")), "{}");
    const RunResult r = check("compare");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains("undo/0001.json")) << r.out.constData();
}

TEST_F(UserHomeCheck, FailsWhenTheProgramFolderAppears)
{
    ASSERT_EQ(check("record").exitCode, 0);
    writeFile(file(QStringLiteral(".config/vireo/vireo.ini")), "[MP3Param]\r\n");
    EXPECT_EQ(check("compare").exitCode, 1);
}

TEST_F(UserHomeCheck, FailsOnAFileMovedToTheTrash)
{
    // The Trash folder is made before "record", so the only change is the new file in it.
    QDir().mkpath(file(QStringLiteral(".local/share/Trash/files")));
    ASSERT_EQ(check("record").exitCode, 0);
    writeFile(file(QStringLiteral(".local/share/Trash/files/a.mp3")), "x");
    EXPECT_EQ(check("compare").exitCode, 1);
}
