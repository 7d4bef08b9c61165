/*
 * Decides each step of a drag between the track list and the window's drop targets, with no state
 * of its own. It decides whether a press-and-move becomes a drag, which drop action a target
 * accepts from those offered, and whether the pointer sits in a target's scroll band. It also
 * picks the cursor that goes with an action and the status text of a finished drop. The caller
 * keeps the DragStartState and feeds one result into the next call: for example, the chosen action
 * goes to dragCursorFor, and the finished action goes to dropOutcomeText.
 */
#include "core/fileops/DragRules.h"

#include "core/fileops/FileOpsTexts.h"

#include <cstdlib>

namespace vireo {

bool shouldStartDrag(const DragStartState &state, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint pos,
                     bool hasSelection)
{
    // An x of -1 is the (-1, -1) marker for no recorded press; only the x coordinate is tested.
    if (state.dragging || state.start.x() == -1 || !hasSelection)
        return false;
    // The buttons are compared for equality, so left and right held together refuse the drag.
    if (buttons != Qt::LeftButton && buttons != Qt::RightButton)
        return false;
    if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return false;
    // One axis is enough: a move of (10, 0) starts a drag, (9, 9) does not.
    return std::abs(pos.x() - state.start.x()) >= DragStartDistance
        || std::abs(pos.y() - state.start.y()) >= DragStartDistance;
}

Qt::DropAction chooseTreeDropAction(Qt::DropActions offered)
{
    if (offered & Qt::CopyAction)
        return Qt::CopyAction;
    if (offered & Qt::MoveAction)
        return Qt::MoveAction;
    if (offered & Qt::LinkAction)
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}

Qt::DropAction chooseCopyOnlyDropAction(Qt::DropActions offered)
{
    return (offered & Qt::CopyAction) ? Qt::CopyAction : Qt::IgnoreAction;
}

bool inDropScrollZone(int y, int height)
{
    // The comparisons are strict. With height 200, y 0 to 14 and 186 and above scroll; y 15 and y
    // 185 do not.
    return y < DropScrollZone || y > height - DropScrollZone;
}

DragCursor dragCursorFor(Qt::DropAction action, bool scrolling)
{
    switch (action) {
    case Qt::CopyAction: return scrolling ? DragCursor::CopyScroll : DragCursor::Copy;
    case Qt::MoveAction: return scrolling ? DragCursor::MoveScroll : DragCursor::Move;
    case Qt::LinkAction: return scrolling ? DragCursor::LinkScroll : DragCursor::Link;
    default: return DragCursor::Default;
    }
}

QString dragCursorName(DragCursor cursor)
{
    switch (cursor) {
    case DragCursor::Copy: return QStringLiteral("COPY");
    case DragCursor::Move: return QStringLiteral("MOVE");
    case DragCursor::Link: return QStringLiteral("LINK");
    case DragCursor::CopyScroll: return QStringLiteral("COPYSC");
    case DragCursor::MoveScroll: return QStringLiteral("MOVESC");
    case DragCursor::LinkScroll: return QStringLiteral("LINKSC");
    case DragCursor::Default: break;
    }
    return QString();
}

int dragCursorSlot(DragCursor cursor)
{
    // This relies on the enum order, where Copy is 1, so the slots run from 101 for Copy to 106
    // for LinkScroll.
    return cursor == DragCursor::Default ? 0 : 100 + int(cursor);
}

QString dropOutcomeText(Qt::DropAction result)
{
    namespace t = fileops::texts;
    switch (result) {
    case Qt::CopyAction: return t::dropCopied();
    case Qt::MoveAction: return t::dropMoved();
    case Qt::LinkAction: return t::dropLinked();
    case Qt::IgnoreAction: return t::dropCancelled();
    default: return t::dropUnknown();
    }
}

} // namespace vireo
