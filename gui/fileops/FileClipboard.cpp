/*
 * Replaces the system clipboard's contents with the mime data that makeFileMimeData builds from
 * the given paths.
 */
#include "gui/fileops/FileClipboard.h"

#include "core/fileops/ShellHelpers.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace vireo::gui {

void putFilesOnClipboard(const QStringList &paths)
{
    QGuiApplication::clipboard()->setMimeData(makeFileMimeData(paths));
}

} // namespace vireo::gui
