/*
 * Builds the playlist editor window and connects its menus, toolbar, context menu and buttons to
 * the PlaylistEditor it owns. Each editing command runs on the editor, then refresh() brings the
 * row model, the toolbar label and the playlist list back in step with it. The window is also the
 * editor's host: the editor's questions, file choices and errors come back through the private
 * overrides, which hand them to Prompts. Columns start from their design widths and can be shown
 * or hidden from the context menu, which remembers a hidden column's width.
 */
#include "gui/playlists/FavMakeForm.h"

#include "core/platform/Paths.h"
#include "core/playlists/PlaylistTexts.h"
#include "gui/playlists/EditorRowsModel.h"
#include "gui/shell/DataModule.h"
#include "gui/shell/HeaderFit.h"
#include "gui/shell/Prompts.h"

#include <QAction>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace vireo::gui {

namespace {

// The open and save dialogs offer these two filters, the m3u one first.
const QString kFileFilter = QStringLiteral("m3uファイル(*.meu) (*.m3u)");
const QString kAllFilter = QStringLiteral("全てのファイル (*)");

// Design widths of the columns; 0 starts hidden.
constexpr int kWidths[] = {25, 0, 0, 0, 20, 200, 100, 200, 50, 50, 50, 0};
// "表示項目の設定": each item and the column it shows or hides.
struct ColumnItem {
    const char16_t *caption;
    // The column of EditorRowsModel that the item controls; columns 3 and 5 to 10 have the same
    // captions there as these items.
    int column;
};
// Columns 0, 1, 2, 4 and 11 have no item, so they keep their starting state.
constexpr ColumnItem kColumnItems[] = {{u"ﾌｧｲﾙ名", 3}, {u"ﾀｲﾄﾙ", 5}, {u"ｱｰﾃｨｽﾄ", 6}, {u"ｱﾙﾊﾞﾑ", 7},
                                       {u"年代", 8},    {u"ｼﾞｬﾝﾙ", 9}, {u"ｺﾒﾝﾄ", 10}};
// Columns 1, 2, 3 and 11 start hidden. Of these, only column 3 can be shown from the menu, and it
// opens at this width until a width has been saved for it.
constexpr int kShownAgainWidth = 120; // for a column whose design width is 0

// Creates an action owned by owner. The objectName lets tests find it, and an empty hint leaves
// the tooltip unset.
QAction *action(QObject *owner, const QString &text, const char *name, const QString &hint = {})
{
    auto *a = new QAction(text, owner);
    a->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty())
        a->setToolTip(hint);
    return a;
}

} // namespace

