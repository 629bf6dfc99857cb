// OpenDocument files compared in batch runs of the real program with
// LibreOffice: a text pair and a spreadsheet pair give their exact change
// lists, and a pair whose differences cannot be listed is logged as what it
// is, in agreement with the exit status.
#include "tst_batchfixture.h"

#include <QCryptographicHash>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The blank bomb's size and the office's limit for it: the bomb unpacks to
// a thousand million blanks (gigabytes in the office), far past the limit;
// an office converting a sound document maps about 950 MB.
constexpr int kBombParagraphs = 16000;
constexpr int kOfficeLimitMb = 1400;

const QStringList kOfficeFolders = {QStringLiteral("office-[0-9]*"), QStringLiteral("office-profile-build-*")};

class BatchOpenDocumentTest : public BatchProcessTest
{
protected:
    void SetUp() override
    {
        BatchProcessTest::SetUp();
        m_office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    }

    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Converts a file of the test folder with LibreOffice into the given
    // format, beside itself; true when the target exists.
    bool convert(const QString& format, const QString& name) const
    {
        const QFileInfo source(path(name));
        const QString target =
            source.path() + QStringLiteral("/") + source.completeBaseName() + QStringLiteral(".") + format;
        const QStringList args{QStringLiteral("-env:UserInstallation=")
                                   + QUrl::fromLocalFile(path(QStringLiteral("lo-make"))).toString(),
                               QStringLiteral("--headless"),
                               QStringLiteral("--convert-to"),
                               format,
                               QStringLiteral("--outdir"),
                               source.path(),
                               source.filePath()};
        // A new profile's first start may only make the profile.
        for (int attempt = 0; attempt < 2 && !QFile::exists(target); ++attempt) {
            QProcess p;
            p.start(m_office, args);
            if (!p.waitForFinished(120000))
                return false;
        }
        return QFile::exists(target);
    }

    // The report's lines from its first change on.
    QStringList changeList(const QString& report) const
    {
        const QString text = QString::fromUtf8(readBytes(path(report)));
        const qsizetype at = text.indexOf(QLatin1String("^^^^^^^^"));
        return at < 0 ? QStringList() : text.mid(at).split(QStringLiteral("\r\n"));
    }

    Run compare(const QString& master, const QString& source, const QString& report) const
    {
        return run({QStringLiteral("/M"), path(master), QStringLiteral("/S"), path(source), QStringLiteral("/R2"),
                    QStringLiteral("/T"), path(report), QStringLiteral("/L"), path(QStringLiteral("run.log")),
                    QStringLiteral("/X"), QStringLiteral("/G")});
    }

    QString logText() const { return QString::fromUtf8(readBytes(path(QStringLiteral("run.log")))); }

    // A text document of two lines, made with LibreOffice.
    void makeTextDocuments()
    {
        write(QStringLiteral("a.html"), "<html><body><p>Alpha line</p><p>Beta old</p></body></html>");
        write(QStringLiteral("b.html"), "<html><body><p>Alpha line</p><p>Beta new</p></body></html>");
        ASSERT_TRUE(convert(QStringLiteral("odt"), QStringLiteral("a.html")));
        ASSERT_TRUE(convert(QStringLiteral("odt"), QStringLiteral("b.html")));
    }

    // A zip archive of stored (uncompressed) entries, in order.
    static QByteArray storedZip(const QList<QPair<QByteArray, QByteArray>>& entries)
    {
        const auto le = [](quint32 v, int bytes) {
            QByteArray out;
            for (int i = 0; i < bytes; ++i)
                out += char((v >> (8 * i)) & 0xFF);
            return out;
        };
        QByteArray local, central;
        for (const auto& [name, data] : entries) {
            quint32 crc = 0xFFFFFFFFu;
            for (char byte : data) {
                crc ^= quint8(byte);
                for (int k = 0; k < 8; ++k)
                    crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
            }
            const QByteArray common = le(20, 2) + le(0, 2) + le(0, 2) + le(0, 2) + le(0, 2) + le(~crc, 4)
                                      + le(quint32(data.size()), 4) + le(quint32(data.size()), 4)
                                      + le(quint32(name.size()), 2) + le(0, 2);
            central += le(0x02014b50, 4) + le(20, 2) + common + le(0, 2) + le(0, 2) + le(0, 2) + le(0, 4)
                       + le(quint32(local.size()), 4) + name;
            local += le(0x04034b50, 4) + common + name + data;
        }
        return local + central + le(0x06054b50, 4) + le(0, 2) + le(0, 2) + le(quint32(entries.size()), 2)
               + le(quint32(entries.size()), 2) + le(quint32(central.size()), 4) + le(quint32(local.size()), 4)
               + le(0, 2);
    }

