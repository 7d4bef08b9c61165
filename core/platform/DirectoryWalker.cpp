#include "core/platform/DirectoryWalker.h"

#include "core/platform/FileAccess.h"
#include "core/platform/FileWriter.h"
#include "core/platform/Wording.h"

#include <QFile>
#include <QSet>
#include <QStringDecoder>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace vireo {
namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(const unsigned char *s, size_t n)
{
    size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        uint32_t cp;
        if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; }
        else return false;
        if (i + len > n)
            return false;
        for (size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000)
            || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

// One entry of a folder listing: its name in the listing's name buffer.
struct Entry {
    size_t offset;
    size_t length;
    unsigned char type;
};

// The UTF-16 code units of a name's UTF-8 bytes, one at a time; a byte that
// starts no valid sequence reads as U+FFFD.
class Utf16Units {
public:
    Utf16Units(const unsigned char *s, size_t n) : m_s(s), m_n(n) {}
    bool atEnd() const { return m_low == 0 && m_i >= m_n; }
    char16_t next()
    {
        if (m_low) {
            return std::exchange(m_low, char16_t(0));
        }
        const unsigned char c = m_s[m_i];
        size_t len;
        char32_t cp;
        if (c < 0x80) { ++m_i; return c; }
        if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; }
        else { ++m_i; return 0xFFFD; }
        if (m_i + len > m_n) { ++m_i; return 0xFFFD; }
        for (size_t k = 1; k < len; ++k) {
            if ((m_s[m_i + k] & 0xC0) != 0x80) { ++m_i; return 0xFFFD; }
            cp = (cp << 6) | (m_s[m_i + k] & 0x3F);
        }
        m_i += len;
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            cp -= 0x10000;
            m_low = char16_t(0xDC00 + (cp & 0x3FF));
            return char16_t(0xD800 + (cp >> 10));
        }
        return cp > 0xFFFF ? char16_t(0xFFFD) : char16_t(cp);
    }

private:
    const unsigned char *m_s;
    size_t m_n;
    size_t m_i = 0;
    char16_t m_low = 0;
};

