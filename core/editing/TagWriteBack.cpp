#include "core/editing/TagWriteBack.h"

#include "core/platform/Paths.h"

#include <QFileInfo>
#include <QStorageInfo>

namespace vireo::editing {

Result explainWriteFailure(const QString &path, const QString &detail)
{
    const auto withDetail = [&](const QString &reason) {
        return detail.isEmpty() ? path + QStringLiteral(": ") + reason : detail;
    };
    const QFileInfo info(path);
    if (!info.exists())
        return Result::failure(ErrorCode::NotFound, path + QStringLiteral(": no such file"));
    if (info.isDir())
        return Result::failure(ErrorCode::InvalidArgument, path + QStringLiteral(": is a directory"));
    const QFileInfo folder(extractFileDir(path));
    if (!info.isWritable())
        return Result::failure(ErrorCode::ReadOnly, withDetail(QStringLiteral("the file is read-only")));
    const QStorageInfo storage(extractFileDir(path));
    if (storage.isValid() && storage.isReadOnly())
        return Result::failure(ErrorCode::ReadOnly, withDetail(QStringLiteral("read-only file system")));
    if (storage.isValid() && storage.bytesAvailable() < 64 * 1024)
        return Result::failure(ErrorCode::DiskFull, withDetail(QStringLiteral("no space left on device")));
    if (!folder.isWritable())
        return Result::failure(ErrorCode::ReadOnly, withDetail(QStringLiteral("the folder is read-only")));
    if (detail.contains(QLatin1String("No space left")) || detail.contains(QLatin1String("quota")))
        return Result::failure(ErrorCode::DiskFull, detail);
    if (detail.contains(QLatin1String("Permission denied")) || detail.contains(QLatin1String("Read-only")))
        return Result::failure(ErrorCode::ReadOnly, detail);
    return Result::failure(ErrorCode::Failed, withDetail(QStringLiteral("the tag could not be written")));
}

QString reasonText(const Result &r)
{
    switch (r.code()) {
    case ErrorCode::None: return {};
    case ErrorCode::NotFound: return QStringLiteral("ファイルが見つかりません");
    case ErrorCode::ReadOnly:
    case ErrorCode::NoPermission: return QStringLiteral("書き込みが禁止されています（読み取り専用）");
    case ErrorCode::DiskFull: return QStringLiteral("ディスクの空き容量が足りません");
    case ErrorCode::BadData: return QStringLiteral("ファイルの内容を読み取れません");
    case ErrorCode::TooLarge: return QStringLiteral("タグが大きすぎます");
    case ErrorCode::Damaged:
        return QStringLiteral("ID3v2タグが壊れています（タグの長さがファイルの終わりを越えています）");
    default: return QStringLiteral("書き込みに失敗しました");
    }
}


} // namespace vireo::editing
