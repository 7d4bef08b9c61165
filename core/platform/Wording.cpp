/*
 * Keeps one process-wide Wording in an atomic that every text lookup reads, and maps errno values
 * to a cause in that language: a fixed Japanese table, and otherwise the C library's English in
 * the C locale.
 */
#include "core/platform/Wording.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <locale.h>

namespace vireo {

namespace {
// Relaxed ordering is enough because only this one value is stored and loaded and nothing else is
// published with it; Japanese holds until a front end calls setWording.
std::atomic<Wording> g_wording{Wording::Japanese};
}

void setWording(Wording wording)
{
    g_wording.store(wording, std::memory_order_relaxed);
}

Wording wording()
{
    return g_wording.load(std::memory_order_relaxed);
}

QString errnoCause(int err)
{
    if (wording() == Wording::Japanese) {
        switch (err) {
        case ENOENT: return QStringLiteral("ファイルまたはフォルダがありません");
        case ENOTDIR: return QStringLiteral("フォルダではありません");
        case EISDIR: return QStringLiteral("フォルダです");
        case EACCES:
        case EPERM: return QStringLiteral("アクセスが許可されていません");
        case EROFS: return QStringLiteral("読み取り専用のファイルシステムです");
        case ENOSPC: return QStringLiteral("ディスクの空き容量が足りません");
        case EDQUOT: return QStringLiteral("ディスクの使用量の上限に達しています");
        case EIO: return QStringLiteral("入出力エラーが起きました");
        case EEXIST: return QStringLiteral("同じ名前のファイルがすでにあります");
        case ENAMETOOLONG: return QStringLiteral("名前が長すぎます");
        case ENOTEMPTY: return QStringLiteral("フォルダが空ではありません");
        case EBUSY: return QStringLiteral("使用中です");
        case ELOOP: return QStringLiteral("シンボリックリンクが循環しています");
        case EXDEV: return QStringLiteral("別のファイルシステムにあります");
        case EFBIG: return QStringLiteral("ファイルが大きすぎます");
        case EMFILE:
        case ENFILE: return QStringLiteral("開いているファイルが多すぎます");
        // A code with no Japanese entry falls through to the English text below, even when the
        // wording is Japanese.
        default: break;
        }
    }
    // The C library's English words: the "C" locale's, not the user's.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return QString::fromLocal8Bit(c ? strerror_l(err, c) : std::strerror(err));
}

} // namespace vireo
