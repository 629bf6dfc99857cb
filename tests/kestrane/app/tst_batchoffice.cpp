// How many office processes a batch comparison starts: none for two text
// files, one for two word-processor documents. The program is pointed at a
// stand-in office program folder whose soffice.bin notes each start in this
// test's own log and then runs the real one, so only this run is counted.
#include "tst_batchfixture.h"

#include "platform/core/ini.h"

#include <QStandardPaths>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

const QString kOffice = QStringLiteral("/usr/lib/libreoffice/program");

class BatchOfficeTest : public BatchProcessTest
{
protected:
    void SetUp() override
    {
        BatchProcessTest::SetUp();
        if (!QFileInfo(kOffice + QStringLiteral("/soffice.bin")).isExecutable())
            GTEST_SKIP() << "LibreOffice is not installed";
        m_starts = path(QStringLiteral("office-starts.log"));
        QDir(home()).mkpath(QStringLiteral("lo/program"));
        QFile::link(kOffice + QStringLiteral("/../share"), path(QStringLiteral("lo/share")));
        QFile::link(kOffice + QStringLiteral("/libswlo.so"), path(QStringLiteral("lo/program/libswlo.so")));
        QFile program(path(QStringLiteral("lo/program/soffice.bin")));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"" + QFile::encodeName(m_starts) + "\"\nexec \""
                      + QFile::encodeName(kOffice) + "/soffice.bin\" \"$@\"\n");
        program.close();
        program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The program's run with the stand-in office.
    Run runWithOffice(const QStringList& arguments) const
    {
        QProcessEnvironment env = programEnvironment();
        env.insert(QStringLiteral("KESTRANE_OFFICE_PROGRAM_DIR"), path(QStringLiteral("lo/program")));
        return runProgram(env, arguments, 120000);
    }

    // Office starts of this test, by what they were for: serving
    // conversions, or making the user's office profile once.
    int starts(const char* kind) const
    {
        return static_cast<int>(logLines(m_starts, 0, 0).filter(QLatin1String(kind)).size());
    }

    // Word documents made by the office from HTML bodies, as name.docx in
    // the test's folder.
    bool makeWordDocuments(const QList<QPair<const char*, const char*>>& bodies) const
    {
        QStringList pages;
        for (const auto& [name, body] : bodies) {
            QFile page(path(QLatin1String(name) + QStringLiteral(".html")));
            if (!page.open(QIODevice::WriteOnly))
                return false;
            page.write(QByteArray("<html><body>") + body + "</body></html>");
            pages << page.fileName();
        }
        QProcess convert;
        const QStringList arguments = QStringList{QStringLiteral("-env:UserInstallation=")
                                                      + QUrl::fromLocalFile(path(QStringLiteral("lo-make"))).toString(),
                                                  QStringLiteral("--headless"),
                                                  QStringLiteral("--convert-to"),
                                                  QStringLiteral("docx:MS Word 2007 XML"),
                                                  QStringLiteral("--outdir"),
                                                  home()}
                                      + pages;
        // A new profile's first start may only make the profile.
        for (int attempt = 0; attempt < 2; ++attempt) {
            convert.start(kOffice + QStringLiteral("/soffice.bin"), arguments);
            if (!convert.waitForFinished(120000))
                return false;
            if (QFile::exists(path(QLatin1String(bodies.last().first) + QStringLiteral(".docx"))))
                return true;
        }
        return false;
    }

    QString m_starts;
};

TEST_F(BatchOfficeTest, TwoTextFilesStartNoOffice)
{
    QFile a(path(QStringLiteral("a.txt"))), b(path(QStringLiteral("b.txt")));
    ASSERT_TRUE(a.open(QIODevice::WriteOnly) && b.open(QIODevice::WriteOnly));
    a.write("Alpha\r\nBeta\r\n");
    b.write("Alpha\r\nBeta changed\r\n");
    a.close();
    b.close();
    const Run result = runWithOffice({QStringLiteral("/M"), a.fileName(), QStringLiteral("/S"), b.fileName(),
                                      QStringLiteral("/R2"), QStringLiteral("/T"), path(QStringLiteral("r.txt")),
                                      QStringLiteral("/X"), QStringLiteral("/G")});
    ASSERT_EQ(result.status, 1) << "one change; " << result.errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(m_starts)) << readBytes(m_starts).toStdString();
}

