// Tablion: the spreadsheet conversion library. Flat C functions, loaded by
// name at the first call; texts are NUL-terminated UTF-8. Every string
// getter takes a buffer and its length: it writes at most length bytes,
// always leaves a NUL inside, and gives -2 for a null buffer.
#ifndef TABLION_H
#define TABLION_H

#if defined(TABLION_BUILDING)
#define TABLION_EXPORT __attribute__((visibility("default")))
#else
#define TABLION_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

TABLION_EXPORT int ConvertFile(void);
TABLION_EXPORT int ExcelGetProperties(void);
TABLION_EXPORT int GetNumberOfSheets(void);
TABLION_EXPORT int GetSheetName(int index, char* buffer, unsigned length);
TABLION_EXPORT int GetAuthor(char* buffer, unsigned length);
TABLION_EXPORT int GetTitle(char* buffer, unsigned length);
TABLION_EXPORT int GetExcelVersion(char* buffer, unsigned length);
TABLION_EXPORT void GetErrorString(int code, char* buffer, unsigned length);

TABLION_EXPORT int OptInputFileSet(const char* path);
TABLION_EXPORT int OptInputFileGet(char* buffer, unsigned length);
TABLION_EXPORT int OptOutputFileSet(const char* path);
TABLION_EXPORT int OptOutputFileGet(char* buffer, unsigned length);
TABLION_EXPORT int OptInputFileTypeSet(int type);
TABLION_EXPORT int OptInputFileTypeGet(void);
TABLION_EXPORT int OptOutputFileTypeSet(int type);
TABLION_EXPORT int OptOutputFileTypeGet(void);
TABLION_EXPORT int OptOutputFileMultipleSet(int flag);
TABLION_EXPORT int OptOutputFileMultipleGet(void);
// Scratch output: the files a conversion makes are its caller's to read
// back and remove, so a new one is written in place without a sync; a file
// already there is still replaced through the safe save. Off by default.
TABLION_EXPORT int OptOutputFileScratchSet(int flag);
TABLION_EXPORT int OptOutputFileScratchGet(void);
TABLION_EXPORT int OptOutputFileUseSheetNamesSet(int flag);
TABLION_EXPORT int OptOutputFileUseSheetNamesGet(void);
TABLION_EXPORT int OptSheetsSet(const char* list);
TABLION_EXPORT int OptSheetsGet(char* buffer, unsigned length);
TABLION_EXPORT int OptXLSRangeSet(const char* ranges);
TABLION_EXPORT int OptXLSRangeGet(char* buffer, unsigned length);
TABLION_EXPORT int OptDelimiterUsedSet(int character);
TABLION_EXPORT int OptDelimiterUsedGet(void);
TABLION_EXPORT int OptXLSExportTypeSet(int type);
TABLION_EXPORT int OptXLSExportTypeGet(void);
TABLION_EXPORT int OptXLSExportDataAlwaysSet(int flag);
TABLION_EXPORT int OptXLSExportDataAlwaysGet(void);
TABLION_EXPORT int OptCreateFileEvenIfSheetEmptySet(int flag);
TABLION_EXPORT int OptCreateFileEvenIfSheetEmptyGet(void);
TABLION_EXPORT int OptOutputFileTXTAutoSizeColumnsSet(int flag);
TABLION_EXPORT int OptOutputFileTXTAutoSizeColumnsGet(void);
TABLION_EXPORT int OptOutputFileTXTUseSpecifiedColumnWidthsSet(int column, int width);
TABLION_EXPORT int OptOutputFileTXTUseSpecifiedColumnWidthsGet(int column);
TABLION_EXPORT int OptOutputFixedWidthAddExtraSpaceBetweenFieldsSet(int flag);
TABLION_EXPORT int OptOutputFixedWidthAddExtraSpaceBetweenFieldsGet(void);
TABLION_EXPORT int OptInputFixedWidthCharacterCountSet(int column, int count);
TABLION_EXPORT int OptInputFixedWidthCharacterCountGet(int column);

TABLION_EXPORT int FilesJustCreatedCount(void);
TABLION_EXPORT int FilesJustCreated(int index, char* buffer, unsigned length);
TABLION_EXPORT int SheetsJustProcessedCount(void);
TABLION_EXPORT int SheetsJustProcessed(int index, char* buffer, unsigned length);

#ifdef __cplusplus
}
#endif

#endif
