// Every command answers --help with its own usage and refuses options its
// usage does not name, instead of taking them as file names.
#include "core/platform/InstanceLock.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vireo::test;

TEST(CliUsage, HelpPrintsTheCommandsUsageAndDoesNothingElse)
{
    TempProgramFolder folder;
    // Despite its name, this is the program folder handed to the child through VIREO_HOME, not the
    // working directory of either process.
    const QString cwd = folder.path();
    // export-csv used to write a file named "--help".
    const RunResult r = run(QStringLiteral(VIREO_CLI), {QStringLiteral("export-csv"), QStringLiteral("--help")},
                            {QStringLiteral("VIREO_HOME=") + cwd});
    // Help is an answer, not an error, so the status is 0 and the usage goes to stdout.
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.startsWith("usage: vireo-cli export-csv FILE")) << r.out.constData();
    // A relative "--help" is looked up against this test's working directory; the next check looks
    // for it inside the program folder, whose path is joined to names directly.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("--help")));
    EXPECT_FALSE(QFileInfo::exists(cwd + QStringLiteral("--help")));

    // The short form -h is checked on a second command, run without a program folder of its own.
    const RunResult info = runCli({QStringLiteral("info"), QStringLiteral("-h")});
    EXPECT_EQ(info.exitCode, 0);
    EXPECT_TRUE(info.out.startsWith("usage: vireo-cli info")) << info.out.constData();
}

