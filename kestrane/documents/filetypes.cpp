/*
 * Sorts documents into kinds from their name alone; the file itself is opened only if the
 * isUnicode callback handed to lFileType does so. Two kinds of match work side by side:
 * extensionIn wants the whole extension, while extensionContainsAny accepts the letters anywhere
 * inside it. lFileType runs its tests from top to bottom and the first hit decides, so moving a
 * test can change the answer for names that fit several. A name without a dot is Other before the
 * tests start.
 */
#include "kestrane/documents/filetypes.h"

#include "kestrane/common/globals.h"
#include "kestrane/common/modutilitystring.h"

#include <QFileInfo>
#include <QStringList>

QString fileExtension(const QString& sFileName)
{
    // Without a slash lastIndexOf gives -1, so the cut starts at 0 and keeps the whole name. For
    // "a.b/c.tar.gz" name is "c.tar.gz" and the result "gz"; a name ending in a dot gives an empty
    // text.
    const QString name = sFileName.mid(sFileName.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

bool extensionContainsAny(const QString& sExtension, std::initializer_list<const char*> letters)
{
    for (const char* l : letters) {
        if (sExtension.contains(QLatin1String(l), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

namespace {

bool hasDot(const QString& sFile)
{
    return sFile.mid(sFile.lastIndexOf(QLatin1Char('/')) + 1).contains(QLatin1Char('.'));
}

bool extensionIn(const QString& sFile, std::initializer_list<const char*> list)
{
    if (!hasDot(sFile))
        return false;
    // The entries of the list must be in upper case, since only the file's extension is converted.
    // Trimming lets "notes.txt " still match "TXT".
    const QString ext = fileExtension(sFile).trimmed().toUpper();
    for (const char* e : list) {
        if (ext == QLatin1String(e))
            return true;
    }
    return false;
}

} // namespace

bool bIsOpenDocumentText(const QString& sFile)
{
    return extensionIn(sFile, {"ODT", "OTT", "FODT"});
}

bool bIsOpenDocumentSpreadsheet(const QString& sFile)
{
    return extensionIn(sFile, {"ODS", "OTS", "FODS"});
}

bool bIsOpenDocumentPresentation(const QString& sFile)
{
    return extensionIn(sFile, {"ODP", "OTP", "FODP"});
}

bool bNeedsSpreadsheetApplication(const QString& sFile)
{
    return bIsOpenDocumentSpreadsheet(sFile) || extensionIn(sFile, {"XLSX", "XLSM", "XLSB"});
}

bool bIsFileText(const QString& sFile)
{
    return extensionIn(sFile, {"TXT", "CPP", "C", "FRM", "BAS", "MOD", "LOG", "CSV", "TSV"});
}

bool bIsFileTextOrExcel(const QString& sFile)
{
    return extensionIn(sFile, {"TXT", "CPP", "C", "FRM", "BAS", "MOD", "LOG", "CSV", "TSV", "XLS"});
}

qint32 lFileType(const QString& sFileName, bool bRemoveFormatting, const std::function<bool(const QString&)>& isUnicode)
{
    using namespace FileTypeCode;
    if (!hasDot(sFileName))
        return Other;
    try {
        const QString ext = fileExtension(sFileName);
        // The OpenDocument forms stand beside their counterparts.
        if (bIsOpenDocumentSpreadsheet(sFileName))
            return SpreadsheetWorkbook;
        if (bIsOpenDocumentText(sFileName))
            return WordProcessor;
        if (bIsOpenDocumentPresentation(sFileName))
            return Presentation;
        if (extensionContainsAny(ext, {"XLS"}))
            return SpreadsheetWorkbook;
        if (extensionContainsAny(ext, {"CSV"}))
            return CommaSeparated;
        if (extensionContainsAny(ext, {"JHTM", "XHTM", "PHP", "HTML", "HTM"}))
            return MarkupPage;
        if (extensionContainsAny(ext, {"XML"}))
            return Xml;
        // Letters inside the extension are enough, so "docx" and "dotm" land here through "DOC"
        // and "DOT". "rtf" counts only with bRemoveFormatting; otherwise no later test takes it
        // and it ends as Other.
        if (extensionContainsAny(ext, {"BK", "TMP", "DOT", "REG", "WPD", "WPS", "MCW", "ANS", "ASC", "DOC"})
            || (bRemoveFormatting && extensionContainsAny(ext, {"RTF"})))
            return WordProcessor;
        if (extensionContainsAny(ext, {"PDF"}))
            return Pdf;
        if (extensionContainsAny(ext, {"PPT"}))
            return Presentation;
        // CSV is on this list too but has already returned above; "tsv" gets this far. An empty
        // isUnicode is not called and gives OtherText.
        if (bIsFileText(sFileName))
            return (isUnicode && isUnicode(sFileName)) ? UnicodeText : OtherText;
        return Other;
    } catch (...) {
        LogMessage(QStringLiteral("The type of ") + sFileName + QStringLiteral(" could not be read: ")
                       + CaughtExceptionText(),
                   gsLogFile, false);
        return Other;
    }
}

bool fileTypeHasOptions(qint32 lType)
{
    using namespace FileTypeCode;
    switch (lType) {
    case CommaSeparated:
    case MarkupPage:
    case Xml:
    case WordProcessor:
    case Presentation:
    case Pdf:
    case SpreadsheetWorkbook: return true;
    default: return false;
    }
}
