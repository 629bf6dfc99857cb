#include "platform/core/filecopy.h"

#include "platform/core/readfiles.h"
#include "platform/core/safesave.h"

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
    case EDQUOT:
    case EFBIG: return kErrDiskFull;
    case EIO: return kErrIo;
    case readfiles::kTargetIsInput: return kErrPermission;
    default: return kErrAccess;
    }
}

// One copy attempt; 0 or the error number. The copy goes through the safe
// save, so a full disk leaves the earlier target whole.
short copyOnce(const QString& source, const QString& target)
{
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno == ENOENT || errno == ENOTDIR ? kErrFileNotFound : kErrAccess;
    struct stat sst
    {};
    if (::fstat(in, &sst) != 0 || !S_ISREG(sst.st_mode)) {
        ::close(in);
        return kErrAccess;
    }
    // The source is one of the files this run reads: a target that is the
    // source itself, by any name, is refused by the safe save.
    const readfiles::RunScope copying;
    readfiles::recordOpen(in);
    QByteArray bytes;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(in);
            return kErrIo;
        }
        bytes.append(buf, n);
    }
    ::close(in);
    int failure = 0;
    if (!platform::safesave::saveWhole(target, bytes, nullptr, &failure))
        return errorForTarget(failure);
    return 0;
}

} // namespace

short copyFileOver(const QString& source, const QString& target)
{
    const QByteArray dst = QFile::encodeName(target);
    short e = copyOnce(source, target);
    if (e == kErrAccess) {
        struct stat st
        {};
        const bool existed = ::stat(dst.constData(), &st) == 0 && S_ISREG(st.st_mode);
        if (existed && ::chmod(dst.constData(), (st.st_mode & 07777) | S_IWUSR) == 0) {
            e = copyOnce(source, target);
            // A read-only target stays read-only (the archive bit of the
            // old system has no counterpart here).
            ::chmod(dst.constData(), st.st_mode & 07777);
        }
    }
    return e;
}

} // namespace platform
