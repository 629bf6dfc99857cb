// Printing an editor to a PDF file (pages, every line once, margins without
// room), and the default-printer switch against a fake printer list.
#include "kestrane/comparefiles/modprintrtf.h"
#include "kestrane/comparefiles/modsetdefaultprinter.h"
#include "kestrane/comparefiles/printerservice.h"
#include "platform/ui/richedit.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <thread>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts the page objects in the raw file. The lookahead leaves out "/Type /Pages", the nodes of
// the page tree, which would otherwise raise the count. Latin-1 maps every byte to one character,
// so binary streams do not upset the reading. A file that cannot be opened gives -1, which no real
// count can be.
int pdfPages(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(f.readAll());
    return int(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
}

// Each line is unique and has a fixed width, "row0001" for the first, so a test can tell which
// lines were printed and find them with a four-digit pattern. A count of 0 gives an empty text.
QString numberedLines(int count)
{
    QString text;
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("row%1\n").arg(i, 4, 10, QLatin1Char('0'));
    return text;
}

class PrintFixture : public ::testing::Test
{
protected:
    QString pdf(const char* name) const { return dir.filePath(QLatin1String(name)); }
    // Margins are in twips, in the order left, top, right, bottom. A new printer for each call
    // keeps settings from passing between cases, and the fixed Letter size is what the tests base
    // their page arithmetic on.
    modPrintRTF::PrintResult print(RichEdit& editor, const QString& file, int l, int t, int r, int b, int* pages)
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        return modPrintRTF::PrintRTF(editor, printer, l, t, r, b, pages);
    }
    QTemporaryDir dir;
};

// The name serves both as the trace text and as the file name of the PDF; the missing .pdf ending
// does no harm because print() sets the output format itself.
struct PageCase
{
    const char* name;
    int lines;
    int expectedPages; // 0: more than one, counted from the file
};

TEST_F(PrintFixture, PagesFollowTheText)
{
    // An editor without text still prints one page.
    const PageCase cases[] = {
        {"empty editor", 0, 1},
        {"fits one page", 3, 1},
        {"several pages", 400, 0},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        RichEdit editor;
        editor.setFontSize(12);
        editor.setText(numberedLines(c.lines));
        const QString file = pdf(c.name);
        int pages = -1;
        ASSERT_EQ(print(editor, file, 720, 720, 720, 720, &pages), modPrintRTF::PrintResult::Printed);
        // Checks the count reported by PrintRTF against the pages really in the file, so neither
        // can drift alone.
        EXPECT_EQ(pdfPages(file), pages);
        // For the long text only a lower bound is tested, since the exact number of pages depends
        // on the metrics of the installed font.
        if (c.expectedPages)
            EXPECT_EQ(pages, c.expectedPages);
        else
            EXPECT_GT(pages, 3);
    }
}

