/*
 * Drives the send-to submenu. Three hidden actions are made once in the constructor. setup turns
 * the tool settings into entries with setupToolMenu and copies each entry's visibility, caption,
 * hint and form onto the action at the same position. A triggered action runs its entry with the
 * paths the selection callback gives, and a failed run is shown as a warning.
 */
#include "gui/fileops/SendToMenu.h"

#include "core/fileops/FileOpsTexts.h"
#include "gui/shell/Prompts.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace vireo::gui {

SendToMenu::SendToMenu(QWidget *parentWidget, Prompts &prompts, PathsOfSelection paths,
                       ToolRunner runner, QObject *parent)
    : QObject(parent), m_parentWidget(parentWidget), m_prompts(prompts), m_paths(std::move(paths)),
      m_runner(std::move(runner)), m_menu(new QMenu(fileops::texts::sendTo(), parentWidget))
{
    m_menu->setObjectName(QStringLiteral("SendToMenu"));
    m_menu->setToolTipsVisible(true);
    // The actions start hidden and captionless and are named TOOL1..TOOL3. Each captures only its
    // index, so it runs whatever entry setup last stored at that position.
    for (int i = 0; i < 3; ++i) {
        QAction *a = m_menu->addAction(QString());
        a->setObjectName(QStringLiteral("TOOL%1").arg(i + 1));
        a->setVisible(false);
        connect(a, &QAction::triggered, this, [this, i] { run(i); });
        m_actions[size_t(i)] = a;
    }
}

void SendToMenu::setup(const std::array<QString, 3> &tools, const std::array<int, 3> &forms)
{
    m_entries = setupToolMenu(tools, forms);
    // Loops over the entries setupToolMenu returned, indexing the three actions by the same
    // position.
    for (size_t i = 0; i < m_entries.size(); ++i) {
        QAction *a = m_actions[i];
        const ToolMenuEntry &e = m_entries[i];
        a->setVisible(e.visible);
        a->setText(e.caption);
        a->setToolTip(e.hint);
        a->setStatusTip(e.hint);
        a->setData(e.form);
    }
}

bool SendToMenu::hasTools() const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [](const ToolMenuEntry &e) { return e.visible; });
}

void SendToMenu::run(int i)
{
    // Out-of-range indexes and hidden entries do nothing, so a click on a tool that setup has
    // since hidden is ignored.
    if (i < 0 || i > 2 || !m_entries[size_t(i)].visible)
        return;
    // Without a selection callback, the tool runs with an empty path list.
    const QStringList paths = m_paths ? m_paths() : QStringList();
    if (Result r = m_runner.run(m_entries[size_t(i)], paths); !r)
        m_prompts.warn(m_parentWidget, r.message());
}

} // namespace vireo::gui
