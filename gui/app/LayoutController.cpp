/*
 * Builds the main window's frame widgets in the constructor and wires the menu actions, the lower
 * panel's tabs and the mediator's signals to the layout methods. placeRegions creates both
 * splitters, which start null, so it must run before the layout and settings methods use them. The
 * menu actions' check marks hold the tree panel and lower panel states. The setters change the
 * widgets and then sync the action, and the action's toggled signal calls the setter again, which
 * stops because the state already matches. applySettings and collectSettings carry the panel
 * width, the visibility flags and the theme between the widgets and MainWindowSettings.
 */
#include "gui/app/LayoutController.h"

#include "core/settings/MainWindowSettings.h"
#include "core/views/LowerPanel.h"
#include "gui/shell/MainMediator.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace vireo::gui {

LayoutController::LayoutController(QMainWindow *win, MainMediator &mediator, QObject *parent)
    : QObject(parent), window(win), m_menus(buildMenus(win)), m_cover(buildCoverStrip(win)),
      m_lower(buildLowerPanel(win)), m_status(buildStatusBar(win))
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    win->setFont(f);
    // The 915 width is also the basis of the splitter sizes in placeRegions.
    win->resize(915, 743);
    MenuWidgets &a = m_menus;
    connect(a.treePanel, &QAction::toggled, this, &LayoutController::setTreePanelVisible);
    connect(a.lowerPanel, &QAction::toggled, this, &LayoutController::setLowerPanelOpen);
    connect(a.layoutA, &QAction::triggered, this, &LayoutController::setLayoutA);
    connect(a.layoutB, &QAction::triggered, this, &LayoutController::setLayoutB);
    connect(a.themeGroup, &QActionGroup::triggered, this,
            [this](QAction *t) { applySkin(t->text()); });
    // The close button triggers the menu action, so closing goes through the same toggled path and
    // the check mark stays in step.
    connect(m_lower.closeButton, &QToolButton::clicked, a.lowerPanel, &QAction::trigger);
    // The main toolbar's button names: "ボタン名を表示" shows or hides them,
    // "テキスト表示" places them; both keep one state.
    connect(a.showButtonNames, &QAction::toggled, this, [this](bool on) {
        // Place 0 of the text position group means no names. Turning names on while place 0 is
        // checked moves to place 1, and turning them off checks place 0. setChecked does not emit
        // the group's triggered signal, so the two handlers do not loop.
        QList<QAction *> places = m_menus.textPosition->actions();
        if (on && places.value(0) && places[0]->isChecked())
            places[1]->setChecked(true);
        else if (!on && places.value(0))
            places[0]->setChecked(true);
        showToolbarTexts();
    });
    connect(a.textPosition, &QActionGroup::triggered, this, [this](QAction *place) {
        // Any place but the first means names are shown.
        const bool names = place != m_menus.textPosition->actions().value(0);
        if (m_menus.showButtonNames->isChecked() != names)
            m_menus.showButtonNames->setChecked(names);
        showToolbarTexts();
    });
    // A click on any of the three tabs opens the panel (and shows that tab's page).
    connect(m_lower.PageControl_AD->tabBar(), &QTabBar::tabBarClicked, this, [this](int) {
        if (!lowerPanelOpen())
            m_menus.lowerPanel->setChecked(true);
    });
    addToolbarMenuTo(a.TBXToolbar2);
    window->menuBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(window->menuBar(), &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        m_menus.toolbarMenu->popup(window->menuBar()->mapToGlobal(p));
    });

    connect(&mediator, &MainMediator::trackCountChanged, m_status.SpTBXLabelItem2, &QLabel::setText);
    connect(&mediator, &MainMediator::statusChanged, m_status.SpTBXLabelItem4, &QLabel::setText);
    connect(&mediator, &MainMediator::selectionSizeChanged, m_status.selectionSize, &QLabel::setText);
    connect(&mediator, &MainMediator::scanBusyChanged, this, &LayoutController::setScanRunning);
    connect(&mediator, &MainMediator::lowerPageRequested, this, [this](int page) {
        setLowerPanelOpen(true);
        m_lower.PageControl_AD->setCurrentIndex(page);
    });
}

