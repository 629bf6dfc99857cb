// End-to-end checks against LibreOffice: RTF it writes reads with its
// text, colours and styles; RTF we write shows our colours, strike-through
// and double underline once LibreOffice has read it. Skipped when soffice
// is not installed.
#include "rtftesthelpers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// googletest builds a fresh fixture for each test, so profile, temporary files and documents are
// not carried over from one test to the next.
class LibreOffice : public ::testing::Test
{
protected:
    // A skip or fatal failure here keeps the test body from running, so the bodies can rely on
    // m_soffice and a valid folder.
    void SetUp() override
    {
        m_soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (m_soffice.isEmpty())
            GTEST_SKIP() << "soffice is not installed";
        ASSERT_TRUE(m_dir.isValid());
        // convert points soffice at these two folders, so they are made before its first call.
        QDir(m_dir.path()).mkpath(QStringLiteral("profile"));
        QDir(m_dir.path()).mkpath(QStringLiteral("tmp"));
    }

    // Converts path to format in the test's folder; answers the new file.
    QString convert(const QString& path, const QString& format, const QString& outDir)
    {
        QProcess p;
        // Starting from the system environment keeps PATH and the like; HOME and TMPDIR then move
        // into the test's folder, away from the user's files.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), m_dir.filePath(QStringLiteral("tmp")));
        env.insert(QStringLiteral("HOME"), m_dir.path());
        p.setProcessEnvironment(env);
        // UserInstallation takes a file URL, not a path. With a profile of its own, the conversion
        // does not depend on the user's settings or get handed to a soffice that is already open.
        const QString profile = QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("profile"))).toString();
        p.start(m_soffice, {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                            QStringLiteral("--norestore"), QStringLiteral("--convert-to"), format,
                            QStringLiteral("--outdir"), outDir, path});
        // Waits up to two minutes, and also fails when the program could not be started. The
        // second wait lets the killed process end before p is destroyed. Callers test for the
        // empty answer.
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            ADD_FAILURE() << "soffice did not finish";
            return QString();
        }
        // Cuts off an export filter named after a colon: "rtf:Some Filter" gives rtf.
        const QString ext = format.section(u':', 0, 0);
        // soffice names the result after its input, so ours.rtf converted to fodt is looked for as
        // ours.fodt.
        const QString out = QDir(outDir).filePath(QFileInfo(path).completeBaseName() + u'.' + ext);
        // Not fatal: the path is answered even when the file is missing. readAll then gives an
        // empty array, and the callers' content checks fail as well.
        EXPECT_TRUE(QFile::exists(out)) << p.readAllStandardError().constData()
                                        << p.readAllStandardOutput().constData();
        return out;
    }

    static QByteArray readAll(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString m_soffice;
    // Removes the folder and its contents when the fixture is destroyed.
    QTemporaryDir m_dir;
};

// A small flat OpenDocument text, written by hand.
const char kSource[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:automatic-styles>
  <style:style style:name="T1" style:family="text"><style:text-properties fo:font-weight="bold" fo:color="#ff0000"/></style:style>
  <style:style style:name="T2" style:family="text"><style:text-properties fo:font-style="italic" fo:background-color="#ffff00"/></style:style>
  <style:style style:name="T3" style:family="text"><style:text-properties style:text-line-through-style="solid"/></style:style>
  <style:style style:name="T4" style:family="text"><style:text-properties style:text-underline-style="solid" style:text-underline-type="double" style:text-underline-width="auto" style:text-underline-color="font-color"/></style:style>
 </office:automatic-styles>
 <office:body><office:text>
  <text:p>Plain <text:span text:style-name="T1">red bold</text:span> and <text:span text:style-name="T2">yellow italic</text:span>.</text:p>
  <text:p><text:span text:style-name="T3">struck</text:span> <text:span text:style-name="T4">double</text:span> caf&#233; &#945;&#946;</text:p>
 </office:text></office:body>
</office:document>
)";

// Matches part of a run, because a run may hold neighbouring characters of equal format, as "Plain
// " does with its space. The pointer is valid while the vector is neither changed nor destroyed.
// Null also results when a format change splits the text over two runs.
const TextRun* findRun(const std::vector<TextRun>& runs, const QString& text)
{
    for (const TextRun& r : runs) {
        if (r.text.contains(text))
            return &r;
    }
    return nullptr;
}

