// OpenDocument files compared in batch runs of the real program with
// LibreOffice: a text pair and a spreadsheet pair give their exact change
// lists, and a pair whose differences cannot be listed is logged as what it
// is, in agreement with the exit status.
#include "tst_batchfixture.h"

#include <QStandardPaths>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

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
