/*
 * Takes an exclusive, non-blocking flock on vireo.lock in the given folder and keeps the open
 * descriptor inside a move-only InstanceLock. The lock lasts until that descriptor is closed,
 * either by the destructor or by a move assignment over it.
 */
#include "core/platform/InstanceLock.h"

#include "core/platform/Paths.h"
#include "core/platform/Wording.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vireo {

InstanceLock::~InstanceLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing releases the lock
}

InstanceLock::InstanceLock(InstanceLock &&other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }

InstanceLock &InstanceLock::operator=(InstanceLock &&other) noexcept
{
    // Without this check, self-assignment would close the descriptor it is about to keep.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

QString alreadyRunningMessage(const QString &folder)
{
    return say(QStringLiteral("Vireo は既に起動しています（%1）。同じキャッシュを二重に書かないよう、終了します。"),
               QStringLiteral("%1 is in use by another run of Vireo (its window or a command)"))
        .arg(folder);
}

ResultOf<InstanceLock> InstanceLock::acquire(const QString &folder)
{
    const QString path = folder + QStringLiteral("vireo.lock");
    // Creates the program folder when the lock file lies directly in it and the folder does not
    // exist yet.
    makeProgramFolderFor(path);
    const QByteArray native = QFile::encodeName(path);
    int fd;
    do {
        fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int err = errno;
        return Result::fromErrno(err, path + QStringLiteral(": ") + errnoCause(err));
    }
    int rc;
    do {
        // With LOCK_NB a held lock fails at once with EWOULDBLOCK instead of waiting; EINTR is
        // retried.
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK)
            return Result::failure(ErrorCode::InUse, alreadyRunningMessage(folder));
        return Result::fromErrno(err, path + QStringLiteral(": ") + errnoCause(err));
    }
    return InstanceLock(fd);
}

} // namespace vireo
