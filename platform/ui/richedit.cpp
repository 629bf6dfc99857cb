#include "platform/ui/richedit.h"

#include "platform/rtf/rtfformat.h"
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"

#include "platform/core/safesave.h"
#include "platform/core/textfile.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QtMath>

#include <memory>

namespace {

constexpr char16_t kLineSeparator = 0x2028;
constexpr char16_t kVerticalTab = 0x000B;
const QString kRtfMime = QStringLiteral("text/rtf");

QColor colorFromRef(quint32 ref)
{
    return QColor(int(ref & 0xFF), int((ref >> 8) & 0xFF), int((ref >> 16) & 0xFF));
}

quint32 refFromColor(const QColor& c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

int underlineTypeOf(const QTextCharFormat& f)
{
    if (f.hasProperty(rtf::UnderlineType))
        return f.intProperty(rtf::UnderlineType);
    return f.fontUnderline() ? 1 : 0;
}

void setUnderlineType(QTextCharFormat& f, int type)
{
    f.setFontUnderline(type != 0);
    if (type == 0) {
        f.clearProperty(rtf::UnderlineType);
        f.setUnderlineStyle(QTextCharFormat::NoUnderline);
        return;
    }
    f.setProperty(rtf::UnderlineType, type);
    switch (type) {
    case rtf::UnderlineWave: f.setUnderlineStyle(QTextCharFormat::WaveUnderline); break;
    case rtf::UnderlineDotted: f.setUnderlineStyle(QTextCharFormat::DotLine); break;
    case rtf::UnderlineDash: f.setUnderlineStyle(QTextCharFormat::DashUnderline); break;
    case rtf::UnderlineDashDot: f.setUnderlineStyle(QTextCharFormat::DashDotLine); break;
    case rtf::UnderlineDashDotDot: f.setUnderlineStyle(QTextCharFormat::DashDotDotLine); break;
    default: f.setUnderlineStyle(QTextCharFormat::SingleUnderline); break;
    }
}

bool hasExplicit(const QTextCharFormat& f, int property)
{
    return f.hasProperty(property) && f.brushProperty(property).style() != Qt::NoBrush;
}

// Plain text in the control's conventions, made in text's own buffer
// (which it only ever shortens): CR LF, CR and LF (and the CR CR LF some
// editors write) each make one paragraph break; VT is a line break.
void toDocumentTextInPlace(QString& text)
{
    const qsizetype n = text.size();
    QChar* d = text.data();
    qsizetype w = 0;
    for (qsizetype r = 0; r < n; ++r) {
        const char16_t c = d[r].unicode();
        if (c == u'\r') {
            if (r + 2 < n && d[r + 1] == u'\r' && d[r + 2] == u'\n')
                r += 2;
            else if (r + 1 < n && d[r + 1] == u'\n')
                ++r;
            d[w++] = QChar::ParagraphSeparator;
        } else if (c == u'\n') {
            d[w++] = QChar::ParagraphSeparator;
        } else if (c == kVerticalTab) {
            d[w++] = QChar(kLineSeparator);
        } else {
            d[w++] = d[r];
        }
    }
    text.truncate(w);
}

// toDocumentTextInPlace() on a copy.
QString toDocumentText(const QString& text)
{
    QString out = text;
    toDocumentTextInPlace(out);
    return out;
}

// The text Text() answers for a document just filled with documentText
// (toDocumentText's form), made in documentText's own buffer: each
// paragraph break CR LF, each line break VT. False, and the text left as
// it was, when the document did not take the text as given (its length in
// Text()'s count, editorLength, tells).
bool toEditorTextInPlace(QString& documentText, qsizetype editorLength)
{
    const auto isBreak = [](char16_t c) { return c == QChar::ParagraphSeparator || c == 0xFDD0 || c == 0xFDD1; };
    const qsizetype n = documentText.size();
    qsizetype breaks = 0;
    for (const QChar c : std::as_const(documentText)) {
        if (isBreak(c.unicode()))
            ++breaks;
        else if (c == u'\r' || c == u'\n')
            return false;
    }
    if (n + breaks != editorLength)
        return false;
    documentText.reserve(n + breaks);
    documentText.resize(n + breaks);
    QChar* d = documentText.data();
    qsizetype w = n + breaks;
    for (qsizetype r = n - 1; r >= 0; --r) {
        const char16_t c = d[r].unicode();
        if (isBreak(c)) {
            d[--w] = u'\n';
            d[--w] = u'\r';
        } else if (c == kLineSeparator) {
            d[--w] = QChar(kVerticalTab);
        } else {
            d[--w] = d[r];
        }
    }
    return true;
}

// The paragraphs' text joined the way Text() reports it.
QString documentText(const QTextDocument& doc, int from, int to)
{
    QString out;
    for (QTextBlock b = doc.findBlock(from); b.isValid() && b.position() <= to; b = b.next()) {
        const int start = qMax(from, b.position());
        const int textEnd = b.position() + b.length() - 1;
        const int end = qMin(to, textEnd);
        if (end > start)
            out += b.text().mid(start - b.position(), end - start);
        if (textEnd < to)
            out += QLatin1String("\r\n");
    }
    out.replace(QChar(kLineSeparator), QChar(kVerticalTab));
    return out;
}

// Draws the second line of double underlines, which QTextCharFormat cannot
// express, over a document already painted at offset.
void drawDoubleUnderlines(QPainter* p, const QTextDocument* doc, const QPointF& offset, const QRectF& clip)
{
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    // From the block at the top of the clip (the layout finds it without
    // walking the blocks above), one back for a block reaching into it.
    QTextBlock first = doc->begin();
    const int top = layout->hitTest(QPointF(0, clip.top() - offset.y()), Qt::FuzzyHit);
    if (top >= 0) {
        first = doc->findBlock(top);
        if (first.previous().isValid())
            first = first.previous();
        if (!first.isValid())
            first = doc->begin();
    }
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        const QRectF br = layout->blockBoundingRect(b).translated(offset);
        if (br.bottom() < clip.top())
            continue;
        if (br.top() > clip.bottom())
            break;
        const QTextLayout* tl = b.layout();
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QTextCharFormat f = frag.charFormat();
            if (!f.hasProperty(rtf::UnderlineType) || f.intProperty(rtf::UnderlineType) != rtf::UnderlineDouble)
                continue;
            const QFontMetricsF fm(f.font(), p->device());
            const qreal gap = qMax<qreal>(1.5, fm.lineWidth() * 2);
            QPen pen(hasExplicit(f, QTextFormat::ForegroundBrush) ? f.foreground().color() : QColor(Qt::black));
            pen.setWidthF(qMax<qreal>(1.0, fm.lineWidth()));
            p->setPen(pen);
            int pos = frag.position() - b.position();
            const int end = pos + frag.length();
            while (pos < end) {
                const QTextLine line = tl->lineForTextPosition(pos);
                if (!line.isValid())
                    break;
                const int lineEnd = qMin(end, line.textStart() + line.textLength());
                const qreal x1 = line.cursorToX(pos);
                const qreal x2 = line.cursorToX(lineEnd);
                const qreal y = br.top() + line.y() + line.ascent() + fm.underlinePos() + gap;
                p->drawLine(QPointF(br.left() + x1, y), QPointF(br.left() + x2, y));
                if (lineEnd <= pos)
                    break;
                pos = lineEnd;
            }
        }
    }
}

// Whether assistive technology (a screen reader) reads the application,
// and the news when it starts to: Qt's accessibility bridge tells its
// activation observers. A program that checked QAccessible::isActive()
// alone would not learn of a reader started later.
class AccessibilityWatch : public QObject, public QAccessible::ActivationObserver
{
    Q_OBJECT

public:
    static AccessibilityWatch& instance()
    {
        static AccessibilityWatch watch;
        return watch;
    }

