#pragma once
// A player's progress bar that also moves the player: a click (or a drag
// with the button held) on the bar asks for that second of the file.
#include <QProgressBar>

namespace vireo::gui {

class SeekBar : public QProgressBar {
    Q_OBJECT
public:
    explicit SeekBar(QWidget *parent = nullptr);
    // The second of the bar's range under x (a point of the bar).
    int secondAt(int x) const;

signals:
    void seekRequested(int seconds);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void seekTo(int x);
};

} // namespace vireo::gui
