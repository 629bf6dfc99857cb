// Office documents as text: the bridge to the SeekloomOffice library.
#include "seekloom/officetext.h"

#include "platform/com/com.h"
#include "seekloom/filesearch.h"

#include <QFile>

#include <mutex>

namespace seekloom {

const char* const kWordTypes = "*.DOC;*.DOCX";
const char* const kSpreadsheetTypes = "*.XLS;*.XLSX";

OfficeKind officeKindOf(const QString& path)
{
    if (MatchesFileTypes(path, QString::fromLatin1(kWordTypes)))
        return OfficeKind::Word;
    if (MatchesFileTypes(path, QString::fromLatin1(kSpreadsheetTypes)))
        return OfficeKind::Spreadsheet;
    return OfficeKind::None;
}

ConversionResult convertThroughOffice(OfficeKind kind, const QString& source, const QString& target, QString* why)
{
    using SaveAsText = int (*)(int kind, const char* source, const char* target, char* why, int whySize);
    static std::mutex lock;
    static platform::com::FlatLibrary library(QStringLiteral("SeekloomOffice"));
    SaveAsText fn = nullptr;
    {
        std::lock_guard<std::mutex> guard(lock);
        fn = reinterpret_cast<SaveAsText>(library.tryResolve("SeekloomSaveOfficeDocAsText"));
        if (!fn) {
            if (why)
                *why = library.errorString();
            return ConversionResult::Unavailable;
        }
    }
    char reason[512] = {};
    const int rc = fn(kind == OfficeKind::Word ? 1 : 2, QFile::encodeName(source).constData(),
                      QFile::encodeName(target).constData(), reason, int(sizeof(reason)));
    if (why)
        *why = QString::fromUtf8(reason);
    switch (rc) {
    case 0: return ConversionResult::Converted;
    case 1: return ConversionResult::Unavailable;
    default: return ConversionResult::Failed;
    }
}

} // namespace seekloom
