// File-type table, the route each document takes into its temporary copy,
// the PDF fall-back and the one-time notices of the refresh.
#include "kestrane/documents/filetypes.h"
#include "loadingfixture.h"

using namespace loadingtest;

namespace {

// One row of the type table: a name or path, the two conditions that can change its type, and the
// code expected. unicode is the answer given when lFileType asks whether the file is Unicode text.
struct TypeCase
{
    const char* name;
    bool removeFormatting;
    bool unicode;
    qint32 expected;
};

// Some names appear twice to show what an option changes: notes.rtf is Other until formatting is
// removed and then goes to the word processor, and x.tsv follows the Unicode answer. Upper-case
// names check that case is ignored. "pods" and "notes.odtx" contain a known extension without
// having it, so a plain search for the letters would fail on them.
const TypeCase kTypeCases[] = {
    {"report.xlsx", false, false, FileTypeCode::SpreadsheetWorkbook},
    {"DATA.CSV", false, false, FileTypeCode::CommaSeparated},
    {"page.xhtml", false, false, FileTypeCode::MarkupPage},
    {"index.php", false, false, FileTypeCode::MarkupPage},
    {"feed.xml", false, false, FileTypeCode::Xml},
    {"letter.docx", false, false, FileTypeCode::WordProcessor},
    {"backup.wbk", false, false, FileTypeCode::WordProcessor},
    {"notes.rtf", false, false, FileTypeCode::Other},
    {"notes.rtf", true, false, FileTypeCode::WordProcessor},
    {"paper.pdf", false, false, FileTypeCode::Pdf},
    {"deck.pptx", false, false, FileTypeCode::Presentation},
    {"deck.pps", false, false, FileTypeCode::Other},
    {"x.tsv", false, true, FileTypeCode::UnicodeText},
    {"x.tsv", false, false, FileTypeCode::OtherText},
    {"x.csv", false, true, FileTypeCode::CommaSeparated}, // the CSV test comes first
    {"Makefile", false, false, FileTypeCode::Other},
    {"/home/u/my.docs/notes", false, false, FileTypeCode::Other}, // a dot in a folder is no extension
    {"main.c", false, false, FileTypeCode::OtherText},
    // The OpenDocument forms beside their counterparts, by the whole
    // extension only.
    {"letter.odt", false, false, FileTypeCode::WordProcessor},
    {"LETTER.OTT", false, false, FileTypeCode::WordProcessor},
    {"flat.fodt", false, false, FileTypeCode::WordProcessor},
    {"book.ods", false, false, FileTypeCode::SpreadsheetWorkbook},
    {"book.ots", false, false, FileTypeCode::SpreadsheetWorkbook},
    {"book.fods", false, false, FileTypeCode::SpreadsheetWorkbook},
    {"deck.odp", false, false, FileTypeCode::Presentation},
    {"deck.otp", false, false, FileTypeCode::Presentation},
    {"deck.fodp", false, false, FileTypeCode::Presentation},
    {"notes.odtx", false, false, FileTypeCode::Other},
    {"pods", false, false, FileTypeCode::Other},
    {"/home/u/x.odt/notes", false, false, FileTypeCode::Other},
};

} // namespace

// None of these files exists: the type comes from the name, the option and the answer of the
// callback alone.
TEST(FileTypes, TypeCodeByExtensionAndOptions)
{
    for (const TypeCase& c : kTypeCases) {
        const bool unicode = c.unicode;
        // The callback takes the place of a look into the file and gives the row's answer whatever
        // path it is handed.
        const qint32 got =
            lFileType(QString::fromUtf8(c.name), c.removeFormatting, [unicode](const QString&) { return unicode; });
        EXPECT_EQ(got, c.expected) << c.name << " removeFormatting=" << c.removeFormatting;
    }
}

