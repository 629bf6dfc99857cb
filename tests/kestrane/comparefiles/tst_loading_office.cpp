// One load through the real word processor: a markup page reaches the
// original editor as rich text and, with formatting removed, as plain
// text, through Textmorph2 created by its ProgID. Skipped without
// LibreOffice.
#include "kestrane/documents/componentconverters.h"
#include "loadingfixture.h"
#include "officetesthelpers.h"
#include "platform/com/com.h"

using namespace loadingtest;

class OfficeLoading : public LoadingTest
{
protected:
    void SetUp() override
    {
        if (!officetest::officeInstalled())
            GTEST_SKIP() << "LibreOffice is not installed";
        LoadingTest::SetUp();
        qputenv("KESTRANE_COMPONENT_PATH", KESTRANE_BIN_DIR "/components");
        platform::com::rescanComponents();
    }
};

TEST_F(OfficeLoading, MarkupPageThroughTheWordProcessor)
{
    ComponentConverters real;
    FileConversion realConversion(w->host, w->settings, real);
    DocumentLoader realLoader(w->host, w->settings, realConversion);
    const QString page = writeDoc(QStringLiteral("page.html"), officetest::sampleHtml("Loading"));

    for (bool removeFormatting : {false, true}) {
        w->CFO->bRemoveFormatting = removeFormatting;
        ASSERT_TRUE(realLoader.LoadOriginalFile(page, true))
            << removeFormatting << messages.join(QLatin1Char('|')).toStdString();
        const QString text = w->box(4)->Text();
        EXPECT_TRUE(text.contains(QStringLiteral("Loading heading"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("caf\u00e9"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("<h1>"))) << text.toStdString();
    }
    EXPECT_TRUE(leftoverCopies().isEmpty());
}
