// The PDF-to-RTF converter: options, opening with the "user,owner"
// passwords, the page range, and the document built page by page into a
// QTextDocument that platform/rtf writes.
#include "platform/pdfrtf/pdfrtfconverter.h"

#include "platform/core/safesave.h"
#include "platform/qrmpdf/pdfdocument.h"
#include "platform/qrmpdf/pdflayout.h"
#include "platform/rtf/rtfwriter.h"

#include <poppler-document.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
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

// A block holds the lines the page layout keeps together, which may be
// several paragraphs set with an empty line between them; a gap above a
// line of more than about half its text's height starts a new paragraph.
bool startsParagraph(const qrmpdf::Line& above, const qrmpdf::Line& line)
{
    const double size = std::max(above.fontSize, line.fontSize);
    return size > 0 && line.y0 - above.y1 > 0.6 * size;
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

QTextCharFormat formatOf(const qrmpdf::Word& w, bool adjustNames)
{
    const FontStyle style = fontStyleOf(w.fontName, adjustNames);
    QTextCharFormat f;
    f.setFontFamilies({style.family});
    if (w.fontSize > 0)
        f.setFontPointSize(std::max(1.0, std::round(w.fontSize * 2) / 2));
    f.setFontWeight(style.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(style.italic);
    return f;
}

QString textOf(const std::string& utf8)
{
    QString t = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    t.replace(QChar(kPageMark), QChar(0xFFFD));
    return t;
}

// Opens with each split of "user,owner" at a comma (a password may hold a
// comma itself); the first that unlocks the document wins.
std::unique_ptr<poppler::document> openDocument(const QString& path, const QString& passwords, bool* locked)
{
    QList<QPair<QString, QString>> candidates;
    for (qsizetype i = passwords.indexOf(QLatin1Char(',')); i >= 0; i = passwords.indexOf(QLatin1Char(','), i + 1))
        candidates.append({passwords.left(i), passwords.mid(i + 1)});
    if (candidates.isEmpty())
        candidates.append({passwords, QString()});
    const std::string file = QFile::encodeName(path).toStdString();
    *locked = false;
    for (const auto& [user, owner] : candidates) {
        const std::string u = user.toStdString();
        const std::string o = owner.toStdString();
        std::unique_ptr<poppler::document> doc = qrmpdf::loadDocument(file, o, u);
        if (!doc)
            return nullptr;
        if (doc->is_locked())
            doc->unlock(o, u);
        if (!doc->is_locked())
            return doc;
        *locked = true;
    }
    return nullptr;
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
    const QString in = inputFile.trimmed();
    const QString out = outputFile.trimmed();
    if (in.isEmpty() || out.isEmpty() || !QFileInfo(in).isFile() || !QFileInfo(QFileInfo(out).absolutePath()).isDir())
        return PDFRTF_BAD_FILE_NAMES;

    bool locked = false;
    const std::unique_ptr<poppler::document> doc = openDocument(in, m_options.passwords, &locked);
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

    QTextDocument text;
    QTextCursor cursor(&text);
    bool firstParagraph = true;
    const qrmpdf::LayoutSettings layout;
    QTextCharFormat previous;
    for (int n = from; n <= to; ++n) {
        if (n > from && !firstParagraph)
            cursor.insertText(QString(QChar(kPageMark)), previous);
        if (m_options.extractText) {
            const qrmpdf::PageText page = qrmpdf::pageWords(*doc, n - 1);
            for (const qrmpdf::Block& block : qrmpdf::layoutPage(page.words, page.height, layout).blocks) {
                if (!firstParagraph)
                    cursor.insertBlock();
                firstParagraph = false;
                const qrmpdf::Line* above = nullptr;
                for (const qrmpdf::Line& line : block.lines) {
                    if (above && startsParagraph(*above, line))
                        cursor.insertBlock();
                    else if (above)
                        cursor.insertText(m_options.mergeParagraph ? QStringLiteral(" ") : QString(QChar(0x2028)),
                                          previous);
                    above = &line;
                    for (const qrmpdf::LaidWord& lw : line.words) {
                        const QTextCharFormat f = formatOf(lw.word, m_options.adjustFontNames);
                        if (lw.blankBefore)
                            cursor.insertText(QStringLiteral(" "), previous);
                        cursor.insertText(textOf(lw.word.text), f);
                        previous = f;
                    }
                }
            }
        }
        Q_EMIT OnProgress(n - from + 1, to - from + 1);
    }

    QByteArray rtf = RtfWriter::writeDocument(text);
    rtf.replace(kPageMarkRtf + QByteArrayLiteral("\\par"), QByteArrayLiteral("\\page"));
    rtf.replace(kPageMarkRtf, QByteArrayLiteral("\\page "));
    // Written whole or not at all: a failed conversion leaves no part file.
    if (!platform::safesave::saveWhole(out, rtf))
        return PDFRTF_CONVERSION_ERROR;
    return PDFRTF_OK;
}

} // namespace platform::pdfrtf
