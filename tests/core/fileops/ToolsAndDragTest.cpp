// The "送る" tools' command lines, log lines and real detached start, and the
// rules of dragging and dropping.
#include "tests/support/TestSupport.h"

#include "core/fileops/DragRules.h"
#include "core/fileops/ExternalTools.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace vireo;
using namespace vireo::test;

namespace {

TEST(ToolMenu, MissingOrEmptyPathsStayHidden)
{
    QTemporaryDir dir;
    const QString tool = dir.filePath(QStringLiteral("tag tool"));
    writeFile(tool, "#!/bin/sh\n");
    // The second list gives each entry's form; an empty path and a path to a missing file both
    // leave the entry hidden with an empty caption.
    const ToolMenu menu = setupToolMenu({QString(), dir.filePath(QStringLiteral("gone")), tool}, {0, 1, 1});
    EXPECT_FALSE(menu[0].visible);
    EXPECT_FALSE(menu[1].visible);
    ASSERT_TRUE(menu[2].visible);
    // A visible entry takes its caption from the file name and its hint from the full path.
    EXPECT_EQ(menu[2].caption, QStringLiteral("tag tool"));
    EXPECT_EQ(menu[2].hint, tool);
    EXPECT_EQ(menu[2].form, 1);
    EXPECT_TRUE(menu[1].caption.isEmpty());
}

TEST(ToolLaunchLine, OneQuotedArgumentPerTrackEndingWithASpace)
{
    const ToolLaunch l = buildToolLaunch(QStringLiteral("/opt/t/tool"), 0,
                                         {QStringLiteral("/m/a b.mp3"), QStringLiteral("/m/c.mp3")}, QString());
    EXPECT_TRUE(l.starts);
    EXPECT_EQ(l.programText, QStringLiteral("\"/opt/t/tool\""));
    // Each track is quoted and followed by a space, including the last, while arguments holds the
    // unquoted paths that are actually passed.
    EXPECT_EQ(l.parameterText, QStringLiteral("\"/m/a b.mp3\" \"/m/c.mp3\" "));
    EXPECT_EQ(l.arguments, (QStringList{QStringLiteral("/m/a b.mp3"), QStringLiteral("/m/c.mp3")}));
    // The working folder is the tool's own folder.
    EXPECT_EQ(l.workingFolder, QStringLiteral("/opt/t"));
    // The three log lines are the program, the arguments and the working folder, each quoted after
    // a fixed label.
    EXPECT_EQ(l.logLines(), (QStringList{QStringLiteral("実行アプリケーション\"/opt/t/tool\""),
                                         QStringLiteral("引数\"/m/a b.mp3\" \"/m/c.mp3\" "),
                                         QStringLiteral("作業ディレクトリ\"/opt/t\"")}));
}

TEST(ToolLaunchLine, PlaylistFormAndUnknownForm)
{
    const ToolLaunch l =
        buildToolLaunch(QStringLiteral("/t"), 1, {QStringLiteral("/m/a.mp3")}, QStringLiteral("/p/$$vire$$.m3u"));
    // Form 1 passes only the playlist path, quoted with no trailing space, instead of the tracks.
    EXPECT_EQ(l.parameterText, QStringLiteral("\"/p/$$vire$$.m3u\""));
    EXPECT_EQ(l.arguments, QStringList{QStringLiteral("/p/$$vire$$.m3u")});
    // For a tool in the root folder, the working folder is "/".
    EXPECT_EQ(l.workingFolder, QStringLiteral("/"));
    const ToolLaunch other = buildToolLaunch(QStringLiteral("/t"), 7, {QStringLiteral("/m/a.mp3")}, QString());
    // Form 7 is unknown: nothing starts, yet the three log lines are still produced.
    EXPECT_FALSE(other.starts);
    EXPECT_EQ(other.logLines().size(), 3);
}

class ToolRun : public ::testing::Test {
protected:
    ToolRun()
    {
        // A real program that records its arguments and working folder.
        tool = dir.filePath(QStringLiteral("record"));
        out = dir.filePath(QStringLiteral("out.txt"));
        // The script writes to a .tmp file and renames it when done, so out.txt appears only when
        // complete and the test never reads half an output.
        writeFile(tool, "#!/bin/sh\nfor a in \"$@\"; do echo \"arg:$a\"; done > \"" + out.toUtf8() + ".tmp\"\n"
                        "pwd >> \"" + out.toUtf8() + ".tmp\"\nmv \"" + out.toUtf8() + ".tmp\" \"" + out.toUtf8() + "\"\n");
        // Owner-only read, write and execute permissions let the tool be started.
        QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        runner.log = [this](const QString &line) { log << line; };
    }
    QStringList waitForOutput()
    {
        QElapsedTimer t;
        t.start();
        // The tool runs detached, so its output is polled every 20 ms for up to 10 seconds.
        while (!QFileInfo::exists(out) && t.elapsed() < 10000)
            QThread::msleep(20);
        // Each line is either an "arg:" entry or the pwd output; empty parts are dropped.
        return QString::fromUtf8(readFile(out)).split(u'\n', Qt::SkipEmptyParts);
    }
    QTemporaryDir dir;
    TempProgramFolder program;
    QString tool, out;
    QStringList log;
    ToolRunner runner;
};

TEST_F(ToolRun, EachTrackReachesTheToolWhole)
{
    ToolMenuEntry entry{true, QStringLiteral("record"), tool, 0};
    // A path with quotes, a space or non-ASCII text must arrive as one unchanged argument.
    const QStringList tracks{QStringLiteral("/m/a \"b\".mp3"), QStringLiteral("/m/曲 2.mp3")};
    ASSERT_TRUE(runner.run(entry, tracks).ok());
    EXPECT_EQ(waitForOutput(), (QStringList{QStringLiteral("arg:/m/a \"b\".mp3"), QStringLiteral("arg:/m/曲 2.mp3"),
                                            dir.path()}));
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[2], QStringLiteral("作業ディレクトリ\"") + dir.path() + u'"');
}

