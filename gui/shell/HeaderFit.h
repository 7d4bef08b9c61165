#pragma once
// Column captions shown whole: a column that shows is at least as wide as
// its caption in the header's font (design widths were made for a narrower
// font than most Linux desktops have).
#include <QString>

class QHeaderView;

namespace vireo::gui {

// The width the caption needs, with the header's margins (0 for no caption).
int captionWidth(const QHeaderView *header, const QString &caption);
// Widens every shown section of a horizontal header that is narrower than
// its caption; hidden sections stay hidden.
void widenToCaptions(QHeaderView *header);

} // namespace vireo::gui
