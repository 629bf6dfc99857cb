// The mvo program's batch comparison of office documents as a process, with
// the real conversion control and LibreOffice: two word-processor documents
// (.docx, made by the office from HTML pages) and two workbooks (.xls,
// written by python3-xlwt) compared without a question, the change list
// with its exact bytes, the count as exit status. A document the office
// cannot open fails with no report. Skipped without LibreOffice.
#include "mvoprocess.h"
#include "officetesthelpers.h"

#include "platform/office/wordapplication.h"
#include "workbooks.h"

#include <gtest/gtest.h>

using namespace platform::office;

namespace {

class MvoBatchOffice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!officetest::officeInstalled())
            GTEST_SKIP() << "LibreOffice is not installed";
        ASSERT_TRUE(m_mvo.isValid());
    }
    QString doc(const char* name) const { return m_mvo.doc(name); }
    // Saves each page as a word-processor document of the format.
    void makeDocuments(const std::vector<std::pair<const char*, QByteArray>>& pages, int format,
                       const QString& password = QString())
    {
        std::unique_ptr<WordApplication> word = libreOfficeWordFactory()();
        for (const auto& [name, html] : pages) {
            const QString page = doc(name) + QStringLiteral(".html");
            ASSERT_TRUE(officetest::writeFile(page, html));
            WordOpenArguments open;
            open.fileName = page;
            word->documentsOpen(open);
            WordSaveAsArguments save;
            save.fileName = doc(name);
            save.fileFormat = format;
            save.password = password;
            word->activeDocumentSaveAs(save);
            word->activeDocumentClose(false);
        }
        word->quit();
    }
    int run(const QStringList& arguments) { return m_mvo.run(arguments); }
    // The report with the document paths written as <M> and <S> and the
    // time of the run as <date>.
    std::string report(const char* name, const char* master, const char* source) const
    {
        QByteArray bytes = officetest::readFile(doc(name));
        bytes.replace(doc(master).toUtf8(), "<M>");
        bytes.replace(doc(source).toUtf8(), "<S>");
        const qsizetype at = bytes.indexOf("Date and Time: ");
        if (at >= 0) {
            const qsizetype from = at + 15;
            bytes.replace(from, bytes.indexOf('\r', from) - from, "<date>");
        }
        return bytes.toStdString();
    }
    QString log() const { return m_mvo.log(); }
    QStringList batch(const char* master, const char* source, const char* reportName)
    {
        return {QStringLiteral("/M"),      doc(master),         QStringLiteral("/S"),  doc(source),
                QStringLiteral("/T"),      doc(reportName),     QStringLiteral("/R2"), QStringLiteral("/L"),
                QStringLiteral("run.log"), QStringLiteral("/X")};
    }

    MvoProcess m_mvo;
};

QByteArray page(const QByteArray& body)
{
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>t</title></head><body>\n" + body
           + "</body></html>\n";
}

// The report's head of a comparison with these counts and no deletions.
QByteArray reportHead(int differences, int changes, int additions)
{
    const auto count = [](int n, const char* one, const char* many) {
        return "\t" + QByteArray::number(n) + " " + (n == 1 ? one : many) + "\r\n";
    };
    return "File Comparison Report\r\n\r\nDate and Time: <date>\r\nOriginal File: <M>\r\nModified File: "
           "<S>\r\n\r\nCompare File Results: \r\n"
           + count(differences, "Differences found", "Differences found")
           + count(changes, "Change found", "Changes found") + count(additions, "Addition found", "Additions found")
           + "\t0 Deletions found\r\n\r\n\r\n\r\n";
}

} // namespace

TEST_F(MvoBatchOffice, TwoWordProcessorDocuments)
{
    makeDocuments({{"master.docx", page("<p>alpha</p>\n<p>beta</p>\n<p>gamma</p>\n<p>delta</p>\n")},
                   {"source.docx", page("<p>alpha</p>\n<p>BETA</p>\n<p>gamma</p>\n<p>delta</p>\n<p>epsilon</p>\n")}},
                  12);
    EXPECT_EQ(run(batch("master.docx", "source.docx", "r.txt")), 2);
    const QByteArray changes =
        "^^^^^^^^ [1] Change at line (2) ^^^^^^^^\r\n  Master\r\n    beta\r\n  Source\r\n    BETA\r\n\r\n\r\n"
        "++++++++ [2] Addition at line 4 ++++++++\r\nepsilon";
    EXPECT_EQ(report("r.txt", "master.docx", "source.docx"), (reportHead(2, 1, 1) + changes).toStdString());
    EXPECT_EQ(log(), QStringLiteral("Successfully Compared %1 to %2\r\n").arg(doc("master.docx"), doc("source.docx")));
}

TEST_F(MvoBatchOffice, TwoWorkbooks)
{
    using spreadsheettest::makeWorkbook;
    const auto row = [](std::initializer_list<const char*> cells) {
        QStringList r;
        for (const char* c : cells)
            r << QString::fromLatin1(c);
        return r;
    };
    ASSERT_TRUE(makeWorkbook(doc("master.xls"),
                             {{QStringLiteral("Prices"),
                               {row({"item", "price"}), row({"apple", "3"}), row({"pear", "4"}), row({"plum", "5"})}},
                              {QStringLiteral("Other"), {row({"x"})}}}));
    ASSERT_TRUE(makeWorkbook(doc("source.xls"),
                             {{QStringLiteral("Prices"),
                               {row({"item", "price"}), row({"apple", "3"}), row({"pear", "6"}), row({"plum", "5"})}},
                              {QStringLiteral("Other"), {row({"y"})}}}));
    // Sheet 1 of each, its cells with a blank on both sides of the comma:
    // one change.
    EXPECT_EQ(run(batch("master.xls", "source.xls", "r.txt")), 1);
    const QByteArray pear =
        "^^^^^^^^ [1] Change at line (3) ^^^^^^^^\r\n  Master\r\n    pear , 4\r\n  Source\r\n    pear , 6";
    EXPECT_EQ(report("r.txt", "master.xls", "source.xls"), (reportHead(1, 1, 0) + pear).toStdString());
    // Both sheets of each, joined into one text: two changes.
    QStringList both = batch("master.xls", "source.xls", "both.txt");
    both << QStringLiteral("/Y") << QStringLiteral("1-2") << QStringLiteral("/Z") << QStringLiteral("*");
    EXPECT_EQ(run(both), 2);
    const QByteArray other =
        "\r\n\r\n\r\n^^^^^^^^ [2] Change at line (5) ^^^^^^^^\r\n  Master\r\n    x\r\n  Source\r\n    y";
    EXPECT_EQ(report("both.txt", "master.xls", "source.xls"), (reportHead(2, 2, 0) + pear + other).toStdString());
}

TEST_F(MvoBatchOffice, ADocumentTheOfficeCannotOpenFailsWithoutAReport)
{
    makeDocuments({{"master.doc", page("<p>alpha</p>\n")}}, 0);
    makeDocuments({{"locked.doc", page("<p>alpha</p>\n")}}, 0, QStringLiteral("secret"));
    EXPECT_EQ(run(batch("master.doc", "locked.doc", "r.txt")), 255);
    EXPECT_FALSE(QFile::exists(doc("r.txt")));
    EXPECT_EQ(log(), QStringLiteral("Unable to compare %1 to %2\r\n").arg(doc("master.doc"), doc("locked.doc")));
}
