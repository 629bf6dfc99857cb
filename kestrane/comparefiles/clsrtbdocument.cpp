#include "kestrane/comparefiles/clsrtbdocument.h"

#include "kestrane/comparefiles/selectionformat.h"
#include "kestrane/documents/linefile.h"

#include "platform/core/ui.h"
#include "platform/ui/busycursor.h"
#include "platform/ui/richedit.h"

#include <QApplication>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextDocument>
#include <QThread>

#include <algorithm>
#include <stdexcept>

namespace {

constexpr QChar kLF(0x0A);
constexpr int kLoadAttempts = 120;
constexpr int kLoadPauseMs = 500;

void sleepOnThisThread(int ms)
{
    QThread::msleep(ms);
}

int loadIntoBox(RichEdit* box, const QString& path, int fileType)
{
    return box->LoadFile(path, fileType);
}

clsRTBDocument::RetryWait& retryWait()
{
    static clsRTBDocument::RetryWait wait = sleepOnThisThread;
    return wait;
}

clsRTBDocument::FileLoader& fileLoader()
{
    static clsRTBDocument::FileLoader loader = loadIntoBox;
    return loader;
}

} // namespace

void clsRTBDocument::setRetryWait(RetryWait wait)
{
    retryWait() = wait ? std::move(wait) : RetryWait(sleepOnThisThread);
}

void clsRTBDocument::setFileLoader(FileLoader loader)
{
    fileLoader() = loader ? std::move(loader) : FileLoader(loadIntoBox);
}

void clsRTBDocument::Setup(RichEdit* rtbRichTextBox)
{
    m_rtb = rtbRichTextBox;
    m_clnParagraphs.emplace();
}

bool clsRTBDocument::hasParagraph(qint32 lParagraph) const
{
    return m_clnParagraphs && lParagraph >= 1 && lParagraph <= qint32(m_clnParagraphs->size());
}

const clsParagraph& clsRTBDocument::paragraph(qint32 lParagraph) const
{
    if (!m_clnParagraphs || lParagraph < 1 || lParagraph > qint32(m_clnParagraphs->size()))
        throw std::out_of_range("paragraph number outside the index");
    return (*m_clnParagraphs)[lParagraph - 1];
}

clsParagraph& clsRTBDocument::paragraph(qint32 lParagraph)
{
    return const_cast<clsParagraph&>(std::as_const(*this).paragraph(lParagraph));
}

bool clsRTBDocument::bIsValidSelection(qint32 ParagraphStart, qint32 ParagraphEnd) const
{
    if (ParagraphStart >= 0 && ParagraphStart <= lParagraphCount && ParagraphEnd >= 0
        && ParagraphEnd <= lParagraphCount)
        return true;
    QApplication::beep();
    return false;
}

// A selection that ends with a line feed gives it up and keeps the carriage
// return before it.
void clsRTBDocument::trimClosingLineFeed()
{
    const qint32 length = m_rtb->SelLength();
    if (length <= 0)
        return;
    const QString text = m_rtb->Text();
    const qint32 last = m_rtb->SelStart() + length - 1;
    if (last < text.size() && text.at(last) == kLF) {
        m_rtb->setSelLength(0);
        m_rtb->setSelLength(length - 1);
    }
}

void clsRTBDocument::SelectParagraphs(qint32 ParagraphStart, qint32 ParagraphEnd, bool bIncludeLF)
{
    if (!bIsValidSelection(ParagraphStart, ParagraphEnd)) {
        m_rtb->setSelLength(0);
        return;
    }
    qint32 start = 0;
    qint32 wanted = 0;
    // A number outside the index (stale for this box) leaves what is set,
    // and the steps go on with it.
    if (ParagraphStart == 0) {
        if (ParagraphEnd == 0)
            wanted = 1;
        else if (hasParagraph(ParagraphEnd))
            wanted = paragraph(ParagraphEnd).LastChar();
    } else if (hasParagraph(ParagraphStart)) {
        start = paragraph(ParagraphStart).FirstChar();
        if (hasParagraph(ParagraphEnd))
            wanted = paragraph(ParagraphEnd).LastChar() - start;
    }
    m_rtb->setSelStart(start);
    m_rtb->setSelLength(wanted);
    if (m_rtb->SelLength() != wanted) {
        // The last paragraph is indexed as if a break followed it, so a range
        // ending there always runs past the text. Taking the text up to its
        // end keeps a final paragraph without a break in the comparison;
        // any other shortfall (a reversed range) selects nothing.
        const bool clippedAtEnd = ParagraphEnd == lParagraphCount && wanted > 0 && m_rtb->SelStart() == start
                                  && start + m_rtb->SelLength() == m_rtb->textLength();
        if (!clippedAtEnd) {
            m_rtb->setSelLength(0);
            return;
        }
    }
    if (!bIncludeLF)
        trimClosingLineFeed();
}

