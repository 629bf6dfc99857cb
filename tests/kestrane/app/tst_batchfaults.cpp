// Batch runs under faults, as a user meets them: a disk that is full (a
// small tmpfs when this process may mount one, else the folder the write
// helper is told has no room), many runs started together, a language file
// cut after half a character.
#include "fullfolder.h"
#include "tst_batchfixture.h"

#include "platform/core/ini.h"

#include <QStringDecoder>

namespace {

class BatchFaultTest : public BatchProcessTest
{
protected:
    QString iniFile() const { return path(QStringLiteral("Kestrane.INI")); }
};

QMap<QString, QByteArray> contents(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name == QLatin1String("filler"))
            continue;
        QFile f(folder + QLatin1Char('/') + name);
        files.insert(name, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>"));
    }
    return files;
}

// Every file a run writes in a full folder (the reports of each format, the
// folder run's tab report, the log, the settings file) is kept as it was,
// and the run fails instead of reporting its count.
TEST_F(BatchFaultTest, FullDiskKeepsEveryEarlierFileAndFailsTheRun)
{
    const QString full = path(QStringLiteral("full"));
    const FullFolder disk(full);
    if (!disk.mounted())
        std::cout << "[ NOTE     ] no tmpfs could be mounted; the write helper's full folder stands in\n";
    makeFile(QStringLiteral("old/a.txt"), "a\n");
    makeFile(QStringLiteral("new/a.txt"), "b\n");
    makeFile(QStringLiteral("new/b.txt"), "b\n");

    QProcessEnvironment env = programEnvironment();
    env.insert(QStringLiteral("KESTRANE_HOME"), full);
    // Earlier files: the settings of a real run, and a report of each kind.
    ASSERT_EQ(runProgram(env, expand(QStringLiteral("/M %D/master.txt /S %D/source.txt /X /G")).split(QLatin1Char(' ')),
                         120000)
                  .status,
              4);
    ASSERT_GT(readBytes(full + QStringLiteral("/Kestrane.INI")).count('\n'), 30);
    for (const char* name : {"report.htm", "report.txt", "report.csv", "report.rtf", "report.tab"}) {
        QFile f(full + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("earlier ") + name + "\r\n");
    }
    {
        // A log that ends at a block's end: the next line needs a new block.
        QFile f(full + QStringLiteral("/run.log"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4094, 'l') + "\r\n");
    }
    disk.fill();
    disk.addTo(env);
    const QMap<QString, QByteArray> before = contents(full);

    const struct
    {
        const char* name;
        const char* line;
    } cases[] = {
        {"HTML report", "/M %D/master.txt /S %D/source.txt /T %F/report.htm /R1 /F2 /X /G"},
        {"change list", "/M %D/master.txt /S %D/source.txt /T %F/report.txt /R2 /F1 /X /G"},
        {"comma-separated report", "/M %D/master.txt /S %D/source.txt /T %F/report.csv /R3 /F1 /X /G"},
        {"document report", "/M %D/master.txt /S %D/source.txt /T %F/report.rtf /R4 /F1 /X /G"},
        {"folder run's tab report", "/D /M %H/old /S %H/new /T %F/report.tab /X /G"},
        {"log", "/M %D/master.txt /S %D/source.txt /L %F/run.log /X /G"},
        {"settings file", "/M %D/master.txt /S %D/source.txt /I /W /X /G"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList arguments = expand(QString::fromLatin1(c.line))
                                          .replace(QStringLiteral("%F"), full)
                                          .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const Run result = runProgram(env, arguments, 120000);
        EXPECT_EQ(result.status, 255) << result.errors.toStdString();
        EXPECT_FALSE(result.errors.isEmpty()) << "the failure is told";
        const QMap<QString, QByteArray> after = contents(full);
        EXPECT_EQ(after.keys(), before.keys()) << "no file is added or left half-written";
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString() << " changed";
    }
}

// The engine's own settings file cannot be written: the failure names that
// file, not Kestrane.INI, which was stored.
TEST_F(BatchFaultTest, AnUnwritableSettingsFileIsNamed)
{
    const QString full = path(QStringLiteral("full"));
    const FullFolder disk(full);
    QProcessEnvironment env = programEnvironment();
    env.insert(QStringLiteral("KESTRANE_SYSDIR"), full + QStringLiteral("/system"));
    ASSERT_EQ(runProgram(env, expand(QStringLiteral("/M %D/master.txt /S %D/source.txt /X /G")).split(QLatin1Char(' ')),
                         120000)
                  .status,
              4);
    // The engine keeps its settings in files of its own there.
    const QString engineSettings = full + QStringLiteral("/system/MD_");
    ASSERT_FALSE(QDir(full + QStringLiteral("/system")).entryList({QStringLiteral("MD_*.INI")}).isEmpty());
    disk.fill();
    disk.addTo(env);
    const Run result = runProgram(
        env, expand(QStringLiteral("/M %D/master.txt /S %D/source.txt /I /W /X /G")).split(QLatin1Char(' ')), 120000);
    EXPECT_EQ(result.status, 255);
    EXPECT_TRUE(result.errors.contains(QStringLiteral("Unable to create target file: ") + engineSettings))
        << result.errors.toStdString();
    EXPECT_FALSE(result.errors.contains(QStringLiteral("Kestrane.INI"))) << result.errors.toStdString();
}

// Runs started together each add their document to the recent list: none
// is lost to another run's save.
TEST_F(BatchFaultTest, ParallelRunsKeepEveryRecentFile)
{
    constexpr int kRuns = 16;
    // A full list from earlier days, which every run reads at its start.
    const QString section = QStringLiteral("1_CompareFilemruOriginal");
    QList<QPair<QString, QString>> earlier;
    for (int n = 1; n <= 20; ++n)
        earlier.append({section + QString::number(n), path(QStringLiteral("earlier%1.txt").arg(n))});
    ASSERT_TRUE(platform::ini::writeStrings(iniFile(), section, earlier));
    QList<QProcess*> runs;
    for (int i = 0; i < kRuns; ++i) {
        const QString name = QStringLiteral("original%1.txt").arg(i);
        makeFile(name, "alpha " + QByteArray::number(i) + "\n");
        auto* process = new QProcess;
        process->setProcessEnvironment(programEnvironment());
        process->setWorkingDirectory(home());
        process->start(QStringLiteral(KESTRANE_BIN_DIR "/kestrane"),
                       {QStringLiteral("/M"), path(name), QStringLiteral("/S"), expand(QStringLiteral("%D/source.txt")),
                        QStringLiteral("/X"), QStringLiteral("/G")});
        runs << process;
    }
    for (QProcess* process : runs) {
        EXPECT_TRUE(process->waitForFinished(300000));
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit) << process->readAllStandardError().toStdString();
        delete process;
    }
    QStringList stored;
    for (int n = 1; n <= 20; ++n)
        stored << platform::ini::readString(iniFile(), section, section + QString::number(n), QString(), 4096);
    for (int i = 0; i < kRuns; ++i)
        EXPECT_TRUE(stored.contains(path(QStringLiteral("original%1.txt").arg(i))))
            << "original" << i << " is missing from " << stored.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(stored.contains(expand(QStringLiteral("%D/source.txt")))
                || platform::ini::readString(iniFile(), QStringLiteral("1_CompareFilemruModified"),
                                             QStringLiteral("1_CompareFilemruModified20"), QString(), 4096)
                       == expand(QStringLiteral("%D/source.txt")));
}

