/*
 * Checks the pure helpers behind playback: a player choice becomes a command, and selected rows
 * become paths. The temporary playlist is shuffled and written, and seconds and player errors
 * become captions. A command comes in two forms, a single parameter string with the playlist
 * quoted and a program with split arguments, and each case checks both. Every helper runs without
 * a window or a player; only the playlist test touches disk, inside a temporary program folder.
 */
#include "core/playback/PlayerCommand.h"
#include "core/playback/TcmxMP3.h"
#include "core/playback/TempPlaylist.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vireo;

namespace {

// The playlist path holds Japanese characters and "$$", so quoting and encoding are tested on a
// path that is not plain ASCII.
const QString kList = QStringLiteral("/opt/ヴィレオ/$$vire$$.m3u");
const QString kFolder = QStringLiteral("/opt/ヴィレオ/");

// `file` and `parameters` hold the one-string form of the command; `program` and `arguments` hold
// the split form that is actually started.
struct CommandCase {
    const char *name;
    PlayerChoice choice;
    PlayerCommand::Kind kind;
    QString file;
    QString parameters;
    QString program;
    QStringList arguments;
};
static void PrintTo(const CommandCase &c, std::ostream *os)
{
    *os << c.name;
}

class BuildPlayerCommand : public ::testing::TestWithParam<CommandCase> {};

TEST_P(BuildPlayerCommand, GivesTheExactCommand)
{
    const CommandCase &c = GetParam();
    // The playlist folder is passed separately from the playlist path, and its trailing slash
    // matters below.
    const PlayerCommand cmd = buildPlayerCommand(c.choice, kList, kFolder);
    EXPECT_EQ(cmd.kind, c.kind);
    EXPECT_EQ(cmd.file, c.file);
    EXPECT_EQ(cmd.parameters, c.parameters);
    EXPECT_EQ(cmd.program, c.program);
    EXPECT_EQ(cmd.arguments, c.arguments);
    // The working folder is kFolder without its trailing slash. The built-in player has no working
    // folder, so it is not checked.
    if (c.kind != PlayerCommand::BuiltIn) {
        EXPECT_EQ(cmd.workingFolder, QStringLiteral("/opt/ヴィレオ"));
    }
}

// The playlist path wrapped in double quotes, as it appears in the one-string form.
const QString kQuoted = u'"' + kList + u'"';

// The first field of the choice picks the kind: 0 opens with the default handler, 1 starts a named
// program, 2 uses the built-in player, and any other value (7 here) opens with the default handler
// and drops the option. The default form always quotes its option, so an empty option gives "".
// The named form is options, a space, then the quoted list; the space is there even with no
// options. Split arguments lose their quotes, so --title="a b" becomes --title=a b.
INSTANTIATE_TEST_SUITE_P(
    Choices, BuildPlayerCommand,
    ::testing::Values(
        CommandCase{"DefaultEmptyOptionGivesTwoQuotes", {0, {}, {}, {}}, PlayerCommand::OpenWithDefault,
                    kQuoted, QStringLiteral("\"\""), QStringLiteral("xdg-open"), {kList}},
        CommandCase{"DefaultOptionQuoted", {0, QStringLiteral("/enqueue"), {}, {}},
                    PlayerCommand::OpenWithDefault, kQuoted, QStringLiteral("\"/enqueue\""),
                    QStringLiteral("xdg-open"), {kList}},
        CommandCase{"NamedPlayer", {1, {}, QStringLiteral("/usr/bin/player"), QStringLiteral("/add")},
                    PlayerCommand::StartProgram, QStringLiteral("/usr/bin/player"),
                    QStringLiteral("/add ") + kQuoted, QStringLiteral("/usr/bin/player"),
                    {QStringLiteral("/add"), kList}},
        CommandCase{"NamedPlayerOptionsSplit",
                    {1, {}, QStringLiteral("/usr/bin/mpv"), QStringLiteral("--shuffle --title=\"a b\"")},
                    PlayerCommand::StartProgram, QStringLiteral("/usr/bin/mpv"),
                    QStringLiteral("--shuffle --title=\"a b\" ") + kQuoted, QStringLiteral("/usr/bin/mpv"),
                    {QStringLiteral("--shuffle"), QStringLiteral("--title=a b"), kList}},
        CommandCase{"NamedPlayerNoOption", {1, {}, QStringLiteral("/usr/bin/vlc"), {}},
                    PlayerCommand::StartProgram, QStringLiteral("/usr/bin/vlc"), QStringLiteral(" ") + kQuoted,
                    QStringLiteral("/usr/bin/vlc"), {kList}},
        CommandCase{"BuiltIn", {2, {}, {}, {}}, PlayerCommand::BuiltIn, {}, {}, {}, {}},
        CommandCase{"OtherValueOpensWithoutOption", {7, QStringLiteral("x"), {}, {}},
                    PlayerCommand::OpenWithDefault, kQuoted, QString(), QStringLiteral("xdg-open"), {kList}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SelectedRowPaths, WalksFromTheFirstSelectedRowInListOrder)
{
    const QStringList rows{"1", "2", "3", "4", "5", "6"};
    // Returns the rows whose flag is true, in list order; with no flag set, the result is empty.
    EXPECT_EQ(selectedRowPaths(rows, {false, true, false, false, true, false}), (QStringList{"2", "5"}));
    EXPECT_EQ(selectedRowPaths(rows, std::vector<bool>(6, false)), QStringList());
    EXPECT_EQ(selectedRowPaths(rows, {true, false, false, false, false, true}), (QStringList{"1", "6"}));
}

TEST(ShuffleLines, SeededShuffleKeepsTheLinesAndRepeats)
{
    QStringList one{QStringLiteral("a")};
    std::mt19937 g1(42);
    // A single line cannot move, whatever numbers the generator gives.
    shuffleLines(one, g1);
    EXPECT_EQ(one, QStringList{QStringLiteral("a")});

    QStringList lines;
    for (int i = 0; i < 20; ++i)
        lines << QString::number(i);
    QStringList a = lines, b = lines;
    // Two generators with the same seed make the two shuffles comparable.
    std::mt19937 ga(7), gb(7);
    shuffleLines(a, ga);
    shuffleLines(b, gb);
    EXPECT_EQ(a, b);          // the same seed gives the same order
    EXPECT_NE(a, lines);      // 200 exchanges move something
    QStringList sorted = a;
    // Sorting numerically restores the original order only if every line is still there exactly
    // once.
    std::sort(sorted.begin(), sorted.end(), [](const QString &x, const QString &y) { return x.toInt() < y.toInt(); });
    EXPECT_EQ(sorted, lines); // nothing lost, nothing doubled
}

TEST(ShuffleLines, TwoLinesUseTwentyExchangesAndEndInEitherOrder)
{
    bool sawSwapped = false, sawKept = false;
    for (unsigned seed = 0; seed < 64; ++seed) {
        QStringList two{QStringLiteral("a"), QStringLiteral("b")};
        std::mt19937 g(seed);
        // A second generator with the same seed counts how many numbers the shuffle used.
        std::mt19937 counter(seed);
        shuffleLines(two, g);
        // If the shuffle drew exactly 40 numbers, the next number from g equals counter's next
        // number after discarding 40.
        counter.discard(40); // 20 exchanges draw 40 numbers
        EXPECT_EQ(g(), counter()) << seed;
        (two.first() == QLatin1String("a") ? sawKept : sawSwapped) = true;
    }
    EXPECT_TRUE(sawKept);
    EXPECT_TRUE(sawSwapped);
}

TEST(TemporaryPlaylist, JapanesePathsAreWrittenAsUtf8)
{
    test::TempProgramFolder folder;
    const QString path = temporaryPlaylistPath();
    // The temporary playlist always lives directly in the program folder under the fixed name.
    EXPECT_EQ(path, folder.file(QStringLiteral("$$vire$$.m3u")));
    std::mt19937 g(1);
    const QString ja = QStringLiteral("/音楽/アーティスト/01 曲.mp3");
    ASSERT_TRUE(writeTemporaryPlaylist(path, {ja, QStringLiteral("/b.mp3")}, false, g).ok());
    // Each line is UTF-8 followed by CRLF, including the last, and there is no byte-order mark.
    EXPECT_EQ(test::readFile(path), ja.toUtf8() + "\r\n/b.mp3\r\n");
    ASSERT_TRUE(writeTemporaryPlaylist(path, {}, false, g).ok());
    // An empty list truncates the file to zero bytes instead of leaving the old lines.
    EXPECT_EQ(test::readFile(path), QByteArray());
    removeTemporaryPlaylist(path);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(PlayerTexts, SecondsCaptionsAndErrors)
{
    // Milliseconds are truncated, not rounded: 205900 becomes 205.
    EXPECT_EQ(secondsFromMs(205900), 205);
    EXPECT_EQ(secondsFromMs(0), 0);
    EXPECT_EQ(secondsFromMs(3600999), 3600);
    EXPECT_EQ(progressCaption(65), QStringLiteral("01:05"));
    // Captions are minutes and seconds, each padded to two digits: 205 seconds is 3 minutes and 25
    // seconds, so "03:25".
    EXPECT_EQ(progressCaption(205), QStringLiteral("03:25"));
    EXPECT_EQ(progressCaption(0), QStringLiteral("00:00"));
    // The error text is the code, " - ", then the message.
    EXPECT_EQ(playerErrorText(275, QStringLiteral("ファイルが見つかりません")),
              QStringLiteral("275 - ファイルが見つかりません"));
    // An empty message gives a fixed text and drops the code.
    EXPECT_EQ(playerErrorText(3, QString()), QStringLiteral("原因不明のエラー"));
}

} // namespace
