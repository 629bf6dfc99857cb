// Times the rich-text editor's line queries and the layout of a long line:
//
//   bench_richedit [paragraphs] [line-bytes]
//
// For two document sizes (paragraphs and twice as many) it selects every
// 50th paragraph in turn, asking after each selection for the first
// visible line and the caret's line, as the scroll synchroniser and the
// status bar do, in a hidden and in a shown editor; then it loads one line
// of line-bytes characters without a blank into both. Each step is done
// the same way on a bare QTextEdit beside it (the selection set and
// coloured through a text cursor, the lines asked of its layout), the
// reference of the same run. Times in seconds.
#include "platform/ui/richedit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextLayout>

#include <cstdio>
#include <type_traits>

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
    return t.nsecsElapsed() / 1e9;
}

// Setting the whole text into a new editor never shown.
template<typename Box> double setTextTime(const QString& text)
{
    Box box;
    QElapsedTimer t;
    t.start();
    if constexpr (std::is_same_v<Box, RichEdit>)
        box.setText(text);
    else
        box.setPlainText(text);
    return t.nsecsElapsed() / 1e9;
}

// The same steps on a bare QTextEdit.
double selectAndQuery(QTextEdit& box, const QString& text)
{
    box.setPlainText(text);
    QElapsedTimer t;
    t.start();
    const int step = 50;
    long sink = 0;
    QTextCharFormat blue;
    blue.setForeground(QColor(0, 0, 255));
    QTextDocument* document = box.document();
    for (int p = 0; p < document->blockCount(); p += step) {
        QTextCursor cursor(document->findBlockByNumber(p));
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, 5);
        if (!qEnvironmentVariableIsSet("NOCOLOR"))
            cursor.mergeCharFormat(blue);
        box.setTextCursor(cursor);
        if (!qEnvironmentVariableIsSet("NOQUERY")) {
            const QTextBlock block = box.cursorForPosition(QPoint(0, 0)).block();
            const QTextLayout* layout = cursor.block().layout();
            sink += block.firstLineNumber()
                    + (layout ? layout->lineForTextPosition(cursor.positionInBlock()).lineNumber() : 0);
        }
    }
    if (sink < 0)
        std::puts("");
    return t.nsecsElapsed() / 1e9;
}

QString longLineText(int bytes)
{
    QRandomGenerator rng(7);
    QString line(bytes, QLatin1Char('a'));
    for (int i = 0; i < bytes; ++i)
        line[i] = QChar(u'!' + rng.bounded(90));
    return line;
}

double longLine(RichEdit& box, const QString& line)
{
    QElapsedTimer t;
    t.start();
    box.setText(line);
    box.setSelStart(int(line.size()) - 1);
    const int lines = box.lineCount();
    QApplication::processEvents();
    const double s = t.nsecsElapsed() / 1e9;
    std::printf("    (RichEdit: %d display lines)\n", lines);
    return s;
}

double longLine(QTextEdit& box, const QString& line)
{
    QElapsedTimer t;
    t.start();
    box.setPlainText(line);
    QTextCursor cursor(box.document());
    cursor.movePosition(QTextCursor::End);
    box.setTextCursor(cursor);
    QApplication::processEvents();
    return t.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int paragraphs = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int bytes = argc > 2 ? std::atoi(argv[2]) : 1000000;
    // One step on our editor and on the bare one: "ours reference ratio".
    const auto row = [](const char* what, double ours, double bare) {
        std::printf("%-48s %8.3f s %8.3f s %7.2f\n", what, ours, bare, bare > 0 ? ours / bare : 0.0);
    };
    // One step on our editor and on a bare one, never shown or shown at
    // 800 by 600, as one row.
    const auto both = [&](const QString& label, bool show, const auto& step) {
        const auto on = [&](auto& edit) {
            if (show) {
                edit.resize(800, 600);
                edit.show();
            }
            return step(edit);
        };
        double ours = 0, bare = 0;
        {
            RichEdit edit;
            ours = on(edit);
        }
        {
            QTextEdit edit;
            bare = on(edit);
        }
        row(label.toUtf8().constData(), ours, bare);
    };
    std::printf("%-48s %10s %10s %7s\n", "step", "RichEdit", "QTextEdit", "ratio");
    for (int n : {paragraphs, 2 * paragraphs}) {
        const QString text = document(n);
        row(QStringLiteral("set the text, %1 paragraphs, hidden").arg(n).toUtf8().constData(),
            setTextTime<RichEdit>(text), setTextTime<QTextEdit>(text));
        const auto select = [&](auto& edit) { return selectAndQuery(edit, text); };
        both(QStringLiteral("select+query, %1 paragraphs, hidden").arg(n), false, select);
        both(QStringLiteral("select+query, %1 paragraphs, shown").arg(n), true, select);
    }
    const QString line = longLineText(bytes);
    const auto oneLine = [&](auto& edit) { return longLine(edit, line); };
    both(QStringLiteral("one line of %1 bytes, hidden").arg(bytes), false, oneLine);
    both(QStringLiteral("one line of %1 bytes, shown").arg(bytes), true, oneLine);
    return 0;
}
