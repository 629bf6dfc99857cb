// The spreadsheet preparation of the loading code with the real Tablion and
// Fieldsmith: the text one workbook becomes, the clean-ups, the choice
// between the library and the control route, the conversion mutex hooks,
// and that no sheet or scratch file outlives a call.
#include "workbooks.h"

#include "privatefolders.h"

#include "kestrane/common/globals.h"
#include "kestrane/documents/clscomparefileoptions.h"
#include "kestrane/documents/componentconverters.h"
#include "platform/com/com.h"
#include "platform/core/folders.h"
#include "platform/core/runfiles.h"
#include "platform/core/ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <gtest/gtest.h>

using spreadsheettest::makeWorkbook;

namespace {

// Stands in for the spreadsheet control: says whether the application is
// installed, records the passwords and the calls, and on success writes
// one file per sheet as the control names them.
class FakeGridmorph : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString InputFile_PassWord MEMBER pw)
    Q_PROPERTY(QString InputFile_PassWord_TW MEMBER pwTw)
    Q_PROPERTY(int FilesJustCreatedCount READ filesCount)
public:
    // What ExcelIsInstalled() reports. Set to false, the fake is still attached to the converters
    // but claims that the application is missing.
    bool installed = true;
    // Handed back by OpenXLSSaveAs() as it stands. The tests here use 0 for a conversion that
    // worked and -10 for one that failed.
    int result = 0;
    QStringList sheetNames{QStringLiteral("S1"), QStringLiteral("S2")};
    QList<QByteArray> sheetTexts; // each sheet's file; by default "<name>,1" and a line feed
    QString pw, pwTw;
    // One entry per OpenXLSSaveAs() call, so an empty list proves that the control route never got
    // as far as a conversion.
    QStringList calls;
    QStringList files;

    int filesCount() const { return int(files.size()); }
    Q_INVOKABLE bool ExcelIsInstalled() { return installed; }
    Q_INVOKABLE int OpenXLSSaveAs(const QString& source, QString& sheets, const QString& target, int type,
                                  bool formulas)
    {
        // The record reads source name, sheet selection, type and formulas, with the bool written
        // as 0 or 1, for example "new.xlsx|*|6|0". Only the file name is kept, because the folder
        // differs from run to run.
        calls << QStringLiteral("%1|%2|%3|%4").arg(QFileInfo(source).fileName(), sheets).arg(type).arg(formulas);
        // The list describes the latest call only, so FilesJustCreatedCount and FilesJustCreated()
        // do not mix the files of two conversions.
        files.clear();
        for (qsizetype i = 0; i < sheetNames.size(); ++i) {
            const QString& s = sheetNames[i];
            // A single sheet goes to the target name itself. With more than one sheet the number
            // is added from 1, so a target "t" becomes "t-1" and "t-2".
            const QString f = sheetNames.size() == 1 ? target : target + QStringLiteral("-%1").arg(i + 1);
            QFile out(f);
            out.open(QIODevice::WriteOnly);
            // The fallback is decided sheet by sheet: a sheetTexts list shorter than sheetNames
            // still gives the remaining sheets their default text, "S2,1" and a line feed for the
            // second.
            out.write(i < sheetTexts.size() ? sheetTexts[i] : s.toUtf8() + ",1\n");
            files << f;
        }
        // The files above are written whatever result holds. A call set to fail therefore still
        // leaves output behind, and the leftover checks also cover the files of a failed
        // conversion.
        return result;
    }
    // The control counts from 1, so index 1 is files[0]. An index of 0 or one past the end gives
    // an empty string instead of an access outside the list.
    Q_INVOKABLE QString FilesJustCreated(int i) const { return files.value(i - 1); }
    Q_INVOKABLE QString SheetsJustProcessed(int i) const { return sheetNames.value(i - 1); }
};

