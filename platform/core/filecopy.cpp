#include "platform/core/filecopy.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr short kErrFileNotFound = 53;
constexpr short kErrIo = 57;
constexpr short kErrDiskFull = 61;
constexpr short kErrPermission = 70;
constexpr short kErrAccess = 75;
constexpr short kErrPathNotFound = 76;

short errorForTarget(int err)
{
    switch (err) {
    case ENOENT:
    case ENOTDIR: return kErrPathNotFound;
    case ENOSPC:
    case EDQUOT: return kErrDiskFull;
    default: return kErrAccess;
    }
}

// One copy attempt; 0 or the error number.
short copyOnce(const QByteArray& source, const QByteArray& target)
{
    const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno == ENOENT || errno == ENOTDIR ? kErrFileNotFound : kErrAccess;
    struct stat sst
    {};
    if (::fstat(in, &sst) != 0 || !S_ISREG(sst.st_mode)) {
        ::close(in);
        return kErrAccess;
    }
    // Truncating the target when it is the source itself would destroy it.
    struct stat tst
    {};
    if (::stat(target.constData(), &tst) == 0 && tst.st_dev == sst.st_dev && tst.st_ino == sst.st_ino) {
        ::close(in);
        return kErrPermission;
    }
    const int out = ::open(target.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, sst.st_mode & 0777);
    if (out < 0) {
        const short e = errorForTarget(errno);
        ::close(in);
        return e;
    }
    short result = 0;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            result = kErrIo;
            break;
        }
        ssize_t done = 0;
        while (done < n && result == 0) {
            const ssize_t w = ::write(out, buf + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                result = errno == ENOSPC || errno == EDQUOT ? kErrDiskFull : kErrIo;
            else
                done += w;
        }
        if (result != 0)
            break;
    }
    if (::close(out) != 0 && result == 0)
        result = kErrIo;
    ::close(in);
    return result;
}

} // namespace

short copyFileOver(const QString& source, const QString& target)
{
    const QByteArray src = QFile::encodeName(source);
    const QByteArray dst = QFile::encodeName(target);
    short e = copyOnce(src, dst);
    if (e == kErrAccess) {
        struct stat st
        {};
        const bool existed = ::stat(dst.constData(), &st) == 0 && S_ISREG(st.st_mode);
        if (existed && ::chmod(dst.constData(), (st.st_mode & 07777) | S_IWUSR) == 0) {
            e = copyOnce(src, dst);
            // A read-only target stays read-only (the archive bit of the
            // old system has no counterpart here).
            ::chmod(dst.constData(), st.st_mode & 07777);
        }
    }
    return e;
}

} // namespace platform
