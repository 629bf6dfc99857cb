// The routines behind Textmorph's flat functions and its control: the two
// process-wide office application instances and their conversion steps,
// the single-file and batch conversions with their processed-file lists,
// the sheet-number lists, and the special processing of converted text
// files. One conversion at a time per process, on the caller's thread.
#pragma once

#include "platform/office/calcapplication.h"
#include "platform/office/wordapplication.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace textmorph {

enum ConversionResultCode : int {
    TM_OK = 0,
    TM_EMPTY_OR_NO_WILDCARD = -2,
    TM_SOURCE_MISSING = -3,
    TM_CONVERSION_FAILED = -4,
    TM_BAD_SHEET_LIST = -5,
    TM_SAME_PATH = -6,
    TM_UNKNOWN_PROCESS = -10,
    TM_APPLICATION_OR_EXCEPTION = -100,
};

// --- Office instances (one word processor and one spreadsheet application
// per process). A step that finds its instance stopped starts it and quits
// it again when it ends; one that finds it running leaves it running.

// Where "Word.Application" and "Excel.Application" come from: LibreOffice
// unless a test puts a fake here. Quits a running instance first.
void setWordFactory(platform::office::WordApplicationFactory factory);
void setCalcFactory(platform::office::CalcApplicationFactory factory);

int StartWordApp();
int StartExcel();
int QuitWordApp();
int QuitExcel();
bool wordRunning();
bool excelRunning();

// 1 done, 0 the word processor cannot be started or the document could not
// be opened or saved (the target is then not left behind).
int ConvertWordFile(const QString& source, const QString& target, int fileFormat);
// 1 done, 0 the application cannot be started or the workbook could not be
// opened or saved.
int ConvertWorkbookFile(const QString& source, const QString& target, int fileFormat);
// 0 saved, -5 no such sheet (below 1 or above the count), -4 the workbook
// could not be opened or saved, -100 the application cannot be started.
int ConvertWorkbookSheets(const QString& source, int sheet, const QString& target, int fileFormat);
int ConvertWorkbookSheetsFormula(const QString& source, int sheet, const QString& target, int fileFormat);
// The number of worksheets, 0 when the application cannot be started, -1
// when the count cannot be read.
int CountWorksheets(const QString& path);

// --- Process-wide state.
QStringList& ProcessedTargets();
QStringList& ProcessedSources();
bool optimizeForSpeed();
void setOptimizeForSpeed(bool on);
int processedCount();
// Entry index of ProcessedTargets, or an empty text outside the list.
QString processedTarget(int index);
// Empties both lists and stores path as the only processed target.
void processedOverride(const QString& path);
// Why the last conversion refused its source (a file named as text that
// holds a workbook, a document or a ZIP package); empty otherwise.
QString refusalReason();

// --- Sheet and line lists: "1-3,5", "*" for all.
using NumberRanges = std::vector<std::pair<int, int>>;
// The pairs of list, with largest standing in for "*". An empty list, one
// with a dangling range (1-2-3) or a range without its end (3-) gives none.
NumberRanges ParseNumberRanges(const QString& list, int largest);
bool IsInNumberRanges(const NumberRanges& pairs, int number);

// --- Conversions (results are ConversionResultCode).
int ConvertWordDOC(const QString& source, const QString& target, int type);
int ConvertWordDOCS(const QString& sources, const QString& targets, int type, bool subDirectories);
int ConvertExcelDOC(const QString& source, const QString& target, int type);
int ConvertExcelDocSHEET(const QString& source, const QString& sheets, const QString& target, int type);
int ConvertExcelDocSHEETS(const QString& sources, const QString& sheets, const QString& targets, int type,
                          bool subDirectories);
int lExcelGetNumberOfSHEETS(const QString& path);
int ConvertExcelDocSheetFormula(const QString& source, const QString& sheets, const QString& target, int type);
int ConvertExcelDocSheetSFormula(const QString& sources, const QString& sheets, const QString& targets, int type,
                                 bool subDirectories);

int ConvertWordBatch(const QString& sources, const QString& targets, int type, bool subDirectories, bool topLevel);
int ConvertSheetsBatch(const QString& sources, const QString& sheets, const QString& targets, int type,
                       bool subDirectories, bool topLevel, bool formulas = false);
int ConvertSheetsOfFile(const QString& source, const QString& sheets, const QString& target, int type, bool topLevel,
                        bool formulas = false);

// 1 when the first bytes of the file read as UTF-16 text, else 0.
int isUnicodeFile(const QString& path);

// --- Special processing.
int SpecialProcessing(int process, const QString& targetFile, const QString& extra);
int RunSpecialProcess(int process, const QString& path, const QString& extra);

// How often, and how far apart, replacing a file by its processed copy is
// tried before it gives up (21 tries a second apart; tests shorten it).
struct ReplaceRetries
{
    int attempts = 21;
    int delayMs = 1000;
};
ReplaceRetries& replaceRetries();

} // namespace textmorph
