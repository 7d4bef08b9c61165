#pragma once
// The playback commands in the window: the player bar (ALL Play, Select Play,
// Add, shuffle and quick play), the play commands other regions ask for
// through the mediator (the track list's menu, a double click, the tree menu,
// the copy list), and the play-list page. It reads the track list's rows and
// selection, calls the core's PlayCommands and shows failures: a playlist
// that cannot be written, an unplayable file once, without stopping the play
// list, an external player that cannot open it, files no running player
// took (with the built-in player offered instead).
//
// The toolbar's Play, pause, Stop and progress bar act on the quick-play
// player while quick play is on, and otherwise on the play-list player while
// it has a track (playing or paused); a click on the bar moves that player.
#include "core/playback/PlayCommands.h"
#include "core/playback/PlayListPlayer.h"
#include "core/playback/PlayerCommand.h"
#include "gui/shell/MainMediator.h"
#include "gui/shell/PlayerBarWidgets.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QWidget;

namespace vireo {
class PlayCommands;
namespace views {
class LibraryViews;
}
}

namespace vireo::gui {

class PlayListPage;
class PlaybackServices;
class Prompts;
class TrackSelection;

class PlaybackController : public QObject {
    Q_OBJECT
public:
    // The track list as the commands read it: its rows, one selection flag a row.
    struct TrackList {
        std::function<QVector<PlayListEntry>()> rows;
        std::function<std::vector<bool>()> selection;
    };
    // The rows of the views' track table and the track list's selection.
    static TrackList trackListOf(const views::LibraryViews &views, const TrackSelection &selection);

    // The player bar is placed in the track list's toolbar already; its
    // commands stay disabled until the players exist (playersReady).
    PlaybackController(const PlayerBarWidgets &bar, TrackList tracks, MainMediator &mediator, Prompts &prompts,
                       QWidget *window, QObject *parent = nullptr);

    // The start-up step that made the players: the commands get their
    // behaviour, the play-list page and the quick-play progress bar are made
    // (the window places them) and the regions are told.
    void playersReady(PlaybackServices &players);
    PlayListPage *page() const { return m_page; }
    QWidget *quickPlayProgress() const { return m_progress; }
    PlayerBarWidgets &playerBar() { return m_bar; }
    // Start-up: quick play starts off.
    void resetQuickPlay();

public slots:
    void allPlay();
    void selectPlay();
    void add();
    void allAdd();
    void quickPlay(); // a click in the track list, or Btn1_Play with quick play on
    // Btn1_Play: quick play when it is on, else the play-list player resumes.
    void toolbarPlay();
    void setShuffle(bool on);
    // The external player of the last play command could not start or
    // failed: says what to install or set, and offers the built-in player
    // for the same tracks.
    void launchFailed(const vireo::PlayerCommand &command, const QString &reason, bool notFound);

signals:
    void errorShown(const QString &message); // for tests and the log
    // The built-in player took over the tracks of a failed external player.
    void builtInPlayStarted();

private:
    void play(PlayRequest request);
    void showAddOutcome(const AddOutcome &outcome);
    // Which player the toolbar's controls act on, their enabled state and the bar.
    void showToolbarPlayer();
    void showError(const QString &message);
    // The player's message, or the missing-file message when path is gone.
    void showPlayError(const QString &path, const QString &message);

    PlayerBarWidgets m_bar;
    TrackList m_tracks;
    MainMediator &m_mediator;
    Prompts &m_prompts;
    QPointer<QWidget> m_parent;
    PlayCommands *m_commands = nullptr;
    PlayListPlayer *m_playList = nullptr;
    PlayListPage *m_page = nullptr;
    QWidget *m_progress = nullptr;
    PlayerSlot *m_quickSlot = nullptr;
    QVector<PlayListEntry> m_lastPlayed; // the tracks of the last play command
    QString m_quickPath;                 // the file quick play was last given
};

} // namespace vireo::gui
