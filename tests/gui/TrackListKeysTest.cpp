// The track list's keys and its play commands over the desktop's opener:
// the context menu's shortcuts answer while the list has the focus (Ctrl+C
// puts the files, not a cell, on the clipboard), and a play command whose
// opener is missing or fails says what to install and offers the built-in
// player for the same tracks.
#include "core/playback/PlayListPlayer.h"
#include "gui/app/AppServices.h"
#include "gui/app/VireoMainForm.h"
#include "gui/fileops/CopyTab.h"
#include "gui/fileops/FileOpsCommands.h"
#include "gui/playback/PlaybackServices.h"
#include "tests/gui/helpers/GuiFixture.h"
#include "tests/gui/helpers/UserInput.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QMessageBox>
#include <QMimeData>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

using namespace vireo;
using namespace vireo::gui;
using namespace vireo::gui::test;

namespace {

// An xdg-open of the test's own on PATH: it keeps the playlist it was given
// and ends with `status` (3 is xdg-open's "no method available").
void fakeOpener(const QString &folder, const QString &record, int status)
{
    const QString script = folder + "/xdg-open";
    vireo::test::writeFile(script, QStringLiteral("#!/bin/sh\n/bin/cat \"$1\" > '%1'\n%2exit %3\n")
                                       .arg(record, status ? QStringLiteral("echo \"xdg-open: no method available for opening '$1'\" >&2\n") : QString())
                                       .arg(status)
                                       .toUtf8());
    QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
}

void focusList(TVireoMainForm &form)
{
    QApplication::setActiveWindow(&form);
    QTableView *list = form.trackArea().ListView_MAIN;
    list->setFocus();
    QTRY_VERIFY(list->hasFocus());
}

} // namespace

class TrackListKeysTest : public QObject {
    Q_OBJECT

    QByteArray m_path;

private slots:
    void initTestCase()
    {
        m_path = qgetenv("PATH");
        qputenv("VIREO_AUDIO_SINK", "fakesink sync=true");
    }
    void cleanup() { qputenv("PATH", m_path); }

    void shortcutsAnswerWhileTheListHasTheFocus()
    {
        QTemporaryDir bin;
        GuiFixture fx;
        const QString played = fx.programFolder() + "played.m3u";
        fakeOpener(bin.path(), played, 0);
        qputenv("PATH", QFile::encodeName(bin.path()) + ':' + m_path);
        TVireoMainForm &form = fx.start();
        WindowParts w = parts(form);
        w.menus.showAll->trigger();
        QTableView *list = w.area.ListView_MAIN;
        list->selectRow(2);
        focusList(form);
        const QString third = form.services().store() ? list->model()->index(2, 5).data().toString() : QString();

        // Ctrl+P: the selected track to the player (the desktop's opener here).
        QTest::keyClick(list, Qt::Key_P, Qt::ControlModifier);
        QTRY_VERIFY(QFileInfo(played).size() > 0);
        QCOMPARE(vireo::test::readFile(played).count(".mp3"), 1);
        QFile::remove(played);
        // Ctrl+Alt+A: every row.
        QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
        QTRY_VERIFY(QFileInfo(played).size() > 0);
        QCOMPARE(vireo::test::readFile(played).count(".mp3"), list->model()->rowCount());
        // Ctrl+L: handed to a running player; none answers here, which is said
        // (with the built-in player offered; "No" leaves it).
        QSignalSpy added(w.area.ctxAddToPlayList, &QAction::triggered);
        QString told;
        QVERIFY(whenModal([&] { QTest::keyClick(list, Qt::Key_L, Qt::ControlModifier); },
                          [&](QWidget *box) {
                              auto *m = qobject_cast<QMessageBox *>(box);
                              QVERIFY(m);
                              told = m->text();
                              QTest::mouseClick(m->button(QMessageBox::No), Qt::LeftButton);
                          }));
        QCOMPARE(added.size(), 1);
        QVERIFY2(told.contains(QStringLiteral("追加できませんでした")), qPrintable(told));
        focusList(form);
        // Ctrl+Alt+C: the selection to the copy list.
        QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(form.fileOps().tab().findChild<QTreeView *>("ListView_Select")->model()->rowCount(), 1);
        // Ctrl+C: the selected file, not the text of a cell.
        QApplication::clipboard()->clear();
        QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
        const QMimeData *copied = QApplication::clipboard()->mimeData();
        QVERIFY(copied && copied->hasUrls());
        QCOMPARE(copied->urls().size(), 1);
        QVERIFY(copied->urls().first().toLocalFile().endsWith(".mp3"));
        QVERIFY(copied->text() != third);
    }

    void missingOrFailingOpenerIsToldAndTheBuiltInPlayerOffered()
    {
        QTemporaryDir bin;
        GuiFixture fx;
        const QString played = fx.programFolder() + "played.m3u";
        TVireoMainForm &form = fx.start();
        WindowParts w = parts(form);
        w.menus.showAll->trigger();
        PlayListPlayer &builtIn = form.services().playback()->playList();

        // No opener at all: the package to install is named; "No" leaves it.
        qputenv("PATH", QFile::encodeName(bin.path()));
        QString told;
        QVERIFY(whenModal([&] { form.playerBar().allPlay->trigger(); },
                          [&](QWidget *box) {
                              auto *m = qobject_cast<QMessageBox *>(box);
                              QVERIFY(m);
                              told = m->text();
                              QTest::mouseClick(m->button(QMessageBox::No), Qt::LeftButton);
                          }));
        QVERIFY2(told.contains("xdg-utils") && told.contains("xdg-open"), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("内蔵プレイヤー")), qPrintable(told));
        QVERIFY(builtIn.rows().isEmpty());

        // An opener that finds no program for playlists: what is wrong and
        // what to do are said in Japanese (the opener's own words go to the
        // log only), and "Yes" plays the same tracks in the built-in player.
        fakeOpener(bin.path(), played, 3);
        QVERIFY(whenModal([&] { form.playerBar().allPlay->trigger(); },
                          [&](QWidget *box) {
                              auto *m = qobject_cast<QMessageBox *>(box);
                              QVERIFY(m);
                              told = m->text();
                              QTest::mouseClick(m->button(QMessageBox::Yes), Qt::LeftButton);
                          }));
        QVERIFY2(told.contains(QStringLiteral("開くアプリケーションが設定されていません")), qPrintable(told));
        QVERIFY2(!told.contains("no method available"), qPrintable(told));
        QCOMPARE(int(builtIn.rows().size()), w.area.ListView_MAIN->model()->rowCount());
        QCOMPARE(builtIn.playingMark(), 0);
        QVERIFY(w.layout.lowerPanelOpen());
        builtIn.stop();

        // An opener that works says nothing.
        fakeOpener(bin.path(), played, 0);
        QVERIFY(!whenModal([&] { form.playerBar().allPlay->trigger(); }, [](QWidget *) {}));
        QTRY_VERIFY(QFileInfo(played).size() > 0);
    }
};

int main(int argc, char **argv)
{
    useOffscreenScreen(1280, 900);
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    TrackListKeysTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "TrackListKeysTest.moc"