// A misspelled option must end the run with status 2, naming the option in quotes and repeating
// the command's usage on stderr.
TEST(CliUsage, UnknownOptionsAreRefusedWithTheUsage)
{
    TempProgramFolder folder;
    const RunResult r = runCli({QStringLiteral("export-csv"), QStringLiteral("--jsn")},
                               {QStringLiteral("VIREO_HOME=") + folder.path()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("unknown option \"--jsn\"")) << r.err.constData();
    EXPECT_TRUE(r.err.contains("usage: vireo-cli export-csv FILE"));

    // list accepts --v1, as the completion test below shows; --v3 looks like it but is still
    // refused.
    const RunResult list = runCli({QStringLiteral("list"), QStringLiteral("--v3")},
                                  {QStringLiteral("VIREO_HOME=") + folder.path()});
    EXPECT_EQ(list.exitCode, 2);
}

TEST(CliUsage, AnOptionsValueMayBeginWithADash)
{
    TempProgramFolder folder;
    const QString file = folder.file(QStringLiteral("a.mp3"));
    // Twenty silent MPEG frames make a file small enough to write quickly but real enough for tag
    // to accept.
    writeFile(file, silentMpegFrames(20));
    // "-Intro-" follows --title, so it must be read as that option's value even though it begins
    // with a dash.
    const RunResult r = runCli({QStringLiteral("tag"), file, QStringLiteral("--v2"), QStringLiteral("--title"), QStringLiteral("-Intro-")},
                               {QStringLiteral("VIREO_HOME=") + folder.path()});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    // Reading the file back through info --json shows that the dashed value really became the
    // title.
    const RunResult info = runCli({QStringLiteral("info"), QStringLiteral("--json"), file});
    EXPECT_TRUE(info.out.contains("-Intro-")) << info.out.constData();
}

TEST(CliPaths, NamesTheProgramFolderFilesAndTheMusicFolder)
{
    TempProgramFolder folder;
    // The settings file uses CRLF line ends, and its MP3Dir value is expected back unchanged as
    // the music folder.
    writeFile(folder.file(QStringLiteral("vireo.ini")), "[MP3Param]\r\nMP3Dir=/music/\r\n");
    const RunResult r = runCli({QStringLiteral("paths"), QStringLiteral("--json")},
                               {QStringLiteral("VIREO_HOME=") + folder.path()});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QString home = folder.path();
    // Each expected path is the folder path joined directly to a file name, so the printed folder
    // must end with a separator.
    EXPECT_TRUE(r.out.contains(("\"temporary-playlist\": \"" + home + "$$vire$$.m3u\"").toUtf8())) << r.out.constData();
    EXPECT_TRUE(r.out.contains(("\"id3v2-cache\": \"" + home + "vireo.2dt\"").toUtf8())) << r.out.constData();
    EXPECT_TRUE(r.out.contains("\"music-folder\": \"/music/\"")) << r.out.constData();
    EXPECT_TRUE(r.out.contains(("\"undo-folder\": \"" + home + "undo/\"").toUtf8())) << r.out.constData();
    EXPECT_TRUE(r.out.contains(("\"unicode-log\": \"" + home + "vireo_uni.log\"").toUtf8())) << r.out.constData();
}

// A first run that only reads (paths, info over no library) leaves no
// program folder behind; the folder appears with the first file written.
TEST(CliPaths, ReadingCommandsMakeNoProgramFolder)
{
    QTemporaryDir config;
    const QString folder = config.filePath(QStringLiteral("vireo"));
    // VIREO_HOME is set but empty, so the program folder falls back to "vireo" under
    // XDG_CONFIG_HOME, which the next lines expect.
    const QStringList env{QStringLiteral("VIREO_HOME="), QStringLiteral("XDG_CONFIG_HOME=") + config.path()};
    const RunResult r = runCli({QStringLiteral("paths"), QStringLiteral("--json")}, env);
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(r.out.contains(("\"program-folder\": \"" + folder + "/\"").toUtf8())) << r.out.constData();
    // paths names the folder with a trailing slash yet must not create it.
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// What a user asks for (help, the version) goes to stdout with exit 0; a
// usage error goes to stderr with exit 2.
struct Convention {
    const char *name;
    QStringList args;
    int exitCode;
    const char *out; // what stdout starts with ("" for nothing)
    const char *err; // what stderr contains ("" for nothing at all)
};
// GoogleTest prints a parameter through this overload; printing only the name keeps failure
// messages readable.
static void PrintTo(const Convention &c, std::ostream *os)
{
    *os << c.name;
}
class CliConventions : public ::testing::TestWithParam<Convention> {};

TEST_P(CliConventions, AnswerOnTheRightStreamWithTheRightStatus)
{
    const Convention &c = GetParam();
    const RunResult r = runCli(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err.constData();
    // stdout needs only to start with the expected text, while stderr below needs only to contain
    // it anywhere.
    if (*c.out)
        EXPECT_TRUE(r.out.startsWith(c.out)) << r.out.constData();
    else
        EXPECT_TRUE(r.out.isEmpty()) << r.out.constData();
    if (*c.err)
        EXPECT_TRUE(r.err.contains(c.err)) << r.err.constData();
    else
        EXPECT_TRUE(r.err.isEmpty()) << r.err.constData();
}
// The lambda names each instance after Convention::name, so a failing case shows as, for example,
// .../LongHelp.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliConventions,
    ::testing::Values(
        Convention{"LongHelp", {QStringLiteral("--help")}, 0, "usage: vireo-cli COMMAND", ""},
        Convention{"ShortHelp", {QStringLiteral("-h")}, 0, "usage: vireo-cli COMMAND", ""},
        Convention{"HelpCommand", {QStringLiteral("help")}, 0, "usage: vireo-cli COMMAND", ""},
        Convention{"HelpOnACommand", {QStringLiteral("help"), QStringLiteral("scan")}, 0, "usage: vireo-cli scan", ""},
        Convention{"Version", {QStringLiteral("--version")}, 0, "vireo-cli " VIREO_VERSION "\n", ""},
        Convention{"NoCommand", {}, 2, "", "usage: vireo-cli COMMAND"},
        Convention{"UnknownCommand", {QStringLiteral("scna")}, 2, "", "unknown command \"scna\""},
        Convention{"HelpOnAnUnknownCommand",
                   {QStringLiteral("help"), QStringLiteral("scna")},
                   2,
                   "",
                   "unknown command \"scna\""},
        Convention{
            "UnknownOption", {QStringLiteral("scan"), QStringLiteral("--jsno")}, 2, "", "unknown option \"--jsno\""}),
    [](const auto &info) { return std::string(info.param.name); });

// Each command appears on a help line that begins with a newline, two spaces and "vireo-cli ",
// which is what this test looks for.
TEST(CliHelp, ListsEveryCommandIncludingHelpAndVersion)
{
    const RunResult r = runCli({QStringLiteral("--help")});
    ASSERT_EQ(r.exitCode, 0);
    for (const char *command : {"scan", "rebuild", "paths", "replaygain", "completion", "settings", "undo"})
        EXPECT_TRUE(r.out.contains(QByteArray("\n  vireo-cli ") + command)) << command;
    EXPECT_TRUE(r.out.contains("vireo-cli help [COMMAND] | --help | --version"));
}

// The bash completion made from the commands' usage lines, run in bash.
class CliCompletion : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp stops the test before it runs, so no test here works with a missing
        // script.
        const RunResult r = runCli({QStringLiteral("completion"), QStringLiteral("bash")});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        ASSERT_TRUE(m_dir.isValid());
        m_script = m_dir.filePath(QStringLiteral("vireo-cli.bash"));
        writeFile(m_script, r.out);
    }

    // The words bash offers for the command line `words` (the last one is
    // being typed).
    QStringList offered(const QStringList &words)
    {
        // Single quotes keep an empty last word as its own array element, so COMP_CWORD can point
        // at the word being typed.
        QStringList quoted;
        for (const QString &w : words)
            quoted.append(u'\'' + w + u'\'');
        // For {"vireo-cli", "sc"} this gives COMP_WORDS=('vireo-cli' 'sc'); COMP_CWORD=1, then
        // calls _vireo_cli and prints each COMPREPLY entry on its own line.
        const QString line = QStringLiteral("source '%1'; COMP_WORDS=(%2); COMP_CWORD=%3; _vireo_cli; "
                                            "printf '%s\\n' \"${COMPREPLY[@]}\"")
                                 .arg(m_script, quoted.join(u' '))
                                 .arg(words.size() - 1);
        const RunResult r = run(QStringLiteral("bash"), {QStringLiteral("-c"), line});
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        // With an empty COMPREPLY, printf still prints one newline; SkipEmptyParts drops it, so
        // the list is empty.
        return QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir m_dir;
    QString m_script;
};

TEST_F(CliCompletion, OffersCommandsSubcommandsAndOptions)
{
    EXPECT_EQ(offered({QStringLiteral("vireo-cli"), QStringLiteral("sc")}), QStringList{QStringLiteral("scan")});
    EXPECT_EQ(offered({QStringLiteral("vireo-cli"), QStringLiteral("--v")}), QStringList{QStringLiteral("--version")});
    // The lists are compared in order, so the script's own word order matters: compilation gives
    // list, add, remove, which is not sorted.
    EXPECT_EQ(offered({QStringLiteral("vireo-cli"), QStringLiteral("settings"), QString()}),
              (QStringList{QStringLiteral("dump"), QStringLiteral("get"), QStringLiteral("set")}));
    EXPECT_EQ(offered({QStringLiteral("vireo-cli"), QStringLiteral("compilation"), QString()}),
              (QStringList{QStringLiteral("list"), QStringLiteral("add"), QStringLiteral("remove")}));
    EXPECT_EQ(offered({QStringLiteral("vireo-cli"), QStringLiteral("volume"), QString()}),
              (QStringList{QStringLiteral("get"), QStringLiteral("set"), QStringLiteral("mute")}));
    EXPECT_EQ(offered({QStringLiteral("vireo-cli"), QStringLiteral("rename"), QString()}),
              (QStringList{QStringLiteral("artist"), QStringLiteral("album")}));
    const QStringList listOptions =
        offered({QStringLiteral("vireo-cli"), QStringLiteral("list"), QStringLiteral("--")});
    EXPECT_TRUE(listOptions.contains(QStringLiteral("--json")));
    EXPECT_TRUE(listOptions.contains(QStringLiteral("--v1")));
    EXPECT_TRUE(listOptions.contains(QStringLiteral("--help")));
    // File names where nothing else fits (bash's default completion).
    EXPECT_TRUE(offered({QStringLiteral("vireo-cli"), QStringLiteral("info"), QString()}).isEmpty());
    // After help, the next word completes as a command name.
    EXPECT_EQ(offered({QStringLiteral("vireo-cli"), QStringLiteral("help"), QStringLiteral("rebu")}),
              QStringList{QStringLiteral("rebuild")});
}

TEST_F(CliCompletion, NamesEveryCommandOfTheHelp)
{
    const QString script = QString::fromUtf8(readFile(m_script));
    const QString help = QString::fromUtf8(runCli({QStringLiteral("--help")}).out);
    int commands = 0;
    for (const QString &line : help.split(u'\n')) {
        if (!line.startsWith(QStringLiteral("  vireo-cli ")))
            continue;
        ++commands;
        // Twelve characters are the two spaces, "vireo-cli" and a space; for "  vireo-cli scan
        // [--json]" the first word left is "scan".
        const QString name = line.mid(12).section(u' ', 0, 0);
        // Each command needs a case arm in the script, indented eight spaces and followed by ")
        // opts=".
        EXPECT_TRUE(script.contains(QStringLiteral("        ") + name + QStringLiteral(") opts="))) << qPrintable(name);
    }
    // A lower bound on the count keeps the loop from passing by matching no help line at all.
    EXPECT_GT(commands, 30);
}

TEST(CliCompletionZsh, IsAValidZshScript)
{
    const RunResult r = runCli({QStringLiteral("completion"), QStringLiteral("zsh")});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.startsWith("#compdef vireo-cli\n"));
    // The zsh script carries each command's usage line as the description after the colon.
    EXPECT_TRUE(r.out.contains("'scan:scan [--json] [MUSICDIR...]'")) << r.out.constData();
    // The checks on the text above run even where zsh is missing; only the syntax check is
    // skipped.
    if (!QFileInfo::exists(QStringLiteral("/bin/zsh")) && !QFileInfo::exists(QStringLiteral("/usr/bin/zsh")))
        GTEST_SKIP() << "zsh is not installed";
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("_vireo-cli")), r.out);
    // zsh -n parses the script without running it, so only syntax is checked.
    const RunResult check =
        run(QStringLiteral("zsh"), {QStringLiteral("-n"), dir.filePath(QStringLiteral("_vireo-cli"))});
    EXPECT_EQ(check.exitCode, 0) << check.err.constData();
}

