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

using namespace platform::pdfrtf;

namespace {

// The options document as the compare-files window writes it.
QString optionsXml(bool mergeParagraph, bool usingRange, int from, int to, const QString& user, const QString& owner)
{
    const auto el = [](const char* kind, const char* name, const QString& value) {
        return QStringLiteral("<%1 name=\"%2\" value=\"%3\"/>").arg(QLatin1String(kind), QLatin1String(name), value);
    };
    const auto b = [](bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); };
    const QString passwords = user.toHtmlEscaped() + QLatin1Char(',') + owner.toHtmlEscaped();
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

class PdfRtfTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_pdf = m_dir.filePath(QStringLiteral("doc.pdf"));
        using pdftest::Run;
        ASSERT_TRUE(
            pdftest::writePdf(m_pdf, {{{72, 700, 18, "Report Title", "F2"},
                                       {72, 670, 11, "plain words"},
                                       {72 + pdftest::helveticaWidth("plain words ", 11), 670, 11, "leaning", "F3"},
                                       {72, 657, 11, "second line"}},
                                      {{72, 700, 11, "page two text"}},
                                      {{72, 700, 11, "page three text"}}}));
    }

    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }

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
    ASSERT_TRUE(parseOptionsXml(optionsXml(false, true, 2, 3, QStringLiteral("a&b\"<"), QStringLiteral("o,x")), &o));
    EXPECT_FALSE(o.mergeParagraph);
    EXPECT_TRUE(o.usingPageRange);
    EXPECT_EQ(o.pageFrom, 2);
    EXPECT_EQ(o.pageTo, 3);
    EXPECT_EQ(o.jpegQuality, 80);
    EXPECT_EQ(o.passwords, QStringLiteral("a&b\"<,o,x"));

    PdfRtfConverter c;
    EXPECT_EQ(
        platform::com::invoke(&c, QStringLiteral("SetOptionsXML"), {optionsXml(false, true, 2, 2, {}, {})}).toInt(), 0);
    EXPECT_EQ(c.options().pageTo, 2);
    EXPECT_EQ(c.SetOptionsXML(QStringLiteral("not options")), 1);
    EXPECT_EQ(c.options().pageTo, 2) << "a refused document changes nothing";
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
    EXPECT_EQ(progress, QStringList({QStringLiteral("1/3"), QStringLiteral("2/3"), QStringLiteral("3/3")}));
    QFile f(path("out.rtf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray rtf = f.readAll();
    EXPECT_EQ(rtf.count("\\page"), 2) << "one break between pages";

    QTextDocument doc;
    QTextCursor cursor(&doc);
    ASSERT_TRUE(RtfReader::read(rtf, cursor));
    QStringList paragraphs;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        paragraphs << b.text();
    EXPECT_EQ(paragraphs,
              QStringList({QStringLiteral("Report Title"), QStringLiteral("plain words leaning second line"),
                           QStringLiteral("page two text"), QStringLiteral("page three text"), QString()}));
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
    EXPECT_EQ(formatAt(QStringLiteral("plain")).fontFamilies().toStringList().value(0), QStringLiteral("Helvetica"));

    // Lines kept apart: a line break within the paragraph.
    ASSERT_EQ(c.SetOptionsXML(optionsXml(false, true, 1, 1, {}, {})), 0);
    ASSERT_EQ(convert(c, m_pdf, path("lines.rtf")), PDFRTF_OK);
    QFile lines(path("lines.rtf"));
    ASSERT_TRUE(lines.open(QIODevice::ReadOnly));
    const QByteArray linesRtf = lines.readAll();
    EXPECT_TRUE(linesRtf.contains("leaning\\line")) << linesRtf.constData();
    EXPECT_FALSE(linesRtf.contains("page two"));
    EXPECT_EQ(linesRtf.count("\\page"), 0);
}

TEST_F(PdfRtfTest, AnEmptyLineBetweenLinesStartsAParagraph)
{
    // Set as a word processor sets text with empty lines between its
    // paragraphs: 13 points from line to line, 26 across an empty line.
    ASSERT_TRUE(pdftest::writePdf(path("paragraphs.pdf"), {{{72, 700, 11, "first paragraph begins"},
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
    EXPECT_EQ(paragraphs,
              QStringList({QStringLiteral("first paragraph begins and goes on"), QStringLiteral("second paragraph"),
                           QStringLiteral("third paragraph"), QString()}));
}

TEST_F(PdfRtfTest, ResultsForNamesRangesAndDamage)
{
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
        QFile::remove(path("a.rtf"));
        PdfRtfConverter c;
        ASSERT_EQ(c.SetOptionsXML(optionsXml(true, k.range, k.from, k.to, {}, {})), 0);
        EXPECT_EQ(convert(c, k.in, k.out), k.result);
        EXPECT_EQ(QFile::exists(path("a.rtf")), k.result == PDFRTF_OK) << "no part file after a failure";
    }
}

TEST_F(PdfRtfTest, PasswordsAndPermissionsOfEncryptedDocuments)
{
    if (QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty())
        GTEST_SKIP() << "qpdf is not installed";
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
    env.set("KESTRANE_COMPONENT_PATH", QStringLiteral(KESTRANE_BIN_DIR "/components"));
    platform::com::rescanComponents();
    std::unique_ptr<QObject> drake(platform::com::createObject(QStringLiteral("DrakeCom.Drake")));
    QStringList events;
    platform::com::connectAllSignals(drake.get(), [&](const QString& name, const QVariantList& args) {
        events << name + QLatin1Char(':') + args.value(0).toString() + QLatin1Char('/') + args.value(1).toString();
    });
    platform::com::invoke(drake.get(), QStringLiteral("ResetConverter"));
    EXPECT_EQ(
        platform::com::invoke(drake.get(), QStringLiteral("SetOptionsXML"), {optionsXml(true, true, 3, 3, {}, {})})
            .toInt(),
        0);
    EXPECT_EQ(platform::com::invokeById(drake.get(), 5, {m_pdf, path("com.rtf"), QString()}).toInt(), 0);
    EXPECT_EQ(events, QStringList{QStringLiteral("OnProgress:1/1")});
    QFile f(path("com.rtf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("page three text"));
}

} // namespace
