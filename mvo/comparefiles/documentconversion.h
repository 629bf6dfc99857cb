// How the compare-files window turns a document into the text file it
// compares: the document-type rule of the window, and the conversions that
// the word-processor and spreadsheet control and the PDF control provide.
// Those controls are reached through DocumentConverterClassic so the window
// works (and is tested) with any implementation; until one is installed
// every conversion reports that it is not available.
#pragma once

#include <QString>

#include <memory>

enum class DocumentKindClassic { Spreadsheet, WordProcessor, Pdf, Copy };

// The first rule that matches the upper-cased path: ".XLS"; the word
// processor's endings (".BK", ".TMP", ".RTF", ".REG", ".WPD", ".WPS",
// ".MCW", ".ANS", ".ASC", ".DOC", and ".HTML"/".HTM" unless HTML pages are
// compared as markup); ".PDF"; anything else is copied. The office's own
// formats go with their counterparts when the name ends in them: ".ods"
// with the spreadsheets, ".odt" with the word processor; a presentation
// (".odp", like ".ppt") has no conversion and is copied.
DocumentKindClassic DocumentKindOf(const QString& path, bool htmlCompareSource);

class DocumentConverterClassic
{
public:
    virtual ~DocumentConverterClassic() = default;
    // Plain text of a word-processor document into target.
    virtual bool ConvertWordDocToText(const QString& document, const QString& target) = 0;
    // Plain text of a PDF into target. Never asks for a password: an
    // encrypted document fails.
    virtual bool ConvertPDFDoc(const QString& document, const QString& target) = 0;
    // The listed sheets of a spreadsheet as comma-separated text into
    // target (rows and columns restricted when the lists are not empty).
    virtual bool ConvertExcelDocToText(const QString& document, const QString& sheets, const QString& target,
                                       bool formulas, const QString& rows, const QString& columns) = 0;
    // Post-processing of a text file in place (6: lines of only commas and
    // blanks removed; 10: trailing white space, then empty lines removed).
    virtual bool SpecialProcessing(int process, const QString& file) = 0;
    // Why the last conversion failed.
    virtual QString lastError() const = 0;
};

// The converter the window uses; null restores the one that reports every
// conversion as not available.
void SetDocumentConverterClassic(std::shared_ptr<DocumentConverterClassic> converter);
DocumentConverterClassic& DocumentConverter();