// Checks the two name tests side by side. Case and a trailing space do not matter, as "a.TxT "
// shows, but the dot and the whole extension do: "txt" and "a.text" are not text. The second test
// adds .xls but not .xlsx.
TEST(FileTypes, TextAndSpreadsheetNames)
{
    struct Case
    {
        const char* name;
        bool text;
        bool textOrExcel;
    } const cases[] = {
        {"a.txt", true, true}, {"a.TxT ", true, true},  {"a.cpp", true, true},    {"a.log", true, true},
        {"a.tsv", true, true}, {"a.xls", false, true},  {"a.xlsx", false, false}, {"a.text", false, false},
        {"txt", false, false}, {"a.doc", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bIsFileText(QString::fromUtf8(c.name)), c.text) << c.name;
        EXPECT_EQ(bIsFileTextOrExcel(QString::fromUtf8(c.name)), c.textOrExcel) << c.name;
    }
}

// Adds nothing to LoadingTest; it only gives the conversion tests a suite name of their own.
class ConversionRoutes : public LoadingTest
{};

// Follows each file to the converter that fills its copy, as recorded by the fake. The options
// matter as much as the name: page.xhtml goes to the word processor, but is copied as it is when
// its source is to be compared, and notes.rtf is copied until formatting has to be removed.
TEST_F(ConversionRoutes, EachTypeTakesItsRoute)
{
    struct Case
    {
        const char* name;
        bool removeFormatting;
        bool htmlSource;
        bool unicode;
        const char* route; // "copy": no converter, the copy holds the file
    } const cases[] = {
        {"report.xlsx", false, false, false, "excel"},  {"data.csv", false, false, false, "excel"},
        {"letter.docx", false, false, false, "word:6"}, {"letter.docx", true, false, false, "word:2"},
        {"page.xhtml", false, false, false, "word:6"},  {"page.xhtml", false, true, false, "copy"},
        {"feed.xml", false, false, false, "word:6"},    {"notes.rtf", false, false, false, "copy"},
        {"notes.rtf", true, false, false, "word:2"},    {"deck.pptx", false, false, false, "ppt"},
        {"deck.pps", false, false, false, "copy"},      {"paper.pdf", false, false, false, "pdfrtf"},
        {"wide.txt", false, false, true, "unicode"},    {"plain.txt", false, false, false, "copy"},
        {"letter.odt", false, false, false, "word:6"},  {"letter.fodt", true, false, false, "word:2"},
        {"book.ods", false, false, false, "excel"},     {"book.fods", false, false, false, "excel"},
        {"deck.odp", false, false, false, "ppt"},       {"deck.otp", false, false, false, "ppt"},
    };
    for (const Case& c : cases) {
        // The fake lives through all the cases, so its record is emptied to hold the calls of this
        // one only.
        fake.calls.clear();
        fake.unicode = c.unicode;
        w->CFO->bRemoveFormatting = c.removeFormatting;
        w->CFO->bHTMLCompareSource = c.htmlSource;
        const QString source = writeDoc(QString::fromUtf8(c.name), "source bytes");
        const QString copy = docPath(QStringLiteral("copy.DOC"));
        // The copy has the same name in each case. Removing the old one means that a file found
        // afterwards was written by this conversion.
        QFile::remove(copy);
        ASSERT_TRUE(conversion->ConvertFileIfNecessary(source, copy, *w->CFO, true)) << c.name;
        QFile f(copy);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.name;
        if (QLatin1String(c.route) == QLatin1String("copy")) {
            EXPECT_TRUE(fake.calls.isEmpty()) << c.name;
            // Only the plain copy has known content to compare; for the other routes it is enough
            // that the converter was called and the copy exists.
            EXPECT_EQ(f.readAll(), QByteArray("source bytes")) << c.name;
        } else {
            EXPECT_EQ(fake.calls, QStringList{QString::fromUtf8(c.route)}) << c.name;
        }
        // A successful conversion must leave both reload flags down;
        // FailureSetsBothReloadFlagsAndSaysWhy covers the opposite.
        EXPECT_FALSE(w->bReloadOriginal || w->bReloadModified) << c.name;
    }
}

