#pragma once
// Where a dialog opens: centred over the window that opens it and kept
// wholly on that window's screen, so its buttons are never off-screen.
class QWidget;

namespace vireo::gui {

// Sizes the dialog to its layout first (a dialog that was never shown has
// no size of its own yet), then moves it.
void placeOverWindow(QWidget *dialog, const QWidget *window);

} // namespace vireo::gui
