#pragma once
// The cover search's own texts, in one place.
#include "core/platform/Wording.h"

#include <QString>

namespace vireo::coverart::texts {

inline const QString kWindowTitle = QStringLiteral("Vireo カバーアート検索");
inline const QString kArtistLabel = QStringLiteral("アーティスト名：");
inline const QString kAlbumLabel = QStringLiteral("アルバム名：");
inline const QString kSearch = QStringLiteral("画像検索実行");
inline const QString kSearchHint = QStringLiteral("アーティスト名でWebサービスのアルバム検索を実行します");
inline const QString kClose = QStringLiteral("閉じる");
inline const QString kSavePicture = QStringLiteral("画像を保存");
inline const QString kSaveFilter = QStringLiteral("すべてのファイル (*)");
inline const QString kDefaultSaveName = QStringLiteral("folder.jpg");
inline const QString kSearchDone = QStringLiteral("画像検索終了");
inline const QString kCancel = QStringLiteral("キャンセル");
inline const QString kCancelHint = QStringLiteral("実行中の検索を中止します");
inline const QString kCancelled = QStringLiteral("検索を中止しました");
inline const QString kStripCommand = QStringLiteral("画像検索（amazon)");

inline QString notAnInteger(const QString &text)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}
inline QString unexpectedAnswer(const QString &source)
{
    return say(QStringLiteral("%1 の応答を読み取れませんでした。"),
               QStringLiteral("the answer of %1 could not be read."))
        .arg(source);
}
inline QString sourceError(const QString &source, const QString &message)
{
    return say(QStringLiteral("%1 がエラーを返しました: %2"), QStringLiteral("%1 answered with an error: %2"))
        .arg(source, message);
}
inline QString requestFailed(const QString &url, const QString &cause)
{
    return say(QStringLiteral("%1 を取得できませんでした: %2"), QStringLiteral("%1 could not be fetched: %2"))
        .arg(url, cause);
}
inline QString timedOut(const QString &url)
{
    return say(QStringLiteral("%1 が応答しません（タイムアウト）"), QStringLiteral("%1 does not answer (timed out)"))
        .arg(url);
}
inline QString busy(const QString &source)
{
    return say(QStringLiteral("%1 が混雑しています。しばらくしてからもう一度検索してください。"),
               QStringLiteral("%1 is busy; search again in a while."))
        .arg(source);
}
inline QString noSources()
{
    return say(QStringLiteral("検索先が設定されていません。"), QStringLiteral("no search source is set."));
}
inline QString badHost(const QString &key, const QString &value)
{
    return say(QStringLiteral("%1 の値 '%2' はアドレスとして使えません。"),
               QStringLiteral("the value '%2' of %1 is not an address."))
        .arg(key, value);
}
// The progress line of a running search.
inline QString askingSource(const QString &source, int index, int count)
{
    return say(QStringLiteral("%1 を検索中... (%2/%3)"), QStringLiteral("searching %1... (%2/%3)"))
        .arg(source)
        .arg(index + 1)
        .arg(count);
}
inline QString fetchingPictures(const QString &source, int match, int matches)
{
    return say(QStringLiteral("%1 の画像を取得中... (%2/%3)"), QStringLiteral("fetching the pictures of %1... (%2/%3)"))
        .arg(source)
        .arg(match)
        .arg(matches);
}
inline QString overwriteQuestion(const QString &path)
{
    return QStringLiteral("%1 は既に存在します。上書きしますか？").arg(path);
}

} // namespace vireo::coverart::texts
