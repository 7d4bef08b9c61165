#pragma once
// "重複ファイルの検索" in the tools menu: opens the duplicates window over
// the library (one at a time), with the window's undo journal, its players
// and its views, so removals and undo show in the library at once.
#include "gui/duplicates/DuplicatesWindow.h"

#include <QObject>
#include <QPointer>

class QAction;

namespace vireo::gui {

class MainMediator;
class StoreAccess;

class DuplicatesCommand : public QObject {
    Q_OBJECT
public:
    struct Services {
        const StoreAccess *store = nullptr;
        vireo::editing::UndoJournal *journal = nullptr;
        std::function<Result(const QString &path)> play;
        std::function<bool()> undo;
    };
    DuplicatesCommand(Services services, MainMediator &mediator, Prompts &prompts, QWidget *window,
                      QObject *parent = nullptr);

    QAction *action() const { return m_action; }
    DuplicatesWindow *openWindow() const { return m_open; }

public slots:
    void run();

private:
    void forget(const QStringList &paths);

    Services m_services;
    MainMediator &m_mediator;
    Prompts &m_prompts;
    QWidget *m_window;
    QAction *m_action;
    QPointer<DuplicatesWindow> m_open;
};

} // namespace vireo::gui
