/*
 * Gathers the Japanese wording of the garbled-text repair in one place: the window title, menu
 * command, column headings, verdict labels, option and button labels, and two messages with
 * counts.
 */
#pragma once
// The texts of the garbled-text repair, in one place.
#include "core/platform/Wording.h"

#include <QString>

namespace vireo::textfix::texts {

inline QString windowTitle() { return QStringLiteral("文字化け修復"); }
inline QString menuCommand() { return QStringLiteral("文字化け修復..."); }
inline QString columnFile() { return QStringLiteral("ファイル"); }
inline QString columnField() { return QStringLiteral("項目"); }
inline QString columnReading() { return QStringLiteral("読み方"); }
inline QString columnDeclared() { return QStringLiteral("推定文字コード"); }
inline QString columnBefore() { return QStringLiteral("修復前"); }
inline QString columnAfter() { return QStringLiteral("修復後"); }
inline QString columnVerdict() { return QStringLiteral("判定"); }
inline QString columnConfidence() { return QStringLiteral("確度"); }
inline QString verdictRepair() { return QStringLiteral("修復"); }
inline QString verdictUncertain() { return QStringLiteral("不確か"); }
inline QString verdictToV2() { return QStringLiteral("ID3v2へ"); }
// The choice that offers the ID3v1 texts read in another code page (Western
// text) for the ID3v2 tag.
inline QString v1ToV2Option() { return QStringLiteral("ID3v1の欧文をID3v2タグにも書く"); }
inline QString applyButton() { return QStringLiteral("適用"); }
inline QString rescanButton() { return QStringLiteral("再検査"); }
inline QString closeButton() { return QStringLiteral("閉じる"); }
inline QString checkAllButton() { return QStringLiteral("すべて選択"); }
inline QString uncheckAllButton() { return QStringLiteral("選択解除"); }
// Gives say a Japanese and an English wording of the same message. The counts are filled in
// afterwards by arg, so both wordings must keep %1 for tracks and %2 for suspects.
inline QString summary(qsizetype tracks, qsizetype suspects)
{
    return say(QStringLiteral("%1 曲を検査し、%2 件の文字化けの疑いが見つかりました。"),
               QStringLiteral("%1 tracks checked, %2 texts look garbled."))
        .arg(tracks)
        .arg(suspects);
}
// The file count appears only when some files failed. For example, applied(5, 0) yields the short
// message with 5, while applied(5, 2) also names 2 unwritable files.
inline QString applied(int fields, int failed)
{
    return failed ? say(QStringLiteral("%1 項目を修復しました。%2 ファイルは書き込めませんでした。"),
                        QStringLiteral("%1 texts repaired; %2 files could not be written."))
                        .arg(fields)
                        .arg(failed)
                  : say(QStringLiteral("%1 項目を修復しました。"), QStringLiteral("%1 texts repaired.")).arg(fields);
}

} // namespace vireo::textfix::texts
