/*
 * Builds and runs the manual search dialog. Each edit of the words runs help::searchManual again
 * over the sections given at construction, refills the hit list and selects the first hit. Enter
 * in the field, activating an item or the open button each emit sectionChosen with the current
 * hit's anchor, then accept the dialog. An event filter on the word field moves focus into the
 * list on Down or Page Down when there are hits.
 */
#include "gui/help/ManualSearchDialog.h"

#include "gui/shell/DialogPlacement.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vireo::gui {

namespace {
const QString kTitle = QStringLiteral("ﾄﾋﾟｯｸの検索");
const QString kWords = QStringLiteral("検索する語(&W):");
const QString kHint = QStringLiteral("スペースで区切った語をすべて含む項目を表示します");
const QString kCount = QStringLiteral("%1 件");
const QString kOpen = QStringLiteral("開く(&O)");
const QString kClose = QStringLiteral("閉じる");
// Each list item keeps its section's anchor under this role, alongside the title and excerpt it
// shows.
constexpr int kAnchorRole = Qt::UserRole;
} // namespace

ManualSearchDialog::ManualSearchDialog(QList<help::ManualSection> sections, QWidget *parent)
    : QDialog(parent), m_sections(std::move(sections))
{
    setObjectName(QStringLiteral("ManualSearchDialog"));
    setWindowTitle(kTitle);
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(kWords, this);
    m_words = new QLineEdit(this);
    m_words->setObjectName(QStringLiteral("ManualWords"));
    m_words->setPlaceholderText(kHint);
    m_words->setClearButtonEnabled(true);
    m_words->setProperty("scrollsText", true);
    label->setBuddy(m_words);
    row->addWidget(label);
    row->addWidget(m_words, 1);
    layout->addLayout(row);
    m_hits = new QListWidget(this);
    m_hits->setObjectName(QStringLiteral("ManualHits"));
    m_hits->setAccessibleName(QStringLiteral("見つかった項目"));
    m_hits->setWordWrap(true);
    m_hits->setUniformItemSizes(false);
    layout->addWidget(m_hits, 1);
    auto *bottom = new QHBoxLayout;
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("ManualHitCount"));
    bottom->addWidget(m_count, 1);
    auto *buttons = new QDialogButtonBox(this);
    m_openButton = buttons->addButton(kOpen, QDialogButtonBox::AcceptRole);
    m_openButton->setObjectName(QStringLiteral("ManualOpen"));
    QPushButton *close = buttons->addButton(kClose, QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("ManualClose"));
    bottom->addWidget(buttons);
    layout->addLayout(bottom);

    // The search runs again on every change of the text, so the list follows each keystroke.
    connect(m_words, &QLineEdit::textChanged, this, &ManualSearchDialog::search);
    // Enter in the words opens the best hit; Down moves into the list.
    connect(m_words, &QLineEdit::returnPressed, this, &ManualSearchDialog::openCurrent);
    connect(m_hits, &QListWidget::itemActivated, this, &ManualSearchDialog::openCurrent);
    // The open button follows the current row, so it is disabled while the list has no current
    // item (row -1).
    connect(m_hits, &QListWidget::currentRowChanged, this, [this](int row) { m_openButton->setEnabled(row >= 0); });
    connect(m_openButton, &QPushButton::clicked, this, &ManualSearchDialog::openCurrent);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The filter lets eventFilter see the word field's key presses before the field handles them.
    m_words->installEventFilter(this);
    resize(520, 420);
    // The first search runs with empty words and fills the list before the dialog is shown.
    search();
    placeOverWindow(this, parent);
}

void ManualSearchDialog::search()
{
    m_hits->clear();
    const QList<help::ManualHit> hits = help::searchManual(m_sections, m_words->text());
    for (const help::ManualHit &hit : hits) {
        // Each item shows the title and the excerpt on two lines, in the order searchManual
        // returned them.
        auto *item = new QListWidgetItem(hit.section.title + u'\n' + hit.excerpt, m_hits);
        item->setData(kAnchorRole, hit.section.anchor);
        item->setToolTip(hit.excerpt);
    }
    // Selecting row 0 lets Enter in the field open the best hit at once.
    if (!hits.isEmpty())
        m_hits->setCurrentRow(0);
    // With no hits, the button is disabled here whatever the row signal did.
    m_openButton->setEnabled(!hits.isEmpty());
    // The count shows only for non-blank words: "a b" with three hits shows "3 件", while spaces
    // alone show nothing.
    m_count->setText(m_words->text().trimmed().isEmpty() ? QString() : kCount.arg(hits.size()));
}

bool ManualSearchDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_words && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Down or Page Down with hits moves focus to the list and is consumed, so the field does
        // not handle it as well; without hits, the key goes on as usual.
        if ((key == Qt::Key_Down || key == Qt::Key_PageDown) && m_hits->count() > 0) {
            m_hits->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ManualSearchDialog::openCurrent()
{
    const QListWidgetItem *item = m_hits->currentItem();
    // With no current item, Enter does nothing and the dialog stays open.
    if (!item)
        return;
    // The signal is emitted before accept, so the receiver opens the section while exec is still
    // running.
    emit sectionChosen(item->data(kAnchorRole).toString());
    accept();
}

} // namespace vireo::gui
