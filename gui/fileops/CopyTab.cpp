/*
 * Builds the copy tab's widgets and lays them out in four bands from top to bottom: the
 * destination, the space figures with their gauge, the action buttons with the progress gauge, and
 * the copy list. The class only creates and arranges widgets and holds no slots or state. Its
 * public members are read and connected from outside, and the controller also owns every enabled
 * state after this one.
 */
#include "gui/fileops/CopyTab.h"

#include "core/fileops/FileOpsTexts.h"
#include "gui/fileops/CopyGauge.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace vireo::gui {

CopyTab::CopyTab(QWidget *parent) : QWidget(parent)
{
    namespace t = fileops::texts;
    setObjectName(QStringLiteral("TabSheet_FileCopy"));
    auto *destinationLabel = new QLabel(t::destinationLabel(), this);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // The box is editable so a path can be typed. NoInsert keeps typed text out of the item list,
    // which only the browse button adds to.
    ComboBox2->setEditable(true);
    ComboBox2->setInsertPolicy(QComboBox::NoInsert);
    ComboBox2->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Button1 = new QPushButton(t::browse(), this);
    Button1->setObjectName(QStringLiteral("Button1"));

    auto *spaceLabel = new QLabel(t::diskFreeLabel(), this);
    LB_DiskFreeList = new QLabel(this);
    LB_DiskFreeList->setObjectName(QStringLiteral("LB_DiskFreeList"));
    FileCopyGauge = new CopyGauge(this);
    FileCopyGauge->setObjectName(QStringLiteral("FileCopyGauge"));
    // This gauge shows a percentage from 0 to 100.
    FileCopyGauge->setRange(0, 100);

    btnSelCopy = new QPushButton(t::startCopy(), this);
    btnSelCopy->setObjectName(QStringLiteral("Btn_SelCopy"));
    btnCancelCopy = new QPushButton(t::cancelCopy(), this);
    btnCancelCopy->setObjectName(QStringLiteral("Btn_CancelCopy"));
    // The cancel button stays disabled until a copy runs.
    btnCancelCopy->setEnabled(false);
    Copying_Gauge = new CopyGauge(this);
    Copying_Gauge->setObjectName(QStringLiteral("Copying_Gauge"));
    // The range is 0 to 1 until a copy sets it to the number of files.
    Copying_Gauge->setRange(0, 1);
    Copying_Gauge->setValue(0);
    Button2 = new QPushButton(t::clear(), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    btn_SelUp = new QToolButton(this);
    btn_SelUp->setObjectName(QStringLiteral("btn_SelUp"));
    btn_SelUp->setArrowType(Qt::UpArrow);
    btn_SelUp->setToolTip(t::moveUp());
    btn_SelDown = new QToolButton(this);
    btn_SelDown->setObjectName(QStringLiteral("btn_SelDown"));
    btn_SelDown->setArrowType(Qt::DownArrow);
    btn_SelDown->setToolTip(t::moveDown());

    ListView_Select = new QTreeView(this);
    ListView_Select->setObjectName(QStringLiteral("ListView_Select"));
    ListView_Select->setRootIsDecorated(false);
    ListView_Select->setUniformRowHeights(true);
    ListView_Select->setItemsExpandable(false);
    ListView_Select->setSortingEnabled(false);
    // Several rows can be selected at once, for removal; the move actions work on one of them.
    ListView_Select->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView_Select->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The list only raises customContextMenuRequested; the menu is opened where that signal is
    // handled.
    ListView_Select->setContextMenuPolicy(Qt::CustomContextMenu);
    // The last column does not stretch, so each column keeps its own width.
    ListView_Select->header()->setStretchLastSection(false);

    popup = new QMenu(this);
    ppFCUp = popup->addAction(t::moveUp());
    ppFCUp->setObjectName(QStringLiteral("ppFCUp"));
    ppFCDown = popup->addAction(t::moveDown());
    ppFCDown->setObjectName(QStringLiteral("ppFCDown"));
    ppFCDelete = popup->addAction(t::remove());
    ppFCDelete->setObjectName(QStringLiteral("ppFCDelete"));
    ppFCDelete->setShortcut(QKeySequence::Delete);
    ppFCDelete->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The action is added to the list, so the Delete shortcut works only while the list or one of
    // its children has focus.
    ListView_Select->addAction(ppFCDelete);

    auto *top = new QHBoxLayout;
    top->addWidget(destinationLabel);
    top->addWidget(ComboBox2, 1);
    top->addWidget(Button1);
    auto *space = new QHBoxLayout;
    space->addWidget(spaceLabel);
    space->addWidget(LB_DiskFreeList, 1);
    space->addWidget(FileCopyGauge, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnSelCopy);
    buttons->addWidget(btnCancelCopy);
    buttons->addWidget(Copying_Gauge, 1);
    buttons->addWidget(Button2);
    buttons->addWidget(btn_SelUp);
    buttons->addWidget(btn_SelDown);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addLayout(space);
    layout->addLayout(buttons);
    // The list takes all the height left over.
    layout->addWidget(ListView_Select, 1);
}

} // namespace vireo::gui
