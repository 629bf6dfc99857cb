/*
 * Turns text into a quoted form that stays on one line, and writes finished lines to stdout as
 * UTF-8.
 */
#include "tools/common/toolprint.h"

#include <QString>

#include <cstdio>

namespace tools {

QString quoted(const QString& text)
{
    // Control characters without a short form become two hex digits, so code 1 prints as \x01;
    // non-ASCII text passes unchanged.
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\') + c;
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else if (c.unicode() < 0x20)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + QLatin1Char('"');
}

void printLine(const QString& line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace tools
