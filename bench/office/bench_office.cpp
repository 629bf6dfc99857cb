// Times the word processor over LibreOffice: start of an application
// object, open + save + close of a page as plain text and as rich text, and
// quit. Usage: bench_office [conversions] (default 50).
#include "platform/com/com.h"
#include "platform/office/lowordapplication.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

using namespace platform::office;
using Clock = std::chrono::steady_clock;

static double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 50;
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("page.html"));
    QFile f(page);
    if (!f.open(QIODevice::WriteOnly))
        return 1;
    QByteArray body = "<html><body>";
    for (int i = 0; i < 200; ++i)
        body += "<p>Paragraph " + QByteArray::number(i) + " with some words to compare.</p>\n";
    f.write(body + "</body></html>\n");
    f.close();

    try {
        auto t = Clock::now();
        LoWordApplication word;
        std::printf("start: %.0f ms\n", msSince(t));
        const int formats[] = {2, 6};
        for (int format : formats) {
            t = Clock::now();
            for (int i = 0; i < count; ++i) {
                WordOpenArguments open;
                open.fileName = page;
                word.documentsOpen(open);
                WordSaveAsArguments save;
                save.fileName = dir.filePath(QStringLiteral("out"));
                save.fileFormat = format;
                word.activeDocumentSaveAs(save);
                word.activeDocumentClose(false);
            }
            const double ms = msSince(t);
            std::printf("format %d: %d conversions, %.1f ms each, %.1f per second\n", format, count, ms / count,
                        count * 1000.0 / ms);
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
