// "タグ変換" in the real window: the submenu in the tools menu and the track
// list's menu, a dialog per tool with its live preview, conflicts that keep
// "実行" disabled, a run whose result the views show, and Ctrl+Z taking it
// back. Pictures of two dialogs go to the build folder.
#include "core/formats/ID3v2.h"
#include "core/library/LibraryStore.h"
#include "core/tagtools/TagToolTexts.h"
#include "gui/app/AppServices.h"
#include "gui/app/VireoMainForm.h"
#include "gui/tagtools/PreviewModel.h"
#include "gui/tagtools/TagToolDialog.h"
#include "gui/tagtools/TagToolsCommand.h"
#include "tests/core/library/LibraryTestUtil.h"
#include "tests/gui/helpers/FakePrompts.h"
#include "tests/gui/helpers/GuiFixture.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace vireo;
using namespace vireo::gui;
using namespace vireo::gui::test;

namespace {

// The track list column that shows file names.
constexpr int kFileNameColumn = 3;

// Selects the track list's rows whose file lies under a folder of the music folder.
void selectRowsIn(WindowParts &w, const QString &folder)
{
    // Clears the selection first, so only rows under the given folder end up selected.
    QTableView *list = w.area.ListView_MAIN;
    list->clearSelection();
    // Rows are matched by the end of their column 2 text. Each match selects its whole row.
    for (int r = 0; r < list->model()->rowCount(); ++r)
        if (list->model()->index(r, 2).data().toString().endsWith(folder))
            list->selectionModel()->select(list->model()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

QString inMusic(const GuiFixture &fx, const char *relative)
{
    // cleanPath joins the music folder and the relative path and removes any doubled separator.
    return QDir::cleanPath(fx.musicFolder() + u'/' + QString::fromUtf8(relative));
}

TagToolDialog *openTool(TVireoMainForm &form, const char *actionName)
{
    // Returns null without triggering when the action is missing or disabled, so callers can
    // QVERIFY the result.
    auto *action = form.findChild<QAction *>(QString::fromLatin1(actionName));
    if (!action || !action->isEnabled())
        return nullptr;
    action->trigger();
    // Triggering the action opens the dialog. The command object reports it as the open dialog.
    return form.tagTools().openDialog();
}

QStringList previewColumn(TagToolDialog *d, int column)
{
    QStringList out;
    QAbstractItemModel *m = d->previewTable()->model();
    // Reads one column of the preview, one string per row, in row order.
    for (int r = 0; r < m->rowCount(); ++r)
        out.append(m->index(r, column).data().toString());
    return out;
}

// Files with an ID3v1 tag only (silent frames and the 128-byte tag), many
// of them quickly: artist "Band NN", title "Song NNNN", in folders of 100.
QStringList writeManySongs(const QString &music, int count)
{
    QStringList paths;
    const QByteArray frames = vireo::test::silentMpegFrames(4);
    // Converts a text to Latin-1, then pads it with zero bytes or cuts it to exactly the field
    // width.
    const auto field = [](const QString &text, int width) { return text.toLatin1().leftJustified(width, '\0', true); };
    for (int i = 0; i < count; ++i) {
        // No separator is added after music, so the folder name must already end with one. For
        // example, i = 1234 gives "Band 12/file1234.mp3".
        const QString path = QStringLiteral("%1Band %2/file%3.mp3")
                                 .arg(music)
                                 .arg(i / 100, 2, 10, QChar(u'0'))
                                 .arg(i, 4, 10, QChar(u'0'));
        // 3 + 30 + 30 + 30 + 4 + 28 + 1 + 1 + 1 = 128 bytes. After the 28-byte comment come a zero
        // byte, the track (i % 100 + 1, so 1 to 100) and genre 17.
        QByteArray tag = "TAG" + field(QStringLiteral("Song %1").arg(i, 4, 10, QChar(u'0')), 30)
            + field(QStringLiteral("Band %1").arg(i / 100, 2, 10, QChar(u'0')), 30) + field("Album", 30)
            + field("2001", 4) + field(QString(), 28) + char(0) + char(i % 100 + 1) + char(17);
        vireo::test::writeFile(path, frames + tag);
        paths << path;
    }
    return paths;
}

void savePicture(QWidget *w, const char *name)
{
    // Processes pending events so the grab captures the dialog after its latest layout and paint.
    QApplication::processEvents();
    const QImage shot = w->grab().toImage();
    QVERIFY(!shot.isNull());
    // The picture goes into the build folder. A failed save fails the calling test.
    QVERIFY(shot.save(QStringLiteral(VIREO_BINARY_DIR "/") + QLatin1String(name)));
}

} // namespace

class TagToolsWindowTest : public QObject {
    Q_OBJECT
private slots:
    void submenuOffersEveryToolInBothMenus()
    {
        GuiFixture fx;
        TVireoMainForm &form = fx.start();
        WindowParts w = parts(form);
        // The tools menu is found by object name under the menu bar.
        auto *tools = form.menuBar()->findChild<QMenu *>(QStringLiteral("ToolsMenu"));
        QVERIFY(tools);
        QMenu *sub = form.tagTools().menu();
        QCOMPARE(sub->objectName(), QStringLiteral("TagToolsMenu"));
        QCOMPARE(sub->title(), QStringLiteral("タグ変換"));
        // The same submenu action sits in both the tools menu and the track list's context menu.
        QVERIFY(tools->actions().contains(sub->menuAction()));
        QVERIFY(w.area.trackMenu->actions().contains(sub->menuAction()));
        const QStringList names = {QStringLiteral("TagToolTagsFromName"), QStringLiteral("TagToolNameFromTags"),
                                   QStringLiteral("TagToolMove"),         QStringLiteral("TagToolNumber"),
                                   QStringLiteral("TagToolCase"),         QStringLiteral("TagToolWidth"),
                                   QStringLiteral("TagToolReplace")};
        // All seven tools must be present, enabled and listed in the submenu.
        for (const QString &name : names) {
            auto *a = form.findChild<QAction *>(name);
            QVERIFY2(a && a->isEnabled() && sub->actions().contains(a), qPrintable(name));
        }
        // Each opens its own dialog with "実行" and "キャンセル"; closing changes nothing.
        w.menus.showAll->trigger();
        for (const QString &name : names) {
            TagToolDialog *d = openTool(form, name.toLatin1().constData());
            QVERIFY2(d && d->isVisible(), qPrintable(name));
            QCOMPARE(d->applyButton()->text(), QStringLiteral("実行"));
            QCOMPARE(d->cancelButton()->text(), QStringLiteral("キャンセル"));
            // Until the tool has what it needs (a text to find), the preview says what is missing.
            QVERIFY(d->previewTable()->model()->rowCount() == 6 || !d->plan().error.isEmpty());
            QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
            // Waits until the command no longer reports an open dialog.
            QTRY_VERIFY(!form.tagTools().openDialog());
        }
        fx.close();
    }

    void namesFilesFromTagsThroughThePreviewAndUndoes()
    {
        vireo::gui::test::FakePrompts prompts; // outlives the window
        // The undo message box is answered "No".
        prompts.answer = false;
        GuiFixture fx;
        TVireoMainForm &form = fx.start(&prompts);
        WindowParts w = parts(form);
        w.menus.showAll->trigger();
        selectRowsIn(w, QStringLiteral("Alpha/First"));
        TagToolDialog *d = openTool(form, "TagToolNameFromTags");
        QVERIFY(d);
        // Only the two tracks in Alpha/First are selected, so the preview has two rows.
        QCOMPARE(d->previewTable()->model()->rowCount(), 2);
        d->patternEdit()->clear();
        QTest::keyClicks(d->patternEdit(), QStringLiteral("%track:2% - "));
        // The field button inserts "%title%" at the cursor, after the typed text.
        QTest::mouseClick(d->findChild<QToolButton *>(QStringLiteral("FieldButton_title")), Qt::LeftButton);
        QCOMPARE(d->patternEdit()->text(), QStringLiteral("%track:2% - %title%"));
        // Waits for the live preview to catch up with the new pattern.
        QTRY_VERIFY(previewColumn(d, PreviewModel::After).contains(QStringLiteral("01 - Morning.mp3")));
        QVERIFY(previewColumn(d, PreviewModel::After).contains(QStringLiteral("02 - Noon.mp3")));
        QVERIFY(d->applyButton()->isEnabled());
        savePicture(d, "tagtools-name-from-tags.png");
        QTest::mouseClick(d->applyButton(), Qt::LeftButton);
        QTRY_VERIFY(!form.tagTools().openDialog());

        const QString renamed = inMusic(fx, "Alpha/First/01 - Morning.mp3");
        // The file was renamed on disk, the old name is gone, and the store knows the track under
        // the new path.
        QVERIFY(QFileInfo::exists(renamed));
        QVERIFY(!QFileInfo::exists(inMusic(fx, "Alpha/First/01.mp3")));
        QVERIFY(form.services().store()->findTrack(renamed));
        // The tag caches already hold the new name (a start that trusts them finds the file).
        const auto cacheHolds = [&](const QString &name) {
            const QByteArray cache = vireo::test::readFile(fx.programFolder() + QStringLiteral("/vireo.2dt"));
            return QString::fromUtf16(reinterpret_cast<const char16_t *>(cache.constData()), cache.size() / 2)
                .contains(name);
        };
        QTRY_VERIFY(cacheHolds(QStringLiteral("01 - Morning.mp3")));
        // Showing all tracks again refreshes the list, which must now show the new file name.
        w.menus.showAll->trigger();
        QVERIFY(columnTexts(w.area.ListView_MAIN->model(), kFileNameColumn).contains(QStringLiteral("01 - Morning.mp3")));

        auto *undo = form.findChild<QAction *>(QStringLiteral("UndoLastSave"));
        QVERIFY(undo);
        // Undo takes back the rename and shows exactly one message.
        undo->trigger();
        QCOMPARE(prompts.shown.size(), 1);
        QVERIFY(QFileInfo::exists(inMusic(fx, "Alpha/First/01.mp3")));
        QVERIFY(!QFileInfo::exists(renamed));
        w.menus.showAll->trigger();
        // After undo the list no longer shows the new name.
        QVERIFY(!columnTexts(w.area.ListView_MAIN->model(), kFileNameColumn).contains(QStringLiteral("01 - Morning.mp3")));
        fx.close();
    }

    void conflictsAndBadPatternsKeepApplyDisabled()
    {
        GuiFixture fx;
        TVireoMainForm &form = fx.start();
        WindowParts w = parts(form);
        w.menus.showAll->trigger();
        // Opens the move tool with no rows selected, after all tracks are shown.
        TagToolDialog *d = openTool(form, "TagToolMove");
        QVERIFY(d);
        // Every file of an artist into one folder under one name: "01.mp3" twice.
        d->patternEdit()->setText(QStringLiteral("%artist%"));
        // Recomputes the plan right away instead of waiting for the live preview.
        d->refreshPreview();
        QVERIFY(d->plan().conflicts > 0);
        QVERIFY(!d->applyButton()->isEnabled());
        // The summary and the State column both mark the conflict. "実行" stays off while any
        // conflict remains.
        QVERIFY(d->summaryLabel()->text().contains(QStringLiteral("衝突")));
        QVERIFY(previewColumn(d, PreviewModel::State).contains(QStringLiteral("衝突")));
        savePicture(d, "tagtools-move-conflicts.png");
        // A field the tool does not know, "%artst%". The summary quotes it and "実行" stays
        // disabled.
        d->patternEdit()->setText(QStringLiteral("%artst%"));
        d->refreshPreview();
        QVERIFY(d->summaryLabel()->text().contains(QStringLiteral("%artst%")));
        QVERIFY(!d->applyButton()->isEnabled());
        QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!form.tagTools().openDialog());
        // Cancelling moved nothing: the original file is still in place.
        QVERIFY(QFileInfo::exists(inMusic(fx, "Alpha/First/01.mp3")));
        fx.close();
    }

    void caseToolChangesTheTitlesTheListShows()
    {
        GuiFixture fx;
        TVireoMainForm &form = fx.start();
        WindowParts w = parts(form);
        w.menus.showAll->trigger();
        selectRowsIn(w, QStringLiteral("Beta/Only"));
        TagToolDialog *d = openTool(form, "TagToolCase");
        QVERIFY(d);
        // Picks upper case and waits until the preview shows "ZEBRA".
        QTest::mouseClick(d->findChild<QRadioButton *>(QStringLiteral("UpperRadio")), Qt::LeftButton);
        QTRY_VERIFY(previewColumn(d, PreviewModel::After).join(u'|').contains(QStringLiteral("ZEBRA")));
        QSignalSpy applied(&form.tagTools(), &TagToolsCommand::applied);
        QTest::mouseClick(d->applyButton(), Qt::LeftButton);
        // The applied signal has fired exactly once by the time the click returns.
        QCOMPARE(applied.count(), 1);
        TID3ListItem *t = form.services().store()->findTrack(inMusic(fx, "Beta/Only/01.mp3"));
        QVERIFY(t);
        // The run changed the v2 title, the v1 title and the artist in the stored record.
        QCOMPARE(t->V2.Title, QStringLiteral("ZEBRA"));
        QCOMPARE(t->V1.Title.text(), QStringLiteral("ZEBRA"));
        QCOMPARE(t->V2.Artist, QStringLiteral("BETA"));
        // A track outside the selection keeps its title.
        QCOMPARE(form.services().store()->findTrack(inMusic(fx, "Alpha/First/01.mp3"))->V2.Title,
                 QStringLiteral("Morning"));
        fx.close();
    }

    // Renaming 2,000 files runs beside the window: the event loop keeps
    // answering from the click on "実行" until the views show the new names,
    // the progress moves, and every file and record follows. On a quiet
    // machine the longest pause is well under 100 ms (the log line); the bound
    // here is what a run blocked on the window's thread (1.7 s) cannot meet
    // and a test sharing a loaded machine always can.
    void renamingTwoThousandFilesKeepsTheWindowResponsive()
    {
        FakePrompts prompts;
        // An empty song list, so the library holds only the 2,000 files written here.
        GuiFixture fx(QList<Song>{});
        const QStringList files = writeManySongs(fx.musicFolder(), 2000);
        TVireoMainForm &form = fx.start(&prompts);
        QCOMPARE(form.services().store()->TrackCount(), 2000);
        WindowParts w = parts(form);
        w.menus.showAll->trigger();
        w.area.ListView_MAIN->clearSelection(); // every row
        TagToolDialog *d = openTool(form, "TagToolNameFromTags");
        QVERIFY(d);
        d->patternEdit()->setText(QStringLiteral("%title% (%artist%)"));
        d->refreshPreview();
        // Every file gets a new name, so the plan counts 2,000 changes.
        QCOMPARE(d->plan().changes, 2000);
        QVERIFY(d->applyButton()->isEnabled());

        QElapsedTimer clock;
        qint64 last = 0, longest = 0;
        int progressSeen = 0;
        QTimer tick;
        // A 5 ms timer measures the event loop. The gap between two of its ticks is how long the
        // window's thread was held.
        tick.setInterval(5);
        connect(&tick, &QTimer::timeout, this, [&] {
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - last);
            last = now;
            // Counts ticks that fire while the run is going and the progress bar has moved past 0.
            if (form.tagTools().openDialog() && d->running() && d->progressBar()->value() > 0)
                ++progressSeen;
        });
        int done = 0;
        connect(&form.tagTools(), &TagToolsCommand::applied, this, [&] { ++done; });
        clock.start();
        tick.start();
        QTest::mouseClick(d->applyButton(), Qt::LeftButton);
        // Measures how long the click itself took to return, separately from the whole run.
        const qint64 clicked = clock.elapsed(); // the click returns at once: the moves go on
        // Waits up to 60 seconds for the applied signal.
        QTRY_COMPARE_WITH_TIMEOUT(done, 1, 60000);
        QTest::qWait(50); // the views took the change
        tick.stop();
        // Includes the gap from the last tick to the end, so a final stall is counted too.
        longest = std::max(longest, clock.elapsed() - last);
        qInfo("rename of 2,000 files: click %lld ms, longest pause %lld ms", clicked, longest);
        QVERIFY2(clicked < 400, qPrintable(QStringLiteral("the click took %1 ms").arg(clicked)));
        QVERIFY2(longest < 400, qPrintable(QStringLiteral("the window was held %1 ms").arg(longest)));
        QVERIFY(progressSeen > 0);
        QVERIFY(prompts.shown.isEmpty());
        // Checks the first, a middle and the last file. For example, i = 999 becomes "Song 0999
        // (Band 09).mp3" in the Band 09 folder.
        for (int i : {0, 999, 1999}) {
            const QString renamed = QFileInfo(files[i]).absolutePath()
                + QStringLiteral("/Song %1 (Band %2).mp3").arg(i, 4, 10, QChar(u'0')).arg(i / 100, 2, 10, QChar(u'0'));
            QVERIFY2(QFileInfo::exists(renamed) && !QFileInfo::exists(files[i]), qPrintable(renamed));
            QVERIFY(form.services().store()->findTrack(renamed));
        }
        // The number of tracks is unchanged: the rename neither lost nor duplicated any record.
        QCOMPARE(form.services().store()->TrackCount(), 2000);
    }

