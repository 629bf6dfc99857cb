// The PDF-to-RTF converter: options, opening with the "user,owner"
// passwords, the page range, and the document built page by page into a
// QTextDocument that platform/rtf writes.
#include "platform/pdfrtf/pdfrtfconverter.h"

#include "platform/core/readfiles.h"
#include "platform/core/safesave.h"
#include "platform/pdfrtf/pagearrangement.h"
#include "platform/qrmpdf/pdfdocument.h"
#include "platform/qrmpdf/pdflayout.h"
#include "platform/rtf/rtfwriter.h"

#include <poppler-document.h>
#include <poppler-page.h>
#include <poppler-qt6.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>

namespace platform::pdfrtf {

namespace {

// A private-use character marks the end of each page but the last in the
// text document; the RTF writer spells it \u-8192?, and that spelling with
// the paragraph mark after it becomes \page, which ends the paragraph for
// our reader and breaks the page for a word processor. The document's own
// private-use E000 is replaced first.
constexpr char16_t kPageMark = 0xE000;
const QByteArray kPageMarkRtf = QByteArrayLiteral("\\u-8192?");
// Likewise, the start of a positioned frame's paragraph (replaced by its
// frame properties) and the two ends of a hyperlink (the field around it).
constexpr char16_t kFrameMark = 0xE001;
const QByteArray kFrameMarkRtf = QByteArrayLiteral("\\u-8191?");
constexpr char16_t kLinkStart = 0xE002;
const QByteArray kLinkStartRtf = QByteArrayLiteral("\\u-8190?");
constexpr char16_t kLinkEnd = 0xE003;
const QByteArray kLinkEndRtf = QByteArrayLiteral("\\u-8189?");

// The values of ConversionMethod and DocumentType.
constexpr int kPreserveLayout = 1;
constexpr int kTextBoxes = 2;
constexpr int kSingleColumn = 1;
constexpr int kMultipleColumns = 2;
constexpr int kPleading = 3;

// The width of the text of an RTF page that names no page size (8.5
// inches less the default 1.25-inch margins), in points.
constexpr double kRtfTextWidth = 432;
// A blank's width as a share of the font size, for the layout methods
// that rebuild the page's gaps with blanks.
constexpr double kBlankWidth = 0.28;
constexpr int kMaxBlanks = 200;

QString xmlUnescaped(QString v)
{
    static const QRegularExpression numeric(QStringLiteral("&#(x?)([0-9A-Fa-f]+);"));
    QString out;
    qsizetype last = 0;
    for (auto it = numeric.globalMatch(v); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += v.mid(last, m.capturedStart() - last);
        bool ok = false;
        const uint code = m.captured(2).toUInt(&ok, m.captured(1).isEmpty() ? 10 : 16);
        if (ok && code > 0 && code <= 0x10FFFF)
            out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        last = m.capturedEnd();
    }
    out += v.mid(last);
    out.replace(QLatin1String("&lt;"), QLatin1String("<"));
    out.replace(QLatin1String("&gt;"), QLatin1String(">"));
    out.replace(QLatin1String("&quot;"), QLatin1String("\""));
    out.replace(QLatin1String("&apos;"), QLatin1String("'"));
    out.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return out;
}

// "ABCDEF+LiberationSerif-BoldItalic" → family, bold, italic.
struct FontStyle
{
    QString family;
    bool bold = false;
    bool italic = false;
};

FontStyle fontStyleOf(const std::string& pdfName, bool adjustNames)
{
    QString name = QString::fromLatin1(pdfName.data(), static_cast<qsizetype>(pdfName.size()));
    static const QRegularExpression subset(QStringLiteral("^[A-Z]{6}\\+"));
    name.remove(subset);
    FontStyle style;
    const QString lower = name.toLower();
    style.bold = lower.contains(QLatin1String("bold")) || lower.contains(QLatin1String("black"))
                 || lower.contains(QLatin1String("heavy")) || lower.contains(QLatin1String("semibold"));
    style.italic = lower.contains(QLatin1String("italic")) || lower.contains(QLatin1String("oblique"));
    const qsizetype cut = name.indexOf(QRegularExpression(QStringLiteral("[-,]")));
    style.family = cut > 0 ? name.left(cut) : name;
    if (style.family.isEmpty())
        style.family = QStringLiteral("Times New Roman");
    if (adjustNames) {
        // Names as PDF writers squeeze them: "LiberationSerif" is the
        // installed family "Liberation Serif".
        static const QRegularExpression camel(QStringLiteral("(?<=[a-z])(?=[A-Z])"));
        style.family.replace(camel, QStringLiteral(" "));
        if (style.family == QLatin1String("Times"))
            style.family = QStringLiteral("Times New Roman");
    }
    return style;
}

// scale below 1 lowers the size (to the half point below) so that a line
// fits the page.
QTextCharFormat formatOf(const qrmpdf::Word& w, bool adjustNames, double scale)
{
    const FontStyle style = fontStyleOf(w.fontName, adjustNames);
    QTextCharFormat f;
    f.setFontFamilies({style.family});
    if (w.fontSize > 0 && scale < 1)
        f.setFontPointSize(std::max(1.0, std::floor(w.fontSize * scale * 2) / 2));
    else if (w.fontSize > 0)
        f.setFontPointSize(std::max(1.0, std::round(w.fontSize * 2) / 2));
    f.setFontWeight(style.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(style.italic);
    return f;
}

QString textOf(const std::string& utf8)
{
    QString t = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    for (const char16_t mark : {kPageMark, kFrameMark, kLinkStart, kLinkEnd})
        t.replace(QChar(mark), QChar(0xFFFD));
    return t;
}

// A link annotation of a page: its target and its area (points, y down).
struct PageLink
{
    QString url;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The conversion method in effect: pleading paper always flows (the
// options dialog offers no method for it). Detect Header acts with
// Preserve Layout, Merge Text and Adjust Spacing with text boxes: the
// methods under which the dialog shows them.
int methodOf(const ConversionOptions& o)
{
    return o.documentType == kPleading ? 0 : o.conversionMethod;
}

double pageWidthOf(const poppler::document& doc, int index)
{
    const std::unique_ptr<poppler::page> page(doc.create_page(index));
    return page ? page->page_rect().width() : 0;
}

// Each mark the writer wrote becomes what replacement(k) gives for the
// k-th of them; text that only looks like a mark (an escaped backslash
// before it) stays.
template<typename Replacement> void replaceMarks(QByteArray& rtf, const QByteArray& mark, Replacement replacement)
{
    QByteArray out;
    out.reserve(rtf.size());
    qsizetype last = 0;
    qsizetype k = 0;
    for (qsizetype at = rtf.indexOf(mark); at >= 0; at = rtf.indexOf(mark, at + 1)) {
        qsizetype backslashes = 0;
        while (at - backslashes > 0 && rtf[at - backslashes - 1] == '\\')
            ++backslashes;
        if (backslashes % 2 != 0)
            continue;
        out += QByteArrayView(rtf).sliced(last, at - last);
        qsizetype length = mark.size();
        out += replacement(k++, at, &length);
        last = at + length;
        at = last - 1;
    }
    out += QByteArrayView(rtf).sliced(last);
    rtf = out;
}

QByteArray rtfQuoted(const QString& url)
{
    QByteArray out;
    for (const QChar c : url) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}')
            out += '\\' + QByteArray(1, char(u));
        else if (u == u'"')
            out += "%22";
        else if (u >= 0x20 && u < 0x7F)
            out += char(u);
        else if (u >= 0x80)
            out += "\\u" + QByteArray::number(qint16(u)) + "?";
    }
    return out;
}

// Builds the text document of the converted pages by the conversion
// method the options name, and writes it as RTF.
class RichTextBuilder
{
public:
    explicit RichTextBuilder(const ConversionOptions& options)
        : m_options(options)
        , m_cursor(&m_text)
    {}

    void page(const ArrangedPage& page, const QList<PageLink>& links)
    {
        m_links = &links;
        const int method = methodOf(m_options);
        if (method == kPreserveLayout)
            preserveLayout(page);
        else if (method == kTextBoxes)
            textBoxes(page);
        else
            textFlow(page);
        closeLink();
        m_links = nullptr;
    }

    // Ends the page: a page break before whatever follows, if anything
    // came before. The break waits for the end of the paragraph, which
    // may go on on the next page.
    void endPage()
    {
        if (!m_first)
            ++m_pendingPageBreaks;
        ++m_pageNumber;
    }

    // The pages' running heads, footers and page numbers, each line a
    // paragraph, page by page after all the text.
    void furniture(const std::vector<ArrangedPage>& pages)
    {
        for (const ArrangedPage& page : pages)
            for (const qrmpdf::Line& line : page.furniture) {
                newParagraph();
                words(line.words, scaleFor(line.x1 - line.x0), false);
            }
        closeLink();
    }

    QByteArray rtf()
    {
        closeLink();
        writeHeld();
        writePageBreaks();
        QByteArray rtf = RtfWriter::writeDocument(m_text);
        const QByteArray pageEnd = kPageMarkRtf + QByteArrayLiteral("\\par");
        replaceMarks(rtf, kPageMarkRtf, [&](qsizetype, qsizetype at, qsizetype* length) {
            // With the paragraph mark after it, the page break ends the
            // paragraph itself.
            const qsizetype after = at + pageEnd.size();
            if (QByteArrayView(rtf).sliced(at).startsWith(pageEnd)
                && (after >= rtf.size() || !std::isalpha(static_cast<unsigned char>(rtf.at(after))))) {
                *length = pageEnd.size();
                return QByteArrayLiteral("\\page");
            }
            return QByteArrayLiteral("\\page ");
        });
        replaceMarks(rtf, kFrameMarkRtf, [&](qsizetype k, qsizetype, qsizetype*) { return m_frames.value(k); });
        replaceMarks(rtf, kLinkStartRtf, [&](qsizetype k, qsizetype, qsizetype*) { return m_fields.value(k); });
        replaceMarks(rtf, kLinkEndRtf, [](qsizetype, qsizetype, qsizetype*) { return QByteArrayLiteral("}}"); });
        return rtf;
    }

private:
    // Text Flow: each block's lines joined into the paragraphs the page
    // shows.
    void textFlow(const ArrangedPage& page)
    {
        const std::vector<Furniture>& furniture = m_furniture.emplace(&page, pageFurniture(page)).first->second;
        for (size_t k = 0; k < page.layout.blocks.size(); ++k) {
            if (page.layout.blocks[k].lines.empty())
                continue;
            // The footnotes and the footer under a paragraph that may go on
            // in the next column or on the next page, and the next page's
            // header, wait for that paragraph's end.
            const bool held =
                furniture[k] == Furniture::Footer
                || (furniture[k] == Furniture::Header && m_tail.number + 1 == m_pageNumber)
                || (m_tail.page == &page && smallPrintUnder(page.layout.blocks[k], page.layout.blocks[m_tail.block]));
            if (held && m_options.mergeParagraph && ++m_looks[&page] <= kMaxLooks && tailEndsColumn()) {
                m_held.push_back({&page, k, m_pendingPageBreaks});
                m_pendingPageBreaks = 0;
                continue;
            }
            flowBlock(page, k);
        }
    }

    void flowBlock(const ArrangedPage& page, size_t k)
    {
        const qrmpdf::Block& block = page.layout.blocks[k];
        const bool singleColumn = m_options.documentType != kMultipleColumns && !page.layout.columns;
        const double columnRight = columnRightOf(block, page, singleColumn);
        const std::vector<size_t> starts = paragraphStarts(block, columnRight);
        const bool carried = carriesOn(page, k);
        size_t next = 0;
        for (size_t i = 0; i < block.lines.size(); ++i) {
            const qrmpdf::Line& line = block.lines[i];
            const bool starting = next < starts.size() && starts[next] == i;
            if (starting)
                ++next;
            if (starting && !(i == 0 && carried))
                newParagraph();
            else
                joinLine(i == 0 ? m_tail.page->layout.blocks[m_tail.block].lines.back() : block.lines[i - 1], line);
            words(line.words, scaleFor(line.x1 - line.x0), false);
            m_lineEnd = m_cursor.position();
        }
        m_tail = {&page, k, m_pageNumber, columnRight};
    }

    // Whether the last block written ends at the foot of its column.
    bool tailEndsColumn() const
    {
        return m_tail.page && endsColumn(m_tail.block, m_tail.page->layout, m_furniture.at(m_tail.page));
    }

    // With Merge Paragraph, whether block k goes on with the paragraph
    // that the foot of the column or page before it cut: it is the first
    // block under the header of the next page, or it stands beside the
    // last block, higher than its last line, at the head of its column
    // (the next column).
    bool carriesOn(const ArrangedPage& page, size_t k) const
    {
        if (!m_options.mergeParagraph || !m_tail.page || m_first)
            return false;
        const qrmpdf::Block& block = page.layout.blocks[k];
        const qrmpdf::Block& tail = m_tail.page->layout.blocks[m_tail.block];
        const qrmpdf::Line& last = tail.lines.back();
        const bool nextPage = m_tail.number + 1 == m_pageNumber && m_furniture.at(&page)[k] == Furniture::None;
        const bool beside = m_tail.number == m_pageNumber && block.x0 >= tail.x1 - 0.01 && block.y0 < last.y0;
        // A line alone (a heading, perhaps centred) goes on only from a
        // column's left edge, and a line that ends a column goes on only
        // from one (a centred equation with its number at the column's
        // edge ends its paragraph, as it does within a column).
        const bool fromEdge = (block.lines.size() > 1 || startsAtAColumnEdge(block.lines.front(), page))
                              && (tail.lines.size() > 1 ? last.x0 <= tail.x0 + kMaxIndent * last.fontSize
                                                        : startsAtAColumnEdge(last, *m_tail.page));
        if (!(nextPage || beside) || !fromEdge || !continuesParagraph(last, m_tail.columnRight, block))
            return false;
        // Each look down and up the columns reads the page's lines; a page
        // has a few columns, and one scattered into more candidates than
        // that (a chart, a table of long cells) is not looked at further,
        // so the cost stays linear.
        if (++m_looks[&page] > kMaxLooks)
            return false;
        return tailEndsColumn() && (nextPage || headsColumnBeside(k, tail, page.layout));
    }

    // Joins line to the line above it in one paragraph: with Merge
    // Paragraph by a blank, or by nothing where a word broke at a hyphen
    // (the hyphen dropped when the word goes on in lower case); else by a
    // line break.
    void joinLine(const qrmpdf::Line& above, const qrmpdf::Line& line)
    {
        closeLink();
        if (!m_options.mergeParagraph) {
            m_cursor.insertText(QString(QChar(0x2028)), m_previous);
            return;
        }
        const LineJoin join = above.words.empty() || line.words.empty()
                                  ? LineJoin::Blank
                                  : lineJoinOf(above.words.back().word.text, line.words.front().word.text);
        if (join == LineJoin::Blank) {
            m_cursor.insertText(QStringLiteral(" "), m_previous);
        } else if (join == LineJoin::DropHyphen && m_lineEnd > 0) {
            QTextCursor hyphen(&m_text);
            hyphen.setPosition(m_lineEnd - 1);
            hyphen.setPosition(m_lineEnd, QTextCursor::KeepAnchor);
            hyphen.removeSelectedText();
        }
    }

    // Preserve Layout: one paragraph per row of the page, indented with
    // blanks from the page's left margin, the pieces of a row apart by a
    // tab, the gaps between words as wide as on the page.
    void preserveLayout(const ArrangedPage& page)
    {
        const double left = leftMarginOf(page.layout);
        for (const std::vector<const qrmpdf::Line*>& row : rowsOf(page.layout)) {
            newParagraph();
            const double scale = scaleFor(row.back()->x1 - left);
            const qrmpdf::Word& first = row.front()->words.front().word;
            const int lead = blanksFor(row.front()->x0 - left, row.front()->fontSize);
            if (lead > 0)
                insert(QString(lead, QLatin1Char(' ')), formatOf(first, m_options.adjustFontNames, scale));
            for (size_t k = 0; k < row.size(); ++k) {
                if (k > 0) {
                    closeLink();
                    m_cursor.insertText(QStringLiteral("\t"), m_previous);
                }
                words(row[k]->words, scale, true);
            }
        }
    }

    // Text boxes: every run of one style on a line (with Merge Text; else
    // every word) a frame placed where the page shows it.
    void textBoxes(const ArrangedPage& page)
    {
        for (const qrmpdf::Block& block : page.layout.blocks) {
            for (const qrmpdf::Line& line : block.lines) {
                const double scale = scaleFor(line.x1 - line.x0);
                size_t begin = 0;
                while (begin < line.words.size()) {
                    size_t end = begin + 1;
                    const QTextCharFormat f = formatOf(line.words[begin].word, m_options.adjustFontNames, scale);
                    if (m_options.mergeText)
                        while (end < line.words.size()
                               && formatOf(line.words[end].word, m_options.adjustFontNames, scale) == f)
                            ++end;
                    const std::vector<qrmpdf::LaidWord> piece(line.words.begin() + static_cast<qsizetype>(begin),
                                                              line.words.begin() + static_cast<qsizetype>(end));
                    double x0 = piece.front().word.x0, y0 = piece.front().word.y0, x1 = x0;
                    for (const qrmpdf::LaidWord& lw : piece) {
                        y0 = std::min(y0, lw.word.y0);
                        x1 = std::max(x1, lw.word.x1);
                    }
                    newParagraph();
                    // Two points to spare, so a font drawn a little wider
                    // than the PDF's still fits its box.
                    m_frames << QByteArrayLiteral("\\pard\\pvpg\\phpg\\posx") + QByteArray::number(qRound(x0 * 20))
                                    + QByteArrayLiteral("\\posy") + QByteArray::number(qRound(y0 * 20))
                                    + QByteArrayLiteral("\\absw") + QByteArray::number(qRound((x1 - x0 + 2) * 20))
                                    + ' ';
                    insert(QString(QChar(kFrameMark)), f);
                    std::vector<qrmpdf::LaidWord> copy = piece;
                    copy.front().blankBefore = false;
                    words(copy, scale, true);
                    begin = end;
                }
            }
        }
    }

    void newParagraph()
    {
        closeLink();
        writeHeld();
        writePageBreaks();
        if (!m_first)
            m_cursor.insertBlock();
        m_first = false;
    }

    // The footnotes, footers and headers held back while a paragraph went
    // on past them, each block in its own paragraphs, with the page
    // breaks between.
    void writeHeld()
    {
        if (m_held.empty())
            return;
        const std::vector<Held> held = std::move(m_held);
        m_held.clear();
        const int breaks = m_pendingPageBreaks;
        m_tail = {};
        for (const Held& h : held) {
            m_pendingPageBreaks = h.breaksBefore;
            flowBlock(*h.page, h.block);
        }
        closeLink();
        m_pendingPageBreaks += breaks;
    }

    void writePageBreaks()
    {
        for (; m_pendingPageBreaks > 0; --m_pendingPageBreaks)
            m_cursor.insertText(QString(QChar(kPageMark)), m_previous);
    }

    double scaleFor(double extent) const
    {
        return m_options.shrinkFonts && extent > kRtfTextWidth ? kRtfTextWidth / extent : 1.0;
    }

    // The blanks that fill a gap; however wide a damaged page makes it, a
    // line's worth at most.
    static int blanksFor(double gap, double fontSize)
    {
        const double blanks = fontSize > 0 ? gap / (kBlankWidth * fontSize) : 0;
        return std::isfinite(blanks) ? static_cast<int>(std::lround(std::clamp(blanks, 0.0, double(kMaxBlanks)))) : 0;
    }

    // The words of a line; the layout methods keep wide gaps as several
    // blanks unless Adjust Spacing (text boxes) evens them out to one.
    void words(const std::vector<qrmpdf::LaidWord>& laid, double scale, bool layoutGaps)
    {
        double prevX1 = 0;
        for (size_t i = 0; i < laid.size(); ++i) {
            const qrmpdf::Word& w = laid[i].word;
            const QTextCharFormat f = formatOf(w, m_options.adjustFontNames, scale);
            const QString* url = linkAt(w);
            if (!url || (m_openUrl && *m_openUrl != *url) || !(f == m_linkFormat))
                closeLink();
            if (laid[i].blankBefore) {
                int blanks = 1;
                if (layoutGaps && !(m_options.adjustSpacing && methodOf(m_options) == kTextBoxes))
                    blanks = std::max(1, blanksFor(w.x0 - prevX1, w.fontSize));
                insert(QString(blanks, QLatin1Char(' ')), m_openUrl ? m_linkFormat : m_previous);
            }
            if (url && !m_openUrl) {
                m_fields << QByteArrayLiteral("{\\field{\\*\\fldinst HYPERLINK \"") + rtfQuoted(*url)
                                + QByteArrayLiteral("\"}{\\fldrslt ");
                insert(QString(QChar(kLinkStart)), f);
                m_openUrl = url;
                m_linkFormat = f;
            }
            insert(textOf(w.text), f);
            prevX1 = i == 0 ? w.x1 : std::max(prevX1, w.x1);
        }
    }

    void insert(const QString& text, const QTextCharFormat& f)
    {
        m_cursor.insertText(text, f);
        m_previous = f;
    }

    // The link a word stands in, if hyperlinks are extracted.
    const QString* linkAt(const qrmpdf::Word& w) const
    {
        if (!m_options.extractHyperlinks || !m_links)
            return nullptr;
        const double cx = (w.x0 + w.x1) / 2;
        const double cy = (w.y0 + w.y1) / 2;
        for (const PageLink& link : *m_links)
            if (cx >= link.x0 && cx <= link.x1 && cy >= link.y0 && cy <= link.y1)
                return &link.url;
        return nullptr;
    }

    void closeLink()
    {
        if (!m_openUrl)
            return;
        insert(QString(QChar(kLinkEnd)), m_linkFormat);
        m_openUrl = nullptr;
    }

    const ConversionOptions& m_options;
    QTextDocument m_text;
    QTextCursor m_cursor;
    QTextCharFormat m_previous;
    bool m_first = true;
    QList<QByteArray> m_frames;
    QList<QByteArray> m_fields;
    const QList<PageLink>* m_links = nullptr;
    const QString* m_openUrl = nullptr;
    QTextCharFormat m_linkFormat;
    int m_pageNumber = 0;
    int m_pendingPageBreaks = 0;
    struct Held
    {
        const ArrangedPage* page;
        size_t block;
        int breaksBefore; // page breaks written before it
    };
    std::vector<Held> m_held;
    std::map<const ArrangedPage*, std::vector<Furniture>> m_furniture;
    mutable std::map<const ArrangedPage*, int> m_looks;
    static constexpr int kMaxLooks = 32;
    // The deepest first-line indent of a paragraph, in sizes.
    static constexpr double kMaxIndent = 3;
    // Where the last line written ends in the document.
    int m_lineEnd = 0;
    // The last block of text flow written, where a paragraph may go on.
    struct Tail
    {
        const ArrangedPage* page = nullptr;
        size_t block = 0;
        int number = 0; // of the page
        double columnRight = 0;
    } m_tail;
};

// Opens with each split of "user,owner" at a comma (a password may hold a
// comma itself); the first that unlocks the document wins.
std::unique_ptr<poppler::document> openDocument(const QString& path, const QString& passwords, bool* locked,
                                                QPair<QString, QString>* opened)
{
    QList<QPair<QString, QString>> candidates;
    for (qsizetype i = passwords.indexOf(QLatin1Char(',')); i >= 0; i = passwords.indexOf(QLatin1Char(','), i + 1))
        candidates.append({passwords.left(i), passwords.mid(i + 1)});
    if (candidates.isEmpty())
        candidates.append({passwords, QString()});
    const std::string file = QFile::encodeName(path).toStdString();
    *locked = false;
    for (const auto& [user, owner] : candidates) {
        const std::string u = qrmpdf::pdfPassword(user.toStdString());
        const std::string o = qrmpdf::pdfPassword(owner.toStdString());
        std::unique_ptr<poppler::document> doc = qrmpdf::loadDocument(file, o, u);
        if (!doc)
            return nullptr;
        if (doc->is_locked())
            doc->unlock(o, u);
        if (!doc->is_locked()) {
            *opened = {user, owner};
            return doc;
        }
        *locked = true;
    }
    return nullptr;
}

// The web links of pages from..to (from 1), read through poppler's Qt
// interface, which gives the link annotations that its C++ interface
// does not; one list per page, areas in points with y down.
std::vector<QList<PageLink>> linksOf(const QString& path, const QPair<QString, QString>& passwords, int from, int to)
{
    std::vector<QList<PageLink>> links(static_cast<size_t>(to - from + 1));
    const auto cut = [](const QString& password) {
        return QByteArray::fromStdString(qrmpdf::pdfPassword(password.toStdString()));
    };
    const std::unique_ptr<Poppler::Document> doc =
        Poppler::Document::load(path, cut(passwords.second), cut(passwords.first));
    if (!doc || doc->isLocked())
        return links;
    for (int n = from; n <= to; ++n) {
        const std::unique_ptr<Poppler::Page> page = doc->page(n - 1);
        if (!page)
            continue;
        const QSizeF size = page->pageSizeF();
        for (const std::unique_ptr<Poppler::Link>& link : page->links()) {
            if (link->linkType() != Poppler::Link::Browse)
                continue;
            const QRectF area = link->linkArea().normalized();
            PageLink l;
            l.url = static_cast<const Poppler::LinkBrowse&>(*link).url();
            l.x0 = area.left() * size.width();
            l.x1 = area.right() * size.width();
            l.y0 = area.top() * size.height();
            l.y1 = area.bottom() * size.height();
            if (!l.url.isEmpty())
                links[static_cast<size_t>(n - from)].append(l);
        }
    }
    return links;
}

} // namespace

bool parseOptionsXml(const QString& xml, ConversionOptions* options)
{
    if (!xml.contains(QLatin1String("<conversion>")) || !xml.contains(QLatin1String("<options>")))
        return false;
    static const QRegularExpression element(
        QStringLiteral("<(bool|numeric|string)\\s+name\\s*=\\s*\"([^\"]*)\"\\s+value\\s*=\\s*\"([^\"]*)\"\\s*/>"));
    ConversionOptions o = *options;
    for (auto it = element.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(2);
        const QString value = xmlUnescaped(m.captured(3));
        const bool flag = value.trimmed() != QLatin1String("0") && !value.trimmed().isEmpty();
        const int number = value.trimmed().toInt();
        const std::pair<const char*, bool*> flags[] = {
            {"MergeParagraph", &o.mergeParagraph},
            {"MergeText", &o.mergeText},
            {"PreserveTextPosition", &o.preserveTextPosition},
            {"ShrinkFonts", &o.shrinkFonts},
            {"AdjustFontNames", &o.adjustFontNames},
            {"bBCLAdjustSpacing", &o.adjustSpacing},
            {"ExtractText", &o.extractText},
            {"ExtractImages", &o.extractImages},
            {"ExtractHyperlinks", &o.extractHyperlinks},
            {"UsingPageRange", &o.usingPageRange},
            {"DetectHeader", &o.detectHeader},
        };
        const std::pair<const char*, int*> numbers[] = {
            {"ImageFormat", &o.imageFormat},
            {"JpegQuality", &o.jpegQuality},
            {"PageFrom", &o.pageFrom},
            {"PageTo", &o.pageTo},
            {"ConversionMethod", &o.conversionMethod},
            {"DocumentType", &o.documentType},
        };
        for (const auto& [key, target] : flags)
            if (name == QLatin1String(key))
                *target = flag;
        for (const auto& [key, target] : numbers)
            if (name == QLatin1String(key))
                *target = number;
        if (name == QLatin1String("Passwords"))
            o.passwords = value;
    }
    *options = o;
    return true;
}

PdfRtfConverter::PdfRtfConverter(QObject* parent)
    : QObject(parent)
{}

short PdfRtfConverter::SetOptionsXML(const QString& xml)
{
    return parseOptionsXml(xml, &m_options) ? 0 : 1;
}

void PdfRtfConverter::ResetConverter()
{
    m_options = ConversionOptions();
}

int PdfRtfConverter::ConvertToRTF(const QString& inputFile, const QString& outputFile, const QVariant&)
{
    // The files this call reads are its run's: none of them is written over.
    const platform::readfiles::RunScope run;
    const QString in = inputFile.trimmed();
    const QString out = outputFile.trimmed();
    if (in.isEmpty() || out.isEmpty() || !QFileInfo(in).isFile() || !QFileInfo(QFileInfo(out).absolutePath()).isDir())
        return PDFRTF_BAD_FILE_NAMES;
    platform::readfiles::record(QFile::encodeName(in).constData());

    bool locked = false;
    QPair<QString, QString> passwords;
    const std::unique_ptr<poppler::document> doc = openDocument(in, m_options.passwords, &locked, &passwords);
    if (!doc)
        return locked ? PDFRTF_NO_OPEN_PERMISSION : PDFRTF_CONVERSION_ERROR;
    if (!doc->has_permission(poppler::perm_copy))
        return PDFRTF_NO_COPY_PERMISSION;
    const int pages = doc->pages();
    int from = 1;
    int to = pages;
    if (m_options.usingPageRange) {
        from = m_options.pageFrom;
        to = m_options.pageTo;
    }
    if (pages <= 0 || from < 1 || to < from || to > pages)
        return PDFRTF_BAD_PAGE_RANGE;

    std::vector<ArrangedPage> arranged;
    arranged.reserve(static_cast<size_t>(to - from + 1));
    const qrmpdf::LayoutSettings layout;
    const int documentType = m_options.documentType;
    for (int n = from; n <= to; ++n) {
        ArrangedPage page;
        if (m_options.extractText) {
            qrmpdf::PageText words = qrmpdf::pageWords(*doc, n - 1);
            page.height = words.height;
            page.width = pageWidthOf(*doc, n - 1);
            page.layout = qrmpdf::layoutPage(std::move(words.words), page.height, layout);
            // Text in columns is read column by column whatever the
            // layout; a page without columns is read top down as one.
            if (documentType == kPleading || (documentType == kSingleColumn && !page.layout.columns))
                orderTopDown(page.layout);
            if (documentType == kPleading)
                dropMarginNumbers(page.layout);
            if (methodOf(m_options) != kPreserveLayout && methodOf(m_options) != kTextBoxes)
                attachDropCaps(page.layout);
        }
        arranged.push_back(std::move(page));
        Q_EMIT OnProgress(n - from + 1, to - from + 1);
    }
    if (m_options.detectHeader && methodOf(m_options) == kPreserveLayout)
        dropRepeatedHeadersAndFooters(arranged);
    // Text Flow: running heads, footers and page numbers go after the
    // text, so a paragraph that crosses a page or column reads whole and
    // they stand at the same place whatever moved.
    const bool flow = methodOf(m_options) != kPreserveLayout && methodOf(m_options) != kTextBoxes;
    if (flow)
        setAsideRunningFurniture(arranged);
    for (ArrangedPage& page : arranged)
        measurePage(page);
    noteDocumentColumns(arranged);

    const std::vector<QList<PageLink>> links = m_options.extractText && m_options.extractHyperlinks
                                                   ? linksOf(in, passwords, from, to)
                                                   : std::vector<QList<PageLink>>();
    RichTextBuilder builder(m_options);
    const QList<PageLink> none;
    for (size_t i = 0; i < arranged.size(); ++i) {
        if (i > 0)
            builder.endPage();
        builder.page(arranged[i], i < links.size() ? links[i] : none);
    }
    if (flow)
        builder.furniture(arranged);
    QByteArray rtf = builder.rtf();
    // Written whole or not at all: a failed conversion leaves no part file.
    // An output that is the PDF itself, under any of its names, is refused.
    int failure = 0;
    if (!platform::safesave::saveWhole(out, rtf, nullptr, &failure))
        return failure == platform::readfiles::kTargetIsInput ? PDFRTF_BAD_FILE_NAMES : PDFRTF_CONVERSION_ERROR;
    return PDFRTF_OK;
}

} // namespace platform::pdfrtf
