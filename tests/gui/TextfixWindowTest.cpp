// The "文字化け修復" window over a real store of real MP3 files: suspects listed
// with repairs checked and "uncertain" rows unchecked, sorting by confidence,
// apply with the file rewritten, the track record following, and the table
// judged again.
#include "core/library/LibraryStore.h"
#include "core/platform/CodePage.h"
#include "core/platform/FileAccess.h"
#include "core/textfix/RepairListModel.h"
#include "gui/shell/MainMediator.h"
#include "gui/shell/StoreAccess.h"
#include "gui/textfix/TextfixCommand.h"
#include "gui/textfix/TextfixWindow.h"
#include "tests/core/library/LibraryTestUtil.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QtTest>

using namespace vireo;
using namespace vireo::gui;
using namespace vireo::textfix;

namespace {

// Stands in for the shell's store access and returns whatever pointer the test puts in s; it stays
// null until the test assigns it, which is how the menu command sees "no library loaded".
struct FixedStore : vireo::gui::StoreAccess {
    TID3TagUseful *s = nullptr;
    TID3TagUseful *store() const override { return s; }
};

} // namespace

class TextfixWindowTest : public QObject {
    Q_OBJECT
private slots:
    void listsChecksSortsAndApplies()
    {
        // The tag code page must be set before the files are read, because the fine file is
        // encoded in CP932 and the repair writes titles back in this page (checked further down).
        QVERIFY(setTagCodePage("CP932"));
        test::TempProgramFolder home;
        const QString utf8File = home.file(QStringLiteral("music/a/01.mp3"));
        const QString koreanFile = home.file(QStringLiteral("music/b/02.mp3"));
        const QString fineFile = home.file(QStringLiteral("music/a/03.mp3"));
        // Three files: UTF-8 bytes in an ID3v1 title, a Korean CP949 title, and a title already in
        // CP932; only the first two should become suspects.
        test::writeFile(utf8File, test::silentMpegFrames(2) + test::id3v1Block(QStringView(u"ありがとう").toUtf8(), "Band"));
        test::writeFile(koreanFile, test::silentMpegFrames(2) + test::id3v1Block(encodeWith("CP949", u"사랑해요"), "x"));
        test::writeFile(fineFile, test::silentMpegFrames(2) + test::id3v1Block(encodeWith("CP932", u"夜空"), "y"));
        TID3TagUseful store(home.file(QStringLiteral("vireo")));
        // Keeps this throwaway store from writing its caches into the temporary folder when it is
        // destroyed.
        store.setSaveCachesOnDestroy(false);
        for (const QString &f : {utf8File, koreanFile, fineFile}) {
            const FileStat st = statFile(f);
            // Each track is read with its file's DOS date and size, so the records match the files
            // on disk before the window scans them.
            store.FindOrRead(f, st.dosDate, st.size);
        }
        // The Korean file's bytes are kept so that, after apply, they prove an unchecked uncertain
        // row leaves its file untouched.
        const QByteArray koreanBefore = test::readFile(koreanFile);

        TextfixWindow window(store);
        window.show();
        RepairListModel *model = window.model();
        // Two rows: the CP932 title already reads right and is not listed.
        QCOMPARE(model->rowCount(), 2);
        for (int r = 0; r < model->rowCount(); ++r) {
            const Suspect &s = model->suspects()[r];
            QVERIFY(s.file != fineFile);
            // A row starts checked exactly when its verdict is Repair, so the Korean row, being
            // Uncertain, must start unchecked.
            QCOMPARE(model->isChecked(r), s.detection.verdict == Verdict::Repair);
            if (s.file == koreanFile)
                QCOMPARE(s.detection.verdict, Verdict::Uncertain);
        }
        // Sorted by confidence, highest first: the repair above the uncertain row.
        QAbstractItemModel *shown = window.table()->model();
        // Read through the table's own model, the sorted view, with SortRole to get the numeric
        // confidence rather than its displayed text.
        const double first = shown->index(0, RepairListModel::Confidence).data(RepairListModel::SortRole).toDouble();
        const double last = shown->index(1, RepairListModel::Confidence).data(RepairListModel::SortRole).toDouble();
        QVERIFY(first >= last);
        QCOMPARE(shown->index(0, RepairListModel::After).data().toString(), QStringLiteral("ありがとう"));
        // UTF-8 in an ID3v1 tag reads right here; the repair writes it in the
        // tag code page, which other programs on a Japanese system read.
        QCOMPARE(shown->index(0, RepairListModel::Before).data().toString(), QStringLiteral("ありがとう"));
        // The reading column names the encoding the bytes were taken as, here UTF-8 for the top
        // row.
        QCOMPARE(shown->index(0, RepairListModel::Reading).data().toString(), QStringLiteral("UTF-8"));
        // The header sorts the other way on a click.
        window.table()->sortByColumn(RepairListModel::Confidence, Qt::AscendingOrder);
        // After an ascending sort row 0 holds the lowest confidence, so it can be no higher than
        // the previous bottom row.
        QVERIFY(shown->index(0, RepairListModel::Confidence).data(RepairListModel::SortRole).toDouble() <= last);

        QSignalSpy applied(&window, &TextfixWindow::repairsApplied);
        QTest::mouseClick(window.applyButton(), Qt::LeftButton);
        QCOMPARE(applied.count(), 1);
        // The signal's first argument lists the rewritten files, and only the checked UTF-8 file
        // is in it.
        QCOMPARE(applied.first().first().toStringList(), QStringList{utf8File});
        // An ID3v1 block is the file's last 128 bytes, and its title starts after the 3-byte "TAG"
        // marker; "ありがとう" is five double-byte characters in CP932, 10 bytes, so mid(3, 10) is
        // exactly the rewritten title.
        QCOMPARE(test::readFile(utf8File).right(128).mid(3, 10), encodeWith("CP932", u"ありがとう"));
        QCOMPARE(test::readFile(koreanFile), koreanBefore);
        // The track record follows the file: the title reads the same after the rewrite, and
        // FileDate is the file's new date, so the record is not left stale.
        QCOMPARE(store.findTrack(utf8File)->V1.Title.text(), QStringLiteral("ありがとう"));
        QCOMPARE(store.findTrack(utf8File)->FileDate, statFile(utf8File).dosDate);
        // Judged again: only the uncertain row is left, still unchecked.
        QCOMPARE(model->rowCount(), 1);
        QVERIFY(!model->isChecked(0));
        // One field written: the title of the single checked row.
        QCOMPARE(window.lastReport().fieldsWritten, 1);
    }

