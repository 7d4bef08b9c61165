/*
 * Builds and runs the commands of the tool submenu. setupToolMenu turns the three configured paths
 * and forms into menu entries. buildToolLaunch turns a clicked entry and the selected track paths
 * into a program, an argument list, a working folder and log text. ToolRunner::run writes the
 * temporary playlist when form 1 needs it, starts the program detached and logs the launch. When
 * ToolRunner's start and log hooks are set, they replace QProcess::startDetached and WriteLog, so
 * run can be driven without starting a process.
 */
#include "core/fileops/ExternalTools.h"

#include "core/fileops/FileOpsTexts.h"
#include "core/library/EventLog.h"
#include "core/platform/FileAccess.h"
#include "core/platform/FileWriter.h"
#include "core/platform/Paths.h"
#include "core/platform/Wording.h"
#include "core/playback/TempPlaylist.h"

#include <QFileInfo>
#include <QProcess>

namespace vireo {

namespace {

// Used only for the logged text; the arguments handed to the program are never wrapped in quotes.
QString quoted(const QString &text) { return u'"' + text + u'"'; }

} // namespace

ToolMenu setupToolMenu(const std::array<QString, 3> &paths, const std::array<int, 3> &forms,
                       const std::function<bool(const QString &)> &fileExists)
{
    ToolMenu menu;
    // menu.size() is 3, so paths and forms are read in step. An entry that is skipped stays
    // hidden, with empty caption and hint and form 0.
    for (size_t i = 0; i < menu.size(); ++i) {
        const QString &path = paths[i];
        const bool exists = fileExists ? fileExists(path) : QFileInfo(path).isFile();
        if (path.isEmpty() || !exists)
            continue;
        ToolMenuEntry &entry = menu[i];
        entry.visible = true;
        entry.hint = path;
        entry.caption = extractFileName(path);
        entry.form = forms[i];
    }
    return menu;
}

QStringList ToolLaunch::logLines() const
{
    namespace t = fileops::texts;
    return {t::logProgram() + programText, t::logArguments() + parameterText,
            t::logWorkingFolder() + quoted(workingFolder)};
}

ToolLaunch buildToolLaunch(const QString &toolPath, int form, const QStringList &selectedPaths,
                           const QString &playlistPath)
{
    ToolLaunch launch;
    launch.program = toolPath;
    launch.programText = quoted(toolPath);
    launch.workingFolder = extractFileDir(toolPath);
    // A bare program name with no slash gets an empty working folder, so QProcess starts it in the
    // calling process's current directory.
    if (!toolPath.contains(u'/'))
        launch.workingFolder.clear();
    // Form 1 passes the playlist path as the single argument. Any form other than 0 or 1 leaves
    // the arguments empty and starts false.
    if (form == 1) {
        launch.parameterText = quoted(playlistPath);
        launch.arguments << playlistPath;
    } else if (form == 0) {
        // The logged text of form 0 ends with a space: paths a and b log as "a" "b" followed by
        // one trailing space.
        for (const QString &path : selectedPaths)
            launch.parameterText += quoted(path) + u' ';
        // Each path is its own argument as it stands: a path holding a
        // double quote or a space still reaches the tool whole.
        launch.arguments = selectedPaths;
    }
    launch.starts = form == 0 || form == 1;
    return launch;
}

Result ToolRunner::run(const ToolMenuEntry &entry, const QStringList &selectedPaths) const
{
    // An empty selection returns before any playlist is written or any line is logged.
    if (selectedPaths.isEmpty())
        return Result::success();
    QString playlist;
    if (entry.form == 1) {
        // A set playlistPath takes the place of the program folder's temporary playlist.
        playlist = playlistPath.isEmpty() ? temporaryPlaylistPath() : playlistPath;
        std::mt19937 unused; // no shuffle for a tool
        if (Result r = writeTemporaryPlaylist(playlist, selectedPaths, false, unused); !r)
            return r;
    }
    const ToolLaunch launch = buildToolLaunch(entry.hint, entry.form, selectedPaths, playlist);
    bool started = true;
    if (launch.starts) {
        // started stays true when nothing is meant to start, so an unknown form still logs its
        // lines and returns success.
        started = start ? start(launch.program, launch.arguments, launch.workingFolder)
                        : QProcess::startDetached(launch.program, launch.arguments,
                                                  launch.workingFolder);
    }
    // The lines are logged after the start attempt, so the log shows the command even when the
    // start failed.
    for (const QString &line : launch.logLines()) {
        if (log)
            log(line);
        else
            WriteLog(line);
    }
    // The tool's own failure to start is the desktop's business, as with any
    // launcher; the caller may still tell the user.
    if (!started)
        return Result::failure(
            ErrorCode::Failed,
            entry.hint
                + say(QStringLiteral(": プログラムを起動できません"), QStringLiteral(": cannot start the program")));
    return Result::success();
}

} // namespace vireo
