/*
 * Turns Qt paths and byte arrays into calls on the functions that take std::string paths, and
 * their numeric results into a bool and a readable reason. A result of 0 means success; anything
 * else goes through failureText() for the caller and stays in a value per thread that
 * lastFailure() reads. Saving, appending, removing and renaming take that route. writeScratch()
 * and moveToTrash() work through QFile instead, so they make their own checks for run inputs
 * before touching a file.
 */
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
    // Only the file's immediate folder is compared, with links resolved: with the variable at
    // /tmp/full, /tmp/full/a.txt gets 0 but /tmp/full/sub/a.txt gets kNoLimit. A folder that does
    // not exist resolves to the empty text and is never limited.
    const QString folder = QFileInfo(path).absoluteDir().canonicalPath();
    return !folder.isEmpty() && folder == QFileInfo(full).canonicalFilePath() ? 0 : kNoLimit;
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// The system error of this thread's last call, for callers that learn of
// a failure only through a writer that says no more than that.
thread_local int t_lastFailure = 0;

void setSystemError(int* systemError, int value)
{
    t_lastFailure = value;
    if (systemError)
        *systemError = value;
}

// A file this run reads is never written over, whatever name reaches it.
bool isRunInput(const QString& path)
{
    struct stat info
    {};
    const QByteArray name = QFile::encodeName(path);
    // stat() follows links, so a link to an input counts as that input; a name that cannot be
    // examined does not count.
    return ::stat(name.constData(), &info) == 0 && readfiles::isRecordedFor(name.constData(), info, nullptr);
}

// Sets the reason for a system error and answers whether there was none.
bool succeeded(int failure, QString* error)
{
    // Stored on success too, so an earlier failure does not linger.
    t_lastFailure = failure;
    if (failure != 0)
        setError(error, failureText(failure));
    return failure == 0;
}

} // namespace

// Read it on the thread that made the call, before that thread's next save overwrites it.
int lastFailure()
{
    return t_lastFailure;
}

QString failureText(int systemError)
{
    // This code is the program's own, so it is picked out before strerror() is asked.
    if (systemError == readfiles::kTargetIsInput)
        return QString::fromLatin1(readfiles::targetIsInputText());
    if (systemError == ENOSPC || systemError == EDQUOT)
        return QStringLiteral("the disk is full");
    return QString::fromLocal8Bit(std::strerror(systemError));
}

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
        // ENOENT can mean a missing name or a missing folder, which the folder check below tells
        // apart; after any other error the target is refused.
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
        // Something that exists but is not regular, such as /dev/null, gives EINVAL; a name that
        // stat() cannot reach gives ENOENT.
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
    t_lastFailure = 0;
    return true;
}

bool writeScratch(const QString& path, const QByteArray& bytes, QString* error)
{
    if (!isWritableTarget(path)) {
        setError(error, QStringLiteral("Not a regular file: ") + path);
        return false;
    }
    // Must come before the open below, whose Truncate would already empty the input.
    if (isRunInput(path)) {
        setError(error, failureText(readfiles::kTargetIsInput));
        return false;
    }
    // Empty content passes even with no room, as it needs none.
    if (writeLimit(path) != kNoLimit && !bytes.isEmpty()) {
        setError(error, failureText(ENOSPC));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        setError(error, file.errorString());
        return false;
    }
    // Unbuffered, so a short count shows here; the result is kept because close() can fail
    // separately.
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
    return succeeded(appendBytes(QFile::encodeName(path).toStdString(), bytes.constData(), std::size_t(bytes.size())),
                     error);
}

bool removeFile(const QString& path, QString* error)
{
    // The std::string argument selects the overload that unlinks; a QString would call this
    // function again.
    return succeeded(safesave::removeFile(QFile::encodeName(path).toStdString()), error);
}

// When a copy across file systems succeeds but the old name cannot be removed, this answers false
// and both files exist.
bool renameFile(const QString& from, const QString& to, QString* error)
{
    return succeeded(safesave::renameFile(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString()),
                     error);
}

bool moveToTrash(const QString& path, QString* error)
{
    struct stat info
    {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return succeeded(errno, error);
    // The link itself is moved, so a link to an input may go while the input stays.
    if (!S_ISLNK(info.st_mode) && readfiles::isRecordedFor(QFile::encodeName(path).constData(), info, nullptr))
        return succeeded(readfiles::kTargetIsInput, error);
    QFile file(path);
    if (file.moveToTrash())
        return true;
    setError(error, file.errorString());
    return false;
}

} // namespace platform::safesave