// The route as it ran through files: each clean-up an export of the
// delimited-text library writing a new file, each head put on top through
// an append file, the sheets appended one by one to the first.
QByteArray throughFiles(ComponentConverters& converters, QStringList files, const QStringList& names,
                        const QString& folder, const clsCompareFileOptions& CFO, bool workbook, bool trimNames)
{
    platform::com::FlatLibrary lib(QStringLiteral("Fieldsmith"));
    // The marker text comes back in place of the joined bytes, so a library that does not load
    // shows up in the comparison's failure output instead of as a call through a null pointer.
    if (!lib.load())
        return "<no Fieldsmith>";
    using Two = int (*)(const char*, const char*);
    using Crop = int (*)(const char*, const char*, const char*);
    using Pad = int (*)(const char*, const char*, int, const char*, int, const char*);
    using Concat = int (*)(const char*, const char*, int, int);
    // Counts on across all files of the call, so no two steps write to the same name and no step
    // reads the file it is writing.
    int step = 0;
    for (QString& f : files) {
        // Runs one clean-up from the current file into a new one and then moves f on to the
        // result. As f is held by reference, the next run() reads what this one wrote; a step that
        // produced no file leaves f where it was.
        const auto run = [&](const std::function<int(const QByteArray&, const QByteArray&)>& transform) {
            const QString out = folder + QStringLiteral("/ref-step%1").arg(++step);
            EXPECT_EQ(transform(QFile::encodeName(f), QFile::encodeName(out)), 0);
            if (QFile::exists(out))
                f = out;
        };
        // The order of the steps decides the bytes. Trimming has to come before padding, because
        // it would take the padding away again, and the crops come last, on rows that are already
        // cleaned.
        run([&](const QByteArray& i, const QByteArray& o) { return lib.resolve<Two>("TrimCSVFile")(i, o); });
        const int pad = CFO.lPadLength.Data();
        // Only widths from 1 to 1000 count as a fixed column width. Both 0 and 1001 take the
        // branch that pads with spaces and no width, while 1000 itself still takes the fixed one.
        if (pad > 1000 || pad < 1)
            run([&](const QByteArray& i, const QByteArray& o) {
                return lib.resolve<Two>("PadCSVFileWithASpaces")(i, o);
            });
        else
            run([&](const QByteArray& i, const QByteArray& o) {
                return lib.resolve<Pad>("PadCSVFileForFixedLengthFields")(i, o, pad, " ", 1, "*");
            });
        run([&](const QByteArray& i, const QByteArray& o) {
            return lib.resolve<Two>("RemoveControlCharactersFromFileInQuotesOnly")(i, o);
        });
        // Only the Master options are read here, because the comparison test calls the converters
        // with true, the side these options belong to.
        if (CFO.bExcelUseRowsMaster.Data())
            run([&](const QByteArray& i, const QByteArray& o) {
                // The temporary from toUtf8() lives until the whole call expression has ended, so
                // the pointer passed to the library stays valid while it works.
                return lib.resolve<Crop>("CropCSVFileToSpecificRows")(i, o, CFO.sExcelRowsMaster.Data().toUtf8());
            });
        if (CFO.bExcelUseColsMaster.Data())
            run([&](const QByteArray& i, const QByteArray& o) {
                return lib.resolve<Crop>("CropCSVFileToSpecificColumns")(i, o, CFO.sExcelColsMaster.Data().toUtf8());
            });
    }
    // The heads go on after all clean-ups, so trimming, padding and cropping cannot touch them. A
    // comma-separated file has no sheets and skips both this loop and the joining below.
    for (qsizetype i = 0; workbook && i < files.size(); ++i) {
        QString head;
        // The first sheet gets no blank line, as there is nothing above it to separate it from.
        if (CFO.bExcelAddNewLineBetweenSheets.Data() && i > 0)
            head = QStringLiteral("\r\n");
        // Names are trimmed for the library route only: " Padded " is headed as "Padded" there,
        // while the control's " o\nne " keeps its blanks and its line break.
        if (CFO.bExcelAddSheetNameBetweenSheets.Data())
            head += QStringLiteral("============= %1 =============").arg(trimNames ? names[i].trimmed() : names[i]);
        EXPECT_TRUE(converters.AddStringToTopOfTextFile(files[i], head));
    }
    // Starts at 1 because files[0] is the target that grows: the second sheet is appended to it,
    // then the third, which keeps the workbook's order.
    for (qsizetype j = 1; workbook && j < files.size(); ++j)
        EXPECT_EQ(lib.resolve<Concat>("ConcatenateTwoTextFilesEx")(QFile::encodeName(files[j]),
                                                                   QFile::encodeName(files[0]), 0, 0),
                  0);
    // files[0] now holds the whole text. With an empty list value(0) is an empty name, the open
    // fails and the result is empty.
    QFile joined(files.value(0));
    return joined.open(QIODevice::ReadOnly) ? joined.readAll() : QByteArray();
}

