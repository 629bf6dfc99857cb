// PDF documents compared by the mvo program in batch, through the real PDF
// control: two PDFs give their count, and an encrypted PDF fails at once
// with no report, since nobody is asked for its password in a batch run.
#include "mvoprocess.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

const QString kPdf = QStringLiteral(KESTRANE_TEST_DATA "/leafmorph/twopages.pdf");

QStringList batch(const MvoProcess& mvo, const char* master, const char* source)
{
    return {QStringLiteral("/M"),      mvo.doc(master),     QStringLiteral("/S"),  mvo.doc(source),
            QStringLiteral("/T"),      mvo.doc("r.txt"),    QStringLiteral("/R2"), QStringLiteral("/L"),
            QStringLiteral("run.log"), QStringLiteral("/X")};
}

} // namespace

TEST(MvoBatchPdf, TwoPdfDocuments)
{
    MvoProcess mvo;
    ASSERT_TRUE(mvo.isValid());
    ASSERT_TRUE(QFile::copy(kPdf, mvo.doc("a.pdf")));
    ASSERT_TRUE(QFile::copy(kPdf, mvo.doc("b.pdf")));
    EXPECT_EQ(mvo.run(batch(mvo, "a.pdf", "b.pdf")), 0);
    EXPECT_TRUE(QFile::exists(mvo.doc("r.txt")));
    EXPECT_EQ(mvo.log(), QStringLiteral("Successfully Compared %1 to %2\r\n").arg(mvo.doc("a.pdf"), mvo.doc("b.pdf")));
}

TEST(MvoBatchPdf, AnEncryptedPdfFailsWithoutAQuestion)
{
    if (QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty())
        GTEST_SKIP() << "qpdf is not installed";
    MvoProcess mvo;
    ASSERT_TRUE(mvo.isValid());
    ASSERT_TRUE(QFile::copy(kPdf, mvo.doc("a.pdf")));
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), QStringLiteral("pw"), QStringLiteral("opw"),
                                        QStringLiteral("256"), QStringLiteral("--"), kPdf, mvo.doc("locked.pdf")});
    ASSERT_TRUE(qpdf.waitForFinished(60000));
    ASSERT_EQ(qpdf.exitCode(), 0);
    // A question would wait for ever; the run ends on its own.
    EXPECT_EQ(mvo.run(batch(mvo, "a.pdf", "locked.pdf"), 60000), 255);
    EXPECT_FALSE(QFile::exists(mvo.doc("r.txt")));
    EXPECT_EQ(mvo.log(), QStringLiteral("Unable to compare %1 to %2\r\n").arg(mvo.doc("a.pdf"), mvo.doc("locked.pdf")));

    // With message boxes asked for (/V), the control's own text is shown
    // (on stderr, as no box can be).
    QString errors;
    EXPECT_EQ(mvo.run(batch(mvo, "a.pdf", "locked.pdf") << QStringLiteral("/V"), 60000, &errors), 255);
    EXPECT_TRUE(errors.contains(QStringLiteral(
        "ConvertPDFDoc: Leafmorph\\OpenPDF: File is encrypted and password was incorrect or not supplied")))
        << errors.toStdString();
}
