/*
 * Runs the delete command: the yes/no question built by deleteQuestion, then trashFiles over every
 * path with the held Trash function, then a warning for any files the Trash refused.
 */
#include "gui/fileops/TrashCommand.h"

#include "gui/shell/Prompts.h"

namespace vireo::gui {

QStringList TrashCommand::run(QWidget *parent, const QString &fileNameCell, const QString &titleCell,
                              const QStringList &paths) const
{
    // Empty paths return nothing without asking; No returns nothing without touching any file.
    if (paths.isEmpty() || !m_prompts.askYesNo(parent, deleteQuestion(fileNameCell, titleCell)))
        return {};
    const TrashReport report = trashFiles(paths, m_trash);
    if (!report.allTrashed())
        m_prompts.warn(parent, report.refusedMessage());
    // Files that were already gone count as removed along with those trashed; refused files are
    // left out of the result.
    return report.trashed + report.vanished;
}

} // namespace vireo::gui