// Eight different values, so a password taken from the wrong field or the wrong side shows up at
// once.
TEST_F(ConversionRoutes, WordProcessorGetsThePasswordsOfItsSide)
{
    w->CFO->sDOCPassword_TO_Original = QStringLiteral("o1");
    w->CFO->sDOCPassword_TOTW_Original = QStringLiteral("o2");
    w->CFO->sDOCPasswordTemplate_TO_Original = QStringLiteral("o3");
    w->CFO->sDOCPasswordTemplate_TOTW_Original = QStringLiteral("o4");
    w->CFO->sDOCPassword_TO_Modified = QStringLiteral("m1");
    w->CFO->sDOCPassword_TOTW_Modified = QStringLiteral("m2");
    w->CFO->sDOCPasswordTemplate_TO_Modified = QStringLiteral("m3");
    w->CFO->sDOCPasswordTemplate_TOTW_Modified = QStringLiteral("m4");
    const QString source = writeDoc(QStringLiteral("secret.doc"), "x");
    const QString copy = docPath(QStringLiteral("copy.DOC"));
    ASSERT_TRUE(conversion->ConvertFileIfNecessary(source, copy, *w->CFO, true));
    // The order is part of the check: the two document passwords first, then the two for the
    // template, each pair with TO before TOTW.
    EXPECT_EQ(fake.lastPasswords, (QStringList{"o1", "o2", "o3", "o4"}));
    // Same source and same copy; only the last argument changes, and it alone selects the side
    // whose passwords are used.
    ASSERT_TRUE(conversion->ConvertFileIfNecessary(source, copy, *w->CFO, false));
    EXPECT_EQ(fake.lastPasswords, (QStringList{"m1", "m2", "m3", "m4"}));
}

namespace {
// The one box a document the word processor could not read shows.
QString wordFailure(const QString& source)
{
    // The tests compare whole messages, so this wording has to match the program's to the letter.
    return source + QStringLiteral(" could not be read; check that it opens in LibreOffice, then compare again.");
}
} // namespace

// Makes one route fail at a time, on the modified side, and expects both reload flags and exactly
// one message that starts with the file's path.
TEST_F(ConversionRoutes, FailureSetsBothReloadFlagsAndSaysWhy)
{
    struct Case
    {
        const char* name;
        bool FakeConverters::*flag; // the route made to fail; null: the source is missing
        const char* told;           // the one sentence after the file's name; empty: the word processor's
    } const cases[] = {
        {"letter.doc", &FakeConverters::wordOk, ""},
        {"report.xls", &FakeConverters::excelOk, " could not be read as a spreadsheet."},
        {"deck.ppt", &FakeConverters::pptOk, " could not be read as a presentation."},
        {"gone.txt", nullptr, " could not be read."},
    };
    for (const Case& c : cases) {
        fake = FakeConverters();
        // A null member pointer must not be applied to the fake, so the missing-file case leaves
        // all routes working and fails only for want of a source.
        if (c.flag)
            fake.*(c.flag) = false;
        messages.clear();
        // The flags are lowered for each case; otherwise those raised by the case before would
        // satisfy the check below.
        w->bReloadOriginal = w->bReloadModified = false;
        const QString source = c.flag ? writeDoc(QString::fromUtf8(c.name), "x") : docPath(QString::fromUtf8(c.name));
        EXPECT_FALSE(conversion->ConvertFileIfNecessary(source, docPath(QStringLiteral("copy.DOC")), *w->CFO, false))
            << c.name;
        EXPECT_TRUE(w->bReloadOriginal && w->bReloadModified) << c.name;
        // An empty told selects the word processor's sentence. The list must match as a whole, so
        // a second message for the same failure would also be caught.
        EXPECT_EQ(messages, QStringList{*c.told ? source + QString::fromUtf8(c.told) : wordFailure(source)}) << c.name;
    }
}

