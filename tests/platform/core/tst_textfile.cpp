/*
 * Pins down how text passes between bytes on disk and QString in memory: decode chooses an
 * encoding from the bytes, fromTextMode and toTextMode convert the line ends, and readText and
 * writeText join both steps on real files. Tables give exact results for known cases, while random
 * input and a simple reference conversion cover what the tables don't list. Only the last test
 * touches the disk, inside a Sandbox.
 */
#include "platform/core/textfile.h"
#include "scopedenv.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <sys/stat.h>

using platform::textfile::Encoding;

namespace {

TEST(TextFile, DetectsAndDecodes)
{
    // Without a byte order mark, one malformed UTF-8 sequence makes the whole input Windows-1252,
    // so the cut sequence E2 82 becomes two characters of its own. A mark settles the encoding and
    // is dropped from the text; after the UTF-8 mark a stray E9 still reads as é and the answer
    // stays Utf8Bom. The UTF-16 rows pass their length because a plain literal would end at its
    // first null. The big-endian row has an odd seventh byte, which adds no character.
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
    // The fixed seed gives the same inputs on each run, so a failure can be repeated.
    QRandomGenerator rng(20261216);
    for (int round = 0; round < 2000; ++round) {
        // The upper bound is exclusive: lengths run from 1 to 11.
        QByteArray bytes(int(rng.bounded(1, 12)), '\0');
        for (char& b : bytes)
            b = char(rng.bounded(256));
        // The first 256 rounds use a single byte instead, so each value from 00 to FF is tried
        // alone.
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
        // The overload for bytes must give the same line ends as the one for text.
        EXPECT_EQ(platform::textfile::toTextMode(p.memory.toUtf8()), p.disk.toUtf8());
    }
    // A lone CR is data, and a CR LF already present is not doubled.
    EXPECT_EQ(platform::textfile::fromTextMode(QStringLiteral("a\rb")), QStringLiteral("a\rb"));
    EXPECT_EQ(platform::textfile::toTextMode(QStringLiteral("a\r\nb\nc")), QStringLiteral("a\r\nb\r\nc"));
}

// The text-mode conversion copies the runs between line feeds in bulk; it
// must give the bytes a byte-by-byte conversion gives, wherever a CR or LF
// stands against a run's or a sixteen-byte block's edge.
TEST(TextFile, TextModeWritingMatchesByteByByteConversion)
{
    const auto reference = [](const QByteArray& in) {
        QByteArray out;
        for (qsizetype i = 0; i < in.size(); ++i) {
            // An LF gains a CR only when the input byte before it is not one: LF LF becomes CR LF
            // CR LF, while CR CR LF stays as it is.
            if (in[i] == '\n' && (i == 0 || in[i - 1] != '\r'))
                out += '\r';
            out += in[i];
        }
        return out;
    };
    // Holds both overloads to the reference. Latin-1 maps each byte to one character, so the
    // expected bytes also serve as the expected text.
    const auto check = [&](const QByteArray& in) {
        const QByteArray expected = reference(in);
        EXPECT_EQ(platform::textfile::toTextMode(in), expected) << in.toHex().constData();
        // The same conversion of text, on characters instead of bytes.
        const QString text = QString::fromLatin1(in);
        EXPECT_EQ(platform::textfile::toTextMode(text), QString::fromLatin1(expected)) << in.toHex().constData();
    };
    const struct
    {
        const char* what;
        QByteArray in;
        QByteArray out;
    } cases[] = {
        {"empty", "", ""},
        {"no line feed", "abc", "abc"},
        {"line feed first", "\nabc", "\r\nabc"},
        {"line feed last", "abc\n", "abc\r\n"},
        {"no final break", "a\nb", "a\r\nb"},
        {"run of line feeds", "\n\n\n", "\r\n\r\n\r\n"},
        {"CR LF kept", "a\r\nb\r\n", "a\r\nb\r\n"},
        {"CR LF then LF", "a\r\n\nb", "a\r\n\r\nb"},
        {"lone CR kept", "a\rb", "a\rb"},
        {"CR at the end", "a\nb\r", "a\r\nb\r"},
        {"CR CR LF", "a\r\r\n", "a\r\r\n"},
        {"LF CR", "a\n\rb", "a\r\n\rb"},
        {"only a CR", "\r", "\r"},
    };
    for (const auto& c : cases) {
        // The result written by hand does not lean on the reference. As check then compares the
        // same output with the reference, a mistake in the reference shows up here too.
        EXPECT_EQ(platform::textfile::toTextMode(c.in), c.out) << c.what;
        check(c.in);
    }
    // A CR, an LF and a CR LF at every place of texts up to 48 bytes long,
    // across the sixteen-byte blocks a vector scan works in.
    for (const QByteArray& mark : {QByteArray("\n"), QByteArray("\r"), QByteArray("\r\n"), QByteArray("\n\n")}) {
        for (int length = 0; length <= 48; ++length) {
            // The last place equals the length, so the mark also lands after the final x.
            for (int at = 0; at <= length; ++at) {
                QByteArray in(length, 'x');
                in.insert(at, mark);
                check(in);
                // Here the mark can meet a further LF. With a CR at the last place, the added LF
                // completes a CR LF and must not gain another CR.
                check(in + '\n' + QByteArray(length, 'y'));
            }
        }
    }
    // A large text with breaks of every kind, as a whole report is.
    QRandomGenerator rng(20261218);
    QByteArray big;
    // Drawing from 0 to 4 picks one of these five characters and leaves out the closing null. CR
    // and LF are drawn singly, so pairs, lone CRs and runs all come about by chance.
    static const char pieces[] = "ab\r\n ";
    for (int i = 0; i < 200000; ++i)
        big += pieces[rng.bounded(5)];
    check(big);
}

TEST(TextFile, ReadAndWriteFiles)
{
    Sandbox box;
    const QString path = box.path(QStringLiteral("work/out.txt"));
    ASSERT_TRUE(platform::textfile::writeText(path, QStringLiteral("one\ntwo ü\n")));
    // The file is UTF-8 without a byte order mark, ü being C3 BC, and each LF has become CR LF.
    EXPECT_EQ(Sandbox::readFile(path), QByteArray("one\r\ntwo \xC3\xBC\r\n"));

    QString text;
    // Starts at a value other than the expected one, so the check below passes only if readText
    // sets it.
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
    // Missing parent folders are not made on the way; the write fails instead.
    EXPECT_FALSE(platform::textfile::writeText(box.path(QStringLiteral("work/no/dir/x.txt")), text, &error));
}

} // namespace
