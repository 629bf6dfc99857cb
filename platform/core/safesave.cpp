#include "platform/core/safesave.h"

#include "platform/core/readfiles.h"
#include "platform/core/safesavefile.h"
#include "platform/core/samefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::safesave {

namespace {

constexpr qint64 kNoLimit = -1;

// The room a test leaves for a file: none in the folder it names as a full
// disk, no limit elsewhere.
qint64 writeLimit(const QString& path)
{
    const QString full = qEnvironmentVariable("KESTRANE_TEST_FULL_DISK");
    if (full.isEmpty())
        return kNoLimit;
    const QString folder = QFileInfo(path).absoluteDir().canonicalPath();
    return !folder.isEmpty() && folder == QFileInfo(full).canonicalFilePath() ? 0 : kNoLimit;
}

QString noSpace()
{
    return QString::fromLocal8Bit(std::strerror(ENOSPC));
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

void setSystemError(int* systemError, int value)
{
    if (systemError)
        *systemError = value;
}

QString failureText(int failure)
{
    return failure == readfiles::kTargetIsInput ? QString::fromLatin1(readfiles::targetIsInputText())
                                                : QString::fromLocal8Bit(std::strerror(failure));
}

// A file this run reads is never written over, whatever name reaches it.
bool isRunInput(const QString& path)
{
    struct stat info
    {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && readfiles::isRecorded(info);
}

} // namespace

bool isSameFile(const QString& a, const QString& b)
{
    return platform::isSameFile(QFile::encodeName(a).constData(), QFile::encodeName(b).constData());
}

bool isWritableTarget(const QString& path)
{
    if (path.isEmpty())
        return false;
    struct stat info
    {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        if (errno != ENOENT)
            return false;
        const QString folder = QFileInfo(path).absolutePath();
        return ::stat(QFile::encodeName(folder).constData(), &info) == 0 && S_ISDIR(info.st_mode);
    }
    return S_ISREG(info.st_mode);
}

bool saveWhole(const QString& path, const QByteArray& bytes, QString* error, int* systemError)
{
    if (!isWritableTarget(path)) {
        struct stat info
        {};
        setSystemError(systemError, ::stat(QFile::encodeName(path).constData(), &info) == 0 ? EINVAL : ENOENT);
        setError(error, QStringLiteral("Not a regular file: ") + path);
        return false;
    }
    const int failure = saveBytes(QFile::encodeName(path).toStdString(), bytes.constData(), std::size_t(bytes.size()));
    if (failure != 0) {
        setSystemError(systemError, failure);
        setError(error, failureText(failure));
        return false;
    }
    return true;
}

bool writeScratch(const QString& path, const QByteArray& bytes, QString* error)
{
    if (!isWritableTarget(path)) {
        setError(error, QStringLiteral("Not a regular file: ") + path);
        return false;
    }
    if (isRunInput(path)) {
        setError(error, failureText(readfiles::kTargetIsInput));
        return false;
    }
    if (writeLimit(path) != kNoLimit && !bytes.isEmpty()) {
        setError(error, noSpace());
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        setError(error, file.errorString());
        return false;
    }
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        setError(error, file.errorString());
        return false;
    }
    return true;
}

bool appendWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    if (isRunInput(path)) {
        setError(error, failureText(readfiles::kTargetIsInput));
        return false;
    }
    // Not waiting on the open: a FIFO without a reader would hold it for ever.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0) {
        setError(error, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    struct stat info
    {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        setError(error, QStringLiteral("Not a regular file: ") + path);
        return false;
    }
    ::fcntl(fd, F_SETFL, O_APPEND);
    const qint64 limit = writeLimit(path);
    const qsizetype allowed = limit == kNoLimit ? bytes.size() : qsizetype(qMin<qint64>(limit, bytes.size()));
    const off_t before = ::lseek(fd, 0, SEEK_END);
    qsizetype done = 0;
    int failure = 0;
    while (done < allowed) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(allowed - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            failure = n < 0 ? errno : ENOSPC;
            break;
        }
        done += n;
    }
    if (failure == 0 && done < bytes.size())
        failure = ENOSPC;
    if (failure != 0 && before >= 0 && done > 0)
        (void)::ftruncate(fd, before); // no cut record stays behind
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    if (failure != 0) {
        setError(error, QString::fromLocal8Bit(std::strerror(failure)));
        return false;
    }
    return true;
}

} // namespace platform::safesave
