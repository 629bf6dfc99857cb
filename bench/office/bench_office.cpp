// Times the word processor over LibreOffice against LibreOffice's own
// command line on the same files, in one run:
//   1. a cold single .docx -> text conversion: a new Textmorph2 control
//      (installed test, office start, conversion, quit) against one
//      `soffice --convert-to`;
//   2. five conversions: one control with OptimizeForSpeed (first and each
//      further call) and one without, against one `soffice` run converting
//      all five;
//   3. a batch comparison of two large .docx files by the program
//      (`kestrane /M a /S b /R2 /T report /X /G`) against converting both
//      with one `soffice` run plus `diff`;
//   4. conversions per second in a kept application object.
// Usage: bench_office [pages] (default 300: the size of the pair of 3.).
// The soffice runs use a private profile, seeded like ours and made before
// timing starts; the program's runs use the user's made office profile, as
// they would.
#include "converters/textmorph2/textmorph2ctrl.h"
#include "platform/com/com.h"
#include "platform/office/lowordapplication.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <chrono>
#include <cstdio>

using namespace platform::office;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// A page of about `pages` printed pages: headings and paragraphs, with
// every 50th paragraph changed when `variant` is set.
QByteArray pageOf(int pages, bool variant)
{
    QByteArray body = "<html><body>\n";
    for (int p = 0; p < pages; ++p) {
        body += "<h2>Section " + QByteArray::number(p + 1) + "</h2>\n";
        for (int i = 0; i < 12; ++i) {
            const int n = p * 12 + i;
            body += "<p>Paragraph " + QByteArray::number(n) + " of the sample"
                    + (variant && n % 50 == 7 ? " with a change" : "")
                    + " holds enough words to fill a few lines of the page, so that the layout of the document "
                      "has real work to do when it is asked for.</p>\n";
        }
    }
    return body + "</body></html>\n";
}

void convertWith(LoWordApplication& word, const QString& source, const QString& target, int format)
{
    WordOpenArguments open;
    open.fileName = source;
    word.documentsOpen(open);
    WordSaveAsArguments save;
    save.fileName = target;
    save.fileFormat = format;
    word.activeDocumentSaveAs(save);
    word.activeDocumentClose(false);
}

// Runs a program to its end; the time in ms, or -1 when it failed.
double timedRun(const QString& program, const QStringList& args, const QProcessEnvironment& env = {})
{
    QProcess process;
    if (!env.isEmpty())
        process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    const auto t = Clock::now();
    process.start(program, args);
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    const double ms = msSince(t);
    return process.exitCode() == 0 || program.endsWith(QLatin1String("kestrane")) ? ms : -1;
}

