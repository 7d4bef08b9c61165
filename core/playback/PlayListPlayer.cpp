/*
 * Drives the play list through one PlayerSlot. play() starts the selected row and hands the slot
 * the next few paths, so the device can join them without a gap. onAdvanced moves the selection
 * and the mark when a queued file begins, and onEnded and onFailed move on as next() does. Four
 * indices into m_rows are kept in step: the selected row, the marked row, the row of the sounding
 * file, and the row expected to begin next. Each change to the rows or the selection queues the
 * following rows again, and intro play, which turns queueing off, cuts each track with a
 * single-shot timer that is armed again whenever the track, position or pause state changes.
 */
#include "core/playback/PlayListPlayer.h"

#include "core/platform/Paths.h"

namespace vireo {

PlayListEntry PlayListEntry::fromPath(const QString &path)
{
    PlayListEntry e;
    e.path = path;
    // Every cell starts empty, so each cell index is valid before the three taken from the path
    // are filled in.
    e.row.cells = QStringList(ListRowCellCount, QString());
    e.row.cells[CellFolder] = listRowFolder(path);
    e.row.cells[CellFileName] = listRowFileName(path);
    QString title = extractFileName(path);
    const qsizetype dot = title.lastIndexOf(u'.');
    // dot > 0 keeps a name that starts with a dot whole: ".hidden" stays ".hidden", while
    // "song.mp3" becomes "song".
    e.row.cells[CellTitle] = dot > 0 ? title.left(dot) : title;
    return e;
}

PlayListPlayer::PlayListPlayer(AudioDeviceFactory factory, QObject *parent)
    : QObject(parent), m_slot(std::move(factory))
{
    connect(&m_slot, &PlayerSlot::progress, this, &PlayListPlayer::onProgress);
    connect(&m_slot, &PlayerSlot::ended, this, &PlayListPlayer::onEnded);
    connect(&m_slot, &PlayerSlot::failed, this, &PlayListPlayer::onFailed);
    connect(&m_slot, &PlayerSlot::advanced, this, &PlayListPlayer::onAdvanced);
    m_introTimer.setSingleShot(true);
    // A precise timer lets the cut land close to the intro length instead of within a coarse
    // timer's slack.
    m_introTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_introTimer, &QTimer::timeout, this, &PlayListPlayer::introDue);
}

void PlayListPlayer::setIntroPlay(bool on)
{
    m_introOn = on;
    armIntro();
    // Turning intro play on withdraws the queue, because followingRow then returns -1; turning it
    // off queues the rows again.
    queueFollowing();
}

int PlayListPlayer::followingRow() const
{
    // The row Next would play; intro play cuts tracks, so nothing follows seamlessly.
    if (m_introOn || m_rows.isEmpty())
        return -1;
    // With nothing selected, row 0 follows; with 5 rows and row 4 selected, row 5 is out of range
    // and the result is -1.
    const int row = m_selected < 0 ? 0 : m_selected + 1;
    return row < m_rows.size() ? row : -1;
}

QStringList PlayListPlayer::followingPaths() const
{
    // A few rows ahead: a file shorter than the time the window takes to
    // hear of a switch must not end the chain.
    constexpr int kAhead = 4;
    QStringList paths;
    const int first = followingRow();
    // Stops at the end of the list or after four paths: with row 1 of 10 selected, rows 2 to 5 are
    // queued.
    for (int r = first; r >= 0 && r < m_rows.size() && paths.size() < kAhead; ++r)
        paths << m_rows[r].path;
    return paths;
}

void PlayListPlayer::queueFollowing()
{
    if (!m_slot.hasPlayer()) {
        m_queuedRow = -1;
        return;
    }
    const int row = followingRow();
    // m_queuedRow is set only when the slot took the queue and a following row exists; otherwise
    // onAdvanced finds the row by its path.
    m_queuedRow = m_slot.queueNext(followingPaths()) && row >= 0 ? row : -1;
}

