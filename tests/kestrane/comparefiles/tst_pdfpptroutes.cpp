// The PDF-to-RTF and presentation routes of the program's own converters,
// against components that record what they are told: the options document,
// the order of the calls, the settings of each side, the texts of their
// results and the progress texts.
#include "kestrane/common/globals.h"
#include "kestrane/documents/clscomparefileoptions.h"
#include "kestrane/documents/componentconverters.h"
#include "platform/pdfrtf/pdfrtfconverter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Stands in for the PDF-to-RTF converter.
class FakeDrake : public QObject
{
    Q_OBJECT
public:
    // Tokens in order of arrival; the convert entry also carries both paths, so one list
    // comparison checks the call order and the names together.
    QStringList calls;
    QString xml;
    // What SetOptionsXML answers; a value other than 0 plays refused options, after which the
    // route must not go on to convert.
    short status = 0;
    int result = 0;
    // The class shares no interface with the converters beyond QObject; Q_INVOKABLE makes its
    // methods callable by name through the meta-object.
    Q_INVOKABLE void ResetConverter() { calls << QStringLiteral("reset"); }
    Q_INVOKABLE short SetOptionsXML(const QString& options)
    {
        calls << QStringLiteral("options");
        xml = options;
        return status;
    }
    Q_INVOKABLE int ConvertToRTF(const QString& in, const QString& out, const QVariant&)
    {
        calls << QStringLiteral("convert|") + in + QLatin1Char('|') + out;
        // The file is written even when the result is a failure, so the failure cases have a
        // partial document at hand that the route must get rid of. QFile closes it when f goes out
        // of scope, before the caller sees the result.
        QFile f(out);
        if (f.open(QIODevice::WriteOnly))
            f.write(result == 0 ? "{\\rtf1 done}" : "{\\rtf1 part");
        return result;
    }
};

// Stands in for the presentation control: every property written is
// recorded in order.
class FakeSlidemorph : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool MultiFileOutput READ b WRITE setMultiFileOutput)
    Q_PROPERTY(int TargetFileType READ i WRITE setTargetFileType)
    Q_PROPERTY(QString InputFile READ s WRITE setInputFile)
    Q_PROPERTY(QString OutputFile READ s WRITE setOutputFile)
    Q_PROPERTY(bool ShowSlideAndShapeNumber READ b WRITE setShowSlideAndShapeNumber)
    Q_PROPERTY(bool IncludeNotes READ b WRITE setIncludeNotes)
    Q_PROPERTY(bool NotesOnly READ b WRITE setNotesOnly)
    Q_PROPERTY(int StartSlide READ i WRITE setStartSlide)
    Q_PROPERTY(int EndSlide READ i WRITE setEndSlide)
    Q_PROPERTY(QString ErrorString READ errorString)
public:
    // Property writes and the ConvertFile call share this one list, which is what lets a test
    // prove that every setting came before the conversion.
    QStringList writes;
    int result = 0;
    // The three getters return constants; they give the properties a READ function, while the
    // values written are kept only as text in writes.
    bool b() const { return false; }
    int i() const { return 0; }
    QString s() const { return QString(); }
    // The failure text a user would see; the last part of the presentation test expects it inside
    // the log message.
    QString errorString() const { return QStringLiteral("The presentation application failed."); }
    void setMultiFileOutput(bool v) { note("MultiFileOutput", v); }
    void setTargetFileType(int v) { note("TargetFileType", v); }
    void setInputFile(const QString& v) { note("InputFile", v); }
    void setOutputFile(const QString& v) { note("OutputFile", v); }
    void setShowSlideAndShapeNumber(bool v) { note("ShowSlideAndShapeNumber", v); }
    void setIncludeNotes(bool v) { note("IncludeNotes", v); }
    void setNotesOnly(bool v) { note("NotesOnly", v); }
    void setStartSlide(int v) { note("StartSlide", v); }
    void setEndSlide(int v) { note("EndSlide", v); }
    Q_INVOKABLE int ConvertFile()
    {
        writes << QStringLiteral("ConvertFile");
        return result;
    }

private:
    // QVariant renders a bool as true or false and an int in decimal, so setIncludeNotes(true) is
    // noted as "IncludeNotes=true" and setStartSlide(2) as "StartSlide=2".
    void note(const char* name, const QVariant& v) { writes << QLatin1String(name) + QLatin1Char('=') + v.toString(); }
};

