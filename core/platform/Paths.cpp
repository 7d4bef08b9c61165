/*
 * Path helpers that split on the last '/' only, plus the program folder. That folder is either set
 * by setProgramFolder or found once by programFolder, then cached under a mutex; the returned
 * value always ends in '/'. makeProgramFolderFor and programPath build on it.
 */
#include "core/platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

namespace vireo {

QString extractFilePath(QStringView path)
{
    const qsizetype i = path.lastIndexOf(u'/');
    // The slash is kept: "/a/b.mp3" gives "/a/", and a bare name gives an empty string.
    return i < 0 ? QString() : path.left(i + 1).toString();
}

QString extractFileDir(QStringView path)
{
    const qsizetype i = path.lastIndexOf(u'/');
    if (i < 0)
        return QString();
    // A file in the root gives "/" rather than an empty folder.
    if (i == 0)
        return QStringLiteral("/");
    return path.left(i).toString();
}

QString extractFileName(QStringView path)
{
    // With no slash, lastIndexOf gives -1, so the whole path is the name.
    return path.mid(path.lastIndexOf(u'/') + 1).toString();
}

QString extractFileExt(QStringView path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    // A dot before the last slash belongs to a folder, so "/a.b/c" has no extension, while
    // "/a/.hidden" gives ".hidden".
    return dot > slash ? path.mid(dot).toString() : QString();
}

QString changeFileExt(QStringView path, QStringView ext)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    // ext is appended as given in place of the old extension and its dot: ("/a/b.flac", ".cue")
    // gives "/a/b.cue".
    const QStringView stem = dot > slash ? path.left(dot) : path;
    return stem.toString() + ext.toString();
}

QString includeTrailingSlash(QStringView folder)
{
    return folder.endsWith(u'/') ? folder.toString() : folder.toString() + u'/';
}

QString excludeTrailingSlash(QStringView folder)
{
    // A lone "/" is kept, so the root stays a path.
    if (folder.size() > 1 && folder.endsWith(u'/'))
        return folder.chopped(1).toString();
    return folder.toString();
}

namespace {
QMutex g_folderMutex;
QString g_folder;
}

void setProgramFolder(const QString &folder)
{
    QMutexLocker lock(&g_folderMutex);
    // An empty folder clears the setting, so the next programFolder call searches again.
    g_folder = folder.isEmpty() ? QString() : includeTrailingSlash(folder);
}

QString programFolder()
{
    QMutexLocker lock(&g_folderMutex);
    if (!g_folder.isEmpty())
        return g_folder;
    QString folder;
    // The search order is VIREO_HOME, then the executable's folder when it holds vireo.ini, then
    // $XDG_CONFIG_HOME/vireo or ~/.config/vireo.
    const QByteArray home = qgetenv("VIREO_HOME");
    if (!home.isEmpty()) {
        folder = QDir(QString::fromLocal8Bit(home)).absolutePath();
    } else {
        // The desktop program settles its folder before it makes its
        // application object; the executable's folder is then read from /proc.
        QString exeDir;
        if (QCoreApplication::instance()) {
            exeDir = QCoreApplication::applicationDirPath();
        } else {
            const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
            if (!exe.isEmpty())
                exeDir = QFileInfo(exe).absolutePath();
        }
        if (!exeDir.isEmpty() && QFileInfo::exists(exeDir + QStringLiteral("/vireo.ini"))) {
            folder = exeDir;
        } else {
            QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
            if (config.isEmpty())
                config = QDir::homePath() + QStringLiteral("/.config");
            folder = config + QStringLiteral("/vireo");
        }
    }
    // The found folder is cached, so later changes to the environment take no effect until
    // setProgramFolder is called.
    g_folder = includeTrailingSlash(folder);
    return g_folder;
}

void makeProgramFolderFor(const QString &path)
{
    const QString folder = programFolder();
    // Only a path directly in the program folder causes it to be created; other paths leave
    // everything as it is.
    if (extractFilePath(path) == folder && !QFileInfo::exists(folder))
        QDir().mkpath(folder);
}

QString programPath(QStringView ext)
{
    return programFolder() + QStringLiteral("vireo") + ext.toString();
}

} // namespace vireo