TEST_F(LibreOffice, ReadsRtfWrittenByLibreOffice)
{
    const QString source = m_dir.filePath(QStringLiteral("source.fodt"));
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Writes up to the terminating NUL, which stays out of the file.
    f.write(kSource);
    // Closing flushes the buffer, so soffice sees the whole file.
    f.close();
    const QString rtfPath = convert(source, QStringLiteral("rtf"), m_dir.path());
    ASSERT_FALSE(rtfPath.isEmpty());

    QTextDocument doc;
    readDocument(readAll(rtfPath), doc);
    EXPECT_EQ(plainOf(doc), QStringLiteral(u"Plain red bold and yellow italic.\nstruck double caf\u00e9 \u03b1\u03b2"));
    const std::vector<TextRun> runs = runsOf(doc);
    const TextRun* red = findRun(runs, QStringLiteral("red bold"));
    // Fatal, since the pointer is dereferenced next.
    ASSERT_TRUE(red);
    EXPECT_TRUE(red->bold);
    EXPECT_EQ(red->fg, QStringLiteral("#ff0000"));
    const TextRun* yellow = findRun(runs, QStringLiteral("yellow italic"));
    ASSERT_TRUE(yellow);
    EXPECT_TRUE(yellow->italic);
    EXPECT_EQ(yellow->bg, QStringLiteral("#ffff00"));
    const TextRun* struck = findRun(runs, QStringLiteral("struck"));
    ASSERT_TRUE(struck);
    EXPECT_TRUE(struck->strike);
    const TextRun* dbl = findRun(runs, QStringLiteral("double"));
    ASSERT_TRUE(dbl);
    EXPECT_EQ(dbl->underline, rtf::UnderlineDouble);
    const TextRun* plain = findRun(runs, QStringLiteral("Plain"));
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->bold);
    // Unstyled text may arrive with automatic colour or explicit black; both are accepted.
    EXPECT_TRUE(plain->fg.isEmpty() || plain->fg == QLatin1String("#000000"));
}

// Checks the exported markup directly, so the result does not depend on RtfReader.
TEST_F(LibreOffice, ShowsWhatWeWrite)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat struck;
    struck.setFontStrikeOut(true);
    struck.setForeground(QColor(0, 0, 255));
    QTextCharFormat dbl;
    dbl.setFontUnderline(true);
    // The property carries the double style; the Qt flag by itself says no more than underlined.
    dbl.setProperty(rtf::UnderlineType, rtf::UnderlineDouble);
    dbl.setForeground(QColor(0, 128, 0));
    dbl.setBackground(QColor(255, 255, 0));
    c.insertText(QStringLiteral("gone"), struck);
    c.insertText(QStringLiteral(" "), QTextCharFormat());
    c.insertText(QStringLiteral(u"new \u03b1"), dbl);
    const QString rtfPath = m_dir.filePath(QStringLiteral("ours.rtf"));
    QFile f(rtfPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(RtfWriter::writeDocument(doc));
    f.close();

    // Converted files go to their own folder, apart from ours.rtf.
    const QString outDir = m_dir.filePath(QStringLiteral("out"));
    QDir().mkpath(outDir);
    const QString fodt = convert(rtfPath, QStringLiteral("fodt"), outDir);
    ASSERT_FALSE(fodt.isEmpty());
    const QString xml = QString::fromUtf8(readAll(fodt));
    EXPECT_TRUE(xml.contains(QStringLiteral(u"new \u03b1")));
    EXPECT_TRUE(xml.contains(QStringLiteral("style:text-line-through-style=\"solid\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("style:text-underline-type=\"double\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("fo:color=\"#0000ff\"")));
    // QColor(0, 128, 0) in hex, as 128 is 0x80.
    EXPECT_TRUE(xml.contains(QStringLiteral("fo:color=\"#008000\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("#ffff00")));

    const QString html = convert(rtfPath, QStringLiteral("html"), outDir);
    ASSERT_FALSE(html.isEmpty());
    // Lower-casing makes the checks independent of the case used for tags and hex digits.
    const QString page = QString::fromUtf8(readAll(html)).toLower();
    EXPECT_TRUE(page.contains(QStringLiteral("#0000ff")));
    // Strike-through may be exported as a tag or as a CSS property, so either form passes.
    EXPECT_TRUE(page.contains(QStringLiteral("<strike>")) || page.contains(QStringLiteral("line-through")));
}

} // namespace