// While a scan runs on its thread, the commands that would start another
// scan or change the music folders wait for it.
void LayoutController::setScanRunning(bool busy)
{
    // The options list may hold null entries, which the loop skips.
    QList<QAction *> conflicting = {m_menus.openDefault, m_menus.checkLatest, m_menus.cacheRebuild, m_menus.openFolder,
                                    m_menus.checkFolder};
    conflicting += m_menus.options.toList();
    for (QAction *c : conflicting) {
        if (!c)
            continue;
        if (busy) {
            // The enabled state before the scan is stored on the action itself, so actions that
            // were already disabled stay disabled afterwards.
            c->setProperty("enabledBeforeScan", c->isEnabled());
            c->setEnabled(false);
        } else if (c->property("enabledBeforeScan").isValid()) {
            c->setEnabled(c->property("enabledBeforeScan").toBool());
            c->setProperty("enabledBeforeScan", QVariant());
        }
    }
}

void LayoutController::showToolbarTexts()
{
    const QList<QAction *> places = m_menus.textPosition->actions();
    // Place 1 gives text beside the icon and place 2 text under it; place 0, or no checked place,
    // gives icons only.
    Qt::ToolButtonStyle style = Qt::ToolButtonIconOnly;
    if (places.value(1) && places[1]->isChecked())
        style = Qt::ToolButtonTextBesideIcon;
    else if (places.value(2) && places[2]->isChecked())
        style = Qt::ToolButtonTextUnderIcon;
    m_menus.TBXToolbar2->setToolButtonStyle(style);
}

void LayoutController::placeRegions(QWidget *treePanel, QWidget *trackArea)
{
    m_treePanel = treePanel;
    // Made without a parent; it is reparented when added into the main splitter.
    auto *right = new QSplitter(Qt::Vertical);
    right->setObjectName(QStringLiteral("RightSplitter"));
    m_rightSplitter = right;
    right->addWidget(trackArea);
    right->addWidget(m_lower.PageControl_AD);
    // With 3:1 stretch, the track list takes three quarters of any added height.
    right->setStretchFactor(0, 3);
    right->setStretchFactor(1, 1);

    auto *split = new QSplitter(Qt::Horizontal, window);
    split->setObjectName(QStringLiteral("MainSplitter"));
    split->setHandleWidth(3);
    split->setChildrenCollapsible(false);
    m_mainSplitter = split;
    split->addWidget(treePanel);
    split->addWidget(right);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    // 915 - 257 - 3 = 655: the window width less the panel width and the 3-pixel handle.
    split->setSizes({257, 915 - 257 - 3});
    window->setCentralWidget(split);
    // The lower panel starts collapsed.
    setLowerPanelOpen(false);
}

void LayoutController::addToolbarMenuTo(QToolBar *tb)
{
    tb->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tb, &QWidget::customContextMenuRequested, this, [this, tb](const QPoint &p) {
        m_menus.toolbarMenu->popup(tb->mapToGlobal(p));
    });
}

void LayoutController::setTreePanelVisible(bool visible)
{
    if (m_treePanel)
        m_treePanel->setVisible(visible);
    if (m_menus.treePanel->isChecked() != visible)
        m_menus.treePanel->setChecked(visible);
}

bool LayoutController::treePanelVisible() const { return m_menus.treePanel->isChecked(); }

void LayoutController::setLowerPanelOpen(bool open)
{
    // Collapsed, only the row of tabs shows (the pages are hidden, not
    // crushed to nothing); a collapsed panel opens at its open height, an
    // open one keeps the height the user gave it, and never gets less than
    // its page needs.
    QTabWidget *pc = m_lower.PageControl_AD;
    const int collapsed = std::max(views::kLowerPanelCollapsedHeight, pc->tabBar()->sizeHint().height());
    views::LowerPanelState s;
    // The state is set opposite to the request and passed through toggleLowerPanel. The code after
    // it reads s.checked as "open".
    s.checked = !open;
    // The current height is taken only when the panel is visible and not pinned at its collapsed
    // height.
    s.height = pc->isVisible() && pc->maximumHeight() > collapsed ? pc->height() : views::kLowerPanelCollapsedHeight;
    s = views::toggleLowerPanel(s, false);
    auto *pages = pc->findChild<QStackedWidget *>(QString(), Qt::FindDirectChildrenOnly);
    if (!s.checked) {
        if (pages)
            pages->hide();
        // setFixedHeight sets both the minimum and the maximum height, which is why the open
        // branch resets both.
        pc->setFixedHeight(collapsed);
    } else {
        if (pages)
            pages->show();
        pc->setMinimumHeight(std::max(collapsed, pc->minimumSizeHint().height()));
        pc->setMaximumHeight(QWIDGETSIZE_MAX);
        const int height = std::max(s.height, pc->minimumHeight());
        if (m_rightSplitter) {
            const QList<int> sizes = m_rightSplitter->sizes();
            const int total = sizes.size() == 2 ? sizes[0] + sizes[1] : 0;
            // The splitter is resized only when it has its two panes and room to spare. For
            // example, total 600 and height 150 give {450, 150}.
            if (total > height)
                m_rightSplitter->setSizes({total - height, height});
        }
    }
    m_lower.closeButton->setText(s.checked ? QStringLiteral("×") : QStringLiteral("▲"));
    if (m_menus.lowerPanel->isChecked() != s.checked)
        m_menus.lowerPanel->setChecked(s.checked);
}