// A file whose bytes are not what its name says is refused with one
// sentence naming it and what it is, before any route reads it: a text
// name holding a document package, an office compound file or a PDF, and
// a PDF name holding no PDF (no notice of the other method before it).
TEST_F(ConversionRoutes, FilesNotWhatTheirNamesSayAreToldInOneSentence)
{
    // The binary contents are given with their length because they hold zero bytes: without the 8,
    // the package header would end after its fifth byte. about.txt names both signatures in its
    // text but does not begin with either, so it must load. random.pdf is the one row where
    // converters run, and both PDF methods are tried on it.
    struct Case
    {
        const char* name;
        QByteArray bytes;
        const char* told; // after "<file> could not be read: "; empty: loaded
        QStringList calls;
    } const cases[] = {
        {"report.txt",
         QByteArray("PK\x03\x04\x14\0\x06\0", 8) + "word/document.xml",
         "it is a ZIP package (such as a .docx, .xlsx or .pptx document), not text.",
         {}},
        {"data.csv",
         QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0", 10),
         "it is an office document (such as a .doc, .xls or .ppt file), not text.",
         {}},
        {"notes.log", "%PDF-1.5\n1 0 obj\n", "it is a PDF document, not text.", {}},
        {"random.pdf", "\x13\x37 random bytes", "it is not a PDF document.", {"pdftxt", "pdfrtf"}},
        {"about.txt", "Packages start with PK, PDFs with %PDF-.\n", "", {}},
    };
    // Quick extraction is the preferred method here, which is why pdftxt comes before pdfrtf in
    // the calls of random.pdf.
    w->settings.bDoQuickTextExtraction = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake = FakeConverters();
        // Both PDF methods fail, so random.pdf cannot be loaded by either of them and has to be
        // told as no PDF.
        fake.pdfTxtOk = fake.pdfRtfOk = false;
        messages.clear();
        pdfNotices = 0;
        w->bReloadOriginal = w->bReloadModified = false;
        const QString source = writeDoc(QString::fromUtf8(c.name), c.bytes);
        const bool loaded = !*c.told;
        EXPECT_EQ(conversion->ConvertFileIfNecessary(source, docPath(QStringLiteral("copy.DOC")), *w->CFO, true),
                  loaded);
        EXPECT_EQ(fake.calls, c.calls);
        // No notice about switching methods may appear, even for random.pdf, where the second
        // method was tried after the first.
        EXPECT_EQ(pdfNotices, 0);
        // A refused file raises both flags, like any other failed conversion; for about.txt they
        // must not both be up.
        EXPECT_EQ(w->bReloadOriginal && w->bReloadModified, !loaded);
        if (loaded)
            EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
        else
            EXPECT_EQ(messages,
                      QStringList{source + QStringLiteral(" could not be read: ") + QString::fromUtf8(c.told)});
    }
}

// The setting decides which method goes first, and the other one is tried only if that fails. With
// quick on, txtOk false and rtfOk true, pdftxt fails, pdfrtf succeeds, the result is true and the
// user sees one notice. When both fail there is still one notice, but the result is false.
TEST_F(ConversionRoutes, PdfFallsBackToTheOtherMethodAndKeepsTheUsersChoice)
{
    struct Case
    {
        bool quick;
        bool txtOk, rtfOk;
        bool batch;
        bool result;
        QStringList calls;
        int notices;
    } const cases[] = {
        {false, true, true, false, true, {"pdfrtf"}, 0},
        {false, true, false, false, true, {"pdfrtf", "pdftxt"}, 1},
        {true, false, true, false, true, {"pdftxt", "pdfrtf"}, 1},
        {true, false, false, false, false, {"pdftxt", "pdfrtf"}, 1},
        {true, false, true, true, true, {"pdftxt", "pdfrtf"}, 0}, // no notice in batch runs
    };
    // These four bytes are enough for the file to count as a PDF. With other content, a failure of
    // both methods is told as "it is not a PDF document", as for random.pdf above. The upper-case
    // extension must be recognised too.
    const QString source = writeDoc(QStringLiteral("paper.PDF"), "%PDF");
    for (const Case& c : cases) {
        fake = FakeConverters();
        fake.pdfTxtOk = c.txtOk;
        fake.pdfRtfOk = c.rtfOk;
        pdfNotices = 0;
        messages.clear();
        gbBatchMode = c.batch;
        w->settings.bDoQuickTextExtraction = c.quick;
        EXPECT_EQ(conversion->ConvertFileIfNecessary(source, docPath(QStringLiteral("copy.DOC")), *w->CFO, true),
                  c.result);
        EXPECT_EQ(fake.calls, c.calls);
        EXPECT_EQ(pdfNotices, c.notices);
        // The fall-back must not leave its own method behind in the setting, whether it succeeds
        // or fails.
        EXPECT_EQ(w->settings.bDoQuickTextExtraction, c.quick) << "the user's method must come back";
        // Must hold both ways: the sentence is present when the result is false and absent when a
        // method succeeded.
        EXPECT_EQ(messages.contains(source + QStringLiteral(" could not be read as a PDF document.")), !c.result)
            << "a PDF that neither method reads is reported";
    }
}

