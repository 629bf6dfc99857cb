// The PDF text-extraction library's flat interface: open a document with
// its passwords, count its pages, set the process-wide layout values and
// page-break text, write a page range as a text or HTML file, close.
//
// Loaded by name at the first call (libqrmpdf.so). Strings are UTF-8,
// numbers 32-bit integers, layout values doubles. The layout values and
// the page-break text belong to the whole process and apply to the
// conversions that follow; conversions are serialised inside.
#pragma once

#include <stdint.h>

#if defined(QRMPDF_BUILDING)
#define QRMPDF_EXPORT __attribute__((visibility("default")))
#else
#define QRMPDF_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Results of OpenPDF.
enum QrmPdfOpenResult {
    QRMPDF_OPENED = 0,
    QRMPDF_CANNOT_OPEN = 1,  // missing, unreadable or not a PDF file
    QRMPDF_BAD_CATALOG = 2,  // read, but no pages could be found
    QRMPDF_DAMAGED = 3,      // a PDF file that cannot be repaired
    QRMPDF_BAD_PASSWORD = 4, // encrypted; the passwords given do not open it
    QRMPDF_NO_PERMISSION = 5 // the document forbids extracting its text
};

// Opens path. ignoreProtect nonzero (-1) ignores the document's
// permission to extract text; 0 honours it. Stores the document's handle
// in *handle (0 when not opened).
QRMPDF_EXPORT int OpenPDF(const char* path, int ignoreProtect, const char* userPassword, const char* ownerPassword,
                          int32_t* handle);
// Page count of an open document; 0 for an unknown handle.
QRMPDF_EXPORT int GetNumPages(int32_t* handle);
// Writes pages first..last (from 1; 0 and 0 is the whole document; a
// first page of 0 is page 1, a last page of 0 the last page) to outPath.
// Nonzero when the file was written; 0 for an unknown handle, a range
// outside the document (negative, reversed, past the last page) or a file
// that cannot be written, which is then kept as it was and errno says why
// (ENOSPC for a full disk, the safe save's code for a file the run reads).
QRMPDF_EXPORT int ConvertPDFToTextFile(int firstPage, int lastPage, int32_t* handle, const char* outPath);
QRMPDF_EXPORT int ConvertPDFToHTMLFile(int firstPage, int lastPage, int32_t* handle, const char* outPath);
// Closes the document and sets *handle to 0; accepts 0 and unknown handles.
QRMPDF_EXPORT int ClosePDF(int32_t* handle);
// Text written after each page (empty or null: nothing).
QRMPDF_EXPORT int SetPageBreakString(const char* text);
// 0: poppler's diagnostics go to stderr; nonzero: silent (the default).
QRMPDF_EXPORT int SetErrQuiet(int quiet);

// Layout values, in units of the font size unless said otherwise
// (docs/leafmorph.md describes each one).
QRMPDF_EXPORT int SetwordMinSpaceWidth(double value);
QRMPDF_EXPORT int SetwordMaxSpaceWidth(double value);
QRMPDF_EXPORT int SetwordDefMinSpaceWidth(double value);
QRMPDF_EXPORT int SetwordDefMaxSpaceWidth(double value);
QRMPDF_EXPORT int SetdupMaxDeltaX(double value);
QRMPDF_EXPORT int SetdupMaxDeltaY(double value);
QRMPDF_EXPORT int SetlineOverlapSlack(double value);
QRMPDF_EXPORT int SetlineMaxBaselineDelta(double value);
QRMPDF_EXPORT int SetlineMaxFontSizeRatio(double value);
QRMPDF_EXPORT int SetlineMinDeltaX(double value);
QRMPDF_EXPORT int SetlineMinSubscriptOverlap(double value);
QRMPDF_EXPORT int SetlineMinSuperscriptOverlap(double value);
QRMPDF_EXPORT int SetlineMinSuperscriptFontSizeRatio(double value);
QRMPDF_EXPORT int SetlineMaxSuperscriptFontSizeRatio(double value);
QRMPDF_EXPORT int SetlineMinSubscriptFontSizeRatio(double value);
QRMPDF_EXPORT int SetlineMaxSubscriptFontSizeRatio(double value);
QRMPDF_EXPORT int SetlineMaxSubscriptDeltaX(double value);
QRMPDF_EXPORT int SetlineMaxSuperscriptDeltaX(double value);
QRMPDF_EXPORT int SetblkMaxSpacing(double value);
QRMPDF_EXPORT int SetblkMaxFontSizeRatio(double value);
QRMPDF_EXPORT int SetblkOverlapSlack(double value);
QRMPDF_EXPORT int SetflowMaxDeltaY(double value);

#ifdef __cplusplus
}
#endif