// The editor gets this window as its host in the initializer list, before the body creates any
// widget.
TFavMakeForm::TFavMakeForm(playlists::PlaylistEditor::StoreGetter store, const DataModule &images, Prompts &prompts,
                           QWidget *parent)
    : QMainWindow(parent, Qt::Window), m_editor(*this, std::move(store)), m_prompts(prompts)
{
    setObjectName(QStringLiteral("FavMakeForm"));
    setWindowTitle(playlists::kEditorTitle);
    resize(760, 480);

    // Left: the playlist list in a dockable panel.
    auto *dock = new QDockWidget(QStringLiteral("お気に入りファイル名："), this);
    dock->setObjectName(QStringLiteral("DockPanel_FavFile"));
    ListBox_FavFile = new QListWidget(dock);
    ListBox_FavFile->setObjectName(QStringLiteral("ListBox_FavFile"));
    dock->setWidget(ListBox_FavFile);
    addDockWidget(Qt::LeftDockWidgetArea, dock);

    // Right: toolbar with the label, the list, the buttons.
    auto *central = new QWidget(this);
    auto *lay = new QVBoxLayout(central);
    auto *bar = new QToolBar(central);
    bar->setObjectName(QStringLiteral("ToolBar_Fav"));
    toolNew = action(this, QStringLiteral("新規作成"), "toolNew", QStringLiteral("新規作成"));
    toolOpen = action(this, QStringLiteral("開く"), "toolOpen", QStringLiteral("開く"));
    toolSave = action(this, QStringLiteral("上書き保存"), "toolSave", QStringLiteral("上書き保存"));
    toolUp = action(this, QStringLiteral("上へ移動"), "toolUp", QStringLiteral("上へ移動"));
    toolDown = action(this, QStringLiteral("下へ移動"), "toolDown", QStringLiteral("下へ移動"));
    toolNew->setIcon(DataModule::badge(QStringLiteral("N"), QColor(60, 150, 80)));
    toolOpen->setIcon(DataModule::badge(QStringLiteral("O"), QColor(200, 140, 30)));
    toolSave->setIcon(DataModule::badge(QStringLiteral("S"), QColor(40, 120, 200)));
    toolUp->setIcon(DataModule::badge(QStringLiteral("↑"), QColor(120, 120, 120)));
    toolDown->setIcon(DataModule::badge(QStringLiteral("↓"), QColor(120, 120, 120)));
    for (QAction *a : {toolNew, toolOpen, toolSave, toolUp, toolDown})
        bar->addAction(a);
    // The label text comes from the editor, and refresh() sets it again after each command.
    Label2 = new QLabel(m_editor.label(), bar);
    Label2->setObjectName(QStringLiteral("Label2"));
    bar->addWidget(Label2);
    lay->addWidget(bar);

    ListView_Fav = new QTableView(central);
    ListView_Fav->setObjectName(QStringLiteral("ListView_Fav"));
    // The model is reset, not rebuilt, on each refresh.
    m_model = new EditorRowsModel(m_editor.rows(), images, this);
    ListView_Fav->setModel(m_model);
    ListView_Fav->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView_Fav->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView_Fav->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Sorting stays off because the row order is the playlist order, and moves and deletes pass
    // model row numbers to the editor.
    ListView_Fav->setSortingEnabled(false);
    ListView_Fav->verticalHeader()->hide();
    ListView_Fav->verticalHeader()->setDefaultSectionSize(18);
    ListView_Fav->setContextMenuPolicy(Qt::CustomContextMenu);
    // There is one saved width per column, all 0 at first, so a column that the menu shows before
    // it ever hid it gets kShownAgainWidth.
    m_restoreWidths.assign(std::size(kWidths), 0);
    for (int c = 0; c < int(std::size(kWidths)); ++c) {
        // A design width of 0 hides the column instead of giving it zero width.
        if (kWidths[c] == 0)
            ListView_Fav->setColumnHidden(c, true);
        else
            ListView_Fav->setColumnWidth(c, kWidths[c]);
    }
    widenToCaptions(ListView_Fav->horizontalHeader());
    lay->addWidget(ListView_Fav, 1);

    auto *buttons = new QHBoxLayout;
    btnSave = new QPushButton(QStringLiteral("保存(&S)"), central);
    btnCancel = new QPushButton(QStringLiteral("キャンセル"), central);
    btnClose = new QPushButton(QStringLiteral("閉じる(&X)"), central);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    lay->addLayout(buttons);
    setCentralWidget(central);

    // The menus come last because their connections name the buttons, the list and the actions
    // created above.
    buildMenus(images);
}

// The list's model reads the editor's rows, which go before the child widgets.
TFavMakeForm::~TFavMakeForm() { ListView_Fav->setModel(nullptr); }

