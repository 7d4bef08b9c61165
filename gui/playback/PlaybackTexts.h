#pragma once
// The playback controls' own texts.
#include <QString>

namespace vireo::gui::texts {

inline const QString kPlay = QStringLiteral("Play");
inline const QString kPause = QStringLiteral("ポーズ");
inline const QString kStop = QStringLiteral("Stop");
inline const QString kQuickPlay = QStringLiteral("QuickPlay");
inline const QString kMute = QStringLiteral("ミュート");
inline const QString kVolumeHint = QStringLiteral("ボリュームコントロール");
inline const QString kIntroHint = QStringLiteral("イントロプレイ");
inline const QString kIntro = QStringLiteral("Intro");
inline const QString kDelete = QStringLiteral("削除");
inline const QString kMoveUp = QStringLiteral("上へ移動");
inline const QString kMoveDown = QStringLiteral("下へ移動");
inline const QString kColumns = QStringLiteral("表示項目の設定");
inline const QString kShuffle = QStringLiteral("シャッフル");
inline const QString kShuffleHint = QStringLiteral("演奏時のｼｬｯﾌﾙON/OFF");
inline const QString kPlayColumn = QStringLiteral("Play");

// Where the player is chosen, as the menu names it.
inline const QString kChoosePlayer =
    QStringLiteral("「オプション」→「MP3再生ソフト設定」で再生ソフトを指定するか、内蔵プレイヤーを選んでください。");

// An external player that could not start or failed at once, said in the
// user's words (the opener's own output goes to the log only). The desktop's
// opener (MP3Playdef 0) names the package that brings it.
inline QString playerFailed(const QString &program, bool desktopOpener, bool notFound)
{
    if (desktopOpener && notFound)
        return QStringLiteral("プレイリストを開くプログラム %1 が見つかりません。\n"
                              "パッケージ xdg-utils をインストールするか（例: sudo apt install xdg-utils）、")
                   .arg(program)
            + kChoosePlayer;
    if (desktopOpener)
        return QStringLiteral("デスクトップにプレイリスト（.m3u）を開くアプリケーションが設定されていません。\n"
                              ".m3u を開くアプリケーションをデスクトップの設定で選ぶか、")
            + kChoosePlayer;
    if (notFound)
        return QStringLiteral("再生ソフト %1 を起動できません。\n"
                              "「オプション」の「MP3再生ソフト設定」で再生ソフトを確かめてください。")
            .arg(program.isEmpty() ? QStringLiteral("（未設定）") : program);
    return QStringLiteral("再生ソフト %1 がエラーで終了しました。\n"
                          "「オプション」の「MP3再生ソフト設定」で再生ソフトとオプションを確かめてください。")
        .arg(program);
}
// The event log's line for the same failure, with the program's own words.
inline QString playerFailedLog(const QString &program, const QString &reason)
{
    return QStringLiteral("再生ソフトの起動に失敗: %1 %2").arg(program, reason);
}
// Add or ALL ADD found no running player that takes files.
inline QString noPlayerToAddTo(int files)
{
    return QStringLiteral("%1 曲を追加できませんでした。曲を受け取れる再生中のプレイヤーが見つかりません。\n"
                          "トラックリストに曲を追加できる MPRIS 対応のプレイヤーを起動してからもう一度追加するか、")
               .arg(files)
        + kChoosePlayer;
}
inline QString someNotAdded(int added, int files)
{
    return QStringLiteral("%1 曲を追加しました。%2 曲はプレイヤーが受け取りませんでした。").arg(added).arg(files);
}
inline const QString kOfferBuiltInAdd = QStringLiteral("Vireo の内蔵プレイヤーのプレイリストに追加しますか？");
inline const QString kOfferBuiltIn = QStringLiteral("Vireo の内蔵プレイヤーで再生しますか？");

// A track that cannot be played because its file is gone, said in the
// user's words rather than the player's.
inline QString fileMissing(const QString &path)
{
    return QStringLiteral("ファイルが見つかりません。移動または削除された可能性があります。\n%1").arg(path);
}

} // namespace vireo::gui::texts

namespace vireo::gui::texts {

// ReplayGain in the tools menu.
inline const QString kReplayGainAnalyse = QStringLiteral("ReplayGain 解析...");
inline const QString kReplayGainPlayback = QStringLiteral("ReplayGain 再生");
inline const QString kReplayGainOff = QStringLiteral("オフ");
inline const QString kReplayGainTrack = QStringLiteral("トラックゲイン");
inline const QString kReplayGainAlbum = QStringLiteral("アルバムゲイン");
inline const QString kReplayGainPreamp = QStringLiteral("プリアンプ...");
inline const QString kReplayGainPreampPrompt = QStringLiteral("プリアンプ (dB):");
inline const QString kReplayGainTitle = QStringLiteral("ReplayGain 解析");
inline const QString kReplayGainSelection = QStringLiteral("選択した曲 (%1 曲)");
inline const QString kReplayGainLibrary = QStringLiteral("ライブラリ全体 (%1 曲)");
inline const QString kReplayGainAlbumOption = QStringLiteral("アルバムゲインも求める (フォルダとアルバム名が同じ曲)");
inline const QString kReplayGainForce = QStringLiteral("解析済みのファイルも解析し直す");
inline const QString kReplayGainStart = QStringLiteral("解析開始");
inline const QString kReplayGainCancel = QStringLiteral("キャンセル");
inline const QString kReplayGainProgress = QStringLiteral("ReplayGain 解析中... (%1 / %2)");
inline const QString kReplayGainWriting = QStringLiteral("ReplayGain タグ書き込み中...");
inline const QString kReplayGainDone = QStringLiteral("ReplayGain 解析: %1 ファイル解析, %2 ファイルはスキップ, %3 ファイル失敗");
inline const QString kReplayGainCancelled = QStringLiteral("ReplayGain 解析を中止しました。タグは書き込んでいません。");
inline const QString kReplayGainNotWritten = QStringLiteral("このバージョンでは ReplayGain タグを書き込めません。解析結果は書き込まれていません。");
inline const QString kReplayGainFailures = QStringLiteral("解析できなかったファイル:");
inline const QString kReplayGainWriteFailures = QStringLiteral("書き込めなかったファイル:");
inline const QString kReplayGainNothing = QStringLiteral("解析する曲がありません。");
inline const QString kReplayGainResultsTitle = QStringLiteral("ReplayGain 解析結果");
inline const QString kReplayGainColumnFile = QStringLiteral("ファイル");
inline const QString kReplayGainColumnTrack = QStringLiteral("トラックゲイン");
inline const QString kReplayGainColumnPeak = QStringLiteral("ピーク");
inline const QString kReplayGainColumnAlbum = QStringLiteral("アルバムゲイン");
inline const QString kReplayGainColumnState = QStringLiteral("状態");
inline const QString kReplayGainStateMeasured = QStringLiteral("解析済み");
inline const QString kReplayGainStateSkipped = QStringLiteral("スキップ（解析済みのタグあり）");
inline const QString kReplayGainClose = QStringLiteral("閉じる");

} // namespace vireo::gui::texts
