// A PDF loaded into a real compare-files window by the rich method: the
// window's own PDF-to-RTF converter is used, its progress reaches the
// status bar, and words that are bold or italic in the source are bold or
// italic in the editor; a name with an upper-case ending loads the same.
#include "../comparefiles/tst_windowfixture.h"

#include "kestrane/comparefiles/comparefilesloading.h"
#include "platform/com/com.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextDocument>

using namespace windowtest;

namespace {

// Holds the two steps the test repeats: making a PDF from rich text, and reading back the
// character format an editor gives to one word.
class PdfWindow : public WindowTest
{
protected:
    static void SetUpTestSuite()
    {
        WindowTest::SetUpTestSuite();
        // The test expects newWindow() to come with its converter, so the search path is set and
        // the components scanned again here, before a test body creates a window.
        qputenv("KESTRANE_COMPONENT_PATH", QByteArrayLiteral(KESTRANE_BIN_DIR "/components"));
        platform::com::rescanComponents();
    }
    // Has LibreOffice make name.pdf of the rich text.
    static bool makePdf(const QString& name, const QByteArray& rtf)
    {
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
            return false;
        QFile f(homePath(name + QStringLiteral(".rtf")));
        if (!f.open(QIODevice::WriteOnly) || f.write(rtf) != rtf.size())
            return false;
        // Closing flushes QFile's buffer; LibreOffice is another process and would otherwise find
        // an empty or partial file.
        f.close();
        QProcess lo;
        // A profile of its own under the test's home keeps this run apart from a LibreOffice the
        // user has open, which could otherwise take over the request or hold the profile's lock.
        lo.start(QStringLiteral("soffice"),
                 {QStringLiteral("-env:UserInstallation=file://") + homePath(QStringLiteral("lo")),
                  QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                  QStringLiteral("--outdir"), homePath(QString()), f.fileName()});
        // waitForFinished() tells only that the process ended within two minutes, not that it
        // converted anything, so the PDF itself must exist too.
        return lo.waitForFinished(120000) && QFile::exists(homePath(name + QStringLiteral(".pdf")));
    }
    // The format of the first character of word in the editor's text.
    static QTextCharFormat formatOf(RichEdit* editor, const QString& word)
    {
        const QTextCursor found = editor->document()->find(word);
        EXPECT_FALSE(found.isNull()) << word.toStdString();
        QTextCursor at(editor->document());
        // QTextCursor::charFormat() describes the character before the cursor, hence the + 1.
        // "Heavy" starts at 18 in the first line, so position 19 gives the format of its H, while
        // 18 would give that of the space before it.
        at.setPosition(found.selectionStart() + 1);
        return at.charFormat();
    }
};

} // namespace

TEST_F(PdfWindow, RichMethodKeepsBoldAndItalicAndShowsProgress)
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    // The \sb480 stands after the first \par and so belongs to the second paragraph: 480 twips are
    // 24 points, two lines' worth of 12-point text, which sets the paragraphs clearly apart on the
    // page.
    ASSERT_TRUE(makePdf(QStringLiteral("styled"),
                        "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 "
                        "Plain words, then {\\b Heavy} words and {\\i Slanted} ones.\\par\\sb480 "
                        "A second paragraph.\\par}"));
    // The same bytes under another name, so a difference between the two loads can only come from
    // the name. QFile::copy does not overwrite, so this needs a file system that tells the two
    // cases apart.
    ASSERT_TRUE(QFile::copy(homePath(QStringLiteral("styled.pdf")), homePath(QStringLiteral("STYLED.PDF"))));

    auto window = newWindow();
    ASSERT_NE(window->drakeObj, nullptr) << "the PDF-to-RTF converter is installed beside the tests";
    CompareFilesLoading* loading = window->loading();
    loading->settings.bDoQuickTextExtraction = false;
    window->CFO->bRemoveFormatting = false;
    int notices = 0;
    // Counts the calls for the fallback notice instead of showing it; the count must stay 0, or
    // the text checked below may not come from the rich method.
    loading->conversion.showPdfFallbackNotice = [&](const QString&) {
        ++notices;
        return false;
    };
    // The panel as the converter's progress leaves it.
    QStringList progress;
    platform::com::connectAllSignals(window->drakeObj,
                                     [&](const QString&, const QVariantList&) { progress << window->panelText(3); });
    for (const char* name : {"styled.pdf", "STYLED.PDF"}) {
        // Both are emptied for each name, so that what the first load left cannot satisfy the
        // checks of the second.
        progress.clear();
        window->rtbOriginal->clear();
        ASSERT_TRUE(loading->loader.LoadFileIntoEditor(homePath(QLatin1String(name)), 4)) << name;
        EXPECT_EQ(notices, 0) << name << ": the rich method did not fail over";
        // The handler adds an entry for every signal whatever its name, so this equality also asks
        // that the converter raises exactly one signal in a load.
        EXPECT_EQ(progress, QStringList{QStringLiteral("Importing PDF: 100.0% Complete ")}) << name;
        EXPECT_TRUE(window->rtbOriginal->toPlainText().contains(QStringLiteral("A second paragraph."))) << name;
        EXPECT_EQ(formatOf(window->rtbOriginal, QStringLiteral("Heavy")).fontWeight(), QFont::Bold) << name;
        EXPECT_FALSE(formatOf(window->rtbOriginal, QStringLiteral("Heavy")).fontItalic()) << name;
        EXPECT_TRUE(formatOf(window->rtbOriginal, QStringLiteral("Slanted")).fontItalic()) << name;
        // Each style is checked for the absence of the other as well, so formatting that spills
        // over to neighbouring words fails too.
        EXPECT_LT(formatOf(window->rtbOriginal, QStringLiteral("Slanted")).fontWeight(), QFont::Bold) << name;
        EXPECT_LT(formatOf(window->rtbOriginal, QStringLiteral("Plain")).fontWeight(), QFont::Bold) << name;
        EXPECT_FALSE(formatOf(window->rtbOriginal, QStringLiteral("Plain")).fontItalic()) << name;
    }
    EXPECT_FALSE(loading->settings.bDoQuickTextExtraction) << "the user's method is kept";
}