void clsRTBDocument::SelectAllTextBetween(qint32 ParagraphStart, qint32 ParagraphEnd, bool bIncludeLF)
{
    if (bIsValidSelection(ParagraphStart, ParagraphEnd)) {
        if (ParagraphStart == 0) {
            m_rtb->setSelStart(0);
            m_rtb->setSelLength(ParagraphEnd == 0 ? 1 : GetLastCharLocationOfParagraph(ParagraphEnd));
        } else if (ParagraphStart < lParagraphCount) {
            const qint32 from = GetLastCharLocationOfParagraph(ParagraphStart);
            m_rtb->setSelStart(from);
            m_rtb->setSelLength(GetFirstCharLocationOfParagraph(ParagraphEnd) - from);
        } else {
            m_rtb->setSelStart(GetLastCharLocationOfParagraph(ParagraphStart) - 2);
            m_rtb->setSelLength(2);
        }
        if (!bIncludeLF)
            trimClosingLineFeed();
        return;
    }
    if (ParagraphEnd > lParagraphCount) {
        const qint32 from = GetLastCharLocationOfParagraph(ParagraphStart);
        m_rtb->setSelStart(from);
        m_rtb->setSelLength(m_rtb->textLength() - from);
    }
}

void clsRTBDocument::ColorizeParagraphs(qint32 ParagraphStart, qint32 ParagraphEnd, quint32 lFontColor,
                                        quint32 lBackColor, bool bBold, bool bUnderline, bool bStrikeThrough,
                                        bool bItalic)
{
    SelectParagraphs(ParagraphStart, ParagraphEnd, true);
    if (m_rtb->SelLength() == 0)
        return;
    comparefiles::formatSelection(m_rtb, lFontColor, lBackColor, bBold, bUnderline, bStrikeThrough, bItalic);
}

void clsRTBDocument::ColorizeAll(quint32 lFontColor, quint32 lBackgroundColor, bool bBold, bool bUnderline,
                                 bool bStrikeThrough, bool bItalic)
{
    m_rtb->SelectAll();
    comparefiles::formatSelection(m_rtb, lFontColor, lBackgroundColor, bBold, bUnderline, bStrikeThrough, bItalic);
}

namespace {

// The format a font change gives every run of a text.
RichCharFormat fontFormat(const QString& sFont, double dFontSize)
{
    RichCharFormat format;
    if (!sFont.isEmpty()) {
        format.dwMask |= RichEdit::CFM_FACE;
        format.szFaceName = sFont;
    }
    if (dFontSize != 0) {
        format.dwMask |= RichEdit::CFM_SIZE;
        format.yHeight = qRound(dFontSize * 20);
    }
    return format;
}

// Whether the text of a box would stay as it is under the format: every
// run holds its face and size already. An empty text takes the format as
// the one new typing takes.
bool textHolds(const RichEdit& box, const RichCharFormat& format)
{
    if (format.dwMask == 0)
        return true;
    if (box.textLength() == 0)
        return false;
    const QStringList face{format.szFaceName};
    const double points = format.yHeight / 20.0;
    const QTextDocument& doc = *box.document();
    // Runs share a handful of formats: each is looked at once in a row.
    int held = -1;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormatIndex() == held)
                continue;
            held = it.fragment().charFormatIndex();
            const QTextCharFormat f = it.fragment().charFormat();
            if ((format.dwMask & RichEdit::CFM_FACE) && f.fontFamilies().toStringList() != face)
                return false;
            if ((format.dwMask & RichEdit::CFM_SIZE) && format.yHeight > 0
                && (!f.hasProperty(QTextFormat::FontPointSize) || f.fontPointSize() != points))
                return false;
        }
    }
    return true;
}