void TFavMakeForm::buildMenus(const DataModule &)
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    newAct = file->addAction(QStringLiteral("新規作成(&N)"));
    openAct = file->addAction(QStringLiteral("開く(&O)"));
    saveAct = file->addAction(QStringLiteral("上書き保存(&S)"));
    saveAsAct = file->addAction(QStringLiteral("名前をつけて保存(&A)"));
    file->addSeparator();
    closeAct = file->addAction(QStringLiteral("閉じる(&X)"));
    // Undo sits on the menu bar itself as an action, not inside a menu.
    undoAct = menuBar()->addAction(QStringLiteral("やり直し(&Z)"));

    auto *ctx = new QMenu(this);
    ctxUp = ctx->addAction(QStringLiteral("上へ移動"));
    ctxDown = ctx->addAction(QStringLiteral("下へ移動"));
    ctxDelete = ctx->addAction(QStringLiteral("削除"));
    ctx->addSeparator();
    columnsMenu = ctx->addMenu(QStringLiteral("表示項目の設定"));
    buildColumnsMenu();
    // The position is in viewport coordinates for an item view, so it is mapped from the viewport
    // to place the menu under the pointer.
    connect(ListView_Fav, &QWidget::customContextMenuRequested, this,
            [this, ctx](const QPoint &at) { ctx->popup(ListView_Fav->viewport()->mapToGlobal(at)); });

    // run wraps a command so that refresh() always follows it. The menu, toolbar and button forms
    // of each command share this path and so leave the window in the same state.
    const auto run = [this](auto command) {
        return [this, command] {
            command();
            refresh();
        };
    };
    for (QAction *a : {newAct, toolNew})
        connect(a, &QAction::triggered, this, run([this] { m_editor.newPlaylist(); }));
    for (QAction *a : {openAct, toolOpen})
        connect(a, &QAction::triggered, this, run([this] { m_editor.open(); }));
    for (QAction *a : {saveAct, toolSave})
        connect(a, &QAction::triggered, this, run([this] { m_editor.saveOrSaveAs(); }));
    // The Save button does the same as the save action, and Cancel does the same as undo.
    connect(btnSave, &QPushButton::clicked, this, run([this] { m_editor.saveOrSaveAs(); }));
    connect(saveAsAct, &QAction::triggered, this, run([this] { m_editor.saveAs(); }));
    connect(undoAct, &QAction::triggered, this, run([this] { m_editor.undo(); }));
    connect(btnCancel, &QPushButton::clicked, this, run([this] { m_editor.undo(); }));
    // Moves are not wrapped by run because move() refreshes by itself and then selects the moved
    // row again.
    for (QAction *a : {toolUp, ctxUp})
        connect(a, &QAction::triggered, this, [this] { move(true); });
    for (QAction *a : {toolDown, ctxDown})
        connect(a, &QAction::triggered, this, [this] { move(false); });
    connect(ctxDelete, &QAction::triggered, this, &TFavMakeForm::deleteSelected);
    // Closing only hides the window, so the editor keeps its rows and current playlist for the
    // next openFromMain.
    connect(closeAct, &QAction::triggered, this, &QWidget::hide);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::hide);
    // The widget's row is the index into m_editor.list(), because refreshList adds the names in
    // that order.
    connect(ListBox_FavFile, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        m_editor.loadFromList(ListBox_FavFile->row(item));
        refresh();
    });
}

// A checked item's column is shown; unchecking hides it and keeps its width
// for when it is shown again.
void TFavMakeForm::buildColumnsMenu()
{
    for (const ColumnItem &item : kColumnItems) {
        QAction *a = columnsMenu->addAction(QString::fromUtf16(item.caption));
        a->setCheckable(true);
        // The check state starts from the column's current visibility, so the file name item
        // starts unchecked.
        a->setChecked(!ListView_Fav->isColumnHidden(item.column));
        const int column = item.column;
        connect(a, &QAction::toggled, this, [this, column](bool shown) {
            if (!shown) {
                // The width is saved before the column is hidden so that it can come back at that
                // width.
                m_restoreWidths[size_t(column)] = ListView_Fav->columnWidth(column);
                ListView_Fav->setColumnHidden(column, true);
                return;
            }
            ListView_Fav->setColumnHidden(column, false);
            const int width = m_restoreWidths[size_t(column)];
            // For example, the title (column 5, design width 200) hidden at 200 comes back at 200,
            // while the file name (column 3, never saved) comes back at 120.
            ListView_Fav->setColumnWidth(column, width > 0 ? width : kShownAgainWidth);
            widenToCaptions(ListView_Fav->horizontalHeader());
        });
    }
}


