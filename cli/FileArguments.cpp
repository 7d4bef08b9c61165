/*
 * Turns a path's file status into the problem text every command reports, and prints one stderr
 * line for each bad argument.
 */
#include "cli/FileArguments.h"

#include "core/platform/FileAccess.h"

#include <cstdio>

QString fileArgumentProblem(const QString &path, FolderArguments folders)
{
    const vireo::FileStat st = vireo::statFile(path);
    // A folder passes only when the command walks folders. Anything else goes to the shared path
    // check.
    if (st.isDir && folders == FolderArguments::Walked)
        return {};
    return vireo::pathProblem(path, st);
}

bool checkFileArguments(const char *command, const QStringList &paths, FolderArguments folders)
{
    bool ok = true;
    // Keeps going after a bad path, so one run reports every bad argument.
    for (const QString &path : paths) {
        if (const QString problem = fileArgumentProblem(path, folders); !problem.isEmpty()) {
            std::fprintf(stderr, "vireo-cli %s: %s: %s\n", command, path.toUtf8().constData(),
                         problem.toUtf8().constData());
            ok = false;
        }
    }
    return ok;
}
