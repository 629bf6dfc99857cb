// Textmorph with the real LibreOffice: documents to text, a three-sheet
// workbook to one CSV file per sheet, the formula variant, a password that
// nobody can type, the library's exports through flatcall and the
// control's members through comcall. No office process outlives a call.
// Skipped when LibreOffice is not installed.
#include "officetesthelpers.h"

#include "platform/com/com.h"
#include "platform/office/calcapplication.h"
#include "platform/office/wordapplication.h"
#include "textmorphcore.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace officetest;
using namespace platform::com;
using namespace platform::office;

namespace {

// Carries what one run of a command line tool left behind. The tests compare both fields, so a run
// that never finished has to stay distinguishable from one that failed by itself.
struct ToolRun
{
    // Stays -1 unless the process finished; the tests expect 0, 1 or 2, so a timeout or a failed
    // start can't pass for a result.
    int exitCode = -1;
    QString out;
};

// Starts a tool from the build's own binary directory and blocks until it ends. The child is a
// separate process: factories and options set in the test through textmorph:: don't reach it, and
// nothing it keeps in memory survives into the next run.
ToolRun runTool(const char* tool, const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(KESTRANE_BIN_DIR "/") + QLatin1String(tool), args);
    ToolRun run;
    // Waits at most five minutes, and also returns false when the tool could not be started. The
    // untouched run then goes back with exit code -1 and empty output.
    if (!process.waitForFinished(300000))
        return run;
    run.exitCode = process.exitCode();
    // Error output is appended after standard output, so a test can look for "usage:" or "result =
    // 0" without caring which stream it came from. The order in which the two were written is
    // lost.
    run.out = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return run;
}

// Shares one set of source documents between its tests, because making them takes two office
// starts, and gives each test its own empty directory for what it writes.
class TextmorphOfficeTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite. Returning early or failing here doesn't stop
    // the tests from being started, so SetUp checks again for itself.
    static void SetUpTestSuite()
    {
        if (!officeInstalled() || !s_dir.isValid())
            return;
        try {
            makeFixtures();
        } catch (const std::exception& e) {
            // An exception from the office becomes a recorded failure instead of ending the test
            // program. If it came before book.xlsx was saved, SetUp then stops each test.
            ADD_FAILURE() << "cannot make the fixtures: " << e.what();
        }
    }

    static void makeFixtures()
    {
        // The fixtures are made by the office itself: a document in two
        // formats, one with a password, and a three-sheet workbook with a
        // formula on its third sheet.
        const QString html = s_dir.filePath(QStringLiteral("page.html"));
        writeFile(html, sampleHtml("Textmorph"));
        // The first pair of parentheses gets the factory, the second calls it to make the
        // application.
        std::unique_ptr<WordApplication> word = libreOfficeWordFactory()();
        WordOpenArguments open;
        open.fileName = html;
        word->documentsOpen(open);
        // Each entry is file name, save format and password. The tuples deduce const char* for the
        // literals, so entries with strings of different lengths still share one type, which the
        // braced list needs.
        for (const auto& [name, format, password] :
             {std::tuple{"doc.odt", 23, ""}, std::tuple{"doc.doc", 0, ""}, std::tuple{"doc.docx", 12, ""},
              std::tuple{"locked.odt", 23, "secret"}}) {
            WordSaveAsArguments save;
            save.fileName = s_dir.filePath(QLatin1String(name));
            save.fileFormat = format;
            // An empty password leaves the document open to all; only locked.odt gets a real one.
            save.password = QLatin1String(password);
            word->activeDocumentSaveAs(save);
        }
        word->quit();

        std::unique_ptr<CalcApplication> calc = libreOfficeCalcFactory()();
        const int book = calc->workbooksAdd();
        // Sheets are counted from 1. The cells become 1 and sheet1, 2 and sheet2, then 3 and
        // =A1*2, which calculates to 6; the tests below expect exactly these values in their CSV
        // files.
        for (int sheet = 1; sheet <= 3; ++sheet) {
            CalcBlock block;
            block.rows = 1;
            block.columns = 2;
            block.cells = {QVariant(double(sheet)), sheet == 3 ? QVariant(QStringLiteral("=A1*2"))
                                                               : QVariant(QStringLiteral("sheet%1").arg(sheet))};
            calc->rangeSet(book, sheet, 1, 1, block, true);
        }
        CalcSaveAsArguments save;
        save.fileName = s_dir.filePath(QStringLiteral("book.xlsx"));
        save.fileFormat = 51;
        // The workbook is the last fixture saved, so its existence shows that the documents before
        // it were saved without an exception. SetUp relies on this order.
        calc->workbookSaveAs(book, save);
        calc->quit();
    }

    // Puts the process-wide settings into a known state before each test, since they outlive the
    // fixture object.
    void SetUp() override
    {
        // Skipping leaves out the test body, but TearDown still runs.
        if (!officeInstalled())
            GTEST_SKIP() << "LibreOffice is not installed";
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QFileInfo::exists(fixture("book.xlsx")));
        // These factories serve only direct textmorph:: calls in this process.
        textmorph::setWordFactory(libreOfficeWordFactory());
        textmorph::setCalcFactory(libreOfficeCalcFactory());
        // The batch test turns this on; without the reset the setting would carry over into
        // whichever test runs next.
        textmorph::setOptimizeForSpeed(false);
    }
    // Checks after each test, also one that failed or had speed optimization on, that no office
    // process is left as a child of the test program.
    void TearDown() override { EXPECT_TRUE(officeChildren().isEmpty()); }

    // Names a shared source document. Tests read these or copy them, and write only below path(),
    // so that they stay independent of each other's order.
    static QString fixture(const char* name) { return s_dir.filePath(QLatin1String(name)); }
    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }

    static QTemporaryDir s_dir;
    // GoogleTest builds a new fixture object for each test, so names such as Book.csv can be used
    // again without meeting an older result.
    QTemporaryDir m_dir;
};

