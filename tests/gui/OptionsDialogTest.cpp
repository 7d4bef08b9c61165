// The options dialog "環境設定" through real clicks: the page of each
// opening command, OK taking the fields back, the genre flag, cancel
// discarding the compilation removal, presets with "適用".
#include "gui/options/OptionsController.h"
#include "gui/options/OptionsDialog.h"

#include "gui/shell/StoreAccess.h"

#include "core/library/LibraryStore.h"
#include "core/settings/ProfileFile.h"
#include "core/settings/SettingsCatalogue.h"
#include "core/platform/Paths.h"
#include "tests/gui/helpers/FakePrompts.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace vireo;
using namespace vireo::gui;

class OptionsDialogTest : public QObject {
    Q_OBJECT

    struct Library : StoreAccess {
        TID3TagUseful *library = nullptr;
        TID3TagUseful *store() const override { return library; }
    };

    // One fresh environment per test. Members are built in declaration order: the temporary home,
    // then the settings store, then the rest. The library and controller are created in the
    // constructor once those exist.
    struct Setup {
        vireo::test::TempProgramFolder home;
        std::unique_ptr<TRegManager> store = makeSettingsStore();
        MainWindowSettings settings;
        std::unique_ptr<TID3TagUseful> library;
        Library access;
        vireo::gui::test::FakePrompts prompts;
        QWidget window;
        std::unique_ptr<OptionsController> options;
        // Collects every `optionsApplied` payload, so tests can count the applies and inspect the
        // flags of the last one.
        QList<OptionsOutcome> outcomes;
        Setup()
        {
            library = std::make_unique<TID3TagUseful>(programPath(u""));
            library->setSaveCachesOnDestroy(false);
            access.library = library.get();
            // The store getter captures `this`. Setup holds a QWidget, so it can be neither copied
            // nor moved, and `this` stays valid.
            options = std::make_unique<OptionsController>(access, [this] { return store.get(); }, settings, prompts, &window);
            QObject::connect(options.get(), &OptionsController::optionsApplied,
                             [this](const OptionsOutcome &o) { outcomes << o; });
        }
        template <typename W> W *find(const char *name)
        {
            return options->dialog()->findChild<W *>(QString::fromLatin1(name));
        }
        // Opens the dialog on a page, runs `act` inside it, then presses OK or cancel.
        bool run(int page, const std::function<void()> &act, bool ok)
        {
            // Queued before `open` so that it runs inside the modal dialog. `act` is copied into
            // the closure, and the OK or cancel click follows it.
            QTimer::singleShot(0, [this, act, ok] {
                act();
                QTest::mouseClick(find<QPushButton>(ok ? "OKBtn" : "CancelBtn"), Qt::LeftButton);
            });
            // Returns what `open` reports: true when the dialog was closed with OK, false when it
            // was cancelled.
            return options->open(page);
        }
    };

private slots:
    // Each row's tag is a page caption and its value is the tab index passed to `open`, from 0 to
    // 4.
    void openingCommandChoosesThePage_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("デフォルトフォルダ設定") << 0;
        QTest::newRow("MP3再生ソフト設定") << 1;
        QTest::newRow("UI設定") << 2;
        QTest::newRow("表示設定") << 3;
        QTest::newRow("その他設定") << 4;
    }
    void openingCommandChoosesThePage()
    {
        QFETCH(int, page);
        Setup s;
        int shown = -1;
        // Cancel makes `run` return false. The tab index is read while the dialog is still open.
        QVERIFY(!s.run(page, [&] { shown = s.find<QTabWidget>("PageControl1")->currentIndex(); }, false));
        QCOMPARE(shown, page);
        QCOMPARE(s.options->dialog()->windowTitle(), QStringLiteral("環境設定"));
    }

    void okTakesTheFieldsBack()
    {
        Setup s;
        const bool accepted = s.run(0, [&] {
            auto *dir = s.find<QLineEdit>("Edit_MP3Dir");
            // `keyClicks` types at the cursor, so the field is emptied first to keep the old
            // folder from prefixing the new text.
            dir->clear();
            QTest::keyClicks(dir, QStringLiteral("/home/u/Music"));
            s.find<QCheckBox>("CheckBox_FirstCache")->setChecked(true);
            s.find<QRadioButton>("Radio_ID3v1")->setChecked(true);
            s.find<QCheckBox>("CheckBox_GenreCode")->setChecked(false);
            s.find<QRadioButton>("Radio_ProxyManual")->setChecked(true);
            s.find<QLineEdit>("Edit_ProxyPort")->setText(QStringLiteral("3128"));
            s.find<QCheckBox>("CheckBox_SourceDeezer")->setChecked(false);
        }, true);
        QVERIFY(accepted);
        // The folder comes back with a trailing slash appended.
        QCOMPARE(s.settings.musicFolder, QStringLiteral("/home/u/Music/"));
        // Each checkbox or radio reaches both the settings struct and the live library.
        QVERIFY(s.settings.cacheOnly && s.library->CacheOnly());
        QVERIFY(!s.settings.preferV2 && !s.library->PreferV2());
        QVERIFY(!s.settings.genreCodeInText && !s.library->GenreCodeInText());
        // The manual proxy radio is stored as 2.
        QCOMPARE(s.settings.proxyUse, 2);
        QCOMPARE(s.settings.proxyPort, QStringLiteral("3128"));
        QCOMPARE(s.outcomes.size(), 1);
        // No genre was touched, so the single outcome asks for no tree rebuild.
        QVERIFY(!s.outcomes[0].rebuildTrees);
        // V2DefaultCharCode and the search sources reach the file at once;
        // the other settings wait for the save at shutdown.
        const QString ini = s.store->IniFileName;
        // The values are read straight from the ini file, so these two keys must already have been
        // written when OK was pressed.
        QCOMPARE(readProfileString(ini, u"MP3Param", u"V2DefaultCharCode", {}), QStringLiteral("0"));
        QCOMPARE(readProfileString(ini, u"MP3Param", u"CoverSearchSources", {}), QStringLiteral("mb"));
        // The "unset" default proves MP3Dir is still absent from the file.
        QCOMPARE(readProfileString(ini, u"MP3Param", u"MP3Dir", QStringLiteral("unset")), QStringLiteral("unset"));
    }

    void cancelChangesNothing()
    {
        Setup s;
        const MainWindowSettings before = s.settings;
        QVERIFY(!s.run(0, [&] { s.find<QLineEdit>("Edit_MP3Dir")->setText(QStringLiteral("/x")); }, false));
        QVERIFY(s.settings == before);
        QVERIFY(s.outcomes.isEmpty());
        // Cancel leaves even the ini file uncreated.
        QVERIFY(!QFile::exists(s.store->IniFileName));
    }

    void untickedGenreRebuildsTheTrees()
    {
        Setup s;
        QVERIFY(s.run(3, [&] {
            auto *list = s.find<QListWidget>("CheckListBox1");
            // An exact match must find just one "Rock" item before it is unticked.
            const auto rock = list->findItems(QStringLiteral("Rock"), Qt::MatchExactly);
            QCOMPARE(rock.size(), 1);
            rock[0]->setCheckState(Qt::Unchecked);
        }, true));
        // The unticked genre lands in `hiddenGenres`, and the outcome flags a tree rebuild.
        QCOMPARE(s.settings.hiddenGenres, QStringList{QStringLiteral("Rock")});
        QVERIFY(s.outcomes.last().rebuildTrees);
        // Opened and confirmed again without a click: no rebuild.
        QVERIFY(s.run(3, [] {}, true));
        QVERIFY(!s.outcomes.last().rebuildTrees);
        QCOMPARE(s.settings.hiddenGenres, QStringList{QStringLiteral("Rock")});
    }

    void compilationRemovalIsKeptOnlyByOk()
    {
        Setup s;
        QVERIFY(s.library->AddCompilation(QStringLiteral("Best Of")).ok());
        // Used for both openings. On the second opening it again finds one entry, which shows that
        // the cancelled removal was not kept in the library.
        auto removeFirst = [&] {
            auto *list = s.find<QListWidget>("ListBox_Compilation");
            QCOMPARE(list->count(), 1);
            list->setCurrentRow(0);
            QTest::mouseClick(s.find<QPushButton>("Btn_CompilationDelete"), Qt::LeftButton);
            QCOMPARE(list->count(), 0);
        };
        // Cancel: the entry reappears in the library's list.
        QVERIFY(!s.run(3, removeFirst, false));
        QCOMPARE(s.library->Compilations(), QStringList{QStringLiteral("Best Of")});
        QVERIFY(s.run(3, removeFirst, true));
        QVERIFY(s.library->Compilations().isEmpty());
        // OK: the library is empty, and the outcome reports the change.
        QVERIFY(s.outcomes.last().compilationsChanged);
    }

    void whiteOnBlackAppliedToTheTrackListOnly()
    {
        Setup s;
        const MainWindowSettings before = s.settings;
        int applied = 0;
        // The lambda counts every `uiApplied` emission and expects it to target the track list
        // only, not the trees.
        connect(s.options.get(), &OptionsController::uiApplied, this, [&](bool trackList, bool trees) {
            ++applied;
            QVERIFY(trackList);
            QVERIFY(!trees);
        });
        QVERIFY(!s.run(2, [&] {
            // With this box unticked, the preset is expected to reach the track list and not the
            // trees.
            s.find<QCheckBox>("CheckBox_ApplyArtist")->setChecked(false);
            QTest::mouseClick(s.find<QPushButton>("Btn_Preset0"), Qt::LeftButton); // 白/黒
            QTest::mouseClick(s.find<QPushButton>("Btn_UISet"), Qt::LeftButton);
            // After "適用", the current sample matches the new one.
            QCOMPARE(s.options->dialog()->currentSample(), s.options->dialog()->newSample());
        }, false)); // cancelled, yet "適用" has taken effect
        // Exactly one apply happened, and it survived the cancel.
        QCOMPARE(applied, 1);
        QCOMPARE(s.settings.trackListFont.color, colors::White);
        QCOMPARE(s.settings.trackListColor, colors::Black);
        // The tree and row colors are left as they were before the dialog opened.
        QVERIFY(s.settings.treeColor == before.treeColor);
        QVERIFY(s.settings.rowColor1 == before.rowColor1);
    }

    void fieldCommands()
    {
        Setup s;
        QVERIFY(!s.run(1, [&] {
            auto *player = s.find<QLineEdit>("Edit_Player");
            // The first play radio disables the player path field, and the second re-enables it.
            s.find<QRadioButton>("Radio_Play0")->click();
            QVERIFY(!player->isEnabled());
            s.find<QRadioButton>("Radio_Play1")->click();
            QVERIFY(player->isEnabled());
            QTest::keyClicks(player, QStringLiteral("x"));
            // Typing into the field leaves the second radio checked.
            QVERIFY(s.find<QRadioButton>("Radio_Play1")->isChecked());
            auto *fav = s.find<QLineEdit>("Edit_FavDir");
            fav->setText(QStringLiteral("/lists"));
            // `setText` does not emit `editingFinished`, so it is emitted by hand to trigger the
            // normalisation that appends "/".
            emit fav->editingFinished();
            QCOMPARE(fav->text(), QStringLiteral("/lists/"));
        }, false));
    }
};

QTEST_MAIN(OptionsDialogTest)
#include "OptionsDialogTest.moc"
