#pragma once
// ReplayGain in the window's tools menu: "ReplayGain 解析..." measures the
// track list's selected tracks or the whole library on every core (a small
// dialog asks which, and whether albums and already tagged files count),
// with a progress box that can cancel, then writes the frames through the
// tag save path with undo; "ReplayGain 再生" sets how the built-in players
// level tracks (off, track, album, pre-amp), saved at once.
#include "core/playback/ReplayGainMode.h"
#include "core/replaygain/ReplayGainAnalysis.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QMenu;
#include <QProgressDialog>
class QThread;
class QWidget;

namespace vireo {
class TID3ListItem;
namespace editing {
class UndoJournal;
}
}

namespace vireo::gui {

class MainMediator;
class PlaybackServices;
class ReplayGainResults;
class Prompts;
class StoreAccess;
class TrackSelection;

class ReplayGainCommand : public QObject {
    Q_OBJECT
public:
    struct Services {
        const StoreAccess *store = nullptr;
        const TrackSelection *tracks = nullptr;         // the track list's selected tracks
        vireo::editing::UndoJournal *journal = nullptr; // the window's, so Ctrl+Z takes a save back
        // The players hold the setting from their start-up step on (null before).
        std::function<PlaybackServices *()> players;
    };
    // The outcome's first line goes to the status bar; the boxes go through prompts.
    ReplayGainCommand(Services services, MainMediator &mediator, Prompts &prompts, QWidget *window,
                      QObject *parent = nullptr);
    ~ReplayGainCommand() override;

    QAction *analyseAction() const { return m_analyse; }
    QMenu *playbackMenu() const { return m_menu; }

    // The choices of the dialog.
    struct Request {
        bool wholeLibrary = false;
        bool album = true;
        bool force = false;
    };
    // Starts an analysis without the dialog (the window's command asks first).
    // False when nothing is to be measured or one is already running.
    bool start(const Request &request);
    bool running() const { return m_thread != nullptr; }
    QProgressDialog *progressBox() const { return m_progress; }
    // The list of the last analysis's files while it is open, else null.
    ReplayGainResults *resultsWindow() const;

public slots:
    void run(); // the menu command: dialog, then start()

signals:
    // After an analysis and its save (or its cancel): the outcome in words.
    void finished(const QString &summary);
    void filesWritten(const QStringList &paths);

private:
    void done();
    void showPlayback();
    void askPreamp();

    ReplayGainPlayback playbackSetting() const;
    void setPlaybackSetting(const ReplayGainPlayback &value);

    Services m_services;
    Prompts &m_prompts;
    QWidget *m_window;
    QAction *m_analyse;
    QMenu *m_menu;
    QActionGroup *m_modes;
    QAction *m_preamp;
    QThread *m_thread = nullptr;
    QPointer<QProgressDialog> m_progress;
    std::atomic<bool> m_cancel{false};
    std::unique_ptr<replaygain::AnalysisOutcome> m_outcome;
    QList<replaygain::ReplayGainValues> m_existing; // what each file's tag held, in input order
    QPointer<ReplayGainResults> m_results;
    bool m_album = false;
};

} // namespace vireo::gui
