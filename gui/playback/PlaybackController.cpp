#include "gui/playback/PlaybackController.h"

#include "core/playback/PlayCommands.h"
#include "gui/playback/PlaybackTexts.h"

#include <QFileInfo>

#include <QMessageBox>
#include <QWidget>

namespace vireo::gui {

PlaybackController::PlaybackController(PlayCommands *commands, PlayListPlayer *playList,
                                       PlayerSlot *quickPlayer, TrackList trackList,
                                       QWidget *dialogParent, QObject *parent)
    : QObject(parent), m_commands(commands), m_playList(playList), m_tracks(std::move(trackList)),
      m_parent(dialogParent)
{
    // The failing row is the list's current one while it reports.
    connect(playList, &PlayListPlayer::errorOccurred, this, [this, playList](const QString &message) {
        const PlayListEntry *row = playList->current();
        showPlayError(row ? row->path : QString(), message);
    });
    connect(quickPlayer, &PlayerSlot::failed, this,
            [this](const QString &message) { showPlayError(m_quickPath, message); });
}

void PlaybackController::showPlayError(const QString &path, const QString &message)
{
    showError(!path.isEmpty() && !QFileInfo::exists(path) ? texts::fileMissing(path) : message);
}

void PlaybackController::showError(const QString &message)
{
    emit errorShown(message);
    // Not modal to the play list: it goes on with the next row meanwhile.
    auto *box = new QMessageBox(QMessageBox::Critical, QString(), message, QMessageBox::Ok, m_parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void PlaybackController::allPlay()
{
    m_lastPlayed = m_tracks.rows();
    Result r = m_commands->allPlay(m_lastPlayed);
    if (!r)
        showError(r.message());
}

void PlaybackController::selectPlay()
{
    const QVector<PlayListEntry> rows = m_tracks.rows();
    const std::vector<bool> selected = m_tracks.selection();
    m_lastPlayed.clear();
    for (qsizetype i = 0; i < rows.size() && size_t(i) < selected.size(); ++i)
        if (selected[size_t(i)])
            m_lastPlayed << rows[i];
    Result r = m_commands->selectPlay(rows, selected);
    if (!r)
        showError(r.message());
}

void PlaybackController::launchFailed(const PlayerCommand &command, const QString &reason, bool notFound)
{
    const QString text = texts::playerFailed(command.program, command.kind == PlayerCommand::OpenWithDefault,
                                             reason, notFound);
    emit errorShown(text);
    const bool offer = m_playList && !m_lastPlayed.isEmpty();
    QMessageBox box(QMessageBox::Warning, QString(), offer ? text + QStringLiteral("\n\n") + texts::kOfferBuiltIn : text,
                    offer ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, m_parent);
    box.setObjectName(QStringLiteral("PlayerFailedBox"));
    if (box.exec() != QMessageBox::Yes || !offer)
        return;
    m_playList->stop();
    m_playList->setRows(m_lastPlayed);
    m_playList->setSelected(0);
    m_playList->play();
    emit builtInPlayStarted();
}

void PlaybackController::add() { m_commands->add(m_tracks.rows(), m_tracks.selection()); }

void PlaybackController::allAdd() { m_commands->allAdd(m_tracks.rows()); }

void PlaybackController::quickPlay()
{
    const QVector<PlayListEntry> rows = m_tracks.rows();
    const std::vector<bool> selected = m_tracks.selection();
    m_quickPath.clear();
    for (qsizetype i = 0; i < rows.size() && size_t(i) < selected.size(); ++i)
        if (selected[size_t(i)]) {
            m_quickPath = rows[i].path;
            break;
        }
    Result r = m_commands->quickPlay(rows, selected);
    if (!r)
        showPlayError(m_quickPath, r.message());
}

void PlaybackController::setShuffle(bool on) { m_commands->setShuffle(on); }

} // namespace vireo::gui
