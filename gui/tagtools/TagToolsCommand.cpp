/*
 * Builds the tag-tool submenu, opens a dialog for the chosen tool over the store's tracks, and
 * turns a finished run's outcome into view updates. Each menu action calls run with its tool. run
 * fills a Context from the services and forwards the dialog's applied signal through this object's
 * own applied signal, which the constructor connects to showApplied. m_open is a QPointer, so it
 * reads null once the dialog deletes itself on close; openDialog and stopForShutdown rely on that.
 */
#include "gui/tagtools/TagToolsCommand.h"

#include "core/app/AppSession.h"
#include "core/library/EventLog.h"
#include "core/library/LibraryStore.h"
#include "core/library/TrackRecord.h"
#include "core/tagtools/TagToolTexts.h"
#include "core/views/LibraryViews.h"
#include "gui/shell/MainMediator.h"
#include "gui/shell/StoreAccess.h"
#include "gui/shell/TrackSelection.h"
#include "gui/tagtools/TagToolDialog.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

namespace vireo::gui {

using namespace tagtools;

TagToolsCommand::TagToolsCommand(Services services, views::LibraryViews &views, MainMediator &mediator,
                                 Prompts &prompts, QWidget *window, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_views(views), m_mediator(mediator), m_prompts(prompts),
      m_window(window)
{
    // showApplied runs from this object's own signal, so outside listeners of applied and the view
    // updates see the same outcome.
    connect(this, &TagToolsCommand::applied, this, &TagToolsCommand::showApplied);
    m_menu = new QMenu(texts::menuTitle(), window);
    m_menu->setObjectName(QStringLiteral("TagToolsMenu"));
    const struct {
        Tool tool;
        QString text;
        const char *name;
    } commands[] = {
        {Tool::TagsFromName, texts::tagsFromNameCommand(), "TagToolTagsFromName"},
        {Tool::NameFromTags, texts::nameFromTagsCommand(), "TagToolNameFromTags"},
        {Tool::Move, texts::moveCommand(), "TagToolMove"},
        {Tool::Number, texts::numberCommand(), "TagToolNumber"},
        {Tool::Case, texts::caseCommand(), "TagToolCase"},
        {Tool::Width, texts::widthCommand(), "TagToolWidth"},
        {Tool::Replace, texts::replaceCommand(), "TagToolReplace"},
    };
    for (const auto &c : commands) {
        // The separator splits the first three commands in the list from the last four.
        if (c.tool == Tool::Number)
            m_menu->addSeparator();
        QAction *a = m_menu->addAction(c.text);
        a->setObjectName(QString::fromLatin1(c.name));
        // The tool is copied out of the local array, because the lambda outlives the constructor
        // and the array it refers to.
        const Tool tool = c.tool;
        connect(a, &QAction::triggered, this, [this, tool] { run(tool); });
        m_actions.append({c.tool, a});
    }
}

TagToolsCommand::~TagToolsCommand() = default;

// The records already follow; the trees, the covers of moved albums and the
// playlists that were rewritten are shown again.
void TagToolsCommand::showApplied(const ApplyOutcome &out)
{
    // Without a store the run's artist cannot be worked out, and the shown artist stays selected.
    TID3TagUseful *store = m_services.store ? m_services.store->store() : nullptr;
    if (!out.moved.isEmpty()) {
        // The tag caches are written at once, so a start that trusts them
        // finds the files at their new paths.
        m_mediator.announceFilesMoved();
        // (On the next pass of the event loop: the views follow first.)
        QTimer::singleShot(0, this, [this] {
            // The store is looked up again when the timer fires rather than captured earlier, and
            // the save is skipped if the access has none by then.
            if (TID3TagUseful *s = m_services.store ? m_services.store->store() : nullptr)
                if (const Result r = s->saveCaches(); !r)
                    WriteLog(r.message());
        });
    }
    if (!out.playlistsRewritten.isEmpty())
        m_mediator.requestPlaylistsReload();
    // A tag run may have renamed the artist shown: its tracks' artist is selected then.
    QString artist = m_views.browse().currentArtist();
    // After a move the current artist is kept; otherwise the first saved track's preferred artist
    // is chosen, for example after a run that renamed that artist.
    if (out.moved.isEmpty() && !out.save.tracks.isEmpty() && store)
        artist = out.save.tracks.first()->PreferredArtist(store->preference());
    m_mediator.requestTreesRebuild();
    m_mediator.requestArtistAlbum(artist, QString());
    m_mediator.showCellChanges(); // rows kept when no node could be selected again
    m_mediator.showStatus(texts::applied().arg(out.save.written));
}

TagToolDialog *TagToolsCommand::openDialog() const { return m_open; }

void TagToolsCommand::stopForShutdown()
{
    if (m_open)
        m_open->finishNow();
}

// A linear search over the few actions; null for a tool that has no command.
QAction *TagToolsCommand::action(Tool tool) const
{
    for (const auto &[t, a] : m_actions)
        if (t == tool)
            return a;
    return nullptr;
}

void TagToolsCommand::run(Tool tool)
{
    TID3TagUseful *store = m_services.store ? m_services.store->store() : nullptr;
    if (!store)
        return;
    // Any open dialog is closed first, so m_open tracks at most one dialog.
    if (m_open)
        m_open->close();
    TagToolDialog::Context context;
    context.store = store;
    context.journal = m_services.journal;
    // A missing service leaves its value empty rather than stopping the command.
    context.tracks = m_services.tracks ? m_services.tracks->selectedOrShownTracks() : QList<TID3ListItem *>();
    context.musicFolder = m_services.session ? m_services.session->musicFolder() : QString();
    context.apply.playlistFolder = m_services.playlistFolder ? m_services.playlistFolder() : QString();
    context.apply.ownMoves = m_services.ownMoves;
    m_open = new TagToolDialog(tool, std::move(context), m_prompts, m_window);
    // Deleting on close is what makes m_open go null once the dialog is dismissed.
    m_open->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_open, &TagToolDialog::applied, this, &TagToolsCommand::applied);
    m_open->open();
}

} // namespace vireo::gui
