// Joining text files: the appended bytes, the page break and path headers,
// and the codes for targets and sources that cannot be used.
#include "fieldsmith.h"
#include "scratchdir.h"

#include <string>

#include <sys/stat.h>

namespace {

// Adds nothing to ScratchDir but a suite name of its own for the joining tests.
class FieldsmithConcatenate : public ScratchDir
{};

// Runs each row on fresh files and checks the target's exact bytes, the untouched source and that
// no third file remains.
TEST_F(FieldsmithConcatenate, AppendsSourceToTarget)
{
    struct Case
    {
        const char* name;
        const char* target; // nullptr: no target file
        const char* source;
        int addPageBreak;
        int placeFilePath;
        std::string expected; // "<T>" and "<S>" stand for the two paths
    };
    // In these rows a page break value of 2 has an effect only together with path headers. The
    // last row shows the order: the target's path goes in front of the old text "t", which gets
    // its missing line break, then come the form feed, the source's path and "s", which stays
    // without a break.
    const Case cases[] = {
        {"line break between a target without one and the source", "x", "line\n", 0, 0, "x\r\nline\r\n"},
        {"missing target is created", nullptr, "a\nb", 0, 0, "a\r\nb"},
        {"empty target gets no leading break", "", "a\n", 0, 0, "a\r\n"},
        {"CR LF target end is kept", "t\r\n", "s\r\n", 0, 0, "t\r\ns\r\n"},
        {"page break 1", "t\r\n", "s\n", 1, 0, "t\r\n\fs\r\n"},
        {"page break 2 is off", "t\r\n", "s\n", 2, 0, "t\r\ns\r\n"},
        {"place-path 2 is off", "t\r\n", "s\n", 1, 2, "t\r\n\fs\r\n"},
        {"path headers", "t\r\n", "s\n", 0, 1, "<T>\r\nt\r\n<S>\r\ns\r\n"},
        {"path headers with page break 2", "t\r\n", "s\n", 2, 1, "<T>\r\nt\r\n\f<S>\r\ns\r\n"},
        {"path headers end the former text", "t", "s", 1, 1, "<T>\r\nt\r\n\f<S>\r\ns"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The target of the previous row is removed before a new one is written, so a row with a
        // null target really starts without the file.
        const std::string target = path("target.txt");
        ::unlink(target.c_str());
        if (c.target != nullptr)
            write("target.txt", c.target);
        const std::string source = write("source.txt", c.source);

        // Rows with both options at 0 go through the plain function, the others through the Ex
        // function, so the table covers both entry points.
        const int code =
            c.placeFilePath == 0 && c.addPageBreak == 0
                ? ConcatenateTwoTextFiles(source.c_str(), target.c_str())
                : ConcatenateTwoTextFilesEx(source.c_str(), target.c_str(), c.addPageBreak, c.placeFilePath);
        EXPECT_EQ(code, FieldsmithDone);
        std::string expected = c.expected;
        // The folder's name is known only at run time, so the markers are filled in here. One
        // replacement per marker suffices, as no row uses the same marker twice.
        for (const auto& [marker, value] : {std::pair<std::string, std::string>{"<T>", target}, {"<S>", source}}) {
            const auto at = expected.find(marker);
            if (at != std::string::npos)
                expected.replace(at, marker.size(), value);
        }
        EXPECT_EQ(read(target), expected);
        EXPECT_EQ(read(source), c.source);
        EXPECT_EQ(entries(), QStringList({QStringLiteral("source.txt"), QStringLiteral("target.txt")}));
    }
}

// Checks the code for each kind of unusable path, and that no working file named after t.txt is
// left behind.
TEST_F(FieldsmithConcatenate, UnusableFilesAnswerTheirCodes)
{
    const std::string source = write("source.txt", "s\n");
    const std::string folder = path("folder");
    ::mkdir(folder.c_str(), 0700);
    struct Case
    {
        const char* name;
        std::string source;
        std::string target;
        int placeFilePath;
        int code;
    };
    // Path headers change which error is reported. An empty target answers FieldsmithCannotWrite
    // without them, but FieldsmithCannotRead with them, and a target that does not exist yet is
    // then an error instead of being created.
    const Case cases[] = {
        {"empty target", source, "", 0, FieldsmithCannotWrite},
        {"target is a folder", source, folder, 0, FieldsmithCannotWrite},
        {"target in a missing folder", source, path("none/t.txt"), 0, FieldsmithCannotWrite},
        {"source is a folder", folder, path("t.txt"), 0, FieldsmithCannotRead},
        {"missing target with path headers", source, path("t.txt"), 1, FieldsmithCannotRead},
        {"empty target with path headers", source, "", 1, FieldsmithCannotRead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(path("t.txt").c_str());
        EXPECT_EQ(ConcatenateTwoTextFilesEx(c.source.c_str(), c.target.c_str(), 0, c.placeFilePath), c.code);
        EXPECT_FALSE(exists(path("t.txt.TMP")));
        // The plain function has no path header option, so it is held to the same codes only in
        // rows without headers.
        if (c.placeFilePath == 0) {
            EXPECT_EQ(ConcatenateTwoTextFiles(c.source.c_str(), c.target.c_str()), c.code);
        }
    }
    EXPECT_EQ(read(source), "s\n");
}

// A source that cannot be read leaves a missing target created empty, as
// callers have always seen it.
TEST_F(FieldsmithConcatenate, MissingSourceAnswersMinusThree)
{
    const std::string target = path("t.txt");
    EXPECT_EQ(ConcatenateTwoTextFiles(path("none.txt").c_str(), target.c_str()), FieldsmithCannotRead);
    EXPECT_EQ(read(target), "");
}

// The path header goes in front of the text the target already holds, and that must not cost the
// file its mode.
TEST_F(FieldsmithConcatenate, PathHeadersKeepTheTargetsPermissions)
{
    const std::string target = write("t.txt", "t\n");
    const std::string source = write("s.txt", "s\n");
    ::chmod(target.c_str(), 0600);
    ASSERT_EQ(ConcatenateTwoTextFilesEx(source.c_str(), target.c_str(), 0, 1), FieldsmithDone);
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The mask keeps the permission bits and drops the file type, which st_mode holds as well.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Appending a file to itself copies what it held, once, and ends.
TEST_F(FieldsmithConcatenate, FileAppendedToItselfDoublesOnce)
{
    // The text ends with CR LF, so no extra break is added: 3 bytes become 6. A copy that kept
    // reading what it had just appended would not end.
    const std::string file = write("self.txt", "a\r\n");
    EXPECT_EQ(ConcatenateTwoTextFiles(file.c_str(), file.c_str()), FieldsmithDone);
    EXPECT_EQ(read(file), "a\r\na\r\n");
}

// Holds the three list functions to one behaviour: an existing target is emptied, a missing one is
// created, and an unusable one is refused.
TEST_F(FieldsmithConcatenate, ListJoinersOnlyEmptyTheTarget)
{
    const std::string folder = path("folder");
    ::mkdir(folder.c_str(), 0700);
    for (auto join : {ConcatenateAll, ConcatenateAllSkipFirstLine, ConcatenateSpreadsheet}) {
        // Written anew in each round, because the previous function has emptied it.
        const std::string existing = write("existing.txt", "old text\n");
        EXPECT_EQ(join(existing.c_str()), FieldsmithDone);
        EXPECT_EQ(read(existing), "");
        const std::string fresh = path("fresh.txt");
        ::unlink(fresh.c_str());
        EXPECT_EQ(join(fresh.c_str()), FieldsmithDone);
        // Asks for the file itself, since read() would return the same empty text if it had not
        // been created.
        EXPECT_TRUE(exists(fresh));
        EXPECT_EQ(join(""), FieldsmithCannotWrite);
        EXPECT_EQ(join(nullptr), FieldsmithCannotWrite);
        EXPECT_EQ(join(folder.c_str()), FieldsmithCannotWrite);
    }
}

} // namespace
