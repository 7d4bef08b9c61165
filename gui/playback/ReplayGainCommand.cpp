#include "gui/playback/ReplayGainCommand.h"

#include "backends/loudness/Mpg123LoudnessMeter.h"
#include "core/library/LibraryStore.h"
#include "core/replaygain/ReplayGainTracks.h"
#include "core/replaygain/ReplayGainWrite.h"
#include "gui/playback/PlaybackTexts.h"
#include "gui/shell/StoreAccess.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QVBoxLayout>

namespace vireo::gui {

ReplayGainCommand::ReplayGainCommand(Services services, QWidget *window, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_window(window)
{
    m_analyse = new QAction(texts::kReplayGainAnalyse, this);
    m_analyse->setObjectName(QStringLiteral("ReplayGainAnalyseAction"));
    connect(m_analyse, &QAction::triggered, this, &ReplayGainCommand::run);

    m_menu = new QMenu(texts::kReplayGainPlayback, window);
    m_menu->setObjectName(QStringLiteral("ReplayGainPlaybackMenu"));
    m_modes = new QActionGroup(this);
    const std::pair<ReplayGainMode, QString> modes[] = {{ReplayGainMode::Off, texts::kReplayGainOff},
                                                        {ReplayGainMode::Track, texts::kReplayGainTrack},
                                                        {ReplayGainMode::Album, texts::kReplayGainAlbum}};
    for (const auto &[mode, label] : modes) {
        QAction *a = m_menu->addAction(label);
        a->setCheckable(true);
        a->setData(int(mode));
        a->setObjectName(QStringLiteral("ReplayGainMode_") + replayGainModeName(mode));
        m_modes->addAction(a);
        connect(a, &QAction::triggered, this, [this, mode] {
            ReplayGainPlayback v = m_services.playback ? m_services.playback() : ReplayGainPlayback();
            v.mode = mode;
            if (m_services.setPlayback)
                m_services.setPlayback(v);
            showPlayback();
        });
    }
    m_menu->addSeparator();
    m_preamp = m_menu->addAction(texts::kReplayGainPreamp);
    m_preamp->setObjectName(QStringLiteral("ReplayGainPreampAction"));
    connect(m_preamp, &QAction::triggered, this, &ReplayGainCommand::askPreamp);
    connect(m_menu, &QMenu::aboutToShow, this, &ReplayGainCommand::showPlayback);
    showPlayback();
}

ReplayGainCommand::~ReplayGainCommand()
{
    if (m_thread) {
        m_cancel = true;
        m_thread->wait();
    }
}

void ReplayGainCommand::showPlayback()
{
    const ReplayGainPlayback v = m_services.playback ? m_services.playback() : ReplayGainPlayback();
    for (QAction *a : m_modes->actions())
        a->setChecked(a->data().toInt() == int(v.mode));
    m_preamp->setText(texts::kReplayGainPreamp + QStringLiteral(" (%1 dB)").arg(v.preampDb, 0, 'f', 1));
}

void ReplayGainCommand::askPreamp()
{
    ReplayGainPlayback v = m_services.playback ? m_services.playback() : ReplayGainPlayback();
    bool ok = false;
    const double db = QInputDialog::getDouble(m_window, texts::kReplayGainPlayback, texts::kReplayGainPreampPrompt,
                                              v.preampDb, kMinPreampDb, kMaxPreampDb, 1, &ok);
    if (!ok)
        return;
    v.preampDb = db;
    if (m_services.setPlayback)
        m_services.setPlayback(v);
    showPlayback();
}

void ReplayGainCommand::run()
{
    TID3TagUseful *store = m_services.store ? m_services.store->store() : nullptr;
    if (!store || m_thread)
        return;
    const qsizetype selected = m_services.selection ? m_services.selection().size() : 0;
    const qsizetype library = replaygain::libraryTracks(*store).size();

    auto *dialog = new QDialog(m_window);
    dialog->setObjectName(QStringLiteral("ReplayGainDialog"));
    dialog->setWindowTitle(texts::kReplayGainTitle);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(dialog);
    auto *onSelection = new QRadioButton(texts::kReplayGainSelection.arg(selected), dialog);
    onSelection->setObjectName(QStringLiteral("ReplayGainOnSelection"));
    auto *onLibrary = new QRadioButton(texts::kReplayGainLibrary.arg(library), dialog);
    onLibrary->setObjectName(QStringLiteral("ReplayGainOnLibrary"));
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
        if (!start(r))
            QMessageBox::information(m_window, texts::kReplayGainTitle, texts::kReplayGainNothing);
    });
    dialog->open();
}