// folder followed by a name's (valid UTF-8) bytes, in one allocation: the
// walk builds one such path for every file, and ASCII names (most of them)
// need no decoder at all.
QString joinName(const QString &folder, const char *name, size_t n)
{
    QString out(folder.size() + qsizetype(n), Qt::Uninitialized);
    QChar *p = out.data();
    std::memcpy(p, folder.constData(), size_t(folder.size()) * sizeof(QChar));
    p += folder.size();
    size_t i = 0;
    for (; i < n && !(static_cast<unsigned char>(name[i]) & 0x80); ++i)
        p[i] = QChar(char16_t(static_cast<unsigned char>(name[i])));
    if (i == n)
        return out;
    // UTF-8 never takes fewer bytes than UTF-16 takes units: the rest fits.
    QStringDecoder decode(QStringConverter::Utf8,
                          QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QChar *end = decode.appendToBuffer(p + i, QByteArrayView(name + i, qsizetype(n - i)));
    out.truncate(qsizetype(end - out.constData()));
    // A path may be kept for the whole session (a new track's name): not
    // with room for three times its letters.
    if (out.capacity() - out.size() > 8)
        out.squeeze();
    return out;
}

char16_t upper(char16_t c) { return char16_t(QChar::toUpper(char32_t(c))); }

// Names compared as NTFS orders a folder: UTF-16 code units, each upper-cased,
// without regard to case; names that differ only in case (which Linux can
// hold side by side) keep a fixed order by their bytes.
bool nameLess(const unsigned char *a, size_t na, const unsigned char *b, size_t nb)
{
    size_t i = 0;
    for (; i < na && i < nb; ++i) {
        unsigned char x = a[i], y = b[i];
        if ((x | y) & 0x80)
            break;
        x = (x >= 'a' && x <= 'z') ? x - 32 : x;
        y = (y >= 'a' && y <= 'z') ? y - 32 : y;
        if (x != y)
            return x < y;
    }
    if (i < na && i < nb) {
        Utf16Units ua(a + i, na - i), ub(b + i, nb - i);
        while (!ua.atEnd() && !ub.atEnd()) {
            const char16_t x = upper(ua.next()), y = upper(ub.next());
            if (x != y)
                return x < y;
        }
        if (ua.atEnd() != ub.atEnd())
            return ua.atEnd();
    } else if (na != nb) {
        return na < nb;
    }
    const int bytes = std::memcmp(a, b, std::min(na, nb));
    return bytes != 0 ? bytes < 0 : na < nb;
}

void sortByName(std::vector<Entry> &entries, const std::string &names)
{
    const auto *base = reinterpret_cast<const unsigned char *>(names.data());
    std::sort(entries.begin(), entries.end(), [base](const Entry &l, const Entry &r) {
        return nameLess(base + l.offset, l.length, base + r.offset, r.length);
    });
}

using FolderKey = std::pair<quint64, quint64>;

QString causeOf(int err)
{
    return errnoCause(err);
}

class Walker {
public:
    explicit Walker(DirectoryVisitor &v) : m_v(v) {}

    void run(const QString &folder)
    {
        if (cancelled())
            return;
        m_root.clear();
        if (char *real = ::realpath(QFile::encodeName(folder).constData(), nullptr)) {
            m_root = QByteArray(real) + '/';
            ::free(real);
        }
        const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            m_v.problem(folder + QStringLiteral(": ") + causeOf(errno));
            return;
        }
        struct stat st;
        if (::fstat(fd, &st) == 0) {
            const FolderKey key(st.st_dev, st.st_ino);
            // A second root already searched (the same folder, or one below
            // an earlier root) adds nothing new.
            if (m_entered.contains(key)) {
                ::close(fd);
                return;
            }
            m_entered.insert(key);
        }
        walk(fd, folder);
    }

private:
    // Whether a link in the folder open as dfd leads into the walked tree.
    bool insideRoot(int dfd, const char *name) const
    {
        if (m_root.isEmpty())
            return false;
        const QByteArray link = QByteArray("/proc/self/fd/") + QByteArray::number(dfd) + '/' + name;
        char *real = ::realpath(link.constData(), nullptr);
        if (!real)
            return false;
        const QByteArray target = QByteArray(real) + '/';
        ::free(real);
        return target.startsWith(m_root);
    }

    void badName(const QString &folder, const char *name)
    {
        m_v.problem(say(QStringLiteral("UTF-8ではない名前のため読み飛ばします："),
                        QStringLiteral("a name that is not UTF-8 is passed over: "))
                    + folder + QString::fromUtf8(name));
    }

    bool cancelled()
    {
        if (!m_cancelled && m_v.cancelled())
            m_cancelled = true;
        return m_cancelled;
    }

    // fd is an open descriptor of folder (which ends with "/"); walk closes it.
    void walk(int fd, const QString &folder)
    {
        m_v.beforeListing();
        DIR *dir = ::fdopendir(fd);
        if (!dir) {
            m_v.problem(folder + QStringLiteral(": ") + causeOf(errno));
            ::close(fd);
            return;
        }
        const int dfd = ::dirfd(dir);
        // The whole listing first, then its entries in name order.
        std::vector<Entry> entries;
        std::string names;
        for (;;) {
            errno = 0;
            const struct dirent *e = ::readdir(dir);
            if (!e) {
                if (errno != 0)
                    m_v.problem(folder + QStringLiteral(": ") + causeOf(errno));
                break;
            }
            const char *name = e->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            const size_t n = std::strlen(name);
            entries.push_back(Entry{names.size(), n, e->d_type});
            names.append(name, n + 1);
        }
        sortByName(entries, names);
        for (const Entry &entry : entries) {
            if (cancelled())
                break;
            const char *name = names.data() + entry.offset;
            const size_t n = entry.length;
            bool isDir = false, isReg = false, isLink = false, haveStat = false;
            struct stat st;
            switch (entry.type) {
            case DT_DIR: isDir = true; break;
            case DT_REG: isReg = true; break;
            case DT_LNK:
            case DT_UNKNOWN:
                if (entry.type == DT_UNKNOWN) {
                    if (::fstatat(dfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                        continue;
                    isLink = S_ISLNK(st.st_mode);
                    if (!isLink) {
                        haveStat = true;
                        isDir = S_ISDIR(st.st_mode);
                        isReg = S_ISREG(st.st_mode);
                        break;
                    }
                } else {
                    isLink = true;
                }
                if (::fstatat(dfd, name, &st, 0) != 0)
                    continue; // a dangling link
                haveStat = true;
                isDir = S_ISDIR(st.st_mode);
                isReg = S_ISREG(st.st_mode);
                break;
            default:
                continue; // devices, pipes and sockets are never music files
            }
            if (isDir) {
                if (!isValidUtf8(reinterpret_cast<const unsigned char *>(name), n)) {
                    badName(folder, name);
                    continue;
                }
                const QString sub = joinName(folder, name, n);
                m_v.enterFolder(sub);
                const int sfd = ::openat(dfd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                if (sfd < 0) {
                    m_v.problem(sub + QStringLiteral(": ") + causeOf(errno));
                    continue;
                }
                struct stat ds;
                if (::fstat(sfd, &ds) != 0) {
                    ::close(sfd);
                    continue;
                }
                const FolderKey key(ds.st_dev, ds.st_ino);
                // A folder already searched (reached again through a link,
                // a bind mount, or under a second music folder) is counted
                // once, and a folder inside itself would never end. A link
                // to a folder inside the walked tree is left to the folder's
                // own name (which may come later in name order), so every
                // file is found once, under its real path.
                if (m_entered.contains(key) || (isLink && insideRoot(dfd, name))) {
                    ::close(sfd);
                    continue;
                }
                m_entered.insert(key);
                walk(sfd, sub + u'/');
            } else if (isReg) {
                if (name[0] == '.' && !isLink && std::strstr(name, ".vireo-save-")) {
                    const QString copy = folder + QString::fromUtf8(name, qsizetype(n));
                    if (removeLeftoverCopy(copy))
                        m_v.problem(copy + QStringLiteral(": removed the copy left behind by an interrupted save"));
                    continue;
                }
                if (!m_v.wantName(name, n))
                    continue;
                if (!isValidUtf8(reinterpret_cast<const unsigned char *>(name), n)) {
                    badName(folder, name);
                    continue;
                }
                if (!haveStat && ::fstatat(dfd, name, &st, 0) != 0)
                    continue;
                m_v.file(joinName(folder, name, n), packDosDateTime(st.st_mtime), st.st_size,
                         fileStamp(int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                                   int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec));
            }
        }
        ::closedir(dir);
    }

    DirectoryVisitor &m_v;
    QByteArray m_root; // the walked folder's real path, with a final "/"
    bool m_cancelled = false;
    QSet<FolderKey> m_entered;
};

} // namespace

void walkDirectory(const QString &folder, DirectoryVisitor &visitor)
{
    Walker(visitor).run(folder);
}

void walkDirectories(const QStringList &folders, DirectoryVisitor &visitor)
{
    Walker walker(visitor);
    for (const QString &folder : folders)
        walker.run(folder);
}

} // namespace vireo
