#pragma once
// The dialog of one tag tool: its pattern (the field buttons insert the
// placeholders) or options, a preview table that follows every change, and
// "実行" / "キャンセル". "実行" runs the plan with a progress bar that
// "キャンセル" stops between files; the dialog then closes and announces
// what changed, so the views follow.
#include "core/tagtools/Planners.h"
#include "core/tagtools/TagPattern.h"
#include "core/tagtools/TagToolApply.h"
#include "core/tagtools/TagToolSettings.h"

#include <QDialog>
#include <QList>
#include <QMutex>

#include <atomic>
#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableView;
class QThread;
class QTimer;
class QVBoxLayout;

namespace vireo {
class TID3ListItem;
class TID3TagUseful;
namespace editing {
class UndoJournal;
}
}

namespace vireo::gui {

class PreviewModel;
class Prompts;

class TagToolDialog : public QDialog {
    Q_OBJECT
public:
    struct Context {
        TID3TagUseful *store = nullptr;
        vireo::editing::UndoJournal *journal = nullptr; // the window's, so Ctrl+Z takes the run back
        QList<TID3ListItem *> tracks;             // in the list's order
        QString musicFolder;                      // the default root of the folder tool
        tagtools::ApplyOptions apply;             // playlists and the watcher's hook
    };
    // What went wrong in a run is told through prompts, as is the folder picker.
    TagToolDialog(tagtools::Tool tool, Context context, Prompts &prompts, QWidget *parent = nullptr);
    ~TagToolDialog() override;

    tagtools::Tool tool() const { return m_tool; }
    const tagtools::Plan &plan() const { return m_plan; }
    const tagtools::ApplyOutcome &outcome() const { return m_outcome; }
    // Plans again now (the dialog does it shortly after each change).
    void refreshPreview();

    QLineEdit *patternEdit() const { return m_pattern; }
    QTableView *previewTable() const { return m_table; }
    QPushButton *applyButton() const { return m_apply; }
    QPushButton *cancelButton() const { return m_cancel; }
    QLabel *summaryLabel() const { return m_summary; }
    QProgressBar *progressBar() const { return m_progress; }
    // Whether "実行" is still running (renames and moves go on while the
    // window handles events).
    bool running() const { return m_running; }
    // A run still going is cancelled between two files and finished here
    // (the records follow what was done), before the window goes down.
    void finishNow();

public slots:
    void apply();

signals:
    // After a run (also a cancelled or partly failed one).
    void applied(const vireo::tagtools::ApplyOutcome &outcome);

protected:
    void reject() override;

private:
    void buildOptions(QVBoxLayout *layout);
    void addFieldButtons(QVBoxLayout *layout, const QList<tagtools::PatternField> &fields);
    QCheckBox *addCheck(QLayout *layout, const QString &text, const char *name, bool on);
    void changed();
    tagtools::Plan makePlan() const;
    QString detail() const;
    tagtools::TagToolSettings settingsToSave() const;
    void saveSettings() const;
    void showOutcome();
    // Renames and moves: the journal's record and the moves on a thread of
    // their own, the records' new keys and the end of the run on this one.
    void runMoves(const tagtools::ApplyOptions &options, const QString &description);
    void onWorker(std::function<void()> work);
    void phaseDone();
    void showProgress(int index, int total, const QString &path);
    void runEnded();

    tagtools::Tool m_tool;
    Context m_context;
    Prompts &m_prompts;
    tagtools::Plan m_plan;
    tagtools::ApplyOutcome m_outcome;
    PreviewModel *m_model;
    QTimer *m_timer;
    QTableView *m_table = nullptr;
    QLabel *m_summary = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_apply = nullptr;
    QPushButton *m_cancel = nullptr;
    QWidget *m_options = nullptr;
    bool m_running = false;
    bool m_stop = false;
    std::unique_ptr<tagtools::MoveRun> m_moves;
    enum class Phase { None, Preparing, Moving };
    Phase m_phase = Phase::None;
    tagtools::TagToolSettings m_settingsToSave;
    QThread *m_worker = nullptr;
    int m_workerRun = 0; // which worker a "finished" belongs to
    std::atomic<bool> m_cancelMoves{false};
    // The latest progress of the worker, shown once per pass of the event loop.
    QMutex m_progressLock;
    int m_progressIndex = 0, m_progressTotal = 0;
    QString m_progressPath;
    std::atomic<bool> m_progressPosted{false};

    // Options; null when the tool has none of them.
    QLineEdit *m_pattern = nullptr;
    QLineEdit *m_root = nullptr;
    QLineEdit *m_replacement = nullptr;
    QCheckBox *m_playlists = nullptr;
    QSpinBox *m_start = nullptr;
    QSpinBox *m_width = nullptr;
    QCheckBox *m_total = nullptr;
    QCheckBox *m_across = nullptr;
    QCheckBox *m_byName = nullptr;
    QButtonGroup *m_mode = nullptr;
    QLineEdit *m_smallWords = nullptr;
    QCheckBox *m_kana = nullptr;
    QLineEdit *m_find = nullptr;
    QLineEdit *m_with = nullptr;
    QCheckBox *m_regex = nullptr;
    QCheckBox *m_ignoreCase = nullptr;
    QCheckBox *m_spaces = nullptr;
    QList<QPair<vireo::editing::TagField, QCheckBox *>> m_fields;
};

} // namespace vireo::gui
