// The installed-application test: files on disk, cached.
#include "platform/office/officeinstallation.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <map>
#include <mutex>
#include <utility>

namespace platform::office {

namespace {

struct ApplicationFiles
{
    const char* library;  // in the program folder
    const char* registry; // the application's settings and filters, in share/registry
};

ApplicationFiles filesOf(OfficeApplication application)
{
    switch (application) {
    case OfficeApplication::WordProcessor: return {"libswlo.so", "writer.xcd"};
    case OfficeApplication::Spreadsheet: return {"libsclo.so", "calc.xcd"};
    case OfficeApplication::Presentation: return {"libsdlo.so", "impress.xcd"};
    }
    // Reached only by a value outside the enum. With empty names lookOnDisk() tests folders with
    // isFile(), so the answer is false.
    return {"", ""};
}

bool lookOnDisk(const QString& programDir, OfficeApplication application)
{
    const ApplicationFiles files = filesOf(application);
    // The registry is found relative to the program folder: /opt/office/program leads to
    // /opt/office/share/registry/writer.xcd for the word processor.
    return QFileInfo(programDir + QStringLiteral("/soffice.bin")).isExecutable()
           && QFileInfo(programDir + QLatin1Char('/') + QLatin1String(files.library)).isFile()
           && QFileInfo(programDir + QStringLiteral("/../share/registry/") + QLatin1String(files.registry)).isFile();
}

} // namespace

QString officeProgramDir()
{
    const QString dir = qEnvironmentVariable("KESTRANE_OFFICE_PROGRAM_DIR");
    // A variable that is set but empty counts as unset.
    return dir.isEmpty() ? QStringLiteral(KESTRANE_LO_PROGRAM_DIR) : dir;
}

QString officeVersion()
{
    static std::mutex mutex;
    static std::map<QString, QString> known;
    const QString dir = officeProgramDir();
    // Held while the file is read too, so threads asking at once cause one read and the map is
    // never changed under a reader.
    std::lock_guard<std::mutex> lock(mutex);
    const auto it = known.find(dir);
    if (it != known.end())
        return it->second;
    QString version;
    QFile file(dir + QStringLiteral("/../share/registry/main.xcd"));
    if (file.open(QIODevice::ReadOnly)) {
        // Allows white space between the property and its value, and captures digits and dots
        // only: <value>7.4</value> gives 7.4.
        static const QRegularExpression re(QStringLiteral("oor:name=\"ooSetupVersion\">\\s*<value>([0-9.]+)</value>"));
        const QRegularExpressionMatch m = re.match(QString::fromUtf8(file.readAll()));
        if (m.hasMatch())
            version = m.captured(1);
    }
    // A failed read is kept as well: the empty version stays for this folder until the program
    // ends.
    known.emplace(dir, version);
    return version;
}

bool officeApplicationInstalled(OfficeApplication application)
{
    static std::mutex mutex;
    static std::map<std::pair<QString, int>, bool> known;
    const QString dir = officeProgramDir();
    // The folder is part of the key, so a changed environment variable gets a fresh look at the
    // disk.
    const std::pair<QString, int> key{dir, static_cast<int>(application)};
    std::lock_guard<std::mutex> lock(mutex);
    const auto it = known.find(key);
    if (it != known.end())
        return it->second;
    const bool installed = lookOnDisk(dir, application);
    // A negative answer is kept too, so an application installed later goes unnoticed until the
    // program restarts.
    known.emplace(key, installed);
    return installed;
}

} // namespace platform::office