// GoogleTest builds a new fixture object for every test, so the options, converters, messages and
// counters start afresh, while s_root is shared by the whole suite. SetUp() therefore has to empty
// the work folder and the log itself. The helpers for file lists and logged lines let a test check
// what a call left on disk as well as the text it produced.
class SpreadsheetRoute : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_root = makePrivateFolders({"work"}); }
    static void TearDownTestSuite() { s_root.reset(); }

    void SetUp() override
    {
        // Must be set before a test loads a library, so that the ones from the build folder are
        // found.
        qputenv("KESTRANE_LIBRARY_PATH", KESTRANE_BIN_DIR);
        // No test here writes none.ini, so every test starts from the options that loading a
        // missing file leaves, and not from those of the test before.
        CFO.LoadStateFromFile(s_root->filePath(QStringLiteral("none.ini")));
        gbBatchMode = false;
        gbShowMessageBoxes = true;
        gsLogFile = s_root->filePath(QStringLiteral("run.log"));
        QFile::remove(gsLogFile);
        // Collects the texts in messages instead of opening a window, so a test can require that
        // the converters stayed silent. The lambda holds this, which is why TearDown() has to take
        // it out before the fixture is gone.
        platform::ui::setHandler([this](const platform::ui::Request& r) {
            messages << r.text;
            return platform::ui::Reply{};
        });
        QDir(work()).removeRecursively();
        QDir().mkpath(work());
        CFO.sExcelSheetNumberMaster.setData(QStringLiteral("*"));
        CFO.sExcelSheetNumberSource.setData(QStringLiteral("*"));
        // 0 lies outside the range 1 to 1000, so tests start without a fixed column width.
        CFO.lPadLength = 0;
        // Both hooks only count. A test compares locks with unlocks to see that the mutex was
        // given back, and sets lockAnswer to false to play a wait that was given up.
        converters.lockConversion = [this] {
            ++locks;
            return lockAnswer;
        };
        converters.unlockConversion = [this] { ++unlocks; };
    }
    void TearDown() override
    {
        // The handler refers to this fixture object, which is destroyed right after the test.
        platform::ui::setHandler({});
        gsLogFile.clear();
    }
    // The lines the route logged since the last call (each may hold line
    // breaks of its own).
    static QStringList loggedLines()
    {
        // Entries end in a carriage return and line feed, while the breaks inside an entry are
        // bare line feeds. Splitting at the pair keeps a text such as "...spreadsheet.\n\n"
        // followed by a path in one piece.
        QStringList lines = text(gsLogFile).split(QStringLiteral("\r\n"));
        // Deleting the log is what makes the next call return new lines only. Call this once per
        // step and keep the result if it is needed twice.
        QFile::remove(gsLogFile);
        lines.removeAll(QString());
        return lines;
    }

    static QString work() { return s_root->filePath(QStringLiteral("work")); }
    static QString at(const QString& name) { return work() + QLatin1Char('/') + name; }
    // A file that cannot be opened reads as empty text, so a missing log gives no lines. Where a
    // missing file must not pass for an empty one, check for it separately.
    static QString text(const QString& path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }
    static QStringList filesIn(const QString& folder, const QStringList& except = {})
    {
        // Lists plain files only, not folders, and QDir sorts them by name without regard to case.
        // The expected lists in the tests have to be written in that order, "RTF1.DOC" before
        // "three.xls".
        QStringList out = QDir(folder).entryList(QDir::Files);
        for (const QString& e : except)
            out.removeAll(e);
        return out;
    }
    // Files of the private temporary folder and the run's own folder in it
    // that are not lock files.
    static QStringList scratchFiles()
    {
        QStringList out;
        for (const QString& f : filesIn(platform::tempFolder()) + filesIn(platform::runFolder()))
            if (!f.endsWith(QLatin1String(".lock")))
                out << f;
        return out;
    }

    // Writes the shared sample workbook and returns its path, or an empty string when it could not
    // be made, which the callers turn into a skipped test. Alpha has two columns and Gamma two
    // rows, so both cell and row separators show up in the converted text.
    QString threeSheets()
    {
        const QString p = at(QStringLiteral("three.xls"));
        if (!makeWorkbook(p, {{QStringLiteral("Alpha"), {{QStringLiteral("a1"), QStringLiteral("b1")}}},
                              {QStringLiteral("Beta"), {{QStringLiteral("a2")}}},
                              {QStringLiteral("Gamma"), {{QStringLiteral("a3")}, {QStringLiteral("x3")}}}}))
            return {};
        return p;
    }

    // Owns the folder on disk. It is released in TearDownTestSuite(), which deletes the folder
    // while the program is still running normally.
    static inline std::unique_ptr<QTemporaryDir> s_root;
    QStringList messages;
    clsCompareFileOptions CFO;
    ComponentConverters converters;
    int locks = 0;
    int unlocks = 0;
    bool lockAnswer = true;
};

