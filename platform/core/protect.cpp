// The key file is created once, atomically: a fully written temporary file
// is linked into place, so two processes starting together agree on one
// key and nobody ever reads a half-written one.
#include "platform/core/protect.h"

#include "platform/core/folders.h"
#include "platform/core/safesavefile.h"

#include <QByteArray>
#include <QFile>
#include <QMutex>

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::protect {

namespace {

const QLatin1String kMarker("ksp1:");
constexpr int kKeyBytes = crypto_secretbox_KEYBYTES;

bool sodiumReady()
{
    // sodium_init() returns 1 when the library was already initialised, so only a negative result
    // is a failure.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Reads the key when the file is ours, a regular file, 0600 and whole.
bool readKey(const QByteArray& path, unsigned char* key)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct stat st
    {};
    // The checks use the open descriptor, so they hold for the very file read below. Mode 0640
    // fails, as 0640 & 077 leaves 040.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0
              && st.st_size == kKeyBytes;
    if (ok)
        ok = ::read(fd, key, kKeyBytes) == kKeyBytes;
    ::close(fd);
    return ok;
}

bool createKey(const QByteArray& path, unsigned char* key)
{
    randombytes_buf(key, kKeyBytes);
    QByteArray temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    // The bytes reach the disk before link() gives them the final name, so a crash cannot leave
    // that name on an unwritten key.
    bool ok = ::fchmod(fd, 0600) == 0 && ::write(fd, key, kKeyBytes) == kKeyBytes && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    // link() fails when another process was first; its key then wins.
    if (ok)
        ok = ::link(temp.constData(), path.constData()) == 0;
    // The temporary name goes whether or not the link was made; a linked key lives on under its
    // final name.
    safesave::removeFile(temp.toStdString());
    return ok;
}

bool loadKey(unsigned char* key)
{
    // Keeps this process's threads from creating keys at once; between processes link() decides.
    static QMutex mutex;
    QMutexLocker locker(&mutex);
    if (!sodiumReady())
        return false;
    const QByteArray path = QFile::encodeName(keyFilePath());
    if (readKey(path, key))
        return true;
    struct stat st
    {};
    if (::lstat(path.constData(), &st) == 0)
        return false; // present but not trustworthy: never replace it silently
    if (createKey(path, key))
        return true;
    // Creation may have failed because another process linked its key after the lstat above;
    // reading again overwrites the unused random key in the buffer with that one.
    return readKey(path, key);
}

} // namespace

QString keyFilePath()
{
    return settingsFolder() + QStringLiteral("/protect.key");
}

bool isProtected(const QString& stored)
{
    return stored.startsWith(kMarker);
}

QString protect(const QString& plain)
{
    if (plain.isEmpty())
        return QString();
    unsigned char key[kKeyBytes];
    if (!loadKey(key))
        return QString();
    const QByteArray message = plain.toUtf8();
    // Layout: nonce (24 bytes), authentication tag (16), then the encrypted text. "abc" gives 43
    // bytes, 60 Base64 characters after the marker.
    QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    // A nonce must not repeat under one key, so each call draws a new one; sealing the same text
    // twice gives different results.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(message.constData()), quint64(message.size()), nonce,
                          key);
    sodium_memzero(key, sizeof key);
    return kMarker + QString::fromLatin1(sealed.toBase64());
}

QString unprotect(const QString& stored)
{
    if (!isProtected(stored))
        return QString();
    // Without the abort option, invalid characters would be skipped and damaged text decoded to
    // other bytes.
    const auto decoded =
        QByteArray::fromBase64Encoding(stored.mid(kMarker.size()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return QString();
    const QByteArray sealed = *decoded;
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // A shorter value would make the message size below negative; one of exactly this size holds
    // an empty message.
    if (sealed.size() < overhead)
        return QString();
    unsigned char key[kKeyBytes];
    if (!loadKey(key))
        return QString();
    QByteArray message(sealed.size() - overhead, '\0');
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
    const int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(message.data()),
                                              nonce + crypto_secretbox_NONCEBYTES,
                                              quint64(sealed.size() - crypto_secretbox_NONCEBYTES), nonce, key);
    sodium_memzero(key, sizeof key);
    // Opening checks the tag first, so a changed byte or another user's key ends here.
    if (rc != 0)
        return QString();
    return QString::fromUtf8(message);
}

} // namespace platform::protect
