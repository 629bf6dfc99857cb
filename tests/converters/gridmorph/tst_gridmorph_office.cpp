// Gridmorph and its spreadsheet layer with the real LibreOffice: the layer
// on a hand-written workbook, the control created by its ProgID, a killed
// office replaced, and black-box runs through comcall. Skipped when
// LibreOffice is not installed.
#include "officetesthelpers.h"

#include "platform/com/com.h"
#include "platform/office/localcapplication.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

using namespace officetest;
using namespace platform::com;
using namespace platform::office;

namespace {

// The expectations in these tests rely on this workbook's four sheets standing in the order Alpha,
// Hidden, Empty, Beta, so moving or adding a sheet in the file changes indexes, counts and merged
// output here.
const QString kBook = QStringLiteral(KESTRANE_TEST_DATA "/gridmorph/book.fods");

// SetUp points the process environment at fresh folders and at the built components, and TearDown
// then checks that the test left neither office processes nor stray files. A test body must
// therefore let go of its application or control before it returns, which the local variables do
// by going out of scope.
class GridmorphOfficeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The skip ends SetUp and keeps the body from running, but GoogleTest still calls
        // TearDown, which is why TearDown repeats this check.
        if (!officeInstalled())
            GTEST_SKIP() << "LibreOffice is not installed";
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_runtime.isValid());
        // Office profiles go to a folder of this test alone, so that what
        // is left behind can be seen.
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
        // Both paths must be in the environment before the rescan below, or the scan would run
        // with the values of the process or of an earlier test.
        qputenv("KESTRANE_COMPONENT_PATH", KESTRANE_BIN_DIR "/components");
        qputenv("KESTRANE_LIBRARY_PATH", KESTRANE_BIN_DIR);
        rescanComponents();
    }

    void TearDown() override
    {
        if (!officeInstalled())
            return;
        // This runs after the body has returned, so its local application and control objects are
        // already destroyed and no office process may remain.
        EXPECT_TRUE(officeChildren().isEmpty());
        // The office profile made once per user stays for the next start,
        // and this run's own folder while the run lives, empty.
        const QDir temp(m_runtime.filePath(QStringLiteral("kestrane")));
        // The dash after the process id closes the prefix, so id 12 gives run-12- and does not
        // match a folder named run-123-x.
        const QString run = QStringLiteral("run-%1-").arg(QCoreApplication::applicationPid());
        // The negative lookahead keeps the names that do not start with office-profile-, since
        // those profiles are meant to stay. A missing folder gives an empty list, which passes.
        QStringList left = temp.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                               .filter(QRegularExpression(QStringLiteral("^(?!office-profile-)")));
        // filter returns a new list, so left can be changed inside the loop. The name of this
        // run's folder is replaced by what the folder holds, leaving out .run.lock: an empty
        // folder adds nothing, while a forgotten file in it shows up in the failure text.
        for (const QString& own : left.filter(QRegularExpression(QLatin1Char('^') + run))) {
            left.removeAll(own);
            left += QDir(temp.filePath(own))
                        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                        .filter(QRegularExpression(QStringLiteral("^(?!\\.run\\.lock$)")));
        }
        EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
    }

    // Only builds the name and creates nothing, so a test can also use it for files that must be
    // absent.
    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }

    QTemporaryDir m_dir;
    // Kept apart from m_dir, so that the files a test writes on purpose do not appear in the check
    // for leftovers. Both folders are removed with the fixture, after TearDown.
    QTemporaryDir m_runtime;
};

