/*
 * Backs the track list's clipboard, drag data and delete command. It turns local paths into the
 * three clipboard forms that Linux file managers read, and reads local paths back from dropped or
 * pasted data. It also builds the delete question and moves files to the Trash, sorting each path
 * into trashed, vanished or refused. trashFiles takes its mover as a parameter and uses
 * moveToTrash when none is given.
 */
#include "core/fileops/ShellHelpers.h"

#include "core/fileops/FileOpsTexts.h"
#include "core/platform/FileAccess.h"
#include "core/platform/Trash.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace vireo {

int64_t FileSizeOf(const QString &path)
{
    const FileStat st = statFile(path);
    // A folder and a missing path both give 0, so 0 does not tell an empty file from an absent
    // one.
    return st.exists && !st.isDir ? st.size : 0;
}

QByteArray uriListBytes(const QStringList &paths)
{
    QByteArray out;
    for (const QString &path : paths)
        out += QUrl::fromLocalFile(path).toEncoded() + "\r\n";
    return out;
}

QByteArray gnomeCopiedFilesBytes(const QStringList &paths)
{
    // Each URL is preceded by a newline, so the data neither ends with one nor has one after the
    // last URL.
    QByteArray out("copy");
    for (const QString &path : paths)
        out += '\n' + QUrl::fromLocalFile(path).toEncoded();
    return out;
}

QString plainTextPaths(const QStringList &paths)
{
    return paths.join(u'\n');
}

QMimeData *makeFileMimeData(const QStringList &paths)
{
    // Returned without a parent; whoever receives the pointer owns it.
    auto *data = new QMimeData;
    QList<QUrl> urls;
    urls.reserve(paths.size());
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls); // text/uri-list
    data->setData(QStringLiteral("x-special/gnome-copied-files"), gnomeCopiedFilesBytes(paths));
    data->setText(plainTextPaths(paths));
    return data;
}

QStringList localPathsOf(const QMimeData *data)
{
    QStringList out;
    if (!data || !data->hasUrls())
        return out;
    for (const QUrl &url : data->urls()) {
        // URLs that are not local files, such as http ones, are dropped without notice.
        if (url.isLocalFile())
            out << url.toLocalFile();
    }
    return out;
}

QString deleteQuestion(const QString &fileNameCell, const QString &titleCell)
{
    return QStringLiteral("ファイル名 \"") + fileNameCell + QStringLiteral("\"\n")
        + QStringLiteral("タイトル \"") + titleCell + QStringLiteral("\"を削除しますか？");
}

QString TrashReport::refusedMessage() const
{
    QString text = fileops::texts::trashRefusedHead();
    for (const auto &[path, cause] : refused)
        text += u'\n' + cause;
    return text;
}

TrashReport trashFiles(const QStringList &paths, const TrashFunction &trash)
{
    TrashReport report;
    for (const QString &path : paths) {
        const Result r = trash ? trash(path) : moveToTrash(path);
        if (r.ok())
            report.trashed << path;
        else if (r.code() == ErrorCode::NotFound && !QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            report.vanished << path;
        else
            report.refused.append(std::make_pair(path, r.message().isEmpty() ? path : r.message()));
    }
    return report;
}

} // namespace vireo