void PlayListPlayer::onAdvanced(const QString &path)
{
    int row = m_queuedRow;
    // The fast path is taken when the queued row still holds the path that began; the search
    // starts after the selection, so an earlier row with the same path is not picked.
    if (row < 0 || row >= m_rows.size() || m_rows[row].path != path) {
        // The list changed after playbin took the file: find it again.
        row = -1;
        for (int i = std::max(m_selected + 1, 0); i < m_rows.size() && row < 0; ++i)
            if (m_rows[i].path == path)
                row = i;
    }
    m_queuedRow = -1;
    if (row < 0) {
        // Its row is gone: the file plays on, marked nowhere.
        setMark(-1);
        m_current = -1;
        emit trackChanged();
        return;
    }
    // The same moves as next(), but the device is not restarted: the file is already sounding.
    m_selected = row;
    emit selectionChanged(row);
    emit scrollToRow(row);
    setMark(row);
    m_current = row;
    armIntro();
    emit trackChanged();
    // Queues again from the new row, so the chain goes on beyond the four paths queued before.
    queueFollowing();
}

void PlayListPlayer::setIntroSeconds(int s)
{
    m_introSeconds = std::clamp(s, 0, 100);
    armIntro();
}

void PlayListPlayer::armIntro()
{
    m_introTimer.stop();
    const TcmxMP3 *p = m_slot.player();
    if (!m_introOn || !p)
        return;
    // Measured from the current position, so a seek or a resume gives the right remaining time: an
    // intro of 10 s at position 3200 ms waits 6800 ms.
    const qint64 due = qint64(m_introSeconds) * 1000 - p->positionMs();
    // Paused: the position stands still, so look again a little later.
    const qint64 wait = p->mode() == PlayerMode::Paused ? 250 : std::max<qint64>(due, 0);
    // Capped at one hour so the value fits the int the timer takes.
    m_introTimer.start(int(std::min<qint64>(wait, 3600 * 1000)));
}

void PlayListPlayer::introDue()
{
    const TcmxMP3 *p = m_slot.player();
    if (!m_introOn || !p)
        return;
    // The 20 ms margin allows for the timer firing a little early; if the position is still short,
    // or the track is paused, the timer is armed again instead.
    if (p->mode() != PlayerMode::Paused && p->positionMs() >= qint64(m_introSeconds) * 1000 - 20)
        next();
    else
        armIntro();
}

bool PlayListPlayer::seek(int seconds)
{
    const bool moved = m_slot.seek(seconds);
    if (moved)
        armIntro();
    return moved;
}

void PlayListPlayer::setRows(QVector<PlayListEntry> rows)
{
    // All indices are reset because they pointed into the old rows; the signals fire even when the
    // values were already -1.
    m_rows = std::move(rows);
    m_selected = -1;
    m_mark = -1;
    m_current = -1;
    emit rowsChanged();
    emit selectionChanged(-1);
    emit playingMarkChanged(-1);
    queueFollowing();
}

void PlayListPlayer::appendRow(PlayListEntry row)
{
    m_rows.append(std::move(row));
    emit rowsChanged();
    // A row added at the end may be one of those that follow, so the queue is rebuilt.
    queueFollowing();
}

void PlayListPlayer::clear() { setRows({}); }

void PlayListPlayer::setSelected(int row)
{
    // An out-of-range row means no selection rather than being clamped.
    if (row < -1 || row >= m_rows.size())
        row = -1;
    if (row == m_selected)
        return;
    m_selected = row;
    emit selectionChanged(row);
    queueFollowing();
}

const PlayListEntry *PlayListPlayer::current() const
{
    return m_current >= 0 && m_current < m_rows.size() ? &m_rows[m_current] : nullptr;
}

PlayerMode PlayListPlayer::mode() const
{
    const TcmxMP3 *p = m_slot.player();
    return p ? p->mode() : PlayerMode::NoDevice;
}

