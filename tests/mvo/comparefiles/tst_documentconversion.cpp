// The four conversion routines of the compare-files window against
// stand-ins of the two components: which member each calls, every failure
// text, the spreadsheet chain in its order, the PDF password asked once in
// a masked field and never in a batch run, and what happens when a
// component cannot be created.
#include "fakeconverters.h"

#include "mvo/common/globals.h"
#include "mvo/comparefiles/documentconversion.h"
#include "mvo/widgets/passwordprompt.h"
#include "platform/core/ui.h"

#include "scopedenv.h"

#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

class MvoConversion : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test runs with paths into a
        // folder that was not created.
        ASSERT_TRUE(m_dir.isValid());
        platform::ui::setBatchMode(false);
        // Message requests end up in the shown list instead of a window, so a test can count them.
        // The handler captures this, so it must be removed in TearDown before the fixture is
        // destroyed.
        platform::ui::setHandler([this](const platform::ui::Request& r) {
            shown << r.text;
            return platform::ui::Reply{};
        });
        // The Textmorph object is held outside the fixture and would outlive a test. Clearing it
        // at the start means no routine here works with an instance left by an earlier test.
        SetTextmorph1(nullptr);
    }
    void TearDown() override
    {
        // This runs before the fixture's members are destroyed, so the shared object is let go
        // while m_fakes still exists. The settings below are process-wide too; a leftover batch
        // mode or log file name would change what later tests see.
        SetTextmorph1(nullptr);
        platform::ui::setHandler({});
        platform::ui::setNonInteractiveSink({});
        platform::ui::setBatchMode(false);
        SetPasswordAnswererClassic({});
        gsLogFileClassic.clear();
    }
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QStringList& calls() { return m_fakes.script->calls; }
    void queue(const char* member, QList<int> results)
    {
        // Assigning replaces what was queued for this member. Codes are used up one per call in
        // order: {0, -3} lets the first call succeed and fails the second. Once the list is used
        // up, calls succeed again.
        m_fakes.script->results[QString::fromLatin1(member)] = std::move(results);
    }

    QTemporaryDir m_dir;
    FakeConverters m_fakes;
    QStringList shown;
};

} // namespace