TEST_F(SpreadsheetRoute, WorkbookSheetsAreHeadedAndJoinedByTheSheetOptions)
{
    const QString book = threeSheets();
    if (book.isEmpty())
        GTEST_SKIP() << "python3-xlwt is not installed";
    struct Case
    {
        bool newLine, sheetName;
        const char* expected;
    };
    // The text of a head is followed by a line break of its own. With the blank line alone, the
    // head of Beta is one break plus that one, so two empty lines stand between "b1" and "a2".
    // With both options off the head is empty, nothing is added and the rows follow each other
    // directly.
    const Case cases[] = {
        {true, true,
         "============= Alpha =============\r\n\"a1\" , \"b1\"\r\n\r\n============= Beta =============\r\n\"a2\"\r\n"
         "\r\n============= Gamma =============\r\n\"a3\"\r\n\"x3\"\r\n"},
        {false, false, "\"a1\" , \"b1\"\r\n\"a2\"\r\n\"a3\"\r\n\"x3\"\r\n"},
        {true, false, "\"a1\" , \"b1\"\r\n\r\n\r\n\"a2\"\r\n\r\n\r\n\"a3\"\r\n\"x3\"\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        CFO.bExcelAddNewLineBetweenSheets = c.newLine;
        CFO.bExcelAddSheetNameBetweenSheets = c.sheetName;
        const QString copy = at(QStringLiteral("RTF1.DOC"));
        ASSERT_TRUE(converters.bPrepareExcelFileForComparing(book, copy, CFO, true, QStringLiteral("xls")));
        EXPECT_EQ(text(copy).toStdString(), std::string(c.expected));
        // Only the workbook and the finished copy may remain. A sheet file written beside either
        // of them would show up here.
        EXPECT_EQ(filesIn(work()), QStringList({QStringLiteral("RTF1.DOC"), QStringLiteral("three.xls")}));
        EXPECT_EQ(scratchFiles(), QStringList());
        // Without this a pass that wrote nothing could compare the copy left by the pass before.
        QFile::remove(copy);
    }
    EXPECT_EQ(messages, QStringList());
    // Three cases with one conversion each: the mutex is taken once per workbook and not once per
    // sheet, of which there are nine in all.
    EXPECT_EQ(locks, 3);
    EXPECT_EQ(unlocks, 3);
}

// Uses a comma-separated file, so it also runs where the workbook writer is not installed.
TEST_F(SpreadsheetRoute, CleanUpsPadCropAndTrimEachSheet)
{
    const QString csv = at(QStringLiteral("in.csv"));
    QFile f(csv);
    f.open(QIODevice::WriteOnly);
    f.write(" a ,bb\n c,d\n e,f\n");
    f.close();
    struct Case
    {
        int pad;
        bool rows;
        const char* expected;
    };
    // With width 3 and row 2 the line " c,d" is trimmed to "c,d", each cell is filled from the
    // left to three characters, and only that row is kept: "  c,  d". With width 25 the "a" gets
    // 24 blanks before it. Line feeds in the input come out as a carriage return and line feed.
    const Case cases[] = {
        {25, false,
         "                        a,                       bb\r\n                        c,                        "
         "d\r\n"
         "                        e,                        f\r\n"},
        {3, true, "  c,  d\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pad);
        CFO.lPadLength = c.pad;
        CFO.bExcelUseRowsMaster = c.rows;
        // Set in both cases, but the first one leaves bExcelUseRowsMaster off and keeps all three
        // rows, which shows that the list alone does not crop.
        CFO.sExcelRowsMaster.setData(QStringLiteral("2"));
        const QString copy = at(QStringLiteral("RTF2.DOC"));
        ASSERT_TRUE(converters.bPrepareExcelFileForComparing(csv, copy, CFO, true, QStringLiteral("csv")));
        EXPECT_EQ(text(copy).toStdString(), std::string(c.expected));
    }
    // Padding without a fixed width differs from any fixed one.
    for (int pad : {0, 1001}) {
        CFO.lPadLength = pad;
        CFO.bExcelUseRowsMaster = false;
        const QString copy = at(QStringLiteral("RTF3.DOC"));
        ASSERT_TRUE(converters.bPrepareExcelFileForComparing(csv, copy, CFO, true, QStringLiteral("csv")));
        // A cell padded to a width of 25 would hold a run of far more than five blanks. The next
        // check makes sure that the text is not simply empty.
        EXPECT_FALSE(text(copy).contains(QLatin1String("     "))) << pad;
        EXPECT_TRUE(text(copy).contains(QLatin1Char('a'))) << pad;
    }
}

TEST_F(SpreadsheetRoute, FailuresLogTheirStepAndLeaveNoSheetFiles)
{
    const QString book = threeSheets();
    if (book.isEmpty())
        GTEST_SKIP() << "python3-xlwt is not installed";
    const QString damaged = at(QStringLiteral("damaged.xls"));
    QFile f(damaged);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(700, 'q'));
    f.close();
    // The route's lines go to the log; the window tells the user in one
    // sentence with the reason.
    struct Case
    {
        QString file;
        QString rows; // a row list the crop refuses when not empty
        QStringList expected;
        QString reason;
    };
    // The first case fails while the file is read, the second only at the crop, after the workbook
    // itself was read without trouble. The expected reason is the text of the last logged line
    // without its step name and path.
    const Case cases[] = {
        {damaged,
         {},
         {QStringLiteral("LoadFileIntoEditor(): Unable to convert spreadsheet.\n\n") + damaged,
          QStringLiteral("LoadFileIntoEditor(): Incorrect input file type\n\n") + damaged},
         QStringLiteral("Incorrect input file type")},
        {book,
         QStringLiteral("x-"),
         {QStringLiteral("SP_CROP_CSV_TO_ROWS: Unable to process CSV file.")},
         QStringLiteral("Unable to process CSV file.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        messages.clear();
        // The call below passes false, so the Source options apply here and not the Master ones
        // the other tests set.
        CFO.bExcelUseRowsSource = !c.rows.isEmpty();
        CFO.sExcelRowsSource.setData(c.rows);
        const QString copy = at(QStringLiteral("RTF4.DOC"));
        EXPECT_FALSE(converters.bPrepareExcelFileForComparing(c.file, copy, CFO, false, QStringLiteral("xls")));
        // Reading the lines also removes the log, so the next case sees only its own.
        EXPECT_EQ(loggedLines(), c.expected);
        EXPECT_EQ(converters.failureReason(), c.reason);
        EXPECT_TRUE(messages.isEmpty());
        // RTF4.DOC is left out of the list on purpose: the test does not settle whether a failed
        // call leaves a copy, only that no sheet file stays beside it.
        EXPECT_EQ(filesIn(work(), {QStringLiteral("RTF4.DOC")}),
                  QStringList({QStringLiteral("damaged.xls"), QStringLiteral("three.xls")}));
        EXPECT_EQ(scratchFiles(), QStringList());
    }
    // Both failures came after the mutex was taken, so equal counts show that the error paths give
    // it back.
    EXPECT_EQ(locks, unlocks);

    // A wait given up converts nothing and releases nothing.
    lockAnswer = false;
    // The counters start over so that the checks below see this one call. A release after a
    // refused wait would free a mutex this call does not hold.
    locks = unlocks = 0;
    EXPECT_FALSE(converters.bPrepareExcelFileForComparing(book, at(QStringLiteral("RTF5.DOC")), CFO, true,
                                                          QStringLiteral("xls")));
    EXPECT_EQ(locks, 1);
    EXPECT_EQ(unlocks, 0);
    EXPECT_FALSE(QFile::exists(at(QStringLiteral("RTF5.DOC"))));
}

TEST_F(SpreadsheetRoute, RouteChoiceFollowsQuickExtractionPasswordsAndTheApplication)
{
    const QString book = threeSheets();
    if (book.isEmpty())
        GTEST_SKIP() << "python3-xlwt is not installed";
    const QString csv = at(QStringLiteral("in.csv"));
    QFile f(csv);
    f.open(QIODevice::WriteOnly);
    f.write("p,q\n");
    f.close();
    // The library reads the older record format only: a newer workbook,
    // and one under an old name, are the application's.
    const QString xlsx = at(QStringLiteral("new.xlsx"));
    const QString renamed = at(QStringLiteral("renamed.xls"));
    // Both files open with the signature of a ZIP archive, the container of the newer workbook
    // format. What follows is filler, which is enough because the fake control does not read its
    // source.
    for (const QString& p : {xlsx, renamed}) {
        QFile z(p);
        z.open(QIODevice::WriteOnly);
        z.write(QByteArray("PK\x03\x04", 4) + QByteArray(200, 'z'));
    }
    struct Case
    {
        const char* what;
        QString file;
        bool quick;
        bool installed;
        QString modifiedPassword;
        int controlResult;
        bool controlCalled;
        const char* startsWith; // start of the converted text
    };
    // The start of the text tells which route made it: the workbook's own sheet is called Alpha,
    // the fake's first sheet S1. In the case with result -10 the control is called and the text
    // still begins with Alpha, so its output was dropped and the library took over.
    const Case cases[] = {
        {"quick, no passwords: library", book, true, true, {}, 0, false, "============= Alpha"},
        {"password on the other side: control", book, true, true, QStringLiteral("pw"), 0, true, "============= S1"},
        {"application missing: library", book, false, false, {}, 0, false, "============= Alpha"},
        {"control fails: library next", book, false, true, {}, -10, true, "============= Alpha"},
        {"csv with quick off: control copies", csv, false, true, {}, 0, false, "p , q"},
        {"xlsx with quick on: control", xlsx, true, true, {}, 0, true, "============= S1"},
        {"not the library's format: control next", renamed, true, true, {}, 0, true, "============= S1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeGridmorph control;
        control.installed = c.installed;
        control.result = c.controlResult;
        converters.setGridmorph(&control);
        CFO.bExcelQuickTextExtraction = c.quick;
        CFO.sExcelPasswordModified.setData(c.modifiedPassword);
        CFO.sExcelPasswordOriginal.setData(QStringLiteral(""));
        CFO.sExcelPasswordOriginal_TW.setData(QStringLiteral(""));
        CFO.sExcelPasswordModified_TW.setData(QStringLiteral(""));
        CFO.lPadLength = 0;
        const QString copy = at(QStringLiteral("RTF6.DOC"));
        const QString ext = QFileInfo(c.file).suffix();
        ASSERT_TRUE(converters.bPrepareExcelFileForComparing(c.file, copy, CFO, true, ext))
            << messages.join('|').toStdString();
        EXPECT_TRUE(text(copy).startsWith(QString::fromUtf8(c.startsWith))) << text(copy).toStdString();
        EXPECT_EQ(!control.calls.isEmpty(), c.controlCalled);
        // The call must carry the original file name, the "*" that SetUp() stores as the sheet
        // selection, type 6 and formulas off.
        if (c.controlCalled) {
            EXPECT_EQ(control.calls.first(), QFileInfo(c.file).fileName() + QStringLiteral("|*|6|0"));
        }
        EXPECT_EQ(filesIn(work(), {QStringLiteral("RTF6.DOC")}),
                  QStringList({QStringLiteral("in.csv"), QStringLiteral("new.xlsx"), QStringLiteral("renamed.xls"),
                               QStringLiteral("three.xls")}));
        EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
        QFile::remove(copy);
        // The fake is a local of this pass, so the converters have to drop their pointer before it
        // is destroyed.
        converters.setGridmorph(nullptr);
    }
}

// Without the application a newer workbook cannot be read: one message
// that says so; with it, a newer workbook it fails on is told without that
// reason. A workbook the library refuses that the application cannot
// read either is told with the library's reason; so is a compound file the
// library refuses (damaged, not of another format), without asking the
// application.
TEST_F(SpreadsheetRoute, WorkbooksOnlyTheApplicationReadsFailWithOneReasonWithoutIt)
{
    const QString xlsx = at(QStringLiteral("new.xlsx"));
    const QString renamed = at(QStringLiteral("renamed.xls"));
    const QString damaged = at(QStringLiteral("damaged.xls"));
    // The signature that opens a compound file, the container of the older workbook format. With
    // filler behind it the file has the right kind but no readable content, unlike renamed.xls,
    // whose content is of another kind.
    const QByteArray compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    for (const auto& [p, bytes] : {std::pair{xlsx, QByteArray("PK\x03\x04", 4)},
                                   std::pair{renamed, QByteArray("PK\x03\x04", 4)}, std::pair{damaged, compound}}) {
        QFile z(p);
        z.open(QIODevice::WriteOnly);
        z.write(bytes + QByteArray(600, 'z'));
    }
    struct Case
    {
        QString file;
        bool installed;
        int controlResult;
        QStringList logged;
        bool controlAsked;
    };
    const QString head = QStringLiteral("LoadFileIntoEditor(): Unable to convert spreadsheet.");
    // The two lines logged when the library has refused a file: the general failure first, then
    // the library's own reason, both with the path.
    auto libraryReason = [&head](const QString& file) {
        return QStringList{head + QStringLiteral("\n\n") + file,
                           QStringLiteral("LoadFileIntoEditor(): Incorrect input file type\n\n") + file};
    };
    // The new.xlsx failure with the application present logs one line only, as the library has no
    // reason to add. In the damaged case the control is set to succeed, so the conversion would
    // pass if it were asked; the expected failure shows that it is not.
    const Case cases[] = {
        {xlsx,
         false,
         0,
         {head
          + QStringLiteral(" This kind of workbook is read only through the spreadsheet application "
                           "(LibreOffice Calc).\n\n")
          + xlsx},
         false},
        {xlsx, true, -10, {head + QStringLiteral("\n\n") + xlsx}, true},
        {renamed, true, -10, libraryReason(renamed), true},
        {damaged, true, 0, libraryReason(damaged), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        messages.clear();
        FakeGridmorph control;
        control.installed = c.installed;
        control.result = c.controlResult;
        // Here a missing application means that no control is attached at all, whereas the route
        // choice test attaches one that reports itself as not installed.
        converters.setGridmorph(c.installed ? &control : nullptr);
        const QString copy = at(QStringLiteral("RTF7.DOC"));
        EXPECT_FALSE(converters.bPrepareExcelFileForComparing(c.file, copy, CFO, true, QFileInfo(c.file).suffix()));
        EXPECT_EQ(loggedLines(), c.logged);
        EXPECT_TRUE(messages.isEmpty()) << "the window shows the one box";
        EXPECT_EQ(!control.calls.isEmpty(), c.controlAsked);
        EXPECT_EQ(locks, unlocks) << "the mutex is released on every path";
        EXPECT_EQ(scratchFiles(), QStringList());
        converters.setGridmorph(nullptr);
    }
}

// The sheets are cleaned in memory and joined into the copy written once:
// byte for byte what the clean-ups through files, the heads through an
// append file and the text-mode appends left, for every combination of
// the options the route reads, by both routes and for a comma-separated
// file. The sheets hold every kind of line end, quoted line breaks,
// control characters, a sheet without its last line end and an empty one;
// the names blanks around them and a line break inside.
TEST_F(SpreadsheetRoute, SheetsCleanedInMemoryGiveTheBytesTheFilesGave)
{
    const QString book = at(QStringLiteral("cells.xls"));
    if (!makeWorkbook(book, {{QStringLiteral(" Padded "),
                              {{QStringLiteral("a"), QStringLiteral(" b "), QStringLiteral("")},
                               {QStringLiteral("line\nbreak"), QStringLiteral("q\"uote"), QStringLiteral("x,y")},
                               {QStringLiteral("3"), QStringLiteral(""), QStringLiteral("")}}},
                             {QStringLiteral("Empty"), {}},
                             {QStringLiteral("Third"), {{QStringLiteral("t1")}, {QStringLiteral("t2,t3")}}}}))
        GTEST_SKIP() << "python3-xlwt is not installed";
    // The first sheet has a quoted line break and a control character inside quotes, the second is
    // empty, the third has a lone carriage return, a quote left open and no last line end. The
    // rows of the fourth hold four cells, none and two, so a column crop also meets rows that are
    // too short.
    const QList<QByteArray> controlTexts{
        "a, b ,,\r\n\"multi\nline\",\"x\x01y\"\r\n3,,\n",
        "",
        "lone\rreturn,\"open\nquote\r\r\nno,end",
        "1,2,3,4\n\n5,6\n",
    };
    const QStringList controlNames{QStringLiteral(" o\nne "), QStringLiteral("two"), QStringLiteral("th\nree"),
                                   QStringLiteral("four\r")};
    const QString csv = at(QStringLiteral("plain.csv"));
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Joins the first and third text, so the comma-separated route meets the same awkward
        // content in one file.
        f.write(controlTexts[0] + controlTexts[2]);
    }
    const QString refFolder = at(QStringLiteral("ref"));
    int compared = 0;
    for (const char* route : {"library", "control", "csv"}) {
        // 0 and 1001 lie on either side of the fixed range; 3 is narrower than some of the cells
        // and 25 wider than the short ones.
        for (int pad : {0, 3, 25, 1001}) {
            // An empty string switches the crop off below and is not passed on as a row list. The
            // columns work the same way.
            for (const char* rows : {"", "2-3", "*"}) {
                for (const char* cols : {"", "2", "*"}) {
                    // Two switches in one number: bit 0 is the blank line, bit 1 the sheet name,
                    // so 2 means names only and 3 both.
                    for (int heads = 0; heads < 4; ++heads) {
                        SCOPED_TRACE(::testing::Message() << route << " pad " << pad << " rows '" << rows << "' cols '"
                                                          << cols << "' heads " << heads);
                        CFO.lPadLength = pad;
                        CFO.bExcelUseRowsMaster = *rows != '\0';
                        CFO.sExcelRowsMaster.setData(QString::fromLatin1(rows));
                        CFO.bExcelUseColsMaster = *cols != '\0';
                        CFO.sExcelColsMaster.setData(QString::fromLatin1(cols));
                        CFO.bExcelAddNewLineBetweenSheets = (heads & 1) != 0;
                        CFO.bExcelAddSheetNameBetweenSheets = (heads & 2) != 0;
                        // throughFiles() numbers its steps from 1 on each call. A file left from
                        // the combination before would make a step that wrote nothing look as if
                        // it had.
                        QDir(refFolder).removeRecursively();
                        QDir().mkpath(refFolder);
                        QStringList files;
                        QStringList names;
                        const QString copy = at(QStringLiteral("RTF8.DOC"));
                        bool prepared = false;
                        // The routes are called directly and not through
                        // bPrepareExcelFileForComparing(), so the choice between them cannot send
                        // a combination the other way.
                        if (QLatin1String(route) == QLatin1String("library")) {
                            prepared = converters.bPrepareExcelFileForComparingGMORF_DLL(book, copy, CFO, true,
                                                                                         QStringLiteral("xls"));
                            // The library's sheet files, made again for the files' way.
                            platform::com::FlatLibrary tablion(QStringLiteral("Tablion"));
                            ASSERT_TRUE(tablion.load());
                            const QByteArray target = QFile::encodeName(refFolder + QStringLiteral("/sheet.csv"));
                            tablion.resolve<int (*)(int)>("OptOutputFileMultipleSet")(-1);
                            tablion.resolve<int (*)(const char*)>("OptSheetsSet")("*");
                            tablion.resolve<int (*)(const char*)>("OptInputFileSet")(QFile::encodeName(book));
                            tablion.resolve<int (*)(const char*)>("OptOutputFileSet")(target);
                            // Asks for a file for the sheet named Empty as well; the check for
                            // three files below depends on it, and so does the pairing of files
                            // with names.
                            tablion.resolve<int (*)(int)>("OptCreateFileEvenIfSheetEmptySet")(1);
                            ASSERT_EQ(tablion.resolve<int (*)()>("ConvertFile")(), 0);
                            // One byte longer than the size passed to the library, so the last
                            // byte stays zero and ends the text even when a name fills the other
                            // 1000.
                            QByteArray buffer(1001, '\0');
                            for (int i = 1; i <= tablion.resolve<int (*)()>("FilesJustCreatedCount")(); ++i) {
                                tablion.resolve<int (*)(int, char*, unsigned)>("FilesJustCreated")(i, buffer.data(),
                                                                                                   1000);
                                // The same buffer takes the sheet name next, so the path has to be
                                // copied out first. Paths use the file system's encoding, sheet
                                // names UTF-8.
                                files << QFile::decodeName(buffer.constData());
                                tablion.resolve<int (*)(int, char*, unsigned)>("SheetsJustProcessed")(i, buffer.data(),
                                                                                                      1000);
                                names << QString::fromUtf8(buffer.constData());
                            }
                            ASSERT_EQ(files.size(), 3);
                        } else if (QLatin1String(route) == QLatin1String("control")) {
                            FakeGridmorph control;
                            control.sheetNames = controlNames;
                            control.sheetTexts = controlTexts;
                            converters.setGridmorph(&control);
                            prepared = converters.bPrepareExcelFileForComparingGMORF(book, copy, CFO, true,
                                                                                     QStringLiteral("xls"));
                            converters.setGridmorph(nullptr);
                            // Writes the same texts once more as the input for the reference,
                            // since the files the fake made belong to the route that was just run.
                            for (qsizetype i = 0; i < controlTexts.size(); ++i) {
                                files << refFolder + QStringLiteral("/sheet-%1").arg(i + 1);
                                QFile f(files.last());
                                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                                f.write(controlTexts[i]);
                            }
                            names = controlNames;
                        } else {
                            prepared = converters.bPrepareExcelFileForComparingGMORF_DLL(csv, copy, CFO, true,
                                                                                         QStringLiteral("csv"));
                            // Works on a copy in the reference folder, so plain.csv stays as it is
                            // for the combinations that follow.
                            files << refFolder + QStringLiteral("/copy.csv");
                            ASSERT_TRUE(QFile::copy(csv, files.last()));
                        }
                        ASSERT_TRUE(prepared) << loggedLines().join(QLatin1Char('|')).toStdString();
                        QFile got(copy);
                        ASSERT_TRUE(got.open(QIODevice::ReadOnly));
                        // Comparing as std::string covers the full length, zero bytes included.
                        // The two flags mirror the routes: no heads or joining for the
                        // comma-separated file, and trimmed sheet names for the library only.
                        EXPECT_EQ(got.readAll().toStdString(),
                                  throughFiles(converters, files, names, refFolder, CFO,
                                               QLatin1String(route) != QLatin1String("csv"),
                                               QLatin1String(route) == QLatin1String("library"))
                                      .toStdString());
                        got.close();
                        QFile::remove(copy);
                        ++compared;
                    }
                }
            }
        }
    }
    // 3 routes, 4 widths, 3 row lists, 3 column lists and 4 head settings make 432. A lower count
    // means that a combination was left out.
    EXPECT_EQ(compared, 3 * 4 * 3 * 3 * 4);
    QDir(refFolder).removeRecursively();
    // The reference folder had to go first only to tidy up; the list itself shows plain files, so
    // it proves that no sheet file or copy stayed beside the inputs.
    EXPECT_EQ(filesIn(work()), QStringList({QStringLiteral("cells.xls"), QStringLiteral("plain.csv")}));
    EXPECT_EQ(scratchFiles(), QStringList());
}

} // namespace

#include "tst_spreadsheetroute.moc"
