// The copy tab on the offscreen platform: the list commands through its
// buttons, the space figures and gauge, and the copy on its worker thread
// into real folders.
#include "core/fileops/AdvancedFileCopy.h"
#include "core/library/TrackRecord.h"
#include "gui/fileops/CopyGauge.h"
#include "gui/fileops/CopyListModel.h"
#include "gui/fileops/CopyTab.h"
#include "gui/fileops/CopyTabController.h"
#include "tests/gui/helpers/FakePrompts.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <QTreeView>

#include <memory>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

using namespace vireo;
using namespace vireo::gui;
using vireo::gui::test::FakePrompts;

// init gives each test a fresh temporary folder with an empty "stick" destination; cleanup drops
// the rows before the tracks they point to, then removes the folder.
class CopyTabTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // These vectors own the tracks and rows; the controller gets raw pointers, which stay valid
    // until cleanup.
    std::vector<std::unique_ptr<TID3ListItem>> tracks;
    std::vector<std::unique_ptr<ListRow>> rows;

    // Writes frames silent MPEG frames under music unless the row is missing or frames is 0, takes
    // the size from disk (0 when there is no file), and fills only the file-name cell; missing
    // rows get the missing image.
    const ListRow *row(const QString &name, int frames, bool missing = false)
    {
        const QString path = dir->path() + QStringLiteral("/music/") + name;
        if (!missing && frames > 0)
            vireo::test::writeFile(path, vireo::test::silentMpegFrames(frames));
        auto track = std::make_unique<TID3ListItem>(path, 1);
        track->FileSize = QFileInfo(path).size();
        auto r = std::make_unique<ListRow>();
        r->data = track.get();
        r->cells = QStringList(ListRowCellCount, QString());
        r->cells[CellFileName] = name;
        r->imageIndex = missing ? RowImageMissing : RowImageV2;
        tracks.push_back(std::move(track));
        rows.push_back(std::move(r));
        return rows.back().get();
    }
    QString dest() const { return dir->path() + QStringLiteral("/stick"); }
    // Order-number captions of the copy list, in list order.
    static QStringList captions(const CopyList &list)
    {
        QStringList out;
        for (const CopyRow &r : list.rows())
            out << r.caption;
        return out;
    }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        // The destination folder exists at the start of every test, so its emptiness can be
        // checked later.
        QVERIFY(QDir().mkpath(dest()));
    }
    void cleanup()
    {
        rows.clear();
        tracks.clear();
        dir.reset();
    }

    void listCommandsAndFigures()
    {
        CopyTab tab;
        TAdvancedFileCopy planner;
        FakePrompts prompts;
        CopyTabController c(tab, planner, prompts);
        // With an empty list and no destination, all three figures read 0MB and the gauge is at 0.
        QCOMPARE(tab.LB_DiskFreeList->text(), QStringLiteral("0MB / 0MB / 0MB"));
        QCOMPARE(tab.FileCopyGauge->value(), 0);

        // Four rows are offered but only three appear: the row marked missing is left out, so
        // b.mp3 comes second with order number 2 and c.mp3 third.
        c.appendRows({row(QStringLiteral("a.mp3"), 10), row(QStringLiteral("gone.mp3"), 0, true),
                      row(QStringLiteral("b.mp3"), 10), row(QStringLiteral("c.mp3"), 10)});
        QCOMPARE(c.model().rowCount(), 3);
        QCOMPARE(c.model().data(c.model().index(1, 0), Qt::DisplayRole).toString(), QStringLiteral("2"));
        // Column 3 holds the file name.
        QCOMPARE(c.model().data(c.model().index(1, 3), Qt::DisplayRole).toString(), QStringLiteral("b.mp3"));
        // "No" heads the order numbers; the last column, the tag version, keeps its own caption.
        QCOMPARE(c.model().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("No"));
        // Column 11 is the last of the copy list's columns.
        QCOMPARE(c.model().headerData(11, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("ID3Info"));

        // Entering a destination makes the planner read that drive's space, so driveTotal becomes
        // positive.
        tab.ComboBox2->setEditText(dest());
        QVERIFY(planner.driveTotal() > 0);
        QVERIFY(tab.LB_DiskFreeList->text().startsWith(QStringLiteral("0MB / "))); // 12 KB rounds to 0
        // Sky blue means that the planned size fits in the free space.
        QCOMPARE(tab.FileCopyGauge->colour(), SkyBlueRgb);

        // Up with the last row selected, through the button.
        tab.ListView_Select->setCurrentIndex(c.model().index(2, 0));
        QTest::mouseClick(tab.btn_SelUp, Qt::LeftButton);
        // c.mp3 moves from index 2 to 1, and the selection follows it.
        QCOMPARE(c.list().at(1).path().section(u'/', -1), QStringLiteral("c.mp3"));
        QCOMPARE(tab.ListView_Select->currentIndex().row(), 1);
        QTest::mouseClick(tab.btn_SelDown, Qt::LeftButton);
        QCOMPARE(c.list().at(2).path().section(u'/', -1), QStringLiteral("c.mp3"));

        // Delete the middle row: numbers are not renumbered.
        tab.ListView_Select->setCurrentIndex(c.model().index(1, 0));
        // planned() is the total size of the rows in the list.
        const int64_t before = planner.planned();
        tab.ppFCDelete->trigger();
        // Captions stay those given when the rows were appended: deleting b.mp3 (number 2) leaves
        // 1 and 3.
        QCOMPARE(captions(c.list()), (QStringList{"1", "3"}));
        // All three files hold 10 frames and have equal sizes, so the size of the row at index 0
        // equals that of the deleted row.
        QCOMPARE(planner.planned(), before - c.list().at(0).Size);

        // Button2 empties the list, and the planned total goes back to zero.
        QTest::mouseClick(tab.Button2, Qt::LeftButton);
        QCOMPARE(c.model().rowCount(), 0);
        QCOMPARE(planner.planned(), int64_t(0));
    }

    void browseAddsTheFolder()
    {
        CopyTab tab;
        TAdvancedFileCopy planner;
        FakePrompts prompts;
        CopyTabController c(tab, planner, prompts);
        // prompts.folder is still empty, which the controller takes as a cancelled folder dialog.
        QTest::mouseClick(tab.Button1, Qt::LeftButton); // cancelled: nothing
        QCOMPARE(tab.ComboBox2->count(), 0);
        prompts.folder = dest();
        QTest::mouseClick(tab.Button1, Qt::LeftButton);
        QTest::mouseClick(tab.Button1, Qt::LeftButton); // the same folder may come twice
        // Duplicates are kept, so two clicks give two entries, the last being current.
        QCOMPARE(tab.ComboBox2->count(), 2);
        QCOMPARE(tab.ComboBox2->currentText(), dest());
        // The planner's destination follows the combo box's current text.
        QCOMPARE(planner.destination(), dest());
    }

    void emptyDestinationIsRefused()
    {
        CopyTab tab;
        TAdvancedFileCopy planner;
        FakePrompts prompts;
        CopyTabController c(tab, planner, prompts);
        // No destination is set in this test.
        c.appendRows({row(QStringLiteral("a.mp3"), 5)});
        QTest::mouseClick(tab.btnSelCopy, Qt::LeftButton);
        // The copy never starts: one warning and no closing message.
        QVERIFY(!c.isCopying());
        QCOMPARE(prompts.warned.size(), 1);
        QVERIFY(prompts.informed.isEmpty());
    }

    void tooLittleSpaceAsksAndCancelCopiesNothing()
    {
        CopyTab tab;
        // The space function returns DriveSpace{100000, 10} for any path, so the planned size
        // exceeds what the drive offers.
        TAdvancedFileCopy planner([](const QString &) -> ResultOf<DriveSpace> { return DriveSpace{100000, 10}; });
        FakePrompts prompts;
        // answer false declines the question about the total size.
        prompts.answer = false;
        CopyTabController c(tab, planner, prompts);
        tab.ComboBox2->setEditText(dest());
        c.appendRows({row(QStringLiteral("a.mp3"), 5)});
        // A full red gauge shows that the list does not fit.
        QCOMPARE(tab.FileCopyGauge->value(), 100);
        QCOMPARE(tab.FileCopyGauge->colour(), RedRgb);
        QTest::mouseClick(tab.btnSelCopy, Qt::LeftButton);
        QCOMPARE(prompts.asked.size(), 1);
        QVERIFY(prompts.asked[0].startsWith(QStringLiteral("コピーするファイルの合計サイズ")));
        QVERIFY(!c.isCopying());
        // Declining the question leaves the destination empty.
        QVERIFY(QDir(dest()).isEmpty());
    }

    void copiesInOrderMarksRowsAndReportsFailures()
    {
        CopyTab tab;
        TAdvancedFileCopy planner;
        FakePrompts prompts;
        CopyTabController c(tab, planner, prompts);
        tab.ComboBox2->setEditText(dest());
        c.appendRows({row(QStringLiteral("1.mp3"), 50), row(QStringLiteral("2.mp3"), 50),
                      row(QStringLiteral("3.mp3"), 50)});
        // A file with the same name already at the destination; 2.mp3 is then reported as a
        // failure and the old content is kept.
        vireo::test::writeFile(dest() + QStringLiteral("/2.mp3"), "older");
        QTest::mouseClick(tab.btnSelCopy, Qt::LeftButton);
        // Blocks until the worker thread has finished.
        c.waitForCopy();
        QVERIFY(!c.isCopying());
        QVERIFY(c.list().at(0).copied);
        QVERIFY(!c.list().at(1).copied);
        QVERIFY(c.list().at(2).copied);
        // A copied row shows an icon in its first column.
        QVERIFY(!c.model().data(c.model().index(0, 0), Qt::DecorationRole).isNull());
        // The gauge counts every file handled, including the one that failed.
        QCOMPARE(tab.Copying_Gauge->value(), 3);
        QCOMPARE(prompts.warned.size(), 1);
        QVERIFY(prompts.warned[0].startsWith(QStringLiteral("ファイルコピー失敗\n")));
        QVERIFY(prompts.warned[0].contains(QStringLiteral("2.mp3")));
        QCOMPARE(prompts.informed, QStringList{QStringLiteral("ファイルコピー終了")});
        QCOMPARE(vireo::test::readFile(dest() + QStringLiteral("/2.mp3")), QByteArray("older"));
        QCOMPARE(vireo::test::readFile(dest() + QStringLiteral("/3.mp3")), vireo::test::silentMpegFrames(50));
        // Once the copy ends, the copy button is enabled again.
        QVERIFY(tab.btnSelCopy->isEnabled());
    }

    // A source that blocks (a named pipe nobody writes yet) holds the worker:
    // the window goes on handling events, and "中止" stops before the next file.
    void copyRunsOffTheWindowThreadAndCancels()
    {
        CopyTab tab;
        TAdvancedFileCopy planner;
        FakePrompts prompts;
        CopyTabController c(tab, planner, prompts);
        tab.ComboBox2->setEditText(dest());
        // With 0 frames no file is written, which leaves the path free for the pipe; the music
        // folder is therefore created by hand.
        const ListRow *pipeRow = row(QStringLiteral("pipe.mp3"), 0);
        QVERIFY(QDir().mkpath(dir->path() + QStringLiteral("/music")));
        // encodeName gives the path in the file system's own encoding, as mkfifo and open expect.
        const QByteArray fifo = QFile::encodeName(pipeRow->data->FileName);
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        // The pipe comes first, so the worker blocks on it before reaching after.mp3.
        c.appendRows({pipeRow, row(QStringLiteral("after.mp3"), 5)});
        QSignalSpy finished(&c, &CopyTabController::copyFinished);

        QTest::mouseClick(tab.btnSelCopy, Qt::LeftButton);
        // While the copy runs, cancel is enabled and the list-clearing button is disabled.
        QVERIFY(c.isCopying());
        QVERIFY(tab.btnCancelCopy->isEnabled());
        QVERIFY(!tab.Button2->isEnabled());
        QTest::qWait(50); // the window's events run while the worker waits
        QTest::mouseClick(tab.btnCancelCopy, Qt::LeftButton);
        // Meets the worker's open of the pipe, which then finds no regular file.
        const int writer = ::open(fifo.constData(), O_WRONLY);
        QVERIFY(writer >= 0);
        ::close(writer);
        // wait returns false if the signal arrived before the wait began, hence the check on the
        // count as well.
        QVERIFY(finished.wait(10000) || finished.size() == 1);
        QVERIFY(finished.first().first().value<CopySummary>().cancelled);
        QCOMPARE(prompts.informed, QStringList{QStringLiteral("ファイルコピー中止")});
        // After cancelling, after.mp3 is never copied and nothing, hidden files included, is left
        // at the destination.
        QVERIFY(!QFileInfo::exists(dest() + QStringLiteral("/after.mp3")));
        QCOMPARE(QDir(dest()).entryList(QDir::Files | QDir::Hidden).size(), 0);
    }
};

QTEST_MAIN(CopyTabTest)
#include "CopyTabTest.moc"
