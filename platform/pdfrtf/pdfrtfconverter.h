// The PDF-to-RTF converter (ProgID "DrakeCom.Drake"): a host resets it,
// hands it its options as one XML document, and converts a PDF file into
// an RTF file, receiving a progress event per page. Paragraphs, fonts,
// sizes, bold and italic, line breaks within paragraphs and page breaks
// come from the words poppler gives with their fonts, laid out by the PDF
// library's page layout (platform/qrmpdf), and are written through
// platform/rtf.
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

namespace platform::pdfrtf {

// Results of ConvertToRTF.
enum PdfRtfResult : int {
    PDFRTF_OK = 0,
    PDFRTF_BAD_FILE_NAMES = -1,   // empty names, no such input file, no folder for the output, output is the input
    PDFRTF_CONVERSION_ERROR = -2, // unreadable or damaged document, output not written
    PDFRTF_BAD_PAGE_RANGE = -4,
    PDFRTF_NO_OPEN_PERMISSION = -6, // the passwords do not open the document
    PDFRTF_NO_COPY_PERMISSION = -7, // the document forbids copying its text without the owner password
};

// The options the XML document carries, with the values a reset gives.
struct ConversionOptions
{
    bool mergeParagraph = true; // a paragraph's lines flow together (else a line break each)
    bool mergeText = true;
    bool preserveTextPosition = false;
    bool shrinkFonts = false;
    bool adjustFontNames = true; // "LiberationSerif" is written "Liberation Serif"
    bool adjustSpacing = false;
    bool extractText = true; // off: the document is written without its text
    bool extractImages = true;
    bool extractHyperlinks = false;
    int imageFormat = 1;
    int jpegQuality = 75;
    bool usingPageRange = false;
    int pageFrom = 0;
    int pageTo = 0;
    QString passwords; // "user,owner"
    int conversionMethod = 0;
    int documentType = 0;
    bool detectHeader = false;
};

// Reads the options document: elements <bool|numeric|string name="N"
// value="V"/> inside <options>, values with XML entities. Unknown names
// are ignored. False (options untouched) when the text is not an options
// document.
bool parseOptionsXml(const QString& xml, ConversionOptions* options);

class PdfRtfConverter : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("ProgID", "DrakeCom.Drake")
    Q_CLASSINFO("DispId:SetOptionsXML", "3")
    Q_CLASSINFO("DispId:ResetConverter", "4")
    Q_CLASSINFO("DispId:ConvertToRTF", "5")
    Q_CLASSINFO("DispId:OnProgress", "1")

public:
    explicit PdfRtfConverter(QObject* parent = nullptr);

    // 0 when the document was taken, 1 when it is not an options document.
    Q_INVOKABLE short SetOptionsXML(const QString& xml);
    // Back to the options of a new converter.
    Q_INVOKABLE void ResetConverter();
    // Converts inputFile into outputFile; a PdfRtfResult. extra is not used.
    Q_INVOKABLE int ConvertToRTF(const QString& inputFile, const QString& outputFile, const QVariant& extra);

    const ConversionOptions& options() const { return m_options; }

Q_SIGNALS:
    // After each page: pages done and pages to do.
    void OnProgress(int progress, int limit);

private:
    ConversionOptions m_options;
};

} // namespace platform::pdfrtf