// The first method fails and the second throws, so the exception leaves the conversion in the
// middle of the fall-back.
TEST_F(ConversionRoutes, PdfMethodComesBackWhenAConverterThrows)
{
    fake.pdfTxtOk = false;
    fake.throwOnPdfRtf = true;
    w->settings.bDoQuickTextExtraction = true;
    const QString source = writeDoc(QStringLiteral("paper.pdf"), "%PDF");
    EXPECT_THROW(conversion->ConvertFileIfNecessary(source, docPath(QStringLiteral("copy.DOC")), *w->CFO, true),
                 std::runtime_error);
    // The user's method has to be restored on the way out of an exception too, not just on a
    // normal return.
    EXPECT_TRUE(w->settings.bDoQuickTextExtraction);
}

// The preferred method fails in all three conversions, so each needs the fall-back and, without
// the tick, each would show a notice. The tick given at the first one has to silence the other
// two.
TEST_F(ConversionRoutes, PdfNoticeStopsOnceTheUserTicksNeverAgain)
{
    fake.pdfRtfOk = false;
    tickNeverAgain = true;
    const QString source = writeDoc(QStringLiteral("paper.pdf"), "%PDF");
    for (int i = 0; i < 3; ++i)
        conversion->ConvertFileIfNecessary(source, docPath(QStringLiteral("copy.DOC")), *w->CFO, true);
    EXPECT_EQ(pdfNotices, 1);
    EXPECT_TRUE(w->settings.bWarnedAboutSwitchingPDFConversionMethods);
}

// With formatting removed a PDF takes two steps: it is turned into rich text, and the word
// processor then reduces that to plain text.
TEST_F(ConversionRoutes, PdfRichTextIsStrippedWhenFormattingIsRemoved)
{
    w->CFO->bRemoveFormatting = true;
    const QString source = writeDoc(QStringLiteral("paper.pdf"), "%PDF");
    const QString copy = docPath(QStringLiteral("strip.DOC"));
    fake.output = "plain";
    ASSERT_TRUE(conversion->ConvertFileIfNecessary(source, copy, *w->CFO, true));
    EXPECT_EQ(fake.calls, (QStringList{"pdfrtf", "word:2"}));
    QFile f(copy);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("plain"));
    // The copy's name with a "2" added is the scratch file of the second step, which has to be
    // gone afterwards.
    EXPECT_FALSE(QFile::exists(copy + QStringLiteral("2")));

    // A failed strip keeps the rich text, says so and leaves no scratch file.
    fake = FakeConverters();
    fake.wordOk = false;
    fake.output = "{\\rtf1 rich}";
    messages.clear();
    // A failed second step still counts as a success, because the rich text from the first one can
    // be compared.
    ASSERT_TRUE(conversion->ConvertFileIfNecessary(source, copy, *w->CFO, true));
    // The message names the PDF the user chose, not the temporary copy the word processor was
    // given.
    EXPECT_EQ(messages, QStringList{wordFailure(source)});
    EXPECT_FALSE(QFile::exists(copy + QStringLiteral("2")));
}

