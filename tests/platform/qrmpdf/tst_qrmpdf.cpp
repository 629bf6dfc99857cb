// The PDF library through its flat interface, on pages made by the test:
// what each layout value does, the page-break text, page ranges, HTML
// escaping, handles, and the open results on LibreOffice's PDFs encrypted
// with qpdf; plain pages against pdftotext's words.
#include "pdfbuilder.h"
#include "platform/qrmpdf/pdfdocument.h"
#include "qrmpdftesthelpers.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <poppler-document.h>

#include <functional>

using namespace pdftest;

namespace {

// Checks the PDF library from the outside: pages are written as files, opened and converted
// through the flat functions, and the text read back is compared with a fixed string or with
// pdftotext's words. Layout values and the page-break text belong to the library, not to a
// document, so the fixture puts the defaults back before and after a test. A second fixture adds
// one LibreOffice document shared by its tests, which are skipped when it could not be made. The
// last test rebuilds the text from the C++ interface to show that both routes agree.
class QrmPdfTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        restoreLibraryDefaults();
    }
    void TearDown() override { restoreLibraryDefaults(); }

    QString pdf(const char* name, const std::vector<Page>& pages)
    {
        const QString path = m_dir.filePath(QLatin1String(name));
        // EXPECT, since the ASSERT macros return without a value and cannot stand in a method that
        // returns one. A second call with the same name overwrites the file.
        EXPECT_TRUE(writePdf(path, pages));
        return path;
    }

    // googletest makes a new fixture object for each test, so the folder is new each time and goes
    // with the object.
    QTemporaryDir m_dir;
};

// The runs are drawn row by row, so the drawing order mixes the columns. At size 10 the first left
// line is 82.82 points wide and ends at 154.82, 45.18 points or 4.5 sizes before the right column;
// the other two gaps are 8.7 and 8.9 sizes. All exceed the default maximum of 2.0 for a word space
// and stay under the 10 that one case sets.
Page twoColumns()
{
    const char* left[] = {"alpha beta gamma", "delta one", "left three"};
    const char* right[] = {"right one", "right two", "right three"};
    Page page;
    for (int i = 0; i < 3; ++i) {
        page.push_back({72, 700.0 - 12 * i, 10, left[i]});
        page.push_back({200, 700.0 - 12 * i, 10, right[i]});
    }
    return page;
}

// The 2 is raised by 5 points and has 7/12 = 0.58 of the text's size, inside the default ratios of
// 0.4 to 1.01 but under the 0.7 one case demands.
Page superscript()
{
    const double mc = 72 + helveticaWidth("E = mc", 12);
    // The gap of 0.52 points after the text's end at 109.68 is 0.04 of size 12 or 0.07 of size 7:
    // within the default delta X of 0.2, beyond the 0.01 that makes the 2 a word apart.
    const double two = mc + 0.52;
    return {{72, 600, 12, "E = mc"},
            {two, 605, 7, "2"},
            {two + helveticaWidth("2", 7) + helveticaWidth(" ", 12), 600, 12, "is famous"}};
}

// The sizes stand at 20 to 10, a ratio of 2: over the default limit of 1.3 for one block, under
// the 2.5 that joins them.
Page heading()
{
    return {{72, 700, 20, "Chapter One", "F2"}, {72, 676, 10, "first body line"}, {72, 664, 10, "second body line"}};
}

// The second copy lies 3 points, 0.3 of the size, to the right: past the default duplicate delta
// of 0, within the 0.5 that removes it. Kept, the copy overlaps the first and becomes a block of
// its own.
Page overprint()
{
    return {{72, 500, 10, "Bold", "F2"}, {75, 500, 10, "Bold", "F2"}, {72, 480, 10, "after"}};
}

// Kes is 17.23 points wide and the next run follows 1.2 points after its end, 0.12 of the size:
// under the usual minimum of 0.15, over the default minimum of 0.09 that counts where poppler
// marks a space.
Page wordGap()
{
    return {{72, 500, 10, "Kes"}, {72 + helveticaWidth("Kes", 10) + 1.2, 500, 10, "trane"}};
}

