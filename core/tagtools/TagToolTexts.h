#pragma once
// The words of the tag tools, in one place, so the dialogs, their preview
// and the command line say the same.
#include <QString>

namespace vireo::tagtools::texts {

// Menus and dialog captions.
inline QString menuTitle() { return QStringLiteral("タグ変換"); }
inline QString tagsFromNameCommand() { return QStringLiteral("ファイル名からタグ..."); }
inline QString nameFromTagsCommand() { return QStringLiteral("タグからファイル名..."); }
inline QString moveCommand() { return QStringLiteral("タグからフォルダ分け..."); }
inline QString numberCommand() { return QStringLiteral("トラック番号の連番..."); }
inline QString caseCommand() { return QStringLiteral("大文字・小文字..."); }
inline QString widthCommand() { return QStringLiteral("全角・半角..."); }
inline QString replaceCommand() { return QStringLiteral("置換・空白の整理..."); }
inline QString tagsFromNameCaption() { return QStringLiteral("ファイル名からタグ"); }
inline QString nameFromTagsCaption() { return QStringLiteral("タグからファイル名"); }
inline QString moveCaption() { return QStringLiteral("タグからフォルダ分け"); }
inline QString numberCaption() { return QStringLiteral("トラック番号の連番"); }
inline QString caseCaption() { return QStringLiteral("大文字・小文字"); }
inline QString widthCaption() { return QStringLiteral("全角・半角"); }
inline QString replaceCaption() { return QStringLiteral("置換・空白の整理"); }
inline QString apply() { return QStringLiteral("実行"); }
inline QString cancel() { return QStringLiteral("キャンセル"); }

// Field names as the preview and the field buttons show them.
inline QString fieldArtist() { return QStringLiteral("アーティスト"); }
inline QString fieldAlbum() { return QStringLiteral("アルバム"); }
inline QString fieldTitle() { return QStringLiteral("タイトル"); }
inline QString fieldTrack() { return QStringLiteral("トラック"); }
inline QString fieldYear() { return QStringLiteral("年"); }
inline QString fieldGenre() { return QStringLiteral("ジャンル"); }
inline QString fieldComment() { return QStringLiteral("コメント"); }
inline QString fieldComposer() { return QStringLiteral("作曲者"); }
inline QString fieldDisc() { return QStringLiteral("ディスク"); }
inline QString fieldFileName() { return QStringLiteral("ファイル名"); }
inline QString fieldFolder() { return QStringLiteral("フォルダ名"); }
inline QString fieldSkip() { return QStringLiteral("読み飛ばし"); }

// Pattern errors.
inline QString patternUnclosed() { return QStringLiteral("%1 文字目の「%」に対になる「%」がありません"); }
inline QString patternUnknownField()
{
    return QStringLiteral("%1 は使えない項目です（使える項目: artist, album, title, track, year, genre, comment, "
                          "composer, disc, filename, folder, skip）");
}
inline QString patternBadWidth() { return QStringLiteral("%1 の桁数は 1 から 9 で指定してください"); }
inline QString patternWidthOnText() { return QStringLiteral("%1: 桁数を指定できるのは track と disc だけです"); }
inline QString patternNoField() { return QStringLiteral("パターンに項目（%artist% など）がひとつもありません"); }
inline QString patternEmpty() { return QStringLiteral("パターンを入力してください"); }
inline QString patternNameField() { return QStringLiteral("ファイル名からは %filename% と %folder% を読み取れません"); }
inline QString discNotWritten() { return QStringLiteral("ディスク番号は読み取るだけで書き込みません"); }
inline QString badStart() { return QStringLiteral("開始番号は 1 から 65535 で指定してください"); }
inline QString badWidth() { return QStringLiteral("桁数は 0 から 9 で指定してください"); }
inline QString rootMissing() { return QStringLiteral("移動先のフォルダがありません: %1"); }
inline QString regexInvalid() { return QStringLiteral("正規表現が正しくありません: %1"); }
inline QString findEmpty() { return QStringLiteral("検索する文字列を入力してください"); }
inline QString noAction() { return QStringLiteral("検索する文字列を入力するか、行う操作を選んでください"); }
inline QString noFields() { return QStringLiteral("対象の項目を選んでください"); }
inline QString badReplaceChar() { return QStringLiteral("置き換える文字にはファイル名に使える 1 文字を指定してください"); }

// The states of a preview row.
inline QString stateChange() { return QStringLiteral("変更"); }
inline QString stateUnchanged() { return QStringLiteral("変更なし"); }
inline QString stateSkipped() { return QStringLiteral("対象外"); }
inline QString stateConflict() { return QStringLiteral("衝突"); }

// Why a row is skipped or in conflict, and notes.
inline QString noMatch() { return QStringLiteral("パターンに一致しません"); }
inline QString emptyField() { return QStringLiteral("%1 が空のため名前を作れません"); }
inline QString nameHasFolders() { return QStringLiteral("ファイル名のパターンに「/」は使えません（フォルダ分けを使ってください）"); }
inline QString duplicateName() { return QStringLiteral("ほかのファイルと同じ名前になります: %1"); }
inline QString caseClash() { return QStringLiteral("大文字・小文字だけが違う名前になります: %1"); }
inline QString nameExists() { return QStringLiteral("同じ名前のファイルがすでにあります"); }
inline QString fileVanished() { return QStringLiteral("ファイルがありません"); }
inline QString charactersReplaced() { return QStringLiteral("使えない文字を「%1」に置き換えました"); }
inline QString nameCut() { return QStringLiteral("長すぎる名前を %1 文字に切り詰めました"); }
inline QString v1Lossy() { return QStringLiteral("ID3v1 に保存できない文字があります（%1）"); }
inline QString v1Cut() { return QStringLiteral("ID3v1 には %1 バイトまでしか保存できません（%2）"); }
inline QString v1TrackTooLarge() { return QStringLiteral("ID3v1 のトラックは 255 までです"); }
inline QString coverMoves() { return QStringLiteral("カバー画像 %1 もアルバムと一緒に移動します"); }

// Outcomes.
inline QString resolveConflicts()
{
    return QStringLiteral("衝突があるため実行できません。パターンを変えるか、対象のファイルを選び直してください。");
}
inline QString refused() { return QStringLiteral("衝突があるため、何も変更しませんでした。"); }
inline QString summary() { return QStringLiteral("%1 件を変更、%2 件は変更なし、%3 件は対象外、%4 件が衝突"); }
inline QString progress() { return QStringLiteral("%1 / %2 ファイル"); }
inline QString applied() { return QStringLiteral("%1 ファイルを変更しました"); }
inline QString failures() { return QStringLiteral("次のファイルは変更できませんでした:"); }
inline QString playlistsRewritten() { return QStringLiteral("プレイリスト %1 件の参照先を書き換えました"); }
inline QString playlistFailed() { return QStringLiteral("プレイリストを書き換えられませんでした: %1"); }
inline QString journalFailed() { return QStringLiteral("取り消し用の記録を書き込めないため、何も変更しませんでした: %1"); }

} // namespace vireo::tagtools::texts
