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

#include <stddef.h>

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

// The file transforms TransformCSVFileSteps chains, by the export each one
// does the work of.
enum FieldsmithStepTransforms {
    FieldsmithTrimCSVFile = 1,                    // TrimCSVFile
    FieldsmithPadCSVFileWithASpaces = 2,          // PadCSVFileWithASpaces
    FieldsmithPadCSVFileForFixedLengthFields = 3, // length, padText, padLeft, list (the columns)
    FieldsmithRemoveControlCharacters = 4,        // RemoveControlCharactersFromFileInQuotesOnly
    FieldsmithCropCSVFileToSpecificRows = 5,      // list (the rows)
    FieldsmithCropCSVFileToSpecificColumns = 6    // list (the columns)
};

// One step and the arguments its export takes besides the two files.
typedef struct FieldsmithStep
{
    int transform;
    int length;
    const char* padText;
    int padLeft;
    const char* list;
} FieldsmithStep;

// Receives the result of TransformCSVFileSteps, piece by piece.
typedef void (*FieldsmithTextSink)(void* context, const char* bytes, size_t size);

// Runs `count` steps over the text of inFile in memory, each on what the one
// before it left, and hands the result to `sink`: the same bytes as the
// exports of those steps run one after another, each writing the file the
// next one reads, would leave in the last file. The file is read once and
// nothing is written. A step with nothing to do (a crop to "*") is passed
// over, as its export writes nothing. Answers 0, or the code the failing
// step's export answers (-3 when inFile cannot be read, -5 for a bad item
// list, -6 for a missing column list) with its 0-based index in
// *failedStep (when not null; -1 when no step reads the file); what the
// sink received then is to be dropped. An unknown transform answers -5.
FIELDSMITH_EXPORT int TransformCSVFileSteps(const char* inFile, const FieldsmithStep* steps, int count,
                                            FieldsmithTextSink sink, void* context, int* failedStep);

#ifdef __cplusplus
}
#endif

#endif // FIELDSMITH_H