TEST_F(ToolRun, PlaylistFormGetsTheTemporaryPlaylist)
{
    ToolMenuEntry entry{true, QStringLiteral("record"), tool, 1};
    ASSERT_TRUE(runner.run(entry, {QStringLiteral("/m/1.mp3"), QStringLiteral("/m/2.mp3")}).ok());
    // The temporary playlist is written into the program folder under this name.
    const QString playlist = program.file(QStringLiteral("$$vire$$.m3u"));
    EXPECT_EQ(waitForOutput(), (QStringList{QStringLiteral("arg:") + playlist, dir.path()}));
    // The playlist holds each track path followed by CRLF.
    EXPECT_EQ(readFile(playlist), QByteArray("/m/1.mp3\r\n/m/2.mp3\r\n"));
    EXPECT_EQ(log.value(1), QStringLiteral("引数\"") + playlist + u'"');
}

TEST_F(ToolRun, NoSelectionOrUnwritablePlaylistStartsAndLogsNothing)
{
    ToolMenuEntry entry{true, QStringLiteral("record"), tool, 1};
    // An empty selection is not an error, but it starts nothing.
    EXPECT_TRUE(runner.run(entry, {}).ok());
    runner.playlistPath = dir.filePath(QStringLiteral("no/such/folder/x.m3u"));
    // A playlist that cannot be written makes the run fail before anything is logged or started.
    EXPECT_FALSE(runner.run(entry, {QStringLiteral("/m/1.mp3")}).ok());
    EXPECT_TRUE(log.isEmpty());
    // A short wait gives any wrongly started tool time to write its output.
    QThread::msleep(200);
    EXPECT_FALSE(QFileInfo::exists(out));
}

TEST_F(ToolRun, AFailedStartIsStillLogged)
{
    ToolMenuEntry entry{true, QStringLiteral("gone"), dir.filePath(QStringLiteral("gone")), 0};
    // Starting a missing program fails, but the three log lines were already written before the
    // attempt.
    EXPECT_FALSE(runner.run(entry, {QStringLiteral("/m/1.mp3")}).ok());
    EXPECT_EQ(log.size(), 3);
}

// ---- drag and drop ----------------------------------------------------------