void PlayListPlayer::setMark(int row)
{
    if (row == m_mark)
        return;
    m_mark = row;
    emit playingMarkChanged(row);
}

void PlayListPlayer::play()
{
    if (m_rows.isEmpty() || m_selected < 0)
        return;
    // Tries the rows in order until one starts or the list ends, emitting each failing row's
    // message once.
    for (;;) {
        emit scrollToRow(m_selected);
        setMark(m_selected);
        m_current = m_selected;
        // Read before playFile, which gets the same following paths; queueFollowing below then
        // sets m_queuedRow again from the slot's answer.
        const int follow = followingRow();
        Result r = m_slot.playFile(m_rows[m_selected].path, followingPaths());
        if (r) {
            m_queuedRow = follow;
            armIntro();
            emit trackChanged();
            queueFollowing();
            return;
        }
        // Reported once; the list goes on with the next row instead of stopping.
        emit errorOccurred(r.message());
        // At the last row the list gives up, leaving no mark and no current track.
        if (m_selected + 1 >= m_rows.size()) {
            setMark(-1);
            m_current = -1;
            emit trackChanged();
            return;
        }
        // setSelected also queues again before the loop retries with the new row.
        setSelected(m_selected + 1);
    }
}

void PlayListPlayer::stopPlayer()
{
    m_introTimer.stop();
    // The mark and trackChanged are left to the caller, so next() can switch tracks without
    // clearing the mark in between.
    m_slot.stop();
}

void PlayListPlayer::stop()
{
    // The mark goes wherever it is, not only from the selected row, so a
    // stopped list never shows a row as playing.
    setMark(-1);
    stopPlayer();
    emit trackChanged();
}

void PlayListPlayer::next()
{
    if (m_rows.isEmpty())
        return;
    if (m_selected < 0) {
        setSelected(0);
        play();
        return;
    }
    // At the last row, Next does nothing unless intro play is on.
    if (m_selected < m_rows.size() - 1) {
        stopPlayer();
        setSelected(m_selected + 1);
        play();
    } else if (m_introOn) {
        stop(); // the last intro ends cleanly: no mark, bar at 0
    }
}

void PlayListPlayer::previous()
{
    // Also covers having no selection (-1) and being at the first row.
    if (m_selected <= 0)
        return;
    setSelected(m_selected - 1);
    play();
}

void PlayListPlayer::pauseToggle()
{
    m_slot.pauseToggle();
    armIntro();
}

void PlayListPlayer::deleteSelected()
{
    if (m_selected < 0)
        return;
    const int row = m_selected;
    // The selection is cleared rather than moved, and the mark and current index move down when
    // they were after the deleted row: with the mark at 5, deleting row 2 moves it to 4.
    m_rows.removeAt(row);
    m_selected = -1;
    if (m_mark == row)
        setMark(-1);
    else if (m_mark > row)
        --m_mark;
    if (m_current == row)
        m_current = -1;
    else if (m_current > row)
        --m_current;
    emit rowsChanged();
    emit selectionChanged(-1);
    // Emitted whether or not setMark already did, so that views follow the shifted index.
    emit playingMarkChanged(m_mark);
    queueFollowing();
}

void PlayListPlayer::onProgress(int seconds)
{
    // The one-second progress steps also make the cut once the intro length is reached, besides
    // the intro timer.
    if (m_introOn && m_introSeconds <= seconds)
        next();
}

void PlayListPlayer::onEnded() { next(); }

void PlayListPlayer::onFailed(const QString &message)
{
    emit errorOccurred(message);
    // A failure while playing moves the list on to the next row; at the last row, or with nothing
    // selected, the list stops.
    if (m_selected >= 0 && m_selected < m_rows.size() - 1) {
        setSelected(m_selected + 1);
        play();
    } else {
        stop();
    }
}

} // namespace vireo
