// The rest of the write module beside the safe save: removing, renaming,
// appending and making new files under the same refusal of the run's
// inputs, the settings files as inputs of every run, the reasons told, and
// scratch files that never leave the private temporary folder.
#include "fullfolder.h"
#include "platform/core/folders.h"
#include "platform/core/ini.h"
#include "platform/core/readfiles.h"
#include "platform/core/runfiles.h"
#include "platform/core/safesave.h"
#include "platform/core/safesavefile.h"
#include "platform/core/scratchfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeRaw(const QString& path, const QByteArray& bytes)
{
    ASSERT_EQ(platform::safesave::saveBytes(QFile::encodeName(path).toStdString(), bytes.constData(),
                                            std::size_t(bytes.size())),
              0);
}

std::string native(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

bool exists(const QString& path)
{
    struct stat info
    {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// Removing, renaming and appending never reach a file the run reads, by
// its name or a hard link; a symbolic link is a name of its own, removed or
// renamed without touching the file it names, but never appended through.
// Once the run is over every call does its work.
TEST(WriteModule, RemoveRenameAndAppendRefuseWhatTheRunReads)
{
    using Call = std::function<int(const QString& reach, const QString& other)>;
    struct Case
    {
        const char* name;
        const char* reach; // "path", "hard link", "symbolic link"
        Call call;
        bool refused;
    };
    const Call remove = [](const QString& p, const QString&) { return platform::safesave::removeFile(native(p)); };
    const Call renameAway = [](const QString& p, const QString& o) {
        return platform::safesave::renameFile(native(p), native(o));
    };
    const Call renameOnto = [](const QString& p, const QString& o) {
        writeRaw(o, "other\n");
        return platform::safesave::renameFile(native(o), native(p));
    };
    const Call append = [](const QString& p, const QString&) {
        return platform::safesave::appendBytes(native(p), "more\n", 5);
    };
    // The Qt calls answer with their reason.
    const auto told = [](bool done, const QString& error) {
        if (done)
            return 0;
        return error == QLatin1String("it is one of the files this run reads") ? platform::readfiles::kTargetIsInput
                                                                               : EIO;
    };
    const Call qtRemove = [told](const QString& p, const QString&) {
        QString error;
        return told(platform::safesave::removeFile(p, &error), error);
    };
    const Call qtAppend = [told](const QString& p, const QString&) {
        QString error;
        return told(platform::safesave::appendWhole(p, "more\n", &error), error);
    };
    const Call trash = [told](const QString& p, const QString&) {
        QString error;
        return told(platform::safesave::moveToTrash(p, &error), error);
    };
    const std::vector<Case> cases = {
        {"remove", "path", remove, true},
        {"remove", "hard link", remove, true},
        {"remove", "symbolic link", remove, false},
        {"rename away", "path", renameAway, true},
        {"rename away", "hard link", renameAway, true},
        {"rename away", "symbolic link", renameAway, false},
        {"rename onto", "path", renameOnto, true},
        {"rename onto", "hard link", renameOnto, true},
        {"rename onto", "symbolic link", renameOnto, false},
        {"append", "path", append, true},
        {"append", "hard link", append, true},
        {"append", "symbolic link", append, true},
        {"Qt remove", "path", qtRemove, true},
        {"Qt append", "symbolic link", qtAppend, true},
        {"move to the trash", "path", trash, true},
    };
    for (const Case& c : cases) {
        for (const bool inRun : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + " by " + c.reach + (inRun ? ", in the run" : ", after it"));
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
            const QString input = dir.filePath(QStringLiteral("input.txt"));
            writeRaw(input, "read\n");
            QString reach = input;
            if (std::strcmp(c.reach, "hard link") == 0) {
                reach = dir.filePath(QStringLiteral("hard"));
                ASSERT_EQ(::link(QFile::encodeName(input).constData(), QFile::encodeName(reach).constData()), 0);
            } else if (std::strcmp(c.reach, "symbolic link") == 0) {
                reach = dir.filePath(QStringLiteral("soft"));
                ASSERT_TRUE(QFile::link(input, reach));
            }
            const QString other = dir.filePath(QStringLiteral("other.txt"));
            int answer = 0;
            {
                const platform::readfiles::RunScope run;
                if (inRun)
                    platform::readfiles::record(QFile::encodeName(input).constData());
                answer = c.call(reach, other);
            }
            if (inRun && c.refused) {
                EXPECT_EQ(answer, platform::readfiles::kTargetIsInput);
                EXPECT_EQ(readAll(input), QByteArray("read\n"));
                EXPECT_TRUE(exists(reach));
            } else {
                EXPECT_EQ(answer, 0) << std::strerror(answer);
            }
            if (inRun && !c.refused) {
                EXPECT_EQ(readAll(input), QByteArray("read\n")) << "the file a link names is untouched";
            }
        }
    }
    qunsetenv("XDG_DATA_HOME");
}

// The calls' plain answers: what is not there, a folder, a name taken.
TEST(WriteModule, AnswersWhatIsNotAFileToRemoveOrMake)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("file.txt"));
    writeRaw(file, "x\n");
    EXPECT_EQ(platform::safesave::removeFile(native(dir.filePath(QStringLiteral("missing")))), ENOENT);
    EXPECT_EQ(platform::safesave::removeFile(native(dir.path())), EISDIR);
    EXPECT_EQ(platform::safesave::createNewFile(native(file), 0600), -EEXIST);
    const QString link = dir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nowhere")), link));
    EXPECT_EQ(platform::safesave::createNewFile(native(link), 0600), -EEXIST) << "never made through a link";
    EXPECT_FALSE(exists(dir.filePath(QStringLiteral("nowhere"))));
    const int fd = platform::safesave::createNewFile(native(dir.filePath(QStringLiteral("new.txt"))), 0640);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(platform::safesave::appendBytes(native(dir.path()), "x", 1), EINVAL);
}

