#pragma once
// "重複ファイルの検索": the window over the library's duplicates. The user
// picks the kinds, starts the search (it runs on a worker thread with a
// progress bar and "キャンセル"), sees each group with its kind and each
// file's bit rate, length, tags and folder, plays any file, chooses the copy
// to keep and ticks the copies to remove; the ticked files go to the Trash,
// all or none, and "元に戻す" takes the removal back.
#include "core/duplicates/DuplicateCache.h"
#include "core/duplicates/DuplicateRemoval.h"
#include "core/duplicates/DuplicateSearch.h"
#include "core/platform/Result.h"

#include <QDialog>

#include <atomic>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QThread;
class QTreeWidget;
class QTreeWidgetItem;

namespace vireo::editing {
class UndoJournal;
}

namespace vireo::gui {

class Prompts;

class DuplicatesWindow : public QDialog {
    Q_OBJECT
public:
    struct Services {
        // The library's tracks now (read on the window's thread when a search starts).
        std::function<QList<duplicates::TrackInput>()> tracks;
        vireo::editing::UndoJournal *journal = nullptr; // the window's, so Ctrl+Z also takes a removal back
        std::function<Result(const QString &path)> play;
        // The files went to the Trash: the library and its views forget them.
        std::function<void(const QStringList &paths)> removed;
        // Takes back the newest save or removal (the window's undo); true when it did.
        std::function<bool()> undo;
        QString cacheFile; // empty: the program folder's
    };
    DuplicatesWindow(Services services, Prompts &prompts, QWidget *parent = nullptr);
    ~DuplicatesWindow() override;

    // Starts a search with the kinds ticked; false when one runs or nothing is to be searched.
    bool startSearch();
    bool searching() const { return m_thread != nullptr; }
    const duplicates::SearchOutcome &outcome() const { return m_outcome; }
    QTreeWidget *tree() const { return m_tree; }
    // The files ticked for removal, in the order shown.
    QStringList tickedFiles() const;
    // The file kept in a group.
    QString keptFile(int group) const;
    // The Trash; the freedesktop.org Trash unless a test gives another.
    void setTrash(duplicates::TrashMove trash) { m_trash = std::move(trash); }

signals:
    // A search ended (also cancelled); the status text says how.
    void searchFinished(const QString &status);
    void filesRemoved(const QStringList &paths);

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void finished();
    void showOutcome();
    void itemChanged(QTreeWidgetItem *item, int column);
    void playCurrent();
    void tickCopies();
    void removeTicked();
    void undoRemoval();
    void setBusy(bool busy);
    void stopSearch();

    Services m_services;
    Prompts &m_prompts;
    QCheckBox *m_audio, *m_sound, *m_tags;
    QPushButton *m_search, *m_cancel, *m_play, *m_tickCopies, *m_remove, *m_undo;
    QProgressBar *m_progress;
    QLabel *m_status;
    QTreeWidget *m_tree;
    QPlainTextEdit *m_problems;
    QThread *m_thread = nullptr;
    std::atomic<bool> m_cancelled{false};
    std::unique_ptr<duplicates::SearchOutcome> m_result; // handed over by the worker
    duplicates::SearchOutcome m_outcome;
    duplicates::DuplicateCache m_cache;
    duplicates::TrashMove m_trash;
    bool m_cacheLoaded = false;
    bool m_filling = false;
};

} // namespace vireo::gui