bool LayoutController::lowerPanelOpen() const { return m_menus.lowerPanel->isChecked(); }

void LayoutController::applySkin(const QString &name)
{
    m_skin = name;
    // An unknown name falls back to Fusion. If creation fails, the current style is kept, while
    // m_skin and the label still take the given name.
    const bool known = QStyleFactory::keys().contains(name, Qt::CaseInsensitive);
    if (QStyle *style = QStyleFactory::create(known ? name : QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    for (QAction *t : m_menus.themeGroup->actions())
        t->setChecked(t->text().compare(name, Qt::CaseInsensitive) == 0);
    m_menus.themeLabel->setText(name);
}

void LayoutController::setLayoutA()
{
    // Returning here keeps a height from being stored as the panel width.
    if (m_mainSplitter->orientation() == Qt::Vertical)
        return;
    // The panel's width is kept for layout B and for the settings.
    m_treePanelWidth = m_mainSplitter->sizes().value(0, m_treePanelWidth);
    m_mainSplitter->setOrientation(Qt::Vertical);
    // The list and the lower panel keep what they need; the trees take a
    // third of the height, or what is left.
    const int total = m_mainSplitter->height() - m_mainSplitter->handleWidth();
    // For example, a splitter 603 high with a 3-pixel handle gives total 600, so right = max(hint,
    // 400); with a smaller hint the trees get 200.
    const int right = std::max(m_rightSplitter->minimumSizeHint().height(), total - total / 3);
    m_mainSplitter->setSizes({std::max(0, total - right), right});
}

void LayoutController::setLayoutB()
{
    if (m_mainSplitter->orientation() == Qt::Horizontal)
        return;
    m_mainSplitter->setOrientation(Qt::Horizontal);
    const int total = m_mainSplitter->width() - m_mainSplitter->handleWidth();
    // For example, a width of 918 and a 3-pixel handle give total 915, so the sizes are {257,
    // 658}.
    m_mainSplitter->setSizes({m_treePanelWidth, std::max(100, total - m_treePanelWidth)});
}

void LayoutController::applySettings(const MainWindowSettings &s)
{
    m_treePanelWidth = s.treePanelWidth;
    QList<int> sizes = m_mainSplitter->sizes();
    // In layout A the width is only kept, for the next switch to layout B.
    if (sizes.size() == 2 && m_mainSplitter->orientation() == Qt::Horizontal) {
        const int total = sizes[0] + sizes[1];
        sizes[0] = s.treePanelWidth;
        sizes[1] = qMax(100, total - s.treePanelWidth);
        m_mainSplitter->setSizes(sizes);
    }
    setTreePanelVisible(s.treePanelVisible);
    setLowerPanelOpen(s.infoAreaVisible);
    applySkin(s.skin);
}

void LayoutController::collectSettings(MainWindowSettings &s) const
{
    s.maximized = window->isMaximized();
    // normalGeometry is the unmaximised rectangle. When it is invalid, the position and size
    // fields keep their previous values.
    if (const QRect normal = window->normalGeometry(); normal.isValid()) {
        s.top = normal.top();
        s.left = normal.left();
        s.height = normal.height();
        s.width = normal.width();
    }
    s.treePanelVisible = treePanelVisible();
    s.infoAreaVisible = lowerPanelOpen();
    // In layout A the splitter's first size is the trees' height: the width
    // kept from layout B is what the next start gets.
    const QList<int> sizes = m_mainSplitter->sizes();
    // A zero first size in layout B leaves the stored width unchanged.
    if (m_mainSplitter->orientation() == Qt::Horizontal && !sizes.isEmpty() && sizes[0] > 0)
        s.treePanelWidth = sizes[0];
    else if (m_mainSplitter->orientation() == Qt::Vertical)
        s.treePanelWidth = m_treePanelWidth;
    s.skin = skin();
}

} // namespace vireo::gui