QTemporaryDir TextmorphOfficeTest::s_dir;

TEST_F(TextmorphOfficeTest, DocumentsBecomeText)
{
    for (const char* source : {"doc.odt", "doc.doc"}) {
        // Both formats go to the same name, so the second round also shows that an existing target
        // is replaced.
        const QString target = path("doc.txt");
        EXPECT_EQ(textmorph::ConvertWordDOC(fixture(source), target, 2), 0) << source;
        const QByteArray text = readFile(target);
        EXPECT_TRUE(text.startsWith("Textmorph heading\r\n")) << source << text.constData();
        // The two escaped bytes are the UTF-8 form of the accented e, so this fails if the text is
        // written in a single-byte encoding.
        EXPECT_TRUE(text.contains("caf\xC3\xA9")) << source;
    }
}

// Save type 17 writes a PDF through the office's PDF export, from the
// shell as from the library.
TEST_F(TextmorphOfficeTest, DocxBecomesPdf)
{
    EXPECT_EQ(textmorph::ConvertWordDOC(fixture("doc.docx"), path("doc.pdf"), 17), 0);
    EXPECT_TRUE(readFile(path("doc.pdf")).startsWith("%PDF-"));
    // The tool runs in its own process and writes to a second name, so the file from the library
    // call above can't satisfy the check below.
    const ToolRun run =
        runTool("textmorph", {QStringLiteral("word"), fixture("doc.docx"), path("tool.pdf"), QStringLiteral("17")});
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.out);
    EXPECT_TRUE(readFile(path("tool.pdf")).startsWith("%PDF-"));
}

// The lock file a killed office left beside a target never stops a later
// conversion to that name.
TEST_F(TextmorphOfficeTest, AStaleOfficeLockBesideTheTargetBlocksNothing)
{
    const QString target = path("out.txt");
    // The lock's name is built from the target's: out.txt gives .~lock.out.txt#. Change one and
    // the other has to follow, or the test no longer covers anything.
    ASSERT_TRUE(writeFile(path(".~lock.out.txt#"), ",LOCALHOST/someone,someone,17.12.2026 20:00,file:///x;"));
    EXPECT_EQ(textmorph::ConvertWordDOC(fixture("doc.odt"), target, 2), 0);
    EXPECT_TRUE(readFile(target).startsWith("Textmorph heading\r\n"));
}

