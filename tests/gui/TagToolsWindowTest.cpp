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

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace vireo;
using namespace vireo::gui;
using namespace vireo::gui::test;

namespace {

constexpr int kFileNameColumn = 3;

// Selects the track list's rows whose file lies under a folder of the music folder.
void selectRowsIn(WindowParts &w, const QString &folder)
{
    QTableView *list = w.area.ListView_MAIN;
    list->clearSelection();
    for (int r = 0; r < list->model()->rowCount(); ++r)
        if (list->model()->index(r, 2).data().toString().endsWith(folder))
            list->selectionModel()->select(list->model()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

QString inMusic(const GuiFixture &fx, const char *relative)
{
    return QDir::cleanPath(fx.musicFolder() + u'/' + QString::fromUtf8(relative));
}

TagToolDialog *openTool(TVireoMainForm &form, const char *actionName)
{
    auto *action = form.findChild<QAction *>(QString::fromLatin1(actionName));
    if (!action || !action->isEnabled())
        return nullptr;
    action->trigger();
    return form.tagTools().openDialog();
}

QStringList previewColumn(TagToolDialog *d, int column)
{
    QStringList out;
    QAbstractItemModel *m = d->previewTable()->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out.append(m->index(r, column).data().toString());
    return out;
}

void savePicture(QWidget *w, const char *name)
{
    QApplication::processEvents();
    const QImage shot = w->grab().toImage();
    QVERIFY(!shot.isNull());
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
        auto *tools = form.menuBar()->findChild<QMenu *>(QStringLiteral("ToolsMenu"));
        QVERIFY(tools);
        QMenu *sub = form.tagTools().menu();
        QCOMPARE(sub->objectName(), QStringLiteral("TagToolsMenu"));
        QCOMPARE(sub->title(), QStringLiteral("タグ変換"));
        QVERIFY(tools->actions().contains(sub->menuAction()));
        QVERIFY(w.area.trackMenu->actions().contains(sub->menuAction()));
        const QStringList names = {QStringLiteral("TagToolTagsFromName"), QStringLiteral("TagToolNameFromTags"),
                                   QStringLiteral("TagToolMove"),         QStringLiteral("TagToolNumber"),
                                   QStringLiteral("TagToolCase"),         QStringLiteral("TagToolWidth"),
                                   QStringLiteral("TagToolReplace")};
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
            QTRY_VERIFY(!form.tagTools().openDialog());
        }
        fx.close();
    }

    void namesFilesFromTagsThroughThePreviewAndUndoes()
    {
        vireo::gui::test::FakePrompts prompts; // outlives the window
        prompts.answer = false;
        GuiFixture fx;
        TVireoMainForm &form = fx.start(&prompts);
        WindowParts w = parts(form);
        w.menus.showAll->trigger();
        selectRowsIn(w, QStringLiteral("Alpha/First"));
        TagToolDialog *d = openTool(form, "TagToolNameFromTags");
        QVERIFY(d);
        QCOMPARE(d->previewTable()->model()->rowCount(), 2);
        d->patternEdit()->clear();
        QTest::keyClicks(d->patternEdit(), QStringLiteral("%track:2% - "));
        QTest::mouseClick(d->findChild<QToolButton *>(QStringLiteral("FieldButton_title")), Qt::LeftButton);
        QCOMPARE(d->patternEdit()->text(), QStringLiteral("%track:2% - %title%"));
        QTRY_VERIFY(previewColumn(d, PreviewModel::After).contains(QStringLiteral("01 - Morning.mp3")));
        QVERIFY(previewColumn(d, PreviewModel::After).contains(QStringLiteral("02 - Noon.mp3")));
        QVERIFY(d->applyButton()->isEnabled());
        savePicture(d, "tagtools-name-from-tags.png");
        QTest::mouseClick(d->applyButton(), Qt::LeftButton);
        QTRY_VERIFY(!form.tagTools().openDialog());

        const QString renamed = inMusic(fx, "Alpha/First/01 - Morning.mp3");
        QVERIFY(QFileInfo::exists(renamed));
        QVERIFY(!QFileInfo::exists(inMusic(fx, "Alpha/First/01.mp3")));
        QVERIFY(form.services().store()->findTrack(renamed));
        // The tag caches already hold the new name (a start that trusts them finds the file).
        const QByteArray cache = vireo::test::readFile(fx.programFolder() + QStringLiteral("/vireo.2dt"));
        QVERIFY(QString::fromUtf16(reinterpret_cast<const char16_t *>(cache.constData()), cache.size() / 2)
                    .contains(QStringLiteral("01 - Morning.mp3")));
        w.menus.showAll->trigger();
        QVERIFY(columnTexts(w.area.ListView_MAIN->model(), kFileNameColumn).contains(QStringLiteral("01 - Morning.mp3")));

        auto *undo = form.findChild<QAction *>(QStringLiteral("UndoLastSave"));
        QVERIFY(undo);
        undo->trigger();
        QCOMPARE(prompts.shown.size(), 1);
        QVERIFY(QFileInfo::exists(inMusic(fx, "Alpha/First/01.mp3")));
        QVERIFY(!QFileInfo::exists(renamed));
        w.menus.showAll->trigger();
        QVERIFY(!columnTexts(w.area.ListView_MAIN->model(), kFileNameColumn).contains(QStringLiteral("01 - Morning.mp3")));
        fx.close();
    }

    void conflictsAndBadPatternsKeepApplyDisabled()
    {
        GuiFixture fx;
        TVireoMainForm &form = fx.start();
        WindowParts w = parts(form);
        w.menus.showAll->trigger();
        TagToolDialog *d = openTool(form, "TagToolMove");
        QVERIFY(d);
        // Every file of an artist into one folder under one name: "01.mp3" twice.
        d->patternEdit()->setText(QStringLiteral("%artist%"));
        d->refreshPreview();
        QVERIFY(d->plan().conflicts > 0);
        QVERIFY(!d->applyButton()->isEnabled());
        QVERIFY(d->summaryLabel()->text().contains(QStringLiteral("衝突")));
        QVERIFY(previewColumn(d, PreviewModel::State).contains(QStringLiteral("衝突")));
        savePicture(d, "tagtools-move-conflicts.png");
        d->patternEdit()->setText(QStringLiteral("%artst%"));
        d->refreshPreview();
        QVERIFY(d->summaryLabel()->text().contains(QStringLiteral("%artst%")));
        QVERIFY(!d->applyButton()->isEnabled());
        QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!form.tagTools().openDialog());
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
        QTest::mouseClick(d->findChild<QRadioButton *>(QStringLiteral("UpperRadio")), Qt::LeftButton);
        QTRY_VERIFY(previewColumn(d, PreviewModel::After).join(u'|').contains(QStringLiteral("ZEBRA")));
        QSignalSpy applied(&form.tagTools(), &TagToolsCommand::applied);
        QTest::mouseClick(d->applyButton(), Qt::LeftButton);
        QCOMPARE(applied.count(), 1);
        TID3ListItem *t = form.services().store()->findTrack(inMusic(fx, "Beta/Only/01.mp3"));
        QVERIFY(t);
        QCOMPARE(t->V2.Title, QStringLiteral("ZEBRA"));
        QCOMPARE(t->V1.Title.text(), QStringLiteral("ZEBRA"));
        QCOMPARE(t->V2.Artist, QStringLiteral("BETA"));
        QCOMPARE(form.services().store()->findTrack(inMusic(fx, "Alpha/First/01.mp3"))->V2.Title,
                 QStringLiteral("Morning"));
        fx.close();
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
        const qint64 seconds = QFileInfo(path).lastModified().toSecsSinceEpoch();
        const vireo::test::RunResult r = vireo::test::run(QStringLiteral(VIREO_MID3V2),
                                                          {QStringLiteral("-t"), QStringLiteral("outside edit"), path});
        QCOMPARE(r.exitCode, 0);
        vireo::test::setFileTime(path, time_t(seconds));
        QTest::mouseClick(d->applyButton(), Qt::LeftButton);
        QTRY_VERIFY(!form.tagTools().openDialog());
        TID3v2 tag;
        QVERIFY(tag.LoadTag(path).ok());
        QCOMPARE(tag.Title(), QStringLiteral("OUTSIDE EDIT"));
        QCOMPARE(form.services().store()->findTrack(path)->V2.Title, QStringLiteral("OUTSIDE EDIT"));
        fx.close();
    }
};

QTEST_MAIN(TagToolsWindowTest)
#include "TagToolsWindowTest.moc"