    // A text document of a few hundred kilobytes whose paragraphs are runs
    // of blanks that the office unpacks to `paragraphs` times 64 K blanks.
    static QByteArray blankBomb(int paragraphs)
    {
        QByteArray body;
        for (int i = 0; i < paragraphs; ++i)
            body += "<text:p><text:s text:c=\"65535\"/></text:p>";
        const QByteArray content =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content "
            "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\"><office:body>"
            "<office:text><text:p>Blank bomb</text:p>"
            + body + "</office:text></office:body></office:document-content>";
        const QByteArray manifest =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<manifest:manifest "
            "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">"
            "<manifest:file-entry manifest:full-path=\"/\" "
            "manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
            "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
            "</manifest:manifest>";
        return storedZip({{"mimetype", "application/vnd.oasis.opendocument.text"},
                          {"content.xml", content},
                          {"META-INF/manifest.xml", manifest}});
    }

    // Runs the program like runProgram while noting its process id and the
    // private office folders it makes in its temporary folder (one for each
    // office, one while the profile that offices copy is made; that profile
    // itself stays for later runs).
    Run runNotingOffices(const QProcessEnvironment& env, const QStringList& arguments, QSet<QString>* offices,
                         qint64* pid) const
    {
        const QString temp = path(QStringLiteral("runtime/kestrane"));
        return runProgram(env, arguments, 120000, [&](const QProcess& process) {
            *pid = process.processId();
            for (const QString& name : QDir(temp).entryList(kOfficeFolders, QDir::Dirs))
                offices->insert(temp + QLatin1Char('/') + name);
        });
    }

    // The socket file by which an office started on the profile in folder
    // finds another one on it: /tmp/OSL_PIPE_<uid>_SingleOfficeIPC_ and the
    // MD5 of the profile's URL in UTF-16, each byte in hex without leading
    // zeros (LibreOffice's own naming).
    static QString instancePipe(const QString& folder)
    {
        const QString url = QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded);
        const QByteArray utf16(reinterpret_cast<const char*>(url.utf16()), url.size() * 2);
        QString digest;
        for (const char byte : QCryptographicHash::hash(utf16, QCryptographicHash::Md5))
            digest += QString::number(quint8(byte), 16);
        return QStringLiteral("/tmp/OSL_PIPE_%1_SingleOfficeIPC_%2").arg(::getuid()).arg(digest);
    }
    QString m_office;
};

