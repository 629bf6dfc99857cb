// Office documents as text: the bridge to the SeekloomOffice library.
#include "seekloom/officetext.h"

#include "platform/com/com.h"
#include "platform/core/scratchfiles.h"
#include "platform/core/tempnames.h"
#include "seekloom/filesearch.h"

#include <QFile>

#include <mutex>

namespace seekloom {

// OpenDocument is what the desktop's word processor and spreadsheet save by
// default here, so its text and sheet types go with the Word and Excel ones.
const char* const kWordTypes = "*.DOC;*.DOCX;*.ODT;*.OTT;*.FODT";
const char* const kSpreadsheetTypes = "*.XLS;*.XLSX;*.ODS;*.OTS;*.FODS";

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

bool searchFileOrDocument(const QString& path, const QByteArray& localPath, const CSearchPattern& pattern, bool office,
                          const OfficeTextConverter& convert, SearchSink& sink, QString* why)
{
    const OfficeKind kind = office ? officeKindOf(path) : OfficeKind::None;
    if (kind == OfficeKind::None) {
        searchFileBytes(localPath, path, pattern, sink);
        return true;
    }
    // The office would wait for ever on a pipe and read a device without
    // end: such a file is never handed to it.
    if (isSpecialFile(localPath)) {
        sink.postError(MsgUnableToOpenFile, path);
        return true;
    }
    // A fresh private file for every copy, removed afterwards: no run and
    // no other search ever reads another document's text.
    const QString copy = platform::createTempFile(QStringLiteral("SKL"), QStringLiteral(".TXT"));
    if (copy.isEmpty()) {
        sink.postError(MsgUnableToOpenFile, path);
        return true;
    }
    const ConversionResult result = convert(kind, path, copy, why);
    if (result == ConversionResult::Converted)
        searchFileBytes(copy, path, pattern, sink);
    platform::scratch::removeFile(copy);
    if (result == ConversionResult::Unavailable)
        searchFileBytes(localPath, path, pattern, sink); // no office here: the document's own bytes
    return result != ConversionResult::Failed;
}

} // namespace seekloom
