// The PDF-to-RTF converter: the options document a host builds, results
// for names, passwords, permissions and page ranges, progress events, and
// the RTF read back: paragraphs, line breaks, page breaks, fonts, sizes,
// bold and italic.
#include "pdfbuilder.h"
#include "platform/com/com.h"
#include "platform/pdfrtf/pdfrtfconverter.h"
#include "platform/rtf/rtfreader.h"
#include "scopedenv.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>

using namespace platform::pdfrtf;

// Texts in the failure messages as text.
void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// The options document as the compare-files window writes it.
QString optionsXml(bool mergeParagraph, bool usingRange, int from, int to, const QString& user, const QString& owner)
{
    // The three-argument form of arg() fills the placeholders in one pass, so a value that itself
    // holds "%1" is not substituted again. The value goes into a double-quoted attribute as it
    // stands; escaping it is the caller's part.
    const auto el = [](const char* kind, const char* name, const QString& value) {
        return QStringLiteral("<%1 name=\"%2\" value=\"%3\"/>").arg(QLatin1String(kind), QLatin1String(name), value);
    };
    // Booleans are spelt 1 and 0 in the options document, not true and false.
    const auto b = [](bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); };
    // Both passwords are escaped before they are joined, because quotes, ampersands and angle
    // brackets would break the attribute. Commas are not escaped, so the joined text alone does
    // not tell the separator from a comma inside a password.
    const QString passwords = user.toHtmlEscaped() + QLatin1Char(',') + owner.toHtmlEscaped();
    // PasswordLen counts the escaped, joined text plus one: two empty passwords give "," and so 2,
    // while a&b"< with o,x gives 21 characters and so 22. The capitals in the prolog and the
    // blanks around some equals signs are part of what the parser has to accept, so they must not
    // be tidied into strict XML.
    return QStringLiteral(
               "<?XML version = \"1.0\" encoding = \"ISO-8859-1\"?><conversion><product name=\"Drake\"/><options>")
           + el("bool", "MergeParagraph", b(mergeParagraph)) + el("bool", "MergeText", b(true))
           + el("bool", "PreserveTextPosition", b(false)) + el("bool", "ShrinkFonts", b(false))
           + el("bool", "AdjustFontNames", b(true)) + el("bool", "bBCLAdjustSpacing", b(false))
           + el("bool", "ExtractText", b(true)) + el("bool", "ExtractImages", b(true))
           + el("bool", "ExtractHyperlinks", b(false)) + el("numeric", "ImageFormat", QStringLiteral("1"))
           + el("numeric", "JpegQuality", QStringLiteral("80")) + el("bool", "UsingPageRange", b(usingRange))
           + el("numeric", "PageFrom", QString::number(from)) + el("numeric", "PageTo", QString::number(to))
           + QStringLiteral("<numeric name = \"PasswordLen\" value = \"%1\" />").arg(passwords.size() + 1)
           + el("string", "Passwords", passwords) + el("numeric", "ConversionMethod", QStringLiteral("0"))
           + el("numeric", "DocumentType", QStringLiteral("0")) + el("bool", "DetectHeader", b(false))
           + QStringLiteral("</options></conversion>");
}

// The options document of any option values.
QString xmlOf(const ConversionOptions& o)
{
    // As in optionsXml(), values are not escaped here; the ones passed below are just digits.
    const auto el = [](const char* kind, const char* name, const QString& value) {
        return QStringLiteral("<%1 name=\"%2\" value=\"%3\"/>").arg(QLatin1String(kind), QLatin1String(name), value);
    };
    const auto b = [](bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); };
    const auto n = [](int v) { return QString::number(v); };
    // Page range, passwords, image settings and text position are not written, so setting those
    // fields in the options handed to rtfOf() has no effect on the conversion. A test that needs a
    // page range or passwords goes through optionsXml() instead.
    return QStringLiteral("<conversion><options>") + el("bool", "MergeParagraph", b(o.mergeParagraph))
           + el("bool", "MergeText", b(o.mergeText)) + el("bool", "ShrinkFonts", b(o.shrinkFonts))
           + el("bool", "AdjustFontNames", b(o.adjustFontNames)) + el("bool", "bBCLAdjustSpacing", b(o.adjustSpacing))
           + el("bool", "ExtractText", b(o.extractText)) + el("bool", "ExtractHyperlinks", b(o.extractHyperlinks))
           + el("numeric", "ConversionMethod", n(o.conversionMethod)) + el("numeric", "DocumentType", n(o.documentType))
           + el("bool", "DetectHeader", b(o.detectHeader)) + QStringLiteral("</options></conversion>");
}

// The non-empty paragraphs of an RTF text as our reader reads them.
QStringList paragraphsOf(const QByteArray& rtf)
{
    // Works on a fresh document, so repeated calls do not mix their text. A line break inside a
    // paragraph stays in the block's text as U+2028, which the hyphen test relies on.
    QTextDocument doc;
    QTextCursor cursor(&doc);
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void. After a failed
    // read the test goes on with whatever reached the document.
    EXPECT_TRUE(RtfReader::read(rtf, cursor));
    QStringList paragraphs;
    // Empty blocks are dropped, so a stray blank paragraph goes unnoticed by tests that compare
    // through this function. RichTextReadBack walks the blocks itself to see the empty one at the
    // end as well.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        if (!b.text().isEmpty())
            paragraphs << b.text();
    return paragraphs;
}

// Sets text as a word processor does on a Letter page with one-inch
// margins: each paragraph's words wrapped at the right margin, 11-point
// Helvetica on a 13-point pitch unless said otherwise.
struct Paragraph
{
    // The tests fill this struct by position, as in {prose(50, 5), true, 18}, so a new field
    // belongs at the end and the order must stay.
    std::string text;
    bool wrap = true;     // false: one line, however long
    // A negative value makes a hanging first line: -18 starts it a quarter of an inch left of the
    // lines below.
    double indent = 0;    // of the first line
    // Applies to the first paragraph as well, which then starts that much below the top.
    double gapBefore = 0; // points added above
    double size = 11;
    const char* font = "F1";
    // Given for a column that starts at 72; typeset() shifts it along with the column.
    double left = 72; // of the lines after the first
};