// The command line words every failure in English, whatever the core's
// window says in Japanese; the names say what went wrong.
struct EnglishCase {
    const char *name;
    QStringList args;
    int exitCode;
    const char *says;
};
static void PrintTo(const EnglishCase &c, std::ostream *os)
{
    *os << c.name;
}
class CliSpeaksEnglish : public ::testing::TestWithParam<EnglishCase> {};

TEST_P(CliSpeaksEnglish, AndSaysWhatWentWrong)
{
    const EnglishCase &c = GetParam();
    TempProgramFolder folder;
    // The plain file serves both the case that scans it as a folder and the pattern case that
    // names it as a target.
    writeFile(folder.file(QStringLiteral("not-a-folder.txt")), "x");
    // A cache of another version: its notice is worded too.
    writeFile(folder.file(QStringLiteral("vireo.3dt")), "vireoCacheVersion1.0.0.0,0\r\n");
    QStringList args;
    for (const QString &a : c.args)
        args.append(QString(a).replace(QStringLiteral("$HOME/"), folder.path()));
    const RunResult r = runCli(args, {QStringLiteral("VIREO_HOME=") + folder.path()});
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err.constData();
    const QString err = QString::fromUtf8(r.err);
    EXPECT_TRUE(err.contains(QString::fromUtf8(c.says))) << qPrintable(err);
    // U+2E80 is where the CJK blocks begin, so any kana or kanji in stderr fails; ASSERT stops at
    // the first one.
    for (const QChar ch : err)
        ASSERT_LT(ch.unicode(), 0x2E80) << "not English: " << qPrintable(err);
}
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cli, CliSpeaksEnglish,
    ::testing::Values(
        EnglishCase{"ScanOfAMissingFolder", {QStringLiteral("scan"), QStringLiteral("/nonexistent")}, 1,
                    "/nonexistent: no such folder"},
        EnglishCase{"ScanOfAFile", {QStringLiteral("scan"), QStringLiteral("$HOME/not-a-folder.txt")}, 1,
                    "not-a-folder.txt: not a folder"},
        EnglishCase{"ScanWithoutAMusicFolder", {QStringLiteral("scan")}, 2, "no music folder is set"},
        EnglishCase{"UnknownSetting", {QStringLiteral("settings"), QStringLiteral("get"), QStringLiteral("nosuch")}, 1,
                    "unknown setting \"nosuch\""},
        EnglishCase{"CacheOfAnotherVersion", {QStringLiteral("compilation"), QStringLiteral("list")}, 0,
                    "the cache is of another version"},
        EnglishCase{"BadPattern", {QStringLiteral("name-from-tags"), QStringLiteral("%artst%"),
                                   QStringLiteral("$HOME/not-a-folder.txt")}, 2, "%artst% is not a field"},
        EnglishCase{"MissingFile", {QStringLiteral("tag"), QStringLiteral("/nonexistent.mp3"), QStringLiteral("--v2"),
                                    QStringLiteral("--title"), QStringLiteral("x")}, 1, "/nonexistent.mp3"}),
    vireo::test::CaseName());
// clang-format on

// A command that would write the caches while another run holds the program
// folder says so in English and leaves them alone.
TEST(CliSpeaksEnglishWhenBusy, AFolderInUse)
{
    TempProgramFolder folder;
    // This process holds the folder's lock while the child runs, so the child finds the folder in
    // use.
    vireo::ResultOf<vireo::InstanceLock> held = vireo::InstanceLock::acquire(folder.path());
    ASSERT_TRUE(held.ok());
    const RunResult r = runCli({QStringLiteral("compilation"), QStringLiteral("add"), QStringLiteral("Best")},
                               {QStringLiteral("VIREO_HOME=") + folder.path()});
    // The refusal exits with 1, not the 2 used for usage errors, and both lines of the notice must
    // appear.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("is in use by another run of Vireo")) << r.err.constData();
    EXPECT_TRUE(r.err.contains("the caches are left as they are")) << r.err.constData();
}
