// Fuzz driver for the PDF library: damaged versions of small documents
// (bytes changed, cut, repeated, numbers replaced) are opened, counted,
// converted to text and HTML and closed. Deterministic, so a failure
// repeats; run it under AddressSanitizer and UBSan:
//   fuzz_qrmpdf [iterations] [seed]
#include "pdfbuilder.h"
#include "pdfmutation.h"
#include "platform/qrmpdf/qrmpdf.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <random>

int main(int argc, char** argv)
{
    const int iterations = argc > 1 ? std::atoi(argv[1]) : 1000;
    std::mt19937 rng(argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 20261217u);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    using pdftest::Page;
    const std::vector<std::vector<Page>> seeds = {
        {{{72, 700, 12, "E = mc"}, {110, 705, 7, "2"}, {120, 700, 12, "is famous"}},
         {{72, 700, 20, "Chapter", "F2"}, {72, 676, 10, "body text"}, {200, 676, 10, "column"}}},
        {{{72, 500, 10, "Bold", "F2"}, {72.5, 500, 10, "Bold", "F2"}}},
    };
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("fuzz.pdf")));
    const QByteArray out = QFile::encodeName(dir.filePath(QStringLiteral("fuzz.out")));
    SetPageBreakString("\f");
    int opened = 0;
    for (int i = 0; i < iterations; ++i) {
        const QByteArray data = pdftest::mutate(pdftest::buildPdf(seeds[static_cast<size_t>(i) % seeds.size()]), rng);
        QFile f(QString::fromLocal8Bit(path));
        if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
            return 2;
        f.close();
        int32_t h = 0;
        if (OpenPDF(path.constData(), i % 2 ? -1 : 0, "", "", &h) == 0) {
            ++opened;
            const int pages = GetNumPages(&h);
            ConvertPDFToTextFile(0, 0, &h, out.constData());
            ConvertPDFToHTMLFile(pages > 1 ? 2 : 0, pages, &h, out.constData());
        }
        ClosePDF(&h);
    }
    std::printf("fuzz_qrmpdf: %d documents, %d opened\n", iterations, opened);
    return 0;
}
