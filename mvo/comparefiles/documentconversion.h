// How the compare-files window turns a document into the text file it
// compares: the document-type rule, and the four conversion routines that
// hand the work to a component, turn its failure code into a message for
// the user or the log, and answer whether it worked.
//
// Word-processor documents and spreadsheets go through the first-generation
// conversion control "TEXTMORPH.TextmorphCtrl.1" (one instance serves the
// whole program, called late-bound by dispatch id); a PDF goes through a new
// "Leafmorph.Leafmorph" object per document, called by member name. A
// component that cannot be created, or a call that fails with an
// automation error, ends only that conversion, with a message.
#pragma once

#include <QString>

class QObject;

enum class DocumentKindClassic { Spreadsheet, WordProcessor, Pdf, Copy };

// The first rule that matches the upper-cased path: ".XLS"; the word
// processor's endings (".BK", ".TMP", ".RTF", ".REG", ".WPD", ".WPS",
// ".MCW", ".ANS", ".ASC", ".DOC", and ".HTML"/".HTM" unless HTML pages are
// compared as markup); ".PDF"; anything else is copied. The office's own
// formats go with their counterparts when the name ends in them: ".ods"
// with the spreadsheets, ".odt" with the word processor; a presentation
// (".odp", like ".ppt") has no conversion and is copied.
DocumentKindClassic DocumentKindOf(const QString& path, bool htmlCompareSource);

// The conversion control of the program, created by its ProgID at the
// first use and kept; null (with the reason in *error) when the component
// cannot be created.
QObject* Textmorph1(QString* error = nullptr);
// Makes control the one every conversion uses (the program does not own
// it); null drops the current one, so the next use creates a new one.
void SetTextmorph1(QObject* control);

// Target types of the routines: sheets as comma-separated text (6),
// documents as plain text (2), PDF as plain text (1).
constexpr long kSheetTargetCsvClassic = 6;
constexpr long kWordTargetTextClassic = 2;
constexpr long kPdfTargetTextClassic = 1;

// The listed sheets of a workbook as text of targetType: one sheet into
// target, several into one file each beside it. With compareFormulas the
// cells show their formulas.
bool ConvertExcelDocToText(const QString& source, const QString& sheets, const QString& target, long targetType,
                           bool compareFormulas);
// A word-processor document as text of targetType into target.
bool ConvertWordDocToText(const QString& source, const QString& target, long targetType);
// A numbered post-processing step on target, or with an empty target on
// every file the last conversion wrote.
bool DoSpecialProcessing(long process, const QString& target, const QString& extra);
// A PDF as text of targetFileType into target. An encrypted document makes
// it ask once for the password, in a masked field; never in a batch run,
// where the document fails with the control's message.
bool ConvertPDFDoc(const QString& pdf, const QString& target, long targetFileType);

// One side's spreadsheet options of the compare-files window.
struct SpreadsheetSideClassic
{
    QString sheets;
    bool useRows = false;
    QString rows;
    bool useColumns = false;
    QString columns;
};

// Produces target from document by the document-type rule: the spreadsheet
// chain (sheets to comma-separated text, trailing commas removed, blanks
// around commas, the listed rows, the listed columns, several sheets
// joined), the word processor, the PDF control, or a copy. The old target
// goes first, so a failed step never leaves an earlier run's text behind.
// False when a step failed (its message already given).
bool ProduceTextFileClassic(const QString& document, const QString& target, bool htmlCompareSource,
                            bool compareFormulas, const SpreadsheetSideClassic& side);

// A post-processing step whose result nobody looks at (the empty-line
// removal before a comparison): no message, whatever happens.
void SpecialProcessingQuietly(long process, const QString& target);