// Whether the box and its document have the face and size as their font
// already, as setting them would leave it.
bool boxHolds(const RichEdit& box, const QString& sFont, double dFontSize)
{
    const QFont current = box.document()->defaultFont();
    QFont f = current;
    if (!sFont.isEmpty())
        f.setFamilies(QStringList{sFont});
    if (dFontSize > 0)
        f.setPointSizeF(dFontSize);
    return f == current && f == box.font() && box.testAttribute(Qt::WA_SetFont);
}

} // namespace

void clsRTBDocument::ChangeFontAll(const QString& sFont, double dFontSize)
{
    // Face and size go into the text in one pass over its runs. A text or
    // a box holding them already is left as it is, its layout too.
    // (A shown box selecting all of a text it has not laid out yet would
    // lay out all of it to show the selection's end.)
    const RichCharFormat format = fontFormat(sFont, dFontSize);
    const bool boxDone = boxHolds(*m_rtb, sFont, dFontSize);
    if (!textHolds(*m_rtb, format)) {
        m_rtb->SelectAll();
        m_rtb->setSelCharFormat(format);
    }
    if (!boxDone) {
        if (!sFont.isEmpty())
            m_rtb->setFontName(sFont);
        if (dFontSize != 0)
            m_rtb->setFontSize(dFontSize);
    }
    m_rtb->setSelStart(0);
}

qint32 clsRTBDocument::GetFirstCharLocationOfParagraph(qint32 lParagraph) const
{
    return paragraph(lParagraph).FirstChar();
}

qint32 clsRTBDocument::GetLastCharLocationOfParagraph(qint32 lParagraph) const
{
    return paragraph(lParagraph).LastChar();
}

void clsRTBDocument::SetLastCharLocationOfParagraph(qint32 lParagraph, qint32 lPosition)
{
    paragraph(lParagraph).setLastChar(lPosition);
}

void clsRTBDocument::moveParagraph(qint32 lParagraph, qint32 lDelta)
{
    clsParagraph& par = paragraph(lParagraph);
    par.setFirstChar(par.FirstChar() + lDelta);
    par.setLastChar(par.LastChar() + lDelta);
}

void clsRTBDocument::Clear()
{
    m_rtb->setTextRTF(QString());
}

void clsRTBDocument::SelectAll()
{
    m_rtb->SelectAll();
}

void clsRTBDocument::Cut()
{
    m_rtb->Cut();
}

void clsRTBDocument::Copy()
{
    m_rtb->Copy();
}

void clsRTBDocument::Paste()
{
    m_rtb->Paste();
}

void clsRTBDocument::Undo()
{
    m_rtb->Undo();
}

void clsRTBDocument::SetCursorAt(qint32 lParagraphNum)
{
    // On the line feed, so that text inserted there ends the paragraph.
    if (lParagraphNum > 0)
        m_rtb->setSelStart(GetLastCharLocationOfParagraph(lParagraphNum) - 1);
    else
        m_rtb->setSelStart(GetFirstCharLocationOfParagraph(1));
}

bool clsRTBDocument::ParagraphCollectionCreate()
{
    QString text = m_rtb->Text();
    if (text.contains(QStringLiteral("\r\r"))) {
        // Each pair of carriage returns is taken out where it stands, from the
        // last to the first so earlier positions hold; writing the stripped
        // plain text back would throw away the document's formatting.
        std::vector<qsizetype> pairs;
        for (qsizetype at = text.indexOf(QStringLiteral("\r\r")); at >= 0;
             at = text.indexOf(QStringLiteral("\r\r"), at + 2))
            pairs.push_back(at);
        for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) {
            m_rtb->setSelStart(qint32(*it));
            m_rtb->setSelLength(2);
            m_rtb->setSelText(QString());
        }
        m_rtb->setSelStart(0);
    }

    ParagraphCollectionEmpty();
    text = m_rtb->Text();
    const qint32 length = qint32(text.size());
    qint32 start = 0;
    for (qsizetype lf = text.indexOf(kLF); lf >= 0; lf = text.indexOf(kLF, lf + 1)) {
        const qint32 end = qint32(lf) + 1;
        m_clnParagraphs->emplace_back(start, end);
        start = end;
    }
    m_clnParagraphs->emplace_back(start, length + 2);
    lParagraphCount = qint32(m_clnParagraphs->size());
    m_alDelta.assign(size_t(lParagraphCount) + 1, 0);
    return true;
}

