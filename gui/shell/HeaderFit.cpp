/*
 * Measures captions in the header's font with its style margin, and widens horizontal header
 * sections that are too narrow; sections are never narrowed.
 */
#include "gui/shell/HeaderFit.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace vireo::gui {

int captionWidth(const QHeaderView *header, const QString &caption)
{
    if (caption.isEmpty())
        return 0;
    QStyleOptionHeader opt;
    opt.initFrom(header);
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, &opt, header);
    // Example: a 60 px caption with a 4 px margin needs 68 px.
    return header->fontMetrics().horizontalAdvance(caption) + 2 * margin;
}

void widenToCaptions(QHeaderView *header)
{
    const QAbstractItemModel *model = header ? header->model() : nullptr;
    if (!model || header->orientation() != Qt::Horizontal)
        return;
    for (int section = 0; section < header->count(); ++section) {
        // Hidden and zero-width sections are skipped, so they stay out of sight.
        if (header->isSectionHidden(section) || header->sectionSize(section) <= 0)
            continue;
        const int need = captionWidth(header, model->headerData(section, Qt::Horizontal).toString());
        if (header->sectionSize(section) < need)
            header->resizeSection(section, need);
    }
}

} // namespace vireo::gui