TEST_F(TextmorphOfficeTest, PasswordProtectedDocumentFailsWithoutWaiting)
{
    const QString target = path("locked.txt");
    ASSERT_TRUE(writeFile(target, "stale"));
    QElapsedTimer timer;
    timer.start();
    // No password is handed over, so the open has to fail with an error code.
    EXPECT_EQ(textmorph::ConvertWordDOC(fixture("locked.odt"), target, 2), textmorph::TM_CONVERSION_FAILED);
    // Far below any prompt's patience: nothing waited for an answer.
    EXPECT_LT(timer.elapsed(), 120000);
    // The failed conversion must have closed its office too, not only returned.
    EXPECT_FALSE(textmorph::wordRunning());
}

TEST_F(TextmorphOfficeTest, EverySheetToItsOwnFileAndFormulas)
{
    EXPECT_EQ(textmorph::lExcelGetNumberOfSHEETS(fixture("book.xlsx")), 3);
    // With several sheets the sheet number goes before the suffix: Book.csv becomes Book_1.csv,
    // Book_2.csv and Book_3.csv, reported in sheet order.
    const QString target = path("Book.csv");
    EXPECT_EQ(textmorph::ConvertExcelDocSHEET(fixture("book.xlsx"), QStringLiteral("*"), target, 6), 0);
    EXPECT_EQ(textmorph::ProcessedTargets(), QStringList({path("Book_1.csv"), path("Book_2.csv"), path("Book_3.csv")}));
    EXPECT_EQ(readFile(path("Book_1.csv")), QByteArray("1,sheet1\r\n"));
    EXPECT_EQ(readFile(path("Book_2.csv")), QByteArray("2,sheet2\r\n"));
    // The plain conversion writes the calculated value: A1 is 3, so =A1*2 gives 6.
    EXPECT_EQ(readFile(path("Book_3.csv")), QByteArray("3,6\r\n"));

    const QString formulas = path("formulas.csv");
    // The formula variant writes the formula's text instead of its value. A single sheet keeps the
    // target name as given, without a number.
    EXPECT_EQ(textmorph::ConvertExcelDocSheetFormula(fixture("book.xlsx"), QStringLiteral("3"), formulas, 6), 0);
    EXPECT_TRUE(readFile(formulas).contains("=A1*2")) << readFile(formulas).constData();

    // The whole workbook, and a sheet the workbook does not have.
    EXPECT_EQ(textmorph::ConvertExcelDOC(fixture("book.xlsx"), path("whole.csv"), 6), 0);
    // A CSV file holds one sheet, and a whole-workbook conversion yields the first.
    EXPECT_EQ(readFile(path("whole.csv")), QByteArray("1,sheet1\r\n"));
    EXPECT_EQ(textmorph::ConvertExcelDocSHEET(fixture("book.xlsx"), QStringLiteral("4"), target, 6),
              textmorph::TM_BAD_SHEET_LIST);
}

TEST_F(TextmorphOfficeTest, BatchWithOneStartAndSpecialProcessing)
{
    ASSERT_TRUE(QDir().mkpath(path("in/sub")));
    ASSERT_TRUE(QFile::copy(fixture("doc.odt"), path("in/one.odt")));
    // Lies one level down, so it is found only because the batch below passes true as its last
    // argument.
    ASSERT_TRUE(QFile::copy(fixture("doc.doc"), path("in/sub/two.doc")));
    // The output directory is made before the batch writes into it.
    ASSERT_TRUE(QDir().mkpath(path("out")));
    textmorph::setOptimizeForSpeed(true);
    EXPECT_EQ(textmorph::ConvertWordDOCS(path("in/*.*"), path("out/*.txt"), 2, true), 0);
    // The star in the target takes each source's base name, and the subdirectory isn't repeated:
    // in/sub/two.doc ends up as out/two.txt.
    EXPECT_EQ(textmorph::ProcessedTargets(), QStringList({path("out/one.txt"), path("out/two.txt")}));
    // No inputs are named, so the files joined are those of the batch just before; this call has
    // to follow it directly. The word then occurs twice in all.txt, once from each document.
    EXPECT_EQ(textmorph::SpecialProcessing(2, path("all.txt"), QString()), 0);
    EXPECT_EQ(readFile(path("all.txt")).count("caf\xC3\xA9"), 2);
}