void clsRTBDocument::ParagraphCollectionAdjustmentAddDelta(qint32 lParagraphToBeginWith, qint32 lDelta)
{
    if (lParagraphToBeginWith < 1)
        throw std::out_of_range("paragraph number below 1");
    if (lParagraphToBeginWith < lParagraphCount && size_t(lParagraphToBeginWith) < m_alDelta.size())
        m_alDelta[lParagraphToBeginWith] = lDelta;
}

void clsRTBDocument::ParagraphCollectionAdjust()
{
    qint64 sum = 0;
    for (size_t k = 1; k < m_alDelta.size(); ++k)
        sum += m_alDelta[k];
    for (qint32 p = lParagraphCount; p >= 1; --p) {
        clsParagraph& par = paragraph(p);
        par.setFirstChar(qint32(par.FirstChar() + sum));
        par.setLastChar(qint32(par.LastChar() + sum));
        if (size_t(p) < m_alDelta.size())
            sum -= m_alDelta[p];
    }
}

void clsRTBDocument::copyIndexFrom(const clsRTBDocument& other)
{
    m_clnParagraphs = other.m_clnParagraphs ? other.m_clnParagraphs : std::vector<clsParagraph>();
    lParagraphCount = qint32(m_clnParagraphs->size());
    m_alDelta.assign(size_t(lParagraphCount) + 1, 0);
}

bool clsRTBDocument::indexFromGrownCopy(const clsRTBDocument& other, std::vector<qint32> grownParagraphs)
{
    if (!other.m_clnParagraphs || other.m_clnParagraphs->empty() || !m_rtb)
        return false;
    const std::vector<clsParagraph>& source = *other.m_clnParagraphs;
    std::sort(grownParagraphs.begin(), grownParagraphs.end());
    const auto count = qint32(source.size());
    if (std::adjacent_find(grownParagraphs.begin(), grownParagraphs.end()) != grownParagraphs.end()
        || (!grownParagraphs.empty() && (grownParagraphs.front() < 1 || grownParagraphs.back() > count)))
        return false;
    if (count != m_rtb->document()->blockCount())
        return false;
    std::vector<clsParagraph> index;
    index.reserve(source.size());
    qint32 shift = 0;
    auto grown = grownParagraphs.cbegin();
    for (qint32 p = 1; p <= count; ++p) {
        const clsParagraph& from = source[size_t(p - 1)];
        const qint32 first = from.FirstChar() + shift;
        if (grown != grownParagraphs.cend() && *grown == p) {
            ++shift;
            ++grown;
        }
        index.emplace_back(first, from.LastChar() + shift);
    }
    // Each paragraph spans its block of this box's text, its characters
    // and a break of two (the last one ends two past the text, as if a
    // break followed it): an index the other box's text has outgrown since
    // it was made does not.
    qint32 at = 0;
    QTextBlock block = m_rtb->document()->begin();
    for (const clsParagraph& par : index) {
        if (par.FirstChar() != at || par.LastChar() - at != block.length() + 1)
            return false;
        at = par.LastChar();
        block = block.next();
    }
    m_clnParagraphs = std::move(index);
    lParagraphCount = count;
    m_alDelta.assign(size_t(lParagraphCount) + 1, 0);
    return true;
}

void clsRTBDocument::ParagraphCollectionEmpty()
{
    m_clnParagraphs.emplace();
}

void clsRTBDocument::LoadFile(const QString& sFile)
{
    LoadFile2(sFile, QVariant());
}