    // Installed again for each new box: the list of observers is emptied
    // with the application object, and a second one starts afresh (Qt
    // keeps one entry per observer).
    static AccessibilityWatch& installed()
    {
        QAccessible::installActivationObserver(&instance());
        return instance();
    }

    bool active() const { return m_active || QAccessible::isActive(); }

    void accessibilityActiveChanged(bool active) override
    {
        m_active = active;
        if (active)
            Q_EMIT activated();
    }

Q_SIGNALS:
    void activated();

private:
    bool m_active = false;
};

// The longest stretch of a paragraph without a place to break a line that
// is wrapped. The layout looks for the next place to break at every line
// it makes, so wrapping a stretch without one takes time growing with the
// square of its length: a line of half a megabyte held the window for
// minutes. A paragraph holding a longer stretch stays one line, laid out
// in time growing with its length, and is scrolled sideways.
constexpr int kLongestWrappedStretch = 4096;

bool hasUnbreakableStretch(const QString& text)
{
    if (text.size() <= kLongestWrappedStretch)
        return false;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    qsizetype last = 0;
    for (qsizetype at = finder.toNextBoundary(); at >= 0; at = finder.toNextBoundary()) {
        if (at - last > kLongestWrappedStretch)
            return true;
        last = at;
    }
    return text.size() - last > kLongestWrappedStretch;
}

// Marks the paragraphs of doc holding such a stretch to be laid out as one
// line each, before a layout sees them.
void keepStretchesUnwrapped(QTextDocument* doc)
{
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (b.length() <= kLongestWrappedStretch || b.blockFormat().nonBreakableLines()
            || !hasUnbreakableStretch(b.text()))
            continue;
        QTextBlockFormat format = b.blockFormat();
        format.setNonBreakableLines(true);
        QTextCursor(b).setBlockFormat(format);
    }
}

} // namespace

RichEdit::RichEdit(QWidget* parent)
    : QTextEdit(parent)
{
    setAcceptRichText(true);
    document()->setDocumentMargin(2);
    applyWrapMode();
    verticalScrollBar()->setSingleStep(fontMetrics().lineSpacing());
    watchDocument();
    connect(this, &QTextEdit::cursorPositionChanged, this, &RichEdit::syncFromCursor);
    connect(this, &QTextEdit::selectionChanged, this, &RichEdit::syncFromCursor);
    connect(&AccessibilityWatch::installed(), &AccessibilityWatch::activated, this,
            &RichEdit::handOverForAccessibility);
}

RichEdit::~RichEdit() = default;

void RichEdit::watchDocument()
{
    connect(document(), &QTextDocument::contentsChanged, this, &RichEdit::onContentsChange);
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int) { invalidateLineIndex(document()->findBlock(position).blockNumber()); });
}

namespace {

// A layout that lays nothing out: it stands in while a box whose layout is
// suspended takes a document, which would otherwise lay out its first
// screen (all of a paragraph of megabytes) for nothing.
class InertLayout : public QAbstractTextDocumentLayout
{
public:
    explicit InertLayout(QTextDocument* doc)
        : QAbstractTextDocumentLayout(doc)
    {}
    void draw(QPainter*, const PaintContext&) override {}
    int hitTest(const QPointF&, Qt::HitTestAccuracy) const override { return -1; }
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override { return {}; }
    QRectF frameBoundingRect(QTextFrame*) const override { return {}; }
    QRectF blockBoundingRect(const QTextBlock&) const override { return {}; }

protected:
    void documentChanged(int, int, int) override {}
};

} // namespace

void RichEdit::adoptContents(std::unique_ptr<QTextDocument> doc)
{
    if (!doc)
        return;
    const bool suspended = m_layoutDeferred || (m_rightMargin == 0 && !m_shownOnce);
    if (suspended) {
        doc->setPageSize(QSizeF(0, 0));
        doc->setDocumentLayout(new InertLayout(doc.get()));
    }
    keepStretchesUnwrapped(doc.get());
    const QPointer<QTextDocument> old(document());
    doc->setDocumentMargin(old->documentMargin());
    doc->setDefaultFont(old->defaultFont());
    doc->setDefaultTextOption(old->defaultTextOption());
    // Off and on again: no undo history, and no text kept for one.
    doc->setUndoRedoEnabled(false);
    doc->setUndoRedoEnabled(old->isUndoRedoEnabled());
    disconnect(old, nullptr, this, nullptr);
    QTextDocument* adopted = doc.release();
    adopted->setParent(this);
    m_internalSelect = true;
    setDocument(adopted);
    m_internalSelect = false;
    if (old && old != adopted)
        delete old.data();
    watchDocument();
    applyWrapMode();
    // The real layout comes back with the null page size that keeps it
    // from running.
    if (suspended)
        adopted->setDocumentLayout(nullptr);
    m_textCacheValid = false;
    invalidateLineIndex(0);
    m_selStart = 0;
    m_selLength = 0;
    m_endMark = false;
    applyVirtualSelection();
    Q_EMIT Change();
}

// ---- position model ----------------------------------------------------

int RichEdit::toDoc(int position) const
{
    const QTextDocument* doc = document();
    // The paragraph is the last block k with start(k) + k <= position. Two
    // lookups by document position bracket it: k is at most the block at
    // position, and at least the block at position - hi for any upper bound
    // hi (capped at hi: a block past hi starting there makes hi the answer).
    // A few rounds narrow a document of ordinary paragraphs to one block;
    // a search by block number settles the rest.
    const int last = doc->characterCount() - 1;
    const auto blockAt = [&](int docPosition) { return doc->findBlock(qBound(0, docPosition, last)).blockNumber(); };
    int hi = qMax(0, blockAt(position));
    int lo = qMin(qMax(0, blockAt(position - hi)), hi);
    for (int round = 0; round < 3 && lo < hi; ++round) {
        hi = qMax(lo, qMin(hi, blockAt(position - lo)));
        lo = qMax(lo, qMin(blockAt(position - hi), hi));
    }
    while (lo < hi) { // last block whose virtual start <= position
        const int mid = (lo + hi + 1) / 2;
        if (doc->findBlockByNumber(mid).position() + mid <= position)
            lo = mid;
        else
            hi = mid - 1;
    }
    const QTextBlock b = doc->findBlockByNumber(lo);
    const int offset = position - (b.position() + lo);
    const int textLength = b.length() - 1;
    return b.position() + qBound(0, offset, textLength);
}

int RichEdit::fromDoc(int docPosition) const
{
    const QTextBlock b = document()->findBlock(docPosition);
    return docPosition + qMax(0, b.blockNumber());
}

RichEdit::DocRange RichEdit::docRange() const
{
    DocRange r;
    r.from = toDoc(m_selStart);
    // A selection starting between a CR and its LF holds only half of that
    // break, which (like a selection ending there) selects none of it.
    if (m_selLength > 0 && fromDoc(r.from) + 1 == m_selStart && r.from + 1 < document()->characterCount())
        ++r.from;
    r.to = m_endMark ? document()->characterCount() - 1 : toDoc(m_selStart + m_selLength);
    r.endMark = m_endMark;
    if (r.to < r.from)
        r.to = r.from;
    return r;
}

QTextCursor RichEdit::selectionCursor() const
{
    const DocRange r = docRange();
    QTextCursor c(document());
    c.setPosition(r.from);
    c.setPosition(r.to, QTextCursor::KeepAnchor);
    return c;
}

