#pragma once
// "ﾄﾋﾟｯｸの検索": words typed in, the manual's sections that hold them all
// listed as the user types (best first, each with a line of its text), and
// the chosen one opened at its heading ("開く", Enter or a double click).
#include "core/help/Manual.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vireo::gui {

class ManualSearchDialog : public QDialog {
    Q_OBJECT
public:
    explicit ManualSearchDialog(QList<help::ManualSection> sections, QWidget *parent = nullptr);

    QLineEdit *wordsEdit() const { return m_words; }
    QListWidget *hitList() const { return m_hits; }
    QPushButton *openButton() const { return m_openButton; }
    QLabel *countLabel() const { return m_count; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // The section to open, by its anchor.
    void sectionChosen(const QString &anchor);

private:
    void search();
    void openCurrent();

    QList<help::ManualSection> m_sections;
    QLineEdit *m_words;
    QListWidget *m_hits;
    QLabel *m_count;
    QPushButton *m_openButton;
};

} // namespace vireo::gui