void clsRTBDocument::LoadFile2(const QString& sFile, const QVariant& vFileType)
{
    if (!QFileInfo(sFile).isFile())
        return;
    const int fileType = vFileType.isValid() ? vFileType.toInt() : int(RichEdit::rtfAuto);
    platform::BusyCursor busy;
    for (int attempt = 1;; ++attempt) {
        const int err = fileLoader()(m_rtb, sFile, fileType);
        if (err == 0)
            return;
        // The file may still be held by the program that wrote it.
        if (err == RichEdit::ErrPathFileAccess && attempt < kLoadAttempts) {
            retryWait()(kLoadPauseMs);
            continue;
        }
        busy.clear();
        platform::ui::message(QStringLiteral("(%1) %2").arg(err).arg(m_rtb->lastErrorDescription()),
                              QCoreApplication::applicationName(), platform::ui::Icon::Critical);
        return;
    }
}

void clsRTBDocument::GetEditStatus(qint32& lLine, qint32& lCol) const
{
    const qint32 s = m_rtb->SelStart();
    const qint32 incoming = lLine;
    lCol = m_rtb->lineFromChar(s) + 1;
    lLine = s + 1 - m_rtb->lineIndex(incoming - 1);
}

void clsRTBDocument::ScrollRTB(bool bUp)
{
    RichEdit::UpdateLock lock(m_rtb);
    const qint32 c = m_rtb->lineIndex(-1);
    const QString text = m_rtb->Text();
    const qint32 length = qint32(text.size());
    if (c < 0)
        return;
    if (bUp) {
        m_rtb->setSelStart(0);
        m_rtb->setSelLength(c);
        const qint32 p = qint32(text.left(c).lastIndexOf(kLF)) + 1; // 1-based, 0 = none
        if (p > 2) {
            const qint32 r = qint32(text.left(p - 2).lastIndexOf(kLF)) + 1;
            if (r > 0) {
                m_rtb->setSelStart(r);
                m_rtb->setSelLength(1);
            }
        }
        return;
    }
    m_rtb->setSelStart(c);
    if (length - c > 0) {
        m_rtb->setSelLength(length - c);
        const qint32 p = qint32(text.indexOf(kLF, c)) - c + 1; // 1-based within the selection
        if (p > 0) {
            m_rtb->setSelStart(c + p);
            m_rtb->setSelLength(1);
        }
    }
}

int clsRTBDocument::FindAndReplaceString(const QString& sFindString, const QString& sReplaceString, bool bCaseSensitive)
{
    const QString text = m_rtb->Text();
    if (text.isEmpty() || sFindString.isEmpty())
        return 0;
    // Characters without case (a soft hyphen, punctuation, digits) match
    // the same either way; the exact search is the cheaper one.
    const bool caseless = std::all_of(sFindString.cbegin(), sFindString.cend(), [](QChar c) {
        switch (c.category()) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Space:
        case QChar::Number_DecimalDigit:
        case QChar::Punctuation_Connector:
        case QChar::Punctuation_Dash:
        case QChar::Punctuation_Open:
        case QChar::Punctuation_Close:
        case QChar::Punctuation_InitialQuote:
        case QChar::Punctuation_FinalQuote:
        case QChar::Punctuation_Other: return true;
        default: return false;
        }
    });
    const Qt::CaseSensitivity cs = bCaseSensitive || caseless ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const qint32 findLength = qint32(sFindString.size());
    int count = 0;
    // Backwards, so each replacement leaves the earlier hits where they were
    // and a replacement holding the search text is never searched again.
    qint32 n = qint32(text.size());
    while (n >= findLength) {
        const qsizetype at = text.lastIndexOf(sFindString, n - findLength, cs);
        if (at < 0)
            break;
        m_rtb->setSelStart(qint32(at));
        m_rtb->setSelLength(findLength);
        m_rtb->setSelText(sReplaceString);
        ++count;
        n = qint32(at);
    }
    return count;
}

bool clsRTBDocument::SaveAsLineFile(const QString& sFileName) const
{
    return comparefiles::writeLineFile(sFileName, m_rtb->Text() + QStringLiteral("\r\n"));
}

bool clsRTBDocument::SaveAsLineFileNew(const QString& sFileName)
{
    QString lines;
    for (qint32 k = 1; k <= lParagraphCount; ++k) {
        SelectParagraphs(k, k, false);
        lines += m_rtb->SelText();
        lines += QStringLiteral("\r\n");
    }
    return comparefiles::writeLineFile(sFileName, lines);
}
