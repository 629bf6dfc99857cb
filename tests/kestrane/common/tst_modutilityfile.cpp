/*
 * Exercises the file helpers against real files, links, pipes and folders in a sandbox made anew
 * by each test that touches the disk. The tests look at the state left behind as well as at the
 * return value: content, permissions, and which entries survive. Within a test the order of calls
 * matters, since later checks rely on what earlier ones created, moved or deleted. Path splitting
 * is the exception and works on plain strings.
 */
#include "kestrane/common/modutilityfile.h"
#include "kestrane/common/modutilityfilesystemobject.h"
#include "scopedenv.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Keeps the permission bits together with the set-id and sticky bits. A failed stat gives 0, so a
// missing file looks the same as one with mode 0000.
mode_t modeOf(const QString& path)
{
    struct stat st
    {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(FileHelpers, MakeTempFileNameInThePrivateFolder)
{
    Sandbox box;
    const QString name = MakeTempFileName(QStringLiteral("TXT"));
    EXPECT_TRUE(name.startsWith(GetTempFolder()));
    EXPECT_TRUE(GetTempFolder().endsWith(QLatin1Char('/')));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/TXT[0-9A-F]+\\.DOC$")).match(name).hasMatch())
        << name.toStdString();
    EXPECT_NE(MakeTempFileName(QStringLiteral("TXT")), name);

    // Both places for temporary files are taken away: the runtime folder is unset and TMPDIR lies
    // below a name that becomes a plain file. The failure has to show as an empty name.
    box.env().unset("XDG_RUNTIME_DIR");
    box.env().set("TMPDIR", box.path(QStringLiteral("work/missing-parent/x")));
    QFile(box.path(QStringLiteral("work/missing-parent"))).open(QIODevice::WriteOnly); // a file blocks the folder
    EXPECT_EQ(MakeTempFileName(QStringLiteral("TXT")), QString());
}

TEST(FileHelpers, FileAndFolderExistence)
{
    Sandbox box;
    const QString file = box.writeFile(QStringLiteral("a.txt"), "x");
    const QString hidden = box.writeFile(QStringLiteral(".hidden"), "x");
    const QString readOnly = box.writeFile(QStringLiteral("ro.txt"), "x");
    ::chmod(QFile::encodeName(readOnly).constData(), 0444);
    const QString folder = box.path(QStringLiteral("work"));
    QFile::link(file, box.path(QStringLiteral("work/link.txt")));
    QFile::link(box.path(QStringLiteral("work/gone")), box.path(QStringLiteral("work/dangling")));
    ::mkfifo(QFile::encodeName(box.path(QStringLiteral("work/fifo"))).constData(), 0600);
    // Blanks around a path are ignored and a link counts as what it points to. A dangling link, a
    // FIFO and a wildcard pattern are neither file nor folder, even though *.txt would match files
    // here.
    const struct
    {
        QString path;
        bool file;
        bool folder;
    } cases[] = {
        {file, true, false},
        {QStringLiteral("  ") + file + QStringLiteral(" "), true, false},
        {hidden, true, false},
        {readOnly, true, false},
        {box.path(QStringLiteral("work/link.txt")), true, false},
        {box.path(QStringLiteral("work/dangling")), false, false},
        {box.path(QStringLiteral("work/fifo")), false, false},
        {box.path(QStringLiteral("work/*.txt")), false, false},
        {folder, false, true},
        {folder + QLatin1Char('/'), false, true},
        {box.path(QStringLiteral("work/none")), false, false},
        {QString(), false, false},
        {QStringLiteral("   "), false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileExists(c.path), c.file) << c.path.toStdString();
        EXPECT_EQ(FolderExists(c.path), c.folder) << c.path.toStdString();
    }
}

TEST(FileHelpers, SplittingPaths)
{
    // The file name is the last component, and it gains a dot when it has none: /a/b gives "b."
    // while .profile and b.tar.gz stay as they are. For /a/dir/ the folder part is the whole path,
    // yet the name is still taken from dir. The root keeps its slash and has no name.
    const struct
    {
        const char* path;
        const char* folder;
        const char* noTrailing;
        const char* fileName;
    } cases[] = {
        {"/a/b.txt", "/a/", "/a/b.txt", "b.txt"},
        {"b.txt", "", "b.txt", "b.txt"},
        {"/a/b", "/a/", "/a/b", "b."},
        {"/a/b.tar.gz", "/a/", "/a/b.tar.gz", "b.tar.gz"},
        {"/a/.profile", "/a/", "/a/.profile", ".profile"},
        {"/a/dir/", "/a/dir/", "/a/dir", "dir."},
        {"/", "/", "/", ""},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        const QString p = QString::fromUtf8(c.path);
        EXPECT_EQ(FolderOfPath(p), QString::fromUtf8(c.folder)) << c.path;
        EXPECT_EQ(RemoveTrailingBackslash(p), QString::fromUtf8(c.noTrailing)) << c.path;
        EXPECT_EQ(FileNameOfPath(p), QString::fromUtf8(c.fileName)) << c.path;
    }
    EXPECT_EQ(RemoveTrailingBackslash(QStringLiteral("/a//")), QStringLiteral("/a/")) << "one only";
}

TEST(FileHelpers, CopyFileSafe)
{
    Sandbox box;
    const QString source = box.writeFile(QStringLiteral("src.txt"), "new content");
    const QString target = box.writeFile(QStringLiteral("ro.txt"), "old");
    ::chmod(QFile::encodeName(target).constData(), 0444);

    // A marker that is neither 0 nor one of the codes below, so a stray write to err on success
    // would be noticed.
    short err = 1234;
    EXPECT_TRUE(CopyFileSafe(source, target, err));
    EXPECT_EQ(err, 1234) << "untouched on success";
    EXPECT_EQ(Sandbox::readFile(target), QByteArray("new content"));
    EXPECT_EQ(modeOf(target), mode_t(0444)) << "a read-only target stays read-only";

    const QString fresh = box.path(QStringLiteral("work/fresh.txt"));
    EXPECT_TRUE(CopyFileSafe(source, fresh, err));
    EXPECT_EQ(Sandbox::readFile(fresh), QByteArray("new content"));

    // The code tells the causes apart: 53 for a missing source, 76 for a missing target folder, 70
    // for a file copied onto itself and 75 for a folder as source.
    const struct
    {
        QString source;
        QString target;
        short error;
    } failures[] = {
        {box.path(QStringLiteral("work/none.txt")), fresh, 53},
        {source, box.path(QStringLiteral("work/no/dir/x.txt")), 76},
        {source, source, 70},
        {box.path(QStringLiteral("work")), fresh, 75},
    };
    for (const auto& f : failures) {
        // Reset in each round, so the code must come from this call and not from the row before.
        err = 0;
        EXPECT_FALSE(CopyFileSafe(f.source, f.target, err)) << f.target.toStdString();
        EXPECT_EQ(err, f.error) << f.source.toStdString() << " -> " << f.target.toStdString();
    }
    EXPECT_EQ(Sandbox::readFile(source), QByteArray("new content")) << "copying a file onto itself keeps it";
}

TEST(FileHelpers, MoveFileAndFolderTree)
{
    Sandbox box;
    const QString tree = box.path(QStringLiteral("work/x/y/z"));
    CreateFolderTree(tree);
    EXPECT_TRUE(QFileInfo(tree).isDir());
    CreateFolderTree(tree); // already there: nothing happens

    const QString source = box.writeFile(QStringLiteral("m.txt"), "moved");
    // The target exists beforehand, so the move has to replace it and not merely rename into a
    // free place.
    const QString target = box.writeFile(QStringLiteral("x/y/z/t.txt"), "old target");
    EXPECT_TRUE(MoveFile(source, target));
    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_EQ(Sandbox::readFile(target), QByteArray("moved"));

    // A move that cleared the target first would destroy the only copy here, hence the content
    // check after the refusal.
    EXPECT_FALSE(MoveFile(target, target));
    EXPECT_EQ(Sandbox::readFile(target), QByteArray("moved"));
    EXPECT_FALSE(MoveFile(source, target));
}

TEST(FileHelpers, KillAndDeleteWithRetry)
{
    Sandbox box;
    // The brackets in the last name form a character set in a wildcard pattern. The file is
    // deleted only if its name, once found, is taken literally.
    for (const char* n : {"a.tmp", "b.tmp", "c.txt", "[x].tmp"})
        box.writeFile(QString::fromUtf8(n), "x");
    // This folder matches *.tmp as well. It must survive the first call, and when it is the only
    // match left the call reports failure.
    QDir().mkpath(box.path(QStringLiteral("work/sub.tmp")));

    EXPECT_TRUE(KillFile(box.path(QStringLiteral("work/*.tmp"))));
    EXPECT_EQ(QDir(box.path(QStringLiteral("work"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("c.txt"), QStringLiteral("sub.tmp")}));
    EXPECT_FALSE(KillFile(box.path(QStringLiteral("work/*.tmp")))) << "nothing matched";
    EXPECT_FALSE(KillFile(box.path(QStringLiteral("work/sub.tmp")))) << "folders are not files";
    EXPECT_TRUE(KillFile(box.path(QStringLiteral("work/c.txt"))));
    EXPECT_FALSE(KillFile(box.path(QStringLiteral("work/c.txt"))));

    const QString file = box.writeFile(QStringLiteral("d.txt"), "x");
    EXPECT_TRUE(DeleteFileWithRetry(file, 3, 1));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(DeleteFileWithRetry(file, 3, 1)) << "absent counts as deleted";
    // A regular file nobody may delete, not even root.
    EXPECT_FALSE(DeleteFileWithRetry(QStringLiteral("/proc/self/status"), 2, 1));
}

} // namespace
