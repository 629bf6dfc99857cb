// Random layouts made by LibreOffice (tests/data/pdfrandom, made by
// tools/make-pdf-random.py): one to four columns 0.3 to 1 cm apart,
// running heads, footers with page numbers, footnotes, tables, lists,
// headings, line spacing from single to double and drop caps over two or
// three pages. In each pair the second file has one word put before k
// paragraphs. Converted by the PDF-to-RTF converter under both document
// layouts with the window's defaults and compared paragraph by
// paragraph, the pair differs in exactly k paragraphs, each the whole
// paragraph before and after with the word in front. The layouts still
// read otherwise are listed below (and in docs/leafmorph.md) with the
// reason; the list is exact, so one that comes right is taken off it.
#include "platform/pdfrtf/pdfrtfconverter.h"
#include "platform/rtf/rtfreader.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using platform::pdfrtf::PdfRtfConverter;

// The layouts still misread, by number; see docs/leafmorph.md.
const std::set<QString> kStillMisread = {
    // The top row of four narrow columns read across, so the paragraphs
    // going on there are not joined.
    QStringLiteral("019"),
    QStringLiteral("020"),
    QStringLiteral("027"),
    // A paragraph whose last line happens to reach the column's edge at
    // the foot of a page is joined to the next page's first paragraph.
    QStringLiteral("016"),
    // A paragraph crossing a column or page break is joined in one file
    // and not in the other, next to footnotes, a table, a list or at one
    // and a half or double spacing.
    QStringLiteral("011"),
    QStringLiteral("018"),
    QStringLiteral("040"),
    QStringLiteral("041"),
    QStringLiteral("050"),
    QStringLiteral("058"),
    QStringLiteral("062"),
    QStringLiteral("063"),
    QStringLiteral("069"),
    QStringLiteral("080"),
    QStringLiteral("081"),
    QStringLiteral("083"),
    QStringLiteral("099"),
    QStringLiteral("100"),
};

QStringList paragraphsOf(const QString& pdf, int documentType, const QString& rtf)
{
    PdfRtfConverter converter;
    EXPECT_EQ(converter.SetOptionsXML(QStringLiteral("<conversion><options><numeric name=\"DocumentType\" "
                                                     "value=\"%1\"/></options></conversion>")
                                          .arg(documentType)),
              0);
    EXPECT_EQ(converter.ConvertToRTF(pdf, rtf, QVariant()), 0) << pdf.toStdString();
    QFile f(rtf);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QTextDocument doc;
    QTextCursor cursor(&doc);
    EXPECT_TRUE(RtfReader::read(f.readAll(), cursor));
    QStringList paragraphs;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        if (!b.text().isEmpty())
            paragraphs << b.text();
    return paragraphs;
}

// Why the comparison of a and b is not k whole paragraphs with the words
// in front; empty when it is.
QString misreading(const QStringList& a, const QStringList& b, const QStringList& words)
{
    // The longest common subsequence, then each run of unmatched
    // paragraphs as one entry.
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    std::vector<std::vector<int>> lcs(size_t(n + 1), std::vector<int>(size_t(m + 1), 0));
    for (qsizetype i = n - 1; i >= 0; --i)
        for (qsizetype j = m - 1; j >= 0; --j)
            lcs[size_t(i)][size_t(j)] = a[i] == b[j]
                                            ? lcs[size_t(i + 1)][size_t(j + 1)] + 1
                                            : std::max(lcs[size_t(i + 1)][size_t(j)], lcs[size_t(i)][size_t(j + 1)]);
    const QRegularExpression lineEndHyphen(QStringLiteral("(\\w)- (\\w)"));
    QStringList inserted;
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a[i] == b[j]) {
            ++i, ++j;
            continue;
        }
        QStringList before;
        QStringList after;
        while (i < n || j < m) {
            if (i < n && j < m && a[i] == b[j])
                break;
            if (j < m && (i == n || lcs[size_t(i)][size_t(j + 1)] >= lcs[size_t(i + 1)][size_t(j)]))
                after << b[j++];
            else
                before << a[i++];
        }
        if (before.size() != after.size())
            return QStringLiteral("an entry of %1 paragraphs for %2").arg(before.size()).arg(after.size());
        for (qsizetype k = 0; k < before.size(); ++k) {
            QString was = before[k];
            QString now = after[k];
            was.replace(lineEndHyphen, QStringLiteral("\\1\\2"));
            now.replace(lineEndHyphen, QStringLiteral("\\1\\2"));
            const QString word = now.section(QLatin1Char(' '), 0, 0);
            if (now != word + QLatin1Char(' ') + was)
                return QStringLiteral("not whole: ") + after[k].left(60);
            inserted << word;
        }
    }
    if (inserted != words)
        return QStringLiteral("words ") + inserted.join(QLatin1Char(','));
    return QString();
}

TEST(PdfRandom, EachInsertedWordIsOneWholeParagraphByBothLayouts)
{
    const QString folder = QStringLiteral(KESTRANE_TEST_DATA "/pdfrandom/");
    QFile list(folder + QStringLiteral("layouts.txt"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly)) << "tools/make-pdf-random.py makes the layouts";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString rtf = dir.filePath(QStringLiteral("layout.rtf"));
    int layouts = 0;
    std::set<QString> misread;
    while (!list.atEnd()) {
        const QString line = QString::fromUtf8(list.readLine()).trimmed();
        if (line.isEmpty())
            continue;
        const QStringList fields = line.section(QLatin1Char('|'), 0, 0).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        ASSERT_EQ(fields.size(), 3) << line.toStdString();
        const QString name = fields[0];
        const QStringList words = fields[2].split(QLatin1Char(','));
        ASSERT_EQ(words.size(), fields[1].toInt()) << line.toStdString();
        ++layouts;
        for (const int type : {1, 2}) {
            const QString why = misreading(paragraphsOf(folder + name + QStringLiteral("-a.pdf"), type, rtf),
                                           paragraphsOf(folder + name + QStringLiteral("-b.pdf"), type, rtf), words);
            if (why.isEmpty())
                continue;
            misread.insert(name);
            EXPECT_TRUE(kStillMisread.count(name))
                << name.toStdString() << " by document layout " << type << ": " << why.toStdString() << " ("
                << line.section(QLatin1Char('|'), 1).trimmed().toStdString() << ")";
            break;
        }
    }
    EXPECT_EQ(layouts, 100);
    for (const QString& name : kStillMisread)
        EXPECT_TRUE(misread.count(name)) << name.toStdString() << " reads right now: take it off the list";
}

} // namespace