TEST_F(PrintFixture, EveryLinePrintedOnceWhateverTheSelection)
{
    // The check needs an outside tool to read words back from the PDF; without it the test is
    // skipped, not failed.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext not installed";
    RichEdit editor;
    editor.setFontSize(12);
    editor.setText(numberedLines(300));
    editor.setSelStart(0);
    // Seven characters cover just "row0001", so a printout limited to the selection would show a
    // single row.
    editor.setSelLength(7); // a selection does not limit the printout
    const QString file = pdf("lines.pdf");
    int pages = 0;
    ASSERT_EQ(print(editor, file, 720, 1440, 720, 1440, &pages), modPrintRTF::PrintResult::Printed);
    // Words with their boxes; text the page clips away stays in the file,
    // so only words wholly inside the margins count as printed.
    QProcess p;
    // With -bbox the tool writes each word with its box, and the final dash sends the result to
    // standard output.
    p.start(pdftotext, {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // Captures the upper edge, the lower edge and the row number; the horizontal edges are matched
    // but not used.
    const QRegularExpression word(QStringLiteral(
        "<word xMin=\"[\\d.]+\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">row(\\d{4})</word>"));
    // A twip is a twentieth of a point, so 1440 twips are 72 points; the boxes are measured in
    // points from the top of the page.
    const double top = 72.0;            // 1440 twips
    const double bottom = 792.0 - 72.0; // letter height less 1440 twips
    QList<int> rows;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        // Half a point of slack absorbs rounding. A line cut at the foot of one page and repeated
        // on the next counts only where it is whole.
        if (m.captured(1).toDouble() >= top - 0.5 && m.captured(2).toDouble() <= bottom + 0.5)
            rows << m.captured(3).toInt();
    }
    // Fatal on purpose: the loop below indexes 300 entries. Size and order together prove that no
    // row is missing, doubled or out of place.
    ASSERT_EQ(rows.size(), 300);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(rows[i], i + 1);
    EXPECT_EQ(int(text.count(QStringLiteral("<page "))), pages);
}

TEST_F(PrintFixture, MarginsWithoutRoomEndTheJobInsteadOfPrintingBlankPages)
{
    // Letter is 12240 by 15840 twips. The first row leaves 15840 - 15800 = 40 twips of height, or
    // 2 points; in the second, 720 + 16000 exceeds the height; in the third, 9000 + 9000 exceeds
    // the width.
    const std::array<int, 4> margins[] = {
        {720, 7900, 720, 7900}, // less than a line between top and bottom
        {720, 720, 720, 16000}, // bottom margin past the top one
        {9000, 720, 9000, 720}, // left and right cross
    };
    for (const auto& m : margins) {
        RichEdit editor;
        editor.setText(numberedLines(20));
        // Starts at -1 so that the 0 checked below must have been written by PrintRTF, even though
        // no page came out.
        int pages = -1;
        EXPECT_EQ(print(editor, pdf("none.pdf"), m[0], m[1], m[2], m[3], &pages), modPrintRTF::PrintResult::NoRoom);
        EXPECT_EQ(pages, 0);
    }
}

// A printer list the test controls, recording every switch.
class FakePrinters : public PrinterService
{
public:
    QStringList names;
    QString current;
    QStringList switches;
    bool refuse = false;
    QStringList printerNames() override { return names; }
    QString defaultPrinter() override { return current; }
    // Notes the request before deciding, so refused attempts are recorded too. It takes any name
    // without looking at the list; turning away an unknown printer is left to the code under test.
    bool setDefaultPrinter(const QString& name) override
    {
        switches << name;
        if (refuse)
            return false;
        current = name;
        return true;
    }
};

struct SwitchCase
{
    const char* name;
    const char* before; // default before the command
    const char* chosen; // printer picked in the dialog
    bool added;         // the chosen printer is added after the list was read
    const char* during; // default while printing
    const char* after;  // default after the command
};

TEST(DefaultPrinterSwitch, ThePreviousDefaultComesBackOnEveryPath)
{
    // In the last row "Ghost" joins the service only after the list was read, so the switch does
    // not take place and the default stays "Office" while printing. The third row expects an empty
    // default to come back as empty.
    const SwitchCase cases[] = {
        {"another printer picked", "Office", "PDF", false, "PDF", "Office"},
        {"the default picked", "Office", "Office", false, "Office", "Office"},
        {"no default before", "", "PDF", false, "PDF", ""},
        {"printer unknown to the list", "Office", "Ghost", true, "Office", "Office"},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto fake = std::make_shared<FakePrinters>();
        fake->names = {QStringLiteral("Office"), QStringLiteral("PDF")};
        fake->current = QLatin1String(c.before);
        // The test keeps its own shared pointer, so it can still look at the fake after the guard
        // is gone.
        modSetDefaultPrinter::setPrinterService(fake);
        {
            // Restores the earlier default when it is destroyed; the inner braces make that happen
            // before the last check of the case.
            DefaultPrinterSwitch guard;
            EXPECT_EQ(modSetDefaultPrinter::msDefaultPrinterName(), QLatin1String(c.before));
            if (c.added)
                fake->names << QLatin1String(c.chosen);
            modSetDefaultPrinter::SetTheDefaultPrinter(QLatin1String(c.chosen));
            EXPECT_EQ(fake->current, QLatin1String(c.during));
        }
        EXPECT_EQ(fake->current, QLatin1String(c.after));
    }
    // The service is global to the module, so the fake is taken out again for the tests that
    // follow.
    modSetDefaultPrinter::setPrinterService(nullptr);
}

TEST(DefaultPrinterSwitch, ARefusedSwitchLeavesTheDefaultAndAnErrorPathRestores)
{
    auto fake = std::make_shared<FakePrinters>();
    fake->names = {QStringLiteral("Office"), QStringLiteral("PDF")};
    fake->current = QStringLiteral("Office");
    modSetDefaultPrinter::setPrinterService(fake);
    // Set before the guard is built, so the switch and whatever the guard does at its end both
    // meet a printer system that refuses.
    fake->refuse = true;
    {
        DefaultPrinterSwitch guard;
        EXPECT_FALSE(modSetDefaultPrinter::SetTheDefaultPrinter(QStringLiteral("PDF")));
    }
    EXPECT_EQ(fake->current, QStringLiteral("Office"));
    fake->refuse = false;
    try {
        DefaultPrinterSwitch guard;
        modSetDefaultPrinter::SetTheDefaultPrinter(QStringLiteral("PDF"));
        // Unwinding destroys the guard before the handler is entered, so the default is already
        // back when the test goes on.
        throw std::runtime_error("printer gone");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(fake->current, QStringLiteral("Office"));
    modSetDefaultPrinter::setPrinterService(nullptr);
}

// A private CUPS server with two file queues, for as long as the object
// lives; nothing outside its folder is touched.
class PrivateCupsd
{
public:
    // Each step that fails leaves m_ready false, and the test then skips; only a server that
    // answers and has both queues counts as ready.
    PrivateCupsd()
    {
        const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin")});
        m_lpadmin = QStandardPaths::findExecutable(QStringLiteral("lpadmin"), {QStringLiteral("/usr/sbin")});
        if (cupsd.isEmpty() || m_lpadmin.isEmpty() || !m_dir.isValid())
            return;
        // The folders named by the two configuration files must exist before the server starts;
        // home is for the client side.
        for (const char* sub : {"etc", "run", "spool", "cache", "state", "log", "tmp", "home"})
            QDir(m_dir.path()).mkpath(QLatin1String(sub));
        const QString d = m_dir.path();
        // Listens on a socket file in the private folder and on no network port. The path must
        // stay the same as the one socket() returns.
        write(QStringLiteral("etc/cupsd.conf"),
              QStringLiteral("Listen %1/run/cups.sock\nBrowsing No\n<Policy default>\n<Limit All>\nOrder allow,deny\n"
                             "Allow all\n</Limit>\n</Policy>\n<Location />\nOrder allow,deny\nAllow all\n</Location>\n")
                  .arg(d));
        // FileDevice Yes is needed for the queues made below, whose device is a file: address;
        // every folder is moved under the private one.
        write(QStringLiteral("etc/cups-files.conf"),
              QStringLiteral("ServerRoot %1/etc\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\n"
                             "TempDir %1/tmp\nAccessLog %1/log/access_log\nErrorLog %1/log/error_log\n"
                             "PageLog %1/log/page_log\nFileDevice Yes\n")
                  .arg(d));
        // The -f option keeps the server in the foreground, so it remains the child of this
        // process and can be ended through m_server.
        m_server.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), d + QStringLiteral("/etc/cupsd.conf"),
                               QStringLiteral("-s"), d + QStringLiteral("/etc/cups-files.conf")});
        if (!m_server.waitForStarted(5000))
            return;
        // A started process does not mean a listening one: wait up to 50 times 100 ms, about 5
        // seconds, for the socket to appear.
        for (int i = 0; i < 50 && !QFile::exists(socket()); ++i)
            QThread::msleep(100);
        // The chain stops at the first failure, and its order matters: OFFICE has to exist before
        // -d can make it the default. After -p, -E enables the queue and lets it accept jobs.
        m_ready = QFile::exists(socket())
                  && admin({QStringLiteral("-p"), QStringLiteral("OFFICE"), QStringLiteral("-E"), QStringLiteral("-v"),
                            QStringLiteral("file:///dev/null")})
                  && admin({QStringLiteral("-p"), QStringLiteral("PDFQ"), QStringLiteral("-E"), QStringLiteral("-v"),
                            QStringLiteral("file:///dev/null")})
                  && admin({QStringLiteral("-d"), QStringLiteral("OFFICE")});
    }
    // Asks the server to end and kills it only after 5 seconds. This runs before the members are
    // destroyed, so the server is stopped before its folder is deleted.
    ~PrivateCupsd()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(5000))
                m_server.kill();
        }
    }
    bool ready() const { return m_ready; }
    QString socket() const { return m_dir.filePath(QStringLiteral("run/cups.sock")); }
    QString home() const { return m_dir.filePath(QStringLiteral("home")); }

