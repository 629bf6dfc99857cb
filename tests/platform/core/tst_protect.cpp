/*
 * Checks the sealing of short texts for settings files: unprotect() gives back what protect()
 * made, and anything it cannot open reads as an empty string. Both work with a key file under the
 * Sandbox's config folder, which exists only once something has been sealed, so the key file test
 * calls protect() before it looks at the file.
 */
#include "platform/core/protect.h"
#include "scopedenv.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(Protect, RoundTripsAndHidesTheText)
{
    Sandbox box;
    const QString secrets[] = {
        QStringLiteral("secret"),
        QStringLiteral("pässwörd € with blanks"),
        QStringLiteral("\"quoted\";=[x]"),
        QString(3000, QLatin1Char('x')),
    };
    for (const QString& plain : secrets) {
        const QString stored = platform::protect::protect(plain);
        EXPECT_TRUE(platform::protect::isProtected(stored));
        // For "secret" this is the whole text, for the longer samples their first six characters,
        // so a partly readable value fails too.
        EXPECT_FALSE(stored.contains(plain.left(6)));
        // Settings files are line based: the stored form must be one plain line.
        EXPECT_FALSE(stored.contains(QLatin1Char('\n')) || stored.contains(QLatin1Char('\r')));
        EXPECT_EQ(platform::protect::unprotect(stored), plain);
        EXPECT_NE(platform::protect::protect(plain), stored) << "a fresh nonce every time";
    }
    // Empty text stays empty instead of becoming a sealed value.
    EXPECT_EQ(platform::protect::protect(QString()), QString());
}

TEST(Protect, AnythingElseReadsAsEmpty)
{
    Sandbox box;
    const QString good = platform::protect::protect(QStringLiteral("secret"));
    QString flipped = good;
    const qsizetype at = flipped.size() - 8;
    // Swapping to B when the character is already A makes sure the text really changes.
    flipped[at] = flipped.at(at) == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    const QString bad[] = {
        QStringLiteral("secret"),   // clear text
        good.left(good.size() - 4), // cut
        flipped,                    // tampered
        QStringLiteral("ksp1:"),    // marker only
        QStringLiteral("ksp1:%%%not base64%%%"),
        QString(),
    };
    for (const QString& stored : bad)
        EXPECT_EQ(platform::protect::unprotect(stored), QString()) << stored.toStdString();
}

TEST(Protect, KeyFileIsPrivateAndNeverTrustedOtherwise)
{
    Sandbox box;
    const QString stored = platform::protect::protect(QStringLiteral("secret"));
    const QString keyFile = platform::protect::keyFilePath();
    EXPECT_EQ(keyFile, box.path(QStringLiteral("config/kestrane/protect.key")));
    struct stat st
    {};
    ASSERT_EQ(::stat(QFile::encodeName(keyFile).constData(), &st), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, mode_t(0600));
    EXPECT_EQ(st.st_size, 32);

    // A key others can read is no key: nothing is sealed or opened with it,
    // and it is not silently replaced either.
    ASSERT_EQ(::chmod(QFile::encodeName(keyFile).constData(), 0644), 0);
    EXPECT_EQ(platform::protect::unprotect(stored), QString());
    EXPECT_EQ(platform::protect::protect(QStringLiteral("x")), QString());
    ASSERT_EQ(::chmod(QFile::encodeName(keyFile).constData(), 0600), 0);
    // The old value opens again once the mode is restored, which shows that the refused calls left
    // the key itself alone.
    EXPECT_EQ(platform::protect::unprotect(stored), QStringLiteral("secret"));

    // Another key (another user, a lost key file) cannot open old values.
    ASSERT_TRUE(QFile::remove(keyFile));
    EXPECT_EQ(platform::protect::unprotect(stored), QString());
    EXPECT_TRUE(platform::protect::isProtected(platform::protect::protect(QStringLiteral("y"))));
}

TEST(Protect, ProcessesStartingTogetherShareOneKey)
{
    Sandbox box;
    constexpr int kProcs = 4;
    int fds[kProcs][2];
    pid_t pids[kProcs];
    // The parent seals nothing before forking, so there is no key file yet and the children
    // compete to make it.
    for (int i = 0; i < kProcs; ++i) {
        ASSERT_EQ(::pipe(fds[i]), 0);
        pids[i] = ::fork();
        if (pids[i] == 0) {
            const QByteArray out = platform::protect::protect(QStringLiteral("shared")).toLatin1();
            (void)!::write(fds[i][1], out.constData(), size_t(out.size()));
            ::_exit(0);
        }
        ::close(fds[i][1]);
    }
    for (int i = 0; i < kProcs; ++i) {
        QByteArray got;
        char buf[512];
        ssize_t n;
        // read() returns 0 only when no write end is open, which is why the parent closes its copy
        // right after each fork.
        while ((n = ::read(fds[i][0], buf, sizeof buf)) > 0)
            got.append(buf, n);
        ::close(fds[i][0]);
        ::waitpid(pids[i], nullptr, 0);
        // A child that had sealed with a key other than the one left on disk would give an empty
        // string here.
        EXPECT_EQ(platform::protect::unprotect(QString::fromLatin1(got)), QStringLiteral("shared")) << i;
    }
    // Hidden files are listed too, so a scratch file left over from making the key would show up.
    EXPECT_EQ(QDir(box.path(QStringLiteral("config/kestrane"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("protect.key")});
}

} // namespace
