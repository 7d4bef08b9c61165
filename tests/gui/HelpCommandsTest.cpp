// The help menu: "目次" opens the manual installed with the program in the
// desktop's browser, "ﾄﾋﾟｯｸの検索" finds its sections as words are typed and
// opens the chosen one at its heading; without a manual or an opener the
// user is told what is missing. The project's page stays the fallback.
#include "gui/help/HelpCommands.h"
#include "gui/help/ManualSearchDialog.h"
#include "tests/gui/helpers/FakePrompts.h"
#include "tests/gui/helpers/UserInput.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace vireo;
using namespace vireo::gui;
using namespace vireo::gui::test;

namespace {

// The help commands over real actions, opening nothing but recording what
// they would have handed to the desktop.
struct Help {
    FakePrompts prompts;
    QWidget window;
    QAction contents, search, about;
    QDialog aboutBox;
    HelpCommands commands{prompts, &window};
    QList<QUrl> opened;
    QTemporaryDir runtime;

    Help()
    {
        commands.setRedirectFile(runtime.filePath("forward.html"));
        commands.setOpener([this](const QUrl &u) {
            opened << u;
            return Result::success();
        });
        commands.connectActions(&contents, &search, &about, &aboutBox);
    }
};

} // namespace

class HelpCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void helpPage_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<bool>("opens");
        QTest::newRow("none") << QString() << false;
        QTest::newRow("blank") << QStringLiteral("  ") << false;
        QTest::newRow("web page") << QStringLiteral("https://example.org/vireo#readme") << true;
        QTest::newRow("not http") << QStringLiteral("file:///etc/passwd") << false;
        QTest::newRow("no host") << QStringLiteral("https://") << false;
    }
    void helpPage()
    {
        QFETCH(QString, configured);
        QFETCH(bool, opens);
        QCOMPARE(!vireo::gui::helpPage(configured).isEmpty(), opens);
        QCOMPARE(programVersion(), QStringLiteral(VIREO_VERSION));
    }

    // A run from the build tree finds the manual the build copied there.
    void contentsOpenTheManual()
    {
        Help h;
        QVERIFY2(!h.commands.manualFile().isEmpty(), "no manual beside the build");
        QVERIFY(h.contents.isEnabled());
        QVERIFY(h.search.isEnabled());
        h.contents.trigger();
        QCOMPARE(h.opened.size(), 1);
        QVERIFY(h.opened.first().isLocalFile());
        QCOMPARE(h.opened.first().toLocalFile(), h.commands.manualFile());
        QVERIFY(h.prompts.shown.isEmpty());
    }

    void searchListsSectionsAndOpensTheChosenOne()
    {
        Help h;
        QStringList titles;
        QString count;
        const bool opened =
            whenModal([&] { h.search.trigger(); },
                      [&](QWidget *window) {
                          auto *dialog = qobject_cast<ManualSearchDialog *>(window);
                          QVERIFY(dialog);
                          QCOMPARE(dialog->windowTitle(), QStringLiteral("ﾄﾋﾟｯｸの検索"));
                          QVERIFY(dialog->wordsEdit()->hasFocus() || dialog->wordsEdit()->isVisible());
                          QCOMPARE(dialog->hitList()->count(), 0);
                          QVERIFY(!dialog->openButton()->isEnabled());
                          typeText(dialog->wordsEdit(), QStringLiteral("ﾀｸﾞ変換"));
                          for (int i = 0; i < dialog->hitList()->count(); ++i)
                              titles << dialog->hitList()->item(i)->text().section(u'\n', 0, 0);
                          count = dialog->countLabel()->text();
                          // A picture for a person to look at, in the build folder.
                          QVERIFY(dialog->grab().save(QStringLiteral(VIREO_BINARY_DIR "/manual-search.png")));
                          QVERIFY(dialog->openButton()->isEnabled());
                          QTest::keyClick(dialog->wordsEdit(), Qt::Key_Return); // the best hit
                      });
        QVERIFY(opened);
        QVERIFY2(!titles.isEmpty() && titles.first() == QStringLiteral("タグ変換"), qPrintable(titles.join(u',')));
        QCOMPARE(count, QStringLiteral("%1 件").arg(titles.size()));
        QCOMPARE(h.opened.size(), 1);
        // The browser is given a page that forwards to the section's heading.
        const QString forward = h.opened.first().toLocalFile();
        QCOMPARE(forward, h.runtime.filePath("forward.html"));
        const QString page = QString::fromUtf8(vireo::test::readFile(forward));
        QVERIFY(
            page.contains(QUrl::fromLocalFile(h.commands.manualFile()).toString(QUrl::FullyEncoded) + "#tag-tools"));

        // Another section picked from the list with the keyboard; "閉じる" opens nothing.
        QVERIFY(whenModal([&] { h.search.trigger(); },
                          [&](QWidget *window) {
                              auto *dialog = qobject_cast<ManualSearchDialog *>(window);
                              typeText(dialog->wordsEdit(), QStringLiteral("パターン"));
                              QVERIFY(dialog->hitList()->count() >= 2);
                              QTest::keyClick(dialog->wordsEdit(), Qt::Key_Down);
                              QVERIFY(dialog->hitList()->hasFocus() || !dialog->isActiveWindow());
                              dialog->hitList()->setCurrentRow(1);
                              QTest::mouseClick(dialog->openButton(), Qt::LeftButton);
                          }));
        QCOMPARE(h.opened.size(), 2);
        QVERIFY(whenModal([&] { h.search.trigger(); },
                          [&](QWidget *window) {
                              typeText(qobject_cast<ManualSearchDialog *>(window)->wordsEdit(), QStringLiteral("タグ"));
                              QTest::mouseClick(window->findChild<QPushButton *>("ManualClose"), Qt::LeftButton);
                          }));
        QCOMPARE(h.opened.size(), 2);
    }

    // Without a manual or without an opener the user learns what is missing.
    void missingManualOrOpenerIsTold()
    {
        if (!vireo::gui::helpPage().isEmpty())
            QSKIP("this build opens its project page instead");
        Help h;
        h.commands.setManualFile(QString());
        h.contents.trigger();
        QVERIFY(!whenModal([&] { h.search.trigger(); }, [](QWidget *) {}));
        QVERIFY(h.opened.isEmpty());
        QCOMPARE(h.prompts.errors.size(), 2);
        QVERIFY(h.prompts.errors.first().contains(QStringLiteral("マニュアルが見つかりません")));
        QVERIFY(h.prompts.errors.first().contains(QStringLiteral("share/vireo/manual")));

        Help failing;
        failing.commands.setOpener([](const QUrl &) {
            return Result::failure(ErrorCode::NotFound, QStringLiteral("xdg-utils をインストールしてください"));
        });
        failing.contents.trigger();
        QCOMPARE(failing.prompts.errors, QStringList{QStringLiteral("xdg-utils をインストールしてください")});
    }
};

QTEST_MAIN(HelpCommandsTest)
#include "HelpCommandsTest.moc"