struct StartCase {
    // Label used as the case name.
    const char *what;
    // Where the button was pressed; (-1, -1) is the case with no press recorded yet.
    QPoint start;
    // Whether a drag is already running.
    bool dragging;
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;
    // Current mouse position.
    QPoint pos;
    // Whether anything is selected.
    bool selection;
    bool starts;
};
static void PrintTo(const StartCase &c, std::ostream *os)
{
    *os << c.what;
}
class DragStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(DragStart, TenPixelsOneButtonNoModifiers)
{
    const StartCase &c = GetParam();
    DragStartState state{c.start, c.dragging};
    // Distance is checked per axis: (59, 58) is 9 and 8 px from (50, 50) and does not start
    // although its straight-line distance is about 12, while 10 px on one axis starts. The right
    // button alone also starts; two buttons, no button, Shift, Ctrl or Alt do not, but the keypad
    // modifier is allowed.
    EXPECT_EQ(shouldStartDrag(state, c.buttons, c.modifiers, c.pos, c.selection), c.starts) << c.what;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, DragStart,
    ::testing::Values(
        StartCase{"9 px", {50, 50}, false, Qt::LeftButton, Qt::NoModifier, {59, 58}, true, false},
        StartCase{"10 px right", {50, 50}, false, Qt::LeftButton, Qt::NoModifier, {60, 50}, true, true},
        StartCase{"10 px up", {50, 50}, false, Qt::LeftButton, Qt::NoModifier, {50, 40}, true, true},
        StartCase{"right button", {50, 50}, false, Qt::RightButton, Qt::NoModifier, {40, 50}, true, true},
        StartCase{"both buttons", {50, 50}, false, Qt::LeftButton | Qt::RightButton, Qt::NoModifier, {70, 50}, true, false},
        StartCase{"no button", {50, 50}, false, Qt::NoButton, Qt::NoModifier, {70, 50}, true, false},
        StartCase{"shift", {50, 50}, false, Qt::LeftButton, Qt::ShiftModifier, {70, 50}, true, false},
        StartCase{"ctrl", {50, 50}, false, Qt::LeftButton, Qt::ControlModifier, {70, 50}, true, false},
        StartCase{"alt", {50, 50}, false, Qt::LeftButton, Qt::AltModifier, {70, 50}, true, false},
        StartCase{"keypad ok", {50, 50}, false, Qt::LeftButton, Qt::KeypadModifier, {70, 50}, true, true},
        StartCase{"no press yet", {-1, -1}, false, Qt::LeftButton, Qt::NoModifier, {70, 50}, true, false},
        StartCase{"already dragging", {50, 50}, true, Qt::LeftButton, Qt::NoModifier, {70, 50}, true, false},
        StartCase{"nothing selected", {50, 50}, false, Qt::LeftButton, Qt::NoModifier, {70, 50}, false, false}),
    vireo::test::CaseName());
// clang-format on

TEST(DropRules, EffectsScrollZonesCursorsAndTexts)
{
    // Tree drops prefer copy, then move, then link; the copy-only rule gives copy if it is offered
    // and ignore otherwise.
    EXPECT_EQ(chooseTreeDropAction(Qt::CopyAction | Qt::MoveAction), Qt::CopyAction);
    EXPECT_EQ(chooseTreeDropAction(Qt::MoveAction | Qt::LinkAction), Qt::MoveAction);
    EXPECT_EQ(chooseTreeDropAction(Qt::LinkAction), Qt::LinkAction);
    EXPECT_EQ(chooseTreeDropAction(Qt::IgnoreAction), Qt::IgnoreAction);
    EXPECT_EQ(chooseCopyOnlyDropAction(Qt::CopyAction | Qt::MoveAction), Qt::CopyAction);
    EXPECT_EQ(chooseCopyOnlyDropAction(Qt::MoveAction), Qt::IgnoreAction);

    // The scroll zone is 15 px at each edge of a 200 px view: y up to 14 and from 186 scroll,
    // while 15 to 185 do not.
    EXPECT_TRUE(inDropScrollZone(14, 200));
    EXPECT_FALSE(inDropScrollZone(15, 200));
    EXPECT_FALSE(inDropScrollZone(185, 200));
    EXPECT_TRUE(inDropScrollZone(186, 200));

    const std::pair<Qt::DropAction, bool> inputs[] = {{Qt::CopyAction, false}, {Qt::MoveAction, false},
                                                      {Qt::LinkAction, false}, {Qt::CopyAction, true},
                                                      {Qt::MoveAction, true},  {Qt::LinkAction, true}};
    // Copy, move and link without the flag map to slots 101 to 103 and with it to 104 to 106, so
    // each slot is 101 plus the index here.
    const char *names[] = {"COPY", "MOVE", "LINK", "COPYSC", "MOVESC", "LINKSC"};
    for (int i = 0; i < 6; ++i) {
        const DragCursor c = dragCursorFor(inputs[i].first, inputs[i].second);
        EXPECT_EQ(dragCursorName(c), QString::fromLatin1(names[i]));
        EXPECT_EQ(dragCursorSlot(c), 101 + i);
    }
    // No action gives the default cursor even with the flag set.
    EXPECT_EQ(dragCursorFor(Qt::IgnoreAction, true), DragCursor::Default);

    EXPECT_EQ(dropOutcomeText(Qt::CopyAction), QStringLiteral("Copied successfully"));
    EXPECT_EQ(dropOutcomeText(Qt::MoveAction), QStringLiteral("Moved successfully"));
    EXPECT_EQ(dropOutcomeText(Qt::LinkAction), QStringLiteral("Linked successfully"));
    // Ignore means the drop was cancelled; any action outside copy, move, link and ignore gives
    // the unknown-reason text.
    EXPECT_EQ(dropOutcomeText(Qt::IgnoreAction), QStringLiteral("Drop was cancelled"));
    EXPECT_EQ(dropOutcomeText(Qt::TargetMoveAction), QStringLiteral("Drop cancelled - unknown reason"));
}

} // namespace
