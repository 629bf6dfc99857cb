// Times Gridmorph's workbook conversion (OpenXLSSaveAs, every sheet to one
// merged CSV) through LibreOffice, with OptimizeForSpeed on (the instances
// start once) and off (each conversion starts and quits the application),
// for workbooks of growing size, beside LibreOffice's own command line
// converting the same workbook (`soffice --headless --convert-to csv`,
// every sheet to a file of its own, its start included) in the same run.
// Usage: bench_gridmorph [conversions] (default 10; a third of them with
// OptimizeForSpeed off, and as many soffice runs).
#include "converters/gridmorph/gridmorphctrl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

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

// A private soffice profile that has seen its first start, so that no
// timed run pays the first-start restart; it gets the last-version entry
// an office profile of ours gets, which spares every start LibreOffice's
// first-start self-test. Returns the argument that names it.
static QString makeProfile(const QString& soffice, const QString& folder)
{
    const QString profile = QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(folder).toString();
    {
        QProcess version;
        version.start(soffice, {QStringLiteral("--version")});
        version.waitForFinished();
        const QStringList words = QString::fromUtf8(version.readAllStandardOutput()).split(QLatin1Char(' '));
        const QString v = words.value(1).section(QLatin1Char('.'), 0, 1);
        QDir().mkpath(folder + QStringLiteral("/user"));
        QFile xcu(folder + QStringLiteral("/user/registrymodifications.xcu"));
        if (xcu.open(QIODevice::WriteOnly))
            xcu.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<oor:items "
                      "xmlns:oor=\"http://openoffice.org/2001/registry\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n<item "
                      "oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\" "
                      "oor:op=\"fuse\"><value>"
                      + v.toUtf8() + "</value></prop></item>\n</oor:items>\n");
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(soffice, {profile, QStringLiteral("--headless"), QStringLiteral("--terminate_after_init")});
    process.waitForFinished(120000);
    return profile;
}

// One `soffice --convert-to csv` of the workbook, every sheet to a file of
// its own (the CSV filter's sheet option -1); ms, or -1 when it failed.
static double sofficeToCsv(const QString& soffice, const QString& profile, const QString& book, const QString& out)
{
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    const auto t = Clock::now();
    process.start(soffice, {profile, QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                            QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,"
                                           "false,-1"),
                            QStringLiteral("--outdir"), out, book});
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    const double ms = msSince(t);
    return QDir(out).entryList(QDir::Files).size() == 3 ? ms : -1;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(3, atoi(argv[1])) : 10;
    const int fewer = std::max(1, count / 3);
    QTemporaryDir dir;
    gridmorph::GridmorphCtrl ctl;
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (!ctl.ExcelIsInstalled() || soffice.isEmpty()) {
        std::fprintf(stderr, "LibreOffice is not available\n");
        return 1;
    }
    const QString profile = makeProfile(soffice, dir.filePath(QStringLiteral("lo")));
    std::printf("%-22s %10s %10s %10s %10s %10s\n", "workbook", "on_ms", "off_ms", "soffice_ms", "on/soffice",
                "off/soffice");
    for (const int rows : {100, 1000, 4000}) {
        const QString book = dir.filePath(QStringLiteral("book%1.fods").arg(rows));
        if (!writeBook(book, rows))
            return 1;
        double perWorkbook[2] = {0, 0};
        double holding = 0;
        for (const bool optimize : {true, false}) {
            const int runs = optimize ? count : fewer;
            auto t = Clock::now();
            ctl.setOptimizeForSpeed(optimize);
            if (optimize)
                holding = msSince(t);
            t = Clock::now();
            for (int i = 0; i < runs; ++i) {
                QString sheets = QStringLiteral("*");
                if (ctl.OpenXLSSaveAs(book, sheets, dir.filePath(QStringLiteral("out.csv")), 6, false) != 0) {
                    std::fprintf(stderr, "conversion failed: %s\n", qPrintable(ctl.ErrorString()));
                    return 1;
                }
            }
            perWorkbook[optimize ? 0 : 1] = msSince(t) / runs;
            ctl.setOptimizeForSpeed(false);
        }
        double reference = 0;
        for (int i = 0; i < fewer; ++i) {
            const double ms = sofficeToCsv(soffice, profile, book, dir.filePath(QStringLiteral("soffice")));
            if (ms < 0) {
                std::fprintf(stderr, "soffice --convert-to csv failed\n");
                return 1;
            }
            reference += ms / fewer;
        }
        std::printf("%-22s %10.0f %10.0f %10.0f %10.2f %10.2f\n",
                    qPrintable(QStringLiteral("3 sheets x %1 rows").arg(rows)), perWorkbook[0], perWorkbook[1],
                    reference, perWorkbook[0] / reference, perWorkbook[1] / reference);
        std::printf("  (%d runs on, %d off and %d of soffice; holding the instances open took %.0f ms)\n", count, fewer,
                    fewer, holding);
    }
    return 0;
}
