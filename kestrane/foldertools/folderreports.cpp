/*
 * Works out where a pair's own report is stored and builds the lines of the tab-separated folder
 * report. GetReportFileName() repeats the file's place below the original folder under the report
 * folder and takes the extension from its caller, to whom GetReportExtension() can supply it.
 * TabReportHeader() names the columns in the order in which TabReportLine() joins its fields, so a
 * change to one needs the same change to the other.
 */
#include "kestrane/foldertools/folderreports.h"

#include "kestrane/common/modtranslate.h"
#include "platform/core/textfile.h"

#include <QDir>
#include <QFileInfo>

QString GetReportExtension(int reportType)
{
    switch (reportType) {
    case 1: return QStringLiteral(".htm");
    case 2: return QStringLiteral(".txt");
    case 3: return QStringLiteral(".csv");
    case 4: return QStringLiteral(".doc");
    default: return QString();
    }
}

QString GetReportFileName(const QString& originalDirectory, const QString& masterFile, const QString& reportFolder,
                          const QString& extension)
{
    const QString root = QDir::cleanPath(originalDirectory.trimmed());
    const QString report = QDir::cleanPath(reportFolder.trimmed());
    const QFileInfo file(masterFile);
    if (root.isEmpty() || report.isEmpty() || file.fileName().isEmpty())
        return QString();
    const QString folder = QDir::cleanPath(file.absolutePath());
    // With the root /a/b, a file in /a/b/c gives "c", one in /a/b itself gives "." and one in /a/x
    // gives "../x". The last kind is refused below, as is a path that stays absolute.
    QString tail = QDir(root).relativeFilePath(folder);
    if (tail == QLatin1String("."))
        tail.clear();
    // Outside the original folder; a folder of its own may begin with "..".
    if (tail == QLatin1String("..") || tail.startsWith(QLatin1String("../")) || QDir::isAbsolutePath(tail))
        return QString();
    const QString path = tail.isEmpty() ? report : report + QLatin1Char('/') + tail;
    if (!QDir().mkpath(path))
        return QString();
    // Only the last extension is dropped: "notes.v2.txt" with ".htm" becomes "notes.v2.htm".
    return path + QLatin1Char('/') + file.completeBaseName() + extension;
}

QString TabReportHeader()
{
    return QStringLiteral("Record\tFileName\tDirMaster\tDirSource\tIsFile\tOnlyInSource\tOnlyInMaster\tSizeDifferent\t"
                          "DateDifferent\tContentDifferent");
}

QString TabReportLine(int index, const FolderResult& r, bool contentCompareText, bool textDiffers)
{
    QString content;
    // A byte difference is written as "0" when text comparison is on and found the texts equal.
    // With text comparison off, textDiffers plays no part and the answer is "1".
    if (r.ContentDifferent == 0)
        content = QStringLiteral("0");
    else if (r.ContentDifferent == 1)
        content = (!contentCompareText || textDiffers) ? QStringLiteral("1") : QStringLiteral("0");
    else
        content = Translate(QStringLiteral("ERR")) + QStringLiteral(": ") + Translate(QStringLiteral("File"))
                  + QLatin1Char('\t');
    const QStringList fields{QString::number(index),
                             platform::textfile::tabField(r.FileName),
                             platform::textfile::tabField(r.DirMaster),
                             platform::textfile::tabField(r.DirSource),
                             QString::number(r.IsFile),
                             QString::number(r.OnlyInSource),
                             QString::number(r.OnlyInMaster),
                             QString::number(r.SizeDifferent),
                             QString::number(r.DateDifferent),
                             content};
    return fields.join(QLatin1Char('\t'));
}