// Gives each test a folder and a log file of its own. The log path and the mode flags are globals
// of the program and outlive the fixture object, so they have to be set before each test body and
// the path cleared after it.
class Routes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test writes to a folder
        // that could not be made.
        ASSERT_TRUE(dir.isValid());
        gsLogFile = dir.filePath(QStringLiteral("run.log"));
        gbShowMessageBoxes = false;
        gbBatchMode = true;
    }
    void TearDown() override
    {
        // The log lies in dir, which is deleted with the fixture just after this; a path left
        // behind would point into a folder that is gone.
        gsLogFile.clear();
        gbBatchMode = false;
    }
    // Reads the file anew on each call. A missing log gives an empty string, so a test that
    // expects a message fails on its comparison.
    QString log() const
    {
        QFile f(gsLogFile);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Lets the next check with startsWith see only what was logged afterwards; a log that does not
    // exist yet is no error.
    void clearLog() const { QFile::remove(gsLogFile); }
    // Builds a path only. The input files named this way are never created, which works because
    // the fakes do not open their input.
    QString file(const char* name) const { return dir.filePath(QLatin1String(name)); }

    QTemporaryDir dir;
};

} // namespace

// Compares the document as one string, so a change in order, spacing or a default value shows,
// including the wider spacing of the PasswordLen element.
TEST_F(Routes, OptionsDocumentIsOneLineInTheServersOrder)
{
    ComponentConverters::PdfOptions o;
    // User password "x", a comma and the empty owner password make "x,", which is two characters;
    // PasswordLen is one more than that, hence the 3 expected below.
    o.sBCLPasswordUser = QStringLiteral("x");
    o.bBCLUsingPageRange = true;
    o.lBCLPageFrom = 3;
    o.lBCLPageTo = 5;
    o.lBCLJPEGQuality = 75;
    const QString expected = QStringLiteral(
        "<?XML version = \"1.0\" encoding = \"ISO-8859-1\"?><conversion><product name=\"Drake\"/><options>"
        "<bool name=\"MergeParagraph\" value=\"1\"/><bool name=\"MergeText\" value=\"1\"/>"
        "<bool name=\"PreserveTextPosition\" value=\"0\"/><bool name=\"ShrinkFonts\" value=\"0\"/>"
        "<bool name=\"AdjustFontNames\" value=\"0\"/><bool name=\"bBCLAdjustSpacing\" value=\"0\"/>"
        "<bool name=\"ExtractText\" value=\"1\"/><bool name=\"ExtractImages\" value=\"1\"/>"
        "<bool name=\"ExtractHyperlinks\" value=\"0\"/><numeric name=\"ImageFormat\" value=\"1\"/>"
        "<numeric name=\"JpegQuality\" value=\"75\"/><bool name=\"UsingPageRange\" value=\"1\"/>"
        "<numeric name=\"PageFrom\" value=\"3\"/><numeric name=\"PageTo\" value=\"5\"/>"
        "<numeric name = \"PasswordLen\" value = \"3\" /><string name=\"Passwords\" value=\"x,\"/>"
        "<numeric name=\"ConversionMethod\" value=\"3\"/><numeric name=\"DocumentType\" value=\"1\"/>"
        "<bool name=\"DetectHeader\" value=\"0\"/></options></conversion>");
    EXPECT_EQ(ComponentConverters::PdfOptionsXml(o), expected);
}

TEST_F(Routes, PasswordsCannotAddOptionsAndReachTheConverterAsTyped)
{
    ComponentConverters::PdfOptions o;
    // Switched off so that the "1" carried in the user password below would be noticed if it took
    // effect.
    o.bBCLExtractImages = false;
    // Put into the document unescaped, this text would close the value attribute and start a
    // second ExtractImages element; the count of one below shows that it stays plain data.
    o.sBCLPasswordUser = QStringLiteral("a\"/><bool name=\"ExtractImages\" value=\"1");
    o.sBCLPasswordOwner = QStringLiteral("<&'>");
    const QString xml = ComponentConverters::PdfOptionsXml(o);
    EXPECT_EQ(xml.count(QStringLiteral("name=\"ExtractImages\"")), 1) << xml.toStdString();
    // The length is taken from the pair as typed, before escaping: escaped characters take more
    // room in the document but must not raise PasswordLen.
    const QString pair = o.sBCLPasswordUser + QLatin1Char(',') + o.sBCLPasswordOwner;
    EXPECT_TRUE(xml.contains(QStringLiteral("\"PasswordLen\" value = \"%1\"").arg(pair.size() + 1)));
    // Reading the document back with the converter's own parser shows that escaping is undone
    // there and the passwords arrive unchanged.
    platform::pdfrtf::ConversionOptions read;
    ASSERT_TRUE(platform::pdfrtf::parseOptionsXml(xml, &read));
    EXPECT_EQ(read.passwords, pair);
    EXPECT_FALSE(read.extractImages);
}