// A selection set by the program is drawn by this box, the text control
// holding only a caret at its start: the control, given a selection over
// two paragraphs, asks the layout for the whole document's bounds and so
// lays out all of it before anything is painted. The control gets the
// selection itself when the user acts on the box, and at once while
// assistive technology reads the application (it reads the control's).
void RichEdit::applyVirtualSelection()
{
    const QTextCursor selection = selectionCursor();
    const bool repaint = !m_shownSelection.isNull() || selection.hasSelection();
    m_shownSelection = selection.hasSelection() ? selection : QTextCursor();
    m_internalSelect = true;
    // The view scrolls to the selection's end, as for the control's own
    // selection; then the caret goes to the start where the view stays.
    QTextCursor caret(document());
    caret.setPosition(selection.position());
    setTextCursor(caret);
    if (selection.position() != selection.selectionStart()) {
        caret.setPosition(selection.selectionStart());
        setCursorKeepingView(caret);
    }
    m_internalSelect = false;
    if (repaint)
        viewport()->update();
    handOverForAccessibility();
    Q_EMIT SelChange();
}

bool RichEdit::showsSelection() const
{
    return !m_shownSelection.isNull() && m_shownSelection.hasSelection() && m_shownSelection.document() == document();
}

void RichEdit::dropShownSelection()
{
    if (m_shownSelection.isNull())
        return;
    m_shownSelection = QTextCursor();
    viewport()->update();
}

// The text control's cursor, where the view stays: the control scrolls to
// the cursor's position.
void RichEdit::setCursorKeepingView(const QTextCursor& cursor)
{
    QScrollBar* vertical = verticalScrollBar();
    QScrollBar* horizontal = horizontalScrollBar();
    const int top = vertical->value();
    const int left = horizontal->value();
    setTextCursor(cursor);
    horizontal->setValue(left);
    vertical->setValue(top);
}

// The selection drawn by the box becomes the text control's, where the
// view stays: the control would scroll to the selection's end.
void RichEdit::handOverSelection()
{
    if (!showsSelection()) {
        dropShownSelection();
        return;
    }
    const QTextCursor selection = m_shownSelection;
    m_shownSelection = QTextCursor();
    m_internalSelect = true;
    setCursorKeepingView(selection);
    m_internalSelect = false;
    viewport()->update();
}

// Assistive technology reads the selection from the text control, never
// the one the box paints: while it reads the application the control
// holds the selection. A box whose layout is deferred (nobody looks at
// it) gets it when the layout comes back.
void RichEdit::handOverForAccessibility()
{
    if (m_layoutDeferred || !showsSelection() || !AccessibilityWatch::instance().active())
        return;
    handOverSelection();
}

void RichEdit::syncFromCursor()
{
    if (m_internalSelect)
        return;
    // The user or a caller moved the control's caret: its selection is
    // the box's now.
    dropShownSelection();
    const QTextCursor c = textCursor();
    const int from = fromDoc(c.selectionStart());
    const int to = fromDoc(c.selectionEnd());
    if (from == m_selStart && to - from == m_selLength && !m_endMark)
        return;
    m_selStart = from;
    m_selLength = to - from;
    m_endMark = false;
    Q_EMIT SelChange();
}

void RichEdit::onContentsChange()
{
    if (m_formatting)
        return;
    m_textCacheValid = false;
    Q_EMIT Change();
}

// ---- whole content -----------------------------------------------------

QString RichEdit::Text() const
{
    if (!m_textCacheValid) {
        m_textCache = documentText(*document(), 0, document()->characterCount() - 1);
        m_textCacheValid = true;
    }
    return m_textCache;
}

int RichEdit::textLength() const
{
    // Each block separator counts one in the document and two (CR LF) here.
    return document()->characterCount() - 1 + document()->blockCount() - 1;
}

// Replaces the whole document, formats included, as one undo step, and puts
// the caret at the start; fill gets a cursor over the old contents.
template<typename Fill> void RichEdit::replaceDocument(Fill fill)
{
    m_internalSelect = true;
    QTextCursor c(document());
    c.beginEditBlock();
    c.select(QTextCursor::Document);
    c.setBlockFormat(QTextBlockFormat());
    c.setCharFormat(QTextCharFormat());
    fill(c);
    keepStretchesUnwrapped(document());
    c.endEditBlock();
    m_internalSelect = false;
    m_selStart = 0;
    m_selLength = 0;
    m_endMark = false;
    applyVirtualSelection();
}

void RichEdit::setText(const QString& text)
{
    setDocumentText(toDocumentText(text));
}

void RichEdit::setDocumentText(QString documentText)
{
    replaceDocument([&](QTextCursor& c) { c.insertText(documentText, QTextCharFormat()); });
    // What Text() answers now follows from the text just put in: it is made
    // in that text's buffer and kept, so nothing reads it back from the
    // document.
    if (toEditorTextInPlace(documentText, textLength())) {
        m_textCache = std::move(documentText);
        m_textCacheValid = true;
    }
}

void RichEdit::dropTextCache()
{
    m_textCache = QString();
    m_textCacheValid = false;
}

QString RichEdit::TextRTF() const
{
    return QString::fromLatin1(RtfWriter::writeDocument(*document()));
}

namespace {

QByteArray rtfBytes(const QString& rtf)
{
    // Our RTF is 7-bit; characters a caller put in unescaped are kept by
    // turning them into \u escapes the reader understands.
    QByteArray out;
    out.reserve(rtf.size());
    for (const QChar c : rtf) {
        if (c.unicode() < 0x80)
            out += char(c.unicode());
        else
            out += "{\\uc0\\u" + QByteArray::number(qint16(c.unicode())) + "}";
    }
    return out;
}

} // namespace

void RichEdit::setTextRTF(const QString& rtf)
{
    const QByteArray bytes = rtfBytes(rtf);
    if (!RtfReader::looksLikeRtf(bytes)) {
        setText(rtf);
        return;
    }
    replaceDocument([&](QTextCursor& c) {
        c.removeSelectedText();
        RtfReader::read(bytes, c);
        // A whole document's final paragraph mark closes its last paragraph
        // rather than opening an empty one.
        if (document()->blockCount() > 1 && document()->lastBlock().length() == 1) {
            c.movePosition(QTextCursor::End);
            c.deletePreviousChar();
        }
    });
}

void RichEdit::setContentsFrom(const RichEdit& other)
{
    if (&other == this)
        return;
    setContentsFrom(*other.document());
}

void RichEdit::setContentsFrom(const QTextDocument& other)
{
    if (&other == document())
        return;
    const QTextDocumentFragment whole(&other);
    replaceDocument([&](QTextCursor& c) {
        c.removeSelectedText();
        c.insertFragment(whole);
    });
}

// ---- selection -----------------------------------------------------------

void RichEdit::setSelStart(int start)
{
    m_selStart = qBound(0, start, textLength());
    m_selLength = 0;
    m_endMark = false;
    applyVirtualSelection();
}

void RichEdit::setSelLength(int length)
{
    m_selLength = qBound(0, length, textLength() - m_selStart);
    m_endMark = false;
    applyVirtualSelection();
}

void RichEdit::SelectAll()
{
    setSel(0, -1);
}

void RichEdit::setSel(int start, int end)
{
    const int length = textLength();
    if (end < 0 || (start == 0 && end > length)) {
        m_selStart = qBound(0, start, length);
        if (start == 0) {
            m_selLength = length + 1;
            m_endMark = true;
        } else {
            m_selLength = length - m_selStart;
            m_endMark = false;
        }
        applyVirtualSelection();
        return;
    }
    if (start < 0) { // EM_SETSEL with a negative start removes the selection
        setSelStart(m_selStart + m_selLength);
        return;
    }
    const int from = qBound(0, qMin(start, end), length);
    const int to = qBound(0, qMax(start, end), length);
    m_selStart = from;
    m_selLength = to - from;
    m_endMark = false;
    applyVirtualSelection();
}

