// Textmorph's core against recording fake office applications: the
// conversations of each conversion step, the ownership of the application
// instances, the single-file and sheet conversions with their checks, the
// wildcard batches over a temporary tree, the processed lists, the number
// lists, and the control's members.
#include "fakecalc.h"
#include "recordingword.h"
#include "textmorphcore.h"
#include "textmorphctrl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaProperty>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace textmorph;
using platform::com::AutomationError;

namespace {

// Makes the missing folders first, taking everything before the last slash as the folder. False
// means the file could not be opened or took fewer bytes than given, so callers can assert on it.
bool writeAll(const QString& path, const QByteArray& data)
{
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// A file that cannot be opened gives a marker instead of an empty array, so a missing result
// cannot pass for an empty one.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Sheets are numbered from 1 and each holds one row with its own number: sheet 2 is written as
// "s2,x". The content of a target therefore tells which sheet was saved.
std::vector<FakeSheet> sheets(int count)
{
    std::vector<FakeSheet> v;
    for (int i = 1; i <= count; ++i)
        v.push_back(FakeSheet{QStringLiteral("Sheet%1").arg(i), {{QStringLiteral("s%1").arg(i), QStringLiteral("x")}}});
    return v;
}

class TextmorphTest : public ::testing::Test
{
protected:
    // The factories, the option and the processed lists belong to the process and not to an
    // object, so they are set afresh here. Otherwise a test would start with what the previous one
    // left behind.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The scripts are held by the test and outlast the fake applications, so the recorded
        // calls can still be read after an application has quit.
        m_word = std::make_shared<WordScript>();
        m_calc = std::make_shared<CalcScript>();
        setWordFactory(RecordingWord::factory(m_word));
        setCalcFactory(FakeCalc::factory(m_calc));
        setOptimizeForSpeed(false);
        ProcessedTargets().clear();
        ProcessedSources().clear();
    }
    // A test may end early with an application still running. Both are quit here so that the next
    // test starts without one; quitting when none runs does no harm.
    void TearDown() override
    {
        QuitWordApp();
        QuitExcel();
        setOptimizeForSpeed(false);
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // The file has to exist on disk because the conversions check the source before they start an
    // application. What it contains does not matter to these tests.
    QString doc(const QString& name)
    {
        const QString p = path(name);
        EXPECT_TRUE(writeAll(p, "document"));
        return p;
    }
    // A workbook needs both halves: the file on disk for the checks before the application, and
    // the entry in the script for the fake to open. A file made with doc() passes the checks but
    // cannot be opened as a workbook.
    QString workbook(const QString& name, int count)
    {
        const QString p = path(name);
        EXPECT_TRUE(writeAll(p, "workbook " + name.toUtf8()));
        m_calc->files.insert(p, sheets(count));
        return p;
    }
    // Compares the end of each entry, because the spreadsheet's calls begin with the number of the
    // instance: "1:CloseAll" and "2:CloseAll" both count for "CloseAll".
    int count(const QStringList& calls, const QString& suffix) const
    {
        int n = 0;
        for (const QString& c : calls)
            n += c.endsWith(suffix) ? 1 : 0;
        return n;
    }

    QTemporaryDir m_dir;
    std::shared_ptr<WordScript> m_word;
    std::shared_ptr<CalcScript> m_calc;
};

TEST(TextmorphNumberRanges, ListsParseAsTheSheetAndLineListsRead)
{
    using P = NumberRanges;
    // The rows are parsed for 9 sheets, the number a star expands to. A star discards what came
    // before it, so "2,*" is the single pair 1 to 9. A piece that is empty or no number becomes 0
    // to 0, but a malformed range such as "1-2-3" empties the whole list.
    const struct
    {
        const char* list;
        P pairs;
    } cases[] = {
        {"1-3,5", P{{1, 3}, {5, 5}}},
        {"2", P{{2, 2}}},
        {" 4 ,7-8", P{{4, 4}, {7, 8}}},
        {"*", P{{1, 9}}},
        {"2,*", P{{1, 9}}},
        {"", P{}},
        {"1-2-3", P{}},
        {"3-", P{}}, // a range without its end selects nothing: refused
        {"1,,2", P{{1, 1}, {0, 0}, {2, 2}}},
        {"x", P{{0, 0}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseNumberRanges(QLatin1String(c.list), 9), c.pairs) << c.list;

    // The list holds at most 25,000 numbers; the rest is ignored.
    QString many;
    for (int i = 1; i <= 20000; ++i)
        many += QString::number(i) + QLatin1Char(',');
    // A single number takes two of the 25,000 places, as the start and the end of its pair, so the
    // limit is reached after 12,500 of the 20,000 entries.
    EXPECT_EQ(ParseNumberRanges(many, 9).size(), 12500u);

    // Both ends belong to a range: 3 is inside 1 to 3, while 4 falls into the gap before 5.
    const P pairs{{1, 3}, {5, 5}};
    EXPECT_TRUE(IsInNumberRanges(pairs, 3));
    EXPECT_TRUE(IsInNumberRanges(pairs, 5));
    EXPECT_FALSE(IsInNumberRanges(pairs, 4));
}

TEST_F(TextmorphTest, WordStepStartsAndQuitsOnlyWhatItStarted)
{
    const QString source = doc(QStringLiteral("a.doc"));
    const QString target = path(QStringLiteral("a.txt"));
    EXPECT_EQ(ConvertWordDOC(source, target, 2), TM_OK);
    // No application was running, so the step creates one, uses it and quits it. The number after
    // the hash sign is the instance, and places with nothing between the commas are arguments left
    // out.
    EXPECT_EQ(m_word->calls,
              QStringList({QStringLiteral("create#1"), QStringLiteral("Open(%1,F,T,F,,,F,,)#1").arg(source),
                           QStringLiteral("SaveAs(%1,2,F,,F,,F)#1").arg(target), QStringLiteral("Quit#1")}))
        << qPrintable(m_word->calls.join(QLatin1Char('\n')));
    EXPECT_FALSE(wordRunning());
    // The single-file step does not record its target; the batches and the sheet lists do.
    EXPECT_EQ(ProcessedTargets(), QStringList());

    m_word->calls.clear();
    ASSERT_EQ(StartWordApp(), 1);
    // A second start reports success but creates nothing, as the count of one creation below
    // shows.
    EXPECT_EQ(StartWordApp(), 1);
    EXPECT_EQ(ConvertWordDOC(source, target, 2), TM_OK);
    // An application that was already running is used by the step and left running; it ends with
    // QuitWordApp.
    EXPECT_TRUE(wordRunning());
    EXPECT_EQ(m_word->calls.filter(QStringLiteral("create#")).size(), 1);
    EXPECT_EQ(m_word->calls.filter(QStringLiteral("Quit#")).size(), 0);
    EXPECT_EQ(QuitWordApp(), 1);
    // Quitting again also reports success, and the count below shows that no second Quit was sent.
    EXPECT_EQ(QuitWordApp(), 1);
    EXPECT_EQ(m_word->calls.filter(QStringLiteral("Quit#")).size(), 1);
}

TEST_F(TextmorphTest, SingleFileChecksComeBeforeTheApplication)
{
    const QString source = doc(QStringLiteral("a.doc"));
    const QString book = workbook(QStringLiteral("b.xls"), 1);
    const QString link = path(QStringLiteral("link.doc"));
    // The link has to exist, since the test needs a second name that leads to the same file as the
    // source.
    ASSERT_TRUE(QFile::link(source, link));
    // One table for both converters. A wildcard in a single-file target is reported with the code
    // for a missing source, although the source exists.
    const struct
    {
        int (*convert)(const QString&, const QString&, int);
        QString source;
        QString target;
        int code;
    } cases[] = {
        {&ConvertWordDOC, source, QString(), TM_EMPTY_OR_NO_WILDCARD},
        {&ConvertWordDOC, QString(), path(QStringLiteral("x.txt")), TM_EMPTY_OR_NO_WILDCARD},
        {&ConvertWordDOC, path(QStringLiteral("none.doc")), path(QStringLiteral("x.txt")), TM_SOURCE_MISSING},
        {&ConvertWordDOC, source, source.toUpper().replace(QStringLiteral("A.DOC"), QStringLiteral("A.doc")),
         TM_SAME_PATH},
        // Two names of one file: the save would replace the document.
        {&ConvertWordDOC, source, QFileInfo(source).path() + QStringLiteral("/./a.doc"), TM_SAME_PATH},
        {&ConvertWordDOC, source, link, TM_SAME_PATH},
        {&ConvertExcelDOC, book, path(QStringLiteral("*.csv")), TM_SOURCE_MISSING},
        {&ConvertExcelDOC, book, book, TM_SAME_PATH},
    };
    // One of the targets is the source path in upper case with just the file name partly restored,
    // so it differs from the source by case alone. It still counts as the same path.
    for (const auto& c : cases)
        EXPECT_EQ(c.convert(c.source, c.target, 2), c.code) << qPrintable(c.target);
    // Neither counter can be negative, so a sum of zero means that no application of either kind
    // was created by a refused call.
    EXPECT_EQ(m_word->created + m_calc->created, 0);
}

TEST_F(TextmorphTest, FailedConversionIsAFailureAndLeavesNoTarget)
{
    const QString source = doc(QStringLiteral("a.doc"));
    const QString target = path(QStringLiteral("a.txt"));

    // The document cannot be opened: nothing is saved, whatever was active.
    m_word->failures.insert(QStringLiteral("Open"), AutomationError(5792, QStringLiteral("cannot open")));
    EXPECT_EQ(ConvertWordDOC(source, target, 2), TM_CONVERSION_FAILED);
    EXPECT_EQ(count(m_word->calls, QStringLiteral("SaveAs")), 0);
    // The application the step had started is ended although the document never opened.
    EXPECT_FALSE(wordRunning());

    // The save fails after writing part of the file, over a stale result.
    m_word->failures.clear();
    m_word->failures.insert(QStringLiteral("SaveAs"), AutomationError(5487, QStringLiteral("cannot save")));
    // Makes the fake write to the target before it fails, so a damaged file takes the place of the
    // stale one. Since the save had already changed the target, it is removed and cannot be taken
    // for a result.
    m_word->saveWritesBeforeFailing = true;
    ASSERT_TRUE(writeAll(target, "stale"));
    EXPECT_EQ(ConvertWordDOC(source, target, 2), TM_CONVERSION_FAILED);
    EXPECT_FALSE(QFile::exists(target));

    // A save that fails before writing anything (a full disk under the
    // safe save) leaves the earlier file: it is the user's, and the code
    // says that no result was made.
    const QString book = workbook(QStringLiteral("b.xls"), 1);
    m_calc->failures.insert(QStringLiteral("SaveAs"), 1004);
    ASSERT_TRUE(writeAll(path(QStringLiteral("b.csv")), "earlier"));
    EXPECT_EQ(ConvertExcelDOC(book, path(QStringLiteral("b.csv")), 6), TM_CONVERSION_FAILED);
    QFile kept(path(QStringLiteral("b.csv")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("earlier"));
}

TEST_F(TextmorphTest, MissingApplicationGivesTheCodesOfEachEntry)
{
    // Creation fails from the first attempt on, so no application can be had during the test.
    m_word->failCreationFrom = 1;
    m_calc->installed = false;
    const QString source = doc(QStringLiteral("a.doc"));
    const QString book = workbook(QStringLiteral("b.xls"), 3);
    EXPECT_EQ(StartWordApp(), 0);
    EXPECT_EQ(StartExcel(), 0);
    EXPECT_EQ(ConvertWordDOC(source, path(QStringLiteral("a.txt")), 2), TM_CONVERSION_FAILED);
    EXPECT_EQ(ConvertExcelDOC(book, path(QStringLiteral("b.csv")), 6), TM_CONVERSION_FAILED);
    // Zero stands for a missing application; a workbook that cannot be opened gives -1 instead, as
    // the test of the sheet steps shows.
    EXPECT_EQ(CountWorksheets(book), 0);
    // The sheet entries have a code of their own for a missing application, while the whole-file
    // conversions above report it as a failed conversion.
    EXPECT_EQ(ConvertWorkbookSheets(book, 1, path(QStringLiteral("b.csv")), 6), TM_APPLICATION_OR_EXCEPTION);
    EXPECT_EQ(ConvertWorkbookSheetsFormula(book, 1, path(QStringLiteral("b.csv")), 6), TM_APPLICATION_OR_EXCEPTION);
    EXPECT_EQ(ConvertExcelDocSHEET(book, QStringLiteral("1"), path(QStringLiteral("b.csv")), 6),
              TM_APPLICATION_OR_EXCEPTION);
    EXPECT_EQ(lExcelGetNumberOfSHEETS(book), TM_APPLICATION_OR_EXCEPTION);
    // With the option on, the batch starts the application itself for all its files. When that
    // start fails, the batch reports it as its own result.
    setOptimizeForSpeed(true);
    EXPECT_EQ(ConvertWordDOCS(path(QStringLiteral("*.doc")), path(QStringLiteral("out/*.txt")), 2, false),
              TM_APPLICATION_OR_EXCEPTION);
}

TEST_F(TextmorphTest, SheetStepsCallTheSpreadsheetAsDocumented)
{
    const QString book = workbook(QStringLiteral("b.xls"), 3);
    const QString target = path(QStringLiteral("b.csv"));
    // Started beforehand so that the steps share instance 1. That fixes the prefix of the expected
    // calls and lets the end of the test check that no other instance was created.
    ASSERT_EQ(StartExcel(), 1);
    EXPECT_EQ(CountWorksheets(book), 3);
    EXPECT_TRUE(excelRunning());

    m_calc->calls.clear();
    EXPECT_EQ(ConvertWorkbookSheets(book, 2, target, 6), TM_OK);
    // The count comes before Activate because the sheet number is checked against it. Saved is set
    // to True before closing so that the spreadsheet has no changes to ask about, which would
    // block a run that nobody watches.
    EXPECT_EQ(m_calc->calls, QStringList({QStringLiteral("1:Open b.xls"), QStringLiteral("1:SheetCount"),
                                          QStringLiteral("1:Activate 2"), QStringLiteral("1:ActiveWorkbook"),
                                          QStringLiteral("1:SaveAs b.csv 6"), QStringLiteral("1:ActiveWorkbook"),
                                          QStringLiteral("1:Saved True"), QStringLiteral("1:CloseAll")}));
    // The row names sheet 2, so the sheet that was activated is the one that was saved.
    EXPECT_EQ(readAll(target), QByteArray("s2,x\r\n"));

    // The formula variant shows formulas before the save and closes nothing.
    m_calc->calls.clear();
    EXPECT_EQ(ConvertWorkbookSheetsFormula(book, 1, target, 6), TM_OK);
    const qsizetype formulas = m_calc->calls.indexOf(QStringLiteral("1:DisplayFormulas True"));
    // Needed before the comparison below: a missing call gives -1, which would count as earlier
    // than the save.
    ASSERT_GE(formulas, 0);
    EXPECT_LT(formulas, m_calc->calls.indexOf(QStringLiteral("1:SaveAs b.csv 6")));
    EXPECT_EQ(count(m_calc->calls, QStringLiteral("CloseAll")), 0);

    // A sheet beyond the count, or below 1, saves nothing and keeps the target.
    for (int sheet : {4, 0, -1}) {
        m_calc->calls.clear();
        EXPECT_EQ(ConvertWorkbookSheets(book, sheet, target, 6), TM_BAD_SHEET_LIST) << sheet;
        EXPECT_EQ(count(m_calc->calls, QStringLiteral("Activate %1").arg(sheet)), 0);
        // The target still holds sheet 1 from the formula conversion above, so a refused number
        // neither wrote nor removed anything.
        EXPECT_EQ(readAll(target), QByteArray("s1,x\r\n"));
    }
    EXPECT_TRUE(excelRunning());
    EXPECT_EQ(m_calc->created, 1);

    // A workbook that cannot be opened cannot be counted.
    EXPECT_EQ(CountWorksheets(path(QStringLiteral("b.csv"))), -1);
}

TEST_F(TextmorphTest, SheetListsOfOneWorkbook)
{
    const QString one = workbook(QStringLiteral("one.xls"), 1);
    const QString three = workbook(QStringLiteral("three.xls"), 3);
    const QString junk = doc(QStringLiteral("junk.xls")); // no workbook the spreadsheet can open
    const QString out = path(QStringLiteral("out/Book.csv"));
    QDir().mkpath(path(QStringLiteral("out")));
    const auto name = [this](const char* n) { return path(QStringLiteral("out/") + QLatin1String(n)); };
    const struct
    {
        QString source;
        const char* list;
        int code;
        // What the target list holds afterwards, in order. The entry "earlier" is put there before
        // each row: where it survives, the call was refused before the lists were emptied, and
        // where it is gone, the call got further.
        QStringList recorded;
    } cases[] = {
        {one, "*", TM_OK, {out}},
        {three, "*", TM_OK, {name("Book_1.csv"), name("Book_2.csv"), name("Book_3.csv")}},
        {three, "3,1", TM_OK, {name("Book_3.csv"), name("Book_1.csv")}},
        {three, "4", TM_BAD_SHEET_LIST, {}},
        {three, "1-2,9", TM_BAD_SHEET_LIST, {name("Book_1.csv"), name("Book_2.csv")}},
        {three, "1-2-3", TM_BAD_SHEET_LIST, {QStringLiteral("earlier")}}, // refused before the lists are emptied
        {three, "", TM_BAD_SHEET_LIST, {QStringLiteral("earlier")}},
        {three, "0", TM_BAD_SHEET_LIST, {}}, // reaches the step, which refuses it: nothing written, none listed
        {junk, "1", TM_CONVERSION_FAILED, {QStringLiteral("earlier")}},
        {junk, "*", TM_CONVERSION_FAILED, {QStringLiteral("earlier")}},
    };
    // The rows show the naming: a sheet converted alone takes the target's name as it is, several
    // get _1, _2 and so on before the extension. The order of the list is kept, so "3,1" writes
    // sheet 3 first. With "1-2,9" the bad number ends the run, but the two sheets already written
    // stay listed.
    for (const auto& c : cases) {
        ProcessedTargets() = QStringList{QStringLiteral("earlier")};
        EXPECT_EQ(ConvertExcelDocSHEET(c.source, QLatin1String(c.list), out, 6), c.code) << c.list;
        EXPECT_EQ(ProcessedTargets(), c.recorded) << c.list;
    }
    EXPECT_EQ(readAll(name("Book_3.csv")), QByteArray("s3,x\r\n"));
    // The option is off and nothing was started beforehand, so no instance may remain after the
    // rows, including those that failed.
    EXPECT_FALSE(excelRunning());
    // A multi-sheet target needs an extension to put the number before.
    EXPECT_EQ(ConvertExcelDocSHEET(three, QStringLiteral("*"), path(QStringLiteral("out/noext")), 6),
              TM_SOURCE_MISSING);
}

TEST_F(TextmorphTest, CountThroughTheExportChecksAndTheControlDoesNot)
{
    const QString three = workbook(QStringLiteral("three.xls"), 3);
    EXPECT_EQ(lExcelGetNumberOfSHEETS(three), 3);
    EXPECT_EQ(lExcelGetNumberOfSHEETS(QString()), TM_EMPTY_OR_NO_WILDCARD);
    EXPECT_EQ(lExcelGetNumberOfSHEETS(path(QStringLiteral("none.xls"))), TM_SOURCE_MISSING);
    // As many creations as quits: no count leaves its instance running, and the two refused calls
    // add to neither side.
    EXPECT_EQ(count(m_calc->calls, QStringLiteral(":create")), count(m_calc->calls, QStringLiteral(":Quit")));

    TextmorphCtrl ctl;
    m_calc->calls.clear();
    // The control skips the check of the path: the empty name goes on to the application, fails to
    // open there and gives -1 instead of the code for an empty argument.
    EXPECT_EQ(ctl.ExcelGetNumberOfSheets(QString()), -1);
    // The list of calls was emptied but the counter of instances was not, so the expected prefix
    // is taken from the counter. value() gives an empty string when there are fewer than three
    // calls, and the test then fails without reading past the end.
    EXPECT_EQ(m_calc->calls.value(2), QStringLiteral("%1:Open ").arg(m_calc->created));
    EXPECT_EQ(ctl.ExcelGetNumberOfSheets(three), 3);
}

class TextmorphBatchTest : public TextmorphTest
{
protected:
    // The base class must run first, since doc() needs the temporary directory it checks and the
    // scripts it makes. The tree has an upper-case extension, a file of another type and two
    // levels of folders, so that matching, order and descent can be told apart.
    void SetUp() override
    {
        TextmorphTest::SetUp();
        doc(QStringLiteral("in/a.doc"));
        doc(QStringLiteral("in/B.DOC"));
        doc(QStringLiteral("in/notes.txt"));
        doc(QStringLiteral("in/sub/c.doc"));
        doc(QStringLiteral("in/sub/deeper/d.doc"));
        QDir().mkpath(path(QStringLiteral("out")));
    }
    QString in(const char* p) const { return path(QStringLiteral("in/") + QLatin1String(p)); }
    QString out(const char* p) const { return path(QStringLiteral("out/") + QLatin1String(p)); }
};

TEST_F(TextmorphBatchTest, WordBatchesSplitPatternsAndRecordEachFile)
{
    // The star in a target takes the name of the source without its extension, so "x_*.rtf" turns
    // B.DOC into x_B.rtf. Matching ignores case, finding nothing is a success, and files from
    // subfolders land directly in the target folder.
    const struct
    {
        const char* sources;
        const char* targets;
        bool sub;
        int code;
        // In the order of conversion: upper-case names sort before lower-case ones, so B comes
        // before a, and the files of a folder come before those of its subfolders.
        QStringList targetsWritten;
        QStringList sourcesRead;
    } cases[] = {
        {"in/*.doc", "out/*.txt", false, TM_OK, {out("B.txt"), out("a.txt")}, {in("B.DOC"), in("a.doc")}},
        {"in/*.*",
         "out/*.txt",
         false,
         TM_OK,
         {out("B.txt"), out("a.txt"), out("notes.txt")},
         {in("B.DOC"), in("a.doc"), in("notes.txt")}},
        {"in/*.doc",
         "out/x_*.rtf",
         true,
         TM_OK,
         {out("x_B.rtf"), out("x_a.rtf"), out("x_c.rtf"), out("x_d.rtf")},
         {in("B.DOC"), in("a.doc"), in("sub/c.doc"), in("sub/deeper/d.doc")}},
        {"in/*.none", "out/*.txt", true, TM_OK, {}, {}},
        {"in/*.doc", "out/a.txt", false, TM_EMPTY_OR_NO_WILDCARD, {}, {}},
        {"in/a.doc", "out/*.txt", false, TM_EMPTY_OR_NO_WILDCARD, {}, {}},
        {"", "out/*.txt", false, TM_EMPTY_OR_NO_WILDCARD, {QStringLiteral("earlier")}, {}},
    };
    for (const auto& c : cases) {
        // Shows whether the call emptied the list. A pattern without a wildcard is refused after
        // that, so "earlier" is gone; empty sources are refused before it, and the entry stays.
        ProcessedTargets() = QStringList{QStringLiteral("earlier")};
        ProcessedSources().clear();
        // An empty pattern is passed on as an empty string; path() would turn it into the name of
        // the temporary directory.
        const QString sources = c.sources[0] ? path(QLatin1String(c.sources)) : QString();
        const QString targets = path(QLatin1String(c.targets));
        EXPECT_EQ(ConvertWordDOCS(sources, targets, 2, c.sub), c.code) << c.sources << " " << c.targets;
        EXPECT_EQ(ProcessedTargets(), c.targetsWritten) << c.sources << " " << c.targets;
        // Rows that give no sources leave that list unchecked.
        if (!c.sourcesRead.isEmpty()) {
            EXPECT_EQ(ProcessedSources(), c.sourcesRead) << c.sources;
        }
    }
    EXPECT_EQ(readAll(out("x_d.rtf")), QByteArray("converted\r\n"));
    // The patterns themselves are compared without regard to case, so a target that differs from
    // the source by case alone is refused.
    EXPECT_EQ(ConvertWordDOCS(path(QStringLiteral("in/*.doc")), path(QStringLiteral("in/*.doc")).toUpper(), 2, false),
              TM_SAME_PATH);
}

TEST_F(TextmorphBatchTest, AFoundNameWithoutDotEndsTheBatch)
{
    // Sorts after the other names, so the three files before it are converted and stay in the list
    // when the batch ends with an error.
    doc(QStringLiteral("in/zzz"));
    EXPECT_EQ(ConvertWordDOCS(path(QStringLiteral("in/*.*")), out("*.txt"), 2, false), TM_EMPTY_OR_NO_WILDCARD);
    EXPECT_EQ(ProcessedTargets(), QStringList({out("B.txt"), out("a.txt"), out("notes.txt")}));
}

TEST_F(TextmorphBatchTest, OptimizeForSpeedStartsTheApplicationOncePerBatch)
{
    EXPECT_EQ(ConvertWordDOCS(path(QStringLiteral("in/*.doc")), out("*.txt"), 2, true), TM_OK);
    // Four documents match, and with the option off each has an application of its own.
    EXPECT_EQ(m_word->created, 4);
    EXPECT_EQ(m_word->calls.filter(QStringLiteral("Quit#")).size(), 4);

    m_word->calls.clear();
    // The counter is set back along with the calls, so the checks below see the second batch
    // alone.
    m_word->created = 0;
    setOptimizeForSpeed(true);
    EXPECT_EQ(ConvertWordDOCS(path(QStringLiteral("in/*.doc")), out("*.txt"), 2, true), TM_OK);
    EXPECT_EQ(m_word->created, 1);
    EXPECT_EQ(m_word->calls.filter(QStringLiteral("Quit#")).size(), 1);
    EXPECT_FALSE(wordRunning());

    // The sheet batch: one start for every count and every sheet.
    workbook(QStringLiteral("in/one.xls"), 2);
    workbook(QStringLiteral("in/sub/two.xls"), 2);
    EXPECT_EQ(ConvertExcelDocSHEETS(path(QStringLiteral("in/*.xls")), QStringLiteral("1-2"), out("*.csv"), 6, true),
              TM_OK);
    EXPECT_EQ(m_calc->created, 1);
    EXPECT_EQ(ProcessedTargets(),
              QStringList({out("one_1.csv"), out("one_2.csv"), out("two_1.csv"), out("two_2.csv")}));
    // The sources run in step with the targets, one entry per file written. The fourth target is
    // two_2.csv, so the entry at index 3 is two.xls.
    EXPECT_EQ(ProcessedSources().value(3), path(QStringLiteral("in/sub/two.xls")));

    m_calc->created = 0;
    setOptimizeForSpeed(false);
    EXPECT_EQ(ConvertExcelDocSHEETS(path(QStringLiteral("in/*.xls")), QStringLiteral("1-2"), out("*.csv"), 6, true),
              TM_OK);
    // For each of the two workbooks one instance counts the sheets and two convert them: 2 times 3
    // is 6.
    EXPECT_EQ(m_calc->created, 6); // a count and two sheets per workbook
}

TEST_F(TextmorphBatchTest, SameNamedFilesOfDifferentFoldersDoNotOverwriteEachOther)
{
    // Maps to out/a.txt, the target already written for in/a.doc. The batch ends there instead of
    // overwriting it, and the files that would follow in the subfolders are not converted.
    doc(QStringLiteral("in/sub/a.doc"));
    EXPECT_EQ(ConvertWordDOCS(path(QStringLiteral("in/*.doc")), out("*.txt"), 2, true), TM_EMPTY_OR_NO_WILDCARD);
    EXPECT_EQ(ProcessedTargets(), QStringList({out("B.txt"), out("a.txt")}));

    workbook(QStringLiteral("in/book.xls"), 1);
    workbook(QStringLiteral("in/sub/book.xls"), 1);
    EXPECT_EQ(ConvertExcelDocSHEETS(path(QStringLiteral("in/*.xls")), QStringLiteral("1"), out("*.csv"), 6, true),
              TM_EMPTY_OR_NO_WILDCARD);
    // The first workbook's sheet stays written and listed; the second would have had the same
    // name.
    EXPECT_EQ(ProcessedTargets(), QStringList({out("book.csv")}));
}

TEST_F(TextmorphBatchTest, SheetBatchEmptiesTheListsBeforeItsChecks)
{
    const struct
    {
        const char* sources;
        const char* list;
        const char* targets;
        int code;
    } cases[] = {
        {"in/*.xls", "1", "out/none.csv", TM_EMPTY_OR_NO_WILDCARD},
        {"in/*.xls", "", "out/*.csv", TM_BAD_SHEET_LIST},
        {"", "1", "out/*.csv", TM_EMPTY_OR_NO_WILDCARD},
        {"in/*.xls", "1", "in/*.xls", TM_SAME_PATH},
    };
    for (const auto& c : cases) {
        // The entry must be gone after each refusal, also for empty sources, where the Word batch
        // keeps its list.
        ProcessedTargets() = QStringList{QStringLiteral("earlier")};
        const QString sources = c.sources[0] ? path(QLatin1String(c.sources)) : QString();
        EXPECT_EQ(ConvertExcelDocSHEETS(sources, QLatin1String(c.list), path(QLatin1String(c.targets)), 6, false),
                  c.code)
            << c.targets;
        EXPECT_TRUE(ProcessedTargets().isEmpty()) << c.targets;
    }
    // The formula variant takes an empty list to the count, then refuses it.
    workbook(QStringLiteral("in/one.xls"), 2);
    m_calc->calls.clear();
    EXPECT_EQ(ConvertExcelDocSheetFormula(path(QStringLiteral("in/one.xls")), QString(), out("one.csv"), 6),
              TM_BAD_SHEET_LIST);
    // One count shows that the workbook was opened before the empty list was refused; the variant
    // without formulas refuses such a list beforehand.
    EXPECT_EQ(count(m_calc->calls, QStringLiteral("SheetCount")), 1);
    EXPECT_EQ(
        ConvertExcelDocSheetSFormula(path(QStringLiteral("in/*.xls")), QStringLiteral("2"), out("*.csv"), 6, false),
        TM_OK);
    // The workbook has two sheets but just one is selected, so the target gets no number.
    EXPECT_EQ(ProcessedTargets(), QStringList({out("one.csv")}));
    EXPECT_FALSE(excelRunning());
}

TEST_F(TextmorphTest, ControlMembersShareTheProcessState)
{
    TextmorphCtrl first;
    TextmorphCtrl second;
    // Set through one control and read through the other: the option is a single value for the
    // process, while the setter also marks the control it was called on as modified.
    first.setOptimizeForSpeed(true);
    EXPECT_TRUE(second.OptimizeForSpeed());
    EXPECT_TRUE(first.isModified());

    QVariantMap bag;
    first.WriteProperties(bag);
    EXPECT_EQ(bag.value(QStringLiteral("OptimizeForSpeed")), QVariant(true));
    // Resets the option through the second control, so the value true seen after ReadProperties
    // must come from the bag.
    second.InitProperties();
    EXPECT_FALSE(first.OptimizeForSpeed());
    second.ReadProperties(bag);
    EXPECT_TRUE(first.OptimizeForSpeed());

    ProcessedTargets() = QStringList{QStringLiteral("/a"), QStringLiteral("/b")};
    EXPECT_EQ(first.FilesProcessedCount(), 2);
    // The index counts from zero; one below or beyond the list gives an empty string, not an
    // error.
    EXPECT_EQ(first.GetFileProcessed(1), QStringLiteral("/b"));
    EXPECT_EQ(first.GetFileProcessed(-1), QString());
    EXPECT_EQ(first.GetFileProcessed(2), QString());
    // Replaces the whole list with the one path given, so the two earlier entries are gone and the
    // count is 1. No source is recorded for it.
    EXPECT_EQ(second.FilesProcessedOverride(QStringLiteral("/c/d.txt")), 0);
    EXPECT_EQ(first.FilesProcessedCount(), 1);
    EXPECT_EQ(first.GetFileProcessed(0), QStringLiteral("/c/d.txt"));
    EXPECT_TRUE(ProcessedSources().isEmpty());

    const QMetaObject* mo = first.metaObject();
    // Read from the meta-object, where a property without a setter shows up as not writable.
    EXPECT_FALSE(mo->property(mo->indexOfProperty("FilesProcessedCount")).isWritable());
    EXPECT_EQ(QString::fromLatin1(mo->classInfo(mo->indexOfClassInfo("ProgID")).value()),
              QStringLiteral("TEXTMORPH.TextmorphCtrl.1"));

    const QString utf16 = path(QStringLiteral("u.txt"));
    // The length is given because the text holds zero bytes, at which a C string would end: two
    // bytes of byte order mark and two for each of the two letters make 6.
    ASSERT_TRUE(writeAll(utf16, QByteArray("\xFF\xFE"
                                           "h\0i\0",
                                           6)));
    const QString ansi = path(QStringLiteral("a.txt"));
    ASSERT_TRUE(writeAll(ansi, "hello, world"));
    EXPECT_EQ(first.IsUnicodeFile(utf16), 1);
    EXPECT_EQ(first.IsUnicodeFile(ansi), 0);
    // A missing file gets the same answer as a file that is not Unicode, so 0 does not show that
    // the file exists.
    EXPECT_EQ(first.IsUnicodeFile(path(QStringLiteral("none"))), 0);
    first.AboutBox(); // no widget application: nothing to show, nothing blocks
}

} // namespace
