// Fuzz driver for the PDF-to-RTF converter: damaged versions of a small
// document (see pdfmutation.h) are converted to RTF, with and without a
// page range, by each conversion method and document layout with the
// options that act on them; deterministic, for runs under AddressSanitizer and UBSan:
//   fuzz_pdfrtf [iterations] [seed]
#include "pdfbuilder.h"
#include "pdfmutation.h"
#include "platform/pdfrtf/pdfrtfconverter.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int iterations = argc > 1 ? std::atoi(argv[1]) : 500;
    std::mt19937 rng(argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 20261217u);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    const QByteArray seed = pdftest::buildPdf({{{72, 700, 18, "Title", "F2"},
                                                {72, 670, 11, "body text"},
                                                {150, 670, 11, "leaning", "F3"},
                                                {72, 650, 7, "2"},
                                                {300, 670, 11, "column"}},
                                               {{72, 700, 11, "second page"}, {290, 30, 9, "2"}}},
                                              {{0, 70, 665, 140, 680, "https://example.com/"}});
    const QString in = dir.filePath(QStringLiteral("fuzz.pdf"));
    const QString out = dir.filePath(QStringLiteral("fuzz.rtf"));
    const QString ranged = QStringLiteral(
        "<conversion><options><bool name=\"UsingPageRange\" value=\"1\"/><numeric name=\"PageFrom\" value=\"2\"/>"
        "<numeric name=\"PageTo\" value=\"2\"/></options></conversion>");
    platform::pdfrtf::PdfRtfConverter converter;
    int converted = 0;
    for (int i = 0; i < iterations; ++i) {
        const QByteArray data = pdftest::mutate(seed, rng);
        QFile f(in);
        if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
            return 2;
        f.close();
        converter.ResetConverter();
        if (i % 3 == 0)
            converter.SetOptionsXML(ranged);
        // Every method and layout, with the options that act on them.
        const QString flag = QString::number(i / 12 % 2);
        converter.SetOptionsXML(
            QStringLiteral("<conversion><options><numeric name=\"ConversionMethod\" value=\"%1\"/>"
                           "<numeric name=\"DocumentType\" value=\"%2\"/><bool name=\"DetectHeader\" value=\"%3\"/>"
                           "<bool name=\"MergeText\" value=\"%3\"/><bool name=\"bBCLAdjustSpacing\" value=\"%3\"/>"
                           "<bool name=\"ShrinkFonts\" value=\"%3\"/><bool name=\"ExtractHyperlinks\" value=\"%3\"/>"
                           "<bool name=\"MergeParagraph\" value=\"%3\"/></options></conversion>")
                .arg(i % 4)
                .arg(i / 4 % 4)
                .arg(flag));
        if (converter.ConvertToRTF(in, out, QVariant()) == 0)
            ++converted;
    }
    std::printf("fuzz_pdfrtf: %d documents, %d converted\n", iterations, converted);
    return 0;
}