// Returns one run per line, so the size of the result is the number of lines and an index into it
// is a line number. The tests use this to cut a paragraph after a chosen line. Baselines go down
// from top, since y grows upwards in PDF.
pdftest::Page typeset(const std::vector<Paragraph>& paragraphs, double kLeft = 72, double kRight = 540,
                      double top = 720)
{
    pdftest::Page page;
    double baseline = top;
    bool first = true;
    for (const Paragraph& p : paragraphs) {
        // Scales the 13-point pitch of 11-point text with the size: 14 points give about 16.5, and
        // 16 points about 18.9.
        const double pitch = p.size * 13 / 11;
        // The step to a new paragraph uses that paragraph's own pitch, so a larger heading stands
        // farther below the text before it: at 14 points with a gap of 6 the step is about 22.5
        // points. The very first line gets no pitch and stands at top less its gap.
        baseline -= (first ? 0 : pitch) + p.gapBefore;
        first = false;
        // Splits at single blanks. Two blanks in a row would give an empty word and so a double
        // blank in the line.
        const QStringList words = QString::fromStdString(p.text).split(QLatin1Char(' '));
        std::string line;
        double x = kLeft + p.indent;
        for (const QString& w : words) {
            const std::string candidate = line.empty() ? w.toStdString() : line + " " + w.toStdString();
            // The line is closed when the next word would pass the right edge; a line that ends
            // exactly on it is kept whole. A word too wide for an empty line is placed anyway, as
            // there is nothing to close yet. Widths are those of Helvetica whatever font the
            // paragraph names.
            if (p.wrap && !line.empty() && x + pdftest::helveticaWidth(candidate, p.size) > kRight) {
                page.push_back({x, baseline, p.size, line, p.font});
                baseline -= pitch;
                // Moves the continuation lines with the column: left is 72 by default, so a column
                // starting at 320 gives 72 + (320 - 72) = 320.
                x = p.left + (kLeft - 72);
                line = w.toStdString();
            } else {
                line = candidate;
            }
        }
        // The loop pushes a line when the next word overflows it, so the last line is still
        // pending here. A paragraph therefore gives at least one run, even for empty text.
        page.push_back({x, baseline, p.size, line, p.font});
    }
    return page;
}

// Words enough for a paragraph of several lines.
std::string prose(int words, int seed, const char* end = ".")
{
    // Holds 21 words; the modulus below is that number and must change with the list.
    static const char* const vocabulary[] = {"the",   "river", "runs",  "past",  "old",   "mills",  "and",
                                             "under", "green", "hills", "where", "quiet", "people", "work",
                                             "on",    "their", "land",  "each",  "day",   "of",     "summer"};
    std::string text;
    for (int i = 0; i < words; ++i) {
        if (i > 0)
            text += ' ';
        // Steps through the list by five. As 5 and 21 share no factor, 21 words in a row are all
        // different before the text repeats, and different seeds below 21 start with different
        // words. For example prose(3, 7) takes entries 7, 12 and 17: "under people each." A
        // negative seed could index before the list.
        text += vocabulary[(i * 5 + seed) % 21];
    }
    // The default end is a full stop; another end lets a test show that a paragraph need not
    // finish with one.
    return text + end;
}

// Words that with " leaning" after them fill a line to the right margin.
const std::string kFullLine = "plain words that run on and on across the page until there is no more room left for";

// Gives each test a temporary folder of its own with a three-page document in it: a bold title and
// a two-line paragraph with an italic word on page one, then one line on each of the other pages.
// Tests write further inputs and outputs beside it, and the folder goes away with the fixture.
class PdfRtfTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() keeps the test body from running, so the tests can rely on
        // the folder and the document.
        ASSERT_TRUE(m_dir.isValid());
        m_pdf = m_dir.filePath(QStringLiteral("doc.pdf"));
        using pdftest::Run;
        // The first line of the paragraph is full: "second" would not fit
        // after it.
        ASSERT_TRUE(
            pdftest::writePdf(m_pdf, {{{72, 700, 18, "Report Title", "F2"},
                                       {72, 670, 11, kFullLine},
                                       {72 + pdftest::helveticaWidth(kFullLine + " ", 11), 670, 11, "leaning", "F3"},
                                       {72, 657, 11, "second line"}},
                                      {{72, 700, 11, "page two text"}},
                                      {{72, 700, 11, "page three text"}}}));
    }

    // Builds a name without creating or checking anything, so it also serves for files and folders
    // that are meant to be missing.
    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }

    // The RTF of pages converted with options.
    QByteArray rtfOf(const std::vector<pdftest::Page>& pages, const ConversionOptions& options,
                     const std::vector<pdftest::Link>& links = {})
    {
        // Fixed names, so a second call in the same test overwrites the files of the first. The
        // RTF is returned as bytes, which lets a test hold the results of several calls side by
        // side.
        const QString pdf = path("option.pdf");
        const QString rtf = path("option.rtf");
        EXPECT_TRUE(pdftest::writePdf(pdf, pages, links));
        PdfRtfConverter c;
        // The options travel as an XML document and not as a struct, so the parser is exercised
        // along with the conversion.
        EXPECT_EQ(c.SetOptionsXML(xmlOf(options)), 0);
        EXPECT_EQ(convert(c, pdf, rtf), PDFRTF_OK);
        QFile f(rtf);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Converts with the progress signal recorded as "done/limit". Each call adds a connection that
    // lasts as long as c, so a list passed once also receives the events of later conversions by
    // the same converter and must live until the last of them.
    int convert(PdfRtfConverter& c, const QString& in, const QString& out, QStringList* progress = nullptr)
    {
        QObject::connect(&c, &PdfRtfConverter::OnProgress, &c, [progress](int done, int limit) {
            if (progress)
                *progress << QStringLiteral("%1/%2").arg(done).arg(limit);
        });
        return c.ConvertToRTF(in, out, QVariant());
    }

    QTemporaryDir m_dir;
    QString m_pdf;
};

TEST_F(PdfRtfTest, OptionsDocumentOfTheHost)
{
    ConversionOptions o;
    // The passwords hold every character that needs care: quote, ampersand and angle bracket for
    // the escaping, and a comma for the separator. The parser is expected to undo the escaping but
    // to leave the text joined, as the check of passwords below shows.
    ASSERT_TRUE(parseOptionsXml(optionsXml(false, true, 2, 3, QStringLiteral("a&b\"<"), QStringLiteral("o,x")), &o));
    EXPECT_FALSE(o.mergeParagraph);
    EXPECT_TRUE(o.usingPageRange);
    EXPECT_EQ(o.pageFrom, 2);
    EXPECT_EQ(o.pageTo, 3);
    EXPECT_EQ(o.jpegQuality, 80);
    EXPECT_EQ(o.passwords, QStringLiteral("a&b\"<,o,x"));

    PdfRtfConverter c;
    // The same call by method name, the way a scripting host makes it.
    EXPECT_EQ(
        platform::com::invoke(&c, QStringLiteral("SetOptionsXML"), {optionsXml(false, true, 2, 2, {}, {})}).toInt(), 0);
    // An invalid QVariant would also read as 0 above, so this shows that the options really
    // arrived.
    EXPECT_EQ(c.options().pageTo, 2);
    EXPECT_EQ(c.SetOptionsXML(QStringLiteral("not options")), 1);
    EXPECT_EQ(c.options().pageTo, 2) << "a refused document changes nothing";
    // Both flags checked below were set the other way by the document above, so a reset that did
    // nothing would be noticed.
    c.ResetConverter();
    EXPECT_TRUE(c.options().mergeParagraph);
    EXPECT_FALSE(c.options().usingPageRange);
    EXPECT_TRUE(c.options().passwords.isEmpty());
}

