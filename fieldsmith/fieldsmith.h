// Fieldsmith: flat functions that rewrite comma-separated and plain text
// files line by line. Callers bind the functions by name at their first call;
// this header is for C++ callers that link the library directly.
//
// Texts are NUL-terminated UTF-8 byte strings; a null pointer counts as an
// empty text (except the column list of PadCSVFileForFixedLengthFields).
// Files are read and written in text mode: CR LF reads as LF, and every LF
// written becomes CR LF.
#ifndef FIELDSMITH_H
#define FIELDSMITH_H

#if defined(FIELDSMITH_BUILDING)
#define FIELDSMITH_EXPORT __attribute__((visibility("default")))
#else
#define FIELDSMITH_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Results of the file transforms and concatenations.
enum FieldsmithReturnCodes {
    FieldsmithDone = 0,
    FieldsmithCannotWrite = -2,
    FieldsmithCannotRead = -3,
    FieldsmithBadItemList = -5,
    FieldsmithNoColumnList = -6
};

// The exported line workers take their line in a buffer of this size.
#define FIELDSMITH_LINE_BUFFER 32000
// A pair array handed to FillToDoItemsArray must hold this many ints.
#define FIELDSMITH_TODO_INTS 25000

FIELDSMITH_EXPORT int CSVFileChangeDelimitationChar(const char* inFile, const char* outFile, const char* newChar);
FIELDSMITH_EXPORT int CSVLineChangeDelimitationChar(char* line, const char* newChar);
FIELDSMITH_EXPORT int ConcatenateAll(const char* target);
FIELDSMITH_EXPORT int ConcatenateAllSkipFirstLine(const char* target);
FIELDSMITH_EXPORT int ConcatenateSpreadsheet(const char* target);
FIELDSMITH_EXPORT int ConcatenateTwoTextFiles(const char* source, const char* target);
FIELDSMITH_EXPORT int ConcatenateTwoTextFilesEx(const char* source, const char* target, int addPageBreak,
                                                int placeFilePath);
FIELDSMITH_EXPORT int CropCSVFileToSpecificColumns(const char* inFile, const char* outFile, const char* columns);
FIELDSMITH_EXPORT int CropCSVFileToSpecificRows(const char* inFile, const char* outFile, const char* rows);
FIELDSMITH_EXPORT int DeleteEmptyLinesFromTextFile(const char* inFile, const char* outFile);
FIELDSMITH_EXPORT int EncaseEachFieldWithQuotes(const char* inFile, const char* outFile);
FIELDSMITH_EXPORT int FillToDoItemsArray(const char* list, int* pairs, int largest);
FIELDSMITH_EXPORT int IsUnicodeFile(const char* path);
FIELDSMITH_EXPORT int PadCSVFileForFixedLengthFields(const char* inFile, const char* outFile, int length,
                                                     const char* padText, int padLeft, const char* columns);
FIELDSMITH_EXPORT int PadCSVFileWithASpaces(const char* inFile, const char* outFile);
FIELDSMITH_EXPORT int PadCSVLineWithQuotes(char* line);
FIELDSMITH_EXPORT int PadCSVLineWithSpaces(char* line);
FIELDSMITH_EXPORT int RemoveControlCharactersFromFileInQuotesOnly(const char* inFile, const char* outFile);
FIELDSMITH_EXPORT int RemoveEmptyLinesFromCSVFile(const char* inFile, const char* outFile);
FIELDSMITH_EXPORT int TXTFileChangeDelimitationChar(const char* inFile, const char* outFile, const char* oldChar,
                                                    const char* newChar);
FIELDSMITH_EXPORT int TrimCSVFile(const char* inFile, const char* outFile);
FIELDSMITH_EXPORT int TrimCSVLine(char* line);
FIELDSMITH_EXPORT int bIsValidToDo(const int* pairs, int number, int count);

#ifdef __cplusplus
}
#endif

#endif // FIELDSMITH_H
