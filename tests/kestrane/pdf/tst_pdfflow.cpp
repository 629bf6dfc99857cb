// PDF paragraphs that run on past the foot of a page or a column, compared
// by the rich method with the window's defaults (Merge Paragraph on): one
// word put before two paragraphs is two differences, each changed
// paragraph whole on one line of the report, its words broken at
// line-end hyphens whole again. The pairs are LibreOffice documents in
// tests/data/pdfwords (tools/make-pdf-word-fixtures.sh makes them).
#include "../app/tst_batchfixture.h"

#include <QRegularExpression>

namespace {

class PdfFlow : public BatchProcessTest
{
protected:
    static QString data(const QString& name) { return QStringLiteral(KESTRANE_TEST_DATA "/pdfwords/") + name; }

    // The body paragraphs of a LibreOffice document, as a reader reads
    // them (the soft hyphens where a word may break left out).
    static QStringList paragraphsOf(const QString& fodt)
    {
        QFile f(data(fodt));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << fodt.toStdString();
        const QString text = QString::fromUtf8(f.readAll());
        static const QRegularExpression body(QStringLiteral("<text:p text:style-name=\"Body\">([^<]*)</text:p>"));
        QStringList out;
        for (auto it = body.globalMatch(text); it.hasNext();)
            out << it.next().captured(1).remove(QChar(0x00AD));
        return out;
    }

    // Chooses the document layout (1 single column, 2 multiple columns)
    // with the rich method's other defaults.
    void useDocumentType(int type) const
    {
        QFile ini(path(QStringLiteral("Kestrane.INI")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QByteArrayLiteral("[1_CompareFile]\r\nbDoQuickTextExtraction=FALSE\r\n[frmMain]\r\nlBCLDocumentType=")
                  + QByteArray::number(type) + QByteArrayLiteral("\r\n"));
    }

    // The report's changed lines, headings and empty lines aside.
    QStringList changedLines(const QString& report) const
    {
        const QString text = QString::fromUtf8(readBytes(path(report)));
        const qsizetype at = text.indexOf(QLatin1String("^^^^^^^^"));
        QStringList lines = at < 0 ? QStringList() : text.mid(at).split(QStringLiteral("\r\n"));
        lines.removeIf([](const QString& line) { return line.isEmpty() || line.startsWith(QLatin1String("^^^^")); });
        return lines;
    }
};

TEST_F(PdfFlow, ParagraphsRunOnAcrossPageAndColumnBreaks)
{
    struct Case
    {
        const char* name;
        const char* master;
        const char* source;
        int documentType;
    } const cases[] = {
        {"two pages, read as one column", "flow_a", "flow_b", 1},
        {"two pages, read as columns", "flow_a", "flow_b", 2},
        {"two columns, read as columns", "cols_a", "cols_b", 2},
        {"two columns, read as one column", "cols_a", "cols_b", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString master = QLatin1String(c.master);
        const QString source = QLatin1String(c.source);
        const QStringList before = paragraphsOf(master + QStringLiteral(".fodt"));
        const QStringList after = paragraphsOf(source + QStringLiteral(".fodt"));
        ASSERT_EQ(before.size(), after.size());
        QStringList expected;
        for (qsizetype i = 0; i < before.size(); ++i)
            if (before[i] != after[i])
                expected << QStringLiteral("  Master") << QStringLiteral("    ") + before[i]
                         << QStringLiteral("  Source") << QStringLiteral("    ") + after[i];
        ASSERT_EQ(expected.size(), 8) << "one word put before two paragraphs";
        useDocumentType(c.documentType);
        Run r = run({QStringLiteral("/M"), data(master + QStringLiteral(".pdf")), QStringLiteral("/S"),
                     data(source + QStringLiteral(".pdf")), QStringLiteral("/T"), QStringLiteral("%H/flow.txt"),
                     QStringLiteral("/R2"), QStringLiteral("/X"), QStringLiteral("/G")});
        EXPECT_EQ(r.status, 2) << r.errors.toStdString();
        EXPECT_EQ(changedLines(QStringLiteral("flow.txt")), expected);
        EXPECT_EQ(leftoverFiles(), QStringList());
    }
}

} // namespace
