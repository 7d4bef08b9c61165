/*
 * Holds the fixed labels of the cover search window and small functions that build its messages.
 * Most pick between a Japanese and an English wording through say() and then fill the %n places
 * with arg(). The failure texts are meant to be combined: searchFailed() and pictureFailed() name
 * the source first and take, as the cause, a text built by one of the host-naming functions.
 */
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
inline const QString kSearchFailed = QStringLiteral("検索できませんでした");
inline const QString kCancel = QStringLiteral("キャンセル");
inline const QString kCancelHint = QStringLiteral("実行中の検索を中止します");
inline const QString kCancelled = QStringLiteral("検索を中止しました");
inline const QString kStripCommand = QStringLiteral("画像検索（amazon)");

// Not passed through say(), so this message has a single English wording.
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
    // arg(source, message) fills %1 and %2 in one pass, so a % sign inside the source name is
    // never taken for a place marker.
    return say(QStringLiteral("%1 がエラーを返しました: %2"), QStringLiteral("%1 answered with an error: %2"))
        .arg(source, message);
}
// Why a request failed, in the user's words: the server is named by its host
// alone (the address carries the keywords, percent-encoded, and tells a
// reader nothing).
inline QString hostNotFound(const QString &host)
{
    // The host alone is shown, e.g. for a search URL on host h the message names server h.
    return say(QStringLiteral(
                   "サーバー %1 が見つかりません。インターネットへの接続とプロキシの設定を確かめてください。"),
               QStringLiteral("the server %1 is not found; check the Internet connection and the proxy settings."))
        .arg(host);
}
inline QString connectionRefused(const QString &host)
{
    return say(QStringLiteral("サーバー %1 に接続できません（接続を拒否されました）。"),
               QStringLiteral("the server %1 refused the connection."))
        .arg(host);
}
inline QString connectionClosed(const QString &host)
{
    return say(QStringLiteral("サーバー %1 との接続が途中で切れました。"),
               QStringLiteral("the connection to the server %1 was closed part way."))
        .arg(host);
}
inline QString timedOut(const QString &host)
{
    return say(QStringLiteral("サーバー %1 が応答しません（タイムアウト）。"),
               QStringLiteral("the server %1 does not answer (timed out)."))
        .arg(host);
}
inline QString proxyFailed()
{
    // Takes no host, since the failure lies with the proxy, not the server asked.
    return say(
        QStringLiteral("プロキシサーバーに接続できません。"
                       "「オプション」→「その他設定」のインターネット接続設定を確かめてください。"),
        QStringLiteral("the proxy server cannot be reached; check the Internet connection settings of the options."));
}
inline QString secureConnectionFailed(const QString &host)
{
    return say(QStringLiteral("サーバー %1 と安全な接続ができませんでした。"),
               QStringLiteral("no secure connection could be made to the server %1."))
        .arg(host);
}
inline QString offline()
{
    return say(QStringLiteral("ネットワークに接続されていません。"), QStringLiteral("there is no network connection."));
}
inline QString transferFailed(const QString &host, int code)
{
    // The error code goes into %2 through a second arg() call, using its int overload.
    return say(QStringLiteral("サーバー %1 との通信に失敗しました（エラー %2）。"),
               QStringLiteral("the transfer from the server %1 failed (error %2)."))
        .arg(host)
        .arg(code);
}
inline QString httpStatus(const QString &host, int status)
{
    // CoverSearch passes the host of the search URL and the status, so a 404 from host h reads as
    // an HTTP 404 error of server h.
    return say(QStringLiteral("サーバー %1 がエラーを返しました（HTTP %2）。"),
               QStringLiteral("the server %1 answered with an error (HTTP %2)."))
        .arg(host)
        .arg(status);
}
inline QString answerTooLarge(const QString &host)
{
    return say(QStringLiteral("サーバー %1 の応答が大きすぎます。"),
               QStringLiteral("the answer of the server %1 is too large."))
        .arg(host);
}
inline QString badAddress()
{
    return say(QStringLiteral("検索先のアドレスが正しくありません。"),
               QStringLiteral("the address of the search source is not valid."));
}
inline QString requestCancelled()
{
    return say(QStringLiteral("取り消しました。"), QStringLiteral("cancelled."));
}
// What failed, then why.
inline QString searchFailed(const QString &source, const QString &cause)
{
    // The cause is put on its own line after the source's line.
    return say(QStringLiteral("%1 を検索できませんでした。\n%2"), QStringLiteral("%1 could not be searched.\n%2"))
        .arg(source, cause);
}
inline QString pictureFailed(const QString &source, const QString &cause)
{
    return say(QStringLiteral("%1 の画像を取得できませんでした。\n%2"),
               QStringLiteral("the pictures of %1 could not be fetched.\n%2"))
        .arg(source, cause);
}
inline QString busy(const QString &source)
{
    // CoverSearch uses this when backOff() gives up on a busy MusicBrainz.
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
    // key is the settings key and value its raw text, so an empty CoverSearchHost shows as ''.
    return say(QStringLiteral("%1 の値 '%2' はアドレスとして使えません。"),
               QStringLiteral("the value '%2' of %1 is not an address."))
        .arg(key, value);
}
// The progress line of a running search.
inline QString askingSource(const QString &source, int index, int count)
{
    // index counts from 0, as in SearchStep, and is shown from 1: index 0 of 3 reads (1/3).
    return say(QStringLiteral("%1 を検索中... (%2/%3)"), QStringLiteral("searching %1... (%2/%3)"))
        .arg(source)
        .arg(index + 1)
        .arg(count);
}
inline QString fetchingPictures(const QString &source, int match, int matches)
{
    // match already counts from 1 and is shown as given, e.g. 2 of 5 reads (2/5).
    return say(QStringLiteral("%1 の画像を取得中... (%2/%3)"), QStringLiteral("fetching the pictures of %1... (%2/%3)"))
        .arg(source)
        .arg(match)
        .arg(matches);
}
inline QString overwriteQuestion(const QString &path)
{
    // Only one wording is given here; say() is not used.
    return QStringLiteral("%1 は既に存在します。上書きしますか？").arg(path);
}

} // namespace vireo::coverart::texts
