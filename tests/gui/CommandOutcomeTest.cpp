// Commands that used to end without a word, and views that went stale or
// cut: a new playlist saved into a playlist folder that is not there yet
// (asked, then made), "Make Playlist" starting with the chosen tracks, a
// search that cannot find anything saying why, the cover strip showing a
// picture embedded a moment ago, album captions kept inside their cells, the
// copy list's headers over their own columns, and a compilation leaving the
// artist it came from.
#include "gui/app/VireoMainForm.h"
#include "gui/covers/CoverStrip.h"
#include "gui/covers/CoverStripController.h"
#include "gui/editing/TagEditDialog.h"
#include "gui/fileops/CopyTab.h"
#include "gui/fileops/FileOpsCommands.h"
#include "gui/playlists/FavMakeForm.h"
#include "gui/shell/LowerPanelWidgets.h"
#include "tests/gui/helpers/FakePrompts.h"
#include "tests/gui/helpers/GuiFixture.h"
#include "tests/gui/helpers/UserInput.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <QtTest>

using namespace vireo;
using namespace vireo::gui;
using namespace vireo::gui::test;

namespace {

// Column of the main track list that holds titles; clickTitle and the compilation test find rows
// by the text in this column.
constexpr int kTitleColumn = 5;

// With VIREO_LAYOUT_SHOTS set to a folder, a state looked at is saved there
// as a PNG, for a person to look at too.
void shoot(QWidget *widget, const char *name)
{
    // Shots are optional: with the variable unset or empty the function returns before grabbing,
    // so ordinary runs write no files.
    const QString folder = qEnvironmentVariable("VIREO_LAYOUT_SHOTS");
    if (folder.isEmpty())
        return;
    // Pending paint and layout events run first, so the grab shows the state just reached rather
    // than the one before it.
    QApplication::processEvents();
    widget->grab().save(folder + u'/' + QLatin1String(name) + ".png");
}

// Looks only at the direct children of parent, in column 0, comparing display text exactly; the
// first match wins, and an invalid index means no such row, which callers test with isValid.
QModelIndex rowNamed(QAbstractItemModel *m, const QString &text, const QModelIndex &parent = {})
{
    for (int r = 0; r < m->rowCount(parent); ++r)
        if (m->index(r, 0, parent).data().toString() == text)
            return m->index(r, 0, parent);
    return {};
}

// Switches to the artist tab and clicks the named row with real mouse events, so the form's own
// selection handling runs; an absent artist records a failure carrying the name and returns from
// the helper.
void chooseArtist(TVireoMainForm &form, const QString &name)
{
    QTabBar *tabs = form.treePanel().PageControl1->tabBar();
    // The centre of the tab's rectangle is a point inside the tab, so the click changes page as a
    // user's would.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(TreePanelWidgets::ArtistPage).center());
    QTreeView *tree = form.treePanel().TreeView_Artist;
    const QModelIndex at = rowNamed(tree->model(), name);
    QVERIFY2(at.isValid(), qPrintable(name));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(at).center());
}

// indexOf gives -1 when no row has that title, which the check turns into a failure; otherwise the
// centre of that title cell is clicked, so the first row with a matching title is the one chosen.
void clickTitle(TVireoMainForm &form, const QString &title)
{
    QTableView *list = form.trackArea().ListView_MAIN;
    const int row = int(columnTexts(list->model(), kTitleColumn).indexOf(title));
    QVERIFY2(row >= 0, qPrintable(title));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(row, kTitleColumn)).center());
}

// Text of the status-bar label that the tests read command outcomes from.
QString status(TVireoMainForm &form)
{
    return form.statusWidgets().SpTBXLabelItem4->text();
}

// Pending events run before the grab, so the pixels are those of the strip's latest paint.
QImage stripImage(TVireoMainForm &form)
{
    QApplication::processEvents();
    return form.covers().strip().grid()->grab().toImage();
}