// Calls the layer directly, without the control. The steps share one application and one open
// workbook and depend on their order: the active sheet and the formula display set by one step
// decide what the next text save writes.
TEST_F(GridmorphOfficeTest, TheLayerReadsSavesAndRefusesAsTheApplicationDoes)
{
    LoCalcApplication app;
    // The number returned is the handle that later calls take. The second field is the open
    // password, empty here because the workbook has none.
    const int book = app.workbooksOpen(CalcOpenArguments{kBook, {}, {}, true, 0});
    EXPECT_EQ(book, 1);
    EXPECT_EQ(app.worksheetsCount(book), 4);
    EXPECT_EQ(app.worksheetName(book, 2), QStringLiteral("Hidden"));
    EXPECT_EQ(app.worksheetIndex(book, QStringLiteral("beta")), 4) << "names match without regard to case";
    // Pairs a call that must fail with the error number it must raise. The lambdas hold references
    // to app and book and run only in the loop below, while both are alive.
    struct Failure
    {
        std::function<void()> call;
        int number;
    };
    // Looking up a sheet that is not there, by index 5 of 4 or by an unknown name, is a subscript
    // error. A missing source, a refused save, a target folder that does not exist and a refused
    // setting are reported as a failed method instead.
    const Failure failures[] = {
        {[&] { app.worksheetName(book, 5); }, CalcErrSubscript},
        {[&] { app.worksheetIndex(book, QStringLiteral("Nope")); }, CalcErrSubscript},
        {[&] {
             app.workbooksOpen(CalcOpenArguments{path("none.xls"), {}, {}, true, 0});
         },
         CalcErrMethodFailed},
        {[&] {
             app.workbookSaveAs(book, CalcSaveAsArguments{path("old.xls"), 29, {}, {}});
         },
         CalcErrMethodFailed},
        {[&] {
             app.workbookSaveAs(book, CalcSaveAsArguments{path("no/dir.csv"), 6, {}, {}});
         },
         CalcErrMethodFailed},
        {[&] { app.setSetting(CalcSetting::DisplayAlerts, true); }, CalcErrMethodFailed},
    };
    for (const auto& f : failures) {
        try {
            f.call();
            // Reached only when the call returned without throwing. The failure is not fatal, so
            // the remaining cases still run.
            ADD_FAILURE() << "no error " << f.number;
        } catch (const AutomationError& e) {
            EXPECT_EQ(e.number(), f.number) << e.description().toStdString();
        }
    }

    // Alpha has a heading, two data rows and a total, so its last row is 4. The empty sheet 3
    // still reports row 1, so the row alone cannot tell an empty sheet from one with a single row;
    // the invalid value of its first cell does.
    EXPECT_EQ(app.lastUsedCell(book, 1).row, 4);
    EXPECT_EQ(app.lastUsedCell(book, 3).row, 1);
    EXPECT_FALSE(app.cellValue(book, 3, 1, 1).isValid());
    // The same cell is read both ways: cellValue gives the computed 3 + 4 = 7, while rangeGet with
    // true as its last argument gives the formula text. The block counts from 0, so at(0, 1) in
    // A4:B4 is B4.
    EXPECT_EQ(app.cellValue(book, 1, 4, 2).toDouble(), 7.0);
    const CalcBlock formulas = app.rangeGet(book, 1, QStringLiteral("A4:B4"), true);
    EXPECT_EQ(formulas.at(0, 1).toString(), QStringLiteral("=SUM(B2:B3)"));

    // A text save writes the active sheet with CR LF line ends, quoting a
    // field that holds the separator.
    app.worksheetActivate(book, 4);
    app.workbookSaveAs(book, CalcSaveAsArguments{path("beta.csv"), 6, {}, {}});
    EXPECT_EQ(readFile(path("beta.csv")), QByteArray("\"x, y\",1.5\r\n"));
    // With formulas displayed, the text save writes what the cell shows, so the total row ends in
    // the formula and not in 7. The display is switched on while Beta is active and still holds
    // for Alpha after the change of sheet.
    app.setDisplayFormulas(book, true);
    app.worksheetActivate(book, 1);
    app.workbookSaveAs(book, CalcSaveAsArguments{path("alpha.txt"), 42, {}, {}});
    const QByteArray utf16 = readFile(path("alpha.txt"));
    // FF FE is the byte order mark of little-endian UTF-16. The next check skips these two bytes
    // and halves the rest, since fromUtf16 counts 16-bit units and not bytes.
    EXPECT_TRUE(utf16.startsWith("\xFF\xFE")) << utf16.toHex().toStdString();
    EXPECT_TRUE(QString::fromUtf16(reinterpret_cast<const char16_t*>(utf16.constData() + 2), (utf16.size() - 2) / 2)
                    .endsWith(QStringLiteral("total\t=SUM(B2:B3)\r\n")));

    // A workbook saved with a password opens only with it, never asking.
    app.workbookSaveAs(book, CalcSaveAsArguments{path("secret.ods"), 60, QStringLiteral("right one"), {}});
    EXPECT_THROW(app.workbooksOpen(CalcOpenArguments{path("secret.ods"), QStringLiteral("wrong"), {}, true, 0}),
                 AutomationError);
    // The same file opens with the right password, which shows that the refusal above came from
    // the password and not from a damaged save.
    const int secret =
        app.workbooksOpen(CalcOpenArguments{path("secret.ods"), QStringLiteral("right one"), {}, true, 0});
    EXPECT_EQ(app.worksheetsCount(secret), 4);

    const int added = app.workbooksAdd();
    EXPECT_EQ(app.worksheetsCount(added), 3);
    EXPECT_EQ(app.worksheetName(added, 3), QStringLiteral("Sheet3"));
    // Three workbooks are open at this point, the source, the reopened copy and the new one, and
    // this single call must close them together.
    app.workbooksClose();
    EXPECT_EQ(app.workbooksCount(), 0);
    // The folder name is fetched before quit, because the check that follows needs it once the
    // office has ended and the folder must be gone.
    const QString folder = app.processFolder();
    app.quit();
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// Holds one control through a conversion, the killing of its office processes and a second
// conversion. Because OptimizeForSpeed stays on in between, the second conversion starts with
// instances that are dead and must replace them without raising an event.
TEST_F(GridmorphOfficeTest, ConvertsThroughTheComponentAndReplacesAKilledOffice)
{
    std::unique_ptr<QObject> ctl(createObject(QStringLiteral("Gridmorph.GridmorphCtrl")));
    QStringList events;
    // Records a signal as its name, a colon and its first two arguments. value() yields an empty
    // text for an argument that is not there, so signals with fewer arguments are recorded too.
    connectAllSignals(ctl.get(), [&](const QString& name, const QVariantList& args) {
        events << name + QLatin1Char(':') + args.value(0).toString() + QLatin1Char(' ') + args.value(1).toString();
    });
    setProperty(ctl.get(), QStringLiteral("OptimizeForSpeed"), true);
    // Fatal on failure, since the count of processes and the killing below make sense only with
    // the property on. Setting it already starts the offices, before any conversion is asked for.
    ASSERT_TRUE(getProperty(ctl.get(), QStringLiteral("OptimizeForSpeed")).toBool());
    EXPECT_EQ(officeChildren().size(), 2) << "both instances run";

    // The star selects the sheets in workbook order and they are joined in one file. The blank
    // line between secret and the Beta row is the empty sheet's contribution. The last argument is
    // false, so the total is written as 7.
    QVariantList args{kBook, QStringLiteral("*"), path("all.csv"), 6, false};
    EXPECT_EQ(invoke(ctl.get(), QStringLiteral("OpenXLSSaveAs"), args).toInt(), 0);
    EXPECT_EQ(readFile(path("all.csv")),
              QByteArray("Name,Count\r\napples,3\r\npears,4\r\ntotal,7\r\nsecret\r\n\r\n\"x, y\",1.5\r\n"));

    for (const pid_t pid : officeChildren())
        ::kill(pid, SIGKILL);
    // A killed process can still be listed for a moment, so this polls in steps of 50 ms for at
    // most 5 seconds, or 100 rounds. Without the wait, the next call could still meet an office
    // that is on its way out.
    for (int waited = 0; !officeChildren().isEmpty() && waited < 5000; waited += 50)
        ::usleep(50 * 1000);
    // The last argument is now true, so the total row carries its formula where the first run
    // wrote 7.
    args = QVariantList{kBook, QStringLiteral("1"), path("again.csv"), 6, true};
    EXPECT_EQ(invoke(ctl.get(), QStringLiteral("OpenXLSSaveAs"), args).toInt(), 0);
    EXPECT_TRUE(readFile(path("again.csv")).endsWith("total,=SUM(B2:B3)\r\n"));
    EXPECT_TRUE(events.isEmpty()) << events.join(QLatin1Char(' ')).toStdString();
    EXPECT_GT(getProperty(ctl.get(), QStringLiteral("ExcelVersion")).toDouble(), 6.0);

    // Switching the property off must end the offices before the call returns, as the next line
    // checks at once and without waiting.
    setProperty(ctl.get(), QStringLiteral("OptimizeForSpeed"), false);
    EXPECT_TRUE(officeChildren().isEmpty());
}

// Two broken files must be refused by three methods without leaving a target behind, and a plain
// text file must still convert, so that the refusal does not grow to cover text that is honestly
// named.
TEST_F(GridmorphOfficeTest, RefusesWhatNoWorkbookFormatReads)
{
    // Random bytes named as a workbook, and a real workbook cut short: the
    // office would read either as text; neither is a workbook.
    QByteArray noise(3000, Qt::Uninitialized);
    quint32 seed = 12345;
    for (char& c : noise) {
        // The fixed seed gives the same bytes on each run, so a failure can be repeated. The
        // unsigned product wraps at 32 bits by definition. The byte is taken from bits 16 to 23
        // because the low bits of such a generator repeat quickly: the first step gives
        // 3554416254, hex D3DC167E, and so the byte DC.
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 16);
    }
    QFile garbage(path("garbage.xls"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(noise);
    garbage.close();
    {
        // Used only to produce a real workbook to cut. It leaves this scope without a call to
        // quit, and TearDown still expects no office process afterwards.
        LoCalcApplication app;
        const int book = app.workbooksOpen(CalcOpenArguments{kBook, {}, {}, true, 0});
        app.workbookSaveAs(book, CalcSaveAsArguments{path("whole.xls"), -4143, {}, {}});
        app.workbooksClose();
    }
    QByteArray whole = readFile(path("whole.xls"));
    // Makes sure that keeping 2500 bytes really drops something; with a smaller file the cut copy
    // would be whole and the refusal below would have no reason.
    ASSERT_GT(whole.size(), 2500);
    QFile cut(path("cut.xls"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(whole.left(2500));
    cut.close();
    // A text file named as one is still read as text.
    QFile csv(path("plain.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("a,b\r\n1,2\r\n");
    csv.close();

    std::unique_ptr<QObject> ctl(createObject(QStringLiteral("Gridmorph.GridmorphCtrl")));
    for (const char* name : {"garbage.xls", "cut.xls"}) {
        // Adds the file name to failures in this round, as both files pass through the same
        // checks.
        SCOPED_TRACE(name);
        const QString file = path(name);
        // The third entry is the place for the names: invoke writes output arguments back into the
        // list it is given, which is why the lists are named variables and not temporaries.
        QVariantList names{file, QStringLiteral("*"), QStringList()};
        EXPECT_EQ(invoke(ctl.get(), QStringLiteral("GetSheetNames"), names).toInt(), -10);
        QVariantList convert{file, QStringLiteral("*"), path("out.csv"), 6, false};
        EXPECT_EQ(invoke(ctl.get(), QStringLiteral("OpenXLSSaveAs"), convert).toInt(), -10);
        EXPECT_FALSE(QFile::exists(path("out.csv")));
        // Here the unreadable source gives -200, while the two calls above give -10 for the same
        // file. Callers see both codes, so neither may be changed to match the other.
        QVariantList turn{file, path("turned.xls"), QStringLiteral("1")};
        EXPECT_EQ(invoke(ctl.get(), QStringLiteral("TransposeSheetData"), turn).toInt(), -200);
        EXPECT_FALSE(QFile::exists(path("turned.xls")));
        EXPECT_FALSE(getProperty(ctl.get(), QStringLiteral("ErrorString")).toString().isEmpty());
    }
    // The counterpart to the refusals: the text file becomes a workbook with exactly one sheet,
    // counted by reading the result back.
    QVariantList convert{path("plain.csv"), QStringLiteral("*"), path("plain.xls"), -4143, false};
    EXPECT_EQ(invoke(ctl.get(), QStringLiteral("OpenXLSSaveAs"), convert).toInt(), 0);
    QVariantList names{path("plain.xls"), QStringLiteral("*"), QStringList()};
    EXPECT_EQ(invoke(ctl.get(), QStringLiteral("GetSheetNames"), names).toInt(), 1);
}

// Follows workbooks through renaming, deleting, adding and moving. Several steps use the file left
// by the step before as both source and target, so the expected rows and sheet orders build on
// each other and the steps cannot be reordered.
TEST_F(GridmorphOfficeTest, ChangesWorkbooksThroughTheFrame)
{
    const QString rows = QStringLiteral(KESTRANE_TEST_DATA "/gridmorph/rows.fods");
    // Kept to compare with the file at the end, after the edits that took it as their source.
    const QByteArray before = readFile(rows);
    std::unique_ptr<QObject> ctl(createObject(QStringLiteral("Gridmorph.GridmorphCtrl")));
    setProperty(ctl.get(), QStringLiteral("OptimizeForSpeed"), true);
    // Reads one sheet back by converting it to text through the same control and returns the whole
    // text. read.csv is overwritten on each call, so the result has to be taken before the next
    // one.
    const auto column = [&](const QString& book, const QString& sheet) {
        QVariantList args{book, sheet, path("read.csv"), 6, false};
        EXPECT_EQ(invoke(ctl.get(), QStringLiteral("OpenXLSSaveAs"), args).toInt(), 0);
        return readFile(path("read.csv"));
    };

    // Rename into a folder that does not exist yet.
    const QString renamed = path("new/nested/renamed.xls");
    // The arguments are source, target, present name and new name. The missing folders new and
    // nested have to be made by the call itself.
    QVariantList args{rows, renamed, QStringLiteral("Other"), QStringLiteral("Renamed")};
    EXPECT_EQ(invoke(ctl.get(), QStringLiteral("RenameSheet"), args).toInt(), 0);
    QVariantList names{renamed, QStringLiteral("*"), QStringList()};
    EXPECT_EQ(invoke(ctl.get(), QStringLiteral("GetSheetNames"), names).toInt(), 2);
    EXPECT_EQ(names.at(2).toStringList(), (QStringList{"Rows", "Renamed"}));

    // Rows listed twice go once; a backward range alone is its first row.
    const QString deleted = path("deleted.xls");
    // The sheet starts with rows 1 to 6. Deleting row 3 twice would also take the row that moved
    // up into its place and leave 1, 2, 5, 6; the list is reduced first, so 4 stays.
    args = QVariantList{rows, deleted, QStringLiteral("Rows"), QStringLiteral("3,3"), false};
    EXPECT_EQ(invoke(ctl.get(), QStringLiteral("DeleteRowsOrColumns"), args).toInt(), 0);
    EXPECT_EQ(column(deleted, QStringLiteral("Rows")),
              QByteArray("1,a,aa\r\n2,b,bb\r\n4,d,dd\r\n5,e,ee\r\n6,f,ff\r\n"));
    // The sheet is named by its position, and source and target are the same file. The rows are
    // now 1, 2, 4, 5, 6, so 5-2 taken as its first number removes the fifth row, the one that
    // starts with 6.
    args = QVariantList{deleted, deleted, QStringLiteral("1"), QStringLiteral("5-2"), false};
    EXPECT_EQ(invoke(ctl.get(), QStringLiteral("DeleteRowsOrColumns"), args).toInt(), 0);
    EXPECT_EQ(column(deleted, QStringLiteral("1")), QByteArray("1,a,aa\r\n2,b,bb\r\n4,d,dd\r\n5,e,ee\r\n"));
    // The last argument switches from rows to columns: 2-3 removes the second and third column and
    // leaves the numbers alone.
    args = QVariantList{deleted, deleted, QStringLiteral("Rows"), QStringLiteral("2-3"), true};
    EXPECT_EQ(invoke(ctl.get(), QStringLiteral("DeleteRowsOrColumns"), args).toInt(), 0);
    EXPECT_EQ(column(deleted, QStringLiteral("Rows")), QByteArray("1\r\n2\r\n4\r\n5\r\n"));

    // Sheets added at the anchors, moved, refused names.
    const QString added = path("added.xls");
    args = QVariantList{rows, added, QStringLiteral("First"), QStringLiteral("firstfirst"), QString(), false};
    EXPECT_EQ(invoke(ctl.get(), QStringLiteral("AddSheet"), args).toInt(), 0);
    // The anchor word is written back as the name of the sheet it stood for, here Rows, which was
    // first before the new sheet went in.
    EXPECT_EQ(args.at(3).toString(), QStringLiteral("Rows"));
    // The fourth argument is the sheet to go before and the fifth the one to go after. The order
    // First, Rows, Other becomes Rows, Other, First.
    args = QVariantList{added, added, QStringLiteral("First"), QString(), QStringLiteral("lastlast")};
    EXPECT_EQ(invoke(ctl.get(), QStringLiteral("MoveSheet"), args).toInt(), 0);
    names = QVariantList{added, QStringLiteral("*"), QStringList()};
    EXPECT_EQ(invoke(ctl.get(), QStringLiteral("GetSheetNames"), names).toInt(), 3);
    EXPECT_EQ(names.at(2).toStringList(), (QStringList{"Rows", "Other", "First"}));
    // Other is already taken by another sheet, so the rename is refused, and the target must not
    // be created in that case.
    args = QVariantList{added, path("x.xls"), QStringLiteral("First"), QStringLiteral("Other")};
    EXPECT_EQ(invoke(ctl.get(), QStringLiteral("RenameSheet"), args).toInt(), -200);
    EXPECT_FALSE(QFileInfo::exists(path("x.xls")));

    EXPECT_EQ(readFile(rows), before) << "the source is never written";
    setProperty(ctl.get(), QStringLiteral("OptimizeForSpeed"), false);
}

// Transposing, replacing, formatting and setting a password each start from the same source file
// and write their own target, so these steps do not build on one another. Output arguments are
// checked as well, since callers get back the cleaned form of what they passed.
TEST_F(GridmorphOfficeTest, CellOperationsAndPasswords)
{
    const QString block = QStringLiteral(KESTRANE_TEST_DATA "/gridmorph/block.fods");
    std::unique_ptr<QObject> ctl(createObject(QStringLiteral("Gridmorph.GridmorphCtrl")));
    setProperty(ctl.get(), QStringLiteral("OptimizeForSpeed"), true);
    const auto text = [&](const QString& book) {
        QVariantList args{book, QStringLiteral("Block"), path("read.csv"), 6, false};
        EXPECT_EQ(invoke(ctl.get(), QStringLiteral("OpenXLSSaveAs"), args).toInt(), 0);
        return readFile(path("read.csv"));
    };

    // The 2 x 3 block at B3:D4 becomes 3 x 2 at A1; the sheets keep their order.
    QVariantList args{block, path("t.xls"), QStringLiteral("\"Block\"")};
    EXPECT_EQ(invoke(ctl.get(), QStringLiteral("TransposeSheetData"), args).toInt(), 0);
    EXPECT_EQ(args.at(2).toString(), QStringLiteral("Block"));
    EXPECT_EQ(text(path("t.xls")), QByteArray("cat,Cat\r\nconcat,2\r\n1.5,0.25\r\n"));
    QVariantList names{path("t.xls"), QStringLiteral("*"), QStringList()};
    EXPECT_EQ(invoke(ctl.get(), QStringLiteral("GetSheetNames"), names).toInt(), 3);
    EXPECT_EQ(names.at(2).toStringList(), (QStringList{"First", "Block", "Last"}));

    struct Replace
    {
        bool matchCase;
        bool part;
        QByteArray rows;
    };
    // Whole cells without regard to case: cat and Cat both become dog, and concat stays. Parts of
    // cells with regard to case: cat becomes dog, concat becomes condog, and Cat stays. The
    // leading commas are the empty rows 1 and 2 and the empty column A around the block at B3.
    const Replace replaces[] = {
        {false, false, ",,,\r\n,,,\r\n,dog,concat,1.5\r\n,dog,2,0.25\r\n"},
        {true, true, ",,,\r\n,,,\r\n,dog,condog,1.5\r\n,Cat,2,0.25\r\n"},
    };
    for (const auto& r : replaces) {
        args = QVariantList{
            block,  path("r.xls"), QStringLiteral("Block"), QStringLiteral("cat"), QStringLiteral("dog"), r.matchCase,
            r.part, false};
        EXPECT_EQ(invoke(ctl.get(), QStringLiteral("SearchAndReplaceCellContent"), args).toInt(), 0);
        EXPECT_EQ(text(path("r.xls")), r.rows);
    }

    // A format written with backslashes is applied with slashes, quotes
    // dropped; an empty range is the used range, written back.
    args = QVariantList{block, path("n.xls"), QStringLiteral("Block"), QString(), QStringLiteral("\"dd\\mm\\yyyy\"")};
    EXPECT_EQ(invoke(ctl.get(), QStringLiteral("ChangeNumberFormat"), args).toInt(), 0);
    EXPECT_EQ(args.at(3).toString(), QStringLiteral("$B$3:$D$4"));
    EXPECT_EQ(args.at(4).toString(), QStringLiteral("dd/mm/yyyy"));
    // Only numbers change, and the texts stay. The office counts days from 30/12/1899, so 0.25 is
    // that day itself, 1.5 is one day later with the half day not shown, and 2 is 01/01/1900.
    EXPECT_EQ(text(path("n.xls")),
              QByteArray(",,,\r\n,,,\r\n,cat,concat,31/12/1899\r\n,Cat,01/01/1900,30/12/1899\r\n"));

    // A new open password: the target opens with it only.
    args = QVariantList{block, path("p.xls"), QString(), QString(), QStringLiteral("s3cret"), QString()};
    EXPECT_EQ(invoke(ctl.get(), QStringLiteral("ChangePassword"), args).toInt(), 0);
    names = QVariantList{path("p.xls"), QStringLiteral("*"), QStringList()};
    // The first try gives no password and must fail with a code, without asking for one. The next
    // lines set the password as a property of the control, after which the same call succeeds.
    EXPECT_EQ(invoke(ctl.get(), QStringLiteral("GetSheetNames"), names).toInt(), -10);
    setProperty(ctl.get(), QStringLiteral("InputFile_PassWord"), QStringLiteral("s3cret"));
    EXPECT_EQ(invoke(ctl.get(), QStringLiteral("GetSheetNames"), names).toInt(), 3);
    // Error texts can end up in logs or messages, so the password must not appear in them.
    EXPECT_FALSE(getProperty(ctl.get(), QStringLiteral("ErrorString")).toString().contains(QStringLiteral("s3cret")));

    // A sheet that does not exist has its own code, -204, apart from the -200 of an unreadable
    // source, and again no target is left.
    args = QVariantList{block, path("none.xls"), QStringLiteral("Nope")};
    EXPECT_EQ(invoke(ctl.get(), QStringLiteral("TransposeSheetData"), args).toInt(), -204);
    EXPECT_FALSE(QFileInfo::exists(path("none.xls")));
    setProperty(ctl.get(), QStringLiteral("OptimizeForSpeed"), false);
}

// Three copies go into one sheet of one target, so each placement depends on the area filled
// before it.
TEST_F(GridmorphOfficeTest, CopiesAreasBelowAndRight)
{
    const QString block = QStringLiteral(KESTRANE_TEST_DATA "/gridmorph/block.fods");
    const QString target = path("copies/target.xls");
    std::unique_ptr<QObject> ctl(createObject(QStringLiteral("Gridmorph.GridmorphCtrl")));
    // Only the source sheet, its range and the place in the target vary. The target lies in a
    // folder that does not exist before the first call.
    const auto copy = [&](const char* sheet, const char* from, const char* to) {
        QVariantList args{block,
                          QLatin1String(sheet),
                          QLatin1String(from),
                          target,
                          QStringLiteral("Out"),
                          QLatin1String(to),
                          false,
                          false,
                          false};
        return invoke(ctl.get(), QStringLiteral("CopySheetData"), args).toInt();
    };
    // The first copy fills A1:B2. Below then means A3, the first row under that area, where last
    // goes, and right means C1, the first column beside it, where first goes. An empty range takes
    // what the sheet uses.
    EXPECT_EQ(copy("Block", "B3:C4", "A1"), 0);
    EXPECT_EQ(copy("Last", "", "below"), 0);
    EXPECT_EQ(copy("First", "A1", "right"), 0);
    QVariantList args{target, QStringLiteral("*"), path("t.csv"), 6, false};
    EXPECT_EQ(invoke(ctl.get(), QStringLiteral("OpenXLSSaveAs"), args).toInt(), 0);
    EXPECT_EQ(readFile(path("t.csv")), QByteArray("cat,concat,first\r\nCat,2,\r\nlast,,\r\n"));
    // The count belongs to the latest call, the conversion, so it also shows that the target holds
    // the sheet Out and no other.
    EXPECT_EQ(getProperty(ctl.get(), QStringLiteral("SheetsJustProcessedCount")).toInt(), 1);
}

// Copies sheets with the same file as source and target, where the control needs a working copy,
// and checks both the resulting order and that nothing is left beside the workbook.
TEST_F(GridmorphOfficeTest, CopiesSheetsIntoTheSameWorkbook)
{
    std::unique_ptr<QObject> ctl(createObject(QStringLiteral("Gridmorph.GridmorphCtrl")));
    const QString book = path("b.xls");
    QVariantList args{QStringLiteral(KESTRANE_TEST_DATA "/gridmorph/block.fods"), book, QStringLiteral("Block"),
                      QString(), QString()};
    // Without anchors the order stays as it was; the call serves to turn the source into an .xls
    // that can be changed. It is fatal on failure because the later steps need that file.
    ASSERT_EQ(invoke(ctl.get(), QStringLiteral("MoveSheet"), args).toInt(), 0);
    // The working copy is made in a folder of the run's own: a user's file
    // of its name beside the workbook is never touched.
    QFile own(path("Brevant_b.xls"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("the user's own\n");
    own.close();
    // The sheets are copied one after the other, each to the front: First (2) goes in first, then
    // Last (2) goes before it, so the two end up in reverse of the order listed.
    args =
        QVariantList{book, QStringLiteral("First,Last"), book, QString(), QStringLiteral("firstfirst"), QString(), 0};
    EXPECT_EQ(invoke(ctl.get(), QStringLiteral("CopySheet"), args).toInt(), 0)
        << getProperty(ctl.get(), QStringLiteral("ErrorString")).toString().toStdString();
    // With a new name and no anchor, the copy is put at the end under that name, without the added
    // number.
    args = QVariantList{book, QStringLiteral("Block"), book, QStringLiteral("Twin"), QString(), QString(), 0};
    EXPECT_EQ(invoke(ctl.get(), QStringLiteral("CopySheet"), args).toInt(), 0)
        << getProperty(ctl.get(), QStringLiteral("ErrorString")).toString().toStdString();
    QVariantList names{book, QStringLiteral("*"), QStringList()};
    EXPECT_EQ(invoke(ctl.get(), QStringLiteral("GetSheetNames"), names).toInt(), 6);
    EXPECT_EQ(names.at(2).toStringList(), (QStringList{"Last (2)", "First (2)", "First", "Block", "Last", "Twin"}));
    QVariantList text{book, QStringLiteral("Twin"), path("twin.csv"), 6, false};
    EXPECT_EQ(invoke(ctl.get(), QStringLiteral("OpenXLSSaveAs"), text).toInt(), 0);
    EXPECT_EQ(readFile(path("twin.csv")), QByteArray(",,,\r\n,,,\r\n,cat,concat,1.5\r\n,Cat,2,0.25\r\n"));
    // The one match must be the file written above, so a working copy left in this folder would
    // show as a second entry.
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("Brevant_*")}), QStringList{"Brevant_b.xls"});
    EXPECT_EQ(readFile(path("Brevant_b.xls")), QByteArray("the user's own\n"));
}

// Runs comcall on the control once, to its end, inside the constructor, and keeps the exit code
// and the printed lines. Each object is a new process with a new control, so properties set in one
// run do not reach the next.
class ComcallRun
{
public:
    explicit ComcallRun(const QStringList& args)
    {
        QProcess p;
        // Starts from this process's environment, so the runtime folder set by the fixture reaches
        // comcall and the office it starts, and TearDown can see what they leave.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KESTRANE_COMPONENT_PATH"), QStringLiteral(KESTRANE_BIN_DIR "/components"));
        env.insert(QStringLiteral("KESTRANE_LIBRARY_PATH"), QStringLiteral(KESTRANE_BIN_DIR));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KESTRANE_BIN_DIR "/comcall"),
                QStringList{QStringLiteral("--wait"), QStringLiteral("50"), QStringLiteral("Gridmorph.GridmorphCtrl")}
                    + args);
        p.waitForFinished(120000);
        status = p.exitCode();
        // Empty lines are dropped, so the last line end adds no entry and tests can compare the
        // whole list.
        lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    int status = -1;
    QStringList lines;
};

// The commands of a run are carried out in order on one control. An argument that starts with & is
// passed by reference and printed afterwards as out with its position, counted from 1.
TEST_F(GridmorphOfficeTest, BlackBoxThroughComcall)
{
    const QString target = path("book.csv");
    const ComcallRun defaults({"get",
                               "CO_DelimitationCharacter",
                               "get",
                               "CO_MultiFileOutput",
                               "get",
                               "CO_Range",
                               "get",
                               "ErrorString",
                               "get",
                               "OptimizeForSpeed",
                               "get",
                               "UseStateFile",
                               "get",
                               "SkipEmptySheets",
                               "get",
                               "FilesJustCreatedCount",
                               "call",
                               "OpenXLSSaveAs",
                               path("none.xls"),
                               "&*",
                               target,
                               "6",
                               "false"});
    EXPECT_EQ(defaults.status, 0);
    // The first eight lines answer the eight reads in the order asked. What the failing call
    // prints is looked up by content, so the order of event and result does not matter.
    EXPECT_EQ(defaults.lines.mid(0, 8),
              (QStringList{"CO_DelimitationCharacter = 44", "CO_MultiFileOutput = false", "CO_Range = \"\"",
                           "ErrorString = \" \"", "OptimizeForSpeed = false", "UseStateFile = true",
                           "SkipEmptySheets = false", "FilesJustCreatedCount = 0"}));
    EXPECT_TRUE(defaults.lines.contains(QStringLiteral("OpenXLSSaveAs => -2")));
    EXPECT_TRUE(defaults.lines.contains(
        QStringLiteral("event OnError(-2, \"Source file does not exist \\r\\r%1\")").arg(path("none.xls"))));

    // One file per sheet, the hidden and the empty one included, then merged.
    const ComcallRun perSheet({"set", "CO_MultiFileOutput=true", "call", "OpenXLSSaveAs", kBook, "&", target, "6",
                               "false", "get", "FilesJustCreatedCount", "call", "SheetsJustProcessed", "2", "call",
                               "FilesJustCreated", "3"});
    EXPECT_EQ(perSheet.status, 0);
    EXPECT_EQ(perSheet.lines, (QStringList{"OpenXLSSaveAs => 0", "out[2] = \"*\"", "FilesJustCreatedCount = 4",
                                           "SheetsJustProcessed => \"Hidden\"",
                                           QStringLiteral("FilesJustCreated => \"%1\"").arg(path("book-Empty.csv"))}));
    EXPECT_EQ(readFile(path("book-Hidden.csv")), QByteArray("secret\r\n"));
    EXPECT_EQ(readFile(path("book-Beta.csv")), QByteArray("\"x, y\",1.5\r\n"));

    const ComcallRun merged({"set", "SkipEmptySheets=true", "call", "OpenXLSSaveAs", kBook, "&Beta,Hidden", target, "6",
                             "false", "get", "FilesJustCreatedCount"});
    EXPECT_EQ(merged.lines,
              (QStringList{"OpenXLSSaveAs => 0", "out[2] = \"Beta,Hidden\"", "FilesJustCreatedCount = 1"}));
    // The sheets are joined in the order listed, Beta before Hidden, and not in workbook order.
    EXPECT_EQ(readFile(target), QByteArray("\"x, y\",1.5\r\nsecret\r\n"));

    // An invalid sheet: the code once, no merged file, and no sheet's file
    // beside the target either (they are joined in a private folder).
    const QString other = path("other.csv");
    // Alpha is valid and comes first, so this shows that one unknown name fails the call as a
    // whole and leaves no output from the good sheet.
    const ComcallRun invalid({"call", "OpenXLSSaveAs", kBook, "&Alpha,Nope", other, "6", "false", "get", "ErrorString",
                              "get", "FilesJustCreatedCount"});
    EXPECT_EQ(invalid.lines.filter(QStringLiteral("event")),
              QStringList{"event OnError(-11, \"Invalid Sheet Specified.\")"});
    EXPECT_TRUE(invalid.lines.contains(QStringLiteral("OpenXLSSaveAs => -11")));
    EXPECT_TRUE(invalid.lines.contains(QStringLiteral("FilesJustCreatedCount = 0")));
    EXPECT_FALSE(QFileInfo::exists(other));
    EXPECT_FALSE(QFileInfo::exists(path("other-Alpha.csv")));

    // A range picks sheets by position, and hidden ones count: 2-3 is Hidden and Empty.
    const ComcallRun names({"call", "GetSheetNames", kBook, "&2-3", "&"});
    EXPECT_EQ(names.lines, (QStringList{"GetSheetNames => 2", "out[2] = \"2-3\"", "out[3] = [\"Hidden\", \"Empty\"]"}));
}

} // namespace
