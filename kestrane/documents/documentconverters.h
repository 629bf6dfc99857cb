// The conversions a compare-files window runs to turn a document into
// plain or rich text, behind one interface so the routing can be tested
// with fakes and so a component that is missing makes only its own
// conversions unavailable. Each routine writes target and answers True on
// success; on failure it has logged its own message.
#pragma once

#include <QString>
#include <QStringList>

class clsCompareFileOptions;

class DocumentConverters
{
public:
    virtual ~DocumentConverters() = default;

    // Through the word processor: type 2 plain text, 6 rich text; the four
    // passwords are open, write, template open, template write.
    virtual bool ConverterWordDoc(const QString& txtSourceFile, const QString& txtTargetFile, int ConversionType,
                                  const QStringList& passwords) = 0;
    // Why the last word-processor conversion failed, in words a user reads;
    // empty when there is nothing more to say than that it failed.
    virtual QString wordFailureReason() const { return {}; }
    // The same for the last spreadsheet, presentation or PDF conversion.
    virtual QString failureReason() const { return {}; }
    // The two PDF methods: quick text extraction and conversion to rich text.
    virtual bool ConverterPDFToTxt(const QString& sFileName, const QString& File_cnvt) = 0;
    virtual bool ConverterPDFToRTF(const QString& sFileName, const QString& File_cnvt) = 0;
    virtual bool bPrepareExcelFileForComparing(const QString& sFileName, const QString& File_cnvt,
                                               clsCompareFileOptions& CFO, bool bIsOriginalFile,
                                               const QString& sExt) = 0;
    virtual bool bPreparePowerPointFileForComparing(const QString& sFileName, const QString& File_cnvt,
                                                    clsCompareFileOptions& CFO, bool bIsOriginalFile) = 0;
    // UTF-16 text: the test, and the rewrite as the program's ANSI text.
    virtual bool IsFileUnicode(const QString& sFileName) = 0;
    virtual bool ConvertUnicodeText(const QString& sFileName, const QString& File_cnvt) = 0;
    // Empty-line removal of a copy, in place (results are not read).
    virtual void csvRemoveEmptyLines(const QString& sIn, const QString& sOut) = 0;
    virtual void DeleteEmptyLinesFromTextFile(const QString& sIn, const QString& sOut) = 0;
};