// Goes through three notices in turn. Each has its own "already warned" setting, so the answer to
// one does not silence the next.
TEST_F(ConversionRoutes, FormattingNoticesAskOnceAndApplyTheAnswer)
{
    // Counts how often the options display is refreshed, which a changed option must cause once.
    conversion->RefreshCompareOptionsGUI = [this] { ++w->refreshes; };
    const QString orig = QStringLiteral("/d/a.htm"), mod = QStringLiteral("/d/b.xml");

    answer = platform::ui::Answer::Yes;
    conversion->WarnIfHTMLAndRetainingFormatting(orig, mod);
    EXPECT_TRUE(w->CFO->bRemoveFormatting);
    EXPECT_EQ(w->refreshes, 1);
    EXPECT_EQ(messages.size(), 2); // the question and "Your compare options have been updated"
    EXPECT_TRUE(w->settings.bWarnedAboutHTMLAlready);
    // The option is switched back so that the notice would apply again; only the "already warned"
    // setting can now hold it back.
    w->CFO->bRemoveFormatting = false;
    conversion->WarnIfHTMLAndRetainingFormatting(orig, mod);
    EXPECT_EQ(messages.size(), 2) << "asked once per window";

    // A "No" keeps the options and still counts as shown.
    messages.clear();
    answer = platform::ui::Answer::No;
    // The presentation is on the modified side only, which is enough for the question.
    conversion->WarnIfPPTAndRetainingFormatting(QStringLiteral("a.txt"), QStringLiteral("deck.ppt"));
    EXPECT_FALSE(w->CFO->bRemoveFormatting);
    EXPECT_TRUE(w->settings.bWarnedAboutPPTAlready);
    // The question alone: after a "No" there is no message about updated options.
    EXPECT_EQ(messages.size(), 1);

    // Word wrap: asked only while it is on; Yes turns it off.
    messages.clear();
    answer = platform::ui::Answer::Yes;
    // The case with word wrap off comes first. Had it asked and set the flag, the second call
    // would stay silent and the checks after it would fail.
    w->wrap = false;
    conversion->WarnIfXLSAndWordWrapIsTrue(QStringLiteral("a.xls"), QStringLiteral("b.xls"));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(w->settings.bWarnedAboutXLSWordWrapAlready) << "a notice not asked leaves its flag alone";
    w->wrap = true;
    // One spreadsheet of the two files is enough to ask, and the answer Yes must really turn word
    // wrap off.
    conversion->WarnIfXLSAndWordWrapIsTrue(QStringLiteral("a.xls"), QStringLiteral("b.txt"));
    EXPECT_FALSE(w->wrap);
    EXPECT_EQ(messages.size(), 3);
    EXPECT_TRUE(w->settings.bWarnedAboutXLSWordWrapAlready);
}

// A batch run has nobody to answer, so none of the three notices may ask.
TEST_F(ConversionRoutes, NoticesStaySilentInBatchRuns)
{
    gbBatchMode = true;
    conversion->WarnIfHTMLAndRetainingFormatting(QStringLiteral("a.htm"), QStringLiteral("b.htm"));
    conversion->WarnIfPPTAndRetainingFormatting(QStringLiteral("a.ppt"), QStringLiteral("b.ppt"));
    conversion->WarnIfXLSAndWordWrapIsTrue(QStringLiteral("a.xls"), QStringLiteral("b.xls"));
    EXPECT_TRUE(messages.isEmpty());
    // A notice that was held back must not count as shown.
    EXPECT_FALSE(w->settings.bWarnedAboutHTMLAlready || w->settings.bWarnedAboutPPTAlready
                 || w->settings.bWarnedAboutXLSWordWrapAlready);
}
