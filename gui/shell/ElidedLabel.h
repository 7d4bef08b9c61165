#pragma once
// A label for a text the user owns that may be longer than any room the
// window has (a path): it shows as much as fits with "…" in the middle, and
// the whole text as its tool tip.
#include <QLabel>

namespace vireo::gui {

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    void setFullText(const QString &text);
    const QString &fullText() const { return m_full; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void elide();
    QString m_full;
};

} // namespace vireo::gui