// Each case is a flatcall process of its own, so only files pass from one case to the next. That
// is why FilesProcessedCOUNT gives 0 after several conversions, while IsUnicodeFile can read the
// w.txt written by the first case.
TEST_F(TextmorphOfficeTest, ExportsThroughFlatcall)
{
    const QString book = fixture("book.xlsx");
    QDir().mkpath(path("in"));
    // Gives the wildcard case a workbook named b, from which the target *.csv makes b_1.csv and
    // b_2.csv.
    QFile::copy(book, path("in/b.xlsx"));
    // Failures are part of the table: an empty target gives -2, and a star in the target of a
    // single conversion or a missing workbook gives -3. A pattern without matches still counts as
    // 0 here.
    const struct
    {
        QStringList args;
        const char* result;
    } cases[] = {
        {{QStringLiteral("ConvertWordDOC"), fixture("doc.odt"), path("w.txt"), QStringLiteral("2")}, "result = 0"},
        {{QStringLiteral("ConvertWordDOC"), fixture("doc.odt"), QStringLiteral("str:"), QStringLiteral("2")},
         "result = -2"},
        {{QStringLiteral("ConvertWordDOCS"), path("in/*.none"), path("*.txt"), QStringLiteral("2"),
          QStringLiteral("0")},
         "result = 0"},
        {{QStringLiteral("ConvertExcelDOC"), book, path("e*.csv"), QStringLiteral("6")}, "result = -3"},
        {{QStringLiteral("ConvertExcelDOC"), book, path("e.csv"), QStringLiteral("6")}, "result = 0"},
        {{QStringLiteral("ConvertExcelDocSHEET"), book, QStringLiteral("str:2"), path("s.csv"), QStringLiteral("6")},
         "result = 0"},
        {{QStringLiteral("ConvertExcelDocSHEETS"), path("in/*.xlsx"), QStringLiteral("str:1-2"), path("*.csv"),
          QStringLiteral("6"), QStringLiteral("0")},
         "result = 0"},
        {{QStringLiteral("lExcelGetNumberOfSHEETS"), book}, "result = 3"},
        {{QStringLiteral("lExcelGetNumberOfSHEETS"), path("none.xlsx")}, "result = -3"},
        {{QStringLiteral("FilesProcessedCOUNT")}, "result = 0"},
        {{QStringLiteral("IsUnicodeFile"), path("w.txt")}, "result = 0"},
    };
    for (const auto& c : cases) {
        const ToolRun run = runTool("flatcall", QStringList{QStringLiteral("Textmorph")} + c.args);
        // Flatcall exits with 0 even when the function returned a negative code; the function's
        // own result is only in the output.
        EXPECT_EQ(run.exitCode, 0) << qPrintable(run.out);
        EXPECT_TRUE(run.out.contains(QLatin1String(c.result)))
            << qPrintable(c.args.join(QLatin1Char(' '))) << qPrintable(run.out);
    }
    EXPECT_EQ(readFile(path("s.csv")), QByteArray("2,sheet2\r\n"));
    EXPECT_EQ(readFile(path("b_2.csv")), QByteArray("2,sheet2\r\n"));
    EXPECT_TRUE(readFile(path("w.txt")).startsWith("Textmorph heading"));
}

