// PDF documents compared in batch runs of the real program by both
// methods, quick text extraction (Leafmorph) and rich text (the PDF-to-RTF
// converter): two versions made by LibreOffice give their change list and
// count; encrypted PDFs open with the right password; a damaged, locked or
// missing PDF gives both methods' messages in the log and exit 255.
#include "../app/tst_batchfixture.h"

#include <QRegularExpression>
#include <QStandardPaths>

namespace {

class PdfBatch : public BatchProcessTest
{
protected:
    // Writes the texts and has LibreOffice make a PDF of each; the
    // extension says what the texts are.
    bool makePdfs(const QList<QPair<QString, QByteArray>>& texts, const QString& extension = QStringLiteral(".txt"))
    {
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
            return false;
        QStringList args{QStringLiteral("-env:UserInstallation=file://") + path(QStringLiteral("lo")),
                         QStringLiteral("--headless"),
                         QStringLiteral("--convert-to"),
                         QStringLiteral("pdf"),
                         QStringLiteral("--outdir"),
                         home()};
        for (const auto& [name, bytes] : texts) {
            QFile f(path(name + extension));
            if (!f.open(QIODevice::WriteOnly))
                return false;
            f.write(bytes);
            args << f.fileName();
        }
        QProcess lo;
        lo.start(QStringLiteral("soffice"), args);
        if (!lo.waitForFinished(120000))
            return false;
        for (const auto& pair : texts)
            if (!QFile::exists(path(pair.first + QStringLiteral(".pdf"))))
                return false;
        return true;
    }
    QStringList changeList(const QString& report) const
    {
        const QString text = QString::fromUtf8(readBytes(path(report)));
        const qsizetype at = text.indexOf(QLatin1String("^^^^^^^^"));
        return at < 0 ? QStringList() : text.mid(at).split(QStringLiteral("\r\n"));
    }
    // Chooses the window's PDF method (and whether formatting is removed)
    // for the next runs.
    void useQuickExtraction(bool quick, bool removeFormatting = false) const
    {
        QFile ini(path(QStringLiteral("Kestrane.INI")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const auto flag = [](bool on) { return on ? QByteArrayLiteral("TRUE") : QByteArrayLiteral("FALSE"); };
        ini.write(QByteArrayLiteral("[1_CompareFile]\r\nbDoQuickTextExtraction=") + flag(quick)
                  + QByteArrayLiteral("\r\nbRemoveFormatting=") + flag(removeFormatting) + QByteArrayLiteral("\r\n"));
    }
    QString log(const char* name) const { return QString::fromUtf8(readBytes(path(QLatin1String(name)))); }
    // Chooses the window's document layout (1 single column, 2 multiple
    // columns) with the rich method's defaults (text flow).
    void useDocumentType(int type) const
    {
        QFile ini(path(QStringLiteral("Kestrane.INI")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QByteArrayLiteral("[1_CompareFile]\r\nbDoQuickTextExtraction=FALSE\r\n[frmMain]\r\nlBCLDocumentType=")
                  + QByteArray::number(type) + QByteArrayLiteral("\r\n"));
    }
};

// The prose of a two-column page: eight justified paragraphs.
QStringList columnProse()
{
    const QStringList words =
        QStringLiteral("the comparison window shows every change between two versions of a document "
                       "and the report lists them")
            .split(QLatin1Char(' '));
    QStringList paragraphs;
    for (int i = 0; i < 8; ++i) {
        QStringList turned = words.mid(i % 5) + words.mid(0, i % 5);
        QString text = (turned + turned + turned).join(QLatin1Char(' ')) + QLatin1Char('.');
        text[0] = text[0].toUpper();
        paragraphs << text;
    }
    return paragraphs;
}

// A LibreOffice document of the paragraphs on an A4 page in two columns
// 0.5 cm apart, with the footer "Page 1": the page style's columns, or
// (heading) a section's columns under a heading across the page.
QByteArray twoColumnDocument(const QStringList& paragraphs, bool heading)
{
    QByteArray body;
    for (const QString& p : paragraphs)
        body += "<text:p text:style-name=\"Body\">" + p.toUtf8() + "</text:p>\n";
    if (heading)
        body = "<text:h text:outline-level=\"1\" text:style-name=\"Head\">Quarterly newsletter of the comparison "
               "team</text:h>\n<text:section text:style-name=\"Sect\" text:name=\"S1\">"
               + body + "</text:section>";
    const QByteArray columns = "<style:columns fo:column-count=\"2\" fo:column-gap=\"0.5cm\"/>";
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.text">
<office:styles>
<style:style style:name="Body" style:family="paragraph"><style:paragraph-properties fo:margin-bottom="0.2cm"
 fo:text-align="justify"/><style:text-properties fo:font-family="'Liberation Serif'" fo:font-size="11pt"/></style:style>
<style:style style:name="Head" style:family="paragraph"><style:paragraph-properties fo:margin-bottom="0.3cm"/>
<style:text-properties fo:font-family="'Liberation Serif'" fo:font-size="11pt" fo:font-weight="bold"/></style:style>
<style:style style:name="Foot" style:family="paragraph"><style:text-properties fo:font-family="'Liberation Serif'"
 fo:font-size="11pt"/></style:style>
</office:styles>
<office:automatic-styles>
<style:style style:name="Sect" style:family="section"><style:section-properties>)"
           + columns + R"(</style:section-properties></style:style>
<style:page-layout style:name="PL"><style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm"
 fo:margin-top="2cm" fo:margin-bottom="2cm" fo:margin-left="2cm" fo:margin-right="2cm">)"
           + (heading ? QByteArray() : columns) + R"(</style:page-layout-properties><style:footer-style>
<style:header-footer-properties fo:min-height="0cm" fo:margin-top="0.3cm"/></style:footer-style></style:page-layout>
</office:automatic-styles>
<office:master-styles><style:master-page style:name="Standard" style:page-layout-name="PL"><style:footer>
<text:p text:style-name="Foot">Page 1</text:p></style:footer></style:master-page></office:master-styles>
<office:body><office:text>
)" + body + R"(
</office:text></office:body></office:document>
)";
}

TEST_F(PdfBatch, TwoVersionsGiveTheirChangeAndADamagedPdfEndsWith255)
{
    useQuickExtraction(true);
    ASSERT_TRUE(makePdfs({{QStringLiteral("a"), "First line of the text\nSecond line old\nThird line\n"},
                          {QStringLiteral("b"), "First line of the text\nSecond line new\nThird line\n"}}))
        << "LibreOffice could not make the PDF files";
    Run r = run({QStringLiteral("/M"), QStringLiteral("%H/a.pdf"), QStringLiteral("/S"), QStringLiteral("%H/b.pdf"),
                 QStringLiteral("/T"), QStringLiteral("%H/r.txt"), QStringLiteral("/R2"), QStringLiteral("/X"),
                 QStringLiteral("/G")});
    EXPECT_EQ(r.status, 1) << r.errors.toStdString();
    EXPECT_EQ(changeList(QStringLiteral("r.txt")),
              QStringList({QStringLiteral("^^^^^^^^ [1] Change at line (2) ^^^^^^^^"), QStringLiteral("  Master"),
                           QStringLiteral("    Second line old"), QStringLiteral("  Source"),
                           QStringLiteral("    Second line new")}));
    EXPECT_EQ(leftoverFiles(), QStringList());

    QFile damaged(path(QStringLiteral("damaged.pdf")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(readBytes(path(QStringLiteral("a.pdf"))).left(2000));
    damaged.close();
    r = run({QStringLiteral("/M"), QStringLiteral("%H/damaged.pdf"), QStringLiteral("/S"), QStringLiteral("%H/b.pdf"),
             QStringLiteral("/T"), QStringLiteral("%H/r2.txt"), QStringLiteral("/R2"), QStringLiteral("/L"),
             QStringLiteral("%H/run.log"), QStringLiteral("/X"), QStringLiteral("/G")});
    EXPECT_EQ(r.status, 255);
    const QString log = QString::fromUtf8(readBytes(path(QStringLiteral("run.log"))));
    EXPECT_TRUE(log.contains(QStringLiteral("Leafmorph: Failed to convert.  Leafmorph: PDF File is damaged")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("LoadFileIntoEditor(): Unable to convert PDF file.\n\n")
                             + path(QStringLiteral("damaged.pdf"))));
    EXPECT_EQ(leftoverFiles(), QStringList());
}

} // namespace

namespace {

// Paragraphs spaced apart, with bold and italic words.
const QByteArray kVersionA = "<html><body><h1>Quarterly report</h1>"
                             "<p style=\"margin-top:24pt\">The first paragraph has <b>bold</b> and <i>italic</i> "
                             "words.</p>"
                             "<p style=\"margin-top:24pt\">The second paragraph says the old thing.</p>"
                             "<p style=\"margin-top:24pt\">The third paragraph stays.</p></body></html>";
QByteArray versionB()
{
    QByteArray b = kVersionA;
    return b.replace("the old thing", "the new thing");
}

} // namespace

TEST_F(PdfBatch, BothMethodsGiveTheExactChangeList)
{
    ASSERT_TRUE(
        makePdfs({{QStringLiteral("a"), kVersionA}, {QStringLiteral("b"), versionB()}}, QStringLiteral(".html")))
        << "LibreOffice could not make the PDF files";
    // The upper-case name converts like the lower-case one.
    ASSERT_TRUE(QFile::rename(path(QStringLiteral("b.pdf")), path(QStringLiteral("B.PDF"))));
    struct Method
    {
        bool quick, removeFormatting;
        const char* report;
        const char* line;
    } const methods[] = {
        // Lines are counted in each method's own text: the quick text keeps
        // the page's lines, the rich text one paragraph per paragraph, also
        // when the word processor strips its formatting.
        {true, false, "quick.txt", "^^^^^^^^ [1] Change at line (3) ^^^^^^^^"},
        {false, false, "rich.txt", "^^^^^^^^ [1] Change at line (2) ^^^^^^^^"},
        {false, true, "stripped.txt", "^^^^^^^^ [1] Change at line (2) ^^^^^^^^"},
    };
    for (const Method& m : methods) {
        useQuickExtraction(m.quick, m.removeFormatting);
        const QString report = QLatin1String(m.report);
        Run r = run({QStringLiteral("/M"), QStringLiteral("%H/a.pdf"), QStringLiteral("/S"), QStringLiteral("%H/B.PDF"),
                     QStringLiteral("/T"), QStringLiteral("%H/") + report, QStringLiteral("/R2"), QStringLiteral("/L"),
                     QStringLiteral("%H/methods.log"), QStringLiteral("/X"), QStringLiteral("/G")});
        EXPECT_EQ(r.status, 1) << m.report << r.errors.toStdString();
        EXPECT_EQ(changeList(report), QStringList({QLatin1String(m.line), QStringLiteral("  Master"),
                                                   QStringLiteral("    The second paragraph says the old thing."),
                                                   QStringLiteral("  Source"),
                                                   QStringLiteral("    The second paragraph says the new thing.")}))
            << m.report;
        EXPECT_FALSE(log("methods.log").contains(QStringLiteral("Failed to convert")))
            << "no method failed, so none fell back: " << log("methods.log").toStdString();
        EXPECT_FALSE(log("methods.log").contains(QStringLiteral("Unable to convert Word file.")))
            << log("methods.log").toStdString();
        EXPECT_EQ(leftoverFiles(), QStringList()) << m.report;
    }
}

TEST_F(PdfBatch, ThreeChangedLinesAreThreeDifferencesByBothMethods)
{
    // Lines of a text set in single spacing, three of them changed: each
    // line is a paragraph to a reader, so each change is a difference of
    // its own, whichever method reads the PDF.
    ASSERT_TRUE(makePdfs({{QStringLiteral("a"), "Alpha line one\nBravo stays\nCharlie stays\nDelta line two\n"
                                                "Echo stays\nFoxtrot stays\nGolf line three\n"},
                          {QStringLiteral("b"), "Alpha line 1\nBravo stays\nCharlie stays\nDelta line 2\n"
                                                "Echo stays\nFoxtrot stays\nGolf line 3\n"}}))
        << "LibreOffice could not make the PDF files";
    for (const bool quick : {true, false}) {
        SCOPED_TRACE(quick ? "quick extraction" : "rich text");
        useQuickExtraction(quick);
        Run r = run({QStringLiteral("/M"), QStringLiteral("%H/a.pdf"), QStringLiteral("/S"), QStringLiteral("%H/b.pdf"),
                     QStringLiteral("/T"), QStringLiteral("%H/three.txt"), QStringLiteral("/R2"), QStringLiteral("/X"),
                     QStringLiteral("/G")});
        EXPECT_EQ(r.status, 3) << "one difference per changed line: " << r.errors.toStdString();
        const QStringList changes = changeList(QStringLiteral("three.txt")).filter(QStringLiteral("^^^^^^^^ ["));
        EXPECT_EQ(changes, QStringList({QStringLiteral("^^^^^^^^ [1] Change at line (1) ^^^^^^^^"),
                                        QStringLiteral("^^^^^^^^ [2] Change at line (4) ^^^^^^^^"),
                                        QStringLiteral("^^^^^^^^ [3] Change at line (7) ^^^^^^^^")}));
    }
}

// Two-column pages by the rich method under both document layouts: one
// word put before a paragraph in each column is two differences, and
// each changed paragraph is one line of the report, whether the columns
// are the page style's or a section's under a heading across the page
// (the heading and the footer stay out of the paragraphs).
TEST_F(PdfBatch, TwoColumnPagesGiveOneDifferencePerChangedParagraph)
{
    const QStringList before = columnProse();
    QStringList after = before;
    after[1] = QStringLiteral("Inserted ") + after[1];
    after[6] = QStringLiteral("Another ") + after[6];
    ASSERT_TRUE(makePdfs({{QStringLiteral("a"), twoColumnDocument(before, false)},
                          {QStringLiteral("b"), twoColumnDocument(after, false)},
                          {QStringLiteral("c"), twoColumnDocument(before, true)},
                          {QStringLiteral("d"), twoColumnDocument(after, true)}},
                         QStringLiteral(".fodt")))
        << "LibreOffice could not make the PDF files";
    for (const int type : {1, 2}) {
        for (const auto& [master, source] : {std::pair{"a", "b"}, std::pair{"c", "d"}}) {
            SCOPED_TRACE(QStringLiteral("layout %1, %2 and %3")
                             .arg(type)
                             .arg(QLatin1String(master), QLatin1String(source))
                             .toStdString());
            useDocumentType(type);
            Run r = run({QStringLiteral("/M"), QStringLiteral("%H/") + QLatin1String(master) + QStringLiteral(".pdf"),
                         QStringLiteral("/S"), QStringLiteral("%H/") + QLatin1String(source) + QStringLiteral(".pdf"),
                         QStringLiteral("/T"), QStringLiteral("%H/columns.txt"), QStringLiteral("/R2"),
                         QStringLiteral("/X"), QStringLiteral("/G")});
            EXPECT_EQ(r.status, 2) << r.errors.toStdString();
            QStringList changes = changeList(QStringLiteral("columns.txt"));
            changes.removeIf(
                [](const QString& line) { return line.isEmpty() || line.startsWith(QLatin1String("^^^^")); });
            EXPECT_EQ(changes, QStringList({QStringLiteral("  Master"), QStringLiteral("    ") + before[1],
                                            QStringLiteral("  Source"), QStringLiteral("    ") + after[1],
                                            QStringLiteral("  Master"), QStringLiteral("    ") + before[6],
                                            QStringLiteral("  Source"), QStringLiteral("    ") + after[6]}));
        }
    }
}

// Column layouts made once by LibreOffice and papers typeset by TeX's
// conference and journal classes (tests/data/pdfcolumns, made by
// tools/make-pdf-columns.py): in each pair the second file has a word put
// before one paragraph of each column. Compared by the rich method under
// both document layouts, as the window stores them, and by the quick
// method, each word is one difference, the differences come in the
// columns' reading order, and each report entry is the whole paragraph
// before and after (one line each by the rich method, which merges a
// paragraph's lines; a hyphen the line end set is left aside).
TEST_F(PdfBatch, ColumnLayoutsGiveOneDifferencePerInsertedWord)
{
    const QStringList three{QStringLiteral("Inserted"), QStringLiteral("Another"), QStringLiteral("Further")};
    const QStringList two = three.mid(0, 2);
    struct Case
    {
        const char* name;
        QStringList words;
        // The quick route's count where it differs: its text keeps the
        // page's lines, so a line the inserted word moves into the next
        // column crosses the blank line between the columns' blocks.
        int quick = 0;
    } const cases[] = {
        {"three-justified", three},
        {"three-ragged", three},
        {"three-wide-gutter", three},
        {"two-narrow-gutter", two},
        {"unequal", two},
        {"unequal-section", two},
        // The narrow column's lines level with the wide one's, a gutter
        // narrower than a word space apart: only the gutter parts them.
        {"unequal-unbalanced", two},
        // Columns under a title and an abstract, parted only by the gutter.
        {"paper", two},
        {"paper-short", two},
        {"paper-unbalanced", two},
        {"middle-heading", three + QStringList{QStringLiteral("Added")}},
        {"footnote", two},
        {"footnote-moved-paragraph", two},
        {"short-right-column", two, 4},
        {"ieee-conference", three},
        {"revtex-journal", two},
        // Two columns over three pages under a running head, above a
        // footer "Page N of M", or both, and on Letter pages at one and a
        // half line spacing: paragraphs cross the columns and pages
        // between them.
        {"furniture-both", three, 4},
        {"furniture-header", three, 4},
        {"furniture-footer", three, 4},
        {"furniture-letter-spaced", three, 4},
        // One column of 12-point text at double line spacing over two
        // pages, paragraphs set apart by a small space or only by the
        // indent of their first lines.
        {"double-spaced", three},
        {"double-spaced-indented", three},
        // TeX papers over three pages: two columns with the page number
        // under them, and a journal's running heads beside the page
        // numbers of left and right pages; paragraphs cross both.
        {"scrartcl-twocolumn", three, 8},
        {"ieee-journal-heads", three, 6},
        // Drop caps three lines deep opening each section's first
        // paragraph, in one column and in two.
        {"drop-caps", three, 4},
        {"drop-caps-columns", three, 4},
    };
    enum Method { SingleColumn = 1, MultipleColumns = 2, Quick };
    const QRegularExpression lineEndHyphen(QStringLiteral("(\\w)- (\\w)"));
    for (const Case& k : cases) {
        for (const Method method : {SingleColumn, MultipleColumns, Quick}) {
            SCOPED_TRACE(QStringLiteral("%1 by %2")
                             .arg(QLatin1String(k.name), method == Quick
                                                             ? QStringLiteral("quick extraction")
                                                             : QStringLiteral("document layout %1").arg(int(method)))
                             .toStdString());
            if (method == Quick)
                useQuickExtraction(true);
            else
                useDocumentType(method);
            const QString pair = QStringLiteral(KESTRANE_TEST_DATA "/pdfcolumns/") + QLatin1String(k.name);
            const Run r = run({QStringLiteral("/M"), pair + QStringLiteral("-a.pdf"), QStringLiteral("/S"),
                               pair + QStringLiteral("-b.pdf"), QStringLiteral("/T"), QStringLiteral("%H/columns.txt"),
                               QStringLiteral("/R2"), QStringLiteral("/X"), QStringLiteral("/G")});
            if (method == Quick && k.quick > 0) {
                EXPECT_EQ(r.status, k.quick) << r.errors.toStdString();
                continue;
            }
            EXPECT_EQ(r.status, k.words.size()) << r.errors.toStdString();
            // Each entry: the master's and the source's lines.
            QList<QPair<QStringList, QStringList>> entries;
            QStringList* side = nullptr;
            for (const QString& line : changeList(QStringLiteral("columns.txt"))) {
                if (line.startsWith(QLatin1String("^^^^^^^^ ["))) {
                    entries.append(QPair<QStringList, QStringList>());
                    side = nullptr;
                } else if (!entries.isEmpty() && line == QLatin1String("  Master")) {
                    side = &entries.last().first;
                } else if (!entries.isEmpty() && line == QLatin1String("  Source")) {
                    side = &entries.last().second;
                } else if (side && line.startsWith(QLatin1String("    "))) {
                    *side << line.mid(4);
                }
            }
            QStringList inserted;
            for (const auto& [master, source] : entries) {
                if (method != Quick) {
                    EXPECT_EQ(master.size(), 1) << master.join(QLatin1Char('\n')).toStdString();
                    EXPECT_EQ(source.size(), 1) << source.join(QLatin1Char('\n')).toStdString();
                }
                QString before = master.join(QLatin1Char(' '));
                QString after = source.join(QLatin1Char(' '));
                before.replace(lineEndHyphen, QStringLiteral("\\1\\2"));
                after.replace(lineEndHyphen, QStringLiteral("\\1\\2"));
                const QString word = after.section(QLatin1Char(' '), 0, 0);
                inserted << word;
                EXPECT_EQ(after, word + QLatin1Char(' ') + before);
            }
            EXPECT_EQ(inserted, k.words);
        }
    }
}

TEST_F(PdfBatch, PasswordsDamagedAndMissingFiles)
{
    if (QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty())
        GTEST_SKIP() << "qpdf is not installed";
    ASSERT_TRUE(
        makePdfs({{QStringLiteral("a"), kVersionA}, {QStringLiteral("b"), versionB()}}, QStringLiteral(".html")))
        << "LibreOffice could not make the PDF files";
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), QStringLiteral("open-me"),
                                        QStringLiteral("owner-pw"), QStringLiteral("256"), QStringLiteral("--"),
                                        path(QStringLiteral("a.pdf")), path(QStringLiteral("locked.pdf"))});
    ASSERT_TRUE(qpdf.waitForFinished(60000) && qpdf.exitCode() == 0);
    QFile damaged(path(QStringLiteral("damaged.pdf")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(readBytes(path(QStringLiteral("a.pdf"))).left(1500));
    damaged.close();

    for (const bool quick : {true, false}) {
        useQuickExtraction(quick);
        Run r = run({QStringLiteral("/M"), QStringLiteral("%H/locked.pdf"), QStringLiteral("/S"),
                     QStringLiteral("%H/b.pdf"), QStringLiteral("/T"), QStringLiteral("%H/right.txt"),
                     QStringLiteral("/R2"), QStringLiteral("/8open-me"), QStringLiteral("/L"),
                     QStringLiteral("%H/right.log"), QStringLiteral("/X"), QStringLiteral("/G")});
        EXPECT_EQ(r.status, 1) << quick << log("right.log").toStdString();
        EXPECT_FALSE(log("right.log").contains(QStringLiteral("Failed to convert"))) << log("right.log").toStdString();
    }

    const QString leafmorphLocked =
        QStringLiteral("Leafmorph: Failed to convert.  Leafmorph: File is encrypted and password was incorrect or not "
                       "supplied\n\nChange password in the 'Compare Options' tab, then 'PDF' tab item.");
    const QString drakeLocked = QStringLiteral("LCCBB: Failed to convert.  No open permission - User\u2019s and/or "
                                               "owner\u2019s password(s) required.");
    struct Case
    {
        const char* original;
        const char* password;
        QStringList logged;
    } const cases[] = {
        {"%H/locked.pdf", "/8wrong", {leafmorphLocked, drakeLocked}},
        {"%H/damaged.pdf",
         nullptr,
         {QStringLiteral("Leafmorph: Failed to convert.  Leafmorph: PDF File is damaged"),
          QStringLiteral("LCCBB: Failed to convert.  Conversion error. Could be a file sharing violation.")}},
        {"%H/missing.pdf", nullptr, {}},
    };
    useQuickExtraction(false);
    for (const Case& c : cases) {
        QFile::remove(path(QStringLiteral("fail.log")));
        QStringList args{QStringLiteral("/M"),       QLatin1String(c.original), QStringLiteral("/S"),
                         QStringLiteral("%H/b.pdf"), QStringLiteral("/T"),      QStringLiteral("%H/fail.txt"),
                         QStringLiteral("/R2"),      QStringLiteral("/L"),      QStringLiteral("%H/fail.log"),
                         QStringLiteral("/X"),       QStringLiteral("/G")};
        if (c.password)
            args << QLatin1String(c.password);
        Run r = run(args);
        EXPECT_EQ(r.status, 255) << c.original;
        const QString text = log("fail.log");
        for (const QString& line : c.logged)
            EXPECT_TRUE(text.contains(line)) << c.original << "\n" << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("wrong"))) << "passwords are never logged";
        EXPECT_EQ(leftoverFiles(), QStringList()) << c.original;
    }
}
