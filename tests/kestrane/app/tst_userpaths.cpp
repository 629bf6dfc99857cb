// The paths a batch run keeps for the next start (the compare-files
// settings, the recent lists, the engine's state) are the user's own,
// absolute: not the link the run reaches a name that is not UTF-8 through,
// and not a relative path as typed, which another folder would read
// differently.
#include "tst_batchfixture.h"

#include <QDirIterator>
#include <QScopeGuard>

#include <fcntl.h>
#include <unistd.h>

namespace {

class UserPathsTest : public BatchProcessTest
{
protected:
    // Runs the program in the program folder with arguments handed over as
    // bytes: "@BAD@" stands for the byte 0xE9, which is not UTF-8 there.
    int runBytes(const QStringList& arguments, QString* errors) const
    {
        QProcess process;
        process.setProcessEnvironment(programEnvironment());
        process.setWorkingDirectory(home());
        process.start(QStringLiteral("python3"),
                      QStringList{QStringLiteral("-c"),
                                  QStringLiteral("import os, sys; os.execv(sys.argv[1], "
                                                 "[a.encode().replace(b'@BAD@', b'\\xe9') for a in sys.argv[1:]])"),
                                  QStringLiteral(KESTRANE_BIN_DIR "/kestrane")}
                          + arguments);
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        *errors = QString::fromUtf8(process.readAllStandardError());
        return process.exitCode();
    }

    // Every settings file the run may have written, as text, by path.
    QMap<QString, QString> settingsFiles() const
    {
        QMap<QString, QString> files;
        QDirIterator it(home(), {QStringLiteral("*.INI"), QStringLiteral("*.ini")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            files.insert(file, QString::fromUtf8(readBytes(file)));
        }
        return files;
    }
};

TEST_F(UserPathsTest, SettingsKeepTheUsersOwnAbsolutePath)
{
    const QByteArray text = readBytes(expand(QStringLiteral("%D/master.txt")));
    makeFolder(QStringLiteral("docs"));
    const QByteArray bad = QFile::encodeName(path(QStringLiteral("docs/caf"))) + "\xe9.txt";
    // The test folder cannot remove a name it cannot hold as text.
    const auto removeBad = qScopeGuard([&] { ::unlink(bad.constData()); });
    {
        const int fd = ::open(bad.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, text.constData(), size_t(text.size())), text.size());
        ::close(fd);
    }
    makeFile(QStringLiteral("docs/plain.txt"), text);
    makeFile(QStringLiteral("old/a.txt"), text);
    makeFile(QStringLiteral("new/a.txt"), readBytes(expand(QStringLiteral("%D/source.txt"))));
    const QString source = expand(QStringLiteral("%D/source.txt"));
    const QString report = path(QStringLiteral("report.txt"));
    const struct
    {
        const char* name;
        QStringList line;
        int status;
        QString kept;
        QString never;
        QString state; // the engine's state file that keeps the names too
    } cases[] = {
        {"a name that is not UTF-8",
         {QStringLiteral("/M"), path(QStringLiteral("docs/caf@BAD@.txt")), QStringLiteral("/S"), source,
          QStringLiteral("/T"), report, QStringLiteral("/R2"), QStringLiteral("/X"), QStringLiteral("/G")},
         4,
         path(QStringLiteral("docs/caf%E9.txt")),
         QStringLiteral("/args-"),
         QStringLiteral("MD_MacroDiffs.INI")},
        {"a relative path",
         {QStringLiteral("/M"), QStringLiteral("./docs/plain.txt"), QStringLiteral("/S"), source, QStringLiteral("/T"),
          report, QStringLiteral("/R2"), QStringLiteral("/X"), QStringLiteral("/G")},
         4,
         path(QStringLiteral("docs/plain.txt")),
         QStringLiteral("./docs/plain.txt"),
         QStringLiteral("MD_MacroDiffs.INI")},
        {"relative folders",
         {QStringLiteral("/D"), QStringLiteral("/M"), QStringLiteral("./old"), QStringLiteral("/S"),
          QStringLiteral("./new"), QStringLiteral("/X"), QStringLiteral("/G")},
         2,
         path(QStringLiteral("old")),
         QStringLiteral("=./old"),
         QStringLiteral("MVO_COMPARE_DIR_MLQ1.INI")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString errors;
        EXPECT_EQ(runBytes(c.line, &errors), c.status) << errors.toStdString();
        const QMap<QString, QString> files = settingsFiles();
        const QString ini = path(QStringLiteral("Kestrane.INI"));
        const QString engine = path(QStringLiteral("config/kestrane/system/")) + c.state;
        ASSERT_TRUE(files.contains(ini) && files.contains(engine)) << QStringList(files.keys()).join(' ').toStdString();
        // The window's settings and its recent list, and the engine's
        // state.
        EXPECT_GE(files.value(ini).count(c.kept), 2) << files.value(ini).toStdString();
        EXPECT_TRUE(files.value(engine).contains(c.kept)) << files.value(engine).toStdString();
        for (auto f = files.cbegin(); f != files.cend(); ++f)
            EXPECT_FALSE(f.value().contains(c.never)) << f.key().toStdString() << "\n" << f.value().toStdString();
    }
}

} // namespace