QString RichEdit::SelText() const
{
    const DocRange r = docRange();
    return documentText(*document(), r.from, r.to);
}

void RichEdit::setSelText(const QString& text)
{
    const DocRange r = docRange();
    QTextCursor c(document());
    c.setPosition(r.from);
    c.setPosition(r.to, QTextCursor::KeepAnchor);
    m_internalSelect = true;
    c.beginEditBlock();
    const QTextCharFormat format = [&] {
        QTextCursor at(document());
        at.setPosition(r.from);
        if (r.to > r.from)
            at.setPosition(r.from + 1); // the format of the first replaced character
        return at.charFormat();
    }();
    c.removeSelectedText();
    c.insertText(toDocumentText(text), format);
    c.endEditBlock();
    m_internalSelect = false;
    m_selStart = fromDoc(c.position());
    m_selLength = 0;
    m_endMark = false;
    applyVirtualSelection();
}

QString RichEdit::SelRTF() const
{
    const DocRange r = docRange();
    if (r.to <= r.from && !r.endMark)
        return QString();
    return QString::fromLatin1(RtfWriter::write(*document(), r.from, r.to, r.endMark));
}

void RichEdit::setSelRTF(const QString& rtf)
{
    const QByteArray bytes = rtfBytes(rtf);
    if (!RtfReader::looksLikeRtf(bytes)) {
        setSelText(rtf);
        return;
    }
    const DocRange r = docRange();
    QTextCursor c(document());
    c.setPosition(r.from);
    c.setPosition(r.to, QTextCursor::KeepAnchor);
    m_internalSelect = true;
    c.beginEditBlock();
    c.removeSelectedText();
    const int before = document()->blockCount();
    RtfReader::read(bytes, c);
    // Replacing the end mark: the document's own final mark stands for the
    // inserted one.
    if (r.endMark && document()->blockCount() > before && c.atEnd() && c.block().length() == 1)
        c.deletePreviousChar();
    c.endEditBlock();
    m_internalSelect = false;
    m_selStart = fromDoc(c.position());
    m_selLength = 0;
    m_endMark = false;
    applyVirtualSelection();
}

// ---- character format ----------------------------------------------------

namespace {

template<typename F> void forEachRun(QTextDocument* doc, int from, int to, F&& f)
{
    for (QTextBlock b = doc->findBlock(from); b.isValid() && b.position() <= to; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const int start = qMax(from, frag.position());
            const int end = qMin(to, frag.position() + frag.length());
            if (start < end)
                f(start, end, frag.charFormat());
        }
    }
}

} // namespace

// Applies edit to every run of the selection (or, with no selection, to
// the format new typing takes). Runs are rewritten whole so properties can
// also be cleared, which QTextCursor::mergeCharFormat cannot do.
template<typename Edit> static void editRuns(RichEdit* self, QTextDocument* doc, int from, int to, Edit edit)
{
    if (to <= from) {
        QTextCharFormat f = self->currentCharFormat();
        edit(f);
        self->setCurrentCharFormat(f);
        return;
    }
    struct Run
    {
        int start;
        int end;
        QTextCharFormat format;
    };
    QList<Run> runs;
    forEachRun(doc, from, to, [&](int s, int e, const QTextCharFormat& f) { runs.append({s, e, f}); });
    QTextCursor c(doc);
    c.beginEditBlock();
    for (Run& r : runs) {
        edit(r.format);
        c.setPosition(r.start);
        c.setPosition(r.end, QTextCursor::KeepAnchor);
        c.setCharFormat(r.format);
    }
    c.endEditBlock();
}

bool RichEdit::setSelCharFormat(const RichCharFormat& in)
{
    const DocRange r = docRange();
    m_internalSelect = true;
    m_formatting = true; // formatting is no change of the text
    editRuns(this, document(), r.from, r.to, [&](QTextCharFormat& f) {
        const quint32 m = in.dwMask;
        if (m & CFM_BOLD)
            f.setFontWeight(in.dwEffects & CFE_BOLD ? QFont::Bold : QFont::Normal);
        if (m & CFM_WEIGHT)
            f.setFontWeight(in.wWeight == 0 ? int(QFont::Normal) : qBound(1, int(in.wWeight), 1000));
        if (m & CFM_ITALIC)
            f.setFontItalic(in.dwEffects & CFE_ITALIC);
        if (m & CFM_STRIKEOUT)
            f.setFontStrikeOut(in.dwEffects & CFE_STRIKEOUT);
        if (m & CFM_UNDERLINE)
            setUnderlineType(f, in.dwEffects & CFE_UNDERLINE ? 1 : 0);
        if (m & CFM_UNDERLINETYPE)
            setUnderlineType(f, in.bUnderlineType);
        if (m & CFM_COLOR) {
            if (in.dwEffects & CFE_AUTOCOLOR)
                f.clearForeground();
            else
                f.setForeground(colorFromRef(in.crTextColor));
        }
        if (m & CFM_BACKCOLOR) {
            if (in.dwEffects & CFE_AUTOBACKCOLOR)
                f.clearBackground();
            else
                f.setBackground(colorFromRef(in.crBackColor));
        }
        if ((m & CFM_SIZE) && in.yHeight > 0)
            f.setFontPointSize(in.yHeight / 20.0);
        if ((m & CFM_FACE) && !in.szFaceName.isEmpty())
            f.setFontFamilies(QStringList{in.szFaceName});
    });
    m_internalSelect = false;
    m_formatting = false;
    return true;
}

namespace {

void describe(const QTextCharFormat& f, const QFont& def, RichCharFormat& out)
{
    out = RichCharFormat();
    const int weight = f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() : def.weight();
    out.wWeight = quint16(weight);
    if (weight >= QFont::DemiBold)
        out.dwEffects |= RichEdit::CFE_BOLD;
    if (f.hasProperty(QTextFormat::FontItalic) ? f.fontItalic() : def.italic())
        out.dwEffects |= RichEdit::CFE_ITALIC;
    if (f.fontStrikeOut())
        out.dwEffects |= RichEdit::CFE_STRIKEOUT;
    out.bUnderlineType = quint8(underlineTypeOf(f));
    if (out.bUnderlineType != 0)
        out.dwEffects |= RichEdit::CFE_UNDERLINE;
    if (hasExplicit(f, QTextFormat::ForegroundBrush))
        out.crTextColor = refFromColor(f.foreground().color());
    else
        out.dwEffects |= RichEdit::CFE_AUTOCOLOR;
    if (hasExplicit(f, QTextFormat::BackgroundBrush))
        out.crBackColor = refFromColor(f.background().color());
    else
        out.dwEffects |= RichEdit::CFE_AUTOBACKCOLOR;
    const double points = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : def.pointSizeF();
    out.yHeight = qRound(points * 20);
    const QString family = f.fontFamilies().toStringList().value(0);
    out.szFaceName = family.isEmpty() ? def.family() : family;
}

quint32 consistentMask(const RichCharFormat& a, const RichCharFormat& b)
{
    quint32 mask = RichEdit::CFM_ALL2;
    auto effect = [&](quint32 bit) {
        if ((a.dwEffects & bit) != (b.dwEffects & bit))
            mask &= ~bit;
    };
    effect(RichEdit::CFE_BOLD);
    effect(RichEdit::CFE_ITALIC);
    effect(RichEdit::CFE_STRIKEOUT);
    effect(RichEdit::CFE_UNDERLINE);
    if (a.wWeight != b.wWeight)
        mask &= ~quint32(RichEdit::CFM_WEIGHT);
    if (a.bUnderlineType != b.bUnderlineType)
        mask &= ~quint32(RichEdit::CFM_UNDERLINETYPE);
    if ((a.dwEffects & RichEdit::CFE_AUTOCOLOR) != (b.dwEffects & RichEdit::CFE_AUTOCOLOR)
        || a.crTextColor != b.crTextColor)
        mask &= ~quint32(RichEdit::CFM_COLOR);
    if ((a.dwEffects & RichEdit::CFE_AUTOBACKCOLOR) != (b.dwEffects & RichEdit::CFE_AUTOBACKCOLOR)
        || a.crBackColor != b.crBackColor)
        mask &= ~quint32(RichEdit::CFM_BACKCOLOR);
    if (a.yHeight != b.yHeight)
        mask &= ~quint32(RichEdit::CFM_SIZE);
    if (a.szFaceName != b.szFaceName)
        mask &= ~quint32(RichEdit::CFM_FACE);
    return mask;
}

// A change that touches one on/off effect and leaves every other property alone.
RichCharFormat effectChange(quint32 maskBit, quint32 effectBit, bool on)
{
    RichCharFormat f;
    f.dwMask = maskBit;
    f.dwEffects = on ? effectBit : 0u;
    return f;
}

} // namespace

