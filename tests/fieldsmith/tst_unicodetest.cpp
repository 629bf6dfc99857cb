// The UTF-16 test: byte-order marks, zero high bytes, and files too short,
// missing or not regular.
#include "fieldsmith.h"
#include "scratchdir.h"

#include <string>

#include <sys/stat.h>

namespace {

class FieldsmithUnicode : public ScratchDir
{};

TEST_F(FieldsmithUnicode, JudgesTheFirstBytes)
{
    using namespace std::string_literals;
    struct Case
    {
        const char* name;
        std::string bytes;
        int answer;
    };
    // The s suffix keeps the zero bytes, where a plain C string would end at the first one.
    // Little-endian Latin text has a zero after each letter, so four bytes such as h, 0, i, 0 are
    // enough without a mark, and a mark alone is enough with two. Big-endian text answers 0 with
    // or without its mark.
    const Case cases[] = {
        {"LE mark and text", "\xFF\xFEh\0e\0l\0l\0o\0"s, 1},
        {"LE mark alone", "\xFF\xFE"s, 1},
        {"LE mark and one letter", "\xFF\xFEh\0"s, 1},
        {"LE mark and non-Latin text", "\xFF\xFE\x42\x30\x44\x30"s, 1},
        {"LE text without mark", "a\0b\0c\0d\0e\0"s, 1},
        {"short LE text without mark", "h\0i\0"s, 1},
        {"LE text with line break", "a\0\r\0\n\0b\0"s, 1},
        {"8-bit text", "hello world"s, 0},
        {"8-bit text with CR LF", "ab\r\ncd\r\nef"s, 0},
        {"UTF-8 text", "caf\xC3\xA9 cr\xC3\xA8me"s, 0},
        {"BE mark", "\xFE\xFF\0a\0b"s, 0},
        {"BE text without mark", "\0a\0b\0c"s, 0},
        {"three letters", "abc"s, 0},
        {"one byte", "a"s, 0},
        {"empty file", ""s, 0},
        {"zero bytes", std::string(16, '\0'), 0},
        {"zero words among LE text", "a\0\0\0b\0"s, 0},
        {"end-of-text byte first", "\x1A\0a\0b\0"s, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file, so its bytes are all the function has to go by.
        const std::string file = write("probe.txt", c.bytes);
        EXPECT_EQ(IsUnicodeFile(file.c_str()), c.answer);
    }
}

TEST_F(FieldsmithUnicode, UnreadablePathsAreNotUnicode)
{
    ::mkfifo(path("pipe").c_str(), 0600);
    ::mkdir(path("folder").c_str(), 0700);
    // Opening a pipe for reading normally waits for a writer, and this one has none, so the test
    // also shows that the call returns. The last entry is an empty path.
    for (const std::string& p : {path("missing.txt"), path("pipe"), path("folder"), std::string()})
        EXPECT_EQ(IsUnicodeFile(p.c_str()), 0) << p;
    EXPECT_EQ(IsUnicodeFile(nullptr), 0);
}

} // namespace
