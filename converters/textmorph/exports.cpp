// The flat functions: UTF-8 texts in, result codes out. Nothing thrown
// inside a call leaves it: any exception is the failure code -100.
#include "textmorph.h"
#include "textmorphcore.h"

namespace {

// A null pointer becomes an empty text, so the conversions treat it like an empty argument and
// answer with a result code instead of reading through it.
QString text(const char* s)
{
    return s ? QString::fromUtf8(s) : QString();
}

// An exception must not cross into a C caller. The wrapped lambdas also build their texts inside
// the call, so a failure while converting the arguments is caught as well.
template<typename F> int guarded(F&& call)
{
    try {
        return call();
    } catch (...) {
        return textmorph::TM_APPLICATION_OR_EXCEPTION;
    }
}

} // namespace

extern "C" {

int ConvertWordDOC(const char* SourceDoc, const char* TargetDoc, int TargetType)
{
    return guarded([&] { return textmorph::ConvertWordDOC(text(SourceDoc), text(TargetDoc), TargetType); });
}

int ConvertWordDOCS(const char* SourceDocs, const char* TargetDocs, int TargetType, int bSubDirectories)
{
    return guarded([&] {
        // Any non-zero flag means yes, as C callers have no bool here.
        return textmorph::ConvertWordDOCS(text(SourceDocs), text(TargetDocs), TargetType, bSubDirectories != 0);
    });
}

int ConvertExcelDOC(const char* SourceFile, const char* TargetFile, int TargetType)
{
    return guarded([&] { return textmorph::ConvertExcelDOC(text(SourceFile), text(TargetFile), TargetType); });
}

int ConvertExcelDocSHEET(const char* SourceFile, const char* SheetNumbers, const char* TargetFile, int TargetType)
{
    return guarded([&] {
        return textmorph::ConvertExcelDocSHEET(text(SourceFile), text(SheetNumbers), text(TargetFile), TargetType);
    });
}

int ConvertExcelDocSHEETS(const char* SourceFiles, const char* SheetNumber, const char* TargetFiles, int TargetType,
                          int bSubDirectories)
{
    return guarded([&] {
        return textmorph::ConvertExcelDocSHEETS(text(SourceFiles), text(SheetNumber), text(TargetFiles), TargetType,
                                                bSubDirectories != 0);
    });
}

int lExcelGetNumberOfSHEETS(const char* FileName)
{
    return guarded([&] { return textmorph::lExcelGetNumberOfSHEETS(text(FileName)); });
}

// Needs no guard: it just reads the size of a list. After a failed batch it counts the files
// written before the failure.
int FilesProcessedCOUNT(void)
{
    return textmorph::processedCount();
}

int IsUnicodeFile(const char* szFileName)
{
    // A null name opens no file and gives 0; the negative code appears just for an exception, so
    // callers should compare with 1.
    return guarded([&] { return textmorph::isUnicodeFile(text(szFileName)); });
}

} // extern "C"