TEST_F(QrmPdfTest, EachLayoutValueChangesTheOutputAsItsNameSays)
{
    struct Case
    {
        const char* name;
        Page page;
        std::function<void()> set;
        const char* expected;
    };
    const auto none = [] {};
    const Case cases[] = {
        {"two columns, left first", twoColumns(), none,
         "alpha beta gamma\ndelta one\nleft three\n\nright one\nright two\nright three\n"},
        {"a wide word gap joins the columns", twoColumns(), [] { SetwordMaxSpaceWidth(10); },
         "alpha beta gamma right one\ndelta one right two\nleft three right three\n"},
        {"superscript attached", superscript(), none, "E = mc2 is famous\n"},
        {"superscript too small for the ratio", superscript(), [] { SetlineMinSuperscriptFontSizeRatio(0.7); },
         "2\n\nE = mc is famous\n"},
        {"superscript farther than its delta X", superscript(), [] { SetlineMaxSuperscriptDeltaX(0.01); },
         "E = mc 2 is famous\n"},
        {"heading a block of its own", heading(), none, "Chapter One\n\nfirst body line\nsecond body line\n"},
        {"heading within the block's size ratio", heading(), [] { SetblkMaxFontSizeRatio(2.5); },
         "Chapter One\nfirst body line\nsecond body line\n"},
        {"heading too far for the block spacing", heading(),
         [] {
             // Raised here too, since at its default of 1.3 the size ratio would already split the
             // heading off and the spacing would prove nothing.
             SetblkMaxFontSizeRatio(2.5);
             SetblkMaxSpacing(0.3);
         },
         "Chapter One\n\nfirst body line\nsecond body line\n"},
        {"overprint farther than the duplicate delta", overprint(), none, "Bold\nafter\n\nBold\n"},
        {"overprint removed", overprint(), [] { SetdupMaxDeltaX(0.5); }, "Bold\nafter\n"},
        {"a narrow gap poppler reads as a word space", wordGap(), none, "Kes trane\n"},
        {"small gap is a blank", wordGap(), [] { SetwordMinSpaceWidth(0.1); }, "Kes trane\n"},
        {"blank threshold kept above the default minimum", wordGap(),
         [] {
             // The gap of 0.12 passes this 0.1 but not the 0.13 set next, so the words join: the
             // larger of the two limits decides.
             SetwordMinSpaceWidth(0.1);
             SetwordDefMinSpaceWidth(0.13);
         },
         "Kestrane\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The values outlive a conversion, so without this a case would inherit what the one
        // before it set.
        restoreLibraryDefaults();
        c.set();
        QString text;
        // Cases share one file name; convertFile removes the old text first, so a failed
        // conversion cannot pass on the last case's output.
        EXPECT_EQ(convertFile(pdf("case.pdf", {c.page}), 0, 0, &text), 1);
        EXPECT_EQ(text, QString::fromUtf8(c.expected));
    }
}

// Lines set as TeX and form producers set them: gaps between words
// narrower than the usual estimate of a space (0.15 of the size) but wide
// enough for poppler's text output to read them as word spaces. The words
// are pdftotext's, page by page.
TEST_F(QrmPdfTest, NarrowWordGapsGiveThePdftotextWords)
{
    if (!haveProgram("pdftotext"))
        GTEST_SKIP() << "pdftotext is not installed";
    struct Piece
    {
        std::string text;
        double gapBefore; // in units of the size (10 points)
        const char* font = "F1";
    };
    const auto line = [](double y, const std::vector<Piece>& pieces) {
        Page page;
        double x = 72;
        for (const Piece& p : pieces) {
            // The gap counts from the end of the piece before: "words" is 26.67 points wide, so
            // "set" starts at 72 + 26.67 + 1.1 = 99.77.
            x += p.gapBefore * 10;
            page.push_back({x, y, 10, p.text, p.font});
            // Measured with the regular font's widths, which the oblique shares. Bold letters
            // differ, so a bold piece has to come last on its line, as it does below.
            x += helveticaWidth(p.text, 10);
        }
        return page;
    };
    const auto lines = [](std::initializer_list<Page> parts) {
        Page page;
        for (const Page& p : parts)
            page.insert(page.end(), p.begin(), p.end());
        return page;
    };
    struct Case
    {
        const char* name;
        Page page;
    };
    const Case cases[] = {
        {"a tight justified line",
         lines({line(700, {{"words", 0}, {"set", 0.11}, {"close", 0.12}, {"together", 0.13}, {"here", 0.14}}),
                line(688, {{"and", 0}, {"the", 0.1}, {"next", 0.12}, {"line", 0.11}})})},
        {"a change of font", line(700, {{"plain", 0}, {"slanted", 0.12, "F3"}, {"again", 0.12}, {"bold", 0.12, "F2"}})},
        {"punctuation and a bracket", line(700, {{"word,", 0}, {"(see", 0.12}, {"note)", 0.12}, {"end.", 0.12}})},
        {"letters kerned apart within a word", line(700, {{"Kes", 0}, {"trane", 0.05}})},
        {"the font's own spaces", line(700, {{"ordinary words with ordinary spaces", 0}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = pdf("gaps.pdf", {c.page});
        QString text;
        ASSERT_EQ(convertFile(file, 0, 0, &text), 1);
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
        ASSERT_TRUE(p.waitForFinished(60000));
        const QRegularExpression space(QStringLiteral("\\s+"));
        // Splitting at any white space drops line ends and the form feeds pdftotext puts after
        // pages, but the lists still keep their order, so words in the wrong place fail.
        const QStringList theirs = QString::fromUtf8(p.readAllStandardOutput()).split(space, Qt::SkipEmptyParts);
        EXPECT_EQ(text.split(space, Qt::SkipEmptyParts), theirs);
        EXPECT_FALSE(theirs.isEmpty());
    }
}

// Pages whose letters are set closer or farther apart than the font sets
// them (LibreOffice's character spacing), small print, and a TeX page in
// two columns with a notice in tiny print at the foot of the left column
// beside the footnotes of the right one: the words are pdftotext's,
// neither glued nor broken. The order of lines is the reading order's
// business, so the words are compared as sets.
TEST_F(QrmPdfTest, CondensedExpandedAndSmallPrintGiveThePdftotextWords)
{
    if (!haveProgram("pdftotext"))
        GTEST_SKIP() << "pdftotext is not installed";
    const QString data = QStringLiteral(KESTRANE_TEST_DATA "/pdfwords/");
    struct Case
    {
        const char* name;
        const char* file;
        int page;
    } const cases[] = {
        {"11 points, condensed by 0.03 cm", "spacing.pdf", 1},
        {"11 points, condensed by 0.04 cm", "spacing.pdf", 2},
        {"11 points, expanded by 0.05 cm", "spacing.pdf", 3},
        {"11 points, expanded by 0.1 cm", "spacing.pdf", 4},
        {"7 points", "spacing.pdf", 5},
        {"6 points, condensed by 0.02 cm", "spacing.pdf", 6},
        {"TeX's tiny print beside footnotes", "smallprint.pdf", 1},
    };
    const QRegularExpression space(QStringLiteral("\\s+"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy in the test's own folder: the library writes its text
        // beside the file, and the source tree is no place for it.
        const QString file = m_dir.filePath(QLatin1String(c.file));
        // Several cases use pages of the same document, and QFile::copy fails when the target
        // exists.
        if (!QFile::exists(file)) {
            ASSERT_TRUE(QFile::copy(data + QLatin1String(c.file), file));
        }
        QString text;
        ASSERT_EQ(convertFile(file, c.page, c.page, &text), 1);
        QProcess p;
        const QString page = QString::number(c.page);
        p.start(QStringLiteral("pdftotext"),
                {QStringLiteral("-f"), page, QStringLiteral("-l"), page, file, QStringLiteral("-")});
        ASSERT_TRUE(p.waitForFinished(60000));
        QStringList theirs = QString::fromUtf8(p.readAllStandardOutput()).split(space, Qt::SkipEmptyParts);
        QStringList ours = text.split(space, Qt::SkipEmptyParts);
        EXPECT_GT(theirs.size(), 100);
        // Sorting drops the order but keeps repeats, so a word lost or doubled once still shows.
        theirs.sort();
        ours.sort();
        EXPECT_EQ(ours, theirs);
    }
}

TEST_F(QrmPdfTest, PageBreakTextOncePerPageAndPageRanges)
{
    const QString path =
        pdf("pages.pdf", {{{72, 700, 12, "page one"}}, {{72, 700, 12, "page two"}}, {{72, 700, 12, "page three"}}});
    ASSERT_EQ(SetPageBreakString("-- page --"), 1);
    struct Case
    {
        // A 0 as first means page one and a 0 as last the final page: 0 to 1 gives one page, 3 to
        // 0 the third alone. Pages past the end are refused, not cut down to the range that
        // exists.
        int first, last, result;
        const char* expected;
    };
    const Case cases[] = {
        {0, 0, 1, "page one\n-- page --\npage two\n-- page --\npage three\n-- page --\n"},
        {2, 3, 1, "page two\n-- page --\npage three\n-- page --\n"},
        {0, 1, 1, "page one\n-- page --\n"},
        {3, 0, 1, "page three\n-- page --\n"},
        {2, 2, 1, "page two\n-- page --\n"},
        // Outside the document: refused, nothing written.
        {1, 4, 0, ""},
        {4, 4, 0, ""},
        {3, 2, 0, ""},
        {-1, 0, 0, ""},
        {0, -1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << "-" << c.last);
        QString text;
        EXPECT_EQ(convertFile(path, c.first, c.last, &text), c.result);
        EXPECT_EQ(text, QString::fromUtf8(c.expected));
        // The old file was removed before the call, so one found here was written by it.
        EXPECT_EQ(QFile::exists(path + QStringLiteral(".txt")), c.result != 0);
    }
    SetPageBreakString("");
    QString text;
    EXPECT_EQ(convertFile(path, 0, 0, &text), 1);
    EXPECT_EQ(text, QStringLiteral("page one\npage two\npage three\n"));
}

TEST_F(QrmPdfTest, HtmlEscapesTheDocumentsText)
{
    SetPageBreakString("<hr>&");
    const QString path = pdf("markup.pdf", {{{72, 700, 12, "<script>alert(\"x\")</script> & 'q'"}}, superscript()});
    QString html;
    ASSERT_EQ(convertFile(path, 0, 0, &html, true), 1);
    EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE html>\n")));
    EXPECT_TRUE(html.contains(QStringLiteral("charset=utf-8")));
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; &#39;q&#39;")))
        << qPrintable(html);
    EXPECT_FALSE(html.contains(QStringLiteral("<script>")));
    EXPECT_EQ(html.count(QStringLiteral("<p class='pagebreak'>&lt;hr&gt;&amp;</p>")), 2);
    EXPECT_TRUE(html.contains(QStringLiteral("E = mc<sup>2</sup> is famous")));
    EXPECT_TRUE(html.contains(QStringLiteral("<title>markup.pdf.html</title>")));
    EXPECT_TRUE(html.endsWith(QStringLiteral("</body>\n</html>\n")));
}

TEST_F(QrmPdfTest, HandlesAndValuesThatAreNotUsable)
{
    const QString path = pdf("one.pdf", {{{72, 700, 12, "one"}}});
    const QByteArray in = QFile::encodeName(path);
    const QByteArray out = QFile::encodeName(m_dir.filePath(QStringLiteral("out.txt")));
    int32_t h = 0;
    ASSERT_EQ(OpenPDF(in.constData(), -1, nullptr, nullptr, &h), 0);
    EXPECT_NE(h, 0);
    EXPECT_EQ(GetNumPages(&h), 1);
    int32_t other = h + 1000;
    EXPECT_EQ(GetNumPages(&other), 0);
    EXPECT_EQ(ConvertPDFToTextFile(0, 0, &other, out.constData()), 0);
    EXPECT_EQ(ConvertPDFToTextFile(0, 0, &h, ""), 0);
    EXPECT_EQ(ConvertPDFToTextFile(0, 0, &h, nullptr), 0);
    EXPECT_EQ(ConvertPDFToTextFile(0, 0, nullptr, out.constData()), 0);
    EXPECT_EQ(ConvertPDFToTextFile(0, 0, &h, "/no/such/folder/out.txt"), 0);
    // ClosePDF sets the caller's variable to 0, so the old number has to be kept to try it after
    // closing.
    int32_t copy = h;
    EXPECT_EQ(ClosePDF(&h), 1);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(ConvertPDFToTextFile(0, 0, &copy, out.constData()), 0) << "a closed handle is unknown";
    EXPECT_EQ(ClosePDF(&copy), 0);
    EXPECT_EQ(ClosePDF(&h), 0) << "0, as a failed open leaves it";
    EXPECT_EQ(ClosePDF(nullptr), 0);
    EXPECT_EQ(OpenPDF(in.constData(), -1, "", "", nullptr), QRMPDF_CANNOT_OPEN);
    EXPECT_EQ(OpenPDF(nullptr, -1, "", "", &h), QRMPDF_CANNOT_OPEN);
    EXPECT_EQ(h, 0);

    // A value that is not a number is refused; the old one stays.
    EXPECT_EQ(SetwordMaxSpaceWidth(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(SetblkMaxSpacing(std::numeric_limits<double>::infinity()), 0);
    QString text;
    // The columns still come out one after the other, which shows that the word-space limit in
    // force is still the default.
    EXPECT_EQ(convertFile(pdf("cols.pdf", {twoColumns()}), 0, 0, &text), 1);
    EXPECT_TRUE(text.startsWith(QStringLiteral("alpha beta gamma\ndelta one\n")));
}

TEST_F(QrmPdfTest, OpenResultsOfFilesThatAreNotPdfDocuments)
{
    QFile text(m_dir.filePath(QStringLiteral("text.pdf")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("just some text\n");
    text.close();
    QFile damaged(m_dir.filePath(QStringLiteral("damaged.pdf")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The header makes it a PDF, but there is no cross-reference table or trailer and the catalog
    // is never closed, hence damaged and not merely unopenable.
    damaged.write("%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 9 0 R\nstream garbage \x01\x02\x03\n");
    damaged.close();
    struct Case
    {
        QString path;
        int code;
    };
    // The empty document is well formed but its page tree has a count of 0, which is reported as a
    // bad catalog; a folder gives the same code as a missing file.
    const Case cases[] = {
        {m_dir.filePath(QStringLiteral("missing.pdf")), QRMPDF_CANNOT_OPEN},
        {m_dir.path(), QRMPDF_CANNOT_OPEN},
        {text.fileName(), QRMPDF_CANNOT_OPEN},
        {damaged.fileName(), QRMPDF_DAMAGED},
        {pdf("empty.pdf", {}), QRMPDF_BAD_CATALOG},
        {pdf("fine.pdf", {{{72, 700, 12, "fine"}}}), QRMPDF_OPENED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.path));
        EXPECT_EQ(openCode(c.path, -1, "", ""), c.code);
    }
}

// Fixtures from LibreOffice, made once for the tests below.
class QrmPdfLibreOfficeTest : public QrmPdfTest
{
protected:
    // Runs once before the suite's first test. Each early return leaves s_plain empty, and SetUp
    // turns that into a skip.
    static void SetUpTestSuite()
    {
        if (!haveProgram("soffice") || !haveProgram("qpdf") || !haveProgram("pdftotext"))
            return;
        s_dir = new QTemporaryDir;
        QFile source(s_dir->filePath(QStringLiteral("plain.txt")));
        if (!source.open(QIODevice::WriteOnly))
            return;
        const char* words[] = {"comparison", "document", "kestrane", "paragraph", "window",  "report",
                               "engine",     "change",   "insert",   "delete",    "version", "original"};
        // A fixed start gives the same text on each run. Unsigned arithmetic wraps by definition,
        // and the index comes from the high bits because the low ones of such a generator repeat
        // in short cycles.
        unsigned seed = 7;
        for (int para = 0; para < 40; ++para) {
            QByteArray line;
            for (int w = 0; w < 45; ++w) {
                seed = seed * 1103515245u + 12345u;
                line += words[(seed >> 16) % 12];
                line += ' ';
            }
            source.write(line.trimmed() + "\n\n");
        }
        source.close();
        s_plain = libreOfficePdf(source.fileName(), s_dir->path());
    }
    static void TearDownTestSuite()
    {
        // Removes the folder with the document; deleting a null pointer does nothing, which covers
        // a suite that returned early.
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override
    {
        QrmPdfTest::SetUp();
        if (s_plain.isEmpty())
            GTEST_SKIP() << "LibreOffice, qpdf or pdftotext is not installed";
    }

    // A pointer, so that the folder is made only once the programs are found and removed when the
    // suite ends, not at program exit.
    static QTemporaryDir* s_dir;
    static QString s_plain;
};

QTemporaryDir* QrmPdfLibreOfficeTest::s_dir = nullptr;
QString QrmPdfLibreOfficeTest::s_plain;

TEST_F(QrmPdfLibreOfficeTest, PlainPagesGiveThePdftotextWordsInReadingOrder)
{
    QString text;
    ASSERT_EQ(convertFile(s_plain, 0, 0, &text), 1);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {s_plain, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString reference = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpression space(QStringLiteral("\\s+"));
    const QStringList ours = text.split(space, Qt::SkipEmptyParts);
    const QStringList theirs = reference.split(space, Qt::SkipEmptyParts);
    EXPECT_GT(ours.size(), 1500);
    EXPECT_EQ(ours, theirs);
}

TEST_F(QrmPdfLibreOfficeTest, OpenResultsOfEncryptedDocuments)
{
    const QString locked = m_dir.filePath(QStringLiteral("locked.pdf"));
    const QString noCopy = m_dir.filePath(QStringLiteral("nocopy.pdf"));
    // Needs a password to open but restricts nothing; the second file also forbids extracting
    // text.
    ASSERT_TRUE(qpdf({QStringLiteral("--encrypt"), QStringLiteral("user pw"), QStringLiteral("owner pw"),
                      QStringLiteral("256"), QStringLiteral("--"), s_plain, locked}));
    ASSERT_TRUE(qpdf({QStringLiteral("--encrypt"), QStringLiteral("user pw"), QStringLiteral("owner pw"),
                      QStringLiteral("256"), QStringLiteral("--extract=n"), QStringLiteral("--"), s_plain, noCopy}));
    struct Case
    {
        const char* name;
        QString path;
        int ignoreProtect;
        const char* user;
        const char* owner;
        int code;
    };
    // In these cases ignoreProtect decides only where copying is forbidden and the user password
    // is given: 0 refuses with its own code, -1 opens. The owner password lifts the ban by itself.
    const Case cases[] = {
        {"plain", s_plain, 0, " ", " ", QRMPDF_OPENED},
        {"no password", locked, -1, "", "", QRMPDF_BAD_PASSWORD},
        {"one blank, as the control's default", locked, -1, " ", " ", QRMPDF_BAD_PASSWORD},
        {"wrong user password", locked, -1, "user", "", QRMPDF_BAD_PASSWORD},
        {"right user password", locked, -1, "user pw", "", QRMPDF_OPENED},
        {"owner password", locked, 0, "", "owner pw", QRMPDF_OPENED},
        {"copying forbidden, honoured", noCopy, 0, "user pw", "", QRMPDF_NO_PERMISSION},
        {"copying forbidden, ignored", noCopy, -1, "user pw", "", QRMPDF_OPENED},
        {"copying forbidden, owner", noCopy, 0, "", "owner pw", QRMPDF_OPENED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(openCode(c.path, c.ignoreProtect, c.user, c.owner), c.code);
    }
    QString text;
    ASSERT_EQ(convertFile(locked, 0, 1, &text, false, "user pw"), 1);
    QString plain;
    ASSERT_EQ(convertFile(s_plain, 0, 1, &plain), 1);
    EXPECT_EQ(text, plain);
}

} // namespace

// The text file takes its words from poppler's text output, the converters
// built on the library (pdfrtf) from the C++ interface's word list: both
// must give the same layout, word for word and line for line.
TEST_F(QrmPdfLibreOfficeTest, TheTextFileIsTheLayoutOfTheInterfacesWords)
{
    restoreLibraryDefaults();
    const QString built = pdf("mixed.pdf", {twoColumns(), superscript(), heading(), overprint(), wordGap()});
    for (const QString& file : {s_plain, built}) {
        SCOPED_TRACE(file.toStdString());
        ASSERT_EQ(SetPageBreakString("--page--"), 1);
        QString text;
        ASSERT_EQ(convertFile(file, 0, 0, &text), 1);
        ASSERT_EQ(SetPageBreakString(""), 1);

        const std::unique_ptr<poppler::document> doc =
            qrmpdf::loadDocument(QFile::encodeName(file).toStdString(), "", "");
        ASSERT_TRUE(doc);
        std::string expected;
        // Counts from 0 here, while the convert functions count from 1.
        for (int page = 0; page < doc->pages(); ++page) {
            qrmpdf::PageText words = qrmpdf::pageWords(*doc, page);
            // currentSettings hands over the values the flat functions set, so both routes lay out
            // alike. The words are moved and must not be used again; the height is a member of its
            // own.
            const qrmpdf::PageLayout layout =
                qrmpdf::layoutPage(std::move(words.words), words.height, qrmpdf::currentSettings());
            bool firstBlock = true;
            for (const qrmpdf::Block& b : layout.blocks) {
                // The text file has a blank line between blocks, none before the first or after
                // the last on a page.
                if (!firstBlock)
                    expected += '\n';
                firstBlock = false;
                for (const qrmpdf::Line& l : b.lines)
                    expected += qrmpdf::lineText(l) + '\n';
            }
            expected += "--page--\n";
        }
        EXPECT_GT(expected.size(), 100u);
        EXPECT_EQ(text.toStdString(), expected);
    }
}