quint32 RichEdit::selCharFormat(RichCharFormat& format) const
{
    const DocRange r = docRange();
    const QFont def = document()->defaultFont();
    if (r.to <= r.from) {
        describe(textCursor().charFormat(), def, format);
        format.dwMask = CFM_ALL2;
        return format.dwMask;
    }
    bool first = true;
    quint32 mask = CFM_ALL2;
    forEachRun(document(), r.from, r.to, [&](int, int, const QTextCharFormat& f) {
        RichCharFormat d;
        describe(f, def, d);
        if (first) {
            format = d;
            first = false;
        } else {
            mask &= consistentMask(format, d);
        }
    });
    if (first) // only paragraph breaks selected
        describe(textCursor().charFormat(), def, format);
    format.dwMask = mask;
    return mask;
}

QVariant RichEdit::uniform(quint32 property) const
{
    RichCharFormat f;
    const quint32 mask = selCharFormat(f);
    switch (property) {
    case CFM_COLOR:
        if (!(mask & CFM_COLOR))
            return QVariant();
        return QVariant::fromValue<quint32>(f.dwEffects & CFE_AUTOCOLOR ? 0u : f.crTextColor);
    case CFM_BOLD: return mask & CFM_BOLD ? QVariant(bool(f.dwEffects & CFE_BOLD)) : QVariant();
    case CFM_ITALIC: return mask & CFM_ITALIC ? QVariant(bool(f.dwEffects & CFE_ITALIC)) : QVariant();
    case CFM_UNDERLINE: return mask & CFM_UNDERLINE ? QVariant(bool(f.dwEffects & CFE_UNDERLINE)) : QVariant();
    case CFM_STRIKEOUT: return mask & CFM_STRIKEOUT ? QVariant(bool(f.dwEffects & CFE_STRIKEOUT)) : QVariant();
    case CFM_FACE: return mask & CFM_FACE ? QVariant(f.szFaceName) : QVariant();
    case CFM_SIZE: return mask & CFM_SIZE ? QVariant(f.yHeight / 20.0) : QVariant();
    default: return QVariant();
    }
}

QVariant RichEdit::SelColor() const
{
    return uniform(CFM_COLOR);
}
QVariant RichEdit::SelBold() const
{
    return uniform(CFM_BOLD);
}
QVariant RichEdit::SelItalic() const
{
    return uniform(CFM_ITALIC);
}
QVariant RichEdit::SelUnderline() const
{
    return uniform(CFM_UNDERLINE);
}
QVariant RichEdit::SelStrikeThru() const
{
    return uniform(CFM_STRIKEOUT);
}
QVariant RichEdit::SelFontName() const
{
    return uniform(CFM_FACE);
}
QVariant RichEdit::SelFontSize() const
{
    return uniform(CFM_SIZE);
}

void RichEdit::setSelColor(quint32 colorRef)
{
    RichCharFormat f;
    f.dwMask = CFM_COLOR;
    f.crTextColor = colorRef;
    setSelCharFormat(f);
}

void RichEdit::setSelBold(bool on)
{
    setSelCharFormat(effectChange(CFM_BOLD, CFE_BOLD, on));
}

void RichEdit::setSelItalic(bool on)
{
    setSelCharFormat(effectChange(CFM_ITALIC, CFE_ITALIC, on));
}

void RichEdit::setSelUnderline(bool on)
{
    setSelCharFormat(effectChange(CFM_UNDERLINE, CFE_UNDERLINE, on));
}

void RichEdit::setSelStrikeThru(bool on)
{
    setSelCharFormat(effectChange(CFM_STRIKEOUT, CFE_STRIKEOUT, on));
}

void RichEdit::setSelFontName(const QString& name)
{
    RichCharFormat f;
    f.dwMask = CFM_FACE;
    f.szFaceName = name;
    setSelCharFormat(f);
}

void RichEdit::setSelFontSize(double points)
{
    RichCharFormat f;
    f.dwMask = CFM_SIZE;
    f.yHeight = qRound(points * 20);
    setSelCharFormat(f);
}

QString RichEdit::fontName() const
{
    return document()->defaultFont().family();
}
double RichEdit::fontSize() const
{
    return document()->defaultFont().pointSizeF();
}

void RichEdit::setFontName(const QString& name)
{
    QFont f = document()->defaultFont();
    f.setFamilies(QStringList{name});
    document()->setDefaultFont(f);
    setFont(f);
    verticalScrollBar()->setSingleStep(fontMetrics().lineSpacing());
}

void RichEdit::setFontSize(double points)
{
    if (points <= 0)
        return;
    QFont f = document()->defaultFont();
    f.setPointSizeF(points);
    document()->setDefaultFont(f);
    setFont(f);
    verticalScrollBar()->setSingleStep(fontMetrics().lineSpacing());
}

// ---- layout ----------------------------------------------------------------

void RichEdit::setRightMargin(int twips)
{
    m_rightMargin = qMax(0, twips);
    applyWrapMode();
}