TEST_F(Routes, ResultTextsAndProgress)
{
    // Only the two permission results, -7 and -6, end with this hint, since a password can cure
    // them.
    const QString hint = QStringLiteral("\n\nChange password in the 'Compare Options' tab, then 'PDF' tab item.");
    // The last two rows, -3 and 7, have no text of their own: unlisted codes, negative or
    // positive, fall back to the unknown error.
    const std::pair<int, QString> texts[] = {
        {0, QStringLiteral("Successfully Converted.")},
        {-10000, QStringLiteral("LCCBB: Failed to set Conversion Options")},
        {-9999, QStringLiteral("Unable to load conversion library. Program installed incorrectly, please reinstall.")},
        {-7, QStringLiteral("No copy permission - Owner's password required.") + hint},
        {-6, QStringLiteral("No open permission - User\u2019s and/or owner\u2019s password(s) required.") + hint},
        {-4, QStringLiteral("Invalid page range numbers.")},
        {-2, QStringLiteral("Conversion error. Could be a file sharing violation.")},
        {-1, QStringLiteral("Invalid input or output file names")},
        {-3, QStringLiteral("Unknown error.")},
        {7, QStringLiteral("Unknown error.")},
    };
    for (const auto& [code, text] : texts)
        EXPECT_EQ(ComponentConverters::ReportBCLError(code), text) << code;

    // The PDF text takes a position and a limit and keeps one decimal: 1 of 3 becomes 33.3%.
    EXPECT_EQ(ComponentConverters::PdfProgressText(1, 2), QStringLiteral("Importing PDF: 50.0% Complete "));
    EXPECT_EQ(ComponentConverters::PdfProgressText(1, 3), QStringLiteral("Importing PDF: 33.3% Complete "));
    EXPECT_EQ(ComponentConverters::PdfProgressText(3, 0), QString()) << "a zero limit leaves the panel alone";
    // The presentation text takes a percentage and shows whole numbers, with halves going to the
    // even neighbour: 33.5 gives 34, but 32.5 gives 32.
    EXPECT_EQ(ComponentConverters::PresentationProgressText(33.5), QStringLiteral("Importing PPT: 34% Complete "));
    EXPECT_EQ(ComponentConverters::PresentationProgressText(32.5), QStringLiteral("Importing PPT: 32% Complete "));
    EXPECT_EQ(ComponentConverters::PresentationProgressText(100), QStringLiteral("Importing PPT: 100% Complete "));
}

TEST_F(Routes, RichPdfMethodCallsResetOptionsConvertAndReportsFailures)
{
    FakeDrake drake;
    ComponentConverters converters;
    ComponentConverters::PdfOptions options;
    options.sBCLPasswordUser = QStringLiteral("secret-user");
    // Options come through a callback; capturing by reference keeps the local object the single
    // source for both the route and the comparison of the XML below.
    converters.pdfOptions = [&] { return options; };
    const QString out = file("copy.DOC");

    // Without the converter the method is unavailable at once.
    EXPECT_FALSE(converters.ConverterPDFToRTF(file("A.PDF"), out));
    EXPECT_TRUE(log().contains(
        QStringLiteral("LCCBB: Failed to convert.  Unable to load conversion library. Program installed incorrectly")))
        << log().toStdString();

    converters.setDrake(&drake);
    EXPECT_TRUE(converters.ConverterPDFToRTF(QStringLiteral(" ") + file("A.PDF"), out + QStringLiteral(" ")));
    EXPECT_EQ(drake.calls, (QStringList{QStringLiteral("reset"), QStringLiteral("options"),
                                        QStringLiteral("convert|") + file("A.PDF") + QLatin1Char('|') + out}))
        << "names trimmed, the upper-case ending kept";
    EXPECT_EQ(drake.xml, ComponentConverters::PdfOptionsXml(options));

    // The converted column tells whether ConvertToRTF is reached: refused options end the route
    // after reset and options, so two calls are recorded instead of three.
    struct Case
    {
        short status;
        int result;
        const char* logged;
        bool converted;
    } const cases[] = {
        {0, -6, "LCCBB: Failed to convert.  No open permission", true},
        {0, -2, "LCCBB: Failed to convert.  Conversion error. Could be a file sharing violation.", true},
        {1, 0, "LCCBB: Failed to convert.  LCCBB: Failed to set Conversion Options", false},
    };
    for (const Case& c : cases) {
        // The log, the call list and the fake's answers are set afresh for each case, because the
        // checks look at the start of the log and at the exact number of calls.
        clearLog();
        drake.calls.clear();
        drake.status = c.status;
        drake.result = c.result;
        EXPECT_FALSE(converters.ConverterPDFToRTF(file("a.pdf"), out)) << c.result;
        EXPECT_EQ(drake.calls.size(), c.converted ? 3 : 2) << c.result;
        // The third case has the prefix twice because the text for refused options itself starts
        // with "LCCBB:".
        EXPECT_TRUE(log().startsWith(QLatin1String(c.logged))) << log().toStdString();
        EXPECT_FALSE(log().contains(QStringLiteral("secret-user"))) << "passwords are never logged";
        // QFile reports size 0 for a missing file too, so both emptying and deleting the output
        // satisfy this.
        EXPECT_EQ(QFile(out).size(), 0) << "no part of a failed conversion is loaded";
    }
}