// True only for a strong red with little green and blue: the (220, 20, 20) fill used below passes,
// while grey, white or black do not, and the margins allow for JPEG colour drift.
bool reddish(QRgb c)
{
    return qRed(c) > 150 && qGreen(c) < 100 && qBlue(c) < 100;
}

} // namespace

// Each slot builds its own GuiFixture and form, so nothing carries over from one test to the next.
class CommandOutcomeTest : public QObject {
    Q_OBJECT
private slots:
    void newPlaylistIntoAMissingFolderAsksAndMakesIt()
    {
        GuiFixture fx;
        // Three folder levels under the program folder, none of which exist yet; the setting is
        // written before start so the form reads it.
        const QString lists = fx.programFolder() + "not/yet/lists/";
        fx.setIni("MP3Param", "FavDir", lists);
        FakePrompts prompts;
        // The form is given the fake prompts, so its questions, file dialogs and errors are
        // answered from and recorded in prompts.
        TVireoMainForm &form = fx.start(&prompts);
        chooseArtist(form, "Gamma");
        clickTitle(form, "Encore");

        // "Make Playlist" starts the new playlist with the chosen track.
        form.trackArea().makePlaylist->trigger();
        // findChild searches the form's children, so the editor must be parented to the main form
        // to be found.
        auto *editor = form.findChild<TFavMakeForm *>();
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(editor->ListView_Fav->model()->rowCount(), 1);

        // "保存(&S)" of the new playlist asks for the folder first; "No" makes
        // nothing, and the name dialog cancelled writes nothing.
        prompts.answers = {false};
        QTest::mouseClick(editor->btnSave, Qt::LeftButton);
        // Exactly one question was put, and its text names the missing folder.
        QCOMPARE(prompts.asked.size(), 1);
        QVERIFY2(prompts.asked.first().contains(lists), qPrintable(prompts.asked.first()));
        // Answering No leaves the disk untouched: the folder is still absent.
        QVERIFY(!QFileInfo::exists(lists));

        // "Yes": the folder is made and the playlist lands in it.
        prompts.answers = {true};
        // saveFile is the path the fake save dialog answers with once the folder exists.
        prompts.saveFile = lists + "mine.m3u";
        QTest::mouseClick(editor->btnSave, Qt::LeftButton);
        QVERIFY(QFileInfo(lists).isDir());
        // The playlist written names the track by its path under the artist and album folders.
        QVERIFY(vireo::test::readFile(prompts.saveFile).contains("Gamma/Live/01.mp3"));
        QVERIFY(prompts.errors.isEmpty());
        QVERIFY(editor->Label2->text().contains("mine.m3u"));
        shoot(editor, "playlist-editor-saved");
        editor->close();
    }

    void searchThatCannotFindAnythingSaysWhy()
    {
        GuiFixture fx;
        TVireoMainForm &form = fx.start();
        SearchPageWidgets &s = form.searchPage();
        // The search page is chosen through the tab control directly, not by clicking its tab.
        form.treePanel().PageControl1->setCurrentIndex(TreePanelWidgets::SearchPage);
        s.SearchEdit->setText("e");
        s.v2_cbx->setChecked(true);
        // With v2_cbx on but no search field ticked yet, the search must say why it found nothing,
        // and the status line has to mention 項目.
        QTest::mouseClick(s.Btn_Search, Qt::LeftButton);
        QVERIFY2(status(form).contains(QStringLiteral("項目")), qPrintable(status(form)));
        s.searchFields[2]->setChecked(true); // タイトル
        QTest::mouseClick(s.Btn_Search, Qt::LeftButton);
        // The row count and the status line must agree, and the status uses the fixed "検索結果: N 曲"
        // form.
        QCOMPARE(form.trackArea().ListView_MAIN->model()->rowCount(), 4);
        QCOMPARE(status(form), QStringLiteral("検索結果: 4 曲"));
        shoot(&form, "search-status");
    }

