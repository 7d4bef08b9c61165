#pragma once
// Files whose start changes length (a tag that grows or shrinks), rewritten
// in place: everything after the start moves, and the file keeps its
// identity (its inode, so hard links stay one file; its extended attributes,
// ACLs, owner and mode).
//
// The old bytes of every file of a group are first copied into one file of
// the program folder's "saving/" folder ("rec-XXXXXX.old"), beside the
// group's record ("rec-XXXXXX"). Once those bytes are on the device, the
// record names each file with where its old bytes lie and their hash; only
// then is each file rewritten from them (new start, the moved bytes, new
// end). The files are synced, and the record and the old bytes go. A run
// killed at any point (or a machine that stops) leaves its record behind,
// and recoverInterruptedRewrites() at the next start puts every file the
// record names back from its old bytes, byte for byte; a record that names
// none (the run stopped while copying) only goes, its files untouched.
// While a run goes on it holds a lock on its record, so another run's
// recovery leaves it alone.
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
    ~RewriteGroup(); // files added and not flushed are left as they are
    RewriteGroup(const RewriteGroup &) = delete;
    RewriteGroup &operator=(const RewriteGroup &) = delete;

    // Takes on the change of one file's ends (as rewriteFileEnds: the first
    // head.oldLength bytes become head.bytes, the last tail.oldLength bytes
    // tail.bytes; expectedSize, when 0 or more, is the size the file must
    // still have): checks the file and copies its bytes. The file itself is
    // written by flush(). On failure the file is untouched.
    Result add(const QString &path, const FileEnd &head, const FileEnd &tail, int64_t expectedSize = -1);
    int count() const { return int(m_entries.size()); }
    // Bytes copied so far (a caller bounds a group by them).
    int64_t copiedBytes() const { return m_copied; }
    // Rewrites every file added, as described above; one result per file, in
    // the order added. A file whose rewrite fails is put back from its old
    // bytes. The group is empty afterwards and may take more files.
    QList<Result> flush();

private:
    struct Entry;
    Result openRecord();
    void closeRecord(bool remove);
    QString m_folder;
    int m_record = -1;
    int m_data = -1;
    QString m_recordPath;
    std::vector<std::unique_ptr<Entry>> m_entries;
    int64_t m_copied = 0;
};

// The folder of the records: programFolder() + "saving/".
QString rewriteRecordFolder();

struct RewriteRecovery {
    QStringList restored; // files put back from their old bytes
    QStringList problems; // what could not be done, and where the old bytes are kept
    bool isEmpty() const { return restored.isEmpty() && problems.isEmpty(); }
};
// Finishes what interrupted runs left: see above. Records of runs still
// going are left alone. recordFolder: empty = rewriteRecordFolder().
RewriteRecovery recoverInterruptedRewrites(const QString &recordFolder = QString());

} // namespace vireo
