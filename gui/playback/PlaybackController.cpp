/*
 * Connects the window's player bar, the play-list page and the mediator's play requests to the
 * core's play commands and the two built-in players. Construction only stores these parts; nothing
 * works until playersReady receives the PlaybackServices, and the command slots return early while
 * m_commands is still null. Each command reads the track list's rows and selection through the
 * TrackList functions at the moment it runs and passes them to PlayCommands. Failed results become
 * error messages, and add outcomes become warnings or an offer of the built-in play list. The
 * toolbar's play, pause, stop and bar follow quick play while it is on and the play list
 * otherwise.
 */
#include "gui/playback/PlaybackController.h"

#include "core/library/EventLog.h"
#include "core/playback/PlayCommands.h"
#include "core/views/LibraryViews.h"
#include "gui/playback/PlayListPage.h"
#include "gui/playback/PlaybackServices.h"
#include "gui/playback/PlaybackTexts.h"
#include "gui/playback/QuickPlayBar.h"
#include "gui/playback/SeekBar.h"
#include "gui/playback/TrackListRows.h"
#include "gui/playback/VolumeBar.h"
#include "gui/shell/LowerPanelWidgets.h"
#include "gui/shell/Prompts.h"
#include "gui/shell/TrackSelection.h"

#include <QAction>
#include <QFileInfo>
#include <QProgressBar>
#include <QWidget>