// Across file systems a rename is a whole copy and then the removal: on a
// full one the file stays where it was, and nothing is left half made.
TEST(WriteModule, RenameAcrossFileSystemsIsWholeOrNotAtAll)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const FullFolder other(dir.filePath(QStringLiteral("other")));
    if (!other.mounted())
        GTEST_SKIP() << "no second file system can be mounted here (not root)";
    const QString from = dir.filePath(QStringLiteral("from.txt"));
    const QString to = dir.filePath(QStringLiteral("other/to.txt"));
    writeRaw(from, "moved\n");
    ::chmod(QFile::encodeName(from).constData(), 0640);
    ASSERT_EQ(platform::safesave::renameFile(native(from), native(to)), 0);
    EXPECT_FALSE(exists(from));
    EXPECT_EQ(readAll(to), QByteArray("moved\n"));
    struct stat info
    {};
    ::stat(QFile::encodeName(to).constData(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    const QByteArray big(256 * 1024, 'b');
    writeRaw(from, big);
    other.fill();
    EXPECT_NE(platform::safesave::renameFile(native(from), native(to)), 0);
    EXPECT_EQ(readAll(from), big);
    EXPECT_EQ(readAll(to), QByteArray("moved\n"));
    QStringList left = QDir(dir.filePath(QStringLiteral("other"))).entryList(QDir::Files | QDir::Hidden);
    left.removeAll(QStringLiteral("filler"));
    EXPECT_EQ(left, QStringList{QStringLiteral("to.txt")});
}

// An append that does not fit is no append at all, to a file already there
// or to a new one.
TEST(WriteModule, AppendOnARealFullDiskLeavesTheFileAsItWas)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const FullFolder full(dir.filePath(QStringLiteral("full")));
    if (!full.mounted())
        GTEST_SKIP() << "no small file system can be mounted here (not root)";
    const QString notes = dir.filePath(QStringLiteral("full/notes.txt"));
    writeRaw(notes, "first line\n");
    const QString fresh = dir.filePath(QStringLiteral("full/fresh.txt"));
    const QByteArray big(128 * 1024, 'n');
    EXPECT_EQ(platform::safesave::appendBytes(native(notes), big.constData(), std::size_t(big.size())), ENOSPC);
    EXPECT_EQ(readAll(notes), QByteArray("first line\n"));
    EXPECT_EQ(platform::safesave::appendBytes(native(fresh), big.constData(), std::size_t(big.size())), ENOSPC);
    EXPECT_FALSE(exists(fresh));
}

// What a user is told for each failure.
TEST(WriteModule, FailureTextSaysTheRealReason)
{
    const std::pair<int, QString> cases[] = {
        {ENOSPC, QStringLiteral("the disk is full")},
        {EDQUOT, QStringLiteral("the disk is full")},
        {platform::readfiles::kTargetIsInput, QStringLiteral("it is one of the files this run reads")},
        {EACCES, QString::fromLocal8Bit(std::strerror(EACCES))},
    };
    for (const auto& [error, text] : cases)
        EXPECT_EQ(platform::safesave::failureText(error), text) << error;
}

