// PDF documents compared in batch runs of the real program through the
// quick text extraction (Leafmorph): two versions made by LibreOffice give
// their change list and count; a damaged PDF gives the control's message
// in the log and exit 255.
#include "../app/tst_batchfixture.h"

#include <QStandardPaths>

namespace {

class PdfBatch : public BatchProcessTest
{
protected:
    // Writes the texts and has LibreOffice make a PDF of each.
    bool makePdfs(const QList<QPair<QString, QByteArray>>& texts)
    {
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
            return false;
        QStringList args{QStringLiteral("-env:UserInstallation=file://") + path(QStringLiteral("lo")),
                         QStringLiteral("--headless"),
                         QStringLiteral("--convert-to"),
                         QStringLiteral("pdf"),
                         QStringLiteral("--outdir"),
                         home()};
        for (const auto& [name, bytes] : texts) {
            QFile f(path(name + QStringLiteral(".txt")));
            if (!f.open(QIODevice::WriteOnly))
                return false;
            f.write(bytes);
            args << f.fileName();
        }
        QProcess lo;
        lo.start(QStringLiteral("soffice"), args);
        if (!lo.waitForFinished(120000))
            return false;
        for (const auto& pair : texts)
            if (!QFile::exists(path(pair.first + QStringLiteral(".pdf"))))
                return false;
        return true;
    }
    QStringList changeList(const QString& report) const
    {
        const QString text = QString::fromUtf8(readBytes(path(report)));
        const qsizetype at = text.indexOf(QLatin1String("^^^^^^^^"));
        return at < 0 ? QStringList() : text.mid(at).split(QStringLiteral("\r\n"));
    }
    QStringList leftovers() const
    {
        QStringList out;
        for (const QString& f : QDir(path(QStringLiteral("runtime/kestrane"))).entryList(QDir::Files))
            if (!f.endsWith(QLatin1String(".lock")))
                out << f;
        return out;
    }
};

TEST_F(PdfBatch, TwoVersionsGiveTheirChangeAndADamagedPdfEndsWith255)
{
    ASSERT_TRUE(makePdfs({{QStringLiteral("a"), "First line of the text\nSecond line old\nThird line\n"},
                          {QStringLiteral("b"), "First line of the text\nSecond line new\nThird line\n"}}))
        << "LibreOffice could not make the PDF files";
    Run r = run({QStringLiteral("/M"), QStringLiteral("%H/a.pdf"), QStringLiteral("/S"), QStringLiteral("%H/b.pdf"),
                 QStringLiteral("/T"), QStringLiteral("%H/r.txt"), QStringLiteral("/R2"), QStringLiteral("/X"),
                 QStringLiteral("/G")});
    EXPECT_EQ(r.status, 1) << r.errors.toStdString();
    EXPECT_EQ(changeList(QStringLiteral("r.txt")),
              QStringList({QStringLiteral("^^^^^^^^ [1] Change at line (2) ^^^^^^^^"), QStringLiteral("  Master"),
                           QStringLiteral("    Second line old"), QStringLiteral("  Source"),
                           QStringLiteral("    Second line new")}));
    EXPECT_EQ(leftovers(), QStringList());

    QFile damaged(path(QStringLiteral("damaged.pdf")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(readBytes(path(QStringLiteral("a.pdf"))).left(2000));
    damaged.close();
    r = run({QStringLiteral("/M"), QStringLiteral("%H/damaged.pdf"), QStringLiteral("/S"), QStringLiteral("%H/b.pdf"),
             QStringLiteral("/T"), QStringLiteral("%H/r2.txt"), QStringLiteral("/R2"), QStringLiteral("/L"),
             QStringLiteral("%H/run.log"), QStringLiteral("/X"), QStringLiteral("/G")});
    EXPECT_EQ(r.status, 255);
    const QString log = QString::fromUtf8(readBytes(path(QStringLiteral("run.log"))));
    EXPECT_TRUE(log.contains(QStringLiteral("Leafmorph: Failed to convert.  Leafmorph: PDF File is damaged")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("LoadFileIntoEditor(): Unable to convert PDF file.\n\n")
                             + path(QStringLiteral("damaged.pdf"))));
    EXPECT_EQ(leftovers(), QStringList());
}

} // namespace