// A wide language file whose last byte is half a character: every run reads
// it, adds the texts it lacks in whole characters, and the user's language
// stays chosen.
TEST_F(BatchFaultTest, WideLanguageFileOfOddLengthKeepsTheLanguage)
{
    const QString text = QStringLiteral("\"Save\",\"Sauver\"\r\n\"Error\",\"Erreur\"\r\n");
    QByteArray bytes("\xFF\xFE");
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    bytes.append('A'); // the stray byte
    makeFile(QStringLiteral("Languages/Testish-'Kestrane'.txt"), bytes);
    ASSERT_TRUE(platform::ini::writeString(iniFile(), QStringLiteral("Language"), QStringLiteral("Language_Code"),
                                           QStringLiteral("Testish")));
    const QString languageFile = path(QStringLiteral("Languages/Testish-'Kestrane'.txt"));
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        const Run result = this->run({QStringLiteral("/M"), QStringLiteral("%D/master.txt"), QStringLiteral("/S"),
                                      QStringLiteral("%D/source.txt"), QStringLiteral("/L"),
                                      QStringLiteral("%H/run.log"), QStringLiteral("/X"), QStringLiteral("/G")});
        EXPECT_EQ(result.status, 4) << result.errors.toStdString();
        EXPECT_FALSE(result.errors.contains(QStringLiteral("Language file"))) << result.errors.toStdString();
        EXPECT_EQ(platform::ini::readString(iniFile(), QStringLiteral("Language"), QStringLiteral("Language_Code"),
                                            QString()),
                  QStringLiteral("Testish"));
        const QByteArray now = readBytes(languageFile);
        EXPECT_EQ(now.size() % 2, 0) << "only whole characters are written";
        const QString lines = QStringDecoder(QStringDecoder::Utf16LE).decode(now.mid(2));
        EXPECT_TRUE(lines.startsWith(text)) << lines.toStdString();
        for (const QString& line : lines.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            EXPECT_TRUE(line.startsWith(QLatin1Char('"')) && line.endsWith(QLatin1Char('"'))) << line.toStdString();
    }
}

} // namespace