void row(const char* what, double ours, double theirs)
{
    std::printf("%-44s %9.0f ms %9.0f ms %6.2fx\n", what, ours, theirs, theirs > 0 ? ours / theirs : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int pages = argc > 1 ? std::max(1, atoi(argv[1])) : 300;
    QTemporaryDir dir;
    const auto file = [&](const QString& name) { return dir.filePath(name); };
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        std::fprintf(stderr, "soffice is not installed\n");
        return 1;
    }

    // Inputs, made through the layer before timing starts: five small
    // documents and the large pair.
    QStringList five;
    try {
        LoWordApplication word;
        for (int i = 1; i <= 5; ++i) {
            const QString html = file(QStringLiteral("small%1.html").arg(i));
            writeFile(html, pageOf(5, i % 2 == 0));
            five << file(QStringLiteral("small%1.docx").arg(i));
            convertWith(word, html, five.last(), 12);
        }
        for (const char* name : {"a", "b"}) {
            const QString html = file(QLatin1String(name) + QStringLiteral(".html"));
            writeFile(html, pageOf(pages, *name == 'b'));
            convertWith(word, html, file(QLatin1String(name) + QStringLiteral(".docx")), 12);
        }
        word.quit();
    } catch (const platform::com::AutomationError& e) {
        std::fprintf(stderr, "%d: %s\n", e.number(), qPrintable(e.description()));
        return 1;
    }

    // soffice with a private profile, made (first-start restart included)
    // before it is timed.
    const QString profile =
        QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(file(QStringLiteral("lo"))).toString();
    // Its profile gets the same last-version entry as ours, which spares
    // every start LibreOffice's first-start self-test (about 4 s here).
    {
        QProcess version;
        version.start(soffice, {QStringLiteral("--version")});
        version.waitForFinished();
        const QStringList words = QString::fromUtf8(version.readAllStandardOutput()).split(QLatin1Char(' '));
        const QString v = words.value(1).section(QLatin1Char('.'), 0, 1);
        QDir().mkpath(file(QStringLiteral("lo/user")));
        writeFile(file(QStringLiteral("lo/user/registrymodifications.xcu")),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<oor:items "
                  "xmlns:oor=\"http://openoffice.org/2001/registry\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                  "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n<item "
                  "oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\" "
                  "oor:op=\"fuse\"><value>"
                      + v.toUtf8() + "</value></prop></item>\n</oor:items>\n");
    }
    timedRun(soffice, {profile, QStringLiteral("--headless"), QStringLiteral("--terminate_after_init")});
    const auto sofficeText = [&](const QStringList& sources, const QString& outDir) {
        QDir().mkpath(outDir);
        return timedRun(soffice,
                        QStringList{profile, QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                                    QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("--outdir"), outDir}
                            + sources);
    };

    std::printf("%-44s %12s %12s %7s\n", "", "ours", "soffice", "ratio");

    // 1. Cold single conversion.
    const double single = sofficeText({five.first()}, file(QStringLiteral("out-soffice1")));
    double cold = 0;
    {
        const auto t = Clock::now();
        textmorph2::Textmorph2Ctrl ctl;
        ctl.setUseStateFile(false);
        if (ctl.OpenWordSaveAs(five.first(), file(QStringLiteral("cold.txt")), 2) != 0)
            return 1;
        cold = msSince(t);
    }
    row("cold single .docx -> text", cold, single);

    // 2. Five conversions.
    const double fiveSoffice = sofficeText(five, file(QStringLiteral("out-soffice5")));
    for (bool kept : {true, false}) {
        textmorph2::Textmorph2Ctrl ctl;
        ctl.setUseStateFile(false);
        auto t = Clock::now();
        ctl.setOptimizeForSpeed(kept);
        double first = 0;
        for (int i = 0; i < five.size(); ++i) {
            if (ctl.OpenWordSaveAs(five.at(i), file(QStringLiteral("five%1.txt").arg(i)), 2) != 0)
                return 1;
            if (i == 0)
                first = msSince(t);
        }
        ctl.setOptimizeForSpeed(false);
        const double all = msSince(t);
        if (kept) {
            row("five, OptimizeForSpeed: all five", all, fiveSoffice);
            row("five, OptimizeForSpeed: first call", first, single);
            row("five, OptimizeForSpeed: each further call", (all - first) / (five.size() - 1), single);
        } else {
            row("five, one office per call: all five", all, fiveSoffice);
        }
    }

    // 3. The batch pair.
    const QString kestrane = QCoreApplication::applicationDirPath() + QStringLiteral("/kestrane");
    if (QFileInfo(kestrane).isExecutable()) {
        const QString out = file(QStringLiteral("out-pair"));
        const auto t = Clock::now();
        const double convert = sofficeText({file(QStringLiteral("a.docx")), file(QStringLiteral("b.docx"))}, out);
        QProcess diff;
        diff.setStandardOutputFile(QProcess::nullDevice());
        diff.start(QStringLiteral("diff"), {out + QStringLiteral("/a.txt"), out + QStringLiteral("/b.txt")});
        diff.waitForFinished();
        const double theirs = convert < 0 ? -1 : msSince(t);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString home = file(QStringLiteral("home"));
        QDir().mkpath(home + QStringLiteral("/config"));
        env.insert(QStringLiteral("KESTRANE_HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        const double ours = timedRun(kestrane,
                                     {QStringLiteral("/M"), file(QStringLiteral("a.docx")), QStringLiteral("/S"),
                                      file(QStringLiteral("b.docx")), QStringLiteral("/R2"), QStringLiteral("/T"),
                                      file(QStringLiteral("pair.txt")), QStringLiteral("/X"), QStringLiteral("/G")},
                                     env);
        row(qPrintable(QStringLiteral("batch pair, %1 pages each").arg(pages)), ours, theirs);
    } else {
        std::printf("batch pair: %s not built\n", qPrintable(kestrane));
    }

    // 4. A kept application object.
    try {
        auto t = Clock::now();
        LoWordApplication word;
        std::printf("start of an application object: %.0f ms\n", msSince(t));
        const int count = 20;
        for (int format : {2, 6}) {
            t = Clock::now();
            for (int i = 0; i < count; ++i)
                convertWith(word, five.first(), file(QStringLiteral("loop")), format);
            const double ms = msSince(t);
            std::printf("format %d: %d conversions, %.1f ms each\n", format, count, ms / count);
        }
        // Where a large conversion's time goes.
        for (int round = 0; round < 2; ++round) {
            WordOpenArguments open;
            open.fileName = file(QStringLiteral("a.docx"));
            t = Clock::now();
            word.documentsOpen(open);
            const double opened = msSince(t);
            WordSaveAsArguments save;
            save.fileName = file(QStringLiteral("large.txt"));
            save.fileFormat = 2;
            t = Clock::now();
            word.activeDocumentSaveAs(save);
            const double saved = msSince(t);
            t = Clock::now();
            word.activeDocumentClose(false);
            std::printf("%d-page .docx: open %.0f ms, save as text %.0f ms, close %.0f ms\n", pages, opened, saved,
                        msSince(t));
        }
        t = Clock::now();
        word.quit();
        std::printf("quit: %.0f ms\n", msSince(t));
    } catch (const platform::com::AutomationError& e) {
        std::fprintf(stderr, "%d: %s\n", e.number(), qPrintable(e.description()));
        return 1;
    }
    return 0;
}
