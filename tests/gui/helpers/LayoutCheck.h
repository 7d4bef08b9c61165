#pragma once
// Looks at a shown window as a reader does: every visible caption (label,
// button, check box, radio button, group box title, tab, column header,
// combo box) and every line edit's text must fit its widget, judged by the
// widget's own font metrics against its contents rectangle; no two visible
// sibling widgets may overlap, and no widget may stick out of its parent
// (a layout squeezed below its minimum does both).
//
// A widget that is meant to lie over another (a caption drawn over a
// picture) carries the dynamic property "overlay"; a line edit whose text is
// the user's own data that may be longer than any box (a path, a name being
// typed) carries "scrollsText". Both are named in the window's code, so the
// exceptions are visible where the widgets are made.
#include <QString>
#include <QStringList>

class QWidget;

namespace vireo::gui::test {

// The faults found under root (root included), one line each, naming the
// widget by its object path and the text that does not fit.
QStringList layoutFaults(QWidget *root);

// The font the README recommends for Japanese text, as every widget's
// family: the widest common case for the window's captions. Returns false
// when the font is not installed.
bool useRecommendedCjkFont();

} // namespace vireo::gui::test
