// The main window's commands: the right texts and shortcuts in the right
// places, shared toggles kept in step.
#include "gui/app/VireoMainForm.h"
#include "tests/gui/helpers/GuiFixture.h"

#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace vireo::gui;
using namespace vireo::gui::test;

namespace {
// Searches in two passes and returns the first action whose text equals the caption exactly,
// mnemonic "&" included. If two actions share a caption, the earlier one found wins. Returns
// nullptr when none matches, which the caller reports by caption.
QAction *findAction(QWidget *root, const QString &caption)
{
    for (QAction *a : root->findChildren<QAction *>())
        if (a->text() == caption)
            return a;
    // Catches actions that a menu shows but that are not children of root in the object tree;
    // these are missed by the first pass.
    for (QMenu *m : root->findChildren<QMenu *>())
        for (QAction *a : m->actions())
            if (a->text() == caption)
                return a;
    return nullptr;
}
} // namespace

class MainWindowShellTest : public QObject {
    Q_OBJECT
private slots:
    // One window for every row: texts, enabled states and shortcuts.
    void menuCommands()
    {
        // One expected command: its caption as displayed, whether it is enabled, and its shortcut
        // in QKeySequence::toString form, where "" means no shortcut.
        struct Row {
            const char *caption;
            bool enabled;
            const char *shortcut;
        };
        const Row rows[] = {
            {"フォルダを指定して開く(&N)", true, ""}, {"デフォルトフォルダを開く(&O)", true, ""},
            {"キャッシュ再構築", true, ""},            {"CSV出力", true, ""},
            {"終了(&x)", true, ""},                    {"全選択(&A)", true, "Ctrl+A"},
            {"カバーアートリスト", true, ""},          {"デフォルトフォルダ設定", true, ""},
            {"バージョン情報(&A)...", true, ""},       {"プレイリストへ追加", true, "Ctrl+L"},
            {"全曲Play", true, "Ctrl+Alt+A"},         {"選択順にコピー", true, "Ctrl+Alt+C"},
            {"キャッシュから削除", true, ""},          {"ID3v2表示", true, ""},
            {"シャッフル", true, ""},                  {"Make Playlist", true, ""},
            {"お気に入りに追加", true, ""},
        };
        // An empty library, so every row's enabled state is checked with no tracks loaded.
        GuiFixture fx(QList<vireo::gui::test::Song>{});
        TVireoMainForm &form = fx.start();
        for (const Row &r : rows) {
            const QString caption = QString::fromUtf8(r.caption);
            QAction *a = findAction(&form, caption);
            QVERIFY2(a, qPrintable(caption));
            QVERIFY2(a->isEnabled() == r.enabled, qPrintable(caption));
            // An action without a shortcut yields an empty string, which matches the "" rows.
            QCOMPARE(a->shortcut().toString(), QString::fromUtf8(r.shortcut));
        }
    }

    // The toolbar's "ツリー表示" and the menu's treePanel action act as one toggle. Triggering either
    // one flips the other's check and the panel's visibility.
    void treePanelToggleIsShared()
    {
        GuiFixture fx(QList<vireo::gui::test::Song>{});
        TVireoMainForm &form = fx.start();
        WindowParts w = parts(form);
        QAction *toolbarToggle = nullptr;
        for (QAction *a : w.menus.TBXToolbar2->actions())
            if (a->text() == QStringLiteral("ツリー表示"))
                toolbarToggle = a;
        QVERIFY(toolbarToggle);
        // The panel starts shown and checked, so the first trigger hides it.
        toolbarToggle->trigger();
        QVERIFY(!w.menus.treePanel->isChecked());
        QVERIFY(!w.tree.Panel_ArticetList->isVisible());
        w.menus.treePanel->trigger();
        QVERIFY(toolbarToggle->isChecked());
        QVERIFY(w.tree.Panel_ArticetList->isVisible());
    }

    // layoutA stacks the panes with a vertical splitter; layoutB puts them side by side with a
    // 3-pixel handle.
    void layoutsMoveTheTreePanel()
    {
        GuiFixture fx(QList<vireo::gui::test::Song>{});
        TVireoMainForm &form = fx.start();
        WindowParts w = parts(form);
        w.menus.layoutA->trigger();
        QCOMPARE(w.layout.mainSplitter()->orientation(), Qt::Vertical);
        w.menus.layoutB->trigger();
        QCOMPARE(w.layout.mainSplitter()->orientation(), Qt::Horizontal);
        QCOMPARE(w.layout.mainSplitter()->handleWidth(), 3);
    }

    // The icon-only tabs are named for the pointer (hints) and for assistive
    // technology, and all five show whole at the first-start size.
    void leftPagesCarryHintsAndFit()
    {
        GuiFixture fx(QList<vireo::gui::test::Song>{});
        TVireoMainForm &form = fx.start();
        QTabWidget *pc = form.treePanel().PageControl1;
        // The five left pages are icon-only, so the hints below are their only names.
        QCOMPARE(pc->count(), 5);
        const QStringList hints = {"Artist & Album List", "Album List", "M3U Play List", "MP3 Finder",
                                   "Select Folder File List"};
        QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(pc->tabBar());
        QVERIFY(bar);
        QVERIFY(bar->childCount() >= 5); // the tabs, then the bar's own scroll arrows
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(pc->tabToolTip(i), hints[i]);
            QVERIFY(pc->tabText(i).isEmpty());
            QCOMPARE(bar->child(i)->text(QAccessible::Name), hints[i]);
            QCOMPARE(bar->child(i)->role(), QAccessible::PageTab);
        }
        // Tab geometry is only meaningful once the window is shown and laid out.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTabBar *tabs = pc->tabBar();
        for (int i = 0; i < 5; ++i) {
            const QRect tab = tabs->tabRect(i);
            // On failure this reports which tab ran past the bar, giving its left and right edges
            // against the bar's width.
            QVERIFY2(tabs->rect().contains(tab),
                     qPrintable(QStringLiteral("tab %1 at %2..%3 of %4")
                                    .arg(i)
                                    .arg(tab.left())
                                    .arg(tab.right())
                                    .arg(tabs->width())));
            QVERIFY(tab.width() >= tabs->iconSize().width());
        }
        // Nothing to scroll to: the scroll buttons give their room to the tabs.
        QVERIFY(!form.treePanel().Action2_btn->isVisible());
        // A panel too narrow for all five (a large font) brings them back, and they scroll.
        QSplitter *split = form.findChild<QSplitter *>("MainSplitter");
        // Tripling the font, using 60-pixel icons and a 100-pixel left pane make the tab bar's
        // size hint wider than the page control. The QTRY checks wait for that relayout, which
        // settles on later passes of the event loop.
        QFont large = pc->font();
        large.setPointSize(large.pointSize() * 3);
        pc->setFont(large);
        pc->setIconSize(QSize(60, 60));
        split->setSizes({100, split->width() - 100});
        QTRY_VERIFY(tabs->sizeHint().width() > pc->width());
        QTRY_VERIFY(form.treePanel().Action2_btn->isVisible());
        QTRY_VERIFY(form.treePanel().Action2_btn->isEnabled());
        // One click on Action2_btn scrolls the tabs. Action1_btn then becomes enabled, so the user
        // can scroll back.
        QTest::mouseClick(form.treePanel().Action2_btn, Qt::LeftButton);
        QTRY_VERIFY(form.treePanel().Action1_btn->isEnabled());
    }
};

QTEST_MAIN(MainWindowShellTest)
#include "MainWindowShellTest.moc"
