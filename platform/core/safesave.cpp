#include "platform/core/safesave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

// A save file whose writes stop at the room a test leaves, as on a full disk.
class LimitedSaveFile final : public QSaveFile
{
public:
    explicit LimitedSaveFile(const QString& path)
        : QSaveFile(path)
        , m_limit(writeLimit(path))
    {}

    bool hitLimit() const { return m_hitLimit; }

protected:
    qint64 writeData(const char* data, qint64 length) override
    {
        if (m_limit != kNoLimit && m_written + length > m_limit) {
            const qint64 room = m_limit - m_written;
            if (room > 0)
                m_written += QSaveFile::writeData(data, room);
            m_hitLimit = true;
            setErrorString(noSpace());
            return -1;
        }
        const qint64 done = QSaveFile::writeData(data, length);
        if (done > 0)
            m_written += done;
        return done;
    }

private:
    qint64 m_limit;
    qint64 m_written = 0;
    bool m_hitLimit = false;
};

} // namespace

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

bool saveWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    if (!isWritableTarget(path)) {
        setError(error, QStringLiteral("Not a regular file: ") + path);
        return false;
    }
    LimitedSaveFile file(path);
    // Unbuffered: a buffered write only fails when the buffer is flushed at
    // the commit, and a commit does not look at that failure.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        setError(error, file.errorString());
        return false;
    }
    QString reason;
    if (file.write(bytes) != bytes.size() || file.hitLimit() || !file.flush() || file.error() != QFileDevice::NoError)
        reason = file.hitLimit() || file.error() == QFileDevice::NoError ? noSpace() : file.errorString();
    else if (::fsync(file.handle()) != 0)
        reason = QString::fromLocal8Bit(std::strerror(errno));
    if (!reason.isNull()) {
        file.cancelWriting();
        setError(error, reason);
        return false;
    }
    if (!file.commit()) {
        setError(error, file.errorString());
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
