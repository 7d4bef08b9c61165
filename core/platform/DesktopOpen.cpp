/*
 * Opens a file or address with the desktop's default program by starting xdg-open detached. It
 * fails with a message when xdg-open is missing or will not start.
 */
#include "core/platform/DesktopOpen.h"

#include <QProcess>
#include <QStandardPaths>

namespace vireo {

Result openWithDesktop(const QUrl &url)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return Result::failure(
            ErrorCode::NotFound,
            QStringLiteral("デスクトップの既定のアプリケーションで開くための xdg-open が見つかりません。"
                           "xdg-utils をインストールしてください。\n%1")
                .arg(url.isLocalFile() ? url.toLocalFile() : url.toString()));
    // A local file is passed as a plain path unless it carries a fragment, which a path cannot
    // hold; in that case the encoded URL is passed.
    const QString target =
        url.isLocalFile() && !url.hasFragment() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
    if (!QProcess::startDetached(opener, {target}))
        return Result::failure(QStringLiteral("xdg-open を起動できません: %1").arg(target));
    return Result::success();
}

} // namespace vireo
