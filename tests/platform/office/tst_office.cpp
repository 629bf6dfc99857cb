// The word processor over LibreOffice: conversions between the document
// formats, passwords, failures, and that no process or profile outlives
// its application object.
#include "officetesthelpers.h"

#include "platform/com/com.h"
#include "platform/office/lowordapplication.h"
#include "platform/office/officeerrors.h"
#include "scopedenv.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::com::AutomationError;
using namespace platform::office;
using namespace officetest;

namespace {

// Shared ground for the tests that drive a real office process. GoogleTest builds a new fixture
// for each test, so every test gets its own empty m_dir and no file of one test can reach another.
// The static helpers hold no state; an application object is made by the test itself and, where
// its end is checked, handed over to expectGone.
class OfficeTest : public ::testing::Test
{
protected:
    // A skip or a failed assertion here keeps the test body from running, so the tests may rely on
    // an installed office and a usable folder.
    void SetUp() override
    {
        if (!officeInstalled())
            GTEST_SKIP() << "LibreOffice is not installed";
        ASSERT_TRUE(m_dir.isValid());
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Fills in the file and the password and leaves the other arguments at their defaults. With no
    // password given the field holds a null string.
    static WordOpenArguments openArgs(const QString& file, const QString& password = QString())
    {
        WordOpenArguments a;
        a.fileName = file;
        a.passwordDocument = password;
        return a;
    }

    // The format is a number of the word processor's own list. The tests use 0 for .doc, 2 for
    // text, 6 for rich text, 12 for .docx and 23 for .odt.
    static WordSaveAsArguments saveArgs(const QString& file, int format, const QString& password = QString())
    {
        WordSaveAsArguments a;
        a.fileName = file;
        a.fileFormat = format;
        a.password = password;
        return a;
    }

    // Opens, saves and closes in that order, each step working on the active document the one
    // before left. An error in a step leaves as an exception and skips the rest, so callers that
    // expect trouble wrap the call in errorOf. The password opens the source only; the target is
    // saved without one.
    static void convert(WordApplication& app, const QString& source, const QString& target, int format,
                        const QString& password = QString())
    {
        app.documentsOpen(openArgs(source, password));
        app.activeDocumentSaveAs(saveArgs(target, format));
        app.activeDocumentClose(false);
    }

    // A zip archive holding one stored (uncompressed) entry.
    static QByteArray storedZip(const QByteArray& name, const QByteArray& data)
    {
        // Bitwise CRC-32 as zip wants it: start from all ones, work from the low bit up, invert at
        // the end. The term 0u - (crc & 1u) is all ones when the low bit is set and zero
        // otherwise, so the constant is mixed in only for a set bit, without a branch.
        quint32 crc = 0xFFFFFFFFu;
        for (char byte : data) {
            crc ^= quint8(byte);
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        crc = ~crc;
        // Writes a number with its lowest byte first, as zip headers need: le(0x04034b50, 4) gives
        // 50 4B 03 04, the "PK" mark that starts an entry.
        const auto le = [](quint32 v, int bytes) {
            QByteArray out;
            for (int i = 0; i < bytes; ++i)
                out += char((v >> (8 * i)) & 0xFF);
            return out;
        };
        // The 26 bytes that the local header and the central directory share: version, flags,
        // method, time, date, checksum, both sizes, name length and extra length. Method 0 means
        // stored, which is why the packed and unpacked sizes are the same number.
        const QByteArray common = le(20, 2) + le(0, 2) + le(0, 2) + le(0, 2) + le(0, 2) + le(crc, 4)
                                  + le(quint32(data.size()), 4) + le(quint32(data.size()), 4)
                                  + le(quint32(name.size()), 2) + le(0, 2);
        const QByteArray local = le(0x04034b50, 4) + common + name + data;
        const QByteArray central =
            le(0x02014b50, 4) + le(20, 2) + common + le(0, 2) + le(0, 2) + le(0, 2) + le(0, 4) + le(0, 4) + name;
        // The end record gives the central directory's size and its offset, which equals the
        // length of the local part. For the name "word/document.xml" and the data "<bad" the local
        // part is 30 + 17 + 4 = 51 bytes and the central directory 46 + 17 = 63.
        return local + central + le(0x06054b50, 4) + le(0, 2) + le(0, 2) + le(1, 2) + le(1, 2)
               + le(quint32(central.size()), 4) + le(quint32(local.size()), 4) + le(0, 2);
    }

    // The number of the automation error fn raises; 0 when it succeeds.
    static int errorOf(const std::function<void()>& fn)
    {
        try {
            fn();
        } catch (const AutomationError& e) {
            return e.number();
        }
        return 0;
    }

    // Quits (or just drops) the application and checks that its process and
    // private folder are gone.
    static void expectGone(std::unique_ptr<LoWordApplication> app, bool quitFirst)
    {
        // The process number and the folder must be read while the object still lives, as they are
        // what is looked for after it is gone.
        const pid_t pid = app->processId();
        const QString folder = app->processFolder();
        ASSERT_FALSE(folder.isEmpty());
        if (quitFirst)
            app->quit();
        // With quitFirst false this is the only thing that ends the office, so the destructor
        // alone has to clean up. The process and folder are looked for right afterwards without
        // waiting, so both must be gone by the time it returns.
        app.reset();
        EXPECT_FALSE(processExists(pid)) << "office process " << pid << " still runs";
        EXPECT_FALSE(QFileInfo::exists(folder)) << qPrintable(folder);
        // Nor the socket file the office makes for its pipe in /tmp (an
        // office still ending may take a moment to let it go).
        const QString pipes = QStringLiteral("OSL_PIPE_%1_kestrane-office-%2-*").arg(::getuid()).arg(::getpid());
        QStringList left;
        // Looks every 50 ms and stops at the first empty result, giving up after about three
        // seconds. QDir::System is needed because Qt leaves sockets out of a listing without it.
        for (int waited = 0; waited <= 3000; waited += 50) {
            left = QDir(QStringLiteral("/tmp")).entryList({pipes}, QDir::System | QDir::Hidden);
            if (left.isEmpty())
                break;
            QThread::msleep(50);
        }
        EXPECT_TRUE(left.isEmpty()) << qPrintable(left.join(QLatin1Char(' ')));
    }

    // Removes the folder with its contents when the fixture is destroyed, after the test body and
    // its application object are done.
    QTemporaryDir m_dir;
};

// Builds one document per format from a single page, then turns each of them into text and rich
// text with the same application, so many opens and closes in one office are exercised as well.
TEST_F(OfficeTest, ConvertsEveryWordProcessorFormatToTextAndRichText)
{
    const QString html = path(QStringLiteral("source.html"));
    ASSERT_TRUE(writeFile(html, sampleHtml("Kx7marker")));

    auto app = std::make_unique<LoWordApplication>();
    // The version must be exactly two numbers with a dot, such as "7.4"; an empty answer or a
    // third part fails.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+$")).match(app->version()).hasMatch())
        << qPrintable(app->version());

    // The other source formats are made from the page through the layer.
    struct Made
    {
        const char* name;
        int format;
    };
    const Made made[] = {{"source.doc", 0}, {"source.docx", 12}, {"source.odt", 23}, {"source.rtf", 6}};
    for (const auto& m : made) {
        SCOPED_TRACE(m.name);
        convert(*app, html, path(QLatin1String(m.name)), m.format);
        EXPECT_GT(QFileInfo(path(QLatin1String(m.name))).size(), 0);
    }

    const char* sources[] = {"source.html", "source.doc", "source.docx", "source.odt", "source.rtf"};
    for (const char* source : sources) {
        SCOPED_TRACE(source);
        // The new ending is added to the whole name, so source.rtf becomes source.rtf.rtf and no
        // output overwrites a source still to be read.
        const QString text = path(QLatin1String(source) + QStringLiteral(".txt"));
        const QString rtf = path(QLatin1String(source) + QStringLiteral(".rtf"));
        // Loaded without a view: the saves lay out only what they need.
        app->documentsOpen(openArgs(path(QLatin1String(source))));
        EXPECT_FALSE(app->activeDocumentHasView());
        app->activeDocumentSaveAs(saveArgs(text, 2));
        app->activeDocumentClose(false);
        // Rich text is made from a second, separate load, so it does not depend on anything the
        // text save did to the first one.
        convert(*app, path(QLatin1String(source)), rtf, 6);

        const QByteArray plain = readFile(text);
        // The heading must be the very first bytes, so a byte order mark or an empty line before
        // it would fail. The accented letter in the next check is looked for as the UTF-8 bytes C3
        // A9.
        EXPECT_TRUE(plain.startsWith("Kx7marker heading\r\n")) << plain.constData();
        EXPECT_TRUE(plain.contains("Second line with caf\xC3\xA9 and bold text.")) << plain.constData();
        // An empty line between CR LF ends reads \r\n\r\n, which holds no two line feeds in a row;
        // with bare line feeds it would.
        EXPECT_FALSE(plain.contains("\n\n")) << "lines end in CR LF";
        EXPECT_TRUE(readFile(rtf).startsWith("{\\rtf1"));
        EXPECT_TRUE(readFile(rtf).contains("Kx7marker"));
    }
    expectGone(std::move(app), true);
}

// Every kind of file the compare-files window hands to the word processor
// reads as text: pages under their several names, XML that is not a
// word-processor format, UTF-16 text and plain text under other endings.
// Remote pictures and style sheets a document names are not fetched: a
// listening socket on this machine stands in for the web server.
TEST_F(OfficeTest, ConvertingFetchesNothingFromTheNetwork)
{
    // Non-blocking, so that the accept at the end returns at once when nobody connected; a
    // blocking socket would wait there for ever in the good case.
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    ASSERT_GE(server, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Bound to the loopback address only. The port stays 0 from the initialiser, so the system
    // picks a free one and getsockname has to be asked for it after the bind.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // From here on the system completes connections by itself and queues them, so one made during
    // the conversions is still waiting to be found by accept afterwards.
    ASSERT_EQ(::listen(server, 16), 0);
    ASSERT_EQ(::getsockname(server, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const QByteArray base = "http://127.0.0.1:" + QByteArray::number(ntohs(address.sin_port));

    const QString page = path(QStringLiteral("remote.html"));
    ASSERT_TRUE(writeFile(page, "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>t</title>"
                                "<link rel=\"stylesheet\" href=\""
                                    + base + "/style.css\"></head><body>\n<h1>Remote heading</h1>\n<img src=\"" + base
                                    + "/picture.png\" width=\"20\" height=\"20\">\n</body></html>\n"));
    auto app = std::make_unique<LoWordApplication>();
    // The targets end in .2 and .6, which name no format, so the number passed in has to decide
    // what is written. The heading in the output shows that the page loaded although its picture
    // and style sheet were out of reach.
    for (int format : {2, 6}) {
        SCOPED_TRACE(format);
        const QString target = path(QStringLiteral("remote.out.%1").arg(format));
        EXPECT_EQ(errorOf([&] { convert(*app, page, target, format); }), 0);
        EXPECT_TRUE(readFile(target).contains("Remote heading"));
    }
    // A descriptor here means that something connected to the port during the conversions; a
    // negative answer is the expected result.
    const int client = ::accept(server, nullptr, nullptr);
    EXPECT_LT(client, 0) << "the office connected to " << base.constData();
    if (client >= 0)
        ::close(client);
    ::close(server);
}

// Writes each sample under its file name and converts it to text with one shared application. The
// expected text may stand anywhere in the output, which leaves room for what the office puts
// around it.
TEST_F(OfficeTest, HostFileTypesReadAsText)
{
    const QByteArray page = sampleHtml("Route");
    // The bytes FF FE mark little-endian UTF-16. The literal's memory is used as it stands, so the
    // mark agrees with the text on a little-endian machine.
    const QByteArray utf16 =
        QByteArray("\xFF\xFE", 2)
        + QByteArray(reinterpret_cast<const char*>(u"Route heading\r\nSecond line with caf\u00e9"), 2 * 37);
    const QByteArray plain = "Route heading\r\nSecond line with caf\xC3\xA9\r\n";
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<note><to>Route heading</to></note>\n";
    struct Case
    {
        const char* name;
        QByteArray data;
        const char* expected;
    };
    const Case cases[] = {
        {"page.xhtml", page, "Route heading"},
        {"page.php", page, "Route heading"},
        {"page.HTM", page, "Route heading"},
        {"data.xml", xml, "Route heading"},
        {"wide.txt", utf16, "Route heading\r\nSecond line with caf\xC3\xA9"},
        {"notes.asc", plain, "Route heading\r\nSecond line with caf\xC3\xA9"},
        {"notes.tmp", plain, "Route heading\r\nSecond line with caf\xC3\xA9"},
    };
    auto app = std::make_unique<LoWordApplication>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = path(QLatin1String(c.name));
        ASSERT_TRUE(writeFile(source, c.data));
        // Keeps the source's full name in front, so wide.txt gives wide.txt.out.txt and the source
        // is not written over.
        const QString target = source + QStringLiteral(".out.txt");
        EXPECT_EQ(errorOf([&] { convert(*app, source, target, 2); }), 0);
        EXPECT_TRUE(readFile(target).contains(c.expected)) << readFile(target).constData();
    }
}

// Runs a list of good and bad calls against one application. The cases depend on their order,
// because each finds the document state the one before left.
TEST_F(OfficeTest, FailuresRaiseTheirNumbersAndLeaveTheApplicationUsable)
{
    const QString html = path(QStringLiteral("page.htm"));
    ASSERT_TRUE(writeFile(html, sampleHtml("Failures")));
    const QString notADocument = path(QStringLiteral("empty.docx"));
    ASSERT_TRUE(writeFile(notADocument, QByteArray("PK\x03\x04 not really a zip", 22)));
    // A well-formed package that holds nothing of a document, and a binary
    // document's signature followed by nothing.
    const QString emptyPackage = path(QStringLiteral("package.docx"));
    ASSERT_TRUE(writeFile(emptyPackage, storedZip("word/document.xml", "<bad")));
    const QString zeroedDoc = path(QStringLiteral("zeroed.doc"));
    ASSERT_TRUE(writeFile(zeroedDoc, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\0')));

    // A pipe nobody writes to would block a plain open for reading, so the refusal has to come
    // without waiting for its contents.
    const QString fifo = path(QStringLiteral("pipe.doc"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    auto app = std::make_unique<LoWordApplication>();
    struct Case
    {
        const char* what;
        std::function<void()> call;
        int number;
    };
    WordApplication& a = *app;
    // The first two cases need nothing open, and the failed opens must keep it so. "open a page"
    // then provides the document for every save below it; the refused saves must leave it open,
    // which "save still works" proves before "close" ends it. The calls run in the loop, not while
    // the table is built, so a new case has to fit the state at its place.
    const Case cases[] = {
        {"save with nothing open", [&] { a.activeDocumentSaveAs(saveArgs(path("x.txt"), 2)); }, ErrNoDocumentOpen},
        {"close with nothing open", [&] { a.activeDocumentClose(false); }, ErrNoDocumentOpen},
        {"missing source", [&] { a.documentsOpen(openArgs(path("missing.doc"))); }, ErrCannotOpen},
        {"folder as source", [&] { a.documentsOpen(openArgs(m_dir.path())); }, ErrCannotOpen},
        {"pipe as source", [&] { a.documentsOpen(openArgs(fifo)); }, ErrCannotOpen},
        {"broken document", [&] { a.documentsOpen(openArgs(notADocument)); }, ErrCannotOpen},
        {"zip package without a document", [&] { a.documentsOpen(openArgs(emptyPackage)); }, ErrCannotOpen},
        {"compound file of zeros", [&] { a.documentsOpen(openArgs(zeroedDoc)); }, ErrCannotOpen},
        {"open a page", [&] { a.documentsOpen(openArgs(html)); }, 0},
        {"web archive has no filter", [&] { a.activeDocumentSaveAs(saveArgs(path("x.mht"), 9)); }, ErrInvalidArgument},
        {"unknown number", [&] { a.activeDocumentSaveAs(saveArgs(path("x.bin"), 4711)); }, ErrInvalidArgument},
        {"password for a format that cannot keep it",
         [&] { a.activeDocumentSaveAs(saveArgs(path("x.docx"), 12, QStringLiteral("pw"))); }, ErrCannotSave},
        {"target in a missing folder", [&] { a.activeDocumentSaveAs(saveArgs(path("no/such/x.txt"), 2)); },
         ErrCannotSave},
        {"save still works", [&] { a.activeDocumentSaveAs(saveArgs(path("ok.txt"), 2)); }, 0},
        {"close", [&] { a.activeDocumentClose(false); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorOf(c.call), c.number);
    }
    // A refused save must not leave a file behind under the target's name.
    EXPECT_FALSE(QFileInfo::exists(path("x.mht")));
    EXPECT_FALSE(QFileInfo::exists(path("x.docx"))) << "no unencrypted copy of a document meant to be protected";
    EXPECT_TRUE(readFile(path("ok.txt")).startsWith("Failures heading"));

    // The read-only load leaves no lock file beside the user's document.
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral(".~lock*")}, QDir::Files | QDir::Hidden).size(), 0);

    app->setVisible(true);
    app->setDisplayAlerts(-1);
    EXPECT_TRUE(app->visible());
    EXPECT_EQ(app->displayAlerts(), -1);

    // The object outlives its office here: after a quit each further call, a second quit included,
    // must raise an error rather than start a new office or wait.
    app->quit();
    EXPECT_EQ(errorOf([&] { app->version(); }), ErrServerUnavailable) << "a quit application answers no more";
    EXPECT_EQ(errorOf([&] { app->quit(); }), ErrServerUnavailable);
}

// For a format of each family that keeps a password, saves a protected copy, tries it without and
// with a wrong password, and then opens it with the right one.
TEST_F(OfficeTest, ProtectedDocumentsOpenOnlyWithTheirPassword)
{
    const QString html = path(QStringLiteral("secret.html"));
    ASSERT_TRUE(writeFile(html, sampleHtml("Classified")));
    // Holds a space and characters beyond ASCII, so a password that is cut at the space or loses
    // characters on its way to the office would fail the last open.
    const QString password = QStringLiteral("p\xC3\xA4ss word");

    auto app = std::make_unique<LoWordApplication>();
    struct Protected
    {
        const char* name;
        int format;
    };
    const Protected files[] = {{"secret.odt", 23}, {"secret.doc", 0}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const QString file = path(QLatin1String(f.name));
        app->documentsOpen(openArgs(html));
        app->activeDocumentSaveAs(saveArgs(file, f.format, password));
        app->activeDocumentClose(false);

        // No password and a wrong one must give the same number, so a caller handles both in one
        // place.
        EXPECT_EQ(errorOf([&] { app->documentsOpen(openArgs(file)); }), ErrPasswordIncorrect);
        EXPECT_EQ(errorOf([&] { app->documentsOpen(openArgs(file, QStringLiteral("wrong"))); }), ErrPasswordIncorrect);
        EXPECT_EQ(errorOf([&] { app->activeDocumentClose(false); }), ErrNoDocumentOpen)
            << "a refused document never becomes the active one";

        const QString text = file + QStringLiteral(".txt");
        // The same application opens the file after two refusals, so a refused password must not
        // spoil later opens. Only the source is given the password; the text is written plain and
        // can be compared.
        convert(*app, file, text, 2, password);
        EXPECT_TRUE(readFile(text).startsWith("Classified heading"));
    }
    expectGone(std::move(app), true);
}

// The real password and the guess both start with "Zq9", so one search for that beginning finds
// either of them in an error text or a command line.
TEST_F(OfficeTest, PasswordErrorTextNeverHoldsThePassword)
{
    const QString html = path(QStringLiteral("p.html"));
    ASSERT_TRUE(writeFile(html, sampleHtml("P")));
    auto app = std::make_unique<LoWordApplication>();
    convert(*app, html, path("p.odt"), 23);
    app->documentsOpen(openArgs(path("p.odt")));
    app->activeDocumentSaveAs(saveArgs(path("q.odt"), 23, QStringLiteral("Zq9secret")));
    app->activeDocumentClose(false);
    try {
        app->documentsOpen(openArgs(path("q.odt"), QStringLiteral("Zq9guess")));
        // Reached only if the open succeeds; FAIL returns from the test at once, so a missing
        // exception cannot slip by.
        FAIL() << "opened with a wrong password";
    } catch (const AutomationError& e) {
        EXPECT_FALSE(e.description().contains(QStringLiteral("Zq9")));
    }
    // The office process's command line carries no password either.
    const QByteArray cmdline = readFile(QStringLiteral("/proc/%1/cmdline").arg(app->processId()));
    // An unreadable or ended process would give an empty command line, in which the search below
    // would find nothing and pass for the wrong reason.
    EXPECT_FALSE(cmdline.isEmpty());
    EXPECT_FALSE(cmdline.contains("Zq9"));
    expectGone(std::move(app), false);
}

// Signals the office between the open and the save, so the save is the first call to meet a dead
// or frozen process. Each case needs a new application, because the old one must refuse all
// further work.
TEST_F(OfficeTest, ACrashedOrHungOfficeFailsTheCallAndIsCleanedUp)
{
    const QString html = path(QStringLiteral("c.html"));
    ASSERT_TRUE(writeFile(html, sampleHtml("Crash")));

    struct Case
    {
        const char* what;
        int signal;
    };
    // SIGKILL ends the process. SIGSTOP freezes it with its connection still open, so nothing
    // reports a failure and only the call timeout can end the wait.
    const Case cases[] = {{"crash", SIGKILL}, {"hang", SIGSTOP}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto app = std::make_unique<LoWordApplication>();
        app->setCallTimeout(1500);
        app->documentsOpen(openArgs(html));
        ASSERT_EQ(::kill(app->processId(), c.signal), 0);
        const QString target = path(QLatin1String(c.what) + QStringLiteral(".txt"));
        const int number = errorOf([&] { app->activeDocumentSaveAs(saveArgs(target, 2)); });
        // The interrupted call may report either number, but the call after it must say plainly
        // that the server is unavailable.
        EXPECT_TRUE(number == ErrServerFault || number == ErrServerUnavailable) << number;
        EXPECT_EQ(errorOf([&] { app->version(); }), ErrServerUnavailable);
        // A stopped process does not act on a polite request to end, so the clean-up has to kill
        // it for the process check to pass.
        expectGone(std::move(app), false);
    }
}

// The bridge writes to the office's pipe from its own threads, so an office
// that dies between two calls can leave a write to a closed pipe: that must
// cost the host an error, never SIGPIPE.
TEST_F(OfficeTest, AnOfficeThatDiesCannotEndTheHostThroughItsPipe)
{
    // Reads the mask of ignored signals, a hexadecimal number in which signal n is bit n - 1.
    // SIGPIPE is 13 on common Linux machines, so its bit is 1 << 12 and a mask of 0000000000001000
    // means that it alone is ignored.
    const auto ignoresSigpipe = [](pid_t pid) {
        for (const QByteArray& line : readFile(QStringLiteral("/proc/%1/status").arg(pid)).split('\n')) {
            if (line.startsWith("SigIgn:"))
                return (line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ULL << (SIGPIPE - 1))) != 0;
        }
        ADD_FAILURE() << "no SigIgn line for " << pid;
        return false;
    };
    // The application has to exist before the mask is read, as the check is about the host while
    // it has an office.
    auto app = std::make_unique<LoWordApplication>();
    EXPECT_TRUE(ignoresSigpipe(::getpid()));

    int ends[2];
    // With the reading end closed, a write raises SIGPIPE, which by default would end the test
    // program here. Ignored, it leaves a return of -1 and EPIPE; errno is cleared first so that an
    // older value cannot pass for it.
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    errno = 0;
    EXPECT_EQ(::write(ends[1], "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
    ::close(ends[1]);
    expectGone(std::move(app), true);
}

// Every office starts from a profile made once per user (in the private
// temporary folder): a start with it runs the office once. LibreOffice
// may still end a start with code 81 and expect to be started again; any
// other early end is a failed start. A stand-in program notes every start
// and ends the next office start with a given code, then runs the real
// office.
TEST_F(OfficeTest, StartsFromTheMadeProfileAndRestartsOnlyWhenAsked)
{
    ScopedEnv env;
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("runtime")));
    // A runtime folder of its own hides any profile the user already has, so the first case has to
    // make one and the next can reuse it.
    env.set("XDG_RUNTIME_DIR", path(QStringLiteral("runtime")));
    QDir(m_dir.path()).mkpath(QStringLiteral("lo/program"));
    QFile::link(QStringLiteral("/usr/lib/libreoffice/share"), path(QStringLiteral("lo/share")));
    const QString program = path(QStringLiteral("lo/program/soffice.bin"));
    const QString log = path(QStringLiteral("starts.log"));
    // Logs the arguments of every start. A start with --accept ends with the wanted code once, and
    // the mark file it leaves lets the next one through. The final exec replaces the shell and
    // keeps its process number, so the process the layer started becomes the real office.
    ASSERT_TRUE(writeFile(program, "#!/bin/sh\n"
                                   "echo \"$*\" >> \"$KESTRANE_TEST_LOG\"\n"
                                   "case \"$*\" in *--accept*)\n"
                                   "  if [ -n \"$KESTRANE_TEST_EXIT\" ] && [ ! -e \"$KESTRANE_TEST_MARK\" ]; then\n"
                                   "    : > \"$KESTRANE_TEST_MARK\"; exit $KESTRANE_TEST_EXIT; fi;;\n"
                                   "esac\n"
                                   "exec /usr/lib/libreoffice/program/soffice.bin \"$@\"\n"));
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.set("KESTRANE_OFFICE_PROGRAM_DIR", path(QStringLiteral("lo/program")));
    env.set("KESTRANE_TEST_LOG", log);

    struct Case
    {
        const char* exitCode;
        int number;
        int officeStarts;
    };
    // The first case may have to make the profile, the second finds it made. Code 81 costs one
    // more start, so two are logged; code 1 must fail after a single start with no second try.
    const Case cases[] = {{"", 0, 1}, {"", 0, 1}, {"81", 0, 2}, {"1", ErrCannotStart, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exitCode);
        // The log is emptied for each case so that the counts are its own, and the mark is named
        // after the exit code so that an earlier case's mark cannot switch the early end off.
        QFile::remove(log);
        const QString mark = path(QStringLiteral("started-") + QLatin1String(c.exitCode));
        env.set("KESTRANE_TEST_MARK", mark);
        env.set("KESTRANE_TEST_EXIT", QLatin1String(c.exitCode));
        const int number = errorOf([&] {
            auto app = std::make_unique<LoWordApplication>();
            EXPECT_FALSE(app->version().isEmpty());
            expectGone(std::move(app), true);
        });
        EXPECT_EQ(number, c.number);
        const QString starts = QString::fromUtf8(readFile(log));
        EXPECT_EQ(starts.count(QStringLiteral("--accept")), c.officeStarts) << qPrintable(starts);
        // LibreOffice ends by itself after such a start and serves no calls, so it is counted
        // apart from the --accept starts.
        EXPECT_LE(starts.count(QStringLiteral("--terminate_after_init")), 1) << qPrintable(starts);
    }
}

// A made profile found damaged is made again before the office starts
// from it; the start succeeds either way and nothing is left half made.
TEST_F(OfficeTest, ADamagedMadeProfileIsMadeAgain)
{
    ScopedEnv env;
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("runtime")));
    env.set("XDG_RUNTIME_DIR", path(QStringLiteral("runtime")));
    const QString html = path(QStringLiteral("d.html"));
    ASSERT_TRUE(writeFile(html, sampleHtml("Damage")));
    // Uses a new application each time, because the profile is looked at when an office starts. It
    // returns only once that office is gone, so the damage done next hits files no process has
    // open.
    const auto convertOnce = [&](const QString& target) {
        auto app = std::make_unique<LoWordApplication>();
        convert(*app, html, target, 2);
        expectGone(std::move(app), true);
    };
    convertOnce(path(QStringLiteral("first.txt")));
    const QDir temp(path(QStringLiteral("runtime/kestrane")));
    const QStringList made = temp.entryList({QStringLiteral("office-profile-*")}, QDir::AllEntries | QDir::Hidden);
    ASSERT_EQ(made.size(), 1) << qPrintable(made.join(QLatin1Char(' ')));
    const QString profile = temp.filePath(made.first());
    const QString stampFile = profile + QStringLiteral("/kestrane-profile");
    const QString settings = profile + QStringLiteral("/user/registrymodifications.xcu");
    // Kept from the first, undamaged profile; a profile made again must carry the same stamp.
    const QByteArray stamp = readFile(stampFile);
    ASSERT_FALSE(stamp.isEmpty());

    struct Case
    {
        const char* what;
        std::function<void()> damage;
    };
    // Each damage is done to the profile the case before had repaired. The cases cover bad
    // contents, a missing or foreign stamp, an empty folder and a plain file where the folder
    // should be.
    const Case cases[] = {
        {"settings cut short", [&] { writeFile(settings, readFile(settings).left(120)); }},
        {"settings without the seeded version",
         [&] { writeFile(settings, "<?xml version=\"1.0\"?><oor:items xmlns:oor=\"x\"></oor:items>"); }},
        {"stamp missing", [&] { QFile::remove(stampFile); }},
        {"stamp of another profile", [&] { writeFile(stampFile, "6.0-0000"); }},
        {"folder emptied", [&] { QDir(profile).removeRecursively(), QDir().mkpath(profile); }},
        {"a file in its place", [&] { QDir(profile).removeRecursively(), writeFile(profile, "x"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.damage();
        const QString target = path(QLatin1String(c.what) + QStringLiteral(".txt"));
        EXPECT_EQ(errorOf([&] { convertOnce(target); }), 0);
        EXPECT_TRUE(readFile(target).startsWith("Damage heading"));
        EXPECT_EQ(readFile(stampFile), stamp);
        EXPECT_TRUE(readFile(settings).contains("ooSetupLastVersion"));
        // The pattern is wider than the one that found the profile, so process folders and
        // leftovers under other office- names show up too. The result must be the one folder of
        // the start, under its old name.
        EXPECT_EQ(temp.entryList({QStringLiteral("office-*")}, QDir::AllEntries | QDir::Hidden), made)
            << "no half-made or discarded profile, no process folder left";
    }
}

// Profiles made for other office versions or settings go once no start has
// used them for a week; a recent one, and anything not a made profile, stay.
TEST_F(OfficeTest, UnusedProfilesOfOtherVersionsArePruned)
{
    ScopedEnv env;
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("runtime")));
    env.set("XDG_RUNTIME_DIR", path(QStringLiteral("runtime")));
    const QString temp = path(QStringLiteral("runtime/kestrane/"));
    ASSERT_TRUE(QDir().mkpath(temp));
    struct Case
    {
        const char* name;
        int daysUnused;
        bool kept;
    };
    // The first is past the week at 8 days and goes, the second at 2 days stays. The last is the
    // oldest at 30 days but has no version and key in its name, so it does not count as a made
    // profile.
    const Case cases[] = {
        {"office-profile-6.4-0123456789abcdef", 8, false},
        {"office-profile-7.4-fedcba9876543210", 2, true},
        {"office-profile-notes", 30, true},
    };
    for (const Case& c : cases) {
        const QString folder = temp + QLatin1String(c.name);
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/user")));
        const QString stamp = folder + QStringLiteral("/kestrane-profile");
        ASSERT_TRUE(writeFile(stamp, "old"));
        QFile file(stamp);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The stamp file's modification time stands for the last use. It is set after the contents
        // are written, since writing would bring it back to now.
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addDays(-c.daysUnused),
                                     QFileDevice::FileModificationTime));
    }
    const QString html = path(QStringLiteral("p.html"));
    ASSERT_TRUE(writeFile(html, sampleHtml("Prune")));
    // Starting and using an office is what sets the pruning off; nothing in the test asks for it
    // directly.
    auto app = std::make_unique<LoWordApplication>();
    convert(*app, html, path(QStringLiteral("p.txt")), 2);
    expectGone(std::move(app), true);
    for (const Case& c : cases)
        EXPECT_EQ(QFileInfo::exists(temp + QLatin1String(c.name)), c.kept) << c.name;
}

// Each office runs under an address-space limit (a document that unpacks
// to gigabytes then fails its conversion, not the machine): 4 GB or a
// quarter of the memory, at least 2 GB, by default, or what
// KESTRANE_OFFICE_MEMORY_LIMIT_MB says (0: none).
TEST_F(OfficeTest, EachOfficeRunsUnderAnAddressSpaceLimit)
{
    const auto limitOf = [](pid_t pid) {
        for (const QByteArray& line : readFile(QStringLiteral("/proc/%1/limits").arg(pid)).split('\n')) {
            // After simplified() the line splits into "Max", "address", "space", soft limit, hard
            // limit and unit, so index 3 is the soft limit, in bytes or as the word "unlimited".
            if (line.startsWith("Max address space"))
                return line.simplified().split(' ').value(3);
        }
        return QByteArray("missing");
    };
    const qint64 memory = qint64(::sysconf(_SC_PHYS_PAGES)) * ::sysconf(_SC_PAGESIZE);
    // The inner min caps a quarter of the memory at 4 GB and the outer max lifts it to at least 2
    // GB: 32 GB of memory gives 4 GB, 12 GB gives 3 GB, and 6 GB gives 2 GB rather than 1.5 GB.
    const qint64 standard = std::max<qint64>(qint64(2048) << 20, std::min<qint64>(qint64(4096) << 20, memory / 4));
    struct Case
    {
        const char* setting;
        QByteArray limit;
    } cases[] = {
        {nullptr, QByteArray::number(standard)},
        {"1500", QByteArray::number(qint64(1500) << 20)},
        {"0", "unlimited"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "default");
        // Made anew in each round, so a setting is in force only for its own case. The default
        // case unsets the variable, as a value from outside would otherwise change the result.
        ScopedEnv env;
        if (c.setting)
            env.set("KESTRANE_OFFICE_MEMORY_LIMIT_MB", QString::fromLatin1(c.setting));
        else
            env.unset("KESTRANE_OFFICE_MEMORY_LIMIT_MB");
        auto app = std::make_unique<LoWordApplication>();
        EXPECT_EQ(limitOf(app->processId()), c.limit);
        expectGone(std::move(app), true);
    }
}

TEST_F(OfficeTest, AMissingOfficeCannotBeStarted)
{
    qputenv("KESTRANE_OFFICE_PROGRAM_DIR", QFile::encodeName(path(QStringLiteral("nowhere"))));
    // The constructor itself must raise the error. The number is kept first and compared after the
    // variable is unset, so later tests find the usual office again.
    const int number = errorOf([] { LoWordApplication app; });
    qunsetenv("KESTRANE_OFFICE_PROGRAM_DIR");
    EXPECT_EQ(number, ErrCannotStart);
}

} // namespace