// All members are called in a single comcall run on one control, so each step sees what the
// earlier ones left.
TEST_F(TextmorphOfficeTest, ControlMembersThroughComcall)
{
    const QString target = path("Book.csv");
    const QString text = path("t.csv");
    ASSERT_TRUE(writeFile(text, "a,b,,\r\n"));
    // The order of the steps matters. The sheets 1-2 give two files, so the count is 2 and index
    // 1, counted from zero, is Book_2.csv. Then id:15 hands over t.csv, which lets
    // SpecialProcessing 8 work with both names empty. The count is read before that, because id:15
    // changes the list of processed files.
    const ToolRun run = runTool("comcall", {QStringLiteral("--wait"),
                                            QStringLiteral("0"),
                                            QStringLiteral("TEXTMORPH.TextmorphCtrl.1"),
                                            QStringLiteral("set"),
                                            QStringLiteral("OptimizeForSpeed=true"),
                                            QStringLiteral("get"),
                                            QStringLiteral("id:3"),
                                            QStringLiteral("call"),
                                            QStringLiteral("ExcelGetNumberOfSheets"),
                                            fixture("book.xlsx"),
                                            QStringLiteral("call"),
                                            QStringLiteral("ConvertExcelDocSheet"),
                                            fixture("book.xlsx"),
                                            QStringLiteral("1-2"),
                                            target,
                                            QStringLiteral("6"),
                                            QStringLiteral("get"),
                                            QStringLiteral("FilesProcessedCount"),
                                            QStringLiteral("call"),
                                            QStringLiteral("GetFileProcessed"),
                                            QStringLiteral("1"),
                                            QStringLiteral("call"),
                                            QStringLiteral("id:15"),
                                            text,
                                            QStringLiteral("call"),
                                            QStringLiteral("SpecialProcessing"),
                                            QStringLiteral("8"),
                                            QStringLiteral("empty:"),
                                            QStringLiteral("empty:"),
                                            QStringLiteral("call"),
                                            QStringLiteral("SpecialProcessing"),
                                            QStringLiteral("14"),
                                            text,
                                            QStringLiteral("empty:"),
                                            QStringLiteral("call"),
                                            QStringLiteral("IsUnicodeFile"),
                                            text});
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.out);
    for (const QString& line : {QStringLiteral("id:3 = true"), QStringLiteral("ExcelGetNumberOfSheets => 3"),
                                QStringLiteral("ConvertExcelDocSheet => 0"), QStringLiteral("FilesProcessedCount = 2"),
                                QStringLiteral("GetFileProcessed => \"%1\"").arg(path("Book_2.csv")),
                                QStringLiteral("id:15 => 0"), QStringLiteral("SpecialProcessing => 0"),
                                QStringLiteral("SpecialProcessing => -10"), QStringLiteral("IsUnicodeFile => 0")})
        EXPECT_TRUE(run.out.contains(line)) << qPrintable(line) << "\n" << qPrintable(run.out);
    // Special processing 8 removed the empty fields at the end of the line: a,b,, became a,b in
    // the file itself.
    EXPECT_EQ(readFile(text), QByteArray("a,b\r\n"));
    EXPECT_EQ(readFile(path("Book_2.csv")), QByteArray("2,sheet2\r\n"));
}

// Uses no fixture and converts no existing document, so it also runs where LibreOffice is not
// installed.
TEST(TextmorphTool, SpecialProcessingFromTheShell)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString one = dir.filePath(QStringLiteral("one.csv"));
    const QString two = dir.filePath(QStringLiteral("two.csv"));
    const QString all = dir.filePath(QStringLiteral("all.csv"));
    ASSERT_TRUE(writeFile(one, "h\r\n1,,\r\n"));
    ASSERT_TRUE(writeFile(two, "h\r\n2\r\n"));
    // The cases build on each other and must keep their order: the first trims one.csv in place,
    // the second joins it with two.csv into all.csv, and the later ones must leave all.csv alone.
    const struct
    {
        QStringList args;
        // The tool exits with 0 for success, 1 when the work failed or nothing was written, and 2
        // when the arguments were not understood.
        int exitCode;
        const char* out;
    } cases[] = {
        {{QStringLiteral("special"), QStringLiteral("8"), one}, 0, "result = 0"},
        {{QStringLiteral("special"), QStringLiteral("2"), all, QStringLiteral("--inputs"), one, two}, 0, "result = 0"},
        {{QStringLiteral("special"), QStringLiteral("14"), one}, 1, "result = -10"},
        {{QStringLiteral("word"), dir.filePath(QStringLiteral("none.doc")), all}, 1, "result = -3"},
        // A pattern that matches nothing writes nothing, and says so.
        {{QStringLiteral("word"), dir.filePath(QStringLiteral("*.doc")), dir.filePath(QStringLiteral("*.txt"))},
         1,
         "nothing written"},
        {{QStringLiteral("unicode"), one}, 0, "result = 0"},
        {{QStringLiteral("special"), QStringLiteral("x"), one}, 2, "usage:"},
        {{QStringLiteral("convert")}, 2, "usage:"},
    };
    for (const auto& c : cases) {
        const ToolRun run = runTool("textmorph", c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << qPrintable(c.args.join(QLatin1Char(' '))) << qPrintable(run.out);
        EXPECT_TRUE(run.out.contains(QLatin1String(c.out))) << qPrintable(run.out);
    }
    // The row 1,, arrives as 1 because one.csv was trimmed first, and the heading h, present in
    // both inputs, appears once. It also shows that the failed conversion aimed at all.csv did not
    // touch it.
    EXPECT_EQ(readFile(all), QByteArray("h\r\n1\r\n2\r\n"));
}

