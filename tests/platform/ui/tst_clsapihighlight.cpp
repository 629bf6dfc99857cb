// The highlighting class: background colour and underline type of a
// selection through the character-format message, and its colour helpers.
#include "platform/ui/clsapihighlight.h"
#include "platform/ui/richedit.h"

#include <gtest/gtest.h>

namespace {

// Packs red into the lowest byte, so rgb(255, 255, 0) is 0x00FFFF and pure red is plain 255. The
// parts are not masked: each must be 0 to 255, or it spills into its neighbour.
constexpr quint32 rgb(int r, int g, int b)
{
    return quint32(r) | (quint32(g) << 8) | (quint32(b) << 16);
}

class Highlight : public ::testing::Test
{
protected:
    // The sink is set on the class, not on one object, so it also hears helpers that a test makes
    // itself. It captures this fixture, so TearDown must clear it before messages is destroyed.
    void SetUp() override
    {
        ClsAPIHighlight::setMessageSink(
            [this](const QString& text, const QString& title) { messages << title + QLatin1String(": ") + text; });
        // The tests count on these positions: "one" is 0 to 2, "two" is 4 to 6.
        box.setText(QStringLiteral("one two three"));
        hl.AssignControls(&box);
    }
    void TearDown() override { ClsAPIHighlight::setMessageSink({}); }
    void select(int start, int length)
    {
        // Start goes first, because setting it collapses the selection length to 0.
        box.setSelStart(start);
        box.setSelLength(length);
    }
    RichEdit box;
    ClsAPIHighlight hl;
    QStringList messages;
};

TEST_F(Highlight, HardBackgroundAndDoubleUnderline)
{
    select(4, 3);
    // An ordinary underline is there first, so type 3 has to replace it.
    box.setSelUnderline(true);
    hl.APIHighlightHard(rgb(255, 255, 0));
    hl.APIUnderline(3);
    EXPECT_EQ(hl.GetHighLightColorLong(), rgb(255, 255, 0));
    EXPECT_EQ(hl.IsHighlight(), 1);
    EXPECT_EQ(hl.GetHighLightColorRGB(), QStringLiteral("255:255:0"));
    RichCharFormat f;
    box.selCharFormat(f);
    EXPECT_EQ(f.bUnderlineType, 3);
    // The text colour is not touched.
    EXPECT_TRUE(f.dwEffects & RichEdit::CFE_AUTOCOLOR);
    // And it reaches the rich text.
    EXPECT_TRUE(box.TextRTF().contains(QStringLiteral("\\uldb")));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Highlight, ReadingAutomaticMixedAndBlack)
{
    select(0, 3);
    EXPECT_EQ(hl.IsHighlight(), 0);
    // Automatic also reads as 0, so only IsHighlight tells it from a black highlight.
    EXPECT_EQ(hl.GetHighLightColorLong(), 0u);
    EXPECT_EQ(hl.GetHighLightColorRGB(), QString());
    EXPECT_EQ(hl.HighLightDescription(), QStringLiteral("Black Highlight"));

    select(4, 3);
    hl.APIHighlightHard(0);
    EXPECT_EQ(hl.IsHighlight(), 1);
    EXPECT_EQ(hl.GetHighLightColorLong(), 0u); // black reads like automatic

    // Covers "one " with automatic background and "two" in black; a mixed selection gives the
    // third answer, 2.
    select(0, 7);
    EXPECT_EQ(hl.IsHighlight(), 2);
}

TEST_F(Highlight, Descriptions)
{
    // 65280 is 0xFF00, green alone. A colour without a name gives an empty text.
    const struct
    {
        quint32 colour;
        const char* text;
    } cases[] = {
        {rgb(250, 200, 200), "beige"},          {65280, "Green"},   {rgb(255, 0, 0), "New Addition"},
        {rgb(192, 192, 192), "Button on Demo"}, {rgb(1, 2, 3), ""},
    };
    for (const auto& c : cases) {
        select(0, 3);
        hl.APIHighlightHard(c.colour);
        EXPECT_EQ(hl.HighLightDescription(), QString::fromLatin1(c.text)) << c.colour;
    }
}

TEST_F(Highlight, Slug)
{
    select(0, 3);
    hl.APIHighlightHard(rgb(255, 0, 0));
    // Mode 2 puts in the description, 1 the decimal colour number, 0 the three parts; 7 leaves the
    // name alone. Text already in brackets is replaced, an unclosed bracket is replaced to the
    // end, and with no bracket the slug is appended.
    const struct
    {
        const char* main;
        int mode;
        const char* expect;
    } cases[] = {
        {"Name", 2, "Name[New Addition]"},
        {"Name[old] tail", 2, "Name[New Addition] tail"},
        {"Name[old", 1, "Name[255]"},
        {"Name", 0, "Name[255:0:0]"},
        {"Name", 7, "Name"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hl.HighLightSlug(QString::fromLatin1(c.main), QStringLiteral("["), c.mode, QStringLiteral("]")),
                  QString::fromLatin1(c.expect))
            << c.main << " mode " << c.mode;

    select(4, 3); // automatic background: empty text, empty brackets removed
    EXPECT_EQ(hl.HighLightSlug(QStringLiteral("A[x]B"), QStringLiteral("["), 2, QStringLiteral("]")),
              QStringLiteral("AB"));
    EXPECT_EQ(hl.HighLightSlug(QStringLiteral("AB"), QStringLiteral("["), 2, QStringLiteral("]")),
              QStringLiteral("AB"));
}

TEST(HighlightColours, ContrastAndNames)
{
    // Each part is normally 255 minus itself: 100 gives 155. That would leave middle grey almost
    // unchanged (128 to 127), so there the results match the distance of part + 128 from 255: 120
    // gives 255 - 248 = 7, and 129 gives 257 - 255 = 2.
    const struct
    {
        quint32 in;
        quint32 out;
    } contrast[] = {
        {rgb(0, 0, 0), rgb(255, 255, 255)}, {rgb(255, 0, 0), rgb(0, 255, 255)},
        {rgb(128, 128, 128), rgb(1, 1, 1)},                                           // middle grey is shifted first
        {rgb(120, 125, 129), rgb(7, 2, 2)}, {rgb(100, 100, 100), rgb(155, 155, 155)}, // darker grey is not
    };
    for (const auto& c : contrast)
        EXPECT_EQ(ClsAPIHighlight::contrastColour(c.in), c.out) << c.in;

    ClsAPIHighlight hl;
    EXPECT_EQ(hl.NamedColour(QStringLiteral("FadedPink")), rgb(250, 200, 200));
    EXPECT_EQ(hl.NamedColour(QStringLiteral("fred")), rgb(23, 200, 200));
    // An unknown name gives 0, the same number as black.
    EXPECT_EQ(hl.NamedColour(QStringLiteral("mauve")), 0u);
    EXPECT_LE(hl.NamedColour(QStringLiteral("random")), 0xFFFFFFu);
    EXPECT_EQ(hl.UserColor(), 0u); // no dialog bound
}

TEST_F(Highlight, AutoSetsContrastText)
{
    select(0, 3);
    hl.APIHighlightAuto(rgb(255, 0, 0));
    EXPECT_EQ(box.SelColor(), QVariant::fromValue<quint32>(rgb(0, 255, 255)));
    EXPECT_EQ(hl.GetHighLightColorLong(), rgb(255, 0, 0));
}

TEST_F(Highlight, ErrorsAreReportedNotThrown)
{
    select(0, 3);
    // 256 is the first value too big for the byte that holds the underline type; a plain cast
    // would turn it into 0.
    hl.APIUnderline(256);
    // ASSERT stops the test here, since the next line indexes the list.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("ClsAPIHighlight: ")));

    messages.clear();
    ClsAPIHighlight unbound;
    unbound.APIHighlightHard(1);
    EXPECT_EQ(unbound.GetHighLightColorLong(), 0u);
    // One message from the setter and one from the getter, which still returns 0.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], QStringLiteral("ClsAPIHighlight: Object variable or With block variable not set\r\n"
                                          "You need to assign a RichTextBox and a CommonDialog using\r\n"
                                          "'MyHigh.AssignControls RichTextBox1, CommonDialog1'"));
}

} // namespace
