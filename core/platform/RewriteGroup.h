#pragma once
// Files whose start changes length (a tag that grows or shrinks), rewritten
// in place: everything after the start moves, and the file keeps its
// identity (its inode, so hard links stay one file; its extended attributes,
// ACLs, owner and mode).
//
// Each file first gets a copy of its old bytes beside it
// (".NAME.vireo-save-XXXXXX"), named in a record in the program folder's
// "saving/" folder. Once every copy of the group is on the device, the record
// says so, each file is rewritten from its copy (new start, the moved bytes,
// new end), the files are synced, and the copies and the record go. A run
// killed at any point (or a machine that stops) leaves its record behind, and
// recoverInterruptedRewrites() at the next start puts every file whose copy
// was complete back from it byte for byte and removes the copies that were
// never complete (their files were not touched yet). While a run goes on it
// holds a lock on its record and its copies, so another run's recovery or
// folder scan leaves them alone.
#include "core/platform/FileWriter.h"
#include "core/platform/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace vireo {

class RewriteGroup {
public:
    // recordFolder: where the record goes; empty: rewriteRecordFolder().
    explicit RewriteGroup(QString recordFolder = QString());
    ~RewriteGroup(); // files added and not flushed are left as they are; their copies go
    RewriteGroup(const RewriteGroup &) = delete;
    RewriteGroup &operator=(const RewriteGroup &) = delete;

    // Takes on the change of one file's ends (as rewriteFileEnds: the first
    // head.oldLength bytes become head.bytes, the last tail.oldLength bytes
    // tail.bytes; expectedSize, when 0 or more, is the size the file must
    // still have): checks the file and copies its bytes beside it. The file
    // itself is written by flush(). On failure the file is untouched.
    Result add(const QString &path, const FileEnd &head, const FileEnd &tail, int64_t expectedSize = -1);
    int count() const { return int(m_entries.size()); }
    // Bytes held in the copies so far (a caller bounds a group by them).
    int64_t copiedBytes() const { return m_copied; }
    // Rewrites every file added, as described above; one result per file, in
    // the order added. A file whose rewrite fails is put back from its copy.
    // The group is empty afterwards and may take more files.
    QList<Result> flush();

private:
    struct Entry;
    Result openRecord();
    bool appendToRecord(const QByteArray &lines, bool sync);
    void closeRecord(bool remove);
    QString m_folder;
    int m_record = -1;
    QString m_recordPath;
    bool m_recordNew = false;
    std::vector<std::unique_ptr<Entry>> m_entries;
    int64_t m_copied = 0;
};

// The folder of the records: programFolder() + "saving/".
QString rewriteRecordFolder();

struct RewriteRecovery {
    QStringList restored; // files put back from their copies
    QStringList removed;  // copies of files that were never touched, removed
    QStringList problems; // what could not be done, with the path of the copy kept
    bool isEmpty() const { return restored.isEmpty() && removed.isEmpty() && problems.isEmpty(); }
};
// Finishes what interrupted runs left: see above. Records of runs still
// going are left alone. recordFolder: empty = rewriteRecordFolder().
RewriteRecovery recoverInterruptedRewrites(const QString &recordFolder = QString());
// Whether a record names this copy (its file may have to be put back from it).
bool isCopyInRecord(const QString &copyPath, const QString &recordFolder = QString());

} // namespace vireo
