/*
 * Builds the main window's controllers, wires the menu and context-menu actions to them, and
 * supplies the step overrides that AppLifecycle calls back into. The constructor's order matters:
 * controllers first, then commands, then the lifecycle, whose steps use both. One
 * MainWindowSettings object, owned here, carries the settings both ways. applySettings pushes it
 * into the controllers and the session, and collectSettings pulls their current state back before
 * the options dialog opens and before a save. Several services get lambdas that read the settings,
 * the store or the players at call time, because the store and the players may only exist once
 * start-up steps have run.
 */
#include "gui/app/VireoMainForm.h"

#include "core/app/AppSession.h"
#include "core/library/LibraryStore.h"
#include "core/platform/Paths.h"
#include "core/settings/MainWindowSettings.h"
#include "gui/app/AboutBox.h"
#include "gui/coverart/CoverSearchCommand.h"
#include "gui/covers/CoverStripController.h"
#include "gui/duplicates/DuplicatesCommand.h"
#include "gui/editing/EditingCommands.h"
#include "gui/fileinfo/FileInfoController.h"
#include "gui/fileinfo/FileInfoPanel.h"
#include "gui/fileops/CopyTab.h"
#include "gui/fileops/CsvExportCommand.h"
#include "gui/fileops/SendToMenu.h"
#include "gui/help/HelpCommands.h"
#include "gui/library/LiveLibrary.h"
#include "gui/options/OptionsController.h"
#include "gui/playback/PlayListPage.h"
#include "gui/playback/PlaybackServices.h"
#include "gui/playback/ReplayGainCommand.h"
#include "gui/playlists/PlaylistTabController.h"
#include "gui/shell/CoverStripWidgets.h"
#include "gui/shell/DragAndDrop.h"
#include "gui/shell/LowerPanelWidgets.h"
#include "gui/shell/MainMediator.h"
#include "gui/shell/MainTexts.h"
#include "gui/shell/MenuWidgets.h"
#include "gui/shell/PlayerBarWidgets.h"
#include "gui/shell/Prompts.h"
#include "gui/shell/TrackAreaWidgets.h"
#include "gui/shell/TreePanelWidgets.h"
#include "gui/tagtools/TagToolsCommand.h"
#include "gui/textfix/TextfixCommand.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QTimer>
#include <QToolBar>

