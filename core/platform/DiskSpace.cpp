/*
 * Reports the free and total space and the kind of file system for a path that may not exist yet.
 * Both questions first climb to the nearest existing folder with nearestExistingFolder.
 * DriveSpaceOf then asks statvfs, and fileSystemKindOf asks statfs and maps its type number to
 * FAT, exFAT or other. Every FUSE mount shares one type number, so fuseKindOf reads the mount
 * table to find the driver behind it.
 */
#include "core/platform/DiskSpace.h"
#include "core/platform/Wording.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/statfs.h>
#include <sys/statvfs.h>

namespace vireo {

namespace {

// Magic numbers of statfs(2) f_type (linux/magic.h).
constexpr unsigned long MsdosMagic = 0x4d44;
constexpr unsigned long ExfatMagic = 0x2011BAB0;
constexpr unsigned long FuseMagic = 0x65735546;

// A FUSE mount names its real type in the mount table ("fuseblk" with the
// driver as subtype, or "fuse.exfat"); find the entry that holds folder.
FileSystemKind fuseKindOf(const QString &folder)
{
    // With no readable mount table the FUSE mount cannot be told apart, so it counts as Other.
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (!mounts.open(QIODevice::ReadOnly))
        return FileSystemKind::Other;
    // The canonical path has its symbolic links resolved, so it can be compared with the mount
    // points as the kernel lists them.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    QString bestPoint;
    QString bestType;
    for (const QByteArray &line : mounts.readAll().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() < 3)
            continue;
        // Spaces and other characters in mount points are octal escapes.
        QString point = QString::fromUtf8(f[1]).replace(QStringLiteral("\\040"), QStringLiteral(" "));
        // The added "/" keeps point "/media/disk" from matching "/media/disk2/x"; an exact match
        // covers the mount point itself.
        const bool inside = canonical == point
            || canonical.startsWith(point.endsWith(u'/') ? point : point + u'/');
        // The longest mount point holding the folder wins; with ">=" a later line of equal length,
        // mounted over an earlier one, replaces it. For "/media/u/disk/music", both "/" and
        // "/media/u/disk" hold it, and "/media/u/disk" is kept.
        if (inside && point.size() >= bestPoint.size()) {
            bestPoint = point;
            bestType = QString::fromUtf8(f[2]) + u' ' + QString::fromUtf8(f[0]);
        }
    }
    // "exfat" is tested before "fat" because "exfat" also contains "fat".
    return bestType.contains(QStringLiteral("exfat"), Qt::CaseInsensitive)
        ? FileSystemKind::ExFat
        : bestType.contains(QStringLiteral("fat"), Qt::CaseInsensitive) ? FileSystemKind::Fat
                                                                        : FileSystemKind::Other;
}

} // namespace

QString nearestExistingFolder(const QString &path)
{
    if (path.isEmpty())
        return QString();
    // Example: for "/a/b/c.mp3" where only "/a" exists, neither "/a/b/c.mp3" nor "/a/b" is a
    // folder, so "/a" is returned. A relative name without "/" that is not a folder gives empty.
    QString current = QDir::cleanPath(path);
    while (!current.isEmpty()) {
        QFileInfo info(current);
        if (info.isDir())
            return current;
        const qsizetype slash = current.lastIndexOf(u'/');
        if (slash < 0)
            return QString();
        // Cutting at the leading slash leaves "/", the last folder to try.
        current = slash == 0 ? QStringLiteral("/") : current.left(slash);
        if (current == QStringLiteral("/"))
            return QFileInfo(current).isDir() ? current : QString();
    }
    return QString();
}

ResultOf<DriveSpace> DriveSpaceOf(const QString &path)
{
    const QString folder = nearestExistingFolder(path);
    if (folder.isEmpty())
        return ResultOf<DriveSpace>::failure(
            ErrorCode::NotFound,
            path + say(QStringLiteral(": フォルダがありません"), QStringLiteral(": no such folder")));
    struct statvfs st {};
    if (::statvfs(QFile::encodeName(folder).constData(), &st) != 0) {
        const int e = errno;
        return Result::fromErrno(e, folder + QStringLiteral(": ") + errnoCause(e));
    }
    DriveSpace space;
    // f_frsize is the unit of both block counts, so 1000 blocks of 4096 bytes give 4,096,000
    // bytes.
    space.total = int64_t(st.f_blocks) * int64_t(st.f_frsize);
    // f_bavail counts only the blocks an unprivileged user may take.
    space.free = int64_t(st.f_bavail) * int64_t(st.f_frsize);
    return space;
}

FileSystemKind fileSystemKindOf(const QString &path)
{
    const QString folder = nearestExistingFolder(path);
    if (folder.isEmpty())
        return FileSystemKind::Unknown;
    struct statfs st {};
    if (::statfs(QFile::encodeName(folder).constData(), &st) != 0)
        return FileSystemKind::Unknown;
    const auto type = static_cast<unsigned long>(st.f_type);
    if (type == MsdosMagic)
        return FileSystemKind::Fat;
    if (type == ExfatMagic)
        return FileSystemKind::ExFat;
    if (type == FuseMagic)
        return fuseKindOf(folder);
    return FileSystemKind::Other;
}

} // namespace vireo