    // "キャンセル" during a run stops it between two files: what was moved
    // is moved with its record, the rest stays where it was with its own.
    void cancelledRenameLeavesFilesAndRecordsAgreeing()
    {
        FakePrompts prompts;
        GuiFixture fx(QList<Song>{});
        const QStringList files = writeManySongs(fx.musicFolder(), 600);
        TVireoMainForm &form = fx.start(&prompts);
        WindowParts w = parts(form);
        w.menus.showAll->trigger();
        w.area.ListView_MAIN->clearSelection();
        TagToolDialog *d = openTool(form, "TagToolNameFromTags");
        QVERIFY(d);
        // Each file is renamed to its title, for example "Song 0005.mp3".
        d->patternEdit()->setText(QStringLiteral("%title%"));
        d->refreshPreview();
        int done = 0;
        vireo::tagtools::ApplyOutcome outcome;
        connect(&form.tagTools(), &TagToolsCommand::applied, this, [&](const vireo::tagtools::ApplyOutcome &o) {
            ++done;
            outcome = o;
        });
        QTest::mouseClick(d->applyButton(), Qt::LeftButton);
        // The run is still going when "キャンセル" is clicked.
        QVERIFY(d->running());
        QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(done, 1, 60000);
        // The cancel may arrive after the last file, so the run must either report it was
        // cancelled or show all 600 files written.
        QVERIFY(outcome.save.cancelled || outcome.save.written == 600);
        int moved = 0;
        for (int i = 0; i < files.size(); ++i) {
            const QString renamed =
                QFileInfo(files[i]).absolutePath() + QStringLiteral("/Song %1.mp3").arg(i, 4, 10, QChar(u'0'));
            const bool isMoved = QFileInfo::exists(renamed);
            // Each file exists in exactly one place, and the store has a record at that place.
            QCOMPARE(QFileInfo::exists(files[i]), !isMoved);
            QVERIFY(form.services().store()->findTrack(isMoved ? renamed : files[i]));
            moved += isMoved;
        }
        // The number of moved files equals the count the outcome reports.
        QCOMPARE(moved, outcome.save.written);
        QCOMPARE(form.services().store()->TrackCount(), 600);
    }