private:
    void write(const QString& name, const QString& text)
    {
        QFile f(m_dir.filePath(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(text.toUtf8());
    }
    // Only the child process gets the changed environment, which points lpadmin at the private
    // server. A timeout counts as failure, just like an exit code other than 0.
    bool admin(const QStringList& args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), socket());
        env.insert(QStringLiteral("HOME"), home());
        p.setProcessEnvironment(env);
        p.start(m_lpadmin, args);
        return p.waitForFinished(10000) && p.exitCode() == 0;
    }
    QTemporaryDir m_dir;
    QString m_lpadmin;
    QProcess m_server;
    bool m_ready = false;
};

// The client library keeps its server and home folder per thread, read
// from the environment when a thread first asks: a thread of its own sees
// the private server and a home folder of the test's.
TEST(DefaultPrinterSwitch, ThroughAPrivateCupsServer)
{
    // Declared first so that the server outlives the client thread, which is joined well before
    // the end of the test.
    PrivateCupsd cupsd;
    if (!cupsd.ready())
        GTEST_SKIP() << "no private CUPS server could start here";
    // qgetenv gives a null array for a variable that is not set, as distinct from an empty one;
    // the restoring loop relies on that difference.
    const QByteArray oldServer = qgetenv("CUPS_SERVER");
    const QByteArray oldHome = qgetenv("HOME");
    // Both variables must be in place before the thread starts, because the library reads them on
    // that thread's first request.
    qputenv("CUPS_SERVER", cupsd.socket().toUtf8());
    qputenv("HOME", cupsd.home().toUtf8());
    // Written only by the client thread and read here only after join(), so no lock is needed.
    QStringList names;
    QString before, during, after;
    bool switched = false;
    std::thread client([&] {
        auto cups = std::make_shared<CupsPrinterService>();
        names = cups->printerNames();
        before = cups->defaultPrinter();
        modSetDefaultPrinter::setPrinterService(cups);
        {
            // The inner scope ends the guard while the thread still runs, so its restoring request
            // goes to the private server and after sees the outcome.
            DefaultPrinterSwitch guard;
            switched = modSetDefaultPrinter::SetTheDefaultPrinter(QStringLiteral("PDFQ"));
            during = cups->defaultPrinter();
        }
        after = cups->defaultPrinter();
        // Taken out inside the thread, so the module does not keep this service once its thread
        // has ended.
        modSetDefaultPrinter::setPrinterService(nullptr);
    });
    // The environment belongs to the whole process; it is put back only when the thread can no
    // longer read it.
    client.join();
    for (const auto& [name, value] : {std::pair{"CUPS_SERVER", oldServer}, std::pair{"HOME", oldHome}}) {
        // A variable that was not set before is removed again instead of being left as an empty
        // string.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("OFFICE"), QStringLiteral("PDFQ")}));
    EXPECT_EQ(before, QStringLiteral("OFFICE"));
    EXPECT_TRUE(switched);
    EXPECT_EQ(during, QStringLiteral("PDFQ"));
    EXPECT_EQ(after, QStringLiteral("OFFICE"));
}

} // namespace
