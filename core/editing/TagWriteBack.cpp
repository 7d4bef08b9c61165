/*
 * Turns a failed tag write into a Result whose code and message say why. explainWriteFailure
 * checks the disk in a fixed order: missing file, directory, unwritable file, read-only or nearly
 * full file system, unwritable folder. Only when none of these holds does it fall back to the
 * writer's own code and text. reasonText maps a Result's code to a short phrase, with each wording
 * chosen by say.
 */
#include "core/editing/TagWriteBack.h"

#include "core/platform/Paths.h"
#include "core/platform/Wording.h"

#include <QFileInfo>
#include <QStorageInfo>

namespace vireo::editing {

Result explainWriteFailure(const QString &path, const QString &detail, ErrorCode code)
{
    // When the writer gave no detail, the message is the path plus the reason, e.g. "/m/a.mp3: the
    // file is read-only"; any detail replaces both.
    const auto withDetail = [&](const QString &reason) {
        return detail.isEmpty() ? path + QStringLiteral(": ") + reason : detail;
    };
    const QFileInfo info(path);
    // The missing and directory cases ignore detail and always prefix the path.
    if (!info.exists())
        return Result::failure(ErrorCode::NotFound,
                               path + say(QStringLiteral(": ファイルがありません"), QStringLiteral(": no such file")));
    if (info.isDir())
        return Result::failure(ErrorCode::Unsupported,
                               path + say(QStringLiteral(": フォルダです"), QStringLiteral(": is a directory")));
    // The folder is looked up here but tested only after the storage checks, so a read-only or
    // full file system is reported before an unwritable folder.
    const QFileInfo folder(extractFileDir(path));
    if (!info.isWritable())
        return Result::failure(
            ErrorCode::ReadOnly,
            withDetail(say(QStringLiteral("ファイルが読み取り専用です"), QStringLiteral("the file is read-only"))));
    // The storage is looked up by the folder, not the file; when it is not valid, both storage
    // checks are skipped.
    const QStorageInfo storage(extractFileDir(path));
    if (storage.isValid() && storage.isReadOnly())
        return Result::failure(ErrorCode::ReadOnly,
                               withDetail(say(QStringLiteral("読み取り専用のファイルシステムです"),
                                              QStringLiteral("read-only file system"))));
    // Fewer than 65536 bytes free counts as full, e.g. 60000 bytes gives DiskFull whatever code
    // the writer passed.
    if (storage.isValid() && storage.bytesAvailable() < 64 * 1024)
        return Result::failure(ErrorCode::DiskFull,
                               withDetail(say(QStringLiteral("ディスクの空き容量が足りません"),
                                              QStringLiteral("no space left on device"))));
    if (!folder.isWritable())
        return Result::failure(
            ErrorCode::ReadOnly,
            withDetail(say(QStringLiteral("フォルダが読み取り専用です"), QStringLiteral("the folder is read-only"))));
    // By the writer's code; its words are the interface's language.
    if (code == ErrorCode::DiskFull || detail.contains(QLatin1String("No space left"))
        || detail.contains(QLatin1String("quota")))
        return Result::failure(ErrorCode::DiskFull, detail);
    // NoPermission is folded into ReadOnly, and the writer's text is kept as it is.
    if (code == ErrorCode::ReadOnly || code == ErrorCode::NoPermission
        || detail.contains(QLatin1String("Permission denied")) || detail.contains(QLatin1String("Read-only")))
        return Result::failure(ErrorCode::ReadOnly, detail);
    // Any other failure ends here as Failed.
    return Result::failure(
        ErrorCode::Failed,
        withDetail(say(QStringLiteral("タグを書き込めませんでした"), QStringLiteral("the tag could not be written"))));
}

QString reasonText(const Result &r)
{
    switch (r.code()) {
    // No failure, so no reason: an empty string.
    case ErrorCode::None: return {};
    case ErrorCode::NotFound:
        return say(QStringLiteral("ファイルが見つかりません"), QStringLiteral("the file is not there"));
    case ErrorCode::ReadOnly:
    // Both codes share one wording.
    case ErrorCode::NoPermission:
        return say(QStringLiteral("書き込みが禁止されています（読み取り専用）"),
                   QStringLiteral("writing is not allowed (read-only)"));
    case ErrorCode::DiskFull:
        return say(QStringLiteral("ディスクの空き容量が足りません"),
                   QStringLiteral("not enough free space on the disk"));
    case ErrorCode::BadData:
        return say(QStringLiteral("ファイルの内容を読み取れません"),
                   QStringLiteral("the file's content cannot be read"));
    case ErrorCode::TooLarge: return say(QStringLiteral("タグが大きすぎます"), QStringLiteral("the tag is too large"));
    case ErrorCode::InvalidArgument:
        return say(QStringLiteral("タグに書けない値です"), QStringLiteral("a value no tag can hold"));
    case ErrorCode::Unsupported:
        return say(QStringLiteral("MP3ファイルではありません"), QStringLiteral("not an MP3 file"));
    case ErrorCode::WouldLose:
        return say(QStringLiteral("タグに入りきらない文字があるため保存しませんでした"),
                   QStringLiteral("not saved: the tag cannot hold some of the characters"));
    case ErrorCode::Changed:
        return say(QStringLiteral("読み込んだ後に他のプログラムが変更したため保存しませんでした"),
                   QStringLiteral("not saved: another program changed the file after it was read"));
    case ErrorCode::Damaged:
        return say(QStringLiteral("ID3v2タグが壊れています（タグの長さがファイルの終わりを越えています）"),
                   QStringLiteral("the ID3v2 tag is damaged (its length goes past the end of the file)"));
    // Codes without their own wording, such as Failed, get this general one.
    default: return say(QStringLiteral("書き込みに失敗しました"), QStringLiteral("the write failed"));
    }
}


} // namespace vireo::editing