// Wrapping at the window's edge waits until the box is first shown: a box
// that was never shown has no real width (a hidden one is a few pixels
// wide), and wrapping there would lay every paragraph out as a column of
// single characters. Until then it lays lines out unwrapped.
void RichEdit::applyWrapMode()
{
    if (m_layoutDeferred || (m_rightMargin == 0 && !m_shownOnce)) {
        // A null page size keeps the document's layout from running on
        // changes; queries then see one unwrapped line per paragraph.
        setLineWrapMode(QTextEdit::NoWrap);
        document()->setPageSize(QSizeF(0, 0));
        return;
    }
    if (document()->pageSize().isNull()) {
        // Back from a suspended layout: a change of mode makes the box give
        // its document a page size again.
        setLineWrapMode(m_rightMargin == 0 ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
    }
    if (m_rightMargin == 0) {
        setLineWrapMode(QTextEdit::WidgetWidth);
    } else if (m_rightMargin >= 1000000) {
        // The conventional "no wrap" value; a 70,000-pixel page would only
        // make the horizontal scroll range useless.
        setLineWrapMode(QTextEdit::NoWrap);
    } else {
        setLineWrapMode(QTextEdit::FixedPixelWidth);
        setLineWrapColumnOrWidth(qMax(1, m_rightMargin * logicalDpiX() / 1440));
    }
}

// ---- files ---------------------------------------------------------------

int RichEdit::LoadFile(const QString& path, int fileType)
{
    m_lastError.clear();
    const QFileInfo info(path);
    if (!info.exists()) {
        m_lastError = QStringLiteral("File not found");
        return ErrFileNotFound;
    }
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        m_lastError = QStringLiteral("Path/File access error");
        return ErrPathFileAccess;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_lastError = QStringLiteral("Path/File access error");
        return ErrPathFileAccess;
    }
    file.close();
    if (fileType != rtfText && RtfReader::looksLikeRtf(bytes)) {
        setTextRTF(QString::fromLatin1(bytes));
    } else {
        // The file's bytes go as soon as they are text.
        QString text = platform::textfile::decode(bytes);
        bytes = QByteArray();
        // The document's form is made in the decoded text's own buffer.
        toDocumentTextInPlace(text);
        setDocumentText(std::move(text));
    }
    document()->setModified(false);
    return 0;
}

QString RichEdit::textOfFile(QByteArray bytes, int fileType)
{
    if (fileType != rtfText && RtfReader::looksLikeRtf(bytes)) {
        QTextDocument doc;
        QTextCursor c(&doc);
        RtfReader::read(bytes, c);
        bytes = QByteArray();
        // As setTextRTF: the final paragraph mark closes the last paragraph.
        if (doc.blockCount() > 1 && doc.lastBlock().length() == 1) {
            c.movePosition(QTextCursor::End);
            c.deletePreviousChar();
        }
        return documentText(doc, 0, doc.characterCount() - 1);
    }
    QString text = platform::textfile::decode(bytes);
    bytes = QByteArray();
    toDocumentTextInPlace(text);
    qsizetype breaks = 0;
    for (const QChar c : std::as_const(text)) {
        const char16_t u = c.unicode();
        breaks += u == QChar::ParagraphSeparator || u == 0xFDD0 || u == 0xFDD1;
    }
    // A document takes every character of this form as it is given.
    toEditorTextInPlace(text, text.size() + breaks);
    return text;
}

int RichEdit::SaveFile(const QString& path, int fileType)
{
    m_lastError.clear();
    if (!platform::safesave::isWritableTarget(path)) {
        m_lastError = QStringLiteral("Path/File access error");
        return ErrPathFileAccess;
    }
    const QByteArray bytes = fileType == rtfText ? Text().toUtf8() : RtfWriter::writeDocument(*document());
    if (!platform::safesave::saveWhole(path, bytes)) {
        m_lastError = QStringLiteral("Path/File access error");
        return ErrPathFileAccess;
    }
    return 0;
}

// ---- find and edit -----------------------------------------------------------

int RichEdit::Find(const QString& what, int start, int end, int options)
{
    const QString text = Text();
    if (what.isEmpty())
        return -1;
    start = qBound(0, start, int(text.size()));
    const int stop = end < 0 ? int(text.size()) : qBound(start, end, int(text.size()));
    const Qt::CaseSensitivity cs = options & rtfMatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    for (int at = start; at + what.size() <= stop;) {
        const int hit = int(text.indexOf(what, at, cs));
        if (hit < 0 || hit + what.size() > stop)
            return -1;
        const bool whole = !(options & rtfWholeWord)
                           || ((hit == 0 || !isWordChar(text.at(hit - 1)))
                               && (hit + what.size() == text.size() || !isWordChar(text.at(hit + what.size()))));
        if (whole) {
            if (!(options & rtfNoHighlight))
                setSel(hit, hit + int(what.size()));
            return hit;
        }
        at = hit + 1;
    }
    return -1;
}

void RichEdit::Cut()
{
    if (isReadOnly())
        return;
    Copy();
    setSelText(QString());
}

void RichEdit::Copy()
{
    dropShownSelection();
    m_internalSelect = true;
    setTextCursor(selectionCursor());
    m_internalSelect = false;
    copy();
}

void RichEdit::Paste()
{
    dropShownSelection();
    m_internalSelect = true;
    setTextCursor(selectionCursor());
    m_internalSelect = false;
    paste();
    syncFromCursor();
}

void RichEdit::Undo()
{
    undo();
    syncFromCursor();
}

QMimeData* RichEdit::createMimeDataFromSelection() const
{
    auto* data = new QMimeData;
    const QTextCursor c = textCursor();
    const int from = c.selectionStart();
    const int to = c.selectionEnd();
    data->setData(kRtfMime, RtfWriter::write(*document(), from, to, false));
    QString plain = documentText(*document(), from, to);
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    data->setText(plain);
    return data;
}

void RichEdit::insertFromMimeData(const QMimeData* source)
{
    if (source->hasFormat(kRtfMime) || source->hasFormat(QStringLiteral("application/rtf"))) {
        QByteArray rtf = source->data(kRtfMime);
        if (rtf.isEmpty())
            rtf = source->data(QStringLiteral("application/rtf"));
        QTextCursor c = textCursor();
        c.beginEditBlock();
        c.removeSelectedText();
        if (RtfReader::read(rtf, c)) {
            c.endEditBlock();
            setTextCursor(c);
            return;
        }
        c.endEditBlock();
    }
    if (source->hasText()) {
        QTextCursor c = textCursor();
        c.insertText(toDocumentText(source->text()));
        setTextCursor(c);
    }
}

// ---- lines and scrolling -------------------------------------------------------

namespace {

int blockLines(const QTextDocument* doc, const QTextBlock& b)
{
    doc->documentLayout()->blockBoundingRect(b); // lays the block out if needed
    const QTextLayout* tl = b.layout();
    return tl && tl->lineCount() > 0 ? tl->lineCount() : 1;
}

} // namespace

void RichEdit::invalidateLineIndex(int fromBlock) const
{
    // An entry depends on the blocks before it only: entries up to the
    // changed block stay, and that block's lines are counted again.
    if (fromBlock >= m_indexedBlocks)
        return;
    fromBlock = qMax(0, fromBlock);
    m_indexedLinesEnd = m_lineIndex[size_t(fromBlock)].firstLine;
    m_indexedBlocks = fromBlock;
    m_lineIndex.resize(size_t(fromBlock));
}

void RichEdit::extendLineIndex(int blocks, int line) const
{
    const QTextDocument* doc = document();
    // A new layout width or default font changes every block's lines.
    if (doc->textWidth() != m_indexWidth || doc->defaultFont() != m_indexFont) {
        m_indexWidth = doc->textWidth();
        m_indexFont = doc->defaultFont();
        m_indexedBlocks = 0;
        m_indexedLinesEnd = 0;
        m_lineIndex.clear();
    }
    blocks = qMin(blocks, doc->blockCount());
    if (m_indexedBlocks >= blocks)
        return;
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    int lines = m_indexedLinesEnd;
    m_lineIndex.reserve(size_t(blocks));
    for (QTextBlock b = doc->findBlockByNumber(m_indexedBlocks);
         b.isValid() && m_indexedBlocks < blocks && lines <= line; b = b.next()) {
        const QRectF br = layout->blockBoundingRect(b);
        m_lineIndex.push_back({lines, br.top()});
        lines += blockLines(doc, b);
        ++m_indexedBlocks;
    }
    m_indexedLinesEnd = lines;
}

int RichEdit::indexedLineCount() const
{
    extendLineIndex(document()->blockCount());
    return m_indexedLinesEnd;
}