// Drives each routine through its result codes. Codes with an empty message, such as -7 for
// sheets, must still return false but show nothing, so a silent failure is told apart from success
// only by the return value.
TEST_F(MvoConversion, EveryFailureCodeGivesItsMessageOnce)
{
    using Routine = std::function<bool()>;
    // Kept in a variable because the Word texts for -3 and -4 end with this full path, and the
    // table has to build the same string.
    const QString doc = path("in.doc");
    const Routine sheets = [&] {
        return ConvertExcelDocToText(path("b.xls"), QStringLiteral("1"), path("t"), 6, false);
    };
    const Routine word = [&] { return ConvertWordDocToText(doc, path("t"), 2); };
    const Routine special = [&] { return DoSpecialProcessing(7, path("t"), QString()); };
    // The rows hold pointers to the three routines above, so those objects must stay in scope for
    // as long as the table is used.
    const struct
    {
        const char* member;
        const Routine* routine;
        int code;
        QString message; // empty: none
    } cases[] = {
        {"ConvertExcelDocSheet", &sheets, -2, QStringLiteral("Source or Target file path is empty")},
        {"ConvertExcelDocSheet", &sheets, -3, QStringLiteral("Source file is invalid")},
        {"ConvertExcelDocSheet", &sheets, -4, QStringLiteral("Failed to Convert \n  ") + path("b.xls")},
        {"ConvertExcelDocSheet", &sheets, -5, QStringLiteral("Invalid sheet number specified")},
        {"ConvertExcelDocSheet", &sheets, -6, QStringLiteral("Source and Target File are the same.")},
        {"ConvertExcelDocSheet", &sheets, -100, QStringLiteral("Failed to Convert.  Check that MS Excel is installed")},
        {"ConvertExcelDocSheet", &sheets, -7, QString()},
        {"ConvertWordDoc", &word, -2, QStringLiteral("Source or Target file path is empty")},
        {"ConvertWordDoc", &word, -3, QStringLiteral("Source file is invalid \n  ") + doc},
        {"ConvertWordDoc", &word, -4, QStringLiteral("Failed to Convert \n  ") + doc},
        {"ConvertWordDoc", &word, -5, QString()},
        {"ConvertWordDoc", &word, -6, QStringLiteral("Source and Target File are the same.")},
        {"ConvertWordDoc", &word, -100, QStringLiteral("Failed to Convert.  Check that MS Word is installed")},
        {"SpecialProcessing", &special, -2, QStringLiteral("SpecialProcessing: Unable to open target file")},
        {"SpecialProcessing", &special, -3,
         QStringLiteral("SpecialProcessing: Unable to open a file for special processing")},
        {"SpecialProcessing", &special, -4, QStringLiteral("SpecialProcessing: TargetFile is not valid")},
        {"SpecialProcessing", &special, -5, QStringLiteral("SpecialProcessing: Extra Parameter not valid")},
        {"SpecialProcessing", &special, -10, QStringLiteral("SpecialProcessing: Unknown Process Identifier")},
        {"SpecialProcessing", &special, -6, QString()},
    };
    for (const auto& c : cases) {
        shown.clear();
        queue(c.member, {c.code});
        EXPECT_FALSE((*c.routine)()) << c.member << " " << c.code;
        // Comparing the whole list, not just its first entry, is what proves the message appears
        // exactly once and with nothing beside it.
        EXPECT_EQ(shown, c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.member << " " << c.code;
    }
    // With the queues used up, the same three calls must now succeed without a text. This shows
    // that the failures came from the codes and not from the arguments.
    shown.clear();
    EXPECT_TRUE(sheets());
    EXPECT_TRUE(word());
    EXPECT_TRUE(special());
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(MvoConversion, MembersAndArguments)
{
    // The last argument picks the member: true goes to ConvertExcelDocSheetFormula, false to
    // ConvertExcelDocSheet, with otherwise identical arguments.
    EXPECT_TRUE(ConvertExcelDocToText(path("b.xls"), QStringLiteral("1-2"), path("t.txt"), 6, true));
    EXPECT_TRUE(ConvertExcelDocToText(path("b.xls"), QStringLiteral("1-2"), path("t.txt"), 6, false));
    EXPECT_TRUE(ConvertWordDocToText(path("a.doc"), path("t.txt"), 2));
    EXPECT_TRUE(DoSpecialProcessing(1, path("t.txt"), QStringLiteral("0")));
    EXPECT_EQ(calls(), (QStringList{QStringLiteral("ConvertExcelDocSheetFormula b.xls 1-2 t.txt 6"),
                                    QStringLiteral("ConvertExcelDocSheet b.xls 1-2 t.txt 6"),
                                    QStringLiteral("ConvertWordDoc a.doc t.txt 2"),
                                    QStringLiteral("SpecialProcessing 1 t.txt 0")}));
}

// The chain of one workbook: the sheets, trailing commas (8), blanks
// around commas (7), rows (5), columns (4), and the join (1) for a list
// with "*", "," or "-".
TEST_F(MvoConversion, SpreadsheetChainInItsOrder)
{
    // Builds one expected log entry: process number, target, extra parameter. Steps 8, 7, 5 and 4
    // are logged with an empty target, shown as two quotes, and an empty extra parameter leaves a
    // trailing space that must be kept. Only the join names Temp1.Txt.
    const auto sp = [](const char* rest) { return QStringLiteral("SpecialProcessing ") + QLatin1String(rest); };
    // Each side lists the sheets, then a flag and text for rows, then a flag and text for columns.
    // The flag decides, not the text: the first case carries "9" for both with the flags off, so
    // steps 5 and 4 are absent. "1-1" still gets the join, because the dash alone asks for it.
    const struct
    {
        SpreadsheetSideClassic side;
        bool formulas;
        QStringList expected;
    } cases[] = {
        {{QStringLiteral("2"), false, QStringLiteral("9"), false, QStringLiteral("9")},
         false,
         {QStringLiteral("ConvertExcelDocSheet m.xls 2 Temp1.Txt 6"), sp("8 \"\" "), sp("7 \"\" ")}},
        {{QStringLiteral("1,3"), true, QStringLiteral("2-9"), true, QStringLiteral("1, 4")},
         true,
         {QStringLiteral("ConvertExcelDocSheetFormula m.xls 1,3 Temp1.Txt 6"), sp("8 \"\" "), sp("7 \"\" "),
          sp("5 \"\" 2-9"), sp("4 \"\" 1, 4"), sp("1 Temp1.Txt 0")}},
        {{QStringLiteral("*"), false, QString(), true, QStringLiteral("3")},
         false,
         {QStringLiteral("ConvertExcelDocSheet m.xls * Temp1.Txt 6"), sp("8 \"\" "), sp("7 \"\" "), sp("4 \"\" 3"),
          sp("1 Temp1.Txt 0")}},
        {{QStringLiteral("1-1"), false, QString(), false, QString()},
         false,
         {QStringLiteral("ConvertExcelDocSheet m.xls 1-1 Temp1.Txt 6"), sp("8 \"\" "), sp("7 \"\" "),
          sp("1 Temp1.Txt 0")}},
    };
    for (const auto& c : cases) {
        calls().clear();
        EXPECT_TRUE(ProduceTextFileClassic(path("m.xls"), path("Temp1.Txt"), false, c.formulas, c.side));
        EXPECT_EQ(calls(), c.expected) << c.side.sheets.toStdString();
    }

    // A failing step stops the chain with its message.
    calls().clear();
    // The sheet conversion succeeds, step 8 takes the 0 and step 7 takes the -3. That makes three
    // calls; the rows step and the join, which "1,2" with rows switched on would otherwise bring,
    // must not follow.
    queue("SpecialProcessing", {0, -3});
    EXPECT_FALSE(ProduceTextFileClassic(path("m.xls"), path("Temp1.Txt"), false, false,
                                        {QStringLiteral("1,2"), true, QStringLiteral("1"), false, QString()}));
    EXPECT_EQ(calls().size(), 3);
    EXPECT_EQ(shown, QStringList{QStringLiteral("SpecialProcessing: Unable to open a file for special processing")});
}

TEST_F(MvoConversion, DocumentTypeRouteAndNoStaleTarget)
{
    const QString target = path("Temp2.Txt");
    // Formulas stay off and one plain sheet is set for each run, so only the document name and the
    // htmlSource flag decide the route.
    const auto produce = [&](const char* document, bool htmlSource) {
        calls().clear();
        SpreadsheetSideClassic side;
        side.sheets = QStringLiteral("1");
        return ProduceTextFileClassic(path(document), target, htmlSource, false, side);
    };
    FakeScript::write(path("page.htm"), "<p>markup</p>");
    // With htmlSource set, the page is copied byte for byte, markup included, and no component is
    // called. The same file without the flag goes through the Word conversion below.
    EXPECT_TRUE(produce("page.htm", true));
    EXPECT_TRUE(calls().isEmpty());
    QFile copied(target);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray("<p>markup</p>"));
    copied.close();

    EXPECT_TRUE(produce("page.htm", false));
    EXPECT_EQ(calls(), QStringList{QStringLiteral("ConvertWordDoc page.htm Temp2.Txt 2")});

    // The earlier text goes before the conversion, so a failure leaves none.
    queue("ConvertWordDoc", {-4});
    EXPECT_FALSE(produce("letter.docx", false));
    EXPECT_FALSE(QFile::exists(target));

    // A file that cannot be copied stops the run with a message.
    shown.clear();
    // A .txt name takes the copy route, so the failure comes from the copy and not from a
    // component. Only the start of the message is compared; what follows the path is left open.
    EXPECT_FALSE(produce("missing.txt", false));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith(QStringLiteral("Unable to copy ") + path("missing.txt")));
}

