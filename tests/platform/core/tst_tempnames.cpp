/*
 * Checks that createTempFile reserves a fresh, empty, owner-only file named from the prefix, one
 * to eight upper-case hex digits and the ending. Each test builds its own Sandbox first and takes
 * the paths it expects from it. Without a folder argument the file lands in the run's own folder,
 * with one it lands in that folder, and when no private folder can be had the answer is an empty
 * string.
 */
#include "platform/core/runfiles.h"
#include "platform/core/tempnames.h"
#include "scopedenv.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(TempNames, ShapeAndPlace)
{
    Sandbox box;
    // The run's own folder in the private temporary folder.
    const QString folder = platform::runFolder();
    EXPECT_TRUE(folder.startsWith(box.path(QStringLiteral("runtime/kestrane/run-")))) << folder.toStdString();
    const struct
    {
        // At most three characters of the prefix are kept, so RTFX gives RTF. A slash turns into
        // an underscore, so ../ gives .._ and no path separator reaches the name.
        const char* prefix;
        const char* ending;
        const char* pattern;
    } cases[] = {
        {"TXT", ".DOC", "^TXT[0-9A-F]{1,8}\\.DOC$"},     {"RTFX", ".DOC", "^RTF[0-9A-F]{1,8}\\.DOC$"},
        {"K", ".DOC", "^K[0-9A-F]{1,8}\\.DOC$"},         {"KS_", ".htm", "^KS_[0-9A-F]{1,8}\\.htm$"},
        {"../", ".DOC", "^\\.\\._[0-9A-F]{1,8}\\.DOC$"}, // cannot leave the folder
    };
    for (const auto& c : cases) {
        const QString path = platform::createTempFile(QString::fromUtf8(c.prefix), QString::fromUtf8(c.ending));
        ASSERT_FALSE(path.isEmpty()) << c.prefix;
        const QFileInfo info(path);
        EXPECT_EQ(info.absolutePath() + QLatin1Char('/'), folder) << c.prefix;
        EXPECT_TRUE(QRegularExpression(QString::fromUtf8(c.pattern)).match(info.fileName()).hasMatch())
            << info.fileName().toStdString();
        // The name is reserved: the file exists, empty and private.
        EXPECT_TRUE(info.isFile());
        EXPECT_EQ(info.size(), 0);
        struct stat st
        {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        // The mask leaves only the permission bits, because st_mode also carries the file type.
        EXPECT_EQ(st.st_mode & 0777, mode_t(0600));
    }
}

TEST(TempNames, EveryNameIsNew)
{
    Sandbox box;
    QSet<QString> seen;
    for (int i = 0; i < 300; ++i) {
        const QString path = platform::createTempFile(QStringLiteral("TXT"));
        ASSERT_FALSE(path.isEmpty());
        EXPECT_FALSE(seen.contains(path));
        seen.insert(path);
    }
}

TEST(TempNames, FolderPartsAreNeverRewritten)
{
    Sandbox box;
    // The folder parts end in .tmp and .TMP, so swapping the ending by a replace over the whole
    // path would change the folder and fail the test.
    const QString folder = box.path(QStringLiteral("work/x.tmp/y.TMP"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = platform::createTempFile(QStringLiteral("TXT"), QStringLiteral(".DOC"), folder);
    EXPECT_TRUE(path.startsWith(folder + QLatin1Char('/')));
    EXPECT_TRUE(QFileInfo(path).isFile());
}

TEST(TempNames, NoPrivateFolderNoName)
{
    Sandbox box;
    box.env().unset("XDG_RUNTIME_DIR");
    box.env().set("TMPDIR", box.path(QStringLiteral("work")));
    // The private folder's name under TMPDIR, kestrane- plus the effective user id, is already
    // taken by a symbolic link to home. The link must not be accepted as the folder.
    ASSERT_TRUE(QFile::link(box.path(QStringLiteral("home")),
                            box.path(QStringLiteral("work/kestrane-")) + QString::number(::geteuid())));
    EXPECT_EQ(platform::createTempFile(QStringLiteral("TXT")), QString());
    // Nothing may have been made through the link before the refusal.
    EXPECT_TRUE(QDir(box.path(QStringLiteral("home"))).isEmpty());
}

} // namespace
