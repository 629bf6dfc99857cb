/*
 * Tries an ordinary open first and, only when that fails with ENAMETOOLONG, walks the path with
 * openat, holding one folder descriptor at a time.
 */
#include "platform/core/longpath.h"

#include <QList>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr qsizetype kMaxNamesStepped = 1024;

} // namespace

int openLongPath(const QByteArray& path, int flags)
{
    const int fd = ::open(path.constData(), flags);
    if (fd >= 0 || errno != ENAMETOOLONG)
        return fd;
    if (path.count('/') > kMaxNamesStepped) {
        errno = ENAMETOOLONG;
        return -1;
    }
    constexpr int kStep = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    int at = ::open(path.startsWith('/') ? "/" : ".", kStep);
    const QList<QByteArray> names = path.split('/');
    qsizetype last = names.size() - 1;
    // Trailing slashes leave empty names: "/a/b/" splits into "", "a", "b", "", so last moves from
    // 3 to 2 and b gets flags.
    while (last >= 0 && names[last].isEmpty())
        --last;
    for (qsizetype i = 0; i <= last && at >= 0; ++i) {
        if (names[i].isEmpty())
            continue;
        const int next = ::openat(at, names[i].constData(), i == last ? flags : kStep);
        const int saved = errno;
        ::close(at);
        // close() may overwrite the errno openat left for the caller.
        errno = saved;
        at = next;
    }
    return at;
}

} // namespace platform
