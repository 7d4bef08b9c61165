/*
 * Table model over a borrowed tagtools::Plan with five columns. It first lists one row per plan
 * row, then one row per extra file move. setPlan resets the model so attached views drop old
 * indexes. data picks its text by tool kind: name tools show folders and paths, other tools show
 * field changes. Plan rows are coloured by state, while extra moves only have text.
 */
#include "gui/tagtools/PreviewModel.h"

#include "core/platform/Paths.h"
#include "core/tagtools/TagToolTexts.h"

#include <QBrush>
#include <QColor>

namespace vireo::gui {

using namespace tagtools;

// The reset brackets the pointer swap, so views forget any index into the old plan before it
// changes.
void PreviewModel::setPlan(const Plan *plan)
{
    beginResetModel();
    m_plan = plan;
    endResetModel();
}

int PreviewModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_plan)
        return 0;
    // For example, 10 plan rows and 2 extra moves give 12 rows; rows 10 and 11 map to
    // extraMoves[0] and extraMoves[1] in data.
    return int(m_plan->rows.size() + m_plan->extraMoves.size());
}

int PreviewModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

namespace {

QString stateText(RowState s)
{
    switch (s) {
    case RowState::Change: return texts::stateChange();
    case RowState::Unchanged: return texts::stateUnchanged();
    case RowState::Skipped: return texts::stateSkipped();
    case RowState::Conflict: return texts::stateConflict();
    }
    return {};
}

// What the name tools show of a path: the name when the folder stays, the
// path below the root otherwise.
QString shownPath(const Plan &plan, const QString &path, const QString &other)
{
    // For example, with root "/music", the path "/music/A/x.mp3" against "/music/B/x.mp3" shows
    // "A/x.mp3", but against "/music/A/y.mp3" it shows just "x.mp3". An empty root always gives
    // the bare name, and a path outside the root is shown whole.
    if (extractFilePath(path) == extractFilePath(other) || plan.root.isEmpty())
        return extractFileName(path);
    const QString root = includeTrailingSlash(plan.root);
    return path.startsWith(root) ? path.mid(root.size()) : path;
}

// Joins one "label: value" entry per changed field with " / ", taking either the before or the
// after values; a row with no fields gives an empty string.
QString fieldsText(const PlanRow &r, bool after)
{
    QStringList parts;
    for (const FieldChange &f : r.fields)
        parts.append(fieldLabel(f.field) + QStringLiteral(": ") + (after ? f.after : f.before));
    return parts.join(QStringLiteral(" / "));
}

} // namespace

QVariant PreviewModel::data(const QModelIndex &index, int role) const
{
    if (!m_plan || !index.isValid())
        return {};
    const qsizetype row = index.row();
    // Extra moves only answer display and tooltip roles, so they are never coloured, and their
    // state is always the change text.
    if (row >= m_plan->rows.size()) {
        const FileMove &m = m_plan->extraMoves[row - m_plan->rows.size()];
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
            return {};
        switch (index.column()) {
        case State: return texts::stateChange();
        case File: return extractFileDir(m.from);
        case Before: return shownPath(*m_plan, m.from, m.to);
        case After: return shownPath(*m_plan, m.to, m.from);
        case Note: return texts::coverMoves().arg(extractFileName(m.from));
        }
        return {};
    }
    const PlanRow &r = m_plan->rows[row];
    // Conflicts get a pale red background; other states keep the view's default.
    if (role == Qt::BackgroundRole) {
        if (r.state == RowState::Conflict)
            return QBrush(QColor(255, 214, 214));
        return {};
    }
    if (role == Qt::ForegroundRole) {
        // Skipped and unchanged rows are grey and conflicts dark red; changes use the default
        // colour.
        if (r.state == RowState::Skipped || r.state == RowState::Unchanged)
            return QBrush(QColor(128, 128, 128));
        if (r.state == RowState::Conflict)
            return QBrush(QColor(160, 0, 0));
        return {};
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const bool names = isNameTool(m_plan->tool);
    switch (index.column()) {
    case State: return stateText(r.state);
    case File:
        // The name tools show the old and new name beside: here the folder.
        if (role == Qt::ToolTipRole)
            return r.path;
        return names ? extractFileDir(r.path) : extractFileName(r.path);
    case Before:
        // When a row has no new path, the path is compared with itself, so only the file name
        // shows.
        return names ? shownPath(*m_plan, r.path, r.newPath.isEmpty() ? r.path : r.newPath) : fieldsText(r, false);
    case After:
        if (names)
            return r.newPath.isEmpty() ? QString() : shownPath(*m_plan, r.newPath, r.path);
        return fieldsText(r, true);
    case Note: {
        QStringList notes;
        if (!r.message.isEmpty())
            notes.append(r.message);
        notes += r.notes;
        return notes.join(QStringLiteral(" / "));
    }
    }
    return {};
}

QVariant PreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case State: return QStringLiteral("状態");
    // The file column's caption switches to the folder caption for name tools, matching what the
    // File cell shows; with no plan it uses the file caption.
    case File: return m_plan && isNameTool(m_plan->tool) ? QStringLiteral("フォルダ") : QStringLiteral("ファイル");
    case Before: return QStringLiteral("変更前");
    case After: return QStringLiteral("変更後");
    case Note: return QStringLiteral("備考");
    }
    return {};
}

} // namespace vireo::gui
