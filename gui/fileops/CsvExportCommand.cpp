/*
 * Runs the CSV export. run asks through the prompts for a save path, starting in the home folder,
 * and passes any path it gets to exportTo. exportTo writes the store's library there with
 * exportCsv, then shows an error box on failure or emits the exported status text on success.
 */
#include "gui/fileops/CsvExportCommand.h"

#include "core/fileops/CsvExport.h"
#include "core/fileops/FileOpsTexts.h"
#include "core/library/LibraryStore.h"
#include "gui/shell/Prompts.h"
#include "gui/shell/StoreAccess.h"

#include <QDir>

namespace vireo::gui {

CsvExportCommand::CsvExportCommand(const StoreAccess &store, QWidget *w, Prompts &prompts, QObject *parent)
    : QObject(parent), m_store(store), window(w), m_prompts(prompts)
{
}

void CsvExportCommand::run()
{
    const QString path = m_prompts.chooseSaveFile(
        window, QDir::homePath(), {QStringLiteral("CSVファイル(*.csv)"), QStringLiteral("全ファイル名(*)")},
        QStringLiteral("csv"));
    // An empty path ends the command without writing anything or showing a message.
    if (!path.isEmpty())
        exportTo(path);
}

bool CsvExportCommand::exportTo(const QString &path)
{
    const TID3TagUseful *store = m_store.store();
    // With no library loaded, nothing is written and no message is shown; the caller only sees
    // false.
    if (!store)
        return false;
    const Result r = exportCsv(*store, path);
    if (!r.ok())
        m_prompts.error(window, r.message());
    else
        emit exported(fileops::texts::csvWritten(store->TrackCount(), path));
    return r.ok();
}

} // namespace vireo::gui
