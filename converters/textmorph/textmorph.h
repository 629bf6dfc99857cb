// Textmorph: converts word-processor documents and workbooks to other
// formats through the office applications, singly or in batches over a
// wildcard pattern, and records the files each run wrote. Callers bind the
// functions by name; this header is for C++ callers that link the library.
//
// Texts are NUL-terminated UTF-8 byte strings (a null pointer counts as an
// empty text); numbers are 32-bit signed integers. The target type is the
// office application's own save-format number. Every function reports a
// failure by a negative ConversionResultCode and never shows or logs
// anything.
#ifndef TEXTMORPH_H
#define TEXTMORPH_H

#if defined(TEXTMORPH_BUILDING)
#define TEXTMORPH_EXPORT __attribute__((visibility("default")))
#else
#define TEXTMORPH_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

TEXTMORPH_EXPORT int ConvertWordDOC(const char* SourceDoc, const char* TargetDoc, int TargetType);
TEXTMORPH_EXPORT int ConvertWordDOCS(const char* SourceDocs, const char* TargetDocs, int TargetType,
                                     int bSubDirectories);
TEXTMORPH_EXPORT int ConvertExcelDOC(const char* SourceFile, const char* TargetFile, int TargetType);
TEXTMORPH_EXPORT int ConvertExcelDocSHEET(const char* SourceFile, const char* SheetNumbers, const char* TargetFile,
                                          int TargetType);
TEXTMORPH_EXPORT int ConvertExcelDocSHEETS(const char* SourceFiles, const char* SheetNumber, const char* TargetFiles,
                                           int TargetType, int bSubDirectories);
TEXTMORPH_EXPORT int lExcelGetNumberOfSHEETS(const char* FileName);
TEXTMORPH_EXPORT int FilesProcessedCOUNT(void);
TEXTMORPH_EXPORT int IsUnicodeFile(const char* szFileName);

#ifdef __cplusplus
}
#endif

#endif // TEXTMORPH_H
