#pragma once
// The one rule for the files a command is given: each names a regular file
// the program can open; a folder is refused ("is a directory") unless the
// command walks folders (the tag tools: a folder stands for the MP3 files
// below it). What is wrong is said in the same words by every command.
#include <QString>
#include <QStringList>

enum class FolderArguments { Refused, Walked };

// What is wrong with a file argument, in words ("no such file", "is a
// directory", "a loop of symbolic links", ...); empty when the command can
// take it.
QString fileArgumentProblem(const QString &path, FolderArguments folders = FolderArguments::Refused);

// Checks every path and prints "vireo-cli COMMAND: PATH: problem" for each
// bad one; false when any was bad (the command then changes nothing).
bool checkFileArguments(const char *command, const QStringList &paths,
                        FolderArguments folders = FolderArguments::Refused);