// A name read as text whose bytes are a document package, an office
// compound file or a PDF is refused with one message naming the file and
// what it is; text that only mentions a format is copied.
TEST_F(MvoConversion, TextNamesHoldingDocumentsAreRefused)
{
    // The names all look like text, so the outcome can depend only on the bytes. The last row has
    // the same markers inside a sentence, not at the start, and must pass as text.
    const struct
    {
        const char* name;
        QByteArray bytes;
        const char* what; // nullptr: copied as text
    } cases[] = {
        {"report.txt", QByteArray("PK\x03\x04\x14\0\x06\0", 8) + "[Content_Types].xml", "a ZIP package"},
        {"sheet.c", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0", 10), "an office document"},
        {"notes.log", "%PDF-1.4\n%\xE2\xE3\n1 0 obj\n", "a PDF document"},
        {"about.txt", "Files start with %PDF- or PK.\n", nullptr},
    };
    const QString target = path("Temp2.Txt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        FakeScript::write(path(c.name), c.bytes);
        SpreadsheetSideClassic side;
        EXPECT_EQ(ProduceTextFileClassic(path(c.name), target, false, false, side), c.what == nullptr);
        if (c.what) {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown.first().startsWith(path(c.name) + QStringLiteral(" could not be read: it is ")
                                                 + QLatin1String(c.what)))
                << shown.first().toStdString();
            // A refusal must leave no target, although all rows share one target name. A file left
            // there could be taken for the converted text of this document.
            EXPECT_FALSE(QFile::exists(target));
        } else {
            EXPECT_TRUE(shown.isEmpty());
            EXPECT_TRUE(QFile::exists(target));
        }
    }
}

