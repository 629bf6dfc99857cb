/*
 * Prints page by page: formatRange draws from one text position and returns the next, and the loop
 * ends when that reaches the text length. pagesPrinted is set to 0 first and gets the count only
 * when the whole job succeeds.
 */
#include "kestrane/comparefiles/modprintrtf.h"

#include "platform/ui/richedit.h"

#include <QPainter>
#include <QPrinter>

namespace modPrintRTF {

PrintResult PrintRTF(RichEdit& editor, QPrinter& printer, int leftMargin, double topMargin, double rightMargin,
                     double bottomMargin, int* pagesPrinted)
{
    if (pagesPrinted)
        *pagesPrinted = 0;
    // Coordinates from the corner of the paper, so the margins are what the
    // user typed whatever the printer's unprintable edge.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        return PrintResult::Failed;
    const double dpiX = printer.resolution();
    const double dpiY = printer.resolution();
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    // Twips are 1440 to the inch: at 600 dots per inch a margin of 720 becomes 300 device pixels.
    const QRectF area(
        QPointF(leftMargin * dpiX / 1440.0, topMargin * dpiY / 1440.0),
        QPointF(paper.width() - rightMargin * dpiX / 1440.0, paper.height() - bottomMargin * dpiY / 1440.0));
    const auto abandon = [&](PrintResult result) {
        printer.abort();
        painter.end();
        return result;
    };
    const int length = editor.textLength();
    int first = 0;
    int pages = 1;
    for (;;) {
        if (area.width() <= 0 || area.height() <= 0)
            return abandon(PrintResult::NoRoom);
        const int next = editor.formatRange(&painter, area, first);
        if (next >= length)
            break;
        // A page that took no text would repeat for ever, so a position that does not move on ends
        // the job.
        if (next <= first)
            return abandon(PrintResult::NoRoom);
        if (!printer.newPage())
            return abandon(PrintResult::Failed);
        ++pages;
        first = next;
    }
    if (!painter.end())
        return PrintResult::Failed;
    if (pagesPrinted)
        *pagesPrinted = pages;
    return PrintResult::Printed;
}

} // namespace modPrintRTF
