/*
 * Holds every text of the duplicate search as inline functions that keep no state. The reasons and
 * the cache's problems pass a Japanese and an English wording to say() and fill in their numbers
 * afterwards. The window's texts return Japanese literals only, and some of them leave %1 and %2
 * for the caller to fill with QString::arg.
 */
#pragma once
// The texts of the duplicate search: the window's labels (Japanese, as the
// rest of the window), and the reasons a file is left out and the cache's
// problems in the language of the front end (worded when they are shown, so
// a reason kept in the cache is kept as facts, not as words).
#include "core/platform/Wording.h"

#include <QString>

namespace vireo::duplicates::texts {

// Reasons
inline QString noAudioFrames()
{
    return say(QStringLiteral("MPEG の音声フレームがありません"), QStringLiteral("no MPEG audio frames"));
}
// The Japanese wording names %2 before %1, but arg() fills placeholders by number, so both
// languages state the same facts: present 1000 and stated 4000 read "truncated: 1000 of the 4000
// bytes of audio its header states".
inline QString truncatedAudio(qint64 present, qint64 stated)
{
    return say(QStringLiteral("途中で切れています（ヘッダーが示す音声 %2 バイトのうち %1 バイト）"),
               QStringLiteral("truncated: %1 of the %2 bytes of audio its header states"))
        .arg(present)
        .arg(stated);
}
inline QString tooShortToFingerprint()
{
    return say(QStringLiteral("短すぎて指紋を取れません"), QStringLiteral("too short to fingerprint"));
}
inline QString fingerprinterFailed()
{
    return say(QStringLiteral("音声の指紋を取れませんでした"), QStringLiteral("the fingerprinter failed"));
}
inline QString cacheUnreadable()
{
    return say(QStringLiteral("読めません"), QStringLiteral("cannot be read"));
}
inline QString cacheForeign()
{
    return say(QStringLiteral("重複検索のキャッシュではありません"), QStringLiteral("not a duplicate cache"));
}
// The version is filled in after say() returns, so the number appears as given in either wording.
inline QString cacheOtherVersion(quint32 version)
{
    return say(QStringLiteral("別の版のキャッシュです（%1）"), QStringLiteral("a cache of another version (%1)"))
        .arg(version);
}
inline QString cacheDamaged()
{
    return say(QStringLiteral("壊れています"), QStringLiteral("damaged"));
}

// The window
inline QString command()
{
    // Gives the same text as title(), straight from a literal without say().
    return QStringLiteral("重複ファイルの検索");
}
inline QString title()
{
    return QStringLiteral("重複ファイルの検索");
}
inline QString kindAudio()
{
    return QStringLiteral("同一音声");
}
inline QString kindSound()
{
    return QStringLiteral("同じ録音");
}
inline QString kindTags()
{
    return QStringLiteral("同じ曲名");
}
inline QString byLabel()
{
    return QStringLiteral("比較する内容：");
}
inline QString search()
{
    return QStringLiteral("検索");
}
inline QString play()
{
    return QStringLiteral("再生");
}
inline QString tickCopies()
{
    return QStringLiteral("残す以外をすべてチェック");
}
inline QString removeTicked()
{
    return QStringLiteral("チェックしたファイルをゴミ箱へ");
}
inline QString undo()
{
    return QStringLiteral("元に戻す");
}
inline QString close()
{
    return QStringLiteral("閉じる");
}
inline QString cancel()
{
    return QStringLiteral("キャンセル");
}
inline QString keepHeader()
{
    return QStringLiteral("残す");
}
inline QString removeHeader()
{
    return QStringLiteral("削除");
}
inline QString kindHeader()
{
    return QStringLiteral("種類");
}
inline QString bitrateHeader()
{
    return QStringLiteral("ビットレート");
}
inline QString lengthHeader()
{
    return QStringLiteral("長さ");
}
inline QString artistHeader()
{
    return QStringLiteral("アーティスト");
}
inline QString titleHeader()
{
    return QStringLiteral("タイトル");
}
inline QString albumHeader()
{
    return QStringLiteral("アルバム");
}
inline QString folderHeader()
{
    return QStringLiteral("フォルダ");
}
inline QString fileHeader()
{
    return QStringLiteral("ファイル名");
}
// Takes two placeholders, and %2 stands before the word for files, so the file count goes there.
inline QString groupCaption()
{
    return QStringLiteral("%1：%2 ファイル");
}
// Takes two numbers as "%1 / %2", the same shape as the done and total that SearchProgress
// reports.
inline QString progress()
{
    return QStringLiteral("ファイルを調べています... %1 / %2");
}
inline QString progressComparing()
{
    return QStringLiteral("比較しています...");
}
inline QString found()
{
    // The group count goes in %1, and the number of files in those groups goes in %2.
    return QStringLiteral("重複グループ %1 件（%2 ファイル）");
}
inline QString noneFound()
{
    return QStringLiteral("重複ファイルは見つかりませんでした");
}
inline QString searchCancelled()
{
    return QStringLiteral("重複ファイルの検索を中止しました");
}
inline QString unreadableHead()
{
    return QStringLiteral("読めないファイル（同じ録音の比較から除外）：");
}
inline QString vanishedHead()
{
    return QStringLiteral("見つからないファイル（スキップ）：");
}
// Takes the number of ticked files as its single placeholder, as removed() and undoDescription()
// do.
inline QString removeQuestion()
{
    return QStringLiteral("チェックした %1 ファイルをゴミ箱へ移動しますか？");
}
inline QString removed()
{
    return QStringLiteral("%1 ファイルをゴミ箱へ移動しました");
}
inline QString removeRefused()
{
    return QStringLiteral("次のファイルをゴミ箱へ移動できないため、どのファイルも移動しませんでした：");
}
inline QString undoUnavailable()
{
    return QStringLiteral("取り消しの記録を書けませんでした（ゴミ箱から戻せます）：");
}
inline QString undoDescription()
{
    return QStringLiteral("重複ファイルをゴミ箱へ（%1 ファイル）");
}
inline QString emptyLibrary()
{
    return QStringLiteral("ライブラリにファイルがありません");
}
inline QString noKind()
{
    return QStringLiteral("比較する内容を一つ以上選んでください");
}

} // namespace vireo::duplicates::texts