TEST_F(MvoConversion, PdfPasswordAskedAtMostOnce)
{
    // The first attempt is made without a password, so an encrypted PDF costs one conversion
    // before anybody is asked. A second follows only for a non-empty answer: "guess" gives two
    // conversions and a failure, while an empty answer or Cancel stops at one.
    const struct
    {
        const char* name;
        const char* password; // that opens the PDF; empty: not encrypted
        int answers;          // -1: never asked
        const char* typed;    // the answer; nullptr: Cancel
        bool converted;
        int conversions;
    } cases[] = {
        {"plain PDF", "", -1, "", true, 1},
        {"right password", "s3cret", 1, "s3cret", true, 2},
        {"wrong password", "s3cret", 1, "guess", false, 2},
        {"empty answer", "s3cret", 1, "", false, 1},
        {"cancelled", "s3cret", 1, nullptr, false, 1},
    };
    for (const auto& c : cases) {
        calls().clear();
        shown.clear();
        m_fakes.script->pdfPassword = QString::fromLatin1(c.password);
        int asked = 0;
        QString prompt;
        QString title;
        // Stands in for the person at the password box. Returning false means Cancel, which is
        // different from returning true with an empty password. It refers to this pass's locals,
        // so each pass installs its own.
        SetPasswordAnswererClassic([&](const QString& p, const QString& t, QString& password) {
            ++asked;
            prompt = p;
            title = t;
            if (!c.typed)
                return false;
            password = QString::fromLatin1(c.typed);
            return true;
        });
        EXPECT_EQ(ConvertPDFDoc(path("p.pdf"), path("Temp1.Txt"), 1), c.converted) << c.name;
        // The table's -1 means the question must not come up, so it is compared as zero. For the
        // encrypted rows the count stays at one even after a wrong password: there is no second
        // prompt.
        EXPECT_EQ(asked, c.answers < 0 ? 0 : c.answers) << c.name;
        // Neither a wrong password nor Cancel brings a message box; the person has already seen
        // the prompt, and the caller learns the result from the return value.
        EXPECT_TRUE(shown.isEmpty()) << c.name;
        if (asked) {
            EXPECT_EQ(title, QStringLiteral("Password"));
            EXPECT_EQ(prompt,
                      path("p.pdf") + QStringLiteral("\nis password protected.\nPlease enter a valid password"));
        }
        // The log also holds the created and released entries, so they are filtered out before
        // conversions are counted.
        const QStringList conversions = calls().filter(QStringLiteral("ConvertPDFToFile"));
        ASSERT_EQ(conversions.size(), c.conversions) << c.name;
        EXPECT_EQ(conversions.first(), QStringLiteral("ConvertPDFToFile p.pdf Temp1.Txt owner= user= type=1"));
        if (c.conversions == 2) {
            // The typed password is passed as both owner and user password. A single arg call
            // fills both places, since it replaces every occurrence of %1.
            EXPECT_EQ(
                conversions.last(),
                QStringLiteral("ConvertPDFToFile p.pdf Temp1.Txt owner=%1 user=%1 type=1").arg(QLatin1String(c.typed)));
        }
        // One object per document, released afterwards.
        EXPECT_EQ(calls().first(), QStringLiteral("Leafmorph created")) << c.name;
        EXPECT_EQ(calls().last(), QStringLiteral("Leafmorph released")) << c.name;
    }
}

