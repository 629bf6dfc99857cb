// The control's settings files: the default settings file in the per-user
// system folder records where the user settings file is; the user
// settings file holds every persisted property in section "Properties",
// 31 keys in a fixed order. Passwords are stored only in the protected
// form, and the files are kept readable by their owner alone.
#include "converters/leafmorph/leafmorph.h"

#include "converters/leafmorph/leafmorphnumbers.h"
#include "platform/com/com.h"
#include "platform/core/ini.h"
#include "platform/core/protect.h"
#include "platform/core/safesavefile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <unistd.h>

namespace leafmorph {

namespace {

const QString kProperties = QStringLiteral("Properties");
const QString kLocationKey = QStringLiteral("msStateFileUser");

// The "md_" keys in the order they are written and read.
const LayoutValue kDoubleKeys[] = {
    TsBlockkOverlapSlack,
    TsBlockMaxFontSizeRatio,
    TsBlockMaxSpacing,
    TsFlowMaxDeltaY,
    TsLineMaxBaselineDelta,
    TsLineMaxSubscriptDeltaX,
    TsLineMaxSubscriptFontSizeRatio,
    TsLineMaxSuperscriptFontSizeRatio,
    TsLineMaxSuperscriptDeltaX,
    TsLineMinDeltaX,
    TsLineMinSubscriptOverlap,
    TsLineMinSuperscriptFontSizeRatio,
    TsLineMinSubscriptFontSizeRatio,
    TsLineMinSuperscriptOverlap,
    TsLineOverlapSlack,
    TsLineMaxFontSizeRatio,
    TsSetDupMaxDeltaX,
    TsSetDupMaxDeltaY,
    TsWordDefMaxSpaceWidth,
    TsWordDefMinSpaceWidth,
    TsWordMaxSpaceWidth,
    TsWordMinSpaceWidth,
};

QString doubleKey(LayoutValue v)
{
    return QStringLiteral("md_") + QLatin1String(layoutValueInfo(v).property);
}

[[noreturn]] void typeMismatch()
{
    throw platform::com::AutomationError(platform::com::ErrTypeMismatch, QStringLiteral("Type mismatch"));
}

// A settings file holds (protected) passwords: a new one is made private
// before anything is written into it, and one of ours is kept private.
void keepPrivate(const QString& file)
{
    if (file.isEmpty())
        return;
    const QByteArray path = QFile::encodeName(file);
    const int fd = platform::safesave::createNewFile(path.toStdString(), 0600);
    if (fd >= 0) {
        ::close(fd);
        return;
    }
    const QFileInfo info(file);
    if (info.isFile() && !info.isSymLink() && info.ownerId() == ::getuid())
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString storedPassword(const QString& password)
{
    return platform::protect::protect(password);
}

// A value that is not in the protected form is a password written in
// clear by hand or by an older release: it is taken as it stands.
QString passwordFrom(const QString& stored)
{
    if (platform::protect::isProtected(stored))
        return platform::protect::unprotect(stored);
    return stored;
}

// The same file, links included, or the same name for a missing one.
bool sameFile(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    return (!ca.isEmpty() && ca == cb) || QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

// True when file has at least one of the keys this control writes. A
// file without any (random bytes, another program's file) is no settings
// file: read, it would give every default, and a save would replace it.
// An empty file holds nothing to lose and counts as a new one.
bool holdsASetting(const QString& file)
{
    const QFileInfo info(file);
    if (!info.isFile() || info.size() == 0)
        return true;
    QStringList ours{kLocationKey,
                     QStringLiteral("msInputFile"),
                     QStringLiteral("msOutputFile"),
                     QStringLiteral("msPasswordUser"),
                     QStringLiteral("msPasswordOwner"),
                     QStringLiteral("msPageBreakString"),
                     QStringLiteral("mlFirstPage"),
                     QStringLiteral("mlLastPage"),
                     QStringLiteral("mlTargetFileType"),
                     QStringLiteral("mbIgnoreProtect")};
    for (LayoutValue v : kDoubleKeys)
        ours.append(doubleKey(v));
    for (const QString& key : platform::ini::keys(file, kProperties)) {
        if (ours.contains(key, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

bool Leafmorph::isUnreadableSettingsFile(const QString& file) const
{
    if (file.trimmed().isEmpty())
        return false;
    return std::any_of(m_unreadableFiles.cbegin(), m_unreadableFiles.cend(),
                       [&](const QString& bad) { return sameFile(bad, file); });
}

bool Leafmorph::writeLocation()
{
    const QString file = defaultSettingsFile();
    if (file.isEmpty() || isUnreadableSettingsFile(file))
        return false;
    keepPrivate(file);
    return platform::ini::writeString(file, kProperties, kLocationKey, m_stateFileUser);
}

void Leafmorph::readLocation()
{
    const QString file = defaultSettingsFile();
    QString location = file.isEmpty() ? QStringLiteral(" ")
                                      : platform::ini::readString(file, kProperties, kLocationKey, QStringLiteral(" "));
    const int nul = location.indexOf(QChar(0));
    if (nul >= 0)
        location.truncate(nul);
    m_stateFileUser = QFileInfo(location).isFile() ? location : file;
}

bool Leafmorph::SaveSettingsUser()
{
    // 1. The location, into the default settings file.
    if (!writeLocation())
        return false;

    // 2. The 31 keys, in order, into the user settings file.
    QList<QPair<QString, QString>> values;
    values.append({QStringLiteral("msInputFile"), m_inputFile});
    values.append({QStringLiteral("msOutputFile"), m_outputFile});
    values.append({QStringLiteral("msPasswordUser"), storedPassword(m_passwordUser)});
    values.append({QStringLiteral("msPasswordOwner"), storedPassword(m_passwordOwner)});
    values.append({QStringLiteral("msPageBreakString"), m_pageBreakString});
    values.append({QStringLiteral("mlFirstPage"), QString::number(m_firstPage)});
    values.append({QStringLiteral("mlLastPage"), QString::number(m_lastPage)});
    values.append({QStringLiteral("mlTargetFileType"), QString::number(m_targetFileType)});
    values.append(
        {QStringLiteral("mbIgnoreProtect"), m_ignoreProtect ? QStringLiteral("TRUE") : QStringLiteral("FALSE")});
    for (LayoutValue v : kDoubleKeys)
        values.append({doubleKey(v), doubleToText(m_ts[v])});

    // 3. True when the keys were written (one locked update: all or none).
    if (m_stateFileUser.trimmed().isEmpty() || isUnreadableSettingsFile(m_stateFileUser))
        return false;
    keepPrivate(m_stateFileUser);
    return platform::ini::writeStrings(m_stateFileUser, kProperties, values);
}

bool Leafmorph::LoadSettingsUser()
{
    const QString file = m_stateFileUser;
    // Until a load reads it, a file that stopped one is never saved over.
    const auto unreadable = [&] {
        if (!isUnreadableSettingsFile(file))
            m_unreadableFiles.append(file);
        typeMismatch();
    };
    m_unreadableFiles.removeIf([&](const QString& bad) { return sameFile(bad, file); });
    if (!holdsASetting(file))
        unreadable();
    const auto text = [&](const char* key, const char* def) {
        return platform::ini::readString(file, kProperties, QLatin1String(key), QLatin1String(def));
    };
    const auto whole = [&](const char* key, const char* def) {
        int value = 0;
        if (!textToLong(text(key, def), &value))
            unreadable();
        return value;
    };

    m_inputFile = text("msInputFile", " ");
    m_outputFile = text("msOutputFile", " ");
    m_passwordUser = passwordFrom(text("msPasswordUser", " "));
    m_passwordOwner = passwordFrom(text("msPasswordOwner", " "));
    m_pageBreakString = text("msPageBreakString", " ");
    m_firstPage = whole("mlFirstPage", "0");
    m_lastPage = whole("mlLastPage", "0");
    m_targetFileType = whole("mlTargetFileType", "1");
    m_ignoreProtect = text("mbIgnoreProtect", "TRUE") != QLatin1String("FALSE");
    for (LayoutValue v : kDoubleKeys) {
        double value = 0;
        const QString key = doubleKey(v);
        if (!textToDouble(
                platform::ini::readString(file, kProperties, key, QLatin1String(layoutValueInfo(v).defaultText)),
                &value))
            unreadable();
        m_ts[v] = value;
    }
    return true;
}

} // namespace leafmorph