// The block holding display line `line`, or -1 past the last line. The
// index grows only as far as that line: after a change near the caret a
// query there walks the few blocks from the change, not the rest of the
// document.
int RichEdit::blockOfLine(int line) const
{
    if (line < 0)
        return -1;
    extendLineIndex(document()->blockCount(), line);
    if (line >= m_indexedLinesEnd)
        return -1;
    const auto it = std::upper_bound(m_lineIndex.begin(), m_lineIndex.end(), line,
                                     [](int l, const LineIndexEntry& e) { return l < e.firstLine; });
    return int(it - m_lineIndex.begin()) - 1;
}

int RichEdit::lineCount() const
{
    return indexedLineCount();
}

int RichEdit::lineFromChar(int position) const
{
    if (position < 0)
        position = m_selStart;
    const int d = toDoc(qMin(position, textLength()));
    const QTextBlock target = document()->findBlock(d);
    extendLineIndex(target.blockNumber() + 1);
    const int n = m_lineIndex[size_t(target.blockNumber())].firstLine;
    blockLines(document(), target);
    const QTextLine line = target.layout() ? target.layout()->lineForTextPosition(d - target.position()) : QTextLine();
    return n + (line.isValid() ? line.lineNumber() : 0);
}

int RichEdit::lineIndex(int line) const
{
    if (line < 0)
        line = lineFromChar(-1);
    const int k = blockOfLine(line);
    if (k < 0)
        return -1;
    const QTextBlock b = document()->findBlockByNumber(k);
    blockLines(document(), b);
    const QTextLayout* tl = b.layout();
    const int start = tl && tl->lineCount() > 0 ? tl->lineAt(line - m_lineIndex[size_t(k)].firstLine).textStart() : 0;
    return b.position() + b.blockNumber() + start;
}

int RichEdit::firstVisibleLine() const
{
    const qreal y = verticalScrollBar()->value();
    // At the top of the range it is the first line, laid out or not.
    if (y <= 0)
        return 0;
    const QTextDocument* doc = document();
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    // Grow the index until it holds a block reaching below y.
    int want = qMax(1, m_indexedBlocks);
    for (;;) {
        extendLineIndex(want);
        const QTextBlock last = doc->findBlockByNumber(m_indexedBlocks - 1);
        if (m_indexedBlocks >= doc->blockCount() || layout->blockBoundingRect(last).bottom() > y)
            break;
        want = m_indexedBlocks * 2;
    }
    // The last block whose top is at or above y (the first one when none).
    const auto it = std::upper_bound(m_lineIndex.begin(), m_lineIndex.end(), y,
                                     [](qreal v, const LineIndexEntry& e) { return v < e.top; });
    const int k = qMax(0, int(it - m_lineIndex.begin()) - 1);
    for (int j = k; j < m_indexedBlocks; ++j) {
        const QTextBlock b = doc->findBlockByNumber(j);
        const QRectF br = layout->blockBoundingRect(b);
        if (br.bottom() > y) {
            const QTextLayout* tl = b.layout();
            for (int i = 0; tl && i < tl->lineCount(); ++i) {
                const QTextLine l = tl->lineAt(i);
                if (br.top() + l.y() + l.height() > y)
                    return m_lineIndex[size_t(j)].firstLine + i;
            }
            return m_lineIndex[size_t(j)].firstLine;
        }
    }
    return qMax(0, m_indexedLinesEnd - 1);
}

int RichEdit::lineTop(int line) const
{
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    const int k = blockOfLine(line);
    if (k < 0)
        return qRound(layout->documentSize().height());
    const QTextBlock b = document()->findBlockByNumber(k);
    const QRectF br = layout->blockBoundingRect(b);
    const QTextLayout* tl = b.layout();
    return qRound(br.top() + (tl && tl->lineCount() > 0 ? tl->lineAt(line - m_lineIndex[size_t(k)].firstLine).y() : 0));
}

// A line step moves by exactly one display line, as the control does; the
// step goes through the scroll bar's action so hooks on the bar see it.
void RichEdit::stepLine(int direction)
{
    QScrollBar* bar = verticalScrollBar();
    const int first = firstVisibleLine();
    const int target = direction > 0 ? lineTop(first + 1) : lineTop(qMax(0, first - 1));
    const int step = qAbs(target - bar->value());
    if (step == 0)
        return;
    bar->setSingleStep(step);
    bar->triggerAction(direction > 0 ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
}

static void scrollBy(QScrollBar* bar, int code, int pos)
{
    switch (code) {
    case RichEdit::SB_LINEUP: bar->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case RichEdit::SB_LINEDOWN: bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case RichEdit::SB_PAGEUP: bar->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case RichEdit::SB_PAGEDOWN: bar->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    case RichEdit::SB_THUMBPOSITION:
    case RichEdit::SB_THUMBTRACK: bar->setValue(pos); break;
    case RichEdit::SB_TOP: bar->triggerAction(QAbstractSlider::SliderToMinimum); break;
    case RichEdit::SB_BOTTOM: bar->triggerAction(QAbstractSlider::SliderToMaximum); break;
    default: break;
    }
}

void RichEdit::vScroll(int code, int pos)
{
    if (code == SB_LINEUP || code == SB_LINEDOWN) {
        stepLine(code == SB_LINEDOWN ? 1 : -1);
        return;
    }
    scrollBy(verticalScrollBar(), code, pos);
}
void RichEdit::hScroll(int code, int pos)
{
    scrollBy(horizontalScrollBar(), code, pos);
}

int RichEdit::scrollPos(Qt::Orientation orientation) const
{
    return orientation == Qt::Vertical ? verticalScrollBar()->value() : horizontalScrollBar()->value();
}

void RichEdit::scrollLines(int lines)
{
    scrollToY(lineTop(qMax(0, firstVisibleLine() + lines)));
}

// The layout goes through a long document in steps and reports the height
// it has reached now and then; until it does, the scroll bar's range ends
// above text already laid out, and a scroll there would stop short. The
// text is laid out down to the view's bottom edge at y, and the range
// widened as far as that text reaches: the layout's next report only
// widens it further. Past the end of a text laid out whole, the range
// stays.
void RichEdit::scrollToY(int y)
{
    QScrollBar* bar = verticalScrollBar();
    y = qMax(0, y);
    if (y > bar->maximum()) {
        QAbstractTextDocumentLayout* layout = document()->documentLayout();
        const int height = viewport()->height();
        const int at = layout->hitTest(QPointF(0, y + height), Qt::FuzzyHit);
        const QTextBlock b = at >= 0 ? document()->findBlock(at) : document()->lastBlock();
        const int reached = qCeil(layout->blockBoundingRect(b).bottom() + document()->documentMargin()) - height;
        if (reached > bar->maximum())
            bar->setMaximum(qMin(y, reached));
    }
    bar->setValue(y);
}

// ---- printing ------------------------------------------------------------------

int RichEdit::formatRange(QPainter* painter, const QRectF& pageRect, int firstChar, bool render) const
{
    const int length = textLength();
    firstChar = qBound(0, firstChar, length);
    if (firstChar >= length)
        return length;
    std::unique_ptr<QTextDocument> doc(document()->clone());
    doc->setDocumentMargin(0);
    if (painter && painter->device())
        doc->documentLayout()->setPaintDevice(painter->device());
    if (m_rightMargin == 0) {
        // A box never shown lays its lines out unwrapped; a page always
        // wraps at its edge, as the shown box does at the window's.
        QTextOption option = doc->defaultTextOption();
        option.setWrapMode(wordWrapMode());
        doc->setDefaultTextOption(option);
    }
    doc->setTextWidth(pageRect.width());
    QAbstractTextDocumentLayout* layout = doc->documentLayout();

    // The clone counts positions like this box, so the mapping is shared.
    const int startDoc = toDoc(firstChar);
    const QTextBlock startBlock = doc->findBlock(startDoc);
    layout->blockBoundingRect(startBlock);
    const QTextLine startLine = startBlock.layout()->lineForTextPosition(startDoc - startBlock.position());
    const qreal top = layout->blockBoundingRect(startBlock).top() + (startLine.isValid() ? startLine.y() : 0);
    qreal bottom = top;
    int next = length;
    int endDoc = doc->characterCount() - 1;
    bool done = false;
    for (QTextBlock b = startBlock; b.isValid() && !done; b = b.next()) {
        const QRectF br = layout->blockBoundingRect(b);
        const QTextLayout* tl = b.layout();
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine l = tl->lineAt(i);
            const qreal lineTop = br.top() + l.y();
            if (lineTop < top)
                continue;
            if (lineTop + l.height() - top > pageRect.height()) {
                next = b.position() + b.blockNumber() + l.textStart();
                endDoc = b.position() + l.textStart();
                done = true;
                break;
            }
            bottom = lineTop + l.height();
        }
    }
    if (render && painter && bottom > top) {
        // The page is drawn from a document holding only its own lines: a
        // paragraph that runs over the page edge would otherwise be drawn
        // whole under a clip, which a PDF keeps as text on both pages.
        QTextCursor range(doc.get());
        range.setPosition(startDoc);
        range.setPosition(endDoc, QTextCursor::KeepAnchor);
        QTextDocument page;
        page.setDocumentMargin(0);
        page.setDefaultFont(doc->defaultFont());
        page.documentLayout()->setPaintDevice(doc->documentLayout()->paintDevice());
        page.setTextWidth(pageRect.width());
        QTextCursor(&page).insertFragment(range.selection());
        // A page ending at a paragraph start carries that paragraph's
        // empty mark; it holds no text and stays below the clip.
        painter->save();
        const QRectF clip(0, 0, pageRect.width(), bottom - top);
        painter->translate(pageRect.topLeft());
        painter->setClipRect(clip);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = clip;
        ctx.palette.setColor(QPalette::Text, Qt::black);
        page.documentLayout()->draw(painter, ctx);
        drawDoubleUnderlines(painter, &page, QPointF(0, 0), clip);
        painter->restore();
    }
    return next;
}