TEST_F(Routes, PresentationRouteSetsEverySettingForItsSide)
{
    FakeSlidemorph slides;
    ComponentConverters converters;
    ComponentConverters::PresentationOptions o;
    // Four different numbers, so that a mix-up of the two sides or of start and end shows in the
    // recorded writes.
    o.lFromSlideOriginal = 2;
    o.lToSlideOriginal = 3;
    o.lFromSlideModified = 4;
    o.lToSlideModified = 6;
    o.bIncludeNotes = true;
    // Captured by reference on purpose: the loop below changes o.bConvertAllSlides and the route
    // must see the new value on its next call.
    converters.presentationOptions = [&] { return o; };
    clsCompareFileOptions CFO;
    const QString in = file("deck.pptx");
    const QString out = file("copy.DOC");

    // With no control set the route fails at once but still logs its heading.
    EXPECT_FALSE(converters.bPreparePowerPointFileForComparing(in, out, CFO, true));
    EXPECT_TRUE(log().startsWith(QStringLiteral("LoadFileIntoEditor(): Unable to convert PPT file.  \n\n")));
    converters.setSlidemorph(&slides);

    // The last argument of the route picks the side whose range is used. With all slides chosen,
    // both ends are written as 0 although o still holds ranges; otherwise the original side gives
    // 2 to 3 and the modified side 4 to 6. The file type follows removeFormatting alone.
    struct Case
    {
        bool removeFormatting, allSlides, original;
        const char* type;
        const char* start;
        const char* end;
    } const cases[] = {
        {true, true, true, "200", "0", "0"},
        {false, true, false, "6", "0", "0"},
        {true, false, true, "200", "2", "3"},
        {true, false, false, "200", "4", "6"},
    };
    for (const Case& c : cases) {
        slides.writes.clear();
        CFO.bRemoveFormatting = c.removeFormatting;
        o.bConvertAllSlides = c.allSlides;
        EXPECT_TRUE(converters.bPreparePowerPointFileForComparing(in, out, CFO, c.original));
        // Comparing the full list also catches a property written twice, left out or set after
        // ConvertFile.
        EXPECT_EQ(
            slides.writes,
            (QStringList{QStringLiteral("MultiFileOutput=false"),
                         QStringLiteral("TargetFileType=") + QLatin1String(c.type), QStringLiteral("InputFile=") + in,
                         QStringLiteral("OutputFile=") + out, QStringLiteral("ShowSlideAndShapeNumber=false"),
                         QStringLiteral("IncludeNotes=true"), QStringLiteral("NotesOnly=false"),
                         QStringLiteral("StartSlide=") + QLatin1String(c.start),
                         QStringLiteral("EndSlide=") + QLatin1String(c.end), QStringLiteral("ConvertFile")}))
            << c.type << c.start;
    }

    clearLog();
    // A failing result must bring the control's own ErrorString into the log, between the heading
    // and the input path. The trim on the next check removes only white space around the entry.
    slides.result = -10;
    EXPECT_FALSE(converters.bPreparePowerPointFileForComparing(in, out, CFO, true));
    EXPECT_EQ(log().trimmed(), QStringLiteral("LoadFileIntoEditor(): Unable to convert PPT file.  \n\nThe presentation "
                                              "application failed.\n\n")
                                   + in);
}

#include "tst_pdfpptroutes.moc"
