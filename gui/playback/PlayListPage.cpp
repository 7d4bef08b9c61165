/*
 * Builds the play-list tab: transport buttons, an intro-length spin box, a seek bar and a volume
 * bar sit above a single-selection tree of tracks, and the tree is kept in step with a
 * PlayListPlayer. The constructor only makes the widgets; bind must follow to wire the buttons,
 * the Delete action and the tree to the player and to fill the rows. The player's signals drive
 * fillRows, showMark and showSelection, while user selection flows back through setSelected. The
 * m_showing flag stops the page's own programmatic selection changes from being sent back to the
 * player.
 */
#include "gui/playback/PlayListPage.h"

#include "core/library/ListRow.h"
#include "core/playback/PlayListPlayer.h"
#include "gui/playback/PlaybackTexts.h"
#include "gui/playback/SeekBar.h"
#include "gui/playback/VolumeBar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vireo::gui {

namespace {
// Makes a tool button that uses the text as both label and tooltip, with a style icon beside it,
// under an object name so it can be found by name. An empty text, as for previous and next, gives
// an icon-only button with an empty tooltip.
QToolButton *button(QWidget *parent, const char *name, const QString &text, QStyle::StandardPixmap icon)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(text);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return b;
}
} // namespace

PlayListPage::PlayListPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet_PlayList"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QHBoxLayout;
    m_prev = button(this, "Btn_Prev", QString(), QStyle::SP_MediaSkipBackward);
    m_play = button(this, "Btn_Play", texts::kPlay, QStyle::SP_MediaPlay);
    m_pause = button(this, "Btn_pause", texts::kPause, QStyle::SP_MediaPause);
    m_stop = button(this, "Btn_Stop", texts::kStop, QStyle::SP_MediaStop);
    m_next = button(this, "Btn_Next", QString(), QStyle::SP_MediaSkipForward);
    m_intro = button(this, "Btn_IntroPlay", QString(), QStyle::SP_MediaSeekForward);
    // Set after button(), so it replaces the empty tooltip that button() gave from the empty text.
    m_intro->setToolTip(texts::kIntroHint);
    m_intro->setCheckable(true);
    m_introSeconds = new QSpinBox(this);
    m_introSeconds->setObjectName(QStringLiteral("Edit_PlayTimeEx"));
    m_introSeconds->setPrefix(texts::kIntro + u' ');
    m_introSeconds->setSuffix(QStringLiteral("s"));
    // Seconds from 0 to 100, starting at 1. bind pushes this start value to the player before any
    // change is reported.
    m_introSeconds->setRange(0, 100);
    m_introSeconds->setValue(1);
    // findChild returns null if the spin box has no line-edit child, and then this step is
    // skipped.
    if (auto *edit = m_introSeconds->findChild<QLineEdit *>())
        edit->setReadOnly(true); // changed with its spin buttons only
    m_bar = new SeekBar(this);
    m_bar->setObjectName(QStringLiteral("SpTBXProgressBar2"));
    // Range 0..0 and an empty caption until bind's connections deliver the slot's maximum and
    // caption.
    m_bar->setRange(0, 0);
    m_bar->setValue(0);
    m_bar->setFormat(QString());
    m_volume = new VolumeBar(this);
    for (QWidget *w : std::initializer_list<QWidget *>{m_prev, m_play, m_pause, m_stop, m_next, m_intro,
                                                       m_introSeconds, m_bar, m_volume})
        bar->addWidget(w);
    lay->addLayout(bar);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("ListView_Play"));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setUniformRowHeights(true);
    // Column 0 is the play-mark column that showMark fills with an icon. The other headers come
    // from listRowCaptions, so each row's cells must line up with them, which fillRows ensures by
    // putting an empty cell first.
    QStringList headers{texts::kPlayColumn};
    headers += listRowCaptions();
    m_list->setHeaderLabels(headers);
    lay->addWidget(m_list, 1);

    m_delete = new QAction(texts::kDelete, this);
    m_delete->setShortcut(QKeySequence::Delete);
    // The Delete shortcut fires only while the tree or one of its children has focus, so Delete
    // pressed elsewhere on the page does not trigger it.
    m_delete->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_list->addAction(m_delete);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu lives on the stack only for the exec call. pos is mapped from the viewport because
    // an item view reports customContextMenuRequested in viewport coordinates.
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu menu(this);
        menu.addAction(m_delete); // moving rows and the column choice stay hidden
        menu.exec(m_list->viewport()->mapToGlobal(pos));
    });
}

