// "重複ファイルの検索" in the tools menu of the real window, over real MP3
// files made from test sounds: the groups of every kind, a copy ticked with
// the keyboard and sent to the Trash with the window's button, the library
// following, "元に戻す" bringing it back, and a refused file removing nothing.
#include "gui/duplicates/DuplicatesWindow.h"
#include "core/library/LibraryStore.h"
#include "core/platform/FileAccess.h"
#include "core/platform/Trash.h"
#include "core/playback/PlayListPlayer.h"
#include "gui/app/AppServices.h"
#include "gui/app/VireoMainForm.h"
#include "gui/duplicates/DuplicatesCommand.h"
#include "gui/playback/PlaybackServices.h"
#include "tests/gui/helpers/FakePrompts.h"
#include "tests/gui/helpers/GuiFixture.h"
#include "tests/gui/helpers/LayoutCheck.h"
#include "tests/support/DuplicateLibrary.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace vireo;
using namespace vireo::gui;
using namespace vireo::gui::test;

namespace {

// The row of a file in a group whose caption starts with `kind`.
QTreeWidgetItem *rowOf(QTreeWidget *tree, const QString &kind, const QString &path)
{
    for (int t = 0; t < tree->topLevelItemCount(); ++t) {
        QTreeWidgetItem *group = tree->topLevelItem(t);
        if (!group->text(0).startsWith(kind))
            continue;
        for (int k = 0; k < group->childCount(); ++k)
            if (group->child(k)->toolTip(0) == path)
                return group->child(k);
    }
    return nullptr;
}

QStringList captions(QTreeWidget *tree)
{
    QStringList out;
    for (int t = 0; t < tree->topLevelItemCount(); ++t)
        out << tree->topLevelItem(t)->text(0);
    return out;
}

void click(QWidget *window, const char *name)
{
    auto *b = window->findChild<QPushButton *>(QLatin1String(name));
    QVERIFY2(b && b->isEnabled(), name);
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace

class DuplicatesWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dataHome.isValid());
        qputenv("XDG_DATA_HOME", m_dataHome.path().toUtf8()); // the Trash of these tests
        qputenv("VIREO_AUDIO_SINK", "fakesink sync=true");
        if (!vireo::test::haveSoundTools())
            QSKIP("sox, espeak-ng, lame or mutagen missing");
        QString why;
        QVERIFY2(vireo::test::makeDuplicateLibrary(m_music.filePath(QStringLiteral("dups")), m_lib, &why),
                 qPrintable(why));
    }

    void groupsRemovalToTheTrashAndUndo()
    {
        FakePrompts prompts;
        GuiFixture fx(QList<Song>{});
        fx.setIni(QStringLiteral("MP3Param"), QStringLiteral("Playdef"), QStringLiteral("2")); // the built-in player
        copyLibraryTo(fx.musicFolder());
        TVireoMainForm &form = fx.start(&prompts);
        TID3TagUseful &store = *form.services().store();
        QCOMPARE(store.TrackCount(), qsizetype(m_lib.files.size()));

        auto *tools = form.menuBar()->findChild<QMenu *>(QStringLiteral("ToolsMenu"));
        QAction *action = form.findChild<QAction *>(QStringLiteral("DuplicatesAction"));
        QVERIFY(tools && action && tools->actions().contains(action));
        QCOMPARE(action->text(), QStringLiteral("重複ファイルの検索"));
        action->trigger();
        DuplicatesWindow *window = form.findChild<DuplicatesCommand *>()->openWindow();
        QVERIFY(window && window->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!window->searching(), 60000);
        QTreeWidget *tree = window->tree();
        QCOMPARE(tree->topLevelItemCount(), 5);
        const QStringList groups = captions(tree);
        QCOMPARE(groups.filter(QStringLiteral("同一音声")).size(), 1);
        QCOMPARE(groups.filter(QStringLiteral("同じ録音")).size(), 2);
        QCOMPARE(groups.filter(QStringLiteral("同じ曲名")).size(), 2);
        // Each file shows its bit rate, length and folder.
        const QString copy = path("s1_copy"), best = path("s1_320");
        QTreeWidgetItem *copyRow = rowOf(tree, QStringLiteral("同一音声"), copy);
        QVERIFY(copyRow);
        QCOMPARE(copyRow->text(2), QStringLiteral("320 kbps"));
        QCOMPARE(copyRow->text(3), QStringLiteral("0:12"));
        QCOMPARE(copyRow->text(7) + u'/', fx.musicFolder() + QStringLiteral("dups/"));
        QCOMPARE(rowOf(tree, QStringLiteral("同一音声"), best)->checkState(1), Qt::Checked);
        // The cut and the empty file are named below the groups, each once, with its reason in Japanese.
        auto *problems = window->findChild<QPlainTextEdit *>(QStringLiteral("DuplicatesProblems"));
        QVERIFY(problems->isVisible());
        const QString problemText = problems->toPlainText();
        QVERIFY2(problemText.contains(path("no_audio") + QStringLiteral(": MPEG の音声フレームがありません")),
                 qPrintable(problemText));
        QVERIFY2(problemText.contains(path("s2_cut") + QStringLiteral(": 途中で切れています")),
                 qPrintable(problemText));
        QCOMPARE(problemText.count(path("s2_cut")), 1);
        // Filled, the window cuts and overlaps no text.
        const QStringList faults = layoutFaults(window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));

        // "再生" plays the chosen file in the program's player.
        tree->setCurrentItem(rowOf(tree, QStringLiteral("同じ録音"), path("s1_128")), 0);
        click(window, "DuplicatesPlay");
        PlayListPlayer &player = form.services().playback()->playList();
        QTRY_VERIFY(!player.rows().isEmpty());
        QCOMPARE(player.rows().first().path, path("s1_128"));
        QVERIFY(prompts.warned.isEmpty());

        // The copy ticked with the keyboard: in every group that shows it.
        tree->setFocus();
        tree->setCurrentItem(copyRow, 0);
        QTest::keyClick(tree, Qt::Key_Space);
        QCOMPARE(copyRow->checkState(0), Qt::Checked);
        QCOMPARE(rowOf(tree, QStringLiteral("同じ録音"), copy)->checkState(0), Qt::Checked);
        QCOMPARE(window->tickedFiles(), QStringList{copy});
        // The kept file cannot be ticked.
        QTreeWidgetItem *bestRow = rowOf(tree, QStringLiteral("同じ録音"), best);
        tree->setCurrentItem(bestRow, 0);
        QTest::keyClick(tree, Qt::Key_Space);
        QCOMPARE(bestRow->checkState(0), Qt::Unchecked);

        prompts.answers = {true};
        click(window, "DuplicatesRemove");
        QVERIFY2(prompts.asked.size() == 1 && prompts.asked.first().contains(QStringLiteral("1 ファイル")),
                 qPrintable(prompts.asked.join(u'\n')));
        QVERIFY(!QFileInfo::exists(copy));
        QVERIFY(QFileInfo::exists(m_dataHome.filePath(QStringLiteral("Trash/files/s1_copy.mp3"))));
        QVERIFY(!store.findTrack(copy));
        // The audio group is gone (one file left), the copy left the sound group.
        QCOMPARE(captions(tree).filter(QStringLiteral("同一音声")).size(), 0);
        QVERIFY(!rowOf(tree, QStringLiteral("同じ録音"), copy));

        // "元に戻す": the file is back, in the library, and in its groups again.
        QSignalSpy searched(window, &DuplicatesWindow::searchFinished);
        click(window, "DuplicatesUndo");
        QVERIFY(QFileInfo::exists(copy));
        QVERIFY(!QFileInfo::exists(m_dataHome.filePath(QStringLiteral("Trash/files/s1_copy.mp3"))));
        QVERIFY(QDir(m_dataHome.filePath(QStringLiteral("Trash/info"))).entryList(QDir::Files).isEmpty());
        QVERIFY(store.findTrack(copy));
        QVERIFY(searched.wait(60000));
        QCOMPARE(tree->topLevelItemCount(), 5);
        QVERIFY(rowOf(tree, QStringLiteral("同一音声"), copy));
        window->close();
        fx.close();
    }

    void aRefusedFileRemovesNothing()
    {
        FakePrompts prompts;
        GuiFixture fx(QList<Song>{});
        copyLibraryTo(fx.musicFolder());
        TVireoMainForm &form = fx.start(&prompts);
        form.findChild<QAction *>(QStringLiteral("DuplicatesAction"))->trigger();
        DuplicatesWindow *window = form.findChild<DuplicatesCommand *>()->openWindow();
        QTRY_VERIFY_WITH_TIMEOUT(!window->searching(), 60000);
        const QString refused = path("s2_96");
        window->setTrash([refused](const QString &p, QString *trashedAs) {
            if (p == refused)
                return Result::failure(ErrorCode::NoPermission, p + QStringLiteral(": permission denied"));
            return moveToTrash(p, trashedAs);
        });
        // Every copy but the kept ones ticked at once; the Trash takes some, then refuses s2_96.
        click(window, "DuplicatesTickCopies");
        const QStringList ticked = window->tickedFiles();
        QVERIFY(ticked.contains(refused));
        const int before = window->tree()->topLevelItemCount();
        prompts.answers = {true};
        click(window, "DuplicatesRemove");
        QCOMPARE(prompts.warned.size(), 1);
        QVERIFY2(prompts.warned.first().contains(QStringLiteral("どのファイルも移動しませんでした")),
                 qPrintable(prompts.warned.first()));
        QVERIFY2(prompts.warned.first().contains(refused), qPrintable(prompts.warned.first()));
        for (const QString &p : ticked)
            QVERIFY2(QFileInfo::exists(p), qPrintable(p));
        QVERIFY(QDir(m_dataHome.filePath(QStringLiteral("Trash/info"))).entryList(QDir::Files).isEmpty());
        QCOMPARE(window->tree()->topLevelItemCount(), before);
        QCOMPARE(form.services().store()->TrackCount(), qsizetype(m_lib.files.size()));
        window->close();
        fx.close();
    }

    // The copy to keep is the user's: "残す" moves within a group, and a
    // file some group keeps is never ticked for removal.
    void theCopyToKeepIsTheUsersChoice()
    {
        FakePrompts prompts;
        QTemporaryDir home;
        DuplicatesWindow window(services(m_lib.all(), home.filePath(QStringLiteral("vireo.dup"))), prompts);
        window.show();
        QVERIFY(window.startSearch());
        QTRY_VERIFY_WITH_TIMEOUT(!window.searching(), 60000);
        QTreeWidget *tree = window.tree();
        const QString better = m_lib["s2_192"], worse = m_lib["s2_96"];
        QTreeWidgetItem *soundWorse = rowOf(tree, QStringLiteral("同じ録音"), worse);
        QTreeWidgetItem *tagsWorse = rowOf(tree, QStringLiteral("同じ曲名"), worse);
        QTreeWidgetItem *soundBetter = rowOf(tree, QStringLiteral("同じ録音"), better);
        QTreeWidgetItem *tagsBetter = rowOf(tree, QStringLiteral("同じ曲名"), better);
        QVERIFY(soundWorse && tagsWorse && soundBetter && tagsBetter);
        const int soundGroup = tree->indexOfTopLevelItem(soundWorse->parent());
        QCOMPARE(window.keptFile(soundGroup), better);

        // "残す" on the lower bit rate, with the keyboard.
        tree->setFocus();
        tree->setCurrentItem(soundWorse, 1);
        QTest::keyClick(tree, Qt::Key_Space);
        QCOMPARE(window.keptFile(soundGroup), worse);
        QCOMPARE(soundBetter->checkState(1), Qt::Unchecked);
        // A group always keeps one: the kept file stays kept.
        QTest::keyClick(tree, Qt::Key_Space);
        QCOMPARE(window.keptFile(soundGroup), worse);
        QCOMPARE(soundWorse->checkState(1), Qt::Checked);
        // The kept file cannot be ticked, here or in another group.
        tree->setCurrentItem(tagsWorse, 0);
        QTest::keyClick(tree, Qt::Key_Space);
        QCOMPARE(tagsWorse->checkState(0), Qt::Unchecked);
        // The better file is still kept by its tags group, so it cannot be ticked either...
        tree->setCurrentItem(soundBetter, 0);
        QTest::keyClick(tree, Qt::Key_Space);
        QCOMPARE(soundBetter->checkState(0), Qt::Unchecked);
        // ...until that group keeps the other one too.
        tree->setCurrentItem(tagsWorse, 1);
        QTest::keyClick(tree, Qt::Key_Space);
        tree->setCurrentItem(soundBetter, 0);
        QTest::keyClick(tree, Qt::Key_Space);
        QCOMPARE(soundBetter->checkState(0), Qt::Checked);
        QCOMPARE(tagsBetter->checkState(0), Qt::Checked);
        QVERIFY(window.tickedFiles().contains(better));
        QVERIFY(!window.tickedFiles().contains(worse));
        // "残す以外をすべてチェック" follows the choice.
        click(&window, "DuplicatesTickCopies");
        QVERIFY(!window.tickedFiles().contains(worse));
        QVERIFY(window.tickedFiles().contains(better));
    }

    // "キャンセル" stops a search that is under way; what it learnt is kept,
    // and the next search finishes.
    void aSearchIsCancelled()
    {
        FakePrompts prompts;
        QTemporaryDir home, music;
        QStringList files;
        for (int copy = 0; copy < 10; ++copy) {
            const QString folder = music.filePath(QStringLiteral("c%1/").arg(copy));
            QDir().mkpath(folder);
            for (const QString &f : m_lib.all()) {
                files << folder + QFileInfo(f).fileName();
                QVERIFY(QFile::copy(f, files.last()));
            }
        }
        const QString cacheFile = home.filePath(QStringLiteral("vireo.dup"));
        DuplicatesWindow window(services(files, cacheFile), prompts);
        window.show();
        QSignalSpy finished(&window, &DuplicatesWindow::searchFinished);
        QVERIFY(window.startSearch());
        auto *progress = window.findChild<QProgressBar *>(QStringLiteral("DuplicatesProgress"));
        QVERIFY(progress->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(progress->value() > 0, 60000);
        click(&window, "DuplicatesCancel");
        QTRY_VERIFY_WITH_TIMEOUT(!window.searching(), 60000);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toString(), QStringLiteral("重複ファイルの検索を中止しました"));
        QCOMPARE(window.tree()->topLevelItemCount(), 0);
        QVERIFY(!progress->isVisible());
        // The cache holds the fingerprints made before the cancel, and only those.
        duplicates::DuplicateCache learnt;
        learnt.load(cacheFile);
        int printed = 0;
        for (const QString &f : std::as_const(files)) {
            const FileStat st = statFile(f);
            const duplicates::CachedFile *e = learnt.find(f, st.size, st.mtimeNs);
            printed += e && e->print == duplicates::CachedFile::Print::Made ? 1 : 0;
        }
        QVERIFY(printed > 0);
        QVERIFY2(printed < files.size() / 2, qPrintable(QString::number(printed)));

        click(&window, "DuplicatesSearch");
        QTRY_VERIFY_WITH_TIMEOUT(!window.searching(), 120000);
        QVERIFY(!window.outcome().cancelled);
        QVERIFY(window.tree()->topLevelItemCount() > 0);
    }