void TFavMakeForm::openFromMain(const std::vector<playlists::PlaylistPtr> &tabPlaylists, const QString &folder,
                                const TM3UFile *tabSelection)
{
    // The editor returns the list index to select, or a negative value for none. refresh() runs
    // first so that the list widget already holds that row.
    const int selected = m_editor.openFromMain(tabPlaylists, folder, tabSelection);
    refresh();
    if (selected >= 0)
        ListBox_FavFile->setCurrentRow(selected);
    // Also brings forward a window that was hidden or behind the main window.
    show();
    raise();
    activateWindow();
}

void TFavMakeForm::addRows(const std::vector<playlists::EditorRow> &rows)
{
    m_editor.appendRows(rows);
    refresh();
}

void TFavMakeForm::refresh()
{
    m_model->rowsReplaced();
    Label2->setText(m_editor.label());
    refreshList();
}

void TFavMakeForm::refreshList()
{
    // The widget's current row is the fallback when the editor reports no current playlist (a
    // negative index).
    const int selected = ListBox_FavFile->currentRow();
    ListBox_FavFile->clear();
    for (const playlists::PlaylistPtr &p : m_editor.list())
        ListBox_FavFile->addItem(extractFileName(p->FileName()));
    const int current = m_editor.currentListIndex();
    ListBox_FavFile->setCurrentRow(current >= 0 ? current : selected);
}

int TFavMakeForm::firstSelectedRow() const
{
    int first = -1;
    // The lowest selected row wins: with rows 7, 2 and 5 selected, 2 comes back; with none, -1.
    for (const QModelIndex &i : ListView_Fav->selectionModel()->selectedRows())
        if (first < 0 || i.row() < first)
            first = i.row();
    return first;
}

void TFavMakeForm::selectRow(int row)
{
    // A row outside the model selects nothing.
    if (row < 0 || row >= m_model->rowCount())
        return;
    ListView_Fav->selectRow(row);
    ListView_Fav->scrollTo(m_model->index(row, 0));
}

void TFavMakeForm::move(bool up)
{
    // Only the lowest selected row moves, even when several are selected.
    const int row = firstSelectedRow();
    if (row < 0)
        return;
    const int to = up ? m_editor.moveUp(row) : m_editor.moveDown(row);
    // refresh() resets the model, which drops the selection, so the moved row is selected again
    // afterwards.
    refresh();
    selectRow(to);
}

void TFavMakeForm::deleteSelected()
{
    // Every selected row goes to the editor in one call.
    std::vector<int> rows;
    for (const QModelIndex &i : ListView_Fav->selectionModel()->selectedRows())
        rows.push_back(i.row());
    if (rows.empty())
        return;
    m_editor.deleteRows(rows);
    refresh();
}

// The host callbacks pass the editor's questions to Prompts with this window as parent and the
// editor's title.
bool TFavMakeForm::askSaveChanges() { return m_prompts.askYesNo(this, playlists::kAskSave, playlists::kEditorTitle); }
bool TFavMakeForm::askOverwrite()
{
    return m_prompts.askYesNo(this, playlists::kAskOverwrite, playlists::kEditorTitle);
}
QString TFavMakeForm::chooseOpenFile(const QString &folder)
{
    return m_prompts.chooseOpenFile(this, folder, {kFileFilter, kAllFilter}, QStringLiteral("m3u"));
}
QString TFavMakeForm::chooseSaveFile(const QString &folder)
{
    return m_prompts.chooseSaveFile(this, folder, {kFileFilter, kAllFilter}, QStringLiteral("m3u"));
}
void TFavMakeForm::showError(const QString &message) { m_prompts.error(this, message, playlists::kEditorTitle); }
bool TFavMakeForm::askMakeFolder(const QString &folder)
{
    // The question text is built from the folder by playlists::askMakeFolder.
    return m_prompts.askYesNo(this, playlists::askMakeFolder(folder), playlists::kEditorTitle);
}

} // namespace vireo::gui