TEST_F(BatchOpenDocumentTest, TextDocumentsCompareByTheirText)
{
    if (m_office.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    write(QStringLiteral("a.html"), "<html><body><p>Alpha line</p><p>Beta old</p><p>Gamma</p></body></html>");
    write(QStringLiteral("b.html"), "<html><body><p>Alpha line</p><p>Beta new</p><p>Gamma</p></body></html>");
    ASSERT_TRUE(convert(QStringLiteral("odt"), QStringLiteral("a.html")));
    ASSERT_TRUE(convert(QStringLiteral("odt"), QStringLiteral("b.html")));

    const Run r = compare(QStringLiteral("a.odt"), QStringLiteral("b.odt"), QStringLiteral("r.txt"));
    EXPECT_EQ(r.status, 1) << r.errors.toStdString() << logText().toStdString();
    EXPECT_EQ(
        changeList(QStringLiteral("r.txt")),
        QStringList({QStringLiteral("^^^^^^^^ [1] Change at line (2) ^^^^^^^^"), QStringLiteral("  Master"),
                     QStringLiteral("    Beta old"), QStringLiteral("  Source"), QStringLiteral("    Beta new")}));
    EXPECT_TRUE(logText().contains(QLatin1String("There were 1 Differences."))) << logText().toStdString();
    // The offscreen platform's notes stay out of the user's terminal.
    EXPECT_FALSE(r.errors.contains(QLatin1String("propagateSizeHints"))) << r.errors.toStdString();
}

// A pair that differs only in a footnote, or only in an endnote, differs:
// the notes' text follows the body, in the rich text as in the plain text
// (/N), for rich text itself and for what the word processor reads.
TEST_F(BatchOpenDocumentTest, ADocumentChangedOnlyInANoteDiffers)
{
    if (m_office.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    const auto document = [](const char* note, const char* kind) {
        return QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Body one{\\super\\chftn}{\\footnote") + kind
               + "\\pard\\plain{\\super\\chftn} " + note + "}\\par Body two.\\par}";
    };
    const struct
    {
        const char* kind; // what follows \\footnote: nothing for a footnote
        const char* what;
    } notes[] = {{"", "footnote"}, {"\\ftnalt", "endnote"}};
    for (const auto& n : notes) {
        for (const char* side : {"old", "new"}) {
            QDir(home()).mkpath(QLatin1String(n.what) + QLatin1Char('/') + QLatin1String(side));
            const QString name =
                QLatin1String(n.what) + QLatin1Char('/') + QLatin1String(side) + QStringLiteral("/memo.rtf");
            write(name, document(QByteArray("The ") + side + " note text.", n.kind));
            for (const char* format : {"odt", "docx", "doc"})
                ASSERT_TRUE(convert(QLatin1String(format), name)) << format;
        }
    }
    for (const auto& n : notes) {
        for (const char* format : {"rtf", "odt", "docx", "doc"}) {
            for (const bool plain : {false, true}) {
                SCOPED_TRACE(std::string(n.what) + " " + format + (plain ? " /N" : ""));
                const QString folder = QLatin1String(n.what) + QLatin1Char('/');
                const QString ext = QStringLiteral("/memo.") + QLatin1String(format);
                QStringList arguments{QStringLiteral("/M"),          path(folder + QStringLiteral("old") + ext),
                                      QStringLiteral("/S"),          path(folder + QStringLiteral("new") + ext),
                                      QStringLiteral("/R2"),         QStringLiteral("/T"),
                                      path(QStringLiteral("r.txt")), QStringLiteral("/X"),
                                      QStringLiteral("/G")};
                if (plain)
                    arguments << QStringLiteral("/N");
                QFile::remove(path(QStringLiteral("r.txt")));
                const Run r = run(arguments);
                EXPECT_EQ(r.status, 1) << r.errors.toStdString();
                const QString changes = changeList(QStringLiteral("r.txt")).join(QLatin1Char('\n'));
                EXPECT_TRUE(changes.contains(QStringLiteral("The old note text."))) << changes.toStdString();
                EXPECT_TRUE(changes.contains(QStringLiteral("The new note text."))) << changes.toStdString();
                EXPECT_FALSE(changes.contains(QStringLiteral("Body"))) << changes.toStdString();
            }
        }
    }
}

// With the default options (quick extraction on): the workbooks the
// spreadsheet library cannot read, an OpenDocument sheet, a newer workbook
// and one under an old name, go to the spreadsheet application.
TEST_F(BatchOpenDocumentTest, SpreadsheetsCompareByTheirCells)
{
    if (m_office.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    // One name in two folders, so both workbooks name their sheet alike.
    QDir(home()).mkpath(QStringLiteral("old"));
    QDir(home()).mkpath(QStringLiteral("new"));
    write(QStringLiteral("old/book.csv"), "name,count\nbolts,12\nnuts,7\n");
    write(QStringLiteral("new/book.csv"), "name,count\nbolts,13\nnuts,7\n");
    struct Case
    {
        const char* format;
        const char* named; // the extension the pair is compared under
    };
    const Case cases[] = {{"ods", "ods"}, {"xlsx", "xlsx"}, {"xlsx", "xls"}};
    for (const Case& c : cases) {
        const QString format = QLatin1String(c.format);
        const QString named = QLatin1String(c.named);
        SCOPED_TRACE(named.toStdString());
        for (const char* side : {"old", "new"}) {
            const QString book = QLatin1String(side) + QStringLiteral("/book.");
            ASSERT_TRUE(convert(format, book + QStringLiteral("csv")));
            if (named != format) {
                QFile::remove(path(book + named));
                ASSERT_TRUE(QFile::rename(path(book + format), path(book + named)));
            }
        }
        QFile::remove(path(QStringLiteral("run.log")));
        const QString report = QStringLiteral("r_%1.txt").arg(named);
        const Run r = compare(QStringLiteral("old/book.") + named, QStringLiteral("new/book.") + named, report);
        EXPECT_EQ(r.status, 1) << r.errors.toStdString() << logText().toStdString();
        EXPECT_EQ(changeList(report),
                  QStringList({QStringLiteral("^^^^^^^^ [1] Change at line (3) ^^^^^^^^"), QStringLiteral("  Master"),
                               QStringLiteral("                        bolts,                       12"),
                               QStringLiteral("  Source"),
                               QStringLiteral("                        bolts,                       13")}));
    }
}

// A batch run through LibreOffice leaves /tmp and the process table as it
// found them: no socket of the office's pipes stays behind, and the office
// never starts the key-store tools (its signature check ran gpgconf, gpg
// and gpgsm detached, whose ends became zombies of init). Stand-ins for
// those tools come first on the search path and note any start.
TEST_F(BatchOpenDocumentTest, AnOfficeRunLeavesTmpAndTheProcessTableAsItFoundThem)
{
    if (m_office.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    makeTextDocuments();
    const QString tools = path(QStringLiteral("keystore"));
    QDir().mkpath(tools);
    const QString started = path(QStringLiteral("keystore-started.log"));
    for (const char* tool : {"gpgconf", "gpg", "gpgsm"}) {
        const QString stub = tools + QLatin1Char('/') + QLatin1String(tool);
        write(QStringLiteral("keystore/") + QLatin1String(tool),
              "#!/bin/sh\necho \"$0\" >> '" + started.toLocal8Bit() + "'\nexit 2\n");
        QFile::setPermissions(stub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QProcessEnvironment env = programEnvironment();
    env.insert(QStringLiteral("PATH"), tools + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    QSet<QString> offices;
    qint64 program = 0;
    const Run r = runNotingOffices(env,
                                   {QStringLiteral("/M"), path(QStringLiteral("a.odt")), QStringLiteral("/S"),
                                    path(QStringLiteral("b.odt")), QStringLiteral("/R2"), QStringLiteral("/T"),
                                    path(QStringLiteral("r.txt")), QStringLiteral("/L"),
                                    path(QStringLiteral("run.log")), QStringLiteral("/X"), QStringLiteral("/G")},
                                   &offices, &program);
    EXPECT_EQ(r.status, 1) << r.errors.toStdString() << logText().toStdString();
    ASSERT_FALSE(offices.isEmpty()) << "the run started no office";
    for (const QString& folder : std::as_const(offices)) {
        EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
        EXPECT_FALSE(QFileInfo(instancePipe(folder)).exists()) << instancePipe(folder).toStdString();
    }
    // Nor the pipe the program named for its office.
    EXPECT_EQ(QDir(QStringLiteral("/tmp"))
                  .entryList({QStringLiteral("OSL_PIPE_%1_kestrane-office-%2-*").arg(::getuid()).arg(program)},
                             QDir::System | QDir::Hidden),
              QStringList());
    EXPECT_FALSE(QFile::exists(started)) << readBytes(started).toStdString();
}

// A document that unpacks without limit fails its own conversion with the
// usual message once its office reaches the address-space limit (set low
// here); a sound pair still compares under the same limit.
TEST_F(BatchOpenDocumentTest, ADocumentThatExpandsWithoutLimitFailsItsConversion)
{
    if (m_office.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    makeTextDocuments();
    write(QStringLiteral("bomb.odt"), blankBomb(kBombParagraphs));
    QProcessEnvironment env = programEnvironment();
    env.insert(QStringLiteral("KESTRANE_OFFICE_MEMORY_LIMIT_MB"), QString::number(kOfficeLimitMb));
    const auto compareUnderLimit = [&](const QString& master, const QString& source) {
        return runProgram(env,
                          {QStringLiteral("/M"), path(master), QStringLiteral("/S"), path(source),
                           QStringLiteral("/R2"), QStringLiteral("/T"), path(QStringLiteral("r.txt")),
                           QStringLiteral("/L"), path(QStringLiteral("run.log")), QStringLiteral("/X"),
                           QStringLiteral("/G")},
                          120000);
    };
    Run r = compareUnderLimit(QStringLiteral("a.odt"), QStringLiteral("b.odt"));
    EXPECT_EQ(r.status, 1) << r.errors.toStdString() << logText().toStdString();
    QFile::remove(path(QStringLiteral("run.log")));
    r = compareUnderLimit(QStringLiteral("bomb.odt"), QStringLiteral("a.odt"));
    EXPECT_EQ(r.status, 255) << logText().toStdString();
    EXPECT_TRUE(logText().startsWith(QLatin1String("The office application ended unexpectedly.")))
        << logText().toStdString();
    EXPECT_TRUE(logText().contains(QLatin1String("LoadFileIntoEditor(): Unable to convert Word file.")))
        << logText().toStdString();
}

TEST_F(BatchOpenDocumentTest, DifferencesThatCannotBeListedAreNotLoggedAsNone)
{
    // Binary content: the engine finds the files different without a list,
    // and the run ends with 254.
    write(QStringLiteral("a.bin"), QByteArray("\x01\x02\0\0\x03 binary one", 16));
    write(QStringLiteral("b.bin"), QByteArray("\x01\x02\0\0\x04 binary two", 16));
    const Run r = compare(QStringLiteral("a.bin"), QStringLiteral("b.bin"), QStringLiteral("r.txt"));
    ASSERT_EQ(r.status, 254) << r.errors.toStdString() << logText().toStdString();
    EXPECT_FALSE(logText().contains(QLatin1String("There were 0 Differences"))) << logText().toStdString();
    EXPECT_TRUE(logText().contains(QLatin1String("no list of their differences"))) << logText().toStdString();
}

} // namespace