bool ReplayGainCommand::start(const Request &request)
{
    TID3TagUseful *store = m_services.store ? m_services.store->store() : nullptr;
    if (!store || m_thread)
        return false;
    const QList<TID3ListItem *> tracks = request.wholeLibrary || !m_services.selection
                                             ? replaygain::libraryTracks(*store)
                                             : m_services.selection();
    auto inputs = std::make_shared<QList<replaygain::AnalysisInput>>(
        replaygain::inputsForTracks(tracks, store->Preference()));
    replaygain::AnalysisOptions options;
    options.album = request.album;
    options.force = request.force;
    const QList<bool> measure = replaygain::filesToMeasure(*inputs, options);
    const int total = int(std::count(measure.begin(), measure.end(), true));
    if (inputs->isEmpty())
        return false;

    m_album = request.album;
    m_cancel = false;
    m_progress = new QProgressDialog(texts::kReplayGainProgress.arg(0).arg(total), texts::kReplayGainCancel,
                                     0, std::max(total, 1), m_window);
    m_progress->setObjectName(QStringLiteral("ReplayGainProgress"));
    m_progress->setWindowTitle(texts::kReplayGainTitle);
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->setMinimumDuration(0);
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setValue(0);
    connect(m_progress, &QProgressDialog::canceled, this, [this] { m_cancel = true; });

    m_thread = QThread::create([this, inputs, options] {
        Mpg123LoudnessMeter meter;
        auto outcome = replaygain::analyse(*inputs, meter, options, [this](int done, int total, const QString &) {
            QMetaObject::invokeMethod(this, [this, done, total] {
                if (m_progress) {
                    m_progress->setValue(done);
                    m_progress->setLabelText(texts::kReplayGainProgress.arg(done).arg(total));
                }
            }, Qt::QueuedConnection);
            return !m_cancel.load();
        });
        m_outcome = std::make_unique<replaygain::AnalysisOutcome>(std::move(outcome));
    });
    connect(m_thread, &QThread::finished, this, &ReplayGainCommand::done, Qt::QueuedConnection);
    m_thread->start();
    return true;
}

void ReplayGainCommand::done()
{
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    std::unique_ptr<replaygain::AnalysisOutcome> outcome = std::move(m_outcome);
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
        if (!replaygain::canWriteReplayGain()) {
            lines << QString() << texts::kReplayGainNotWritten;
        } else {
            QProgressDialog writing(texts::kReplayGainWriting, QString(), 0, outcome->measuredCount(), m_window);
            writing.setWindowModality(Qt::WindowModal);
            writing.setMinimumDuration(500);
            const vireo::editing::SaveOutcome saved = replaygain::writeReplayGain(
                *store, m_services.journal, *outcome, [&writing](int index, int, const QString &) {
                    writing.setValue(index);
                    return true;
                });
            QStringList written;
            for (const TID3ListItem *t : saved.tracks)
                if (t)
                    written << t->FileName;
            if (!saved.failures.isEmpty())
                lines << QString() << texts::kReplayGainWriteFailures << saved.failureList();
            emit filesWritten(written);
        }
    }
    const QString summary = lines.join(u'\n');
    emit finished(summary);
    if (!failed.isEmpty() || summary.contains(texts::kReplayGainNotWritten)) {
        auto *box = new QMessageBox(QMessageBox::Warning, texts::kReplayGainTitle, summary, QMessageBox::Ok, m_window);
        box->setObjectName(QStringLiteral("ReplayGainReport"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
}

} // namespace vireo::gui