// A settings file the settings module read is an input of every run, open
// or not, whatever name reaches it, and of whichever file now stands
// there; the module itself still stores its changes.
TEST(WriteModule, SettingsFilesAreInputsOfEveryRun)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString settings = dir.filePath(QStringLiteral("Settings.INI"));
    writeRaw(settings, "[Main]\r\nKeep=yes\r\n");
    const QString link = dir.filePath(QStringLiteral("link.INI"));
    ASSERT_TRUE(QFile::link(settings, link));
    EXPECT_EQ(platform::ini::readString(settings, QStringLiteral("Main"), QStringLiteral("Keep"), QString()),
              QStringLiteral("yes"));
    for (const QString& target : {settings, link}) {
        SCOPED_TRACE(target.toStdString());
        QString error;
        EXPECT_FALSE(platform::safesave::saveWhole(target, "a report\n", &error));
        EXPECT_EQ(error, QStringLiteral("it is one of the files this run reads"));
        EXPECT_FALSE(platform::safesave::appendWhole(target, "a log line\n"));
    }
    EXPECT_FALSE(platform::safesave::removeFile(settings));
    EXPECT_FALSE(platform::safesave::renameFile(settings, dir.filePath(QStringLiteral("away.INI"))));
    // The module's own write replaces the file; the new file is refused too.
    EXPECT_TRUE(
        platform::ini::writeString(settings, QStringLiteral("Main"), QStringLiteral("Added"), QStringLiteral("1")));
    EXPECT_FALSE(platform::safesave::saveWhole(settings, "a report\n"));
    {
        const platform::readfiles::RunScope run;
        EXPECT_FALSE(platform::safesave::saveWhole(settings, "a report\n"));
    }
    EXPECT_TRUE(readAll(settings).contains("Added=1")) << readAll(settings).toStdString();
    EXPECT_TRUE(readAll(settings).contains("Keep=yes"));
}

// Scratch calls touch only the private temporary folder (and this run's
// folders in the system folder): a path outside it, or a link in it that
// leads out, is refused and left as it was; a folder is removed without
// following a link out of it.
TEST(WriteModule, ScratchFilesStayInThePrivateFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString outside = dir.filePath(QStringLiteral("user.txt"));
    writeRaw(outside, "the user's\n");
    const QString run = platform::runFolder();
    ASSERT_FALSE(run.isEmpty());
    const QString inside = platform::joinPath(run, QStringLiteral("sheet.csv"));
    const QString leadingOut = platform::joinPath(run, QStringLiteral("out.csv"));
    ASSERT_TRUE(QFile::link(outside, leadingOut));

    struct Case
    {
        const char* name;
        QString path;
        bool isPrivate;
    };
    const std::vector<Case> cases = {
        {"a file of the run's folder", inside, true},
        {"a file of the private folder", platform::tempFolder() + QStringLiteral("note.txt"), true},
        {"a user's file", outside, false},
        {"a link in the run's folder to a user's file", leadingOut, false},
        {"a way out with ..", run + QStringLiteral("../../user.txt"), false},
        {"the private folder itself", platform::tempFolder(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::scratch::isPrivate(c.path), c.isPrivate);
        EXPECT_EQ(platform::scratch::writeFile(c.path, "scratch\n"), c.isPrivate);
        EXPECT_EQ(readAll(outside), QByteArray("the user's\n"));
    }
    EXPECT_EQ(readAll(inside), QByteArray("scratch\n"));
    EXPECT_FALSE(platform::scratch::removeFile(outside));
    EXPECT_TRUE(exists(outside));
    EXPECT_TRUE(platform::scratch::removeFile(leadingOut)) << "the link itself is the run's";
    EXPECT_EQ(readAll(outside), QByteArray("the user's\n"));
    EXPECT_TRUE(platform::scratch::removeFile(platform::tempFolder() + QStringLiteral("note.txt")));

    // A folder holding a link to a user's folder goes; the user's folder stays.
    const QString userFolder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkpath(userFolder));
    writeRaw(userFolder + QStringLiteral("/kept.txt"), "kept\n");
    const QString work = platform::joinPath(run, QStringLiteral("work"));
    ASSERT_TRUE(QDir().mkpath(work + QStringLiteral("/deeper")));
    ASSERT_TRUE(QFile::link(userFolder, work + QStringLiteral("/deeper/link")));
    EXPECT_FALSE(platform::scratch::removeFolder(userFolder));
    EXPECT_TRUE(platform::scratch::removeFolder(work));
    EXPECT_FALSE(exists(work));
    EXPECT_EQ(readAll(userFolder + QStringLiteral("/kept.txt")), QByteArray("kept\n"));
    EXPECT_TRUE(platform::scratch::renameEntry(inside, platform::joinPath(run, QStringLiteral("renamed.csv"))));
    EXPECT_FALSE(platform::scratch::renameEntry(platform::joinPath(run, QStringLiteral("renamed.csv")), outside));
}

} // namespace
