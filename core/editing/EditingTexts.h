#pragma once
// The texts of the tag editor, the bulk tag editor, the name dialog and the
// rename commands, kept in one place so the windows and the command line
// show the same words.
#include "core/platform/Wording.h"

#include <QString>

namespace vireo::editing::texts {

// Tag editor.
inline QString tagEditorCaption() { return QStringLiteral("曲情報編集（ID3TAG編集）"); }
inline QString trackTooLarge()
{
    return say(QStringLiteral("TRACKは、256までしか設定入力できません"),
               QStringLiteral("the track number is at most 256"));
}
inline QString v1WillBeRemoved() { return QStringLiteral("ID3v1が存在している場合、MP3ファイルから削除されます"); }
inline QString v2WillBeRemoved() { return QStringLiteral("ID3v2が存在している場合、MP3ファイルから削除されます"); }
inline QString ansiLosesCharacters()
{
    return QStringLiteral("文字コード「ANSI」では保存できない文字があります。該当する文字は「?」に置き換えられます。保存しますか？\n%1");
}
inline QString v1LosesCharacters()
{
    return QStringLiteral("ID3v1では保存できない文字があります。該当する文字は「?」に置き換えられます。保存しますか？\n%1");
}
// What a save would lose, asked once per run; the same for every command.
inline QString losesCharacters()
{
    return QStringLiteral("タグに入りきらない文字があります（保存できない文字は「?"
                          "」に置き換えられ、長すぎる部分は切り捨てられます）。保存しますか？\n%1");
}
inline QString valueRefused()
{
    return QStringLiteral("タグに書けない値です。\n%1");
}
inline QString pictureUnknown()
{
    return say(QStringLiteral("画像の形式を判別できません（JPEG, PNG, BMP, GIF のみ）：%1"),
               QStringLiteral("the picture is of no known format (JPEG, PNG, BMP and GIF only): %1"));
}
inline QString pictureSaved()
{
    return QStringLiteral("画像を保存しました：\n%1");
}
inline QString pictureSaveFailed()
{
    return QStringLiteral("画像を保存できませんでした：\n%1");
}
inline QString fileExistsReplace()
{
    return QStringLiteral("%1 は既にあります。置き換えますか？");
}
// Moving to another file with unsaved edits.
inline QString askSaveChanges()
{
    return QStringLiteral("%1 の変更を保存しますか？");
}
inline QString saveButton()
{
    return QStringLiteral("保存");
}
inline QString discardButton()
{
    return QStringLiteral("保存しない");
}
inline QString cancelButton()
{
    return QStringLiteral("キャンセル");
}
inline QString fileGone()
{
    return QStringLiteral("ファイルを開けません。移動または削除された可能性があります。\n%1: %2");
}

// Bulk tag editor.
inline QString bulkCaption() { return QStringLiteral("ID3TAG一括設定"); }
// A box whose tracks hold different values, left as they are unless changed.
inline QString mixedValues()
{
    return QStringLiteral("(複数の値)");
}

// Name dialog modes: title, prompt, note.
inline QString nameDialogInitialTitle() { return QStringLiteral("ﾀﾞｲｱﾛｸﾞ"); }
inline QString currentNameLabel() { return QStringLiteral("現在の名称："); }
inline QString dontShowAgain() { return QStringLiteral("今後このメッセージを表示しない"); }

// Drops onto the artist tree.
inline QString askArtistAndAlbum() { return QStringLiteral("アーティスト名及びアルバム名を変更しますか？"); }
inline QString askArtist() { return QStringLiteral("アーティスト名を変更しますか？"); }
inline QString dropMoved() { return QStringLiteral("file(s) were moved.   Files dropped at point (%1,%2)."); }
inline QString dropCopied() { return QStringLiteral("file(s) were copied.   Files dropped at point (%1,%2)."); }
inline QString dropLinked() { return QStringLiteral("file(s) were linked.   Files dropped at point (%1,%2)."); }

// Saves, failures and undo.
inline QString writeFailed()
{
    return say(QStringLiteral("タグを書き込めませんでした。\n%1\n理由：%2"),
               QStringLiteral("the tags could not be written.\n%1\nreason: %2"));
}
inline QString someWritesFailed()
{
    return say(QStringLiteral("%1 個のファイルに書き込めませんでした。"),
               QStringLiteral("%1 files could not be written."));
}
inline QString savingProgress() { return QStringLiteral("保存中… %1 / %2"); }
inline QString repairDamagedTag()
{
    return QStringLiteral("%1\nこのファイルのID3v2タグは壊れています（タグの長さがファイルの終わりを越えています）。\n"
                          "読み取れるフレームで壊れたタグを置き換えて保存しますか？");
}
inline QString repairDamagedTags()
{
    return QStringLiteral("%1 個のファイルのID3v2タグが壊れています（タグの長さがファイルの終わりを越えています）。\n"
                          "読み取れるフレームで壊れたタグを置き換えて保存しますか？\n%2");
}
inline QString undoMenu() { return QStringLiteral("直前の保存を取り消す"); }
inline QString undoNothing()
{
    return say(QStringLiteral("取り消せる保存はありません。"), QStringLiteral("there is no save to undo."));
}
inline QString undoDone()
{
    return say(QStringLiteral("%1 個のファイルを保存前の状態に戻しました。"),
               QStringLiteral("%1 files are back as they were before the save."));
}
inline QString undoSkipped()
{
    return say(QStringLiteral("他のプログラムが変更したため、戻さなかったファイル："),
               QStringLiteral("files another program changed, left as they are:"));
}
inline QString undoRecordFailed()
{
    return say(
        QStringLiteral("取り消し用の記録（%1）を書き込めないため、保存しませんでした。ファイルは変更されていません。"),
        QStringLiteral("the undo record (%1) could not be written, so nothing was saved; no file was changed."));
}

} // namespace vireo::editing::texts
