/*
 * A Qt table model lists suspects, each with a check flag kept in a parallel list. setSuspects
 * resets the model and checks only the rows whose verdict is Repair. setData changes a flag
 * through the check column, and checkedSuspects collects the rows whose flag is set. data returns
 * display text, the detection reason as a tooltip, and sort values that are numbers for some
 * columns. m_checked must stay the same length as m_suspects, and only setSuspects rebuilds it.
 */
#include "core/textfix/RepairListModel.h"

#include "core/textfix/TextfixTexts.h"
#include "core/platform/TextEvidence.h"

namespace vireo::textfix {

RepairListModel::RepairListModel(QObject *parent) : QAbstractTableModel(parent) {}

void RepairListModel::setSuspects(QList<Suspect> suspects)
{
    // The reset wraps the replacement of both lists so that views drop the old rows and indexes
    // before any new row is read.
    beginResetModel();
    m_suspects = std::move(suspects);
    m_checked.clear();
    for (const Suspect &s : m_suspects)
        m_checked.append(s.detection.verdict == Verdict::Repair);
    endResetModel();
}

QList<Suspect> RepairListModel::checkedSuspects() const
{
    QList<Suspect> out;
    for (qsizetype i = 0; i < m_suspects.size(); ++i)
        if (m_checked[i])
            out.append(m_suspects[i]);
    return out;
}

void RepairListModel::setAllChecked(bool on)
{
    for (bool &c : m_checked)
        c = on;
    // With no rows, index(rowCount() - 1) would be invalid, so no signal is sent; only the Check
    // column changes.
    if (!m_suspects.isEmpty())
        emit dataChanged(index(0, Check), index(rowCount() - 1, Check), {Qt::CheckStateRole});
}

int RepairListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_suspects.size()); }
int RepairListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RepairListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_suspects.size())
        return {};
    const Suspect &s = m_suspects[index.row()];
    const Detection &d = s.detection;
    if (index.column() == Check && role == Qt::CheckStateRole)
        return m_checked[index.row()] ? Qt::Checked : Qt::Unchecked;
    // Numbers make the sort order right: a confidence of 0.95 sorts above 0.3 as a number. The
    // check box sorts as 0 or 1 and the verdict as its enum value; other columns sort by their
    // display text.
    if (role == SortRole) {
        switch (index.column()) {
        case Check: return m_checked[index.row()] ? 1 : 0;
        case Confidence: return d.confidence;
        case VerdictColumn: return int(d.verdict);
        default: return data(index, Qt::DisplayRole);
        }
    }
    if (role == Qt::ToolTipRole && (index.column() == VerdictColumn || index.column() == After))
        return d.reason;
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case File: return s.file;
    case Field: return fieldName(s.field);
    case Reading: return readingName(s.stored.reading);
    case Declared: return d.believed.isEmpty() ? QString() : QString::fromLatin1(d.believed);
    case Before: return d.current;
    case After: return d.proposed;
    case VerdictColumn:
        // toV2 takes precedence over the verdict, and any verdict other than Repair shows the
        // uncertain text.
        return s.toV2 ? texts::verdictToV2()
            : d.verdict == Verdict::Repair ? texts::verdictRepair()
                                           : texts::verdictUncertain();
    // The confidence is shown with two decimals, so 0.953 appears as "0.95".
    case Confidence: return QString::number(d.confidence, 'f', 2);
    default: return {};
    }
}

bool RepairListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != Check || role != Qt::CheckStateRole || index.row() >= m_suspects.size())
        return false;
    // Only Qt::Checked counts as checked, so a partially checked value clears the flag.
    m_checked[index.row()] = value.toInt() == Qt::Checked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags RepairListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() == Check)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant RepairListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and roles other than display return nothing.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case File: return texts::columnFile();
    case Field: return texts::columnField();
    case Reading: return texts::columnReading();
    case Declared: return texts::columnDeclared();
    case Before: return texts::columnBefore();
    case After: return texts::columnAfter();
    case VerdictColumn: return texts::columnVerdict();
    case Confidence: return texts::columnConfidence();
    default: return QString();
    }
}

} // namespace vireo::textfix