    void coverStripShowsAPictureEmbeddedNow()
    {
        GuiFixture fx;
        // A solid 64×64 red image saved at quality 95 keeps its centre strongly red after
        // compression, so reddish can tell it from whatever cover was shown before.
        const QString jpeg = fx.programFolder() + "red.jpg";
        QImage red(64, 64, QImage::Format_RGB32);
        red.fill(QColor(220, 20, 20));
        QVERIFY(red.save(jpeg, "JPEG", 95));
        FakePrompts prompts;
        // openFile is the path the fake open dialog returns when the tag editor asks for a
        // picture.
        prompts.openFile = jpeg;
        TVireoMainForm &form = fx.start(&prompts);
        form.resize(1280, 900);
        form.covers().setStripVisible(true);
        chooseArtist(form, "Gamma");
        clickTitle(form, "Encore");
        // cellSide is the edge of a square cell, so (side/2, side/2) is the middle of the first
        // cell.
        const int side = form.covers().strip().cellSide();
        const QPoint middle(side / 2, side / 2);
        // The middle is not red before the edit, so the later check proves that the strip changed.
        QVERIFY(!reddish(stripImage(form).pixel(middle)));

        // whenModal triggers the tag editor, then runs the second lambda against the dialog; its
        // result is checked, so a dialog that never appears fails the test.
        QVERIFY(whenModal([&] { form.trackArea().editTag->trigger(); },
                          [&](QWidget *dialog) {
                              auto *editor = qobject_cast<vireo::gui::editing::TID3TagEditDlg *>(dialog);
                              QVERIFY(editor);
                              // The first click is expected to embed the picture from
                              // prompts.openFile, and the second to finish the edit and write the
                              // tag.
                              QTest::mouseClick(editor->SpTBXButton1, Qt::LeftButton);
                              QTest::mouseClick(editor->Btn_TagEditEnd, Qt::LeftButton);
                          }));
        QVERIFY(prompts.errors.isEmpty());
        // QTRY_VERIFY polls, since the strip may repaint only after the write has been noticed.
        QTRY_VERIFY(reddish(stripImage(form).pixel(middle)));
        shoot(&form, "strip-after-embedding");
    }

    void albumCaptionsStayInsideTheirCells()
    {
        // A name far wider than a cell, used for two albums so that both cells carry a long
        // caption.
        const QString longName = QStringLiteral("An Album Whose Name Runs Far Past Its Cover");
        GuiFixture fx(
            {{"Long/One/01.mp3", "Long", longName, "a", 1}, {"Long/Two/01.mp3", "Long", longName + " II", "b", 1}});
        TVireoMainForm &form = fx.start();
        form.resize(1280, 900);
        form.covers().setStripVisible(true);
        covers::CoverStrip &strip = form.covers().strip();
        strip.setShowAlbumNames(true);
        chooseArtist(form, "Long");
        // One cover per album of the artist "Long".
        QCOMPARE(int(strip.covers().size()), 2);
        const QImage image = stripImage(form);
        shoot(form.covers().strip().grid(), "strip-long-captions");
        const int side = strip.cellSide();
        const int lineHeight = QFontMetrics(strip.cellFont()).height();
        // The caption band starts 6 pixels plus one caption line above the cell's bottom; e.g.
        // side 120 with caption height 14 gives captionTop 100, and the scan below covers one
        // cell-font line from there, clipped to the cell.
        const int captionTop = side - 6 - strip.captionFontHeight();
        for (int cell = 0; cell < 2; ++cell) {
            bool text = false;
            for (int y = captionTop; y < std::min(side, captionTop + lineHeight); ++y) {
                for (int x = 0; x < side; ++x) {
                    // Cells sit side by side in one row, so cell n starts at x = n * side.
                    const QRgb c = image.pixel(cell * side + x, y);
                    // Near-white pixels are taken as caption text.
                    const bool bright = qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200;
                    text = text || bright;
                    // The last pixels of a cell stay clear: the name ends inside it.
                    if (x >= side - 3)
                        QVERIFY2(!bright, qPrintable(QStringLiteral("cell %1 at %2,%3").arg(cell).arg(x).arg(y)));
                }
            }
            // Each cell must show some caption pixels, so a clear right edge cannot come simply
            // from a caption that was never drawn.
            QVERIFY2(text, qPrintable(QStringLiteral("cell %1 shows no caption").arg(cell)));
        }
    }

