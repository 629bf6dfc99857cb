// Times the rich-text editor's line queries and the layout of a long line:
//
//   bench_richedit [paragraphs] [line-bytes]
//
// For two document sizes (paragraphs and twice as many) it selects every
// 50th paragraph in turn, asking after each selection for the first
// visible line and the caret's line, as the scroll synchroniser and the
// status bar do, in a hidden and in a shown editor; then it loads one line
// of line-bytes characters without a blank into both. Times in seconds.
#include "platform/ui/richedit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextBlock>

#include <cstdio>

namespace {

QString document(int paragraphs)
{
    QRandomGenerator rng(20261217);
    QStringList lines;
    lines.reserve(paragraphs);
    for (int i = 0; i < paragraphs; ++i) {
        QString line;
        const int words = 5 + int(rng.bounded(40));
        for (int w = 0; w < words; ++w)
            line += QStringLiteral("word%1 ").arg(rng.bounded(1000));
        lines << line;
    }
    return lines.join(QStringLiteral("\r\n"));
}

double selectAndQuery(RichEdit& box, const QString& text)
{
    box.setText(text);
    QElapsedTimer t;
    t.start();
    const int step = 50;
    long sink = 0;
    for (int p = 0; p < box.document()->blockCount(); p += step) {
        const int at = box.lineIndex(box.lineFromChar(box.document()->findBlockByNumber(p).position() + p));
        box.setSelStart(qMax(0, at));
        box.setSelLength(5);
        if (!qEnvironmentVariableIsSet("NOCOLOR"))
            box.setSelColor(0x0000FF);
        if (!qEnvironmentVariableIsSet("NOQUERY"))
            sink += box.firstVisibleLine() + box.lineFromChar(-1);
    }
    if (sink < 0)
        std::puts("");
    return t.elapsed() / 1000.0;
}

double longLine(RichEdit& box, int bytes)
{
    QRandomGenerator rng(7);
    QString line(bytes, QLatin1Char('a'));
    for (int i = 0; i < bytes; ++i)
        line[i] = QChar(u'!' + rng.bounded(90));
    QElapsedTimer t;
    t.start();
    box.setText(line);
    box.setSelStart(bytes - 1);
    const int lines = box.lineCount();
    QApplication::processEvents();
    const double s = t.elapsed() / 1000.0;
    std::printf("    (%d display lines)\n", lines);
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int paragraphs = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int bytes = argc > 2 ? std::atoi(argv[2]) : 1000000;
    for (int n : {paragraphs, 2 * paragraphs}) {
        const QString text = document(n);
        RichEdit hidden;
        std::printf("select+query, %d paragraphs, hidden editor: %.3f s\n", n, selectAndQuery(hidden, text));
        RichEdit shown;
        shown.resize(800, 600);
        shown.show();
        std::printf("select+query, %d paragraphs, shown editor:  %.3f s\n", n, selectAndQuery(shown, text));
    }
    {
        RichEdit hidden;
        std::printf("one line of %d bytes, hidden editor: %.3f s\n", bytes, longLine(hidden, bytes));
        RichEdit shown;
        shown.resize(800, 600);
        shown.show();
        std::printf("one line of %d bytes, shown editor:  %.3f s\n", bytes, longLine(shown, bytes));
    }
    return 0;
}
