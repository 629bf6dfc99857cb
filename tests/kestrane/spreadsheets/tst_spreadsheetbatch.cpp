// Spreadsheets compared in batch runs of the real program, by the library
// route and by the control route over LibreOffice: the change list, the
// exit count, damaged and missing workbooks, and that the private
// temporary folder is empty afterwards.
#include "workbooks.h"

#include "../app/tst_batchfixture.h"

#include "platform/core/ini.h"

#include <QStandardPaths>

using spreadsheettest::makeWorkbook;

namespace {

// Runs the program as a separate process on small inputs and judges it by its exit status, its
// report or log, and the files left behind. A test writes its inputs under path(), sets options in
// the INI file before run(), and reads the results back with changeList() or logText(). The INI
// file and the inputs stay in place between runs of one test, so a loop over routes has to set its
// option again on each pass.
class SpreadsheetBatch : public BatchProcessTest
{
protected:
    // Two workbooks that differ in one cell of their second sheet.
    bool makePair()
    {
        auto book = [](const QString& cell) {
            return std::vector<spreadsheettest::Sheet>{
                {QStringLiteral("First"),
                 {{QStringLiteral("id"), QStringLiteral("name")}, {QStringLiteral("1"), QStringLiteral("apple")}}},
                {QStringLiteral("Second"),
                 {{QStringLiteral("key"), QStringLiteral("value")},
                  {QStringLiteral("x"), cell},
                  {QStringLiteral("y"), QStringLiteral("same")}}}};
        };
        // The second book is not tried if the first fails. Callers take false to mean that the
        // Python module for writing workbooks is absent, and skip.
        return makeWorkbook(path(QStringLiteral("a.xls")), book(QStringLiteral("old")))
               && makeWorkbook(path(QStringLiteral("b.xls")), book(QStringLiteral("new")));
    }
    // A failed ASSERT in here leaves only this helper, not the calling test. The file is closed
    // when f goes out of scope, so the bytes are on disk before the program starts.
    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The program is another process and sees the value only through this file, so the call has to
    // come before run().
    void setOption(const QString& key, const QString& value) const
    {
        platform::ini::writeString(path(QStringLiteral("Kestrane.INI")), QStringLiteral("1_CompareFile"), key, value);
    }
    // The report's lines from its first change on.
    QStringList changeList(const QString& report) const
    {
        const QString text = QString::fromUtf8(readBytes(path(report)));
        // Whatever stands ahead of the first marker is dropped, so tests do not depend on the
        // report's heading.
        const qsizetype at = text.indexOf(QLatin1String("^^^^^^^^"));
        // Without a marker the list is empty and fails against any expected change. The split
        // keeps empty parts, so a line break at the end of the report would add an extra element.
        return at < 0 ? QStringList() : text.mid(at).split(QStringLiteral("\r\n"));
    }
    QString logText() const { return QString::fromUtf8(readBytes(path(QStringLiteral("run.log")))); }
};

// Both routes must find the same change at the same line and differ only in the quotes. The value
// field is 25 wide either way: 20 spaces and the 5 characters of "old" with its quotes, or 22
// spaces and 3 characters without them.
TEST_F(SpreadsheetBatch, WorkbooksDifferingInTheSecondSheetByBothRoutes)
{
    if (!makePair())
        GTEST_SKIP() << "python3-xlwt is not installed";
    struct Case
    {
        const char* route;
        const char* quick;
        QString master;
        QString source;
    };
    const Case cases[] = {
        {"library", "TRUE", QStringLiteral("                          \"x\",                    \"old\""),
         QStringLiteral("                          \"x\",                    \"new\"")},
        {"control", "FALSE", QStringLiteral("                            x,                      old"),
         QStringLiteral("                            x,                      new")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        // A missing office fails the test instead of skipping it, but the failure is not fatal, so
        // the library case still counts.
        if (QString::fromLatin1(c.quick) == QLatin1String("FALSE")
            && QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()) {
            ADD_FAILURE() << "LibreOffice is needed for the control route";
            continue;
        }
        // TRUE selects the library route and FALSE the control route.
        setOption(QStringLiteral("bExcelQuickTextExtraction"), QString::fromLatin1(c.quick));
        // Each route has its own report name, so a report left by the first cannot pass for the
        // second's.
        const QString report = QStringLiteral("r_%1.txt").arg(QLatin1String(c.route));
        const Run r = run({QStringLiteral("/M"), QStringLiteral("%H/a.xls"), QStringLiteral("/S"),
                           QStringLiteral("%H/b.xls"), QStringLiteral("/T"), QStringLiteral("%H/") + report,
                           QStringLiteral("/R2"), QStringLiteral("/Y"), QStringLiteral("*"), QStringLiteral("/Z"),
                           QStringLiteral("*"), QStringLiteral("/X"), QStringLiteral("/G")});
        // The status is the number of changes, here one.
        EXPECT_EQ(r.status, 1) << r.errors.toStdString();
        // The whole tail of the report is compared, so a second change or a stray line fails as
        // well.
        EXPECT_EQ(changeList(report),
                  QStringList({QStringLiteral("^^^^^^^^ [1] Change at line (7) ^^^^^^^^"), QStringLiteral("  Master"),
                               c.master, QStringLiteral("  Source"), c.source}));
        // Checked inside the loop, so that the trace names the route that left something behind.
        EXPECT_EQ(leftoverFiles(), QStringList());
    }
}

TEST_F(SpreadsheetBatch, CsvFilesCompareAfterPadding)
{
    write(QStringLiteral("a.csv"), "name,count\nbolts,12\n");
    write(QStringLiteral("b.csv"), "name,count\nbolts,13\n");
    const Run r = run({QStringLiteral("/M"), QStringLiteral("%H/a.csv"), QStringLiteral("/S"),
                       QStringLiteral("%H/b.csv"), QStringLiteral("/T"), QStringLiteral("%H/r.txt"),
                       QStringLiteral("/R2"), QStringLiteral("/X"), QStringLiteral("/G")});
    EXPECT_EQ(r.status, 1) << r.errors.toStdString();
    EXPECT_EQ(changeList(QStringLiteral("r.txt")),
              QStringList({QStringLiteral("^^^^^^^^ [1] Change at line (2) ^^^^^^^^"), QStringLiteral("  Master"),
                           QStringLiteral("                        bolts,                       12"),
                           QStringLiteral("  Source"),
                           QStringLiteral("                        bolts,                       13")}));
    EXPECT_EQ(leftoverFiles(), QStringList());
}

// Each bad file is the Master against a sound b.xls, so the failure can come only from the Master
// side. The status must be 255 and not a change count, and the temporary folder must be empty
// after a failed conversion too.
TEST_F(SpreadsheetBatch, DamagedOrMissingWorkbookEndsWith255AndTheMessageInTheLog)
{
    // The pair is needed for more than the Source side: damaged.xls and offset.xls are both made
    // from a.xls.
    if (!makePair())
        GTEST_SKIP() << "python3-xlwt is not installed";
    // The start of the file is genuine, so it can be recognised as a workbook before the cut is
    // met.
    write(QStringLiteral("damaged.xls"), readBytes(path(QStringLiteral("a.xls"))).left(3000));
    // Left uninitialized because the loop below sets every byte.
    QByteArray noise(3000, Qt::Uninitialized);
    // A fixed seed gives the same noise in every run. The arithmetic is unsigned and wraps at 32
    // bits.
    quint32 seed = 777;
    for (char& c : noise) {
        seed = seed * 1103515245u + 12345u;
        // Bits 16 to 23 are used because the low bits of such a generator repeat quickly; the
        // lowest one merely alternates.
        c = char(seed >> 16);
    }
    write(QStringLiteral("garbage.xls"), noise);
    // The second sheet's offset pointing at the workbook's own BOF: read
    // before as a workbook whose second sheet was empty, its rows then
    // listed as additions. The offset is the 4 bytes 8 before the sheet's
    // name in its BOUNDSHEET record.
    QByteArray offset = readBytes(path(QStringLiteral("a.xls")));
    const qsizetype name = offset.indexOf("Second");
    // Covers a name that was not found, where indexOf gives -1, and keeps the position used below
    // from being negative.
    ASSERT_GT(name, 8);
    // Four bytes replace four, so the file keeps its length and every other offset in it still
    // holds.
    offset.replace(name - 8, 4, QByteArray(4, '\0'));
    write(QStringLiteral("offset.xls"), offset);
    struct Case
    {
        QString file;
        // Text the log must contain; other text around it is allowed.
        QString logged;
        bool libraryOnly = false; // the office's own reader finds its sheets another way
    };
    // A conversion failure names the file's full path after an empty line. The missing file is
    // never written and is turned away with a message of its own.
    const Case cases[] = {
        {QStringLiteral("damaged.xls"), QStringLiteral("LoadFileIntoEditor(): Unable to convert spreadsheet.\n\n")
                                            + path(QStringLiteral("damaged.xls"))},
        {QStringLiteral("garbage.xls"), QStringLiteral("LoadFileIntoEditor(): Unable to convert spreadsheet.\n\n")
                                            + path(QStringLiteral("garbage.xls"))},
        {QStringLiteral("offset.xls"),
         QStringLiteral("LoadFileIntoEditor(): Unable to convert spreadsheet.\n\n")
             + path(QStringLiteral("offset.xls")),
         true},
        {QStringLiteral("missing.xls"), QStringLiteral("Invalid Master file specified")},
    };
    // By the library and by the control over the office alike.
    for (const char* quick : {"TRUE", "FALSE"}) {
        if (QLatin1String(quick) == QLatin1String("FALSE")
            && QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()) {
            ADD_FAILURE() << "LibreOffice is needed for the control route";
            continue;
        }
        setOption(QStringLiteral("bExcelQuickTextExtraction"), QString::fromLatin1(quick));
        for (const Case& c : cases) {
            // The zeroed offset is expected to fail only in the library's reader, so the control
            // pass leaves it out.
            if (c.libraryOnly && QLatin1String(quick) == QLatin1String("FALSE"))
                continue;
            SCOPED_TRACE(c.file.toStdString() + " quick " + quick);
            // The same file names come round again on the second pass, so a message logged for
            // damaged.xls by the library would otherwise satisfy the control run.
            QFile::remove(path(QStringLiteral("run.log")));
            const Run r = run({QStringLiteral("/M"), QStringLiteral("%H/") + c.file, QStringLiteral("/S"),
                               QStringLiteral("%H/b.xls"), QStringLiteral("/T"), QStringLiteral("%H/r.txt"),
                               QStringLiteral("/R2"), QStringLiteral("/L"), QStringLiteral("%H/run.log"),
                               QStringLiteral("/X"), QStringLiteral("/G")});
            EXPECT_EQ(r.status, 255);
            EXPECT_TRUE(logText().contains(c.logged)) << logText().toStdString();
            EXPECT_EQ(leftoverFiles(), QStringList());
        }
    }
}

// Files only the run reads back are written without a sync and without a
// copy renamed into place, and each sheet's text once: a workbook of more
// sheets costs no more syncs or renames, and only a few more opened files
// for each further sheet (the sheet file made, then read once). Counted by
// strace for workbooks of 10 and of 40 sheets on each side.
TEST_F(SpreadsheetBatch, MoreSheetsCostNoSyncsNoRenamesAndAFewOpensEach)
{
    // Tracing a trivial command shows both that strace exists and that it is allowed to trace
    // here. The exit code means something only after a normal exit, so that is tested first.
    QProcess probe;
    probe.start(QStringLiteral("strace"), {QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("true")});
    if (!probe.waitForFinished(20000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        GTEST_SKIP() << "strace is not installed or may not trace here";
    auto book = [](int sheets, const QString& changed) {
        std::vector<spreadsheettest::Sheet> out;
        // Only the middle sheet changes, S5 of 10 or S20 of 40, so either size gives one change
        // and exit status 1.
        for (int s = 0; s < sheets; ++s)
            out.push_back({QStringLiteral("S%1").arg(s),
                           {{QStringLiteral("row"), s == sheets / 2 ? changed : QStringLiteral("same")},
                            {QStringLiteral("id"), QString::number(s)}}});
        return out;
    };
    struct Counts
    {
        // A negative syncs marks workbooks that could not be made.
        long syncs = 0, renames = 0, opens = 0;
    };
    auto countsFor = [&](int sheets) -> Counts {
        const QString a = QStringLiteral("a%1.xls").arg(sheets);
        const QString b = QStringLiteral("b%1.xls").arg(sheets);
        if (!makeWorkbook(path(a), book(sheets, QStringLiteral("old")))
            || !makeWorkbook(path(b), book(sheets, QStringLiteral("new"))))
            return {-1, -1, -1};
        const QString trace = path(QStringLiteral("strace%1.txt").arg(sheets));
        QProcess process;
        // strace has to be the process started, so run() is not used; its environment and folder
        // are set by hand and the arguments are full paths.
        process.setProcessEnvironment(programEnvironment());
        process.setWorkingDirectory(home());
        // Child processes and threads are followed, and calls are summed per name instead of
        // listed. Only the calls counted below are traced.
        process.start(QStringLiteral("strace"),
                      {QStringLiteral("-f"),
                       QStringLiteral("-c"),
                       QStringLiteral("-o"),
                       trace,
                       QStringLiteral("-e"),
                       QStringLiteral("trace=fsync,fdatasync,rename,renameat,renameat2,openat"),
                       QStringLiteral(KESTRANE_BIN_DIR "/kestrane"),
                       QStringLiteral("/M"),
                       path(a),
                       QStringLiteral("/S"),
                       path(b),
                       QStringLiteral("/T"),
                       path(QStringLiteral("r.txt")),
                       QStringLiteral("/R2"),
                       QStringLiteral("/Y"),
                       QStringLiteral("*"),
                       QStringLiteral("/Z"),
                       QStringLiteral("*"),
                       QStringLiteral("/X"),
                       QStringLiteral("/G")});
        EXPECT_TRUE(process.waitForFinished(120000));
        // strace passes on the exit status of the program it ran, so this is still the change
        // count.
        EXPECT_EQ(process.exitCode(), 1) << process.readAllStandardError().toStdString();
        Counts c;
        // The summary's rows: "% time  seconds  usecs/call  calls  [errors]  syscall".
        for (const QString& line : QString::fromUtf8(readBytes(trace)).split(QLatin1Char('\n'))) {
            const QStringList cells = line.simplified().split(QLatin1Char(' '));
            // The errors column is blank for a call that never failed, so a row has five or six
            // cells. The call count is the fourth cell in both forms and the name is the last:
            // "12.50 0.000100 5 20 2 openat" gives 20 for openat. Heading, ruler and total rows
            // match none of the names.
            if (cells.size() < 5)
                continue;
            const long calls = cells[3].toLong();
            const QString name = cells.last();
            if (name == QLatin1String("fsync") || name == QLatin1String("fdatasync"))
                c.syncs += calls;
            else if (name.startsWith(QLatin1String("rename")))
                c.renames += calls;
            else if (name == QLatin1String("openat"))
                c.opens += calls;
        }
        return c;
    };
    const Counts few = countsFor(10);
    if (few.syncs < 0)
        GTEST_SKIP() << "python3-xlwt is not installed";
    const Counts many = countsFor(40);
    // Without this, a trace that recorded nothing would meet all the limits below.
    EXPECT_GT(few.opens, 0) << "strace counted nothing";
    // Compared with the smaller run and not with zero, so a fixed number of syncs per run is
    // allowed while growth with the sheets is not.
    EXPECT_LE(many.syncs, few.syncs);
    EXPECT_LE(many.renames, few.renames);
    // Both sides: 60 further sheets.
    EXPECT_LE(many.opens - few.opens, 3 * 60) << few.opens << " opens for 10 sheets, " << many.opens << " for 40";
    EXPECT_EQ(leftoverFiles(), QStringList());
}

} // namespace