TEST_F(MvoConversion, PdfFailuresCarryTheControlsText)
{
    // Damage is not a password matter, so the control's own text is shown, prefixed with the
    // routine and the member that failed.
    m_fakes.script->pdfDamaged = true;
    EXPECT_FALSE(ConvertPDFDoc(path("p.pdf"), path("t.txt"), 1));
    EXPECT_EQ(shown, QStringList{QStringLiteral("ConvertPDFDoc: Leafmorph\\OpenPDF: PDF File is damaged")});

    // A batch run asks nobody: the encrypted document fails with the
    // control's text in the log.
    m_fakes.script->pdfDamaged = false;
    m_fakes.script->pdfPassword = QStringLiteral("s3cret");
    int asked = 0;
    // An answerer that would reply is installed on purpose: the zero count below then proves that
    // batch mode stops the question, not that nobody was there to answer.
    SetPasswordAnswererClassic([&](const QString&, const QString&, QString&) { return ++asked, true; });
    QStringList printed;
    platform::ui::setNonInteractiveSink([&](const QString& line) { printed << line; });
    platform::ui::setBatchMode(true);
    // The name must be set before the conversion, since in a batch run the failure text goes to
    // this file and not to the message handler.
    gsLogFileClassic = path("run.log");
    shown.clear();
    EXPECT_FALSE(ConvertPDFDoc(path("p.pdf"), path("t.txt"), 1));
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(printed.isEmpty()); // no message boxes were asked for
    QFile log(path("run.log"));
    // Opened without text mode, so the carriage return and line feed at the end of the entry are
    // compared as written on every platform.
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray("ConvertPDFDoc: Leafmorph\\OpenPDF: File is encrypted and password was "
                                        "incorrect or not supplied\r\n"));
    // Batch mode outweighs the installed answerer, so this reports false even though one is set.
    EXPECT_FALSE(CanAskPasswordClassic());
}

TEST_F(MvoConversion, MissingComponentsEndOnlyTheirConversion)
{
    // No component folder either: neither control can be had.
    ScopedEnv env;
    // Both sources of a component are closed: the search path leads to the test's folder, and the
    // two registrations are removed below.
    env.set("KESTRANE_COMPONENT_PATH", m_dir.path());
    platform::com::rescanComponents();
    platform::com::unregisterClass(QStringLiteral("TEXTMORPH.TextmorphCtrl.1"));
    platform::com::unregisterClass(QStringLiteral("Leafmorph.Leafmorph"));
    EXPECT_FALSE(ConvertWordDocToText(path("a.doc"), path("t.txt"), 2));
    EXPECT_FALSE(ConvertPDFDoc(path("a.pdf"), path("t.txt"), 1));
    // Two messages show that the failed Word conversion did not keep the PDF conversion from being
    // tried. Only the PDF text carries the routine's name in front.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown.at(0).startsWith(QStringLiteral("Cannot create component \"TEXTMORPH.TextmorphCtrl.1\"")))
        << shown.at(0).toStdString();
    EXPECT_TRUE(shown.at(1).startsWith(QStringLiteral("ConvertPDFDoc: Cannot create component")))
        << shown.at(1).toStdString();
    // The quiet step says nothing either way.
    shown.clear();
    // This runs with the Textmorph control still unavailable, the same condition that made the
    // Word conversion show a message above.
    SpecialProcessingQuietly(10, path("t.txt"));
    EXPECT_TRUE(shown.isEmpty());
    platform::com::rescanComponents();
}

// The box a person types the password into hides what is typed.
TEST(MvoPasswordPrompt, TheFieldIsMasked)
{
    // The caller owns the returned dialog, so the unique_ptr deletes it at the end of the test.
    // The dialog is never executed, so nothing waits for input.
    std::unique_ptr<QInputDialog> dialog(
        NewPasswordDialogClassic(QStringLiteral("p.pdf\nis password protected."), QStringLiteral("Password")));
    EXPECT_EQ(dialog->textEchoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Password"));
    EXPECT_EQ(dialog->labelText(), QStringLiteral("p.pdf\nis password protected."));
    EXPECT_TRUE(dialog->isModal());
    // QInputDialog puts its widgets together when it is shown, so this has to come before the
    // search for the line edit.
    dialog->show();
    auto* field = dialog->findChild<QLineEdit*>();
    ASSERT_TRUE(field);
    // The check above reads the dialog's setting; this one reads the actual field a person types
    // into, which is where the masking has to take effect.
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
}