TEST_F(BatchOfficeTest, TwoWordProcessorDocumentsShareOneOffice)
{
    ASSERT_TRUE(makeWordDocuments({{"a", "<p>Alpha line</p><p>Beta a</p>"}, {"b", "<p>Alpha line</p><p>Beta b</p>"}}));

    const Run result = runWithOffice({QStringLiteral("/M"), path(QStringLiteral("a.docx")), QStringLiteral("/S"),
                                      path(QStringLiteral("b.docx")), QStringLiteral("/R2"), QStringLiteral("/T"),
                                      path(QStringLiteral("r.txt")), QStringLiteral("/X"), QStringLiteral("/G")});
    ASSERT_EQ(result.status, 1) << "one change; " << result.errors.toStdString();
    EXPECT_TRUE(readBytes(path(QStringLiteral("r.txt"))).contains("Beta b")) << "both documents were converted";
    EXPECT_EQ(starts("--accept"), 1) << readBytes(m_starts).toStdString();
    EXPECT_LE(starts("--terminate_after_init"), 1) << "the profile is made at most once";
}

// A damaged document: the office's first line in the log says why it could
// not be converted, not what failed after it ("no document is open").
TEST_F(BatchOfficeTest, ADamagedDocumentIsLoggedWithItsCause)
{
    QFile damaged(path(QStringLiteral("damaged.docx")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // A zip archive's signature and nothing of a document after it.
    damaged.write(QByteArray("PK\x03\x04", 4) + QByteArray(200, '\x7f'));
    damaged.close();
    QFile other(path(QStringLiteral("other.txt")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("Alpha\r\n");
    other.close();

    const QString log = path(QStringLiteral("run.log"));
    const Run result = runWithOffice({QStringLiteral("/M"), damaged.fileName(), QStringLiteral("/S"), other.fileName(),
                                      QStringLiteral("/L"), log, QStringLiteral("/X")});
    EXPECT_EQ(result.status, 255) << result.errors.toStdString();
    const QStringList lines = logLines(log, 1, 0);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("The document could not be opened.")))
        << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("no document is open")));
}

// With "Optimize Table and List Handling" on (the default) the numbers of a
// numbered list are not compared; off, they are.
TEST_F(BatchOfficeTest, ListNumbersOfAWordDocumentCountOnlyWithTheListOptionOff)
{
    ASSERT_TRUE(makeWordDocuments(
        {{"numbered", "<ol><li>Apple</li><li>Pear</li></ol>"}, {"plain", "<p>Apple</p><p>Pear</p>"}}));
    for (const bool modify : {true, false}) {
        ASSERT_TRUE(platform::ini::writeString(path(QStringLiteral("Kestrane.INI")), QStringLiteral("1_CompareFile"),
                                               QStringLiteral("bModifyOriginalDocuments"),
                                               modify ? QStringLiteral("TRUE") : QStringLiteral("FALSE")));
        const QString report = path(QStringLiteral("r.txt"));
        const Run result =
            runWithOffice({QStringLiteral("/M"), path(QStringLiteral("numbered.docx")), QStringLiteral("/S"),
                           path(QStringLiteral("plain.docx")), QStringLiteral("/R2"), QStringLiteral("/T"), report,
                           QStringLiteral("/X"), QStringLiteral("/G")});
        EXPECT_EQ(result.status, modify ? 0 : 1)
            << "option " << modify << ": " << readBytes(report).toStdString() << result.errors.toStdString();
    }
}

} // namespace