    // Another program changed a title in the same second as the library read
    // it: the run computes the new title from the file's, not the library's.
    void caseToolPlansAgainAFileChangedSinceTheLibraryReadIt()
    {
        GuiFixture fx;
        TVireoMainForm &form = fx.start();
        WindowParts w = parts(form);
        w.menus.showAll->trigger();
        selectRowsIn(w, QStringLiteral("Beta/Only"));
        TagToolDialog *d = openTool(form, "TagToolCase");
        QVERIFY(d);
        QTest::mouseClick(d->findChild<QRadioButton *>(QStringLiteral("UpperRadio")), Qt::LeftButton);
        QTRY_VERIFY(previewColumn(d, PreviewModel::After).join(u'|').contains(QStringLiteral("ZEBRA")));
        const QString path = inMusic(fx, "Beta/Only/01.mp3");
        // Keeps the file's modification second so it can be restored after the outside edit.
        const qint64 seconds = QFileInfo(path).lastModified().toSecsSinceEpoch();
        // Another program (mid3v2) sets the title directly in the file.
        const vireo::test::RunResult r = vireo::test::run(QStringLiteral(VIREO_MID3V2),
                                                          {QStringLiteral("-t"), QStringLiteral("outside edit"), path});
        QCOMPARE(r.exitCode, 0);
        // Restores the file's time to the same second, so the file's time matches when the library
        // read it.
        vireo::test::setFileTime(path, time_t(seconds));
        QTest::mouseClick(d->applyButton(), Qt::LeftButton);
        QTRY_VERIFY(!form.tagTools().openDialog());
        TID3v2 tag;
        QVERIFY(tag.LoadTag(path).ok());
        // The run upper-cased the file's current title, and the record now holds the same text.
        QCOMPARE(tag.Title(), QStringLiteral("OUTSIDE EDIT"));
        QCOMPARE(form.services().store()->findTrack(path)->V2.Title, QStringLiteral("OUTSIDE EDIT"));
        fx.close();
    }
};

QTEST_MAIN(TagToolsWindowTest)
#include "TagToolsWindowTest.moc"
