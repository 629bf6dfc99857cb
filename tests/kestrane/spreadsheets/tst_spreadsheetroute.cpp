// The spreadsheet preparation of the loading code with the real Tablion and
// Fieldsmith: the text one workbook becomes, the clean-ups, the choice
// between the library and the control route, the conversion mutex hooks,
// and that no sheet or scratch file outlives a call.
#include "workbooks.h"

#include "privatefolders.h"

#include "kestrane/common/globals.h"
#include "kestrane/documents/clscomparefileoptions.h"
#include "kestrane/documents/componentconverters.h"
#include "platform/core/folders.h"
#include "platform/core/runfiles.h"
#include "platform/core/ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    bool installed = true;
    int result = 0;
    QStringList sheetNames{QStringLiteral("S1"), QStringLiteral("S2")};
    QString pw, pwTw;
    QStringList calls;
    QStringList files;

    int filesCount() const { return int(files.size()); }
    Q_INVOKABLE bool ExcelIsInstalled() { return installed; }
    Q_INVOKABLE int OpenXLSSaveAs(const QString& source, QString& sheets, const QString& target, int type,
                                  bool formulas)
    {
        calls << QStringLiteral("%1|%2|%3|%4").arg(QFileInfo(source).fileName(), sheets).arg(type).arg(formulas);
        files.clear();
        for (const QString& s : sheetNames) {
            const QString f = sheetNames.size() == 1 ? target : target + QLatin1Char('-') + s;
            QFile out(f);
            out.open(QIODevice::WriteOnly);
            out.write(s.toUtf8() + ",1\n");
            files << f;
        }
        return result;
    }
    Q_INVOKABLE QString FilesJustCreated(int i) const { return files.value(i - 1); }
    Q_INVOKABLE QString SheetsJustProcessed(int i) const { return sheetNames.value(i - 1); }
};

class SpreadsheetRoute : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_root = makePrivateFolders({"work"}); }
    static void TearDownTestSuite() { s_root.reset(); }

    void SetUp() override
    {
        qputenv("KESTRANE_LIBRARY_PATH", KESTRANE_BIN_DIR);
        CFO.LoadStateFromFile(s_root->filePath(QStringLiteral("none.ini")));
        gbBatchMode = false;
        gbShowMessageBoxes = true;
        gsLogFile = s_root->filePath(QStringLiteral("run.log"));
        QFile::remove(gsLogFile);
        platform::ui::setHandler([this](const platform::ui::Request& r) {
            messages << r.text;
            return platform::ui::Reply{};
        });
        QDir(work()).removeRecursively();
        QDir().mkpath(work());
        CFO.sExcelSheetNumberMaster.setData(QStringLiteral("*"));
        CFO.sExcelSheetNumberSource.setData(QStringLiteral("*"));
        CFO.lPadLength = 0;
        converters.lockConversion = [this] {
            ++locks;
            return lockAnswer;
        };
        converters.unlockConversion = [this] { ++unlocks; };
    }
    void TearDown() override
    {
        platform::ui::setHandler({});
        gsLogFile.clear();
    }
    // The lines the route logged since the last call (each may hold line
    // breaks of its own).
    static QStringList loggedLines()
    {
        QStringList lines = text(gsLogFile).split(QStringLiteral("\r\n"));
        QFile::remove(gsLogFile);
        lines.removeAll(QString());
        return lines;
    }

    static QString work() { return s_root->filePath(QStringLiteral("work")); }
    static QString at(const QString& name) { return work() + QLatin1Char('/') + name; }
    static QString text(const QString& path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }
    static QStringList filesIn(const QString& folder, const QStringList& except = {})
    {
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

    QString threeSheets()
    {
        const QString p = at(QStringLiteral("three.xls"));
        if (!makeWorkbook(p, {{QStringLiteral("Alpha"), {{QStringLiteral("a1"), QStringLiteral("b1")}}},
                              {QStringLiteral("Beta"), {{QStringLiteral("a2")}}},
                              {QStringLiteral("Gamma"), {{QStringLiteral("a3")}, {QStringLiteral("x3")}}}}))
            return {};
        return p;
    }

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
        EXPECT_EQ(filesIn(work()), QStringList({QStringLiteral("RTF1.DOC"), QStringLiteral("three.xls")}));
        EXPECT_EQ(scratchFiles(), QStringList());
        QFile::remove(copy);
    }
    EXPECT_EQ(messages, QStringList());
    EXPECT_EQ(locks, 3);
    EXPECT_EQ(unlocks, 3);
}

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
        CFO.bExcelUseRowsSource = !c.rows.isEmpty();
        CFO.sExcelRowsSource.setData(c.rows);
        const QString copy = at(QStringLiteral("RTF4.DOC"));
        EXPECT_FALSE(converters.bPrepareExcelFileForComparing(c.file, copy, CFO, false, QStringLiteral("xls")));
        EXPECT_EQ(loggedLines(), c.expected);
        EXPECT_EQ(converters.failureReason(), c.reason);
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_EQ(filesIn(work(), {QStringLiteral("RTF4.DOC")}),
                  QStringList({QStringLiteral("damaged.xls"), QStringLiteral("three.xls")}));
        EXPECT_EQ(scratchFiles(), QStringList());
    }
    EXPECT_EQ(locks, unlocks);

    // A wait given up converts nothing and releases nothing.
    lockAnswer = false;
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
        if (c.controlCalled) {
            EXPECT_EQ(control.calls.first(), QFileInfo(c.file).fileName() + QStringLiteral("|*|6|0"));
        }
        EXPECT_EQ(filesIn(work(), {QStringLiteral("RTF6.DOC")}),
                  QStringList({QStringLiteral("in.csv"), QStringLiteral("new.xlsx"), QStringLiteral("renamed.xls"),
                               QStringLiteral("three.xls")}));
        EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
        QFile::remove(copy);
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
    auto libraryReason = [&head](const QString& file) {
        return QStringList{head + QStringLiteral("\n\n") + file,
                           QStringLiteral("LoadFileIntoEditor(): Incorrect input file type\n\n") + file};
    };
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

} // namespace

#include "tst_spreadsheetroute.moc"