// Call once, after construction and before the page is used. Each call adds another set of
// connections, and the lambdas read m_player.
void PlayListPage::bind(PlayListPlayer *player)
{
    m_player = player;
    connect(m_prev, &QToolButton::clicked, player, &PlayListPlayer::previous);
    connect(m_play, &QToolButton::clicked, player, &PlayListPlayer::play);
    connect(m_pause, &QToolButton::clicked, player, &PlayListPlayer::pauseToggle);
    connect(m_stop, &QToolButton::clicked, player, &PlayListPlayer::stop);
    connect(m_next, &QToolButton::clicked, player, &PlayListPlayer::next);
    connect(m_delete, &QAction::triggered, player, &PlayListPlayer::deleteSelected);
    connect(m_intro, &QToolButton::toggled, this, [player](bool on) { player->setIntroPlay(on); });
    connect(m_introSeconds, &QSpinBox::valueChanged, this, [player](int s) { player->setIntroSeconds(s); });
    // Pushes the widgets' current values now, because the toggled and valueChanged connections
    // above report only later changes.
    player->setIntroPlay(m_intro->isChecked());
    player->setIntroSeconds(m_introSeconds->value());

    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
        // Ignores selection changes made by fillRows or showSelection, since those already reflect
        // the player's state.
        if (m_showing)
            return;
        const QList<QTreeWidgetItem *> sel = m_list->selectedItems();
        // An empty selection becomes -1. Otherwise the index of the first selected item is sent,
        // which under single selection is the only one.
        m_player->setSelected(sel.isEmpty() ? -1 : m_list->indexOfTopLevelItem(sel.first()));
    });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        // Selects the row before playing, so the player starts from the row that was
        // double-clicked.
        m_player->setSelected(m_list->indexOfTopLevelItem(item));
        m_player->play();
    });
    connect(player, &PlayListPlayer::rowsChanged, this, &PlayListPage::fillRows);
    connect(player, &PlayListPlayer::selectionChanged, this, &PlayListPage::showSelection);
    connect(player, &PlayListPlayer::playingMarkChanged, this, &PlayListPage::showMark);
    connect(player, &PlayListPlayer::scrollToRow, this, [this](int row) {
        // topLevelItem returns null for a row out of range, such as -1, so nothing scrolls in that
        // case.
        if (QTreeWidgetItem *it = m_list->topLevelItem(row))
            m_list->scrollToItem(it);
    });
    PlayerSlot *slot = &player->slot();
    connect(slot, &PlayerSlot::barRangeChanged, m_bar, [this](int max) { m_bar->setRange(0, max); });
    // The cast relies on m_bar having been made as a SeekBar, as the constructor does. A click on
    // the bar seeks the player to that position.
    connect(static_cast<SeekBar *>(m_bar), &SeekBar::seekRequested, player, &PlayListPlayer::seek);
    connect(slot, &PlayerSlot::barPositionChanged, m_bar, [this](int s, const QString &caption) {
        m_bar->setValue(s);
        m_bar->setFormat(caption);
    });
    // Fills the tree once now, because rowsChanged only reports later changes.
    fillRows();
}

// Rebuilds every row from the player's rows. Clearing and adding items changes the selection, so
// m_showing stays true meanwhile to keep those changes from reaching the player. Afterwards the
// play mark and the selection are restored from the player, because clear dropped both.
void PlayListPage::fillRows()
{
    m_showing = true;
    m_list->clear();
    QList<QTreeWidgetItem *> items;
    for (const PlayListEntry &e : m_player->rows()) {
        // An empty first cell for the play-mark column, followed by the row's own cells.
        QStringList cells{QString()};
        cells += e.row.cells;
        items << new QTreeWidgetItem(cells);
    }
    // All new items are added in a single call rather than one call per row.
    m_list->addTopLevelItems(items);
    m_showing = false;
    showMark(m_player->playingMark());
    showSelection(m_player->selected());
}

// Puts the play icon on the given row and clears it on every other row, in one pass over all rows.
// A row outside 0..count-1, such as -1, leaves every row unmarked.
void PlayListPage::showMark(int row)
{
    const QIcon mark = style()->standardIcon(QStyle::SP_MediaPlay);
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        m_list->topLevelItem(i)->setIcon(0, i == row ? mark : QIcon());
}

// Shows the player's selected row. clearSelection and setSelected would fire itemSelectionChanged,
// so m_showing suppresses that echo. A row of -1 or past the end leaves nothing selected.
void PlayListPage::showSelection(int row)
{
    m_showing = true;
    m_list->clearSelection();
    if (QTreeWidgetItem *it = m_list->topLevelItem(row)) {
        it->setSelected(true);
        m_list->setCurrentItem(it);
    }
    m_showing = false;
}

} // namespace vireo::gui
