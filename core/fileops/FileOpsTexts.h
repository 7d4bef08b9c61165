/*
 * Gives each label, question, status line and log prefix of the file operations as a small inline
 * function, so that all callers share one wording. The texts built with say carry a Japanese and
 * an English form and leave the choice to say. The others return one fixed string, and the drop
 * outcomes exist in English only.
 */
#pragma once
// The texts of the file operations (copy tab, clipboard, Trash, drag and
// drop, external tools), kept in one place.
#include "core/platform/Wording.h"

#include <QString>

namespace vireo::fileops::texts {

// Copy tab
inline QString copyTab() { return QStringLiteral("ファイルコピー"); }
inline QString destinationLabel() { return QStringLiteral("コピー先："); }
inline QString browse() { return QStringLiteral("参照..."); }
inline QString diskFreeLabel() { return QStringLiteral("コピー先の空きディスク容量："); }
inline QString startCopy() { return QStringLiteral("コピー開始"); }
inline QString clear() { return QStringLiteral("クリア"); }
inline QString moveUp() { return QStringLiteral("上へ移動"); }
inline QString moveDown() { return QStringLiteral("下へ移動"); }
inline QString remove() { return QStringLiteral("削除"); }
inline QString overSpaceQuestion()
{
    // Worded as a question about a copy larger than the destination's free space; like the labels
    // above it, it has no English form.
    return QStringLiteral("コピーするファイルの合計サイズが、コピー先の空き容量を超えていますがよろしいですか？");
}
inline QString copyFailed()
{
    return say(QStringLiteral("ファイルコピー失敗"), QStringLiteral("the copy failed"));
}
inline QString copyFinished()
{
    return say(QStringLiteral("ファイルコピー終了"), QStringLiteral("the copy is finished"));
}
// Sound additions: the copy refuses an empty destination, lists names the
// destination cannot hold, and can be cancelled.
inline QString noDestination()
{
    // checkCopyDestination returns this when the destination is empty or only whitespace.
    return say(QStringLiteral("コピー先を指定してください。"), QStringLiteral("no destination folder given."));
}
inline QString destinationMissing()
{
    // checkCopyDestination appends the path directly, which is why the English form ends with a
    // space.
    return say(QStringLiteral("コピー先のフォルダがありません："),
               QStringLiteral("the destination folder does not exist: "));
}
inline QString badNamesHead()
{
    // unwritableNamesMessage follows this head with one file name per line.
    return say(QStringLiteral("次のファイルはコピー先のファイルシステムで使えない名前のためコピーできません"
                              "（? : * \" < > | \\ や末尾のピリオド・空白）。残りのファイルをコピーしますか？"),
               QStringLiteral("these files have names the destination's file system cannot hold (? : * \" < > | \\ and "
                              "trailing dots or spaces), so they cannot be copied:"));
}
inline QString cancelCopy() { return QStringLiteral("中止"); }
inline QString copyCancelled()
{
    return say(QStringLiteral("ファイルコピー中止"), QStringLiteral("the copy was cancelled"));
}
inline QString folderPickerTitle() { return QStringLiteral("フォルダを選択してください。"); }

// Clipboard and Trash
inline QString filesOnClipboard(int files)
{
    // %1 takes the number of files placed on the clipboard.
    return QStringLiteral("%1 個のファイルをクリップボードにコピーしました（ファイルマネージャで貼り付けできます）")
        .arg(files);
}
inline QString nothingOnClipboard()
{
    return QStringLiteral(
        "クリップボードにコピーするファイルがありません（曲が選ばれていないか、ファイルが見つかりません）");
}
inline QString csvWritten(qsizetype tracks, const QString &path)
{
    // The track count fills %1 first and the path is substituted last, so a percent sign inside
    // the path is kept as written.
    return QStringLiteral("CSV出力が完了しました: %1 曲 → %2").arg(tracks).arg(path);
}
inline QString deleteFiles() { return QStringLiteral("ファイル削除"); }
inline QString trashRefusedHead()
{
    // TrashReport::refusedMessage follows this head with one cause per line.
    return say(
        QStringLiteral("次のファイルはごみ箱に移せませんでした。ファイルは削除されず、一覧に残ります。"),
        QStringLiteral("these files could not be moved to the Trash; they were not deleted and stay in the list."));
}

// Drag and drop
inline QString dropCopied() { return QStringLiteral("Copied successfully"); }
inline QString dropMoved() { return QStringLiteral("Moved successfully"); }
inline QString dropLinked() { return QStringLiteral("Linked successfully"); }
inline QString dropCancelled() { return QStringLiteral("Drop was cancelled"); }
inline QString dropUnknown() { return QStringLiteral("Drop cancelled - unknown reason"); }

// External tools
inline QString sendTo() { return QStringLiteral("送る"); }
// ToolLaunch::logLines joins these labels to their values with no separator in between.
inline QString logProgram() { return QStringLiteral("実行アプリケーション"); }
inline QString logArguments() { return QStringLiteral("引数"); }
inline QString logWorkingFolder() { return QStringLiteral("作業ディレクトリ"); }

} // namespace vireo::fileops::texts
