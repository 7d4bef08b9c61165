// The left panel alone over a small store: the trees, the song-count filter
// and the node texts, without the window and without a start-up scan.
#include "gui/views/TreeNodeModel.h"
#include "gui/views/TreesController.h"
#include "tests/gui/helpers/RegionFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>

using namespace vireo::gui;
using namespace vireo::gui::test;

// Each slot builds its own RegionFixture and TreesController, so no state passes between the two
// tests; the panel is placed in the fixture's window before rebuildTrees fills the tree models
// that the checks read.
class TreesRegionTest : public QObject {
    Q_OBJECT
private slots:
    void songCountFilter()
    {
        RegionFixture fx;
        TreesController trees(fx.views(), fx.session(), fx.mediator(), fx.images(), &fx.window());
        fx.place(trees.widgets().Panel_ArticetList);
        trees.rebuildTrees();
        TreePanelWidgets &w = trees.widgets();
        // The small store gives the artist tree four top-level rows before any filter, and the
        // filter test below returns to this same count after the reset.
        QCOMPARE(w.TreeView_Artist->model()->rowCount(), 4);
        // A count of 2 with the third comparison choice leaves only the artist with exactly two
        // songs, "Beta", as the single top-level row.
        w.Edit1->setText("2");
        w.ComboBox1->setCurrentIndex(2); // と等しい
        QTest::mouseClick(w.Btn_NumSet, Qt::LeftButton);
        QCOMPARE(topLevelTexts(w.TreeView_Artist->model()), QStringList({"Beta"}));
        // A count that is not a number changes nothing: the filter set by the previous press
        // stays, so "Beta" is still the only row.
        w.Edit1->setText("abc");
        QTest::mouseClick(w.Btn_NumSet, Qt::LeftButton);
        QCOMPARE(topLevelTexts(w.TreeView_Artist->model()), QStringList({"Beta"}));
        // The reset button drops the count filter, bringing back all four rows.
        QTest::mouseClick(w.numReset, Qt::LeftButton);
        QCOMPARE(w.TreeView_Artist->model()->rowCount(), 4);
        // With counts shown the artist nodes carry them.
        trees.setShowCounts(true);
        const QStringList texts = topLevelTexts(w.TreeView_Artist->model());
        QVERIFY2(texts.contains(QStringLiteral("Alpha (3)")), qPrintable(texts.join(u',')));
    }

    void artistChoiceAsksForTheTrackListThroughTheMediator()
    {
        RegionFixture fx;
        TreesController trees(fx.views(), fx.session(), fx.mediator(), fx.images(), &fx.window());
        fx.place(trees.widgets().Panel_ArticetList);
        trees.rebuildTrees();
        QSignalSpy rows(&fx.mediator(), &MainMediator::trackRowsChanged);
        QSignalSpy tabs(&fx.mediator(), &MainMediator::albumTabsChanged);
        QTreeView *tree = trees.widgets().TreeView_Artist;
        // "Alpha" sits at row 1, not row 0; the comparison pins that order so the node selected is
        // the one whose three tracks are expected below.
        const QModelIndex alpha = tree->model()->index(1, 0);
        QCOMPARE(alpha.data().toString(), QStringLiteral("Alpha"));
        tree->setCurrentIndex(alpha);
        QCOMPARE(rows.count(), 1);
        QCOMPARE(tabs.count(), 1);
        // One selection sends one track-rows signal and one album-tabs signal through the
        // mediator, and the browse table then lists Alpha's three tracks.
        QCOMPARE(fx.views().browse().table().rowCount(), 3);
        // While starting up the tree handlers do nothing.
        fx.session().setStartingUp(true);
        tree->setCurrentIndex(tree->model()->index(2, 0));
        // The signal count stays at 1: while starting up, selecting row 2 reaches no mediator
        // signal.
        QCOMPARE(rows.count(), 1);
    }
};

QTEST_MAIN(TreesRegionTest)
#include "TreesRegionTest.moc"