TEST_F(PdfRtfTest, RichTextReadBack)
{
    PdfRtfConverter c;
    QStringList progress;
    ASSERT_EQ(convert(c, m_pdf, path("out.rtf"), &progress), PDFRTF_OK);
    // One event per page, counting from one up to the number of pages converted.
    EXPECT_EQ(progress, QStringList({QStringLiteral("1/3"), QStringLiteral("2/3"), QStringLiteral("3/3")}));
    QFile f(path("out.rtf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray rtf = f.readAll();
    // Counts the letters wherever they stand, so a control word that merely begins with \page
    // would be counted too. Three pages need two breaks.
    EXPECT_EQ(rtf.count("\\page"), 2) << "one break between pages";

    QTextDocument doc;
    QTextCursor cursor(&doc);
    ASSERT_TRUE(RtfReader::read(rtf, cursor));
    QStringList paragraphs;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        paragraphs << b.text();
    // Empty blocks are kept in this walk; the last entry is the block left open after the final
    // paragraph. The first line of the paragraph is full, so the second is joined to it with one
    // blank.
    EXPECT_EQ(paragraphs,
              QStringList({QStringLiteral("Report Title"), QString::fromStdString(kFullLine) + " leaning second line",
                           QStringLiteral("page two text"), QStringLiteral("page three text"), QString()}));
    // find() returns a cursor that selects the match, and charFormat() describes the character
    // before its position, here the last letter of the word. The search takes the first match,
    // also inside longer words, so the words asked for have to be distinctive.
    const auto formatAt = [&](const QString& word) {
        QTextCursor found = doc.find(word);
        EXPECT_FALSE(found.isNull()) << qPrintable(word);
        return found.charFormat();
    };
    EXPECT_TRUE(formatAt(QStringLiteral("Title")).fontWeight() >= QFont::Bold);
    EXPECT_EQ(formatAt(QStringLiteral("Title")).fontPointSize(), 18);
    EXPECT_FALSE(formatAt(QStringLiteral("plain")).fontWeight() >= QFont::Bold);
    EXPECT_FALSE(formatAt(QStringLiteral("plain")).fontItalic());
    EXPECT_TRUE(formatAt(QStringLiteral("leaning")).fontItalic());
    EXPECT_EQ(formatAt(QStringLiteral("leaning")).fontPointSize(), 11);
    // The PDF's font comes back under its family name, not under the resource name F1 used to
    // build the page.
    EXPECT_EQ(formatAt(QStringLiteral("plain")).fontFamilies().toStringList().value(0), QStringLiteral("Helvetica"));

    // Lines kept apart: a line break within the paragraph.
    ASSERT_EQ(c.SetOptionsXML(optionsXml(false, true, 1, 1, {}, {})), 0);
    // The same converter is used again: the options set just before replace the first ones, with
    // paragraph merging off and the range reduced to page one.
    ASSERT_EQ(convert(c, m_pdf, path("lines.rtf")), PDFRTF_OK);
    QFile lines(path("lines.rtf"));
    ASSERT_TRUE(lines.open(QIODevice::ReadOnly));
    const QByteArray linesRtf = lines.readAll();
    // With merging off the line's end is written as \line straight after its last word, where the
    // first conversion put a blank.
    EXPECT_TRUE(linesRtf.contains("leaning\\line")) << linesRtf.constData();
    EXPECT_FALSE(linesRtf.contains("page two"));
    EXPECT_EQ(linesRtf.count("\\page"), 0);
}

TEST_F(PdfRtfTest, AnEmptyLineBetweenLinesStartsAParagraph)
{
    // Set as a word processor sets text with empty lines between its
    // paragraphs: 13 points from line to line, 26 across an empty line.
    ASSERT_TRUE(pdftest::writePdf(path("paragraphs.pdf"), {{{72, 700, 11, kFullLine + " leaning on"},
                                                            {72, 687, 11, "and goes on"},
                                                            {72, 661, 11, "second paragraph"},
                                                            {72, 635, 11, "third paragraph"}}}));
    PdfRtfConverter c;
    ASSERT_EQ(convert(c, path("paragraphs.pdf"), path("paragraphs.rtf")), PDFRTF_OK);
    QFile f(path("paragraphs.rtf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QTextDocument doc;
    QTextCursor cursor(&doc);
    ASSERT_TRUE(RtfReader::read(f.readAll(), cursor));
    QStringList paragraphs;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        paragraphs << b.text();
    // The 13-point step after the full line joins, and the 26-point steps separate. Nothing else
    // marks the paragraphs, as they have neither indents nor a change of font.
    EXPECT_EQ(paragraphs,
              QStringList({QString::fromStdString(kFullLine) + " leaning on and goes on",
                           QStringLiteral("second paragraph"), QStringLiteral("third paragraph"), QString()}));
}

TEST_F(PdfRtfTest, ResultsForNamesRangesAndDamage)
{
    // The file exists and opens like a PDF but breaks off inside its first object, so it passes
    // the checks on names and has to fail in the conversion itself.
    QFile damaged(path("damaged.pdf"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("%PDF-1.4\n1 0 obj\n<< /Type /Catalog garbage\n");
    damaged.close();
    struct Case
    {
        const char* name;
        QString in, out;
        bool range;
        int from, to;
        int result;
    };
    // Where the range is off, both page numbers are 0; they are still sent in the options, so the
    // first row also shows that they are ignored. The rows with the range on try its limits on a
    // document of three pages: 0 is too low, 4 too high, and 3 to 2 is reversed.
    const Case cases[] = {
        {"whole document", m_pdf, path("a.rtf"), false, 0, 0, PDFRTF_OK},
        {"pages 2 to 3", m_pdf, path("a.rtf"), true, 2, 3, PDFRTF_OK},
        {"names with blanks around them", QStringLiteral("  ") + m_pdf + QStringLiteral(" "), path("a.rtf"), false, 0,
         0, PDFRTF_OK},
        {"no input name", QString(), path("a.rtf"), false, 0, 0, PDFRTF_BAD_FILE_NAMES},
        {"no output name", m_pdf, QStringLiteral("  "), false, 0, 0, PDFRTF_BAD_FILE_NAMES},
        {"missing input", path("none.pdf"), path("a.rtf"), false, 0, 0, PDFRTF_BAD_FILE_NAMES},
        {"output folder missing", m_pdf, path("no/such/a.rtf"), false, 0, 0, PDFRTF_BAD_FILE_NAMES},
        {"damaged", path("damaged.pdf"), path("a.rtf"), false, 0, 0, PDFRTF_CONVERSION_ERROR},
        {"page 0", m_pdf, path("a.rtf"), true, 0, 2, PDFRTF_BAD_PAGE_RANGE},
        {"reversed", m_pdf, path("a.rtf"), true, 3, 2, PDFRTF_BAD_PAGE_RANGE},
        {"past the end", m_pdf, path("a.rtf"), true, 1, 4, PDFRTF_BAD_PAGE_RANGE},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Removes the output of the case before, or the existence check below would find that
        // file.
        QFile::remove(path("a.rtf"));
        PdfRtfConverter c;
        ASSERT_EQ(c.SetOptionsXML(optionsXml(true, k.range, k.from, k.to, {}, {})), 0);
        EXPECT_EQ(convert(c, k.in, k.out), k.result);
        // Holds in both directions: the file is there after success and absent after any failure.
        EXPECT_EQ(QFile::exists(path("a.rtf")), k.result == PDFRTF_OK) << "no part file after a failure";
    }
}

TEST_F(PdfRtfTest, PasswordsAndPermissionsOfEncryptedDocuments)
{
    if (QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty())
        GTEST_SKIP() << "qpdf is not installed";
    // Calls qpdf with the user password, the owner password and the key length in that order, then
    // the restrictions, with "--" ending the encryption options before the two file names. The
    // owner password is the same for both files. False also covers a qpdf that does not start or
    // runs longer than a minute.
    const auto encrypt = [&](const QString& user, const QString& out, bool noCopy) {
        QStringList args{QStringLiteral("--encrypt"), user, QStringLiteral("own,er"), QStringLiteral("256")};
        if (noCopy)
            args << QStringLiteral("--extract=n");
        args << QStringLiteral("--") << m_pdf << out;
        QProcess p;
        p.start(QStringLiteral("qpdf"), args);
        return p.waitForFinished(60000) && p.exitCode() == 0;
    };
    ASSERT_TRUE(encrypt(QStringLiteral("us,er"), path("locked.pdf"), false));
    ASSERT_TRUE(encrypt(QStringLiteral("user"), path("nocopy.pdf"), true));
    struct Case
    {
        const char* name;
        const char* file;
        QString user, owner;
        int result;
    };
    // The two passwords reach the converter as one text: user "us,er" without an owner password
    // becomes "us,er,", and owner "own,er" alone becomes ",own,er". Cutting at the first comma
    // would give "us" in the first case, which does not open the file, so the split has to allow
    // for commas inside a password. The last two rows show that the copying restriction binds the
    // user password and not the owner's.
    const Case cases[] = {
        {"no password", "locked.pdf", {}, {}, PDFRTF_NO_OPEN_PERMISSION},
        {"wrong password", "locked.pdf", QStringLiteral("nope"), {}, PDFRTF_NO_OPEN_PERMISSION},
        {"user password holding a comma", "locked.pdf", QStringLiteral("us,er"), {}, PDFRTF_OK},
        {"owner password holding a comma", "locked.pdf", {}, QStringLiteral("own,er"), PDFRTF_OK},
        {"copying forbidden", "nocopy.pdf", QStringLiteral("user"), {}, PDFRTF_NO_COPY_PERMISSION},
        {"copying forbidden, owner", "nocopy.pdf", {}, QStringLiteral("own,er"), PDFRTF_OK},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        PdfRtfConverter c;
        ASSERT_EQ(c.SetOptionsXML(optionsXml(true, false, 0, 0, k.user, k.owner)), 0);
        EXPECT_EQ(convert(c, path(k.file), path("enc.rtf")), k.result);
    }
}

TEST_F(PdfRtfTest, CreatableByItsProgId)
{
    ScopedEnv env;
    // The component folder is set before the rescan, and the rescan comes before the object is
    // created by its name.
    env.set("KESTRANE_COMPONENT_PATH", QStringLiteral(KESTRANE_BIN_DIR "/components"));
    platform::com::rescanComponents();
    std::unique_ptr<QObject> drake(platform::com::createObject(QStringLiteral("DrakeCom.Drake")));
    QStringList events;
    // Turns each signal into "Name:first/second". value() gives an invalid QVariant past the end
    // of the list, so a signal with fewer arguments yields empty text and no out-of-range access.
    platform::com::connectAllSignals(drake.get(), [&](const QString& name, const QVariantList& args) {
        events << name + QLatin1Char(':') + args.value(0).toString() + QLatin1Char('/') + args.value(1).toString();
    });
    platform::com::invoke(drake.get(), QStringLiteral("ResetConverter"));
    EXPECT_EQ(
        platform::com::invoke(drake.get(), QStringLiteral("SetOptionsXML"), {optionsXml(true, true, 3, 3, {}, {})})
            .toInt(),
        0);
    // The conversion is called by number here, where the calls above went by name. That it was the
    // conversion shows in the event and in the file checked below.
    EXPECT_EQ(platform::com::invokeById(drake.get(), 5, {m_pdf, path("com.rtf"), QString()}).toInt(), 0);
    // The count is of the pages converted, not of page numbers: page 3 alone is reported as 1 of
    // 1. Comparing the whole list also rules out any further signal.
    EXPECT_EQ(events, QStringList{QStringLiteral("OnProgress:1/1")});
    QFile f(path("com.rtf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("page three text"));
}

} // namespace

namespace {

// The options the compare-files window sends unless the user changes them.
ConversionOptions windowDefaults()
{
    // Method 3 is text flow and layout 1 reads the page as a single column; the tests below also
    // use methods 1 (spaces and tabs) and 2 (text boxes), and layouts 2 (columns) and 3 (pleading
    // paper). Everything else keeps the defaults of ConversionOptions.
    ConversionOptions o;
    o.conversionMethod = 3;
    o.documentType = 1;
    return o;
}

TEST_F(PdfRtfTest, ParagraphsAsAReaderSeesThem)
{
    // The lines of the poem are set unwrapped and stop short of the margin, so each is expected as
    // a paragraph of its own, with or without a stanza gap before it.
    const std::string poem[] = {"the wind goes by the door", "and no one hears it call", "but the old dog",
                                "still lifts his head",      "and looks along the hall", "then sleeps again"};
    // The cases differ in what marks a new paragraph. Plain prose has neither gaps nor indents,
    // just a short last line, and one of its paragraphs ends without a full stop. Others rely on a
    // first line set in or out, an item number, an extra gap, a larger size, or bold type at the
    // size of the text.
    struct Case
    {
        const char* name;
        std::vector<Paragraph> paragraphs; // each one paragraph to a reader
    } const cases[] = {
        {"prose, lines wrapped at the margin", {{prose(60, 1)}, {prose(45, 2)}, {prose(70, 3, " end")}, {prose(8, 4)}}},
        {"prose with indented first lines",
         {{prose(50, 5), true, 18}, {prose(50, 6), true, 18}, {prose(3, 7), true, 18}}},
        {"prose with hanging first lines",
         {{prose(50, 8), true, -18}, {prose(50, 9), true, -18}, {prose(30, 10), true, -18}}},
        {"a numbered list, its long item wrapped under the item's text",
         {{"1. " + prose(5, 14)},
          {"2. " + prose(24, 15), true, 0, 0, 11, "F1", 72 + pdftest::helveticaWidth("2. ", 11)},
          {"3. " + prose(4, 16)},
          {"4. " + prose(3, 17)}}},
        {"a list of short lines",
         {{"apples", false}, {"pears and plums", false}, {"green figs", false}, {"lemons", false}}},
        {"a poem in two stanzas",
         {{poem[0], false},
          {poem[1], false},
          {poem[2], false},
          {poem[3], false, 0, 13},
          {poem[4], false},
          {poem[5], false}}},
        {"headings with body text",
         {{"Introduction", false, 0, 0, 14, "F2"},
          {prose(40, 11)},
          {"Method", false, 0, 6, 14, "F2"},
          {prose(35, 12)},
          {"Results and what they show", false, 0, 6, 11, "F2"},
          {prose(20, 13)}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The expected result is the input text itself: typeset() breaks it into lines, and the
        // converter has to undo exactly those breaks and no others.
        QStringList expected;
        for (const Paragraph& p : k.paragraphs)
            expected << QString::fromStdString(p.text);
        EXPECT_EQ(paragraphsOf(rtfOf({typeset(k.paragraphs)}, windowDefaults())), expected);
    }
}

TEST_F(PdfRtfTest, ConversionMethodsLayTheTextOutAsTheirLabelsSay)
{
    using pdftest::Run;
    // A label and its value side by side, then a line indented by half
    // an inch.
    const pdftest::Page page = {{72, 700, 11, "Name"},
                                {300, 700, 11, "Value"},
                                {108, 687, 11, "indented"},
                                {72, 674, 11, "wide"},
                                {72 + pdftest::helveticaWidth("wide", 11) + 12.5, 674, 11, "gap"}};
    // Method 1 keeps the look of the line with blanks and tabs. At 11 points a blank stands for
    // 0.28 * 11 = 3.08 points, so the indent of 36 points becomes 12 blanks and the gap of 12.5
    // becomes 4, while the wide space before "Value" becomes a tab.
    ConversionOptions o = windowDefaults();
    o.conversionMethod = 1;
    const QByteArray layout = rtfOf({page}, o);
    EXPECT_EQ(paragraphsOf(layout), QStringList({QStringLiteral("Name\tValue"), QStringLiteral("            indented"),
                                                 QStringLiteral("wide    gap")}))
        << "spaces and tabs: a blank per 0.28 of the size";
    // Both options are moved away from the values used for the first conversion, so identical
    // bytes show that this method ignores them.
    o.adjustSpacing = true;
    o.mergeText = false;
    EXPECT_EQ(rtfOf({page}, o), layout) << "the text-box options act with text boxes alone";

    // Starts again from the defaults, so the two options changed above do not reach the text
    // boxes.
    o = windowDefaults();
    o.conversionMethod = 2;
    const QByteArray boxes = rtfOf({page}, o);
    // Four frames: "Name" and "Value" are too far apart to share one, while "wide" and "gap" do
    // share one and keep their four blanks. Frame positions are in twips, twenty to the point: 72
    // points are 1440 and 300 points are 6000.
    EXPECT_EQ(boxes.count("\\absw"), 4) << boxes.constData();
    EXPECT_TRUE(boxes.contains("\\pard\\pvpg\\phpg\\posx1440\\posy")) << "Name at one inch from the left";
    EXPECT_TRUE(boxes.contains("\\posx6000\\posy")) << "Value at 300 points";
    EXPECT_EQ(paragraphsOf(boxes), QStringList({QStringLiteral("Name"), QStringLiteral("Value"),
                                                QStringLiteral("indented"), QStringLiteral("wide    gap")}));

    // Text flow keeps no positions: the wide space splits the line into two paragraphs, and the
    // small gap shrinks to a single blank.
    const QByteArray flow = rtfOf({page}, windowDefaults());
    EXPECT_FALSE(flow.contains("\\pos"));
    EXPECT_FALSE(flow.contains("\\tab"));
    EXPECT_EQ(paragraphsOf(flow), QStringList({QStringLiteral("Name"), QStringLiteral("Value"),
                                               QStringLiteral("indented"), QStringLiteral("wide gap")}))
        << "text flow: paragraphs, one blank between words";
}

TEST_F(PdfRtfTest, TextBoxOptionsMergeRunsAndEvenSpacing)
{
    using pdftest::Run;
    const double size = 11;
    // The first line changes font between words with an ordinary blank there; the second keeps its
    // font but has a gap of 10 points. At 3.08 points a blank that gap is worth three blanks,
    // unless spacing is evened, when it becomes one.
    const pdftest::Page page = {{72, 700, size, "plain words"},
                                {72 + pdftest::helveticaWidth("plain words ", size), 700, size, "bold", "F2"},
                                {72, 687, size, "far"},
                                {72 + pdftest::helveticaWidth("far", size) + 10, 687, size, "apart"}};
    struct Case
    {
        // Without mergeText each word gets a frame of its own, which makes five. With it, words in
        // the same font share a frame, but the bold word still stands apart, which makes three.
        // Evening the spacing changes the blanks inside a frame and not the number of frames.
        bool mergeText, adjustSpacing;
        int frames;
        QStringList paragraphs;
    } const cases[] = {
        {true, false, 3, {QStringLiteral("plain words"), QStringLiteral("bold"), QStringLiteral("far   apart")}},
        {false,
         false,
         5,
         {QStringLiteral("plain"), QStringLiteral("words"), QStringLiteral("bold"), QStringLiteral("far"),
          QStringLiteral("apart")}},
        {true, true, 3, {QStringLiteral("plain words"), QStringLiteral("bold"), QStringLiteral("far apart")}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.mergeText << k.adjustSpacing);
        ConversionOptions o = windowDefaults();
        o.conversionMethod = 2;
        o.mergeText = k.mergeText;
        o.adjustSpacing = k.adjustSpacing;
        const QByteArray rtf = rtfOf({page}, o);
        EXPECT_EQ(rtf.count("\\absw"), k.frames);
        EXPECT_EQ(paragraphsOf(rtf), k.paragraphs);
    }
}

TEST_F(PdfRtfTest, DocumentLayoutsChooseTheReadingOrder)
{
    // Two columns, each of two blocks; pleading paper's line numbers down
    // the left margin.
    const pdftest::Page columns = {{72, 700, 11, "left top"},
                                   {72, 640, 11, "left bottom"},
                                   {320, 700, 11, "right top"},
                                   {320, 640, 11, "right bottom"}};
    // The line numbers share the baselines of the text they count but stand 50 points to its left.
    const pdftest::Page pleading = {{40, 700, 11, "1"},
                                    {90, 700, 11, "Comes now the plaintiff."},
                                    {40, 676, 11, "2"},
                                    {90, 676, 11, "And says so."}};
    struct Case
    {
        int documentType;
        // Points to one of the pages above, which live until the test ends.
        const pdftest::Page* page;
        QStringList paragraphs;
    } const cases[] = {
        {1,
         &columns,
         {QStringLiteral("left top"), QStringLiteral("right top"), QStringLiteral("left bottom"),
          QStringLiteral("right bottom")}},
        {2,
         &columns,
         {QStringLiteral("left top"), QStringLiteral("left bottom"), QStringLiteral("right top"),
          QStringLiteral("right bottom")}},
        {1,
         &pleading,
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("Comes now the plaintiff."),
          QStringLiteral("And says so.")}},
        {3, &pleading, {QStringLiteral("Comes now the plaintiff."), QStringLiteral("And says so.")}},
    };
    // Layout 1 takes the short blocks row by row, layout 2 finishes the left column first. On
    // pleading paper layout 1 gives the line numbers as paragraphs ahead of the text, and layout 3
    // leaves them out.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.documentType);
        ConversionOptions o = windowDefaults();
        o.documentType = k.documentType;
        EXPECT_EQ(paragraphsOf(rtfOf({*k.page}, o)), k.paragraphs);
    }
}

// A page in two columns of prose, as a word processor sets a page style
// of two columns: under a heading across the page, above a footer under
// the left column. Read as one column (block by block down the page) or
// as columns, each paragraph stays one paragraph, and the heading and the
// footer stay paragraphs of their own in their places.
TEST_F(PdfRtfTest, TwoColumnPagesKeepTheirParagraphsByBothLayouts)
{
    // Paragraphs set apart by a little space, as a word processor's body
    // text style sets them.
    const std::vector<Paragraph> left = {{prose(110, 1)}, {prose(100, 2), true, 0, 4}, {prose(165, 3), true, 0, 4}};
    const std::vector<Paragraph> right = {{prose(80, 4)}, {prose(90, 5), true, 0, 4}};
    pdftest::Page page = typeset(left, 72, 290, 690);
    // Both columns start at the same baseline and are 30 points apart, with the left one ending at
    // 290 and the right one starting at 320.
    for (const pdftest::Run& r : typeset(right, 320, 540, 690))
        page.push_back(r);
    // Starts from the height of a Letter page, above any line, and comes down to the lowest
    // baseline of the two columns.
    double bottom = 792;
    for (const pdftest::Run& r : page)
        bottom = std::min(bottom, r.y);
    // Added after the columns although it stands above them, so its place in the result has to
    // come from its position and not from the order in which the page was built.
    page.push_back({72, 708, 11, "Quarterly report of the river mills across both columns"});
    // In the bottom margin, a little farther below than the line pitch.
    ASSERT_LT(bottom - 20, 100);
    // Stands under the left column, yet it is expected after the right one: it must neither join
    // the left column's last paragraph nor come between the columns.
    page.push_back({72, bottom - 20, 11, "Page 1"});

    QStringList expected{QStringLiteral("Quarterly report of the river mills across both columns")};
    for (const auto* column : {&left, &right})
        for (const Paragraph& p : *column)
            expected << QString::fromStdString(p.text);
    expected << QStringLiteral("Page 1");
    for (const int documentType : {1, 2}) {
        SCOPED_TRACE(documentType == 1 ? "single column" : "multiple columns");
        ConversionOptions o = windowDefaults();
        o.documentType = documentType;
        EXPECT_EQ(paragraphsOf(rtfOf({page}, o)), expected);
    }
}

// Lines set by typeset() broken after the first `lines` of them: the
// rest moved to the top of a next page or, dx points to the right, to the
// top of the next column.
std::vector<pdftest::Page> breakAfter(const pdftest::Page& set, size_t lines, double dx = 0)
{
    // The limit keeps the cut inside the page: with more lines asked for than there are, upper
    // takes everything and lower is empty.
    pdftest::Page upper(set.begin(), set.begin() + static_cast<std::ptrdiff_t>(std::min(lines, set.size())));
    pdftest::Page lower(set.begin() + static_cast<std::ptrdiff_t>(upper.size()), set.end());
    // The first line moved lands on baseline 720, the top that typeset() uses by default. An empty
    // rest has no first line to measure from.
    const double shift = lower.empty() ? 0 : 720 - lower.front().y;
    // All lines move by the same amount, so the pitch, gaps and indents between them survive the
    // break.
    for (pdftest::Run& r : lower) {
        r.y += shift;
        r.x += dx;
    }
    // With dx at 0 the result is always two pages; otherwise it is one page holding both parts.
    // Callers index the pages on the strength of this.
    if (dx == 0)
        return {upper, lower};
    upper.insert(upper.end(), lower.begin(), lower.end());
    return {upper};
}

// With Merge Paragraph a paragraph that the foot of a page or a column
// cuts goes on after it: the next block starts without an indent, and
// the line above it reached the column's edge. Headers and footers
// standing between come after the paragraph.
TEST_F(PdfRtfTest, ParagraphsGoOnAcrossPageAndColumnBreaks)
{
    const std::vector<Paragraph> prose3 = {{prose(60, 1)}, {prose(80, 2), true, 0, 4}, {prose(40, 3), true, 0, 4}};
    // Counts the lines of the first paragraph set alone, which is also the index of the second
    // paragraph's first line. Cutting at firstLines + 2 thus splits the second paragraph after two
    // lines, and cutting at firstLines falls exactly between the two paragraphs.
    const size_t firstLines = typeset({prose3[0]}).size();
    const size_t firstInColumn = typeset({prose3[0]}, 72, 290).size();
    // The first paragraph is one line that fills the measure, so its end does not look like the
    // end of a paragraph. The indent of 18 points is what shows that the next page starts a new
    // one.
    const std::vector<Paragraph> indented = {{kFullLine + " leaning"}, {prose(40, 4), true, 18}};
    const QStringList three = {QString::fromStdString(prose3[0].text), QString::fromStdString(prose3[1].text),
                               QString::fromStdString(prose3[2].text)};
    const std::string heading = "Methods and results";
    std::vector<pdftest::Page> headed = {{{72, 700, 11, kFullLine + " leaning"}}, typeset({prose3[2]}, 72, 540, 570)};
    // Below the band where a header would stand.
    headed[1].push_back({306 - pdftest::helveticaWidth(heading, 11) / 2, 600, 11, heading});
    // Two columns: the left column's last block, cut after four full
    // lines, and beside it a paragraph in the middle of the right column.
    // The cut paragraph goes on at the head of the right column, not in
    // the paragraph beside it.
    pdftest::Page across = typeset({prose3[0]}, 72, 290, 720);
    // The top of the right column holds the third paragraph, which is where the cut text is
    // expected to go on.
    for (const pdftest::Run& r : typeset({prose3[2]}, 320, 540, 720))
        across.push_back(r);
    const pdftest::Page cut = typeset({{prose(80, 6)}}, 72, 290, 560);
    // The first four lines are full ones, so the column ends at its edge in the middle of a
    // sentence.
    across.insert(across.end(), cut.begin(), cut.begin() + 4);
    for (const pdftest::Run& r : typeset({prose3[1]}, 320, 540, 560))
        across.push_back(r);
    // Rebuilds the text of the four lines with a blank for each line break. In the expected result
    // the third paragraph follows it, although the two were written separately: the layout alone
    // decides the join.
    const QString cutText =
        QString::fromStdString(cut[0].text + " " + cut[1].text + " " + cut[2].text + " " + cut[3].text);
    // A note in smaller print under the left column.
    std::vector<pdftest::Page> noted = breakAfter(typeset(prose3, 72, 290), firstInColumn + 4, 248);
    // The shift of 248 points made this a single page with two columns, so the note goes on page
    // 0. It stands between the halves of the second paragraph and is expected after the whole of
    // it.
    noted[0].push_back({72, 300, 8, "A note under the left column."});
    const QString note = QStringLiteral("A note under the left column.");
    std::vector<pdftest::Page> furnished = breakAfter(typeset(prose3), firstLines + 2);
    // The break without a shift gave two pages: the footer goes on the first and the header on the
    // second, both between the halves of the cut paragraph. They are expected after it, in that
    // order.
    furnished[0].push_back({290, 40, 9, "Page 1"});
    furnished[1].push_back({72, 760, 9, "Quarterly report"});
    struct Case
    {
        const char* name;
        std::vector<pdftest::Page> pages;
        int documentType;
        QStringList paragraphs;
    } const cases[] = {
        {"over a page break", breakAfter(typeset(prose3), firstLines + 2), 1, three},
        {"over a column break, read as columns", breakAfter(typeset(prose3, 72, 290), firstInColumn + 4, 248), 2,
         three},
        {"over a column break, read as one column", breakAfter(typeset(prose3, 72, 290), firstInColumn + 4, 248), 1,
         three},
        {"ended by a short line at the foot of the page", breakAfter(typeset(prose3), firstLines), 1, three},
        {"an indented line at the top of the next page",
         breakAfter(typeset(indented), 1),
         1,
         {QString::fromStdString(indented[0].text), QString::fromStdString(indented[1].text)}},
        {"a centred heading opening the next page",
         headed,
         1,
         {QString::fromStdString(kFullLine + " leaning"), QString::fromStdString(heading), three[2]}},
        {"beside the foot of a column, a paragraph in the middle of the next, read as one column",
         {across},
         1,
         {three[0], cutText + " " + three[2], three[1]}},
        {"beside the foot of a column, a paragraph in the middle of the next, read as columns",
         {across},
         2,
         {three[0], cutText + " " + three[2], three[1]}},
        {"beside the foot of a column, a paragraph in the middle of the next, read across as pleading",
         {across},
         3,
         {three[0], three[2], cutText, three[1]}},
        {"a note under the column, read as columns", noted, 2, three.mid(0, 2) + QStringList{note} + three.mid(2)},
        {"a note under the column, read as one column", noted, 1, three.mid(0, 2) + QStringList{note} + three.mid(2)},
        {"a footer and the next page's header between", furnished, 1,
         three.mid(0, 2) + QStringList{QStringLiteral("Page 1"), QStringLiteral("Quarterly report")} + three.mid(2)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ConversionOptions o = windowDefaults();
        o.documentType = k.documentType;
        const QByteArray rtf = rtfOf(k.pages, o);
        EXPECT_EQ(paragraphsOf(rtf), k.paragraphs);
        // Joining a paragraph over the break must not swallow the break itself, so there is still
        // one fewer \page than there are pages.
        EXPECT_EQ(rtf.count("\\page"), qsizetype(k.pages.size() - 1)) << "the page break stays";
    }
    // Without Merge Paragraph the foot of the page ends the paragraph.
    ConversionOptions o = windowDefaults();
    o.mergeParagraph = false;
    // Three paragraphs, the second in two pieces, make four.
    EXPECT_EQ(paragraphsOf(rtfOf(breakAfter(typeset(prose3), firstLines + 2), o)).size(), 4);
}

// Lines of one paragraph ending in a hyphen: with Merge Paragraph a word
// broken at the line's end is one word again, a hyphen before a capital
// stays between the two words, and a dash keeps its blanks; without it
// the lines keep their ends.
TEST_F(PdfRtfTest, LineEndHyphensJoinTheWordsTheyBroke)
{
    // Short words between the first and the last, so that each line
    // reaches the margin.
    const auto full = [](const std::string& first, const std::string& last) {
        std::string line = first;
        // Pads with " a" as long as the last words still fit within 466 of the 468 points between
        // the margins. What remains is narrower than another " a", so the line counts as full and
        // the next one as its continuation.
        while (pdftest::helveticaWidth(line + " a " + last, 11) <= 466)
            line += " a";
        return line + " " + last;
    };
    // Three ends of line are tried: "in-" before "corporates" is a broken word, "Anglo-" before
    // "Saxon" a real hyphen before a capital, and "and -" a dash standing alone.
    const std::string lines[] = {full("Our", "mill in-"), full("corporates", "an Anglo-"), full("Saxon", "wheel and -"),
                                 "what it turns"};
    pdftest::Page page;
    for (size_t i = 0; i < std::size(lines); ++i)
        page.push_back({72, 700 - 13.0 * double(i), 11, lines[i]});
    const QString l0 = QString::fromStdString(lines[0]);
    const QString l1 = QString::fromStdString(lines[1]);
    const QString l2 = QString::fromStdString(lines[2]);
    ConversionOptions o = windowDefaults();
    // The first hyphen is dropped to give "incorporates", the second stays and no blank is added,
    // giving "Anglo-Saxon", and the dash keeps the blank after it.
    EXPECT_EQ(paragraphsOf(rtfOf({page}, o)), QStringList{l0.chopped(1) + l1 + l2 + QStringLiteral(" what it turns")});
    o.mergeParagraph = false;
    // U+2028 is how the document's text holds a line break within a paragraph. The lines still
    // form one paragraph, and their hyphens are untouched.
    EXPECT_EQ(paragraphsOf(rtfOf({page}, o)), QStringList{l0 + QChar(0x2028) + l1 + QChar(0x2028) + l2 + QChar(0x2028)
                                                          + QStringLiteral("what it turns")});
}

// A paper's two columns, each with headings of a larger size that start
// blocks of their own: read as one column (the window's default) the
// columns are still read one after the other, as by columns.
TEST_F(PdfRtfTest, ColumnsOfSeveralBlocksAreReadColumnByColumnByBothLayouts)
{
    // Set in the ordinary font, so the size of 16 points and the extra gap of 8 are what tell a
    // heading from the text.
    const auto heading = [](const char* text) { return Paragraph{text, false, 0, 8, 16}; };
    // The left column opens with a heading and its gap, the right one with prose, so their first
    // lines stand at different heights, 682 and 690. The blocks of the two columns do not line up
    // in rows.
    const std::vector<Paragraph> left = {heading("Introduction"), {prose(60, 1)}, heading("Methods"), {prose(45, 2)}};
    const std::vector<Paragraph> right = {
        {prose(50, 3)}, heading("Results"), {prose(70, 6)}, heading("Outlook"), {prose(30, 5)}};
    pdftest::Page page = typeset(left, 72, 290, 690);
    for (const pdftest::Run& r : typeset(right, 320, 540, 690))
        page.push_back(r);
    // The same order is expected from both layouts: the whole left column, then the whole right
    // one.
    QStringList expected;
    for (const auto* column : {&left, &right})
        for (const Paragraph& p : *column)
            expected << QString::fromStdString(p.text);
    for (const int documentType : {1, 2}) {
        SCOPED_TRACE(documentType == 1 ? "single column" : "multiple columns");
        ConversionOptions o = windowDefaults();
        o.documentType = documentType;
        EXPECT_EQ(paragraphsOf(rtfOf({page}, o)), expected);
    }
}

TEST_F(PdfRtfTest, DetectHeaderDropsWhatRepeatsAtTopAndBottom)
{
    std::vector<pdftest::Page> pages;
    const char* const bodies[] = {"first page text", "second page text", "third page text"};
    // The line at 740 has to be last in the list, because pop_back() below takes it off the first
    // and third pages. That leaves "Draft" on the second page alone.
    for (int i = 0; i < 3; ++i)
        pages.push_back({{72, 760, 9, "Annual Report"},
                         {72, 700, 11, bodies[i]},
                         {290, 30, 9, "Page " + std::to_string(i + 1)},
                         // A line near the top on one page only stays.
                         {72, 740, 9, i == 1 ? "Draft" : "Annual Report"}});
    pages[0].pop_back();
    pages[2].pop_back();
    // The dialog offers the option with Preserve Layout.
    ConversionOptions o = windowDefaults();
    o.conversionMethod = 1;
    const QByteArray all = rtfOf(pages, o);
    // The option is off here, which shows that the repeated lines do reach the RTF when nothing
    // removes them.
    EXPECT_TRUE(all.contains("Page 2")) << all.constData();
    o.detectHeader = true;
    // The footers go although their numbers differ from page to page, so they are matched by more
    // than identical text. "Draft" stands near the top as well, but it does not repeat and is
    // kept.
    EXPECT_EQ(paragraphsOf(rtfOf(pages, o)),
              QStringList({QStringLiteral("first page text"), QStringLiteral("Draft"),
                           QStringLiteral("second page text"), QStringLiteral("third page text")}));
    o.conversionMethod = 3;
    // The option is still on in o and off in the defaults, so equal bytes show that text flow
    // ignores it.
    EXPECT_EQ(rtfOf(pages, o), rtfOf(pages, windowDefaults())) << "hidden with Text Flow, it does nothing there";
}

TEST_F(PdfRtfTest, ShrinkFontsFitsAWideLineToThePage)
{
    // 570 points of 11-point text; the RTF page has 432 points of width.
    std::string words = "wide";
    // Stops just short of 570 points. Starting at 21, the line ends before 591 and so lies within
    // the 612 points of a Letter page, but it is far wider than the text area of the RTF page.
    while (pdftest::helveticaWidth(words + " line", 11) < 570)
        words += " line";
    const pdftest::Page page = {{21, 700, 11, words}, {72, 680, 11, "short line"}};
    for (const bool shrink : {false, true}) {
        SCOPED_TRACE(shrink);
        ConversionOptions o = windowDefaults();
        o.shrinkFonts = shrink;
        QTextDocument doc;
        QTextCursor cursor(&doc);
        ASSERT_TRUE(RtfReader::read(rtfOf({page}, o), cursor));
        // Fitting about 570 points into 432 takes 11 * 432 / 570, about 8.3 points, and 8 is the
        // size expected. Without the option the line keeps its 11 points.
        EXPECT_EQ(doc.find(QStringLiteral("wide")).charFormat().fontPointSize(), shrink ? 8.0 : 11.0);
        EXPECT_EQ(doc.find(QStringLiteral("short")).charFormat().fontPointSize(), 11.0) << "a line that fits keeps";
    }
}

TEST_F(PdfRtfTest, ExtractHyperlinksKeepsLinksAsFields)
{
    // The link starts where "example site" does, so the offset is the width of the words before
    // it, including the blank.
    const double x = 72 + pdftest::helveticaWidth("see the ", 11);
    const pdftest::Page page = {{72, 700, 11, "see the example site today"}};
    // The rectangle reaches one point past the words on either side and from just below the
    // baseline to above the letters, without touching the neighbouring words. The address holds a
    // quotation mark on purpose.
    const std::vector<pdftest::Link> links = {
        {0, x - 1, 697, x + pdftest::helveticaWidth("example site", 11) + 1, 710, "https://example.com/a\"b"}};
    for (const bool extract : {false, true}) {
        SCOPED_TRACE(extract);
        ConversionOptions o = windowDefaults();
        o.extractHyperlinks = extract;
        const QByteArray rtf = rtfOf({page}, o, links);
        // The quotation mark is written as %22, since a plain one would end the quoted address
        // inside the field. With the option off the whole field must be missing.
        EXPECT_EQ(rtf.contains("{\\field{\\*\\fldinst HYPERLINK \"https://example.com/a%22b\"}{\\fldrslt example "
                               "site}}"),
                  extract)
            << rtf.constData();
        // The text reads the same either way, as the reader returns the words the field shows and
        // not its instruction.
        EXPECT_EQ(paragraphsOf(rtf), QStringList{QStringLiteral("see the example site today")});
    }
}

} // namespace

namespace {

TEST_F(PdfRtfTest, TextThatLooksLikeAMarkStaysText)
{
    // The converter's own marks are spelt as the writer spells these
    // private-use characters; the same letters after a backslash of the
    // document are text.
    const pdftest::Page page = {{72, 700, 11, "back\\u-8192?slash \\u-8191?x \\u-8189?y"}};
    for (const int method : {2, 3}) {
        SCOPED_TRACE(method);
        ConversionOptions o = windowDefaults();
        o.conversionMethod = method;
        o.extractHyperlinks = true;
        const QByteArray rtf = rtfOf({page, page}, o);
        // The same page is converted twice over, so there is exactly one real break. A second one
        // would mean that the document's own letters had been taken for a mark.
        EXPECT_EQ(rtf.count("\\page"), 1) << rtf.constData();
        // Blanks are taken out before the comparison, so spacing does not matter here, just that
        // the letters and backslashes come through unchanged.
        EXPECT_EQ(paragraphsOf(rtf).value(0).remove(QLatin1Char(' ')),
                  QStringLiteral("back\\u-8192?slash\\u-8191?x\\u-8189?y"));
    }
}

} // namespace
