/*
 * Gathers every caption, field name, error, note and outcome message of the tag tools as inline
 * functions that return a fresh QString on each call. Menu commands, dialog captions, button words
 * and row states return a fixed Japanese literal. The field names, errors, notes and outcomes hand
 * a Japanese and an English form to say() from Wording.h. Texts holding %1 or %2 carry
 * placeholders for the caller to fill, since nothing in this header fills them.
 */
#pragma once
// The words of the tag tools, in one place, so the dialogs, their preview
// and the command line say the same.
#include "core/platform/Wording.h"

#include <QString>

namespace vireo::tagtools::texts {

// Menus and dialog captions.
inline QString menuTitle() { return QStringLiteral("タグ変換"); }
// Each command's text is its caption below with "..." added, so a renamed command needs its
// caption changed to match.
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
// These button words have no English form, unlike the messages further down that go through say().
inline QString apply() { return QStringLiteral("実行"); }
inline QString cancel() { return QStringLiteral("キャンセル"); }

// Field names as the preview and the field buttons show them.
inline QString fieldArtist()
{
    // fieldArtist through fieldComposer are also what fieldLabel in TagToolPlan.cpp returns for
    // those tag fields, so the preview columns and the field buttons use the same words.
    return say(QStringLiteral("アーティスト"), QStringLiteral("artist"));
}
inline QString fieldAlbum()
{
    return say(QStringLiteral("アルバム"), QStringLiteral("album"));
}
inline QString fieldTitle()
{
    return say(QStringLiteral("タイトル"), QStringLiteral("title"));
}
inline QString fieldTrack()
{
    return say(QStringLiteral("トラック"), QStringLiteral("track"));
}
inline QString fieldYear()
{
    return say(QStringLiteral("年"), QStringLiteral("year"));
}
inline QString fieldGenre()
{
    return say(QStringLiteral("ジャンル"), QStringLiteral("genre"));
}
inline QString fieldComment()
{
    return say(QStringLiteral("コメント"), QStringLiteral("comment"));
}
inline QString fieldComposer()
{
    return say(QStringLiteral("作曲者"), QStringLiteral("composer"));
}
// fieldFileName, fieldFolder and fieldSkip name pattern items that are not TagField values, so
// fieldLabel never uses them; fieldLabel spells its disc label inline with the same two words as
// fieldDisc.
inline QString fieldDisc()
{
    return say(QStringLiteral("ディスク"), QStringLiteral("disc"));
}
inline QString fieldFileName()
{
    return say(QStringLiteral("ファイル名"), QStringLiteral("file name"));
}
inline QString fieldFolder()
{
    return say(QStringLiteral("フォルダ名"), QStringLiteral("folder name"));
}
inline QString fieldSkip()
{
    return say(QStringLiteral("読み飛ばし"), QStringLiteral("skipped text"));
}

// Pattern errors.
inline QString patternUnclosed()
{
    // %1 is the character position of the unmatched sign. If the caller fills it with
    // QString::arg, the bare % signs are left alone, because arg replaces only %1 to %99.
    return say(QStringLiteral("%1 文字目の「%」に対になる「%」がありません"),
               QStringLiteral("the \"%\" at character %1 has no closing \"%\""));
}
inline QString patternUnknownField()
{
    // The list of usable fields is fixed text and is not built from any table, so a field added to
    // or dropped from the patterns does not reach this message by itself.
    return say(QStringLiteral("%1 は使えない項目です（使える項目: artist, album, title, track, year, genre, comment, "
                              "composer, disc, filename, folder, skip）"),
               QStringLiteral("%1 is not a field (the fields: artist, album, title, track, year, genre, comment, "
                              "composer, disc, filename, folder, skip)"));
}
inline QString patternBadWidth()
{
    // States 1 to 9 for a pattern item's width, unlike badWidth's 0 to 9 below, so the two
    // messages are not interchangeable.
    return say(QStringLiteral("%1 の桁数は 1 から 9 で指定してください"), QStringLiteral("the width of %1 is 1 to 9"));
}
inline QString patternWidthOnText()
{
    // %1 names the pattern item that was given a width.
    return say(QStringLiteral("%1: 桁数を指定できるのは track と disc だけです"),
               QStringLiteral("%1: only track and disc take a width"));
}
inline QString patternNoField()
{
    // %artist% is literal text here and there is no %1, so this message takes no argument.
    return say(QStringLiteral("パターンに項目（%artist% など）がひとつもありません"),
               QStringLiteral("the pattern has no field (%artist% and so on)"));
}
inline QString patternEmpty()
{
    return say(QStringLiteral("パターンを入力してください"), QStringLiteral("no pattern given"));
}
inline QString patternNameField()
{
    // Like patternNoField, the %filename% and %folder% here are literal words, not placeholders.
    return say(QStringLiteral("ファイル名からは %filename% と %folder% を読み取れません"),
               QStringLiteral("%filename% and %folder% cannot be read from a file name"));
}
inline QString discNotWritten()
{
    return say(QStringLiteral("ディスク番号は読み取るだけで書き込みません"),
               QStringLiteral("the disc number is read, never written"));
}
inline QString badStart()
{
    return say(QStringLiteral("開始番号は 1 から 65535 で指定してください"),
               QStringLiteral("the start number is 1 to 65535"));
}
inline QString badWidth()
{
    return say(QStringLiteral("桁数は 0 から 9 で指定してください"), QStringLiteral("the width is 0 to 9"));
}
inline QString rootMissing()
{
    // %1 is the destination folder that was not found.
    return say(QStringLiteral("移動先のフォルダがありません: %1"),
               QStringLiteral("the folder to move to does not exist: %1"));
}
inline QString regexInvalid()
{
    return say(QStringLiteral("正規表現が正しくありません: %1"),
               QStringLiteral("the regular expression is not valid: %1"));
}
inline QString findEmpty()
{
    return say(QStringLiteral("検索する文字列を入力してください"), QStringLiteral("no text to find given"));
}
inline QString noAction()
{
    // Asks for either a find text or an action, where findEmpty asks only for the find text.
    return say(QStringLiteral("検索する文字列を入力するか、行う操作を選んでください"),
               QStringLiteral("give a text to find or choose what to do"));
}
inline QString noFields()
{
    return say(QStringLiteral("対象の項目を選んでください"), QStringLiteral("choose the fields to work on"));
}
inline QString badReplaceChar()
{
    // A stored ReplaceChar that isValidReplacement rejects is simply not loaded in
    // TagToolSettings.cpp, which keeps the default without showing this text.
    return say(QStringLiteral("置き換える文字にはファイル名に使える 1 文字を指定してください"),
               QStringLiteral("the replacement must be one character a file name can hold"));
}

// The states of a preview row.
inline QString stateChange() { return QStringLiteral("変更"); }
// Together with stateChange above, these give the preview's Japanese word for each RowState.
// rowStateName in TagToolPlan.cpp gives the stable English word that scripts read.
inline QString stateUnchanged() { return QStringLiteral("変更なし"); }
inline QString stateSkipped() { return QStringLiteral("対象外"); }
inline QString stateConflict() { return QStringLiteral("衝突"); }

// Why a row is skipped or in conflict, and notes.
inline QString noMatch()
{
    return say(QStringLiteral("パターンに一致しません"), QStringLiteral("does not match the pattern"));
}
inline QString emptyField()
{
    // %1 is the field whose empty value left no name to build.
    return say(QStringLiteral("%1 が空のため名前を作れません"), QStringLiteral("%1 is empty, so no name can be made"));
}
inline QString nameHasFolders()
{
    return say(QStringLiteral("ファイル名のパターンに「/」は使えません（フォルダ分けを使ってください）"),
               QStringLiteral("a file name pattern cannot hold \"/\" (sort into folders instead)"));
}
inline QString duplicateName()
{
    // %1 follows the colon and names the clashing name.
    return say(QStringLiteral("ほかのファイルと同じ名前になります: %1"),
               QStringLiteral("the same name as another file: %1"));
}
inline QString caseClash()
{
    // Raised for names that differ only in letter case, which case-insensitive file systems treat
    // as the same name.
    return say(QStringLiteral("大文字・小文字だけが違う名前になります: %1"),
               QStringLiteral("a name that differs only by letter case: %1"));
}
inline QString nameExists()
{
    return say(QStringLiteral("同じ名前のファイルがすでにあります"), QStringLiteral("a file of that name exists"));
}
inline QString fileVanished()
{
    return say(QStringLiteral("ファイルがありません"), QStringLiteral("the file is gone"));
}
inline QString charactersReplaced()
{
    // %1 is the replacement character, by default the "_" from TagToolSettings.
    return say(QStringLiteral("使えない文字を「%1」に置き換えました"),
               QStringLiteral("characters a name cannot hold were replaced by \"%1\""));
}
inline QString nameCut()
{
    // %1 is the number of characters the name was cut to.
    return say(QStringLiteral("長すぎる名前を %1 文字に切り詰めました"),
               QStringLiteral("a name too long was cut to %1 characters"));
}
inline QString v1Lossy()
{
    return say(QStringLiteral("ID3v1 に保存できない文字があります（%1）"),
               QStringLiteral("ID3v1 cannot hold some characters (%1)"));
}
inline QString v1Cut()
{
    // Takes two placeholders: %1 is the byte limit and %2 is the detail in parentheses, in the
    // same order in both languages.
    return say(QStringLiteral("ID3v1 には %1 バイトまでしか保存できません（%2）"),
               QStringLiteral("ID3v1 holds at most %1 bytes (%2)"));
}
inline QString v1TrackTooLarge()
{
    // ID3v1 keeps the track number in a single byte, which gives the 255 ceiling.
    return say(QStringLiteral("ID3v1 のトラックは 255 までです"), QStringLiteral("the ID3v1 track is at most 255"));
}
inline QString coverMoves()
{
    // %1 is the cover picture's name; such a move travels in Plan::extraMoves.
    return say(QStringLiteral("カバー画像 %1 もアルバムと一緒に移動します"),
               QStringLiteral("the cover picture %1 moves with the album"));
}

// Outcomes.
inline QString resolveConflicts()
{
    // Worded for the preview before a run and asks for a change; refused below reports after a run
    // that nothing changed.
    return say(QStringLiteral("衝突があるため実行できません。パターンを変えるか、対象のファイルを選び直してください。"),
               QStringLiteral("there are collisions: change the pattern or choose other files"));
}
inline QString refused()
{
    return say(QStringLiteral("衝突があるため、何も変更しませんでした。"),
               QStringLiteral("there are collisions; nothing was changed"));
}
inline QString summary()
{
    // The four placeholders follow the order of Plan's counters (changes, unchanged, skipped,
    // conflicts), so filling them in that order matches the words.
    return say(QStringLiteral("%1 件を変更、%2 件は変更なし、%3 件は対象外、%4 件が衝突"),
               QStringLiteral("%1 to change, %2 unchanged, %3 skipped, %4 collisions"));
}
inline QString progress()
{
    return say(QStringLiteral("%1 / %2 ファイル"), QStringLiteral("%1 / %2 files"));
}
inline QString applied()
{
    return say(QStringLiteral("%1 ファイルを変更しました"), QStringLiteral("%1 files changed"));
}
inline QString failures()
{
    // Ends with a colon, so that the failed files can be listed after it.
    return say(QStringLiteral("次のファイルは変更できませんでした:"),
               QStringLiteral("these files could not be changed:"));
}
inline QString playlistsRewritten()
{
    return say(QStringLiteral("プレイリスト %1 件の参照先を書き換えました"),
               QStringLiteral("%1 playlists now name the new paths"));
}
inline QString playlistFailed()
{
    return say(QStringLiteral("プレイリストを書き換えられませんでした: %1"),
               QStringLiteral("a playlist could not be rewritten: %1"));
}
inline QString journalFailed()
{
    // %1 carries the journal's reason; the wording states that nothing was changed, because the
    // journal is written before any file.
    return say(QStringLiteral("取り消し用の記録を書き込めないため、何も変更しませんでした: %1"),
               QStringLiteral("the undo record could not be written, so nothing was changed: %1"));
}

} // namespace vireo::tagtools::texts
