// No text cut and no widgets crushed: the main window at its first-start
// size, at 990 × 660 and at 1280 × 900 on a 1280 × 900 desktop, over the demo
// collection's Japanese and Western names, with every page of both panels,
// layout A and the lower panel collapsed; and every dialog as its command
// opens it. Run once with the desktop's fonts (Latin text in DejaVu, Japanese
// from Noto Sans CJK) and once (VIREO_LAYOUT_FONT=cjk) with Noto Sans CJK JP
// for every text, as a Japanese desktop sets it.
#include "gui/app/AppServices.h"
#include "gui/app/VireoApplication.h"
#include "gui/app/VireoMainForm.h"
#include "gui/covers/CoverStrip.h"
#include "gui/covers/CoverStripController.h"
#include "gui/fileops/FileOpsCommands.h"
#include "gui/shell/LowerPanelWidgets.h"
#include "tests/gui/helpers/GuiFixture.h"
#include "tests/gui/helpers/LayoutCheck.h"
#include "tests/gui/helpers/UserInput.h"

#include <QAction>
#include <QFontDatabase>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <QtTest>

using namespace vireo;
using namespace vireo::gui;
using namespace vireo::gui::test;

namespace {

// With VIREO_LAYOUT_SHOTS set to a folder, every state looked at is saved
// there as a PNG, for a person to look at too.
void shoot(QWidget *root, const QString &where)
{
    const QString folder = qEnvironmentVariable("VIREO_LAYOUT_SHOTS");
    if (folder.isEmpty())
        return;
    QString name = where;
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
    root->grab().save(folder + u'/' + qEnvironmentVariable("VIREO_LAYOUT_FONT", "desktop") + u'-' + name + ".png");
}

QString faultsOf(QWidget *root, const QString &where)
{
    shoot(root, where);
    const QStringList faults = layoutFaults(root);
    return faults.isEmpty() ? QString() : where + ":\n  " + faults.join("\n  ");
}

// A modal window (or with beside set, a window beside the main window) the
// action opens, checked while it is up.
QString dialogFaults(QAction *action, const QString &where, bool beside = false)
{
    QString found;
    const auto look = [&](QWidget *window) {
        QApplication::processEvents();
        found = faultsOf(window, where);
        const QRect screen = window->screen()->availableGeometry();
        // Its contents (the window manager's frame aside) are on the screen.
        if (!screen.contains(window->geometry()))
            found += QStringLiteral("\n%1: not wholly on the %2x%3 screen (%4,%5 %6x%7)")
                         .arg(where)
                         .arg(screen.width())
                         .arg(screen.height())
                         .arg(window->x())
                         .arg(window->y())
                         .arg(window->width())
                         .arg(window->height());
    };
    if (beside) {
        QWidget *window = newWindowAfter([&] { action->trigger(); });
        if (!window)
            return where + ": no window opened";
        look(window);
        window->close();
    } else if (!whenModal([&] { action->trigger(); }, look)) {
        return where + ": no window opened";
    }
    return found;
}

} // namespace

class WindowLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qputenv("VIREO_AUDIO_SINK", "fakesink sync=true");
        if (qgetenv("VIREO_LAYOUT_FONT") == "cjk")
            QVERIFY2(useRecommendedCjkFont(), "Noto Sans CJK JP is not installed (fonts-noto-cjk, scripts/deps)");
        else
            QVERIFY2(QFontDatabase::families().contains("Noto Sans CJK JP"),
                     "Noto Sans CJK JP is not installed (fonts-noto-cjk, scripts/deps)");
    }

    void mainWindowAndDialogsShowEveryTextWhole()
    {
        GuiFixture fx(QList<Song>{});
        fx.setIni("MP3Param", "MP3Dir", QStringLiteral(VIREO_SOURCE_DIR "/demo/"));
        fx.setIni("MainForm", "ID3INFOVisible", "1");
        fx.setIni("MP3Param", "JacketShow", "1"); // the artwork beside the stream boxes
        fx.setIni("MP3Param", "JKListAlbumname", "1");
        TVireoMainForm &form = fx.start();
        WindowParts w = parts(form);
        QTreeView *tree = w.tree.TreeView_Artist;
        QModelIndex artist;
        for (int r = 0; r < tree->model()->rowCount(); ++r)
            if (tree->model()->index(r, 0).data().toString() == QStringLiteral("山田花子"))
                artist = tree->model()->index(r, 0);
        QVERIFY(artist.isValid());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(artist).center());
        QTableView *list = w.area.ListView_MAIN;
        QVERIFY(list->model()->rowCount() > 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 5)).center());
        // The copy list with a row, its headers over their columns.
        form.fileOps().orderedCopy();

        QStringList faults;
        const auto look = [&](const QString &where) {
            QApplication::processEvents();
            if (const QString f = faultsOf(&form, where); !f.isEmpty())
                faults << f;
        };
        look(QStringLiteral("first start %1x%2").arg(form.width()).arg(form.height()));
        QTabWidget *lower = form.lowerPanel().PageControl_AD;
        for (const QSize size : {QSize(990, 660), QSize(1280, 900)}) {
            form.resize(size);
            QApplication::processEvents();
            const QString at = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            // Nothing makes the window larger than the user made it.
            QCOMPARE(form.size(), size);
            for (int page = 0; page < lower->count(); ++page) {
                lower->setCurrentIndex(page);
                look(at + QStringLiteral(", lower panel page %1").arg(page));
            }
            lower->setCurrentIndex(LowerPanelWidgets::FileInfoPage);
            for (int page = 1; page < w.tree.PageControl1->count(); ++page) {
                w.tree.PageControl1->setCurrentIndex(page);
                look(at + QStringLiteral(", left page %1").arg(page));
            }
            w.tree.PageControl1->setCurrentIndex(0);
            w.layout.setLowerPanelOpen(false);
            look(at + ", lower panel collapsed");
            w.layout.setLowerPanelOpen(true);
            w.menus.layoutA->trigger();
            QCOMPARE(form.size(), size);
            look(at + ", layout A");
            w.menus.layoutB->trigger();
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));

        // Each dialog as its command opens it, for the first track of 山田花子.
        QStringList dialogs;
        const auto open = [&](QAction *action, const QString &where, bool beside = false) {
            if (const QString f = dialogFaults(action, where, beside); !f.isEmpty())
                dialogs << f;
        };
        for (int r = 0; r < tree->model()->rowCount(); ++r)
            if (tree->model()->index(r, 0).data().toString() == QStringLiteral("山田花子"))
                artist = tree->model()->index(r, 0);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(artist).center());
        list->selectRow(0);
        form.covers().strip().SelectCover(0, 0);
        for (QAction *page : w.menus.options)
            open(page, QStringLiteral("options dialog page %1").arg(w.menus.options.indexOf(page)));
        open(w.menus.about, "about box");
        open(w.menus.helpSearch, "topic search");
        open(w.area.editTag, "tag editor");
        open(w.area.ctxTagBulkEdit, "bulk tag editor");
        open(w.area.makePlaylist, "playlist editor", true);
        // The tree menu's entries are enabled as it opens for the node.
        rightClick(tree->viewport(), tree->visualRect(tree->currentIndex()).center());
        QVERIFY(shownPopup());
        closePopups();
        open(form.findChild<QAction *>("treeArtistRename"), "name dialog (rename)");
        open(w.tree.artistAdd, "name dialog (add)");
        open(form.covers().strip().searchAction(), "cover search", true);
        open(form.findChild<QAction *>("TextfixAction"), "text repair window");
        open(form.findChild<QAction *>("ReplayGainAnalyseAction"), "ReplayGain dialog");
        open(form.findChild<QAction *>("DuplicatesAction"), "duplicates window");
        for (const char *tool : {"TagToolTagsFromName", "TagToolNameFromTags", "TagToolMove", "TagToolNumber",
                                 "TagToolCase", "TagToolWidth", "TagToolReplace"})
            open(form.findChild<QAction *>(tool), QStringLiteral("tag tool ") + QLatin1String(tool));
        QVERIFY2(dialogs.isEmpty(), qPrintable(dialogs.join("\n")));
    }
};

int main(int argc, char **argv)
{
    useOffscreenScreen(1280, 900);
    QApplication app(argc, argv);
    vireo::gui::loadQtTranslations(&app); // Qt's own buttons as the program shows them
    QTEST_SET_MAIN_SOURCE_PATH
    WindowLayoutTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "WindowLayoutTest.moc"
