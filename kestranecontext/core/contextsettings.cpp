// Settings of the file-manager compare menu, kept in two INI files.
#include "kestranecontext/core/contextsettings.h"

#include "platform/core/folders.h"
#include "platform/core/ini.h"

#include <QPair>

#include <algorithm>

namespace kestranecontext {

namespace {

const QString kFilesSection = QStringLiteral("Files");
const QString kSourceKey = QStringLiteral("Source");
const QString kOptionsSection = QStringLiteral("KestraneContext");
const QString kRecentSection = QStringLiteral("KestraneContextRecentCompares");
constexpr int kMaxRecent = 5;
constexpr int kValueBuffer = 1024;

QString recentKey(const char* field, int n, int side = 0)
{
    QString key = QLatin1String(field) + QString::number(n);
    if (side > 0)
        key += QString::number(side);
    return key;
}

int readFlag(const QString& file, const QString& key)
{
    // Any value with the bit of 8 counts as set; the menu shows 8 or 0 only.
    return (platform::ini::readInt(file, kOptionsSection, key, 0) & 8) ? 8 : 0;
}

} // namespace

QString shortName(const QString& path)
{
    const qsizetype at = path.lastIndexOf(QLatin1Char('/'));
    return at < 0 ? path : path.mid(at + 1);
}

QString formatRecentDate(const QDateTime& when)
{
    return when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime parseRecentDate(const QString& text)
{
    const QString value = text.trimmed();
    if (value.isEmpty())
        return QDateTime();
    static const char* const kForms[] = {
        "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "M/d/yyyy h:mm:ss AP",
        "M/d/yyyy h:mm AP",    "M/d/yyyy H:mm:ss", "M/d/yyyy",
        "d.M.yyyy H:mm:ss",    "d.M.yyyy",         "yyyy-MM-dd",
    };
    for (const char* form : kForms) {
        const QDateTime when = QDateTime::fromString(value, QLatin1String(form));
        if (when.isValid())
            return when;
    }
    return QDateTime::fromString(value, Qt::ISODate);
}

ContextSettings::ContextSettings(QString kestraneIni, QString contextIni)
    : m_kestraneIni(std::move(kestraneIni))
    , m_contextIni(std::move(contextIni))
{}

ContextSettings ContextSettings::standard()
{
    const QString kestraneIni = platform::kestraneIniPath();
    const qsizetype slash = kestraneIni.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : kestraneIni.left(slash);
    return ContextSettings(kestraneIni, platform::joinPath(folder, QStringLiteral("KestraneContext.ini")));
}

QString ContextSettings::storedItem() const
{
    return platform::ini::readString(m_contextIni, kFilesSection, kSourceKey, QString(), kValueBuffer * 4);
}

bool ContextSettings::setStoredItem(const QString& path) const
{
    return platform::ini::writeString(m_contextIni, kFilesSection, kSourceKey, path);
}

ContextOptions ContextSettings::LoadContextOptions() const
{
    ContextOptions o;
    o.CompareAllInOne = readFlag(m_kestraneIni, QStringLiteral("CompareAllInOne"));
    o.CompareSideBySide = readFlag(m_kestraneIni, QStringLiteral("CompareSideBySide"));
    o.CompareIgnoreCase = readFlag(m_kestraneIni, QStringLiteral("CompareIgnoreCase"));
    o.CompareIgnoreWhiteSpace = readFlag(m_kestraneIni, QStringLiteral("CompareIgnoreWhiteSpace"));
    o.CompareIgnoreEmptyLines = readFlag(m_kestraneIni, QStringLiteral("CompareIgnoreEmptyLines"));
    o.CompareSubFolders = readFlag(m_kestraneIni, QStringLiteral("CompareSubFolders"));
    if (o.CompareAllInOne == 0 && o.CompareSideBySide == 0) {
        o.CompareAllInOne = 8;
        SaveContextOptions(o);
    }
    if (o.CompareAllInOne == 8 && o.CompareSideBySide == 8) {
        o.CompareSideBySide = 0;
        SaveContextOptions(o);
    }
    return o;
}

bool ContextSettings::SaveContextOptions(const ContextOptions& o) const
{
    const QList<QPair<QString, QString>> values = {
        {QStringLiteral("CompareAllInOne"), QString::number(o.CompareAllInOne)},
        {QStringLiteral("CompareSideBySide"), QString::number(o.CompareSideBySide)},
        {QStringLiteral("CompareIgnoreCase"), QString::number(o.CompareIgnoreCase)},
        {QStringLiteral("CompareIgnoreWhiteSpace"), QString::number(o.CompareIgnoreWhiteSpace)},
        {QStringLiteral("CompareIgnoreEmptyLines"), QString::number(o.CompareIgnoreEmptyLines)},
        {QStringLiteral("CompareSubFolders"), QString::number(o.CompareSubFolders)},
    };
    return platform::ini::writeStrings(m_kestraneIni, kOptionsSection, values);
}

QList<RecentCompare> ContextSettings::recentCompares() const
{
    QList<RecentCompare> list;
    for (int n = 1; n <= kMaxRecent; ++n) {
        RecentCompare r;
        r.name1 =
            platform::ini::readString(m_kestraneIni, kRecentSection, recentKey("File", n, 1), QString(), kValueBuffer);
        if (r.name1.isEmpty())
            break;
        r.path1 = platform::ini::readString(m_kestraneIni, kRecentSection, recentKey("Path", n, 1), QString(),
                                            kValueBuffer * 4);
        r.name2 =
            platform::ini::readString(m_kestraneIni, kRecentSection, recentKey("File", n, 2), QString(), kValueBuffer);
        r.path2 = platform::ini::readString(m_kestraneIni, kRecentSection, recentKey("Path", n, 2), QString(),
                                            kValueBuffer * 4);
        r.date =
            platform::ini::readString(m_kestraneIni, kRecentSection, recentKey("Date", n), QString(), kValueBuffer);
        list << r;
    }
    return list;
}

bool ContextSettings::SaveRecentCompare(const QString& master, const QString& source, const QDateTime& now) const
{
    const QString masterName = shortName(master);
    const QString sourceName = shortName(source);
    const QString stamp = formatRecentDate(now);

    // Entries are ordered by their full time stamps, newest first, and the
    // compare just started always comes first, even within one second of
    // another entry: a minute-rounded sort used to keep same-minute entries
    // in the order read and then reverse them on writing.
    QList<RecentCompare> touched;
    QList<RecentCompare> others;
    for (RecentCompare r : recentCompares()) {
        if (r.name1 == masterName && r.name2 == sourceName) {
            r.date = stamp;
            touched << r;
        } else {
            others << r;
        }
    }
    if (touched.isEmpty())
        touched << RecentCompare{masterName, master, sourceName, source, stamp};
    std::stable_sort(others.begin(), others.end(), [](const RecentCompare& a, const RecentCompare& b) {
        const QDateTime ta = parseRecentDate(a.date);
        const QDateTime tb = parseRecentDate(b.date);
        if (!ta.isValid() || !tb.isValid())
            return ta.isValid() && !tb.isValid(); // unreadable dates go last
        return ta > tb;
    });
    const QList<RecentCompare> ordered = touched + others;

    QList<QPair<QString, QString>> values;
    for (int i = 0; i < ordered.size() && i < kMaxRecent; ++i) {
        const RecentCompare& r = ordered.at(i);
        const int n = i + 1;
        values << qMakePair(recentKey("File", n, 1), r.name1) << qMakePair(recentKey("Path", n, 1), r.path1)
               << qMakePair(recentKey("File", n, 2), r.name2) << qMakePair(recentKey("Path", n, 2), r.path2)
               << qMakePair(recentKey("Date", n), r.date);
    }
    return platform::ini::writeStrings(m_kestraneIni, kRecentSection, values);
}

} // namespace kestranecontext
