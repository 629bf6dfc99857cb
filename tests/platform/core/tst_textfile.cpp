#include "platform/core/textfile.h"
#include "scopedenv.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <sys/stat.h>

using platform::textfile::Encoding;

namespace {

TEST(TextFile, DetectsAndDecodes)
{
    const struct
    {
        QByteArray bytes;
        Encoding encoding;
        QString text;
    } cases[] = {
        {"", Encoding::Utf8, QString()},
        {"plain", Encoding::Utf8, QStringLiteral("plain")},
        {"Gr\xC3\xBC\xC3\x9F", Encoding::Utf8, QStringLiteral("Grüß")},
        {"\xF0\x9F\x98\x80", Encoding::Utf8, QString::fromUcs4(U"\U0001F600")},
        {"caf\xE9", Encoding::Windows1252, QStringLiteral("café")},
        {"\x80 \x9F \x81", Encoding::Windows1252, QStringLiteral("€ Ÿ \u0081")},
        {"\xC0\xAF", Encoding::Windows1252, QStringLiteral("À¯")},                // overlong "/"
        {"\xED\xA0\x80", Encoding::Windows1252, QStringLiteral("í\u00A0€")},      // surrogate
        {"ok \xE2\x82", Encoding::Windows1252, QStringLiteral("ok â‚")},          // cut sequence
        {"\xF4\x90\x80\x80", Encoding::Windows1252, QStringLiteral("ô\u0090€€")}, // past U+10FFFF
        {"\xEF\xBB\xBFhi", Encoding::Utf8Bom, QStringLiteral("hi")},
        {"\xEF\xBB\xBF\xE9t\xE9", Encoding::Utf8Bom, QStringLiteral("été")},
        {QByteArray("\xFF\xFEh\0i\0", 6), Encoding::Utf16LE, QStringLiteral("hi")},
        {QByteArray("\xFE\xFF\0h\0i\0", 7), Encoding::Utf16BE, QStringLiteral("hi")},
    };
    for (const auto& c : cases) {
        Encoding found = Encoding::Utf8;
        EXPECT_EQ(platform::textfile::decode(c.bytes, &found), c.text) << c.bytes.toHex().constData();
        EXPECT_EQ(found, c.encoding) << c.bytes.toHex().constData();
    }
}

TEST(TextFile, NoByteEverBecomesAReplacementCharacter)
{
    QRandomGenerator rng(20261216);
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes(int(rng.bounded(1, 12)), '\0');
        for (char& b : bytes)
            b = char(rng.bounded(256));
        if (round < 256)
            bytes = QByteArray(1, char(round));
        const QString text = platform::textfile::decode(bytes);
        ASSERT_FALSE(text.contains(QChar(0xFFFD))) << bytes.toHex().constData();
    }
}

TEST(TextFile, TextModeLineEnds)
{
    const struct
    {
        QString disk;
        QString memory;
    } pairs[] = {
        {QStringLiteral("a\r\nb\r\n"), QStringLiteral("a\nb\n")},
        {QStringLiteral("\r\n\r\n"), QStringLiteral("\n\n")},
        {QStringLiteral("x"), QStringLiteral("x")},
    };
    for (const auto& p : pairs) {
        EXPECT_EQ(platform::textfile::fromTextMode(p.disk), p.memory);
        EXPECT_EQ(platform::textfile::toTextMode(p.memory), p.disk);
        EXPECT_EQ(platform::textfile::toTextMode(p.memory.toUtf8()), p.disk.toUtf8());
    }
    // A lone CR is data, and a CR LF already present is not doubled.
    EXPECT_EQ(platform::textfile::fromTextMode(QStringLiteral("a\rb")), QStringLiteral("a\rb"));
    EXPECT_EQ(platform::textfile::toTextMode(QStringLiteral("a\r\nb\nc")), QStringLiteral("a\r\nb\r\nc"));
}

TEST(TextFile, ReadAndWriteFiles)
{
    Sandbox box;
    const QString path = box.path(QStringLiteral("work/out.txt"));
    ASSERT_TRUE(platform::textfile::writeText(path, QStringLiteral("one\ntwo ü\n")));
    EXPECT_EQ(Sandbox::readFile(path), QByteArray("one\r\ntwo \xC3\xBC\r\n"));

    QString text;
    Encoding enc = Encoding::Utf16BE;
    ASSERT_TRUE(platform::textfile::readText(path, &text, nullptr, &enc));
    EXPECT_EQ(text, QStringLiteral("one\ntwo ü\n"));
    EXPECT_EQ(enc, Encoding::Utf8);

    // Only regular files: a FIFO would block the reader for ever.
    const QString fifo = box.path(QStringLiteral("work/fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QString error;
    EXPECT_FALSE(platform::textfile::readText(fifo, &text, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(platform::textfile::readText(box.path(QStringLiteral("work/missing")), &text, &error));
    EXPECT_FALSE(platform::textfile::writeText(box.path(QStringLiteral("work/no/dir/x.txt")), text, &error));
}

} // namespace
