// The music folders on the options dialog's first page: MP3Dir in its field,
// the further folders in a list with "追加" and "削除", taken back on "OK".
#include "gui/options/OptionsController.h"
#include "gui/options/OptionsDialog.h"
#include "gui/shell/StoreAccess.h"

#include "core/library/LibraryStore.h"
#include "core/platform/Paths.h"
#include "core/settings/SettingsCatalogue.h"
#include "tests/gui/helpers/FakePrompts.h"
#include "tests/support/TestSupport.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace vireo;
using namespace vireo::gui;

class MusicFoldersOptionsTest : public QObject {
    Q_OBJECT

    struct Library : StoreAccess {
        TID3TagUseful *library = nullptr;
        TID3TagUseful *store() const override { return library; }
    };

private slots:
    void addAndRemoveFurtherFolders()
    {
        // Declared first so it is destroyed last, after the settings store, library and controller
        // built below it.
        vireo::test::TempProgramFolder home;
        auto settingsStore = makeSettingsStore();
        MainWindowSettings settings;
        settings.musicFolder = QStringLiteral("/music/");
        settings.moreMusicFolders = {QStringLiteral("/usb/"), QStringLiteral("/nas/")};
        TID3TagUseful library(programPath(u""));
        // Stops the library from writing caches when this test's stack copy goes out of scope.
        library.setSaveCachesOnDestroy(false);
        Library access;
        access.library = &library;
        vireo::gui::test::FakePrompts prompts;
        QWidget window;
        // The store is handed over as a getter so the controller fetches it on demand; `settings`
        // is passed by reference, and the checks after `open` read the values the controller
        // writes back into it.
        OptionsController options(access, [&] { return settingsStore.get(); }, settings, prompts, &window);
        // The pointer argument only carries a widget type: `remove_pointer_t` strips it back to
        // the class, and `findChild` searches the dialog for that class by object name.
        auto find = [&](auto *type, const char *name) {
            return options.dialog()->findChild<std::remove_pointer_t<decltype(type)> *>(QString::fromLatin1(name));
        };
        // The fake chooser answers the three clicks of "追加" in order: a new folder, MP3Dir without
        // its trailing slash, and a folder already listed.
        prompts.folders = {QStringLiteral("/extra"), QStringLiteral("/music"), QStringLiteral("/usb/")};
        QStringList shown;
        // `open` blocks in the modal dialog's event loop, so the clicks are queued with a zero
        // timer and run once that loop is spinning.
        QTimer::singleShot(0, [&] {
            auto *list = find(static_cast<QListWidget *>(nullptr), "ListBox_MusicFolders");
            auto *add = find(static_cast<QPushButton *>(nullptr), "Btn_AddMusicFolder");
            auto *remove = find(static_cast<QPushButton *>(nullptr), "Btn_RemoveMusicFolder");
            // A failing QVERIFY here only returns from this lambda, not from the test method.
            QVERIFY(list && add && remove);
            for (int i = 0; i < list->count(); ++i)
                shown << list->item(i)->text();
            // A new folder is added; MP3Dir itself and a folder already
            // listed are not listed twice.
            for (int i = 0; i < 3; ++i)
                QTest::mouseClick(add, Qt::LeftButton);
            // Row 0 is "/usb/", so after the adds the list goes from [/usb/, /nas/, /extra/] to
            // [/nas/, /extra/].
            list->setCurrentRow(0);
            QTest::mouseClick(remove, Qt::LeftButton);
            QTest::mouseClick(find(static_cast<QPushButton *>(nullptr), "OKBtn"), Qt::LeftButton);
        });
        // `open` returns true here because the dialog is closed with OK.
        QVERIFY(options.open(0));
        // The chooser starts at MP3Dir.
        QCOMPARE(prompts.folderStarts, QStringList(3, QStringLiteral("/music/")));
        QCOMPARE(shown, (QStringList{QStringLiteral("/usb/"), QStringLiteral("/nas/")}));
        // The added folder is stored as "/extra/" with a trailing slash, and the removed "/usb/"
        // is gone.
        QCOMPARE(settings.moreMusicFolders, (QStringList{QStringLiteral("/nas/"), QStringLiteral("/extra/")}));
        // `musicFoldersOf` yields MP3Dir first, followed by the further folders in list order.
        QCOMPARE(musicFoldersOf(settings.musicFolder, settings.moreMusicFolders),
                 (QStringList{QStringLiteral("/music/"), QStringLiteral("/nas/"), QStringLiteral("/extra/")}));
    }
};

QTEST_MAIN(MusicFoldersOptionsTest)
#include "MusicFoldersOptionsTest.moc"