// ---- painting and locking -----------------------------------------------------

void RichEdit::paintEvent(QPaintEvent* event)
{
    if (m_layoutDeferred)
        return;
    if (showsSelection())
        paintShownSelection(event->rect());
    else
        QTextEdit::paintEvent(event);
    QPainter p(viewport());
    const QPointF offset(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    drawDoubleUnderlines(&p, document(), offset, QRectF(viewport()->rect()));
}

// Paints the document as the text control does, with the selection the
// box draws in the control's selection colours. The layout is asked for
// the painted area only. The caret is not drawn: the control has it at the
// selection's start, where it would have it at the end.
void RichEdit::paintShownSelection(const QRect& rect)
{
    QPainter p(viewport());
    const QScrollBar* horizontal = horizontalScrollBar();
    const int x = isRightToLeft() ? horizontal->maximum() - horizontal->value() : horizontal->value();
    const int y = verticalScrollBar()->value();
    p.translate(-x, -y);
    const QRectF clip = QRectF(rect.translated(x, y));
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette = palette();
    for (const ExtraSelection& extra : extraSelections())
        ctx.selections.append({extra.cursor, extra.format});
    QAbstractTextDocumentLayout::Selection shown;
    shown.cursor = m_shownSelection;
    const QPalette::ColorGroup group = m_controlFocused ? QPalette::Active : QPalette::Inactive;
    shown.format.setBackground(ctx.palette.brush(group, QPalette::Highlight));
    shown.format.setForeground(ctx.palette.brush(group, QPalette::HighlightedText));
    QStyleOption option;
    option.initFrom(this);
    if (style()->styleHint(QStyle::SH_RichText_FullWidthSelection, &option, this))
        shown.format.setProperty(QTextFormat::FullWidthSelection, true);
    ctx.selections.append(shown);
    ctx.clip = clip;
    p.setClipRect(clip, Qt::IntersectClip);
    document()->documentLayout()->draw(&p, ctx);
}

// The user acting on the box acts on its selection: the control gets it
// first. Focus alone only changes the selection's colours, and a shortcut
// the control takes (copy, select all) comes to it as a key press.
void RichEdit::focusInEvent(QFocusEvent* event)
{
    m_controlFocused = true;
    if (showsSelection())
        viewport()->update();
    QTextEdit::focusInEvent(event);
}

void RichEdit::focusOutEvent(QFocusEvent* event)
{
    m_controlFocused = false;
    if (showsSelection())
        viewport()->update();
    QTextEdit::focusOutEvent(event);
}

void RichEdit::mousePressEvent(QMouseEvent* event)
{
    handOverSelection();
    QTextEdit::mousePressEvent(event);
}

void RichEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    handOverSelection();
    QTextEdit::mouseDoubleClickEvent(event);
}

void RichEdit::keyPressEvent(QKeyEvent* event)
{
    handOverSelection();
    QTextEdit::keyPressEvent(event);
}

void RichEdit::inputMethodEvent(QInputMethodEvent* event)
{
    handOverSelection();
    QTextEdit::inputMethodEvent(event);
}

void RichEdit::contextMenuEvent(QContextMenuEvent* event)
{
    handOverSelection();
    QTextEdit::contextMenuEvent(event);
}

// Text dragged over the box shows where it would drop with a caret only
// the control draws.
void RichEdit::dragEnterEvent(QDragEnterEvent* event)
{
    if ((textInteractionFlags() & Qt::TextEditable) && canInsertFromMimeData(event->mimeData()))
        handOverSelection();
    QTextEdit::dragEnterEvent(event);
}

void RichEdit::setLayoutDeferred(bool deferred)
{
    if (deferred == m_layoutDeferred)
        return;
    m_layoutDeferred = deferred;
    if (deferred) {
        // The layout in place would lay the text out down to the view for
        // the change of mode, and one still going through the text in the
        // background would go on shaping it, new text included, page size
        // or not. An inert one stands in for the change; a fresh one then
        // waits for the box to lay out again.
        QPaintDevice* device = document()->documentLayout()->paintDevice();
        document()->setDocumentLayout(new InertLayout(document()));
        applyWrapMode();
        document()->setDocumentLayout(nullptr);
        document()->documentLayout()->setPaintDevice(device);
    } else {
        applyWrapMode();
        handOverForAccessibility();
    }
    viewport()->update();
}

void RichEdit::resizeEvent(QResizeEvent* event)
{
    // A resize would give the document a page size and lay it out.
    if (m_layoutDeferred || (m_rightMargin == 0 && !m_shownOnce)) {
        QAbstractScrollArea::resizeEvent(event);
        return;
    }
    QTextEdit::resizeEvent(event);
}

void RichEdit::showEvent(QShowEvent* event)
{
    if (!m_shownOnce) {
        m_shownOnce = true;
        applyWrapMode();
    }
    QTextEdit::showEvent(event);
}

void RichEdit::lockUpdates()
{
    if (m_lockDepth++ == 0)
        setUpdatesEnabled(false);
}

void RichEdit::unlockUpdates()
{
    if (m_lockDepth == 0)
        return;
    if (--m_lockDepth == 0) {
        setUpdatesEnabled(true);
        viewport()->update();
    }
}

#include "richedit.moc"
