// A file without any tag in the window: the artist tree shows it under
// "(アーティスト名なし)" and "(アルバム名なし)", and choosing either node, or
// the album tree's node, lists it; the album tab and the cover strip name it
// the same way.
#include "gui/app/VireoMainForm.h"
#include "gui/covers/CoverStrip.h"
#include "gui/covers/CoverStripController.h"
#include "tests/gui/helpers/GuiFixture.h"
#include "tests/gui/helpers/UserInput.h"

#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <QtTest>

using namespace vireo;
using namespace vireo::gui;
using namespace vireo::gui::test;

namespace {

const QString kNoArtist = QStringLiteral("(アーティスト名なし)");
const QString kNoAlbum = QStringLiteral("(アルバム名なし)");
constexpr int kFileColumn = 3;

// With VIREO_LAYOUT_SHOTS set to a folder, a state looked at is saved there
// as a PNG, for a person to look at too.
void shoot(QWidget *widget, const char *name)
{
    const QString folder = qEnvironmentVariable("VIREO_LAYOUT_SHOTS");
    if (folder.isEmpty())
        return;
    QApplication::processEvents();
    widget->grab().save(folder + u'/' + QLatin1String(name) + ".png");
}

QModelIndex rowNamed(QAbstractItemModel *m, const QString &text, const QModelIndex &parent = {})
{
    for (int r = 0; r < m->rowCount(parent); ++r)
        if (m->index(r, 0, parent).data().toString() == text)
            return m->index(r, 0, parent);
    return {};
}

void click(QTreeView *tree, const QModelIndex &at)
{
    QVERIFY(at.isValid());
    tree->scrollTo(at);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(at).center());
}

void showPage(TreePanelWidgets &tree, int page)
{
    QTabBar *tabs = tree.PageControl1->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
}

} // namespace

class UntaggedTracksTest : public QObject {
    Q_OBJECT
private slots:
    void reachedFromBothTrees()
    {
        GuiFixture fx;
        // Two files without tags in a folder of their own, beside the tagged ones.
        vireo::test::writeFile(fx.musicFolder() + "loose/one.mp3", vireo::test::silentMpegFrames(20));
        vireo::test::writeFile(fx.musicFolder() + "loose/two.mp3", vireo::test::silentMpegFrames(20));
        TVireoMainForm &form = fx.start();
        form.resize(1280, 900);
        WindowParts w = parts(form);
        QTreeView *artists = w.tree.TreeView_Artist;
        QTableView *list = w.area.ListView_MAIN;
        const auto files = [&] {
            QStringList out = columnTexts(list->model(), kFileColumn);
            out.sort();
            return out;
        };
        const QStringList loose = {QStringLiteral("one.mp3"), QStringLiteral("two.mp3")};

        // The artist node, second after the compilation node.
        showPage(w.tree, TreePanelWidgets::ArtistPage);
        const QStringList names = topLevelTexts(artists->model());
        QCOMPARE(names.value(1), kNoArtist);
        const QModelIndex none = rowNamed(artists->model(), kNoArtist);
        click(artists, none);
        QCOMPARE(files(), loose);
        QCOMPARE(tabCaptions(w.area.TabControl1), (QStringList{QStringLiteral("全曲"), kNoAlbum}));

        // Its album node lists them too.
        artists->expand(none);
        const QModelIndex album = rowNamed(artists->model(), kNoAlbum, none);
        click(artists, album);
        QCOMPARE(w.area.TabControl1->currentIndex(), 1);
        QCOMPARE(files(), loose);
        shoot(&form, "untagged-artist-tree");
        // The cover strip names the album the same way.
        const views::AlbumList &cells = form.covers().strip().covers();
        QCOMPARE(int(cells.size()), 1);
        QCOMPARE(views::albumCaption(cells[0].Name), kNoAlbum);

        // And the album tree's node.
        showPage(w.tree, TreePanelWidgets::AlbumPage);
        QTreeView *albums = w.tree.TreeView_Album;
        click(albums, rowNamed(albums->model(), kNoAlbum));
        QCOMPARE(files(), loose);
        shoot(&form, "untagged-album-tree");
    }
};

int main(int argc, char **argv)
{
    useOffscreenScreen(1280, 900);
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    UntaggedTracksTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "UntaggedTracksTest.moc"
