/*
 * Runs the track list's play commands with the services it is given, reading the current
 * PlayerChoice afresh at each command. A playDefault of 2 puts rows into the built-in
 * PlayListPlayer. Any other value writes the temporary playlist and launches an external command,
 * or for Add offers files to the remote player. The shuffle flag and the random generator live
 * here and are passed to every playlist write. Quick play plays the first selected row in its own
 * PlayerSlot, apart from the play list.
 */
#include "core/playback/PlayCommands.h"

#include "core/platform/Paths.h"
#include "core/playback/TempPlaylist.h"

namespace vireo {

// The clock-seeded generator shuffles the temporary playlist; setGenerator replaces it.
PlayCommands::PlayCommands(Services services, QString tempPlaylistPath, QObject *parent)
    : QObject(parent), m_s(std::move(services)), m_tempPath(std::move(tempPlaylistPath)),
      m_generator(clockSeededGenerator())
{
    // The default launcher discards launchPlayerCommand's Result, so a failure to start an
    // external player is not reported back through these commands.
    if (!m_s.launch)
        m_s.launch = [](const PlayerCommand &c) { (void)launchPlayerCommand(c); };
}

namespace {
QStringList pathsOf(const QVector<PlayListEntry> &rows)
{
    QStringList out;
    out.reserve(rows.size());
    for (const PlayListEntry &r : rows)
        out << r.path;
    return out;
}

QVector<PlayListEntry> selectedRows(const QVector<PlayListEntry> &rows, const std::vector<bool> &selected)
{
    QVector<PlayListEntry> out;
    // Stops at the shorter of the two: flags past the last row are ignored, and rows without a
    // flag count as unselected.
    for (qsizetype i = 0; i < rows.size() && size_t(i) < selected.size(); ++i)
        if (selected[size_t(i)])
            out << rows[i];
    return out;
}

bool anySelected(const std::vector<bool> &selected)
{
    return std::find(selected.begin(), selected.end(), true) != selected.end();
}
} // namespace

void PlayCommands::startBuiltIn(QVector<PlayListEntry> rows)
{
    // The quick-play player is stopped first, so only the play list plays.
    if (m_s.quickPlay)
        m_s.quickPlay->stop();
    if (!m_s.playList)
        return;
    m_s.playList->stop();
    // setRows clears the selection, so row 0 is selected explicitly before play; an empty list is
    // left stopped.
    m_s.playList->setRows(std::move(rows));
    if (!m_s.playList->rows().isEmpty()) {
        m_s.playList->setSelected(0);
        m_s.playList->play();
    }
}

Result PlayCommands::writeAndStart(const QStringList &paths, const PlayerChoice &choice,
                                   const QVector<PlayListEntry> &builtInRows)
{
    Result r = writeTemporaryPlaylist(m_tempPath, paths, m_shuffle, m_generator);
    if (!r)
        return r;
    // buildPlayerCommand maps playDefault 2 to BuiltIn, and the built-in path is given the rows
    // rather than the playlist written above.
    const PlayerCommand cmd = buildPlayerCommand(choice, m_tempPath, extractFilePath(m_tempPath));
    if (cmd.kind == PlayerCommand::BuiltIn)
        startBuiltIn(builtInRows);
    else
        m_s.launch(cmd);
    return Result::success();
}

Result PlayCommands::allPlay(const QVector<PlayListEntry> &rows)
{
    const PlayerChoice choice = m_s.choice ? m_s.choice() : PlayerChoice{};
    // The built-in choice skips the temporary playlist, and even an empty rows vector reaches
    // startBuiltIn, which then empties the play list.
    if (choice.playDefault == 2) {
        startBuiltIn(rows);
        return Result::success();
    }
    // For an external player, an empty list writes no file and launches nothing.
    if (rows.isEmpty())
        return Result::success();
    Result r = writeTemporaryPlaylist(m_tempPath, pathsOf(rows), m_shuffle, m_generator);
    if (!r)
        return r;
    if (m_s.log)
        m_s.log(QStringLiteral("全曲演奏：") + m_tempPath);
    m_s.launch(buildPlayerCommand(choice, m_tempPath, extractFilePath(m_tempPath)));
    return Result::success();
}

Result PlayCommands::selectPlay(const QVector<PlayListEntry> &rows, const std::vector<bool> &selected)
{
    if (!anySelected(selected))
        return Result::success();
    const PlayerChoice choice = m_s.choice ? m_s.choice() : PlayerChoice{};
    QStringList rowPaths = pathsOf(rows);
    // Unlike allPlay, this writes the temporary playlist whatever the choice; writeAndStart then
    // picks the path by the kind of the built command.
    return writeAndStart(selectedRowPaths(rowPaths, selected), choice, selectedRows(rows, selected));
}

namespace {
// The rows whose file is there (Add and ALL ADD leave missing files out).
QVector<PlayListEntry> presentRows(const QVector<PlayListEntry> &rows)
{
    QVector<PlayListEntry> out;
    for (const PlayListEntry &e : rows)
        if (e.row.imageIndex != RowImageMissing)
            out << e;
    return out;
}
} // namespace

void PlayCommands::appendToPlayList(const QVector<PlayListEntry> &rows)
{
    if (!m_s.playList)
        return;
    for (const PlayListEntry &e : rows)
        m_s.playList->appendRow(e);
}

AddOutcome PlayCommands::sendToRemote(const QVector<PlayListEntry> &rows)
{
    AddOutcome out;
    for (const PlayListEntry &e : rows) {
        // With no remote player set, every row lands in notAdded: 3 present rows give added 0 and
        // notAdded 3, so noPlayer() is true.
        if (m_s.remote && m_s.remote->addFile(e.path))
            ++out.added;
        else
            out.notAdded << e;
    }
    return out;
}

AddOutcome PlayCommands::add(const QVector<PlayListEntry> &rows, const std::vector<bool> &selected)
{
    if (!anySelected(selected))
        return {};
    const PlayerChoice choice = m_s.choice ? m_s.choice() : PlayerChoice{};
    const QVector<PlayListEntry> chosen = presentRows(selectedRows(rows, selected));
    // Any choice other than the built-in player offers the files to the running external player.
    if (choice.playDefault != 2)
        return sendToRemote(chosen);
    appendToPlayList(chosen);
    AddOutcome out;
    // Appending to the play list has no failure case here, so every chosen row counts as added and
    // notAdded stays empty.
    out.added = int(chosen.size());
    return out;
}

AddOutcome PlayCommands::allAdd(const QVector<PlayListEntry> &rows)
{
    // ALL ADD always goes to the remote player, whatever the choice, and needs no selection.
    return sendToRemote(presentRows(rows));
}

void PlayCommands::setQuickPlay(bool on)
{
    m_quickPlay = on;
    if (!on && m_s.quickPlay)
        m_s.quickPlay->stop();
    // Emitted even when the value did not change.
    emit quickPlayChanged(on);
}

Result PlayCommands::quickPlay(const QVector<PlayListEntry> &rows, const std::vector<bool> &selected)
{
    // Quick play being off, an empty list, or no quick-play slot is not an error; nothing plays.
    if (!m_quickPlay || rows.isEmpty() || !m_s.quickPlay)
        return Result::success();
    // Only the first selected row plays, and the Result of playFile is returned so that a file
    // which cannot be played reaches the caller.
    for (qsizetype i = 0; i < rows.size() && size_t(i) < selected.size(); ++i)
        if (selected[size_t(i)])
            return m_s.quickPlay->playFile(rows[i].path);
    return Result::success();
}

} // namespace vireo
