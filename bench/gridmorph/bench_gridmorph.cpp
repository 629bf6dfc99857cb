// Times Gridmorph's workbook conversion (OpenXLSSaveAs, every sheet to one
// merged CSV) through LibreOffice, with OptimizeForSpeed on (the instances
// start once) and off (each conversion starts and quits the application),
// for workbooks of growing size. Usage: bench_gridmorph [conversions]
// (default 10; a third of them with OptimizeForSpeed off).
#include "converters/gridmorph/gridmorphctrl.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

using Clock = std::chrono::steady_clock;

static double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A flat workbook of three sheets of rows x 4 cells (text, numbers, a formula).
static bool writeBook(const QString& path, int rows)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                     "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                     "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\" "
                     "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">"
                     "<office:body><office:spreadsheet>\n";
    for (int s = 1; s <= 3; ++s) {
        xml += "<table:table table:name=\"Sheet" + QByteArray::number(s) + "\">\n";
        for (int r = 1; r <= rows; ++r) {
            const QByteArray n = QByteArray::number(r * s);
            xml += "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>row " + n
                   + "</text:p></table:table-cell><table:table-cell office:value-type=\"float\" office:value=\"" + n
                   + "\"/><table:table-cell office:value-type=\"float\" office:value=\"" + n
                   + ".5\"/><table:table-cell table:formula=\"of:=[.B" + QByteArray::number(r)
                   + "]*2\"/>"
                     "</table:table-row>\n";
        }
        xml += "</table:table>\n";
    }
    xml += "</office:spreadsheet></office:body></office:document>\n";
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(xml) == xml.size();
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(3, atoi(argv[1])) : 10;
    QTemporaryDir dir;
    gridmorph::GridmorphCtrl ctl;
    if (!ctl.ExcelIsInstalled()) {
        std::fprintf(stderr, "LibreOffice is not available\n");
        return 1;
    }
    for (const int rows : {100, 1000, 4000}) {
        const QString book = dir.filePath(QStringLiteral("book%1.fods").arg(rows));
        if (!writeBook(book, rows))
            return 1;
        for (const bool optimize : {true, false}) {
            const int runs = optimize ? count : std::max(1, count / 3);
            auto t = Clock::now();
            ctl.setOptimizeForSpeed(optimize);
            const double startMs = msSince(t);
            t = Clock::now();
            for (int i = 0; i < runs; ++i) {
                QString sheets = QStringLiteral("*");
                if (ctl.OpenXLSSaveAs(book, sheets, dir.filePath(QStringLiteral("out.csv")), 6, false) != 0) {
                    std::fprintf(stderr, "conversion failed: %s\n", qPrintable(ctl.ErrorString()));
                    return 1;
                }
            }
            const double ms = msSince(t);
            std::printf("3 sheets x %d rows, OptimizeForSpeed %s: %.0f ms per workbook (%d runs; holding the "
                        "instances open took %.0f ms)\n",
                        rows, optimize ? "on " : "off", ms / runs, runs, startMs);
            ctl.setOptimizeForSpeed(false);
        }
    }
    return 0;
}
