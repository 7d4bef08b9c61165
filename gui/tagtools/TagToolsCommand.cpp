#include "gui/tagtools/TagToolsCommand.h"

#include "core/tagtools/TagToolTexts.h"
#include "gui/shell/StoreAccess.h"
#include "gui/tagtools/TagToolDialog.h"

#include <QAction>
#include <QMenu>

namespace vireo::gui {

using namespace tagtools;

TagToolsCommand::TagToolsCommand(Services services, QWidget *window, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_window(window)
{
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
        if (c.tool == Tool::Number)
            m_menu->addSeparator();
        QAction *a = m_menu->addAction(c.text);
        a->setObjectName(QString::fromLatin1(c.name));
        const Tool tool = c.tool;
        connect(a, &QAction::triggered, this, [this, tool] { run(tool); });
        m_actions.append({c.tool, a});
    }
}

TagToolsCommand::~TagToolsCommand() = default;

TagToolDialog *TagToolsCommand::openDialog() const { return m_open; }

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
    if (m_open)
        m_open->close();
    TagToolDialog::Context context;
    context.store = store;
    context.journal = m_services.journal;
    context.tracks = m_services.tracks ? m_services.tracks() : QList<TID3ListItem *>();
    context.musicFolder = m_services.musicFolder ? m_services.musicFolder() : QString();
    context.apply.playlistFolder = m_services.playlistFolder ? m_services.playlistFolder() : QString();
    context.apply.ownMoves = m_services.ownMoves;
    m_open = new TagToolDialog(tool, std::move(context), m_window);
    m_open->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_open, &TagToolDialog::applied, this, &TagToolsCommand::applied);
    m_open->open();
}

} // namespace vireo::gui