    void copyListHeadsEachColumnWithItsOwnName()
    {
        GuiFixture fx;
        TVireoMainForm &form = fx.start();
        chooseArtist(form, "Gamma");
        clickTitle(form, "Encore");
        // Puts the chosen track into the copy list, which should then hold exactly one row.
        form.fileOps().orderedCopy();
        auto *copies = form.fileOps().tab().findChild<QTreeView *>("ListView_Select");
        QAbstractItemModel *m = copies->model();
        QCOMPARE(m->rowCount(), 1);
        // The last column is checked by position, so both its header and its cell must belong to
        // the tag version.
        const int last = m->columnCount() - 1;
        QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("No"));
        // The first cell is the order number, 1 for the first row added.
        QCOMPARE(m->index(0, 0).data().toString(), QStringLiteral("1"));
        QCOMPARE(m->headerData(last, Qt::Horizontal).toString(), QStringLiteral("ID3Info"));
        QVERIFY(m->index(0, last).data().toString().startsWith("ID3v"));
        // Opening the lower panel on the copy page only matters for the screenshot below.
        form.layout().setLowerPanelOpen(true);
        form.lowerPanel().PageControl_AD->setCurrentIndex(LowerPanelWidgets::FileCopyPage);
        QApplication::processEvents();
        shoot(&form.fileOps().tab(), "copy-list-headers");
    }

    void compilationLeavesTheArtistItCameFrom()
    {
        GuiFixture fx;
        TVireoMainForm &form = fx.start();
        // Before the edit, Alpha has the albums First and Second, and Evening belongs to Second.
        chooseArtist(form, "Alpha");
        clickTitle(form, "Evening"); // Alpha/Second
        QVERIFY(whenModal([&] { form.trackArea().editTag->trigger(); },
                          [&](QWidget *dialog) {
                              auto *editor = qobject_cast<vireo::gui::editing::TID3TagEditDlg *>(dialog);
                              QVERIFY(editor);
                              // Marking the track as part of a compilation should move its album
                              // out of Alpha's branch.
                              editor->Check_Compilation->setChecked(true);
                              QTest::mouseClick(editor->Btn_TagEditEnd, Qt::LeftButton);
                          }));
        QTreeView *tree = form.treePanel().TreeView_Artist;
        QAbstractItemModel *m = tree->model();
        // Polls until the artist tree has been rebuilt after the tag was written.
        QTRY_VERIFY(rowNamed(m, "Alpha").isValid());
        const QModelIndex alpha = rowNamed(m, "Alpha");
        // Alpha keeps only First as a child; Second no longer sits under it.
        QCOMPARE(m->rowCount(alpha), 1);
        QCOMPARE(m->index(0, 0, alpha).data().toString(), QStringLiteral("First"));
        // The compilation node is the first top-level row of the artist tree, and Second is now
        // listed under it.
        const QModelIndex compilations = m->index(0, 0);
        QVERIFY(rowNamed(m, "Second", compilations).isValid());
        // Choosing Alpha again lists only First's tracks, so Evening is gone; sorting makes the
        // comparison independent of row order.
        chooseArtist(form, "Alpha");
        QStringList titles = columnTexts(form.trackArea().ListView_MAIN->model(), kTitleColumn);
        titles.sort();
        QCOMPARE(titles, (QStringList{"Morning", "Noon"}));
    }
};

int main(int argc, char **argv)
{
    // Called before QApplication is built, so the screen it sets up is in place when the
    // application starts.
    useOffscreenScreen(1280, 900);
    QApplication app(argc, argv);
    // Lets QtTest resolve test data paths relative to this source file.
    QTEST_SET_MAIN_SOURCE_PATH
    CommandOutcomeTest test;
    // Runs every private slot in order; the return value is non-zero when any test failed.
    return QTest::qExec(&test, argc, argv);
}
#include "CommandOutcomeTest.moc"
