// Batch runs on inputs that are not what a quick look says: text that
// begins as a PDF does, documents under a text name, and a per-user system
// folder that is a link.
#include "tst_batchfixture.h"

#include <unistd.h>

namespace {

class BatchInputTest : public BatchProcessTest
{
protected:
    Run compare(const QProcessEnvironment& env, const QString& master, const QString& source)
    {
        return runProgram(env,
                          {QStringLiteral("/M"), master, QStringLiteral("/S"), source, QStringLiteral("/T"),
                           path(QStringLiteral("r.txt")), QStringLiteral("/R2"), QStringLiteral("/X"),
                           QStringLiteral("/G"), QStringLiteral("/C")},
                          120000);
    }
};

// A file is a PDF by its structure, not by its first five bytes: text
// that begins "%PDF-" is compared as the text it is, while a real PDF, or
// one cut short, named as text is refused with the reason.
TEST_F(BatchInputTest, TextThatBeginsLikeAPdfIsComparedAsText)
{
    const QByteArray pdf = readBytes(dataFolder() + QStringLiteral("/../leafmorph/twopages.pdf"));
    const struct
    {
        const char* name;
        QByteArray bytes;
        bool isText;
    } cases[] = {
        {"a note on the header", "%PDF- starts every PDF file\nline two\n", true},
        {"a header with a version", "%PDF-1.7 is the newest version\nline two\n", true},
        {"a note on objects", "%PDF-1.4 files hold objects such as 1 0 obj\nline two\n", true},
        {"a real PDF", pdf, false},
        {"a PDF cut short", pdf.left(pdf.indexOf("endobj") + 6), false},
    };
    makeFile(QStringLiteral("other.txt"), "something else\nline two\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.isText && pdf.isEmpty())
            FAIL() << "the PDF fixture is missing";
        makeFile(QStringLiteral("note.txt"), c.bytes);
        const Run run =
            compare(programEnvironment(), path(QStringLiteral("note.txt")), path(QStringLiteral("other.txt")));
        if (c.isText) {
            EXPECT_EQ(run.status, 1) << run.errors.toStdString();
            EXPECT_FALSE(run.errors.contains(QStringLiteral("PDF"))) << run.errors.toStdString();
        } else {
            EXPECT_EQ(run.status, 255) << run.errors.toStdString();
            EXPECT_TRUE(run.errors.contains(QStringLiteral("it is a PDF document, not text")))
                << run.errors.toStdString();
        }
    }
}

// A system folder that is a link is never written through: the comparison
// runs all the same, and the run says once that those settings are not
// kept. The folder the link points to stays empty.
TEST_F(BatchInputTest, ASystemFolderThatIsALinkCostsTheSettingsNotTheComparison)
{
    makeFile(QStringLiteral("a.txt"), "one\ntwo\n");
    makeFile(QStringLiteral("b.txt"), "one\n2\n");
    makeFolder(QStringLiteral("elsewhere"));
    makeFolder(QStringLiteral("config/kestrane"));
    ASSERT_EQ(::symlink(QFile::encodeName(path(QStringLiteral("elsewhere"))).constData(),
                        QFile::encodeName(path(QStringLiteral("config/kestrane/system"))).constData()),
              0);
    QProcessEnvironment env = programEnvironment();
    env.remove(QStringLiteral("KESTRANE_SYSDIR"));
    const Run run = compare(env, path(QStringLiteral("a.txt")), path(QStringLiteral("b.txt")));
    EXPECT_EQ(run.status, 1) << run.errors.toStdString();
    EXPECT_EQ(run.errors.count(QStringLiteral("The settings folder cannot be used")), 1) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(path(QStringLiteral("config/kestrane/system")))) << run.errors.toStdString();
    EXPECT_TRUE(QDir(path(QStringLiteral("elsewhere"))).isEmpty());
}

} // namespace
