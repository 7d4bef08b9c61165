/*
 * Keeps track-list column widths by position, plus a check mark and a width to give back for each
 * tag. toggle moves widths between the two, so hiding and then showing a tag gives its columns
 * back their width. addSelectionSize is separate arithmetic for the status-bar size label.
 */
#include "core/views/TrackColumns.h"

#include "core/views/ColumnTags.h"

#include <cfenv>
#include <cmath>

namespace vireo::views {

namespace {
bool validTag(int tag)
{
    return tag >= 1 && tag <= trackcolumn::kTagCount;
}
} // namespace

ColumnWidths::ColumnWidths() : m_restore(trackcolumn::kRestoreWidth)
{
    for (const TrackColumn &c : trackColumns())
        m_widths[size_t(c.Position)] = c.designWidth < 0 ? 100 : c.designWidth;
    m_checked.fill(true);
}

int ColumnWidths::width(int position) const
{
    return position >= 0 && position < kTrackColumnCount ? m_widths[size_t(position)] : 0;
}

void ColumnWidths::setWidth(int position, int width)
{
    if (position < 0 || position >= kTrackColumnCount)
        return;
    // A negative width is stored as 0, which hides the column and clears its tag's check mark.
    m_widths[size_t(position)] = std::max(0, width);
    const int tag = trackColumns()[size_t(position)].tag;
    // The settings load clears the check mark of a column that starts hidden.
    if (validTag(tag))
        m_checked[size_t(tag)] = m_widths[size_t(position)] > 0;
}

int ColumnWidths::restoreWidth(int tag) const
{
    return validTag(tag) ? m_restore[size_t(tag)] : 0;
}

void ColumnWidths::setRestoreWidth(int tag, int width)
{
    if (validTag(tag))
        m_restore[size_t(tag)] = width;
}

bool ColumnWidths::isShown(int tag) const
{
    return validTag(tag) && m_checked[size_t(tag)];
}

void ColumnWidths::toggle(int tag)
{
    if (!validTag(tag))
        return;
    // Whether to hide is decided from the check mark, not from the current width.
    const bool hide = m_checked[size_t(tag)];
    // Every position from 1 on that carries this tag changes; position 0 is never touched here.
    for (int p = 1; p < kTrackColumnCount; ++p) {
        if (trackColumns()[size_t(p)].tag != tag)
            continue;
        if (hide) {
            m_restore[size_t(tag)] = m_widths[size_t(p)];
            m_widths[size_t(p)] = 0;
        } else {
            m_widths[size_t(p)] = m_restore[size_t(tag)];
        }
    }
    m_checked[size_t(tag)] = !hide;
}

QString addSelectionSize(const QString &label, qint64 fileSize)
{
    // Partial kilobytes are dropped first: 5,000,000 bytes gives 4882 KB, then 4.7676 MB, which
    // rounds to 4.8; a negative size counts as 0.
    const double mb = double(std::max<qint64>(fileSize, 0) / 1024) / 1024.0;
    // The rounding mode is set only for nearbyint and then put back, so the rest of the program
    // keeps its own mode.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(mb * 10.0) / 10.0;
    std::fesetround(saved);
    bool ok = false;
    double total = label.toDouble(&ok);
    if (!ok)
        total = 0;
    total += rounded;
    if (total == 0)
        return QStringLiteral("0");
    // Fifteen significant digits hide floating-point noise: "12.3" plus 4.8 prints as "17.1"; a
    // label that does not parse counts as 0.
    return QString::number(total, 'g', 15);
}

} // namespace vireo::views