// Compares the complete list, so a symbol that becomes visible by accident fails the test just as
// a missing one does.
TEST(TextmorphLibrary, ExportsExactlyTheFlatFunctions)
{
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"),
                                    QStringLiteral(KESTRANE_BIN_DIR "/libTextmorph.so")});
    ASSERT_TRUE(nm.waitForFinished(60000));
    QStringList names;
    for (const QByteArray& line : nm.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // A defined symbol has address, type and name. The empty piece after the last line break
        // has fewer fields and is dropped here.
        if (fields.size() == 3)
            names << QString::fromLatin1(fields.at(2));
    }
    // Sorting is by character code, capitals before small letters: ConvertExcelDOC precedes
    // ConvertExcelDocSHEET, and lExcelGetNumberOfSHEETS comes last. A new export belongs at its
    // sorted place in the list below.
    names.sort();
    EXPECT_EQ(names, QStringList({QStringLiteral("ConvertExcelDOC"), QStringLiteral("ConvertExcelDocSHEET"),
                                  QStringLiteral("ConvertExcelDocSHEETS"), QStringLiteral("ConvertWordDOC"),
                                  QStringLiteral("ConvertWordDOCS"), QStringLiteral("FilesProcessedCOUNT"),
                                  QStringLiteral("IsUnicodeFile"), QStringLiteral("lExcelGetNumberOfSHEETS")}));
}

TEST(TextmorphControl, OptimizeForSpeedIsSeenByASecondInstance)
{
    // The path has to be set before the rescan, which is what makes the control's class known to
    // createObject.
    qputenv("KESTRANE_COMPONENT_PATH", KESTRANE_BIN_DIR "/components");
    rescanComponents();
    std::unique_ptr<QObject> first(createObject(QStringLiteral("TEXTMORPH.TextmorphCtrl.1")));
    std::unique_ptr<QObject> second(createObject(QStringLiteral("TEXTMORPH.TextmorphCtrl.1")));
    setProperty(first.get(), QStringLiteral("OptimizeForSpeed"), true);
    // Id 3 is OptimizeForSpeed. It is set by name on one instance and read by number on the other,
    // which shows that the value belongs to the process and not to the instance.
    EXPECT_TRUE(getPropertyById(second.get(), 3).toBool());
    setProperty(second.get(), QStringLiteral("OptimizeForSpeed"), false);
    EXPECT_FALSE(getProperty(first.get(), QStringLiteral("OptimizeForSpeed")).toBool());
    // An index below zero gives an empty string, not an error.
    EXPECT_EQ(invokeById(first.get(), 8, {-1}).toString(), QString());
    // Id 15 only records the name: /x/y.txt need not exist for the call to return 0. The second
    // instance then reports one file and returns it at index 0, so the list is shared as well.
    EXPECT_EQ(invokeById(first.get(), 15, {QStringLiteral("/x/y.txt")}).toInt(), 0);
    EXPECT_EQ(getPropertyById(second.get(), 2).toInt(), 1);
    EXPECT_EQ(invokeById(second.get(), 8, {0}).toString(), QStringLiteral("/x/y.txt"));
}

} // namespace
