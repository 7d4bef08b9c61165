/*
 * Runs ReplayGain analysis in the background and edits the playback levelling setting. The
 * constructor builds the analyse action and a menu of three exclusive modes plus a pre-amp entry;
 * all of them read and write the setting through playbackSetting and setPlaybackSetting. run shows
 * a dialog whose accept calls start, and start gathers inputs, opens a progress box and runs
 * replaygain::analyse on a QThread. The thread's finished signal, queued, reaches done, which
 * joins and deletes the thread, writes measured gains to the tags, shows the results window and
 * emits finished. A non-null m_thread marks a running analysis and blocks a second start.
 */
#include "gui/playback/ReplayGainCommand.h"

#include "backends/loudness/Mpg123LoudnessMeter.h"
#include "core/library/LibraryStore.h"
#include "core/replaygain/ReplayGainTracks.h"
#include "core/replaygain/ReplayGainWrite.h"
#include "gui/playback/PlaybackServices.h"
#include "gui/playback/PlaybackTexts.h"
#include "gui/playback/ReplayGainResults.h"
#include "gui/shell/MainMediator.h"
#include "gui/shell/Prompts.h"
#include "gui/shell/StoreAccess.h"
#include "gui/shell/TrackSelection.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QVBoxLayout>

namespace vireo::gui {

ReplayGainCommand::ReplayGainCommand(Services services, MainMediator &mediator, Prompts &prompts, QWidget *window,
                                     QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_prompts(prompts), m_window(window)
{
    // Only the summary's first line reaches the status bar; a summary without a newline goes
    // whole.
    connect(this, &ReplayGainCommand::finished, &mediator,
            [&mediator](const QString &summary) { mediator.showStatus(summary.section(u'\n', 0, 0)); });
    m_analyse = new QAction(texts::kReplayGainAnalyse, this);
    m_analyse->setObjectName(QStringLiteral("ReplayGainAnalyseAction"));
    connect(m_analyse, &QAction::triggered, this, &ReplayGainCommand::run);

    m_menu = new QMenu(texts::kReplayGainPlayback, window);
    m_menu->setObjectName(QStringLiteral("ReplayGainPlaybackMenu"));
    m_modes = new QActionGroup(this);
    const std::pair<ReplayGainMode, QString> modes[] = {{ReplayGainMode::Off, texts::kReplayGainOff},
                                                        {ReplayGainMode::Track, texts::kReplayGainTrack},
                                                        {ReplayGainMode::Album, texts::kReplayGainAlbum}};
    for (const auto &[choice, label] : modes) {
        const ReplayGainMode mode = choice; // a lambda captures a variable, not a binding
        QAction *a = m_menu->addAction(label);
        a->setCheckable(true);
        // The mode's number in data lets showPlayback find which action to check.
        a->setData(int(mode));
        a->setObjectName(QStringLiteral("ReplayGainMode_") + replayGainModeName(mode));
        m_modes->addAction(a);
        // Reads the whole current setting, replaces only the mode and writes it back, so the
        // pre-amp is kept.
        connect(a, &QAction::triggered, this, [this, mode] {
            ReplayGainPlayback v = playbackSetting();
            v.mode = mode;
            setPlaybackSetting(v);
            showPlayback();
        });
    }
    m_menu->addSeparator();
    m_preamp = m_menu->addAction(texts::kReplayGainPreamp);
    m_preamp->setObjectName(QStringLiteral("ReplayGainPreampAction"));
    connect(m_preamp, &QAction::triggered, this, &ReplayGainCommand::askPreamp);
    // Re-reading on each opening picks up a change made elsewhere, such as by the players once
    // they hold the setting.
    connect(m_menu, &QMenu::aboutToShow, this, &ReplayGainCommand::showPlayback);
    showPlayback();
}

ReplayGainCommand::~ReplayGainCommand()
{
    // The flag makes the next progress callback return false so analyse stops early; waiting keeps
    // the worker from running on after this object is gone.
    if (m_thread) {
        m_cancel = true;
        m_thread->wait();
    }
}

ReplayGainResults *ReplayGainCommand::resultsWindow() const
{
    return m_results;
}

void ReplayGainCommand::showPlayback()
{
    const ReplayGainPlayback v = playbackSetting();
    for (QAction *a : m_modes->actions())
        a->setChecked(a->data().toInt() == int(v.mode));
    // One decimal, matching the input dialog; e.g. preampDb 3.5 reads " (3.5 dB)".
    m_preamp->setText(texts::kReplayGainPreamp + QStringLiteral(" (%1 dB)").arg(v.preampDb, 0, 'f', 1));
}

void ReplayGainCommand::askPreamp()
{
    ReplayGainPlayback v = playbackSetting();
    bool ok = false;
    const double db = QInputDialog::getDouble(m_window, texts::kReplayGainPlayback, texts::kReplayGainPreampPrompt,
                                              v.preampDb, kMinPreampDb, kMaxPreampDb, 1, &ok);
    // Cancelling the input dialog leaves the setting untouched.
    if (!ok)
        return;
    v.preampDb = db;
    setPlaybackSetting(v);
    showPlayback();
}

void ReplayGainCommand::run()
{
    TID3TagUseful *store = m_services.store ? m_services.store->store() : nullptr;
    // With no store, or while an analysis runs, the command does nothing.
    if (!store || m_thread)
        return;
    const qsizetype selected = m_services.tracks ? m_services.tracks->selectedTracks().size() : 0;
    const qsizetype library = replaygain::libraryTracks(*store).size();

    auto *dialog = new QDialog(m_window);
    dialog->setObjectName(QStringLiteral("ReplayGainDialog"));
    dialog->setWindowTitle(texts::kReplayGainTitle);
    // The dialog deletes itself when closed; the accepted handler reads its child widgets while
    // they still exist.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(dialog);
    auto *onSelection = new QRadioButton(texts::kReplayGainSelection.arg(selected), dialog);
    onSelection->setObjectName(QStringLiteral("ReplayGainOnSelection"));
    auto *onLibrary = new QRadioButton(texts::kReplayGainLibrary.arg(library), dialog);
    onLibrary->setObjectName(QStringLiteral("ReplayGainOnLibrary"));
    // With no selection, the library choice is preselected and the selection choice disabled;
    // Start is disabled only when both counts are zero.
    onSelection->setEnabled(selected > 0);
    (selected > 0 ? onSelection : onLibrary)->setChecked(true);
    auto *album = new QCheckBox(texts::kReplayGainAlbumOption, dialog);
    album->setObjectName(QStringLiteral("ReplayGainAlbum"));
    album->setChecked(true);
    auto *force = new QCheckBox(texts::kReplayGainForce, dialog);
    force->setObjectName(QStringLiteral("ReplayGainForce"));
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *go = buttons->addButton(texts::kReplayGainStart, QDialogButtonBox::AcceptRole);
    go->setObjectName(QStringLiteral("ReplayGainStart"));
    go->setEnabled(selected > 0 || library > 0);
    buttons->addButton(texts::kReplayGainCancel, QDialogButtonBox::RejectRole);
    for (QWidget *w : std::initializer_list<QWidget *>{onSelection, onLibrary, album, force, buttons})
        layout->addWidget(w);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    connect(dialog, &QDialog::accepted, this, [this, onLibrary, album, force] {
        Request r;
        r.wholeLibrary = onLibrary->isChecked();
        r.album = album->isChecked();
        r.force = force->isChecked();
        // start fails when nothing is to be measured or an analysis is already running, and the
        // user is told.
        if (!start(r))
            m_prompts.notice(m_window, texts::kReplayGainNothing, texts::kReplayGainTitle);
    });
    // open() returns at once and shows the dialog window-modal, so run does not block.
    dialog->open();
}

// The players hold the setting while they exist; before, the settings file does.
ReplayGainPlayback ReplayGainCommand::playbackSetting() const
{
    // The players callback may be unset or return null before start-up; the settings file is then
    // read instead.
    PlaybackServices *players = m_services.players ? m_services.players() : nullptr;
    return players ? players->replayGain() : loadReplayGainPlayback();
}

void ReplayGainCommand::setPlaybackSetting(const ReplayGainPlayback &value)
{
    if (PlaybackServices *players = m_services.players ? m_services.players() : nullptr)
        players->setReplayGain(value);
    else
        (void)saveReplayGainPlayback(value);
}

bool ReplayGainCommand::start(const Request &request)
{
    TID3TagUseful *store = m_services.store ? m_services.store->store() : nullptr;
    if (!store || m_thread)
        return false;
    // Without a selection service, the whole library is used whatever the request says.
    const QList<TID3ListItem *> tracks = request.wholeLibrary || !m_services.tracks
        ? replaygain::libraryTracks(*store)
        : m_services.tracks->selectedTracks();
    auto inputs =
        std::make_shared<QList<replaygain::AnalysisInput>>(replaygain::inputsForTracks(tracks, store->preference()));
    replaygain::AnalysisOptions options;
    options.album = request.album;
    options.force = request.force;
    const QList<bool> measure = replaygain::filesToMeasure(*inputs, options);
    // total is the number of files flagged for measuring and is the figure the progress text
    // shows.
    const int total = int(std::count(measure.begin(), measure.end(), true));
    // Only an empty input list stops here; with inputs but nothing to measure the analysis still
    // runs, so every file still reaches the results window.
    if (inputs->isEmpty())
        return false;

    m_album = request.album;
    m_cancel = false;
    // Each file's current tag values, in input order, for the results window's skipped rows.
    m_existing.clear();
    for (const replaygain::AnalysisInput &in : *inputs)
        m_existing.append(in.existing);
    m_progress = new QProgressDialog(texts::kReplayGainProgress.arg(0).arg(total), texts::kReplayGainCancel,
                                     0, std::max(total, 1), m_window);
    m_progress->setObjectName(QStringLiteral("ReplayGainProgress"));
    m_progress->setWindowTitle(texts::kReplayGainTitle);
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->setMinimumDuration(0);
    // Reaching the maximum must neither hide nor reset the box; done removes it.
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setValue(0);
    // Cancel only sets the flag; the worker sees it at its next progress call.
    connect(m_progress, &QProgressDialog::canceled, this, [this] { m_cancel = true; });

    // The inputs are shared through a shared_ptr, so the list lives as long as the thread's
    // function; the meter is made inside the thread.
    m_thread = QThread::create([this, inputs, options] {
        Mpg123LoudnessMeter meter;
        auto outcome = replaygain::analyse(*inputs, meter, options, [this](int done, int total, const QString &) {
            // Progress is posted to this object's thread, the only place the box is touched;
            // m_progress is a QPointer, so a box already gone is skipped.
            QMetaObject::invokeMethod(this, [this, done, total] {
                if (m_progress) {
                    m_progress->setValue(done);
                    m_progress->setLabelText(texts::kReplayGainProgress.arg(done).arg(total));
                }
            }, Qt::QueuedConnection);
            // Returning false asks analyse to stop.
            return !m_cancel.load();
        });
        // Stored before the thread finishes; done reads it only after finished, so the two never
        // overlap.
        m_outcome = std::make_unique<replaygain::AnalysisOutcome>(std::move(outcome));
    });
    // Queued, so done runs in this object's thread, not the worker's.
    connect(m_thread, &QThread::finished, this, &ReplayGainCommand::done, Qt::QueuedConnection);
    m_thread->start();
    return true;
}

void ReplayGainCommand::done()
{
    // Makes sure the thread's function has fully returned before the QThread is deleted.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    std::unique_ptr<replaygain::AnalysisOutcome> outcome = std::move(m_outcome);
    // Cancelled if there is no outcome, analyse reports a cancel, or the flag was set after its
    // last check.
    const bool cancelled = !outcome || outcome->cancelled || m_cancel;
    if (m_progress)
        m_progress->deleteLater();
    if (cancelled) {
        emit finished(texts::kReplayGainCancelled);
        return;
    }
    QStringList lines;
    lines << texts::kReplayGainDone.arg(outcome->measuredCount()).arg(outcome->skippedCount()).arg(outcome->failedCount());
    QStringList failed;
    for (const replaygain::FileResult &f : outcome->files)
        if (!f.skipped && !f.error.ok())
            failed << f.error.message();
    if (!failed.isEmpty())
        lines << QString() << texts::kReplayGainFailures << failed.mid(0, 20);

    TID3TagUseful *store = m_services.store ? m_services.store->store() : nullptr;
    if (outcome->measuredCount() > 0 && store) {
        // Gains that cannot be written are still shown in the results window, and the summary says
        // so.
        if (!replaygain::canWriteReplayGain()) {
            lines << QString() << texts::kReplayGainNotWritten;
        } else {
            // A local window-modal box that appears only if writing takes over 500 ms; the empty
            // cancel text leaves it without a cancel button, and the callback always returns true,
            // so writing cannot be stopped.
            QProgressDialog writing(texts::kReplayGainWriting, QString(), 0, outcome->measuredCount(), m_window);
            writing.setWindowModality(Qt::WindowModal);
            writing.setMinimumDuration(500);
            const vireo::editing::SaveOutcome saved = replaygain::writeReplayGain(
                *store, m_services.journal, *outcome, [&writing](int index, int, const QString &) {
                    writing.setValue(index);
                    return true;
                });
            QStringList written;
            // Null entries are skipped; the paths of saved files go out through filesWritten.
            for (const TID3ListItem *t : saved.tracks)
                if (t)
                    written << t->FileName;
            if (!saved.failures.isEmpty())
                lines << QString() << texts::kReplayGainWriteFailures << saved.failureList();
            emit filesWritten(written);
        }
    }
    const QString summary = lines.join(u'\n');
    // Each file with its gains, beside the window (the previous list goes).
    if (m_results)
        m_results->close();
    if (!outcome->files.isEmpty()) {
        // The counts line heads the results window.
        m_results = new ReplayGainResults(*outcome, m_existing, lines.first(), m_window);
        m_results->show();
    }
    emit finished(summary);
    // A box follows only when some file failed to measure or tags could not be written; otherwise
    // the status line and results window carry the outcome.
    if (!failed.isEmpty() || summary.contains(texts::kReplayGainNotWritten)) {
        m_prompts.warnLater(m_window, summary, texts::kReplayGainTitle);
    }
}

} // namespace vireo::gui