namespace vireo::gui {

namespace {
// Casts without a check, relying on m_progress holding the widget made by
// makeQuickPlayProgressBar.
QProgressBar *quickBar(QWidget *w)
{
    return static_cast<QProgressBar *>(w);
}
} // namespace

// Both functions capture views and selection by reference, so those objects must outlive the
// returned TrackList. Each call reads the current table instead of a copy taken here.
PlaybackController::TrackList PlaybackController::trackListOf(const views::LibraryViews &views,
                                                              const TrackSelection &selection)
{
    return {
        [&views] { return trackTableRows(views.browse().table()); },
        [&views, &selection] { return selectedRowFlags(selection.selectedRows(), views.browse().table().rowCount()); }};
}

PlaybackController::PlaybackController(const PlayerBarWidgets &bar, TrackList tracks, MainMediator &mediator,
                                       Prompts &prompts, QWidget *window, QObject *parent)
    : QObject(parent), m_bar(bar), m_tracks(std::move(tracks)), m_mediator(mediator), m_prompts(prompts),
      m_parent(window)
{}

// Must run once, after the players exist. It creates the page, binds its volume bar to the mixer
// and enables the four player-bar commands. It announces readiness through the mediator only at
// the end, so regions waiting for that announcement find every connection in place.
void PlaybackController::playersReady(PlaybackServices &players)
{
    m_commands = &players.commands();
    m_playList = &players.playList();
    m_page = new PlayListPage(m_parent);
    m_page->bind(m_playList);
    m_page->volume()->bind(&players.mixer());

    const QuickPlayControls quick{m_bar.quickPlay, m_bar.play,           m_bar.pause,
                                  m_bar.stop,      m_bar.quickPlayLabel, makeQuickPlayProgressBar(m_parent)};
    // Kept so showToolbarPlayer can update it and so it can take the play-list slot's range and
    // position while quick play is off.
    m_progress = quick.bar;
    m_quickSlot = &players.quickPlay();
    bindQuickPlay(quick, m_commands, m_quickSlot);
    // Without quick play the toolbar follows the play-list player.
    PlayerSlot *listSlot = &m_playList->slot();
    connect(m_commands, &PlayCommands::quickPlayChanged, this, &PlaybackController::showToolbarPlayer);
    connect(listSlot, &PlayerSlot::stateChanged, this, &PlaybackController::showToolbarPlayer);
    // This update and the next one are ignored while quick play is on, so the play-list slot does
    // not overwrite the bar then.
    connect(listSlot, &PlayerSlot::barRangeChanged, this, [this](int max) {
        if (!m_commands->quickPlayOn())
            quickBar(m_progress)->setRange(0, max);
    });
    connect(listSlot, &PlayerSlot::barPositionChanged, this, [this](int s, const QString &caption) {
        if (m_commands->quickPlayOn())
            return;
        quickBar(m_progress)->setValue(s);
        quickBar(m_progress)->setFormat(caption);
    });
    // pause and stop reach the play list only while quick play is off. With quick play on, these
    // connections do nothing.
    connect(m_bar.pause, &QAction::triggered, this, [this] {
        if (!m_commands->quickPlayOn())
            m_playList->pauseToggle();
    });
    connect(m_bar.stop, &QAction::triggered, this, [this] {
        if (!m_commands->quickPlayOn())
            m_playList->stop();
    });
    connect(static_cast<SeekBar *>(quick.bar), &SeekBar::seekRequested, this, [this](int seconds) {
        if (!m_commands->quickPlayOn())
            m_playList->seek(seconds);
    });

    // The failing row is the list's current one while it reports.
    connect(m_playList, &PlayListPlayer::errorOccurred, this, [this](const QString &message) {
        // current may be null. The path is then empty, and showPlayError shows the player's own
        // message.
        const PlayListEntry *row = m_playList->current();
        showPlayError(row ? row->path : QString(), message);
    });
    connect(&players.quickPlay(), &PlayerSlot::failed, this,
            [this](const QString &message) { showPlayError(m_quickPath, message); });
    connect(&players.launcher(), &PlayerLauncher::failed, this, &PlaybackController::launchFailed);
    // After launchFailed hands the tracks to the built-in player, this switches the lower panel to
    // the play-list page.
    connect(this, &PlaybackController::builtInPlayStarted, &m_mediator,
            [this] { m_mediator.requestLowerPage(LowerPanelWidgets::PlayListPage); });

    for (QAction *a : {m_bar.shuffle, m_bar.allPlay, m_bar.selectPlay, m_bar.add})
        a->setEnabled(true);
    connect(m_bar.shuffle, &QAction::toggled, this, &PlaybackController::setShuffle);
    connect(m_bar.allPlay, &QAction::triggered, this, &PlaybackController::allPlay);
    connect(m_bar.selectPlay, &QAction::triggered, this, &PlaybackController::selectPlay);
    connect(m_bar.add, &QAction::triggered, this, &PlaybackController::add);
    connect(m_bar.play, &QAction::triggered, this, &PlaybackController::toolbarPlay);
    connect(&m_mediator, &MainMediator::playRequested, this, &PlaybackController::play);
    // Done last, so anything that reacts to readiness finds every command enabled and connected.
    m_mediator.announcePlaybackReady();
}

void PlaybackController::resetQuickPlay()
{
    m_bar.quickPlay->setChecked(false);
}

// The early return covers calls made before playersReady. Example: with quick play off and no
// player in the play-list slot, on is false, so play, pause, stop and the bar are disabled and the
// caption is empty. With quick play on, they are enabled even when the quick-play slot has no
// player.
void PlaybackController::showToolbarPlayer()
{
    if (!m_commands || !m_quickSlot)
        return;
    const bool quick = m_commands->quickPlayOn();
    const PlayerSlot &slot = quick ? *m_quickSlot : m_playList->slot();
    const bool on = quick || slot.hasPlayer();
    for (QAction *a : {m_bar.play, m_bar.pause, m_bar.stop})
        a->setEnabled(on);
    QProgressBar *bar = quickBar(m_progress);
    bar->setEnabled(on);
    bar->setRange(0, slot.barMaximum());
    bar->setValue(slot.barPosition());
    bar->setFormat(slot.hasPlayer() ? slot.barCaption() : QString());
}

// Only a paused play list is affected. Any other mode leaves it as it is, so this button never
// starts a stopped list.
void PlaybackController::toolbarPlay()
{
    if (!m_commands)
        return;
    if (m_commands->quickPlayOn()) {
        quickPlay();
        return;
    }
    // The play list's track, paused, goes on; a playing one plays on.
    if (m_playList->mode() == PlayerMode::Paused)
        m_playList->pauseToggle();
}

void PlaybackController::play(PlayRequest request)
{
    switch (request) {
    case PlayRequest::AllPlay: allPlay(); break;
    case PlayRequest::SelectPlay: selectPlay(); break;
    case PlayRequest::Add: add(); break;
    case PlayRequest::AllAdd: allAdd(); break;
    case PlayRequest::QuickPlay: quickPlay(); break;
    }
}

void PlaybackController::showPlayError(const QString &path, const QString &message)
{
    // A non-empty path whose file no longer exists replaces the player's message with the
    // missing-file text. An empty path always keeps the message.
    showError(!path.isEmpty() && !QFileInfo::exists(path) ? texts::fileMissing(path) : message);
}

void PlaybackController::showError(const QString &message)
{
    // Emitted before the prompt is queued, so listeners get the text at once even though the
    // prompt is shown later.
    emit errorShown(message);
    // Not modal to the play list: it goes on with the next row meanwhile.
    m_prompts.errorLater(m_parent, message);
}

void PlaybackController::allPlay()
{
    if (!m_commands)
        return;
    // Keeps the rows so that launchFailed can offer them to the built-in player if the external
    // player fails.
    m_lastPlayed = m_tracks.rows();
    Result r = m_commands->allPlay(m_lastPlayed);
    if (!r)
        showError(r.message());
}

void PlaybackController::selectPlay()
{
    if (!m_commands)
        return;
    const QVector<PlayListEntry> all = m_tracks.rows();
    const std::vector<bool> selected = m_tracks.selection();
    m_lastPlayed.clear();
    // Walks only as far as the shorter of the rows and the flags, so rows beyond the end of the
    // flags count as unselected. Example: three rows with flags true, false, true record rows 0
    // and 2.
    for (qsizetype i = 0; i < all.size() && size_t(i) < selected.size(); ++i)
        if (selected[size_t(i)])
            m_lastPlayed << all[i];
    Result r = m_commands->selectPlay(all, selected);
    if (!r)
        showError(r.message());
}

void PlaybackController::launchFailed(const PlayerCommand &command, const QString &reason, bool notFound)
{
    WriteLog(texts::playerFailedLog(command.program, reason));
    const QString text = texts::playerFailed(command.program, command.kind == PlayerCommand::OpenWithDefault, notFound);
    emit errorShown(text);
    // The offer needs the play-list player and the tracks from an earlier allPlay or selectPlay.
    // Without them, only a warning is shown.
    const bool offer = m_playList && !m_lastPlayed.isEmpty();
    if (!offer) {
        m_prompts.warn(m_parent, text);
        return;
    }
    if (!m_prompts.askYesNo(m_parent, text + QStringLiteral("\n\n") + texts::kOfferBuiltIn))
        return;
    // Stops the list first, replaces its rows with the remembered tracks, and starts playing from
    // row 0.
    m_playList->stop();
    m_playList->setRows(m_lastPlayed);
    m_playList->setSelected(0);
    m_playList->play();
    emit builtInPlayStarted();
}

void PlaybackController::add()
{
    if (m_commands)
        showAddOutcome(m_commands->add(m_tracks.rows(), m_tracks.selection()));
}

void PlaybackController::allAdd()
{
    if (!m_commands)
        return;
    // With the built-in player chosen, ALL ADD fills its play list as Add does.
    const QVector<PlayListEntry> rows = m_tracks.rows();
    // When playDefault is 2, a vector with one true flag per row sends every row through add
    // instead of allAdd.
    if (m_commands->playerChoice().playDefault == 2) {
        showAddOutcome(m_commands->add(rows, std::vector<bool>(size_t(rows.size()), true)));
        return;
    }
    showAddOutcome(m_commands->allAdd(rows));
}

void PlaybackController::showAddOutcome(const AddOutcome &outcome)
{
    // Nothing is reported when every file was added.
    if (outcome.notAdded.isEmpty())
        return;
    if (!outcome.noPlayer()) {
        const QString text = texts::someNotAdded(outcome.added, int(outcome.notAdded.size()));
        emit errorShown(text);
        m_prompts.warn(m_parent, text);
        return;
    }
    // No player took them: say so, and offer the built-in player's list.
    const QString text = texts::noPlayerToAddTo(int(outcome.notAdded.size()));
    emit errorShown(text);
    if (!m_prompts.askYesNo(m_parent, text + QStringLiteral("\n\n") + texts::kOfferBuiltInAdd))
        return;
    // Appends the refused files to the play list and switches the lower panel to the play-list
    // page.
    m_commands->appendToPlayList(outcome.notAdded);
    m_mediator.requestLowerPage(LowerPanelWidgets::PlayListPage);
}

void PlaybackController::quickPlay()
{
    if (!m_commands)
        return;
    const QVector<PlayListEntry> all = m_tracks.rows();
    const std::vector<bool> selected = m_tracks.selection();
    // Cleared first, so with nothing selected showPlayError gets an empty path and shows the
    // command's own message. Otherwise it keeps the first selected row's path, which is used both
    // for a failed result here and for a later failed signal from the quick-play slot.
    m_quickPath.clear();
    for (qsizetype i = 0; i < all.size() && size_t(i) < selected.size(); ++i)
        if (selected[size_t(i)]) {
            m_quickPath = all[i].path;
            break;
        }
    Result r = m_commands->quickPlay(all, selected);
    if (!r)
        showPlayError(m_quickPath, r.message());
}

void PlaybackController::setShuffle(bool on)
{
    if (m_commands)
        m_commands->setShuffle(on);
}

} // namespace vireo::gui
