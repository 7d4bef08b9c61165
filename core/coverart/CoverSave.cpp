/*
 * Saves a fetched cover picture to a file. It refuses empty data and a path that names a folder. A
 * separate check tells the caller whether a file already sits at the path, so it can ask before
 * replacing it.
 */
#include "core/coverart/CoverSave.h"

#include "core/platform/FileAccess.h"
#include "core/platform/FileWriter.h"
#include "core/platform/Wording.h"

#include <QFileInfo>

namespace vireo::coverart {

Result savePicture(const QByteArray &data, const QString &path)
{
    if (data.isEmpty())
        return Result::failure(
            ErrorCode::InvalidArgument,
            say(QStringLiteral("%1: 保存する画像がありません"), QStringLiteral("%1: no picture to save")).arg(path));
    const QFileInfo info(path);
    if (info.isDir())
        return Result::failure(ErrorCode::InvalidArgument,
                               say(QStringLiteral("%1 はフォルダです"), QStringLiteral("%1 is a folder")).arg(path));
    return writeFileAtomically(path, data);
}

bool saveNeedsConfirmation(const QString &path)
{
    // True for any existing entry at the path, a folder included.
    return QFileInfo::exists(path);
}

} // namespace vireo::coverart