private:
    QString path(const char *role) const { return m_current + QString::fromLatin1(role) + QStringLiteral(".mp3"); }
    void copyLibraryTo(const QString &music)
    {
        m_current = music + QStringLiteral("dups/");
        QDir().mkpath(m_current);
        for (const QString &f : m_lib.all())
            QVERIFY(QFile::copy(f, m_current + QFileInfo(f).fileName()));
    }

    // The window's services over files as they are (no library, no undo);
    // the second recording's copies with their artist and title.
    DuplicatesWindow::Services services(const QStringList &files, const QString &cacheFile) const
    {
        const QMap<QString, QPair<QString, QString>> tags{
            {m_lib["s2_192"], {QStringLiteral("カタカナ"), QStringLiteral("うた")}},
            {m_lib["s2_96"], {QStringLiteral("ｶﾀｶﾅ"), QStringLiteral("ウタ")}},
            {m_lib["s3"], {QStringLiteral("かたかな"), QStringLiteral(" ウ タ ")}},
        };
        DuplicatesWindow::Services s;
        s.tracks = [files, tags] {
            QList<duplicates::TrackInput> inputs;
            for (const QString &f : files) {
                duplicates::TrackInput in;
                in.path = f;
                in.artist = tags.value(f).first;
                in.title = tags.value(f).second;
                inputs.append(in);
            }
            return inputs;
        };
        s.cacheFile = cacheFile;
        return s;
    }

    QTemporaryDir m_dataHome, m_music;
    vireo::test::DuplicateLibrary m_lib;
    QString m_current;
};

QTEST_MAIN(DuplicatesWindowTest)
#include "DuplicatesWindowTest.moc"
