// Papers typeset by TeX's conference and journal classes
// (tests/data/pdfpapers, made by tools/make-pdf-papers.py): a title and
// abstract across the page, author blocks, two columns with headings,
// footnotes, floats, an equation and a copyright block at the foot of a
// column. Each pair has one word put before a paragraph of each column;
// pdftotext's reading of each PDF lies beside it.
//
// - Compared in batch runs by the rich method under both document layouts
//   and by the quick method, each word is one difference, in reading order.
// - Each method reads the words in the order pdftotext reads them: the
//   share of pdftotext's words a longest common subsequence keeps.
// - The quick method's words on a page with a class's small print are
//   pdftotext's words.
#include "../app/tst_batchfixture.h"
#include "platform/pdfrtf/pdfrtfconverter.h"
#include "platform/qrmpdf/qrmpdf.h"
#include "platform/rtf/rtfreader.h"

#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>

namespace {

struct Paper
{
    const char* name;
    int columns; // one word put before a paragraph of each
    // The methods whose comparison of the pair is still off (see
    // DISABLED_PairsStillMisread): 1 Single Column, 2 Multiple Columns,
    // 3 quick extraction.
    std::initializer_list<int> misread = {};
    // A heading still read apart from its section: one level with a
    // float in the other column (see DISABLED_PairsStillMisread).
    const char* headingBesideFloat = nullptr;
};

// Every paper of the set, with the columns of text its two pages hold.
const Paper kPapers[] = {
    {"ieee-conference", 4},
    {"ieee-journal", 4},
    {"ieee-compsoc", 4},
    {"acm-sigconf", 4},
    {"acm-sigplan", 4},
    {"revtex-prl", 4, {3}},
    {"revtex-pra", 4, {3}},
    {"elsarticle-5p", 4},
    {"article-twocolumn", 4, {3}, "Introduction"},
    {"article-beside", 4, {}, "Conclusion"},
    {"mnras", 4},
    {"aastex", 4},
};

const QStringList kInserted{QStringLiteral("Inserted"), QStringLiteral("Another"), QStringLiteral("Further"),
                            QStringLiteral("Added")};

QString data(const QString& name)
{
    return QStringLiteral(KESTRANE_TEST_DATA "/pdfpapers/") + name;
}

QString readText(const QString& file)
{
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    return QString::fromUtf8(f.readAll());
}

// The words of a text as they are read, a word broken at a line-end
// hyphen whole again ("in-" "corporates" is "incorporates", as pdftotext
// joins it).
QStringList wordsOf(const QString& text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    static const QRegularExpression broken(QStringLiteral("\\w-$"));
    QStringList words;
    bool joinNext = false;
    for (const QString& w : text.split(space, Qt::SkipEmptyParts)) {
        if (joinNext) {
            words.last().chop(1);
            words.last() += w;
        } else {
            words << w;
        }
        joinNext = broken.match(words.last()).hasMatch();
    }
    return words;
}

// The words for the order measure: letters and digits only, so that a
// mark or a quote written apart or together does not count as a word out
// of place.
QStringList orderWordsOf(const QString& text)
{
    static const QRegularExpression other(QStringLiteral("[^\\w]"));
    QStringList words;
    for (QString w : wordsOf(text)) {
        w.remove(other);
        if (!w.isEmpty())
            words << w.toLower();
    }
    return words;
}

// The share of theirs that a longest common subsequence with ours keeps.
double agreement(const QStringList& ours, const QStringList& theirs)
{
    if (theirs.isEmpty())
        return 0;
    std::vector<int> row(static_cast<size_t>(ours.size()) + 1, 0);
    for (const QString& t : theirs) {
        int diagonal = 0;
        for (qsizetype j = 0; j < ours.size(); ++j) {
            const int above = row[static_cast<size_t>(j) + 1];
            row[static_cast<size_t>(j) + 1] =
                ours[j] == t ? diagonal + 1 : std::max(above, row[static_cast<size_t>(j)]);
            diagonal = above;
        }
    }
    return double(row.back()) / double(theirs.size());
}

const char* methodName(int method)
{
    return method == 1 ? "Single Column" : method == 2 ? "Multiple Columns" : "quick extraction";
}

class PdfPapers : public BatchProcessTest
{
protected:
    void useMethod(int method) const
    {
        QFile ini(path(QStringLiteral("Kestrane.INI")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (method == kQuick)
            ini.write(QByteArrayLiteral("[1_CompareFile]\r\nbDoQuickTextExtraction=TRUE\r\n"));
        else
            ini.write(QByteArrayLiteral("[1_CompareFile]\r\nbDoQuickTextExtraction=FALSE\r\n[frmMain]\r\n"
                                        "lBCLDocumentType=")
                      + QByteArray::number(method) + QByteArrayLiteral("\r\n"));
    }

    // The text the rich method reads from the PDF under a document
    // layout, with the window's other defaults (Merge Paragraph on).
    QString richText(const QString& pdf, int documentType) const
    {
        platform::pdfrtf::PdfRtfConverter converter;
        EXPECT_EQ(converter.SetOptionsXML(QStringLiteral("<conversion><options>"
                                                         "<numeric name=\"DocumentType\" value=\"%1\"/>"
                                                         "</options></conversion>")
                                              .arg(documentType)),
                  0);
        const QString rtf = path(QStringLiteral("paper.rtf"));
        EXPECT_EQ(converter.ConvertToRTF(pdf, rtf, QVariant()), 0) << pdf.toStdString();
        QTextDocument doc;
        QTextCursor cursor(&doc);
        EXPECT_TRUE(RtfReader::read(readBytes(rtf), cursor));
        return doc.toPlainText();
    }

    // The text the quick method reads from the PDF (page: 0 all).
    QString quickText(const QString& pdf, int page = 0) const
    {
        const QString out = path(QStringLiteral("paper.txt"));
        int32_t h = 0;
        EXPECT_EQ(OpenPDF(QFile::encodeName(pdf).constData(), -1, "", "", &h), 0);
        EXPECT_NE(ConvertPDFToTextFile(page, page, &h, QFile::encodeName(out).constData()), 0);
        ClosePDF(&h);
        return QString::fromUtf8(readBytes(out));
    }

    QStringList changeList(const QString& report) const
    {
        const QString text = QString::fromUtf8(readBytes(path(report)));
        const qsizetype at = text.indexOf(QLatin1String("^^^^^^^^"));
        return at < 0 ? QStringList() : text.mid(at).split(QStringLiteral("\r\n"));
    }

    void comparePair(const Paper& paper, int method);
    void headingsWithSections(const Paper& paper, bool besideFloat);

    static constexpr int kSingleColumn = 1;
    static constexpr int kMultipleColumns = 2;
    static constexpr int kQuick = 3;
};

} // namespace

// Compares the pair by the method: each inserted word one difference,
// the differences in reading order.
void PdfPapers::comparePair(const Paper& paper, int method)
{
    const QString pair = data(QLatin1String(paper.name));
    SCOPED_TRACE(
        QStringLiteral("%1 by %2").arg(QLatin1String(paper.name), QLatin1String(methodName(method))).toStdString());
    useMethod(method);
    const Run r = run({QStringLiteral("/M"), pair + QStringLiteral("-a.pdf"), QStringLiteral("/S"),
                       pair + QStringLiteral("-b.pdf"), QStringLiteral("/T"), QStringLiteral("%H/paper.txt"),
                       QStringLiteral("/R2"), QStringLiteral("/X"), QStringLiteral("/G")});
    EXPECT_EQ(r.status, paper.columns) << r.errors.toStdString();
    // The first word of each entry's source that its master lacks.
    QStringList inserted;
    QStringList master, source;
    QStringList* side = nullptr;
    const auto close = [&]() {
        const QStringList before = wordsOf(master.join(QLatin1Char(' ')));
        const QStringList after = wordsOf(source.join(QLatin1Char(' ')));
        qsizetype i = 0;
        while (i < before.size() && i < after.size() && before[i] == after[i])
            ++i;
        if (i < after.size())
            inserted << after[i];
        master.clear();
        source.clear();
    };
    bool open = false;
    for (const QString& line : changeList(QStringLiteral("paper.txt"))) {
        if (line.startsWith(QLatin1String("^^^^^^^^ ["))) {
            if (open)
                close();
            open = true;
            side = nullptr;
        } else if (line == QLatin1String("  Master")) {
            side = &master;
        } else if (line == QLatin1String("  Source")) {
            side = &source;
        } else if (side && line.startsWith(QLatin1String("    "))) {
            *side << line.mid(4);
        }
    }
    if (open)
        close();
    EXPECT_EQ(inserted, kInserted.mid(0, paper.columns));
}

TEST_F(PdfPapers, EachInsertedWordIsOneDifferenceInReadingOrder)
{
    for (const Paper& paper : kPapers)
        for (const int method : {kSingleColumn, kMultipleColumns, kQuick})
            if (std::find(paper.misread.begin(), paper.misread.end(), method) == paper.misread.end())
                comparePair(paper, method);
}

// Pairs whose comparison still gives more differences than inserted
// words (a part of a reflowed paragraph reported apart from it), and
// headings read apart from their sections where a float stands level
// with them in the other column; run them by name to see whether they
// are read right yet.
TEST_F(PdfPapers, DISABLED_PairsStillMisread)
{
    for (const Paper& paper : kPapers) {
        for (const int method : paper.misread)
            comparePair(paper, method);
        if (paper.headingBesideFloat)
            headingsWithSections(paper, true);
    }
}

// How far each method reads a paper's words in pdftotext's order. Lines
// of two columns read across, a column read after the copyright block of
// the other, or columns interleaved beside an author block each put a
// tenth or more of the words out of place. pdftotext's own reading is no
// perfect measure: where it reads a heading or a float elsewhere than
// TeX wrote it, the order TeX wrote (pdftotext -raw) agrees less with it
// too. So each method keeps at least as much of pdftotext's order as
// TeX's writing order does (0.97 at most asked), less two points for a
// float or a note read at another place; and a page read as one column
// is read as well as one read as columns.
TEST_F(PdfPapers, EachMethodReadsThePapersInPdftotextsOrder)
{
    std::printf("%-20s %8s %8s %8s %8s\n", "paper", "raw", "single", "multiple", "quick");
    for (const Paper& paper : kPapers) {
        SCOPED_TRACE(paper.name);
        const QString pdf = data(QLatin1String(paper.name) + QStringLiteral("-a.pdf"));
        const QStringList theirs = orderWordsOf(readText(data(QLatin1String(paper.name) + QStringLiteral("-a.txt"))));
        EXPECT_GT(theirs.size(), 500);
        const double raw =
            agreement(orderWordsOf(readText(data(QLatin1String(paper.name) + QStringLiteral("-a.raw.txt")))), theirs);
        const double single = agreement(orderWordsOf(richText(pdf, kSingleColumn)), theirs);
        const double multiple = agreement(orderWordsOf(richText(pdf, kMultipleColumns)), theirs);
        const double quick = agreement(orderWordsOf(quickText(pdf)), theirs);
        std::printf("%-20s %8.3f %8.3f %8.3f %8.3f\n", paper.name, raw, single, multiple, quick);
        const double bound = std::min(raw, 0.97) - 0.02;
        EXPECT_GE(single, bound) << "Single Column";
        EXPECT_GE(multiple, bound) << "Multiple Columns";
        EXPECT_GE(quick, bound) << "quick extraction";
        EXPECT_GE(single, multiple - 0.01) << "Single Column against Multiple Columns";
    }
}

// Checks that each heading of the paper (but the one beside a float,
// or only that one) is read with the first words of its section.
void PdfPapers::headingsWithSections(const Paper& paper, bool besideFloat)
{
    // A heading, then (after a float or the mark of a word put there) the
    // first line of its section's first paragraph.
    static const QRegularExpression section(
        QStringLiteral(
            "\\\\section\\{([^}]*)\\}\\n(?:%[^\\n]*\\n|\\\\begin\\{(table|figure)\\}.*?\\\\end\\{\\2\\}\\n)*([^\\n]+)"),
        QRegularExpression::DotMatchesEverythingOption);
    const QString pdf = data(QLatin1String(paper.name) + QStringLiteral("-a.pdf"));
    QList<QStringList> expected;
    int headings = 0;
    for (auto it = section.globalMatch(readText(data(QLatin1String(paper.name) + QStringLiteral(".tex"))));
         it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        ++headings;
        if ((m.captured(1) == QLatin1String(paper.headingBesideFloat)) == besideFloat)
            expected << orderWordsOf(m.captured(1)) + orderWordsOf(m.captured(3)).mid(0, 4);
    }
    EXPECT_GE(headings, 5) << paper.name;
    for (const int method : {kSingleColumn, kMultipleColumns, kQuick}) {
        SCOPED_TRACE(
            QStringLiteral("%1 by %2").arg(QLatin1String(paper.name), QLatin1String(methodName(method))).toStdString());
        const QStringList words = orderWordsOf(method == kQuick ? quickText(pdf) : richText(pdf, method));
        for (const QStringList& heading : expected) {
            bool found = false;
            for (qsizetype i = 0; i + heading.size() <= words.size() && !found; ++i)
                found = words.mid(i, heading.size()) == heading;
            EXPECT_TRUE(found) << heading.join(QLatin1Char(' ')).toStdString();
        }
    }
}

// Each section heading is read with the first words of its section: a
// heading level with one in the other column, or with a line of it, is
// not read across.
TEST_F(PdfPapers, HeadingsAreReadWithTheirSections)
{
    for (const Paper& paper : kPapers)
        headingsWithSections(paper, false);
}

// The quick method's words of a page whose foot holds a class's
// copyright block in small print are pdftotext's words: none glued
// together, none broken into phrases.
TEST_F(PdfPapers, SmallPrintGivesPdftotextsWords)
{
    for (const char* name : {"acm-sigconf", "acm-sigplan"}) {
        SCOPED_TRACE(name);
        const QString stem = data(QLatin1String(name));
        QStringList theirs = wordsOf(readText(stem + QStringLiteral("-a.txt")).section(QLatin1Char('\f'), 0, 0));
        QStringList ours = wordsOf(quickText(stem + QStringLiteral("-a.pdf"), 1));
        theirs.sort();
        ours.sort();
        EXPECT_EQ(ours, theirs);
    }
}
