/*
 * Turns the user's player choice into a PlayerCommand and starts it as a detached process. A
 * playDefault of 0 opens the playlist with xdg-open, 1 runs the configured program with its
 * options and the quoted playlist path, and 2 is the built-in player, which launches nothing. Any
 * other value acts like 0 without the option text. file and parameters hold the quoted text form,
 * while program and arguments are what QProcess receives.
 */
#include "core/playback/PlayerCommand.h"

#include "core/platform/Paths.h"
#include "core/platform/Wording.h"

#include <QProcess>

namespace vireo {

namespace {
QString quoted(const QString &s) { return u'"' + s + u'"'; }
} // namespace

PlayerCommand buildPlayerCommand(const PlayerChoice &choice, const QString &playlistPath,
                                 const QString &programFolder)
{
    PlayerCommand c;
    c.workingFolder = excludeTrailingSlash(programFolder);
    switch (choice.playDefault) {
    case 0:
        c.kind = PlayerCommand::OpenWithDefault;
        c.file = quoted(playlistPath);
        // The option is recorded in parameters only; xdg-open is given the playlist path alone.
        c.parameters = quoted(choice.playDefaultOption);
        c.program = QStringLiteral("xdg-open");
        c.arguments = {playlistPath};
        break;
    case 1:
        c.kind = PlayerCommand::StartProgram;
        c.file = choice.playerPath;
        // The option "--enqueue -q" with the path /tmp/a b.m3u gives the parameters --enqueue -q
        // "/tmp/a b.m3u", which split into three arguments.
        c.parameters = choice.playerOption + u' ' + quoted(playlistPath);
        c.program = choice.playerPath;
        // The parameter text is split as a shell would split it, so an option
        // text may hold several arguments and a quoted path stays one.
        c.arguments = QProcess::splitCommand(c.parameters);
        break;
    case 2:
        c.kind = PlayerCommand::BuiltIn;
        break;
    default:
        c.kind = PlayerCommand::OpenWithDefault;
        c.file = quoted(playlistPath);
        c.parameters = QString();
        c.program = QStringLiteral("xdg-open");
        c.arguments = {playlistPath};
        break;
    }
    return c;
}

Result launchPlayerCommand(const PlayerCommand &command)
{
    if (command.kind == PlayerCommand::BuiltIn)
        return Result::success();
    // Happens with choice 1 and an empty player path.
    if (command.program.isEmpty())
        return Result::failure(
            ErrorCode::InvalidArgument,
            say(QStringLiteral("プレイヤーが設定されていません"), QStringLiteral("no player program is set")));
    // The child is not waited for, so only a failed start is seen, and it is always reported as
    // NotFound.
    if (!QProcess::startDetached(command.program, command.arguments, command.workingFolder))
        return Result::failure(ErrorCode::NotFound,
                               say(QStringLiteral("%1: プログラムを起動できませんでした"),
                                   QStringLiteral("%1: the program could not be started"))
                                   .arg(command.program));
    return Result::success();
}

} // namespace vireo