namespace vireo::gui {

TVireoMainForm::TVireoMainForm(AppServices &services, Prompts &prompts, QWidget *parent)
    : QMainWindow(parent), app(services), m_prompts(prompts), m_settings(std::make_unique<MainWindowSettings>())
{
    setObjectName(QStringLiteral("VireoMainForm"));
    setWindowTitle(text::kAppTitle);
    createControllers();
    connectCommands();
    // The lifecycle is made only after every controller exists, because its steps (loadSettings,
    // makeRemotePlayer and the others below) call straight into them.
    m_lifecycle = std::make_unique<AppLifecycle>(app.session(), static_cast<LifecycleSteps &>(*this));
    m_lifecycle->startUp(programFolder());
    // From here on changes under the music folders reach the views as they happen.
    m_live->start();
    if (!m_startupProblems.isEmpty()) // after the window is shown
        QTimer::singleShot(0, this, [this] { m_prompts.warn(this, m_startupProblems.join(u"\n\n")); });
}

TVireoMainForm::~TVireoMainForm()
{
    // The same three steps as closeEvent, so a window destroyed without a close still stops its
    // scan and tag-tool work before the shutdown sequence runs.
    m_scans->stopForShutdown();
    m_tagTools->stopForShutdown();
    // A failed settings save was shown by its step already.
    static_cast<void>(m_lifecycle->shutDown());
}

// Each controller makes and owns its region; the window places the regions
// and installs the pages other subsystems bring (see docs/architecture.md).
void TVireoMainForm::createControllers()
{
    // The mediator comes first since nearly every controller below takes it.
    m_mediator = new MainMediator(this);
    m_layout = new LayoutController(this, *m_mediator, this);
    m_trackList = new TrackListController(app, app.views(), *m_mediator, m_images, this, this);
    const PlayerBarWidgets bar = buildPlayerBar(this);
    // trackArea() reads m_trackList's widgets, so the player bar can only be installed after the
    // track list controller exists.
    installPlayerBar(trackArea(), bar);
    m_playback = new PlaybackController(bar, PlaybackController::trackListOf(app.views(), *m_trackList), *m_mediator,
                                        m_prompts, this, this);
    // The toolbar menu lands on the track area's toolbar, which is why the layout's menu is added
    // only now and not when m_layout is made.
    m_layout->addToolbarMenuTo(trackArea().TBXToolbar4);
    m_trees = new TreesController(app.views(), app.session(), *m_mediator, m_images, this, this);
    // treePanel() needs m_trees, hence this line after it; likewise searchPage() below needs
    // m_search.
    m_layout->menus().viewMenu->addAction(treePanel().showCounts);
    m_search = new SearchController(app.views(), *m_mediator, this);
    treePanel().installPage(TreePanelWidgets::SearchPage, searchPage().page);
    // Both regions must exist before the layout can place them side by side.
    m_layout->placeRegions(treePanel().Panel_ArticetList, trackArea().area);
    m_scans = new ScanController(app, app.views(), app.session(), *m_mediator, this, m_prompts, this);
    m_live = new LiveLibrary(app, app.views(), app.session(), *m_mediator, this);
    m_covers = new covers::CoverStripController(app.views(), *m_mediator, coverStrip(), this);
    m_fileInfoPanel = new fileinfo::FileInfoPanel;
    lowerPanel().installPage(LowerPanelWidgets::FileInfoPage, m_fileInfoPanel);
    m_fileInfo = new fileinfo::FileInfoController(*m_fileInfoPanel, app, *m_mediator, m_prompts, this);
    m_playlists = new PlaylistCommands(
        app, app.views(), *m_mediator, *m_trees, *m_trackList, m_images, [this] { return m_settings->playlistFolder; },
        m_prompts, this);
    // The playlist tree belongs to the playlist tab but is shown by the trees controller, so it is
    // handed over once both exist.
    m_trees->installPlaylistTree(m_playlists->tab().tree());
    m_fileOps =
        new FileOpsCommands(this, app.copier(), app, app.browse().table(), *m_trackList, *m_mediator, m_prompts, this);
    lowerPanel().installPage(LowerPanelWidgets::FileCopyPage, &m_fileOps->tab());
    FileDropTarget::installRefusing(this);
    // The commands of the menus, each with the services it works with.
    m_csv = new CsvExportCommand(app, this, m_prompts, this);
    m_editing = new editing::EditingCommands(app, app.views(), *m_mediator, *m_trackList, *m_trees, this, m_prompts);
    m_about = new TAboutBox(this);
    // The settings store exists from start-up on, like the library store.
    const auto settingsStore = [this]() -> TRegManager * { return app.store() ? &app.settings() : nullptr; };
    m_options = new OptionsController(app, settingsStore, *m_settings, m_prompts, this);
    m_coverSearch =
        new CoverSearchCommand({settingsStore, m_settings.get(), &app, m_trackList}, *m_mediator, m_prompts, this);
    m_replayGain = new ReplayGainCommand({&app, m_trackList, &m_editing->journal(), [this] { return app.playback(); }},
                                         *m_mediator, m_prompts, this, this);
    const auto playFile = [this](const QString &path) {
        PlaybackServices *players = app.playback();
        // Before makeRemotePlayer has run there are no players, and the file path comes back as a
        // failure instead of being played.
        if (!players)
            return Result::failure(ErrorCode::Failed, path);
        // The single file becomes a one-entry play list.
        return players->commands().selectPlay({PlayListEntry::fromPath(path)}, {true});
    };
    m_duplicates =
        new DuplicatesCommand({&app, &m_editing->journal(), playFile, [this] { return m_editing->undoLastSave(); }},
                              *m_mediator, m_prompts, this, this);
    // ownMoves: the music folder's watcher takes the program's own moves here once the window has one.
    m_tagTools = new TagToolsCommand(
        {&app, m_trackList, &m_editing->journal(), &app.session(), [this] { return m_settings->playlistFolder; }, {}},
        app.views(), *m_mediator, m_prompts, this, this);
}

// The menu, toolbar and context-menu commands, each to the object that carries it out.
void TVireoMainForm::connectCommands()
{
    MenuWidgets &a = menus();
    // The open-default and check-latest entries do the same thing, as do open-folder and
    // check-folder below.
    connect(a.openDefault, &QAction::triggered, m_scans, &ScanController::openDefaultFolder);
    connect(a.checkLatest, &QAction::triggered, m_scans, &ScanController::openDefaultFolder);
    connect(a.cacheRebuild, &QAction::triggered, m_scans, &ScanController::rebuildCache);
    connect(a.openFolder, &QAction::triggered, m_scans, &ScanController::openChosenFolder);
    connect(a.checkFolder, &QAction::triggered, m_scans, &ScanController::openChosenFolder);
    connect(a.csvOutput, &QAction::triggered, m_csv, &CsvExportCommand::run);
    connect(m_csv, &CsvExportCommand::exported, m_mediator, &MainMediator::showStatus);
    connect(a.showAll, &QAction::triggered, m_trackList, &TrackListController::showWholeLibrary);
    connect(a.selectAll, &QAction::triggered, m_trackList, &TrackListController::selectAll);
    connect(a.exit, &QAction::triggered, this, &QWidget::close);
    (new HelpCommands(m_prompts, this, this))->connectActions(a.helpContents, a.helpSearch, a.about, m_about);
    for (int page = 0; page < a.options.size(); ++page)
        connect(a.options[page], &QAction::triggered, this, [this, page] {
            collectSettings(*m_settings); // the dialog edits a copy of what the window shows now
            m_options->open(page);
        });
    connect(m_options, &OptionsController::optionsApplied, this, [this](const OptionsOutcome &outcome) {
        // OK in the dialog has already written into m_settings, so applying it pushes the new
        // values into every controller, the session and the store.
        applySettings(*m_settings);
        m_live->start(); // the music folders may have changed
        // Either flag alone is enough to rebuild the trees.
        if (outcome.rebuildTrees || outcome.preferenceChanged)
            m_mediator->requestTreesRebuild();
    });
    // A UI-only apply refreshes just the track list and the trees, leaving geometry, layout and
    // the session untouched.
    connect(m_options, &OptionsController::uiApplied, this, [this] {
        m_trackList->applySettings(*m_settings);
        m_trees->applySettings(*m_settings);
    });
    // "直前の保存を取り消す" in the first menu, Ctrl+Z anywhere in the window.
    a.fileMenu->insertAction(a.exit, m_editing->makeUndoAction(this));
    a.toolsMenu->addAction((new TextfixCommand(app, *m_mediator, this, this))->action());
    a.toolsMenu->addAction(m_replayGain->analyseAction());
    a.toolsMenu->addMenu(m_replayGain->playbackMenu());
    a.toolsMenu->addMenu(m_tagTools->menu());
    a.toolsMenu->addAction(m_duplicates->action());
    m_covers->attachVisibilityAction(a.coverArtList);
    m_fileInfoPanel->attachVisibilityAction(a.artworkShow);

    TreePanelWidgets &tp = treePanel();
    // These tree and track context actions start disabled in their widgets and are switched on
    // here only because their handlers are connected below.
    tp.bulkEdit->setEnabled(true);
    connect(tp.bulkEdit, &QAction::triggered, m_editing, &editing::EditingCommands::editShownTracks);
    connect(tp.artistRename, &QAction::triggered, m_editing, &editing::EditingCommands::renameChosenArtist);
    connect(tp.albumRename, &QAction::triggered, m_editing, &editing::EditingCommands::renameChosenAlbum);
    connect(tp.artistAdd, &QAction::triggered, m_editing, &editing::EditingCommands::addArtistNode);
    connect(tp.albumAdd, &QAction::triggered, m_editing, &editing::EditingCommands::addAlbumNode);

    TrackAreaWidgets &area = trackArea();
    for (QAction *c : {area.editTag, area.ctxTagEdit, area.ctxTagBulkEdit, area.makePlaylist, area.ctxAddFavourite,
                       area.ctxOrderedCopy, area.ctxFileCopy, area.ctxDeleteFile})
        c->setEnabled(true);
    connect(area.editTag, &QAction::triggered, m_editing, &editing::EditingCommands::editSelectedTrack);
    connect(area.ctxTagEdit, &QAction::triggered, m_editing, &editing::EditingCommands::editSelectedTrack);
    connect(area.ctxTagBulkEdit, &QAction::triggered, m_editing, &editing::EditingCommands::editSelectedTracks);
    connect(area.makePlaylist, &QAction::triggered, m_playlists, &PlaylistCommands::openEditor);
    connect(area.ctxAddFavourite, &QAction::triggered, m_playlists, &PlaylistCommands::addSelectedToEditor);
    connect(area.ctxOrderedCopy, &QAction::triggered, m_fileOps, &FileOpsCommands::orderedCopy);
    connect(area.ctxFileCopy, &QAction::triggered, m_fileOps, &FileOpsCommands::filesToClipboard);
    connect(area.ctxDeleteFile, &QAction::triggered, m_fileOps, &FileOpsCommands::deleteFiles);
    area.sendTo->addActions(m_fileOps->sendTo().menu()->actions());
    area.addToolMenu(m_tagTools->menu());
}

void TVireoMainForm::applySettings(const MainWindowSettings &s)
{
    // The window geometry is set first, before the regions inside it are sized.
    setGeometry(s.left, s.top, s.width, s.height);
    m_trackList->applySettings(s);
    m_trees->applySettings(s);
    m_layout->applySettings(s);
    m_covers->applySettings(s);
    m_fileInfoPanel->applySettings(s);
    m_editing->setExternalEditor(s.externalTagEditorOn, s.externalTagEditor);
    m_fileOps->sendTo().setup(s.tools, s.toolParams);
    // With no tools configured the whole Send To submenu is greyed out rather than shown empty.
    trackArea().sendTo->menuAction()->setEnabled(m_fileOps->sendTo().hasTools()); // only onto tools that are there
    // The store is followed only once it exists; before makeStore this is skipped.
    if (TID3TagUseful *store = app.store())
        store->followSettings(*m_settings); // read live: the options dialog's "OK" reaches it at once
    app.session().setMusicFolder(s.musicFolder);
    app.session().setMoreMusicFolders(s.moreMusicFolders);
    // The last folder is reset to the main music folder on every apply, not kept from the previous
    // browse.
    app.session().setLastFolder(s.musicFolder);
}

void TVireoMainForm::collectSettings(MainWindowSettings &s) const
{
    m_trackList->collectSettings(s);
    m_trees->collectSettings(s);
    m_layout->collectSettings(s);
    m_covers->collectSettings(s);
    m_fileInfoPanel->collectSettings(s);
    // The music folders come from the session, so a folder chosen in the program since start-up is
    // what gets saved.
    s.musicFolder = app.session().musicFolder();
    s.moreMusicFolders = app.session().moreMusicFolders();
}

void TVireoMainForm::makeStore()
{
    app.makeStore();
    // A compilation list that exists but cannot be read is held for the one start-up warning
    // rather than shown now.
    if (const QString &problem = app.store()->compilationProblem(); !problem.isEmpty())
        m_startupProblems << problem;
    // From here on, every store message reaches the user as an error box over this window.
    app.store()->setMessageHandler([this](const QString &message) { m_prompts.error(this, message); });
}

void TVireoMainForm::loadSettings()
{
    // A settings file the load could not read is told: the settings run on their defaults.
    bool firstStart = false;
    // firstStart is set by the load itself and is false unless it reports no settings file.
    if (const Result bad = app.loadSettings(*m_settings, firstStart); !bad)
        m_startupProblems.prepend(bad.message());
    m_scans->setFirstStart(firstStart); // no settings file: the first start asks for the music folder
    applySettings(*m_settings);
}

// The composition root makes the players; the playback controller gives them
// its commands, and its play-list page and quick-play progress are placed.
void TVireoMainForm::makeRemotePlayer()
{
    // A raw pointer is captured. The settings object lives in the window's unique_ptr for the
    // window's whole life, and each call reads the player choice as it stands then.
    const MainWindowSettings *s = m_settings.get();
    m_playback->playersReady(app.makePlayback([s] {
        return PlayerChoice{s->playDefault, s->playDefaultOption, s->playerPath, s->playerOption};
    }));
    // The play-list page and the quick-play progress exist only once the players are ready, so
    // they are installed here rather than in createControllers.
    lowerPanel().installPage(LowerPanelWidgets::PlayListPage, m_playback->page());
    trackArea().TBXToolbar4->addWidget(m_playback->quickPlayProgress());
}

Result TVireoMainForm::saveSettings()
{
    // Collecting first makes the file match what the window shows at this moment, not what was
    // last loaded or applied.
    collectSettings(*m_settings);
    const Result saved = vireo::saveSettings(app.settings(), *m_settings);
    // A quiet close, one that came from a termination signal, suppresses the box but still returns
    // the failure to the lifecycle.
    if (!saved.ok() && !m_quietClose)
        m_prompts.error(this, saved.message());
    return saved;
}

void TVireoMainForm::closeEvent(QCloseEvent *event)
{
    // The lifecycle is told of the close before the workers are stopped and the shutdown runs.
    m_lifecycle->closeRequested();
    m_scans->stopForShutdown();
    m_tagTools->stopForShutdown();
    static_cast<void>(m_lifecycle->shutDown());
    // The close is always accepted; a failed save does not keep the window open.
    event->accept();
}

} // namespace vireo::gui
