// The PDF conversion control against a recording PDF library: defaults,
// the IgnoreProtect conversion, the order of the library calls, result
// codes and texts, and what a missing library does.
#include "converters/leafmorph/leafmorph.h"
#include "platform/com/com.h"
#include "recordingpdf.h"
#include "scopedenv.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

using namespace leafmorph;
using platform::com::AutomationError;

namespace {

// Private system, settings and runtime folders, so the settings a
// released control writes land in the test's own folder.
class LeafmorphTest : public ::testing::Test
{
protected:
    // The variables are set before a test creates its control, so the control finds these folders
    // from the start. ASSERT_TRUE ends the set-up when there is no temporary folder to build them
    // in.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath(QStringLiteral("sys"));
        QDir(m_dir.path()).mkpath(QStringLiteral("cfg"));
        QDir(m_dir.path()).mkpath(QStringLiteral("run"));
        // A runtime folder must be accessible to its owner alone. A folder from mkpath takes its
        // permissions from the process's umask, which usually lets others read it, so they are
        // narrowed here.
        QFile::setPermissions(m_dir.filePath(QStringLiteral("run")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_env.set("KESTRANE_SYSDIR", m_dir.filePath(QStringLiteral("sys")));
        m_env.set("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("cfg")));
        m_env.set("XDG_RUNTIME_DIR", m_dir.filePath(QStringLiteral("run")));
        m_pdf = std::make_shared<RecordingPdf>();
    }

    // Makes a control that talks to the recording library and writes its OnError events into the
    // same list as the library calls. That shared list is what lets a test see whether an event
    // came before or after ClosePDF. The connection uses the fixture, so a control must not
    // outlive the test.
    std::unique_ptr<Leafmorph> control()
    {
        auto c = std::make_unique<Leafmorph>();
        c->setLibrary(m_pdf);
        QObject::connect(c.get(), &Leafmorph::OnError, [this](int code, const QString& text) {
            m_pdf->calls << QStringLiteral("event OnError(%1,%2)").arg(code).arg(text);
        });
        return c;
    }

    QTemporaryDir m_dir;
    ScopedEnv m_env;
    std::shared_ptr<RecordingPdf> m_pdf;
};

TEST_F(LeafmorphTest, NewInstanceDefaultsThroughLateBinding)
{
    auto c = control();
    using platform::com::getProperty;
    // The file names, passwords and ErrorString start as one space, not as empty text, while
    // PageBreakString starts empty. IgnoreProtect is the text True, not a boolean. The layout
    // numbers here are written out, so a changed default in the table behind layoutValueInfo is
    // noticed for these properties.
    const std::pair<const char*, QVariant> expected[] = {
        {"InputFile", QStringLiteral(" ")},
        {"OutputFile", QStringLiteral(" ")},
        {"IgnoreProtect", QStringLiteral("True")},
        {"PasswordUser", QStringLiteral(" ")},
        {"PasswordOwner", QStringLiteral(" ")},
        {"PageBreakString", QString()},
        {"FirstPage", 0},
        {"LastPage", 0},
        {"ErrorString", QStringLiteral(" ")},
        {"TargetFileType", 1},
        {"StateFileUser", m_dir.filePath(QStringLiteral("sys/Leafmorph.INI"))},
        {"LogFileEnable", false},
        {"tsWordMinSpaceWidth", 0.15},
        {"tsSetDupMaxDeltaX", 0.0},
        {"tsSetDupMaxDeltaY", 0.4},
        {"tsLineMinDeltaX", -0.5},
        {"tsLineMaxSuperscriptFontSizeRatio", 1.01},
        {"tsBlockkOverlapSlack", 0.5},
        {"tsFlowMaxDeltaY", 1.0},
    };
    for (const auto& [name, value] : expected) {
        SCOPED_TRACE(name);
        EXPECT_EQ(getProperty(c.get(), QLatin1String(name)), value);
    }
    // Covers all layout values, but against the control's own table, so it shows that a new
    // instance follows the table and not that the table is right.
    for (int v = 0; v < LayoutValueCount; ++v)
        EXPECT_EQ(c->layoutValue(LayoutValue(v)), layoutValueInfo(LayoutValue(v)).defaultValue);

    // Every member has its own dispatch id.
    std::set<int> ids;
    const char* members[] = {"RestoreDefaultTextSettings",
                             "ShowConvertPDFDialog",
                             "ShowConvertPDFAdvancedDialog",
                             "ConvertPDFToFile",
                             "SaveSettingsUser",
                             "LoadSettingsUser",
                             "ShowAbout",
                             "InputFile",
                             "OutputFile",
                             "IgnoreProtect",
                             "PasswordUser",
                             "PasswordOwner",
                             "FirstPage",
                             "LastPage",
                             "ErrorString",
                             "TargetFileType",
                             "StateFileUser",
                             "PageBreakString",
                             "LogFileEnable",
                             "OnError"};
    for (const char* m : members)
        ids.insert(platform::com::dispIdOf(c.get(), QLatin1String(m)));
    for (int v = 0; v < LayoutValueCount; ++v)
        ids.insert(platform::com::dispIdOf(c.get(), QLatin1String(layoutValueInfo(LayoutValue(v)).property)));
    // Equal ids collapse in the set, so two members sharing one make it smaller than the number of
    // names put in. The check for -1 is needed as well, because a single member with that id would
    // still count as distinct.
    EXPECT_EQ(ids.size(), std::size(members) + LayoutValueCount);
    EXPECT_EQ(ids.count(-1), 0u);
    EXPECT_TRUE(m_pdf->calls.isEmpty()) << "a new instance calls nothing in the library";
}

TEST_F(LeafmorphTest, IgnoreProtectTakesTheAutomationBooleanRule)
{
    auto c = control();
    struct Case
    {
        QVariant set;
        const char* reads;
    };
    // Text is read without regard to case or surrounding spaces, and numeric text counts as true
    // unless it is zero, so 0.0 reads False and -1 reads True. Whatever was set, the property
    // reads back as exactly True or False.
    const Case cases[] = {
        {QStringLiteral("false"), "False"},   {QStringLiteral("TRUE"), "True"},
        {QStringLiteral("0"), "False"},       {7, "True"},
        {QStringLiteral(" FaLsE "), "False"}, {QStringLiteral("-1"), "True"},
        {QStringLiteral("0.0"), "False"},     {QStringLiteral("2,5"), "True"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(qPrintable(k.set.toString()));
        platform::com::setProperty(c.get(), QStringLiteral("IgnoreProtect"), k.set);
        EXPECT_EQ(c->IgnoreProtect(), QLatin1String(k.reads));
    }
    for (const QString& bad : {QStringLiteral("yes"), QString(), QStringLiteral("#TRUE#"), QStringLiteral("1 2")}) {
        SCOPED_TRACE(qPrintable(bad));
        // Starts from False because a new control has True. A rejected value that reset the
        // property to its default would otherwise go unnoticed.
        c->setIgnoreProtect(QStringLiteral("false"));
        try {
            platform::com::setProperty(c.get(), QStringLiteral("IgnoreProtect"), bad);
            // Reached only when the assignment did not throw, which is a failure for these texts.
            ADD_FAILURE() << "accepted";
        } catch (const AutomationError& e) {
            EXPECT_EQ(e.number(), platform::com::ErrTypeMismatch);
        }
        EXPECT_EQ(c->IgnoreProtect(), QStringLiteral("False")) << "the old value stays";
    }
}

TEST_F(LeafmorphTest, SettersWithLibraryCallsAndRestoringDefaults)
{
    auto c = control();
    c->setPageBreakString(QStringLiteral("<page>"));
    EXPECT_EQ(m_pdf->calls, QStringList{QStringLiteral("SetPageBreakString(<page>)")})
        << "at once, before a conversion";
    m_pdf->calls.clear();
    c->setLogFileEnable(false);
    c->setLogFileEnable(true);
    // Both assignments reach the library and both pass 0, so the argument does not follow the
    // property's value. Only the property itself tells that logging is on.
    EXPECT_EQ(m_pdf->calls, QStringList({QStringLiteral("SetErrQuiet(0)"), QStringLiteral("SetErrQuiet(0)")}));
    EXPECT_TRUE(c->LogFileEnable());

    c->settsSetDupMaxDeltaX(3.5);
    c->settsFlowMaxDeltaY(-2);
    platform::com::invoke(c.get(), QStringLiteral("RestoreDefaultTextSettings"));
    EXPECT_EQ(c->tsSetDupMaxDeltaX(), 0.0);
    EXPECT_EQ(c->tsFlowMaxDeltaY(), 1.0);
    // The page break text is not one of the restored text settings and keeps what the caller gave
    // it.
    EXPECT_EQ(c->PageBreakString(), QStringLiteral("<page>"));
}

// The settings in the exact order in which a conversion sends them, with the page break text last.
// All values are defaults except SetdupMaxDeltaX, which the test raises from 0 to 0.7, and the
// page break --. Numbers appear in their shortest form, so 2.0 is written as 2.
QStringList setterCalls()
{
    return {QStringLiteral("SetlineMaxSubscriptDeltaX(0.2)"),
            QStringLiteral("SetlineMaxSuperscriptDeltaX(0.2)"),
            QStringLiteral("SetblkMaxSpacing(2)"),
            QStringLiteral("SetflowMaxDeltaY(1)"),
            QStringLiteral("SetblkOverlapSlack(0.5)"),
            QStringLiteral("SetblkMaxFontSizeRatio(1.3)"),
            QStringLiteral("SetlineMaxSubscriptFontSizeRatio(1.01)"),
            QStringLiteral("SetlineMinSubscriptFontSizeRatio(0.4)"),
            QStringLiteral("SetlineMaxSuperscriptFontSizeRatio(1.01)"),
            QStringLiteral("SetlineMinSuperscriptFontSizeRatio(0.4)"),
            QStringLiteral("SetlineMinSuperscriptOverlap(0.3)"),
            QStringLiteral("SetlineMinSubscriptOverlap(0.3)"),
            QStringLiteral("SetlineMinDeltaX(-0.5)"),
            QStringLiteral("SetlineMaxFontSizeRatio(1.4)"),
            QStringLiteral("SetlineMaxBaselineDelta(0.1)"),
            QStringLiteral("SetlineOverlapSlack(0.3)"),
            QStringLiteral("SetdupMaxDeltaY(0.4)"),
            QStringLiteral("SetdupMaxDeltaX(0.7)"),
            QStringLiteral("SetwordDefMaxSpaceWidth(1.5)"),
            QStringLiteral("SetwordDefMinSpaceWidth(0.09)"),
            QStringLiteral("SetwordMaxSpaceWidth(2)"),
            QStringLiteral("SetwordMinSpaceWidth(0.15)"),
            QStringLiteral("SetPageBreakString(--)")};
}

TEST_F(LeafmorphTest, ConversionCallsResultsAndTexts)
{
    // This text alone carries the input file name, on a second line indented by two spaces. It
    // also serves open results that have no meaning of their own, such as 9.
    const QString invalid = QStringLiteral("Leafmorph\\OpenPDF: File is invalid or could not open\n  in.pdf");
    struct Case
    {
        const char* name;
        int openResult, pages, convertResult, first, last, type;
        int code;
        QStringList tail; // the calls after the setters and the page-break text
    };
    const QString close = QStringLiteral("ClosePDF(42)");
    const QString count = QStringLiteral("GetNumPages(42)");
    const auto event = [](int code, const QString& text) {
        return QStringLiteral("event OnError(%1,%2)").arg(code).arg(text);
    };
    // Page numbers reach the library as given: 0,0 is passed on, and so is 5,2 in a three-page
    // file. Refused with -9 are a first page of -1 and a last page of 4 out of 3. Types other than
    // 1 and 2 end in -11 without any conversion call. The order at the end differs: bad page
    // numbers close the file before the event, a failed conversion raises the event first.
    const Case cases[] = {
        {"text", 0, 3, 1, 0, 0, 1, 0, {count, QStringLiteral("ConvertPDFToTextFile(0,0,42,out.txt)"), close}},
        {"html, last page equal to the count",
         0,
         3,
         1,
         2,
         3,
         2,
         0,
         {count, QStringLiteral("ConvertPDFToHTMLFile(2,3,42,out.txt)"), close}},
        {"first past last goes to the library",
         0,
         3,
         1,
         5,
         2,
         1,
         0,
         {count, QStringLiteral("ConvertPDFToTextFile(5,2,42,out.txt)"), close}},
        {"cannot open", 1, 3, 1, 0, 0, 1, -2, {event(-2, invalid), QStringLiteral("ClosePDF(0)")}},
        {"catalog",
         2,
         3,
         1,
         0,
         0,
         1,
         -5,
         {event(-5, QStringLiteral("Leafmorph\\OpenPDF: Couldn't read the page catalog")),
          QStringLiteral("ClosePDF(0)")}},
        {"damaged",
         3,
         3,
         1,
         0,
         0,
         1,
         -6,
         {event(-6, QStringLiteral("Leafmorph\\OpenPDF: PDF File is damaged")), QStringLiteral("ClosePDF(0)")}},
        {"password",
         4,
         3,
         1,
         0,
         0,
         1,
         -7,
         {event(-7, QStringLiteral("Leafmorph\\OpenPDF: File is encrypted and password was incorrect or not supplied")),
          QStringLiteral("ClosePDF(0)")}},
        {"permission",
         5,
         3,
         1,
         0,
         0,
         1,
         -8,
         {event(-8, QStringLiteral("Leafmorph\\OpenPDF: User does not have permission to read")),
          QStringLiteral("ClosePDF(0)")}},
        {"an open result without a meaning", 9, 3, 1, 0, 0, 1, -2, {event(-2, invalid), QStringLiteral("ClosePDF(0)")}},
        {"last page past the count",
         0,
         3,
         1,
         0,
         4,
         1,
         -9,
         {count, close, event(-9, QStringLiteral("Leafmorph: Invalid arguments"))}},
        {"first page negative",
         0,
         3,
         1,
         -1,
         0,
         1,
         -9,
         {count, close, event(-9, QStringLiteral("Leafmorph: Invalid arguments"))}},
        {"library refuses",
         0,
         3,
         0,
         0,
         0,
         1,
         -11,
         {count, QStringLiteral("ConvertPDFToTextFile(0,0,42,out.txt)"),
          event(-11, QStringLiteral("Leafmorph: Failed to convert")), close}},
        {"type 3", 0, 3, 1, 0, 0, 3, -11, {count, event(-11, QStringLiteral("Leafmorph: Failed to convert")), close}},
        {"type 0", 0, 3, 1, 0, 0, 0, -11, {count, event(-11, QStringLiteral("Leafmorph: Failed to convert")), close}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto c = control();
        c->setStateFileUser(QString()); // nothing written when released
        c->setInputFile(QStringLiteral("in.pdf"));
        c->setOutputFile(QStringLiteral("out.txt"));
        c->setPasswordUser(QStringLiteral("u"));
        c->setPasswordOwner(QStringLiteral("o"));
        c->setIgnoreProtect(QStringLiteral("False"));
        // A value away from its default shows that the conversion sends the control's current
        // settings and not the table's.
        c->settsSetDupMaxDeltaX(0.7);
        c->setFirstPage(k.first);
        c->setLastPage(k.last);
        c->setTargetFileType(k.type);
        m_pdf->openResult = k.openResult;
        m_pdf->pages = k.pages;
        m_pdf->convertResult = k.convertResult;
        // Setting this text calls the library at once, so the list is cleared after it and holds
        // only what the conversion itself does.
        c->setPageBreakString(QStringLiteral("--"));
        m_pdf->calls.clear();
        EXPECT_EQ(platform::com::invoke(c.get(), QStringLiteral("ConvertPDFToFile")).toInt(), k.code);
        QStringList opens{QStringLiteral("OpenPDF(in.pdf,0,u,o)")};
        // A password that does not open it: the empty user password is
        // tried before -7 (a document anyone may open).
        if (k.openResult == 4)
            opens << QStringLiteral("OpenPDF(in.pdf,0,,o)");
        // The settings are sent after the open and before its result is reported, so they appear
        // in the failing cases too. With open result 1, the sequence is one OpenPDF, all settings,
        // the event and then ClosePDF(0).
        const QStringList expected = opens + setterCalls() + k.tail;
        EXPECT_EQ(m_pdf->calls, expected);
        // Compares the first event with one built from the expected code and the control's own
        // ErrorString, so the event and the property must carry the same text. A successful first
        // conversion leaves the initial single space.
        if (k.code != 0)
            EXPECT_EQ(m_pdf->calls.filter(QStringLiteral("event")).value(0), event(k.code, c->ErrorString()));
        else
            EXPECT_EQ(c->ErrorString(), QStringLiteral(" "));
    }
}

TEST_F(LeafmorphTest, ErrorStringOfAnEarlierFailureStaysAfterASuccess)
{
    auto c = control();
    c->setStateFileUser(QString());
    // Open result 4 makes the control try twice, yet only one event follows. Changing the answer
    // afterwards lets the same instance succeed, which is the only way to see that the old text
    // survives.
    m_pdf->openResult = 4;
    EXPECT_EQ(c->ConvertPDFToFile(), -7);
    const QString failure = c->ErrorString();
    m_pdf->openResult = 0;
    EXPECT_EQ(c->ConvertPDFToFile(), 0);
    EXPECT_EQ(c->ErrorString(), failure);
    EXPECT_EQ(m_pdf->calls.filter(QStringLiteral("event")).size(), 1) << "a success raises nothing";
}

TEST_F(LeafmorphTest, AMissingLibraryFunctionReachesTheCallerAndLeavesNothingOpen)
{
    auto c = control();
    c->setStateFileUser(QString());
    // Lets the open succeed with handle 42 and throws at the third setting, in the middle of the
    // conversion. Other calls do not match the prefix, so the closing call that follows can still
    // go through.
    m_pdf->onCall = [](const QString& call) {
        if (call.startsWith(QLatin1String("SetblkMaxSpacing")))
            throw AutomationError(platform::com::ErrEntryPointNotFound, QStringLiteral("Cannot find entry point"));
    };
    try {
        platform::com::invoke(c.get(), QStringLiteral("ConvertPDFToFile"));
        ADD_FAILURE() << "no error";
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.number(), platform::com::ErrEntryPointNotFound);
    }
    // The error travels only as the exception: the property keeps its initial space and no event
    // is raised, unlike the failures that end in a result code.
    EXPECT_EQ(c->ErrorString(), QStringLiteral(" "));
    EXPECT_TRUE(m_pdf->calls.filter(QStringLiteral("event")).isEmpty());
    // The file opened before the throw is closed on the way out, and with the real handle. A
    // conversion that skipped this step would leave the document open after each such error.
    EXPECT_EQ(m_pdf->calls.last(), QStringLiteral("ClosePDF(42)"));
}

TEST_F(LeafmorphTest, DialogsAndAboutNeverBlockAHeadlessRun)
{
    auto c = control();
    c->setStateFileUser(QString());
    for (const char* member : {"ShowConvertPDFDialog", "ShowConvertPDFAdvancedDialog", "ShowAbout"})
        platform::com::invoke(c.get(), QLatin1String(member)); // returns at once: no display, no widgets
    // The dialogs and the about box work without the PDF library, so opening them must not depend
    // on it being present.
    EXPECT_TRUE(m_pdf->calls.isEmpty());
}

} // namespace
