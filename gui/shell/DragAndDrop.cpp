/*
 * Connects item views to file drag and drop. TrackDragSource filters a view's viewport and records
 * where a press began. Once shouldStartDrag agrees on a later move, it takes the selection's paths
 * and runs the drag through a replaceable runner, reporting start and outcome by signals.
 * FileDropTarget filters the widget that takes drops and picks an action by its effects. It
 * scrolls near the edges, can make the item under the pointer current, and emits dropped with the
 * local paths.
 */
#include "gui/shell/DragAndDrop.h"

#include "core/fileops/ShellHelpers.h"
#include "gui/shell/DragCursors.h"

#include <QAbstractItemView>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>

namespace vireo::gui {

TrackDragSource::TrackDragSource(QAbstractItemView *view, PathsOfSelection paths, QObject *parent)
    : QObject(parent), m_view(view), m_paths(std::move(paths))
{
    m_view->viewport()->installEventFilter(this);
    // The default runner blocks in QDrag::exec until the drop or cancel, offering only copy.
    m_runner = [this](QMimeData *data) {
        auto *drag = new QDrag(m_view);
        drag->setMimeData(data);
        applyDragCursors(*drag);
        return drag->exec(Qt::CopyAction, Qt::CopyAction);
    };
}

bool TrackDragSource::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        m_state.start = static_cast<QMouseEvent *>(event)->position().toPoint();
    } else if (event->type() == QEvent::MouseMove) {
        auto *e = static_cast<QMouseEvent *>(event);
        // A missing selection model counts as no selection.
        const bool selection = m_view->selectionModel() && m_view->selectionModel()->hasSelection();
        if (shouldStartDrag(m_state, e->buttons(), e->modifiers(), e->position().toPoint(), selection)) {
            startDrag();
            // The move that starts the drag is eaten, so the view does not act on it too.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TrackDragSource::startDrag()
{
    emit dragStarting();
    const QStringList paths = m_paths ? m_paths() : QStringList();
    // dragging is true only while the runner runs, so state() reports a drag in progress to
    // anything called during it.
    m_state.dragging = true;
    const Qt::DropAction result = m_runner(makeFileMimeData(paths));
    m_state.dragging = false;
    emit dragFinished(result, dropOutcomeText(result));
}

FileDropTarget::FileDropTarget(QWidget *widget, Effects effects, QObject *parent)
    : QObject(parent), m_widget(widget), m_effects(effects)
{
    // For a scroll area, item views included, drops go to its viewport; the area is kept for
    // scrolling and for finding the item under the pointer.
    if (auto *view = qobject_cast<QAbstractScrollArea *>(widget)) {
        m_area = view;
        m_widget = view->viewport();
    }
    m_widget->setAcceptDrops(true);
    m_widget->installEventFilter(this);
}

Qt::DropAction FileDropTarget::choose(Qt::DropActions offered) const
{
    return m_effects == Effects::CopyOnly ? chooseCopyOnlyDropAction(offered) : chooseTreeDropAction(offered);
}

void FileDropTarget::scrollIfNearEdge(QPoint pos)
{
    m_scrolling = inDropScrollZone(pos.y(), m_widget->height());
    if (!m_scrolling || !m_area)
        return;
    QScrollBar *bar = m_area->verticalScrollBar();
    // A single step of 0 would never scroll, so at least 1 is used.
    const int step = bar->singleStep() > 0 ? bar->singleStep() : 1;
    // A point above DropScrollZone scrolls up one step; anywhere else in the zone scrolls down.
    bar->setValue(bar->value() + (pos.y() < DropScrollZone ? -step : step));
}

bool FileDropTarget::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *e = static_cast<QDragMoveEvent *>(event);
        // Paths are read once, on entering, and kept for draggedPaths.
        if (event->type() == QEvent::DragEnter)
            m_paths = localPathsOf(e->mimeData());
        // Data without URLs is refused whatever actions are offered.
        const Qt::DropAction action = e->mimeData()->hasUrls() ? choose(e->possibleActions()) : Qt::IgnoreAction;
        if (action == Qt::IgnoreAction) {
            e->ignore();
            return true;
        }
        const QPoint pos = e->position().toPoint();
        scrollIfNearEdge(pos);
        if (m_selectUnder) {
            if (auto *view = qobject_cast<QAbstractItemView *>(m_area)) {
                const QModelIndex index = view->indexAt(pos);
                if (index.isValid())
                    view->setCurrentIndex(index);
            }
        }
        e->setDropAction(action);
        e->accept();
        return true;
    }
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(event);
        const Qt::DropAction action = e->mimeData()->hasUrls() ? choose(e->possibleActions()) : Qt::IgnoreAction;
        if (action == Qt::IgnoreAction) {
            e->ignore();
            return true;
        }
        e->setDropAction(action);
        e->accept();
        // The paths are read again from the drop's own data.
        emit dropped(localPathsOf(e->mimeData()), action, e->position().toPoint());
        return true;
    }
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

namespace {

class RefuseDrops : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove || event->type() == QEvent::Drop) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void FileDropTarget::installRefusing(QWidget *window)
{
    // Accepting drops lets the window get drag events, which the filter then refuses, so the
    // pointer shows refusal; the window owns the filter.
    window->setAcceptDrops(true);
    window->installEventFilter(new RefuseDrops(window));
}

} // namespace vireo::gui
