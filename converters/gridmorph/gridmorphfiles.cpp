// File helpers of the spreadsheet conversion control.
#include "converters/gridmorph/gridmorphfiles.h"

#include "platform/core/runfiles.h"
#include "platform/core/scratchfiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace gridmorph {

bool FileExists(const QString& path)
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty())
        return false;
    return QFileInfo(trimmed).isFile();
}

bool FolderExists(const QString& path)
{
    // The path is tested as given: unlike in FileExists, blanks around it are not removed.
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QString FolderOfPath(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // The slash stays in the result, so a name can be appended directly: "/a/b.ods" has its last
    // slash at 2 and gives "/a/".
    return slash < 0 ? QString() : path.left(slash + 1);
}

PrivateParts::PrivateParts(bool wanted)
{
    const QString run = wanted ? platform::runFolder() : QString();
    if (run.isEmpty())
        return;
    QTemporaryDir folder(run + QStringLiteral("sheets-XXXXXX"));
    // folder is a local object and would delete the new directory when the constructor returns;
    // the destructor removes it instead.
    folder.setAutoRemove(false);
    if (folder.isValid())
        m_folder = folder.path() + QLatin1Char('/');
}

PrivateParts::~PrivateParts()
{
    if (!m_folder.isEmpty())
        platform::scratch::removeFolder(m_folder);
}

QString PrivateParts::pathFor(const QString& target) const
{
    return m_folder + target.mid(FolderOfPath(target).size());
}

bool PrivateParts::holds(const QString& path) const
{
    // Without the empty test every path would match, since each string starts with an empty one.
    // The closing slash of m_folder keeps out a sibling folder with a longer name.
    return !m_folder.isEmpty() && path.startsWith(m_folder);
}

PerSheetName::PerSheetName(const QString& target)
{
    m_folder = FolderOfPath(target);
    const QString name = target.mid(m_folder.size());
    // Only the name is searched, so a dot in a folder does not count; "a.b.csv" splits into "a.b"
    // and "csv".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) {
        m_base = name;
    } else {
        m_base = name.left(dot);
        m_extension = name.mid(dot + 1);
    }
}

std::optional<QString> PerSheetName::forLabel(const QString& label) const
{
    if (label == QLatin1String(".") || label == QLatin1String(".."))
        return std::nullopt;
    QString safe = label;
    safe.replace(QLatin1Char('/'), QLatin1Char('_'));
    safe.replace(QLatin1Char('\\'), QLatin1Char('_'));
    safe.replace(QChar(u'\0'), QLatin1Char('_'));
    QString name = m_folder + m_base + QLatin1Char('-') + safe;
    if (!m_extension.isEmpty())
        name += QLatin1Char('.') + m_extension;
    return name;
}

} // namespace gridmorph
