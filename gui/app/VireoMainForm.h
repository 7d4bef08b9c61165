#pragma once
// The main window: places the regions, creates one controller per region
// (each with its widgets and services), connects the menu and toolbar
// commands to them, and carries out the steps of the start-up and shutdown
// sequence that AppLifecycle runs in its fixed order. What one controller
// tells another goes through the mediator, never through the window.
#include "core/app/AppLifecycle.h"
#include "core/views/LibraryViews.h"
#include "gui/app/AppServices.h"
#include "gui/app/LayoutController.h"
#include "gui/fileops/FileOpsCommands.h"
#include "gui/library/ScanController.h"
#include "gui/playback/PlaybackController.h"
#include "gui/playlists/PlaylistCommands.h"
#include "gui/shell/DataModule.h"
#include "gui/shell/PlayerBarWidgets.h"
#include "gui/views/SearchController.h"
#include "gui/views/TrackListController.h"
#include "gui/views/TreesController.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>

namespace vireo {
struct MainWindowSettings;
}

namespace vireo::covers {
class CoverStripController;
}
namespace vireo::fileinfo {
class FileInfoController;
class FileInfoPanel;
}

namespace vireo::gui {

class ReplayGainCommand;
class DuplicatesCommand;
class TagToolsCommand;
namespace editing {
class EditingCommands;
}

class CoverSearchCommand;
class CsvExportCommand;
class OptionsController;
class MainMediator;
class LiveLibrary;
class TAboutBox;
struct CoverStripWidgets;
struct LowerPanelWidgets;
struct MenuWidgets;

struct SearchPageWidgets;
struct StatusBarWidgets;
struct TrackAreaWidgets;
struct TreePanelWidgets;

class Prompts;

class TVireoMainForm : public QMainWindow, private LifecycleSteps {
    Q_OBJECT
public:
    // Runs the whole start-up, including the first scan, before it returns.
    // The commands ask the user through prompts.
    TVireoMainForm(AppServices &app, Prompts &prompts, QWidget *parent = nullptr);
    ~TVireoMainForm() override;

    AppServices &services() { return app; }
    // The controllers, one per region.
    LayoutController &layout() { return *m_layout; }
    TrackListController &trackList() { return *m_trackList; }
    TreesController &trees() { return *m_trees; }
    SearchController &search() { return *m_search; }
    ScanController &scans() { return *m_scans; }
    LiveLibrary &live() { return *m_live; }
    TAboutBox &aboutBox() { return *m_about; }
    covers::CoverStripController &covers() { return *m_covers; }
    fileinfo::FileInfoController &fileInfo() { return *m_fileInfo; }
    fileinfo::FileInfoPanel &fileInfoPanel() { return *m_fileInfoPanel; }
    PlaylistCommands &playlists() { return *m_playlists; }
    FileOpsCommands &fileOps() { return *m_fileOps; }
    PlaybackController *playback() { return m_playback; }
    TagToolsCommand &tagTools() { return *m_tagTools; }
    // The regions' widgets, for tests and for subsystems that install themselves.
    MenuWidgets &menus() { return m_layout->menus(); }
    TreePanelWidgets &treePanel() { return m_trees->widgets(); }
    SearchPageWidgets &searchPage() { return m_search->widgets(); }
    TrackAreaWidgets &trackArea() { return m_trackList->widgets(); }
    PlayerBarWidgets &playerBar() { return m_playback->playerBar(); }
    LowerPanelWidgets &lowerPanel() { return m_layout->lowerPanel(); }
    CoverStripWidgets &coverStrip() { return m_layout->coverStrip(); }
    StatusBarWidgets &statusWidgets() { return m_layout->statusBar(); }

    // The shutdown ran (settings and caches written).
    bool shutDown() const { return m_lifecycle->shutDownDone(); }
    // A close that came from a termination signal shows no message boxes.
    void setQuietClose(bool quiet) { m_quietClose = quiet; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createControllers();
    void connectCommands();
    void applySettings(const MainWindowSettings &s);
    void collectSettings(MainWindowSettings &s) const;

    // The steps of the start-up and shutdown sequence, each a call or two
    // into the composition root or a controller.
    void makeStore() override;
    void resetBrowsing() override { m_trackList->resetBrowsing(); }
    void loadSettings() override;
    void openDefaultFolder() override { m_scans->openDefaultFolder(); }
    void sortByLastColumn() override { m_trackList->columnClick(app.browse().table().lastSortColumn()); }
    void resetToggles() override
    {
        m_search->clearV2Box();
        m_playback->resetQuickPlay();
    }
    Result saveSettings() override;
    void releaseTrackList() override { m_trackList->clearRows(); }
    void clearTrees() override { m_trees->clearTrees(); }
    void destroyStore() override { app.destroyStore(); }
    void clearHiddenGenres() override { app.views().setHiddenGenres({}); }
    void makeRemotePlayer() override;
    void releasePlayers() override { app.stopPlayback(); }
    void releasePlaylists() override { m_playlists->release(); }
    void destroyCopier() override { m_fileOps->stopCopying(); }

    AppServices &app;
    Prompts &m_prompts;
    DataModule m_images;
    std::unique_ptr<MainWindowSettings> m_settings;
    MainMediator *m_mediator = nullptr;
    OptionsController *m_options = nullptr;
    CoverSearchCommand *m_coverSearch = nullptr;
    LayoutController *m_layout = nullptr;
    TrackListController *m_trackList = nullptr;
    PlaybackController *m_playback = nullptr;
    PlaylistCommands *m_playlists = nullptr;
    TreesController *m_trees = nullptr;
    SearchController *m_search = nullptr;
    ScanController *m_scans = nullptr;
    LiveLibrary *m_live = nullptr;
    CsvExportCommand *m_csv = nullptr;
    editing::EditingCommands *m_editing = nullptr;
    ReplayGainCommand *m_replayGain = nullptr;
    DuplicatesCommand *m_duplicates = nullptr;
    TagToolsCommand *m_tagTools = nullptr;
    TAboutBox *m_about = nullptr;
    std::unique_ptr<AppLifecycle> m_lifecycle;
    covers::CoverStripController *m_covers = nullptr;
    fileinfo::FileInfoPanel *m_fileInfoPanel = nullptr;
    fileinfo::FileInfoController *m_fileInfo = nullptr;
    FileOpsCommands *m_fileOps = nullptr;
    bool m_quietClose = false;
    // A settings file or compilation list that is there but could not be
    // read (binary, damaged) is told once, after the window is shown, in one
    // warning box.
    QStringList m_startupProblems;
};

} // namespace vireo::gui
