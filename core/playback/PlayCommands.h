#pragma once
// The play commands of the track list: ALL Play, Select Play, Add, ALL ADD
// and quick play, for each player choice. External players get the temporary
// playlist; the built-in player gets the rows in its play list; Add hands
// files to a running player or appends them to the play list.
#include "core/playback/PlayListPlayer.h"
#include "core/playback/PlayerCommand.h"
#include "core/playback/RemotePlayer.h"

#include <QObject>

#include <functional>
#include <random>

namespace vireo {

// What Add or ALL ADD did with the rows it took (missing files left out).
struct AddOutcome {
    int added = 0;                   // files the player took
    QVector<PlayListEntry> notAdded; // rows no running player took
    // No running player took any file (none was found, or it refused them
    // all): the caller says so and what to do.
    bool noPlayer() const { return added == 0 && !notAdded.isEmpty(); }
};

class PlayCommands : public QObject {
    Q_OBJECT
public:
    struct Services {
        PlayListPlayer *playList = nullptr;
        PlayerSlot *quickPlay = nullptr;
        TSCMPX_ctl *remote = nullptr;
        // The current player choice (read at each command: the options dialog may change it).
        std::function<PlayerChoice()> choice;
        // Starts an external player; launchPlayerCommand unless a test replaces it.
        std::function<void(const PlayerCommand &)> launch;
        std::function<void(const QString &)> log; // the event log
    };
    PlayCommands(Services services, QString tempPlaylistPath, QObject *parent = nullptr);

    // The player choice as the commands read it now.
    PlayerChoice playerChoice() const { return m_s.choice ? m_s.choice() : PlayerChoice{}; }
    bool shuffle() const { return m_shuffle; }
    void setShuffle(bool on) { m_shuffle = on; }
    void setGenerator(std::mt19937 g) { m_generator = g; }

    // rows: every row of the track list in its current order; selected: one
    // flag per row. A failure to write the temporary playlist is returned for
    // the user to see; no player is started then.
    Result allPlay(const QVector<PlayListEntry> &rows);
    Result selectPlay(const QVector<PlayListEntry> &rows, const std::vector<bool> &selected);
    AddOutcome add(const QVector<PlayListEntry> &rows, const std::vector<bool> &selected);
    AddOutcome allAdd(const QVector<PlayListEntry> &rows);
    // Appends the rows to the built-in player's play list without starting it.
    void appendToPlayList(const QVector<PlayListEntry> &rows);

    // Quick play: when switched off, the quick-play player is stopped and discarded.
    bool quickPlayOn() const { return m_quickPlay; }
    void setQuickPlay(bool on);
    // Plays the first selected row in the quick-play player when quick play is on.
    Result quickPlay(const QVector<PlayListEntry> &rows, const std::vector<bool> &selected);

    const QString &tempPlaylistPath() const { return m_tempPath; }

signals:
    void quickPlayChanged(bool on);

private:
    void startBuiltIn(QVector<PlayListEntry> rows);
    AddOutcome sendToRemote(const QVector<PlayListEntry> &rows);
    Result writeAndStart(const QStringList &paths, const PlayerChoice &choice,
                         const QVector<PlayListEntry> &builtInRows);

    Services m_s;
    QString m_tempPath;
    bool m_shuffle = false;
    bool m_quickPlay = false;
    std::mt19937 m_generator;
};

} // namespace vireo