    void aSelectionLimitsTheSearch()
    {
        test::TempProgramFolder home;
        TID3TagUseful store(home.file(QStringLiteral("vireo")));
        store.setSaveCachesOnDestroy(false);
        auto add = [&](const QString &path, const QByteArray &title) {
            // These tracks live only in the store, so the paths need not exist on disk for the
            // search to run.
            auto t = std::make_unique<TID3ListItem>(path, 1);
            TID3v1Record v1;
            v1.Title = title;
            t->SetV1(v1);
            return store.Tracks().add(std::move(t));
        };
        // Latin-1 bytes (0xF6, 0xE9) in ID3v1 titles, which read correctly as Western text.
        const TID3ListItem *a = add(QStringLiteral("/m/a.mp3"), "Mot\xF6rhead");
        add(QStringLiteral("/m/b.mp3"), "Caf\xE9 del Mar");
        // Western ID3v1 text reads right: listed only when the user asks to
        // have it in the ID3v2 tag as well.
        TextfixWindow all(store);
        QCOMPARE(all.model()->rowCount(), 0);
        // Clicking the box searches again, and now both tracks are listed for copying to ID3v2.
        all.v1ToV2Box()->click();
        QCOMPARE(all.model()->rowCount(), 2);
        QCOMPARE(all.table()->model()->index(0, RepairListModel::VerdictColumn).data().toString(), QStringLiteral("ID3v2へ"));
        // Passing {a} limits the search to that one track, so even with the box checked only one
        // row appears.
        TextfixWindow some(store, {a});
        some.v1ToV2Box()->click();
        QCOMPARE(some.model()->rowCount(), 1);
        // Proposed and current text are the same, because the text already reads right and only
        // its copy into ID3v2 is offered.
        QCOMPARE(some.model()->suspects().first().detection.proposed, QStringLiteral("Motörhead"));
        QCOMPARE(some.model()->suspects().first().detection.current, QStringLiteral("Motörhead"));
    }

    void theMenuCommandOpensTheWindowAndTheViewsFollowARepair()
    {
        QVERIFY(setTagCodePage("CP932"));
        test::TempProgramFolder home;
        const QString file = home.file(QStringLiteral("music/a/01.mp3"));
        test::writeFile(file, test::silentMpegFrames(2) + test::id3v1Block(QStringView(u"ありがとう").toUtf8(), "Band"));
        TID3TagUseful store(home.file(QStringLiteral("vireo")));
        store.setSaveCachesOnDestroy(false);
        const FileStat st = statFile(file);
        store.FindOrRead(file, st.dosDate, st.size);

        QWidget main;
        MainMediator mediator;
        FixedStore access;
        TextfixCommand command(access, mediator, &main);
        QCOMPARE(command.action()->text(), QStringLiteral("文字化け修復..."));
        // access.s is still null here, so triggering opens no window.
        command.action()->trigger(); // no library yet: nothing opens
        QVERIFY(!command.openWindow());

        access.s = &store;
        // The spy counts tree rebuild requests, which a successful apply must send exactly once.
        QSignalSpy rebuild(&mediator, &MainMediator::treesRebuildRequested);
        command.action()->trigger();
        TextfixWindow *w = command.openWindow();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("文字化け修復"));
        QCOMPARE(w->model()->rowCount(), 1);
        QTest::mouseClick(w->applyButton(), Qt::LeftButton);
        QCOMPARE(rebuild.count(), 1);
        QCOMPARE(store.findTrack(file)->V1.Title.text(), QStringLiteral("ありがとう"));
        w->close();
        // QTRY_VERIFY gives the event loop time to handle the close before openWindow is expected
        // to return null.
        QTRY_VERIFY(!command.openWindow());
    }
};

QTEST_MAIN(TextfixWindowTest)
#include "TextfixWindowTest.moc"
