#pragma once
// The files the program itself is writing (tag saves, undo). The change
// watcher asks here before it reads a changed file again: a file that is
// being written is not read until its writer is done, and a file the program
// finished writing is not read again as long as it is exactly as the program
// left it (same size, modification time and inode).
//
// The save path marks each file for the length of its write:
//     OwnWriteScope scope(path);
//     ... write and rename over the file ...
// Any thread may do so; the registry is locked.
#include <QString>

#include <utility>

namespace vireo {

class OwnWrites {
public:
    // The file is about to be written by the program.
    static void begin(const QString &path);
    // Its write is over (whether it succeeded or not): the file as it is now
    // is the program's own.
    static void end(const QString &path);
    // Whether a change seen at path is the program's own: it is being
    // written now, or it is unchanged since the program's write ended.
    static bool isOwn(const QString &path);
    // Forgets everything (tests).
    static void clear();
};

// begin() now, end() when the scope closes.
class OwnWriteScope {
public:
    explicit OwnWriteScope(QString path) : m_path(std::move(path)) { OwnWrites::begin(m_path); }
    ~OwnWriteScope() { OwnWrites::end(m_path); }
    OwnWriteScope(const OwnWriteScope &) = delete;
    OwnWriteScope &operator=(const OwnWriteScope &) = delete;

private:
    QString m_path;
};

} // namespace vireo
