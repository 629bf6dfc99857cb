// The file search: how lines are read and numbered, which matches become
// hits, the messages a file gives, and the folder walk.
#include "seekloom/filesearch.h"

#include "deeptree.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace seekloom;

namespace {

struct Error
{
    int code;
    QString detail;
};

// Keeps hits and errors in the order the search delivers them, so tests can compare whole lists.
// Settings are plain fields and must be set before the sink is handed to a search.
class Collector : public SearchSink
{
public:
    // A negative limit means no abort. With a limit of 2 this turns true as soon as the second hit
    // is stored, because the answer is worked out from the list and not from a flag.
    bool aborted() const override { return abortAfter >= 0 && int(hits.size()) >= abortAfter; }
    bool wholeWordOnly() const override { return wholeWord; }
    void addHit(FindHit hit) override { hits.push_back(std::move(hit)); }
    void postError(int code, const QString& detail) override { errors.push_back({code, detail}); }

    bool wholeWord = false;
    int abortAfter = -1;
    std::vector<FindHit> hits;
    std::vector<Error> errors;
};

// The local QFile is closed on return, which flushes its buffer, so a search started afterwards
// reads the data from disk.
bool writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// "line:column:text" for every hit.
std::vector<std::string> describe(const std::vector<FindHit>& hits)
{
    std::vector<std::string> out;
    // Only line, column and text go into the string; a test that cares about the file path has to
    // check FilePath itself.
    for (const FindHit& h : hits)
        out.push_back(std::to_string(h.LineNumber) + ":" + std::to_string(h.ColumnNumber) + ":"
                      + h.TextFound.toStdString());
    return out;
}

// Googletest builds a new fixture object for each test, so each one starts with an empty folder of
// its own, removed again together with m_dir.
class SeekloomFileSearch : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Each call overwrites the same f.txt, so table loops can call it repeatedly. The pattern is
    // built with case sensitivity off, which is why "needle" finds "Needle" further down.
    Collector search(const QByteArray& content, const char* pattern, bool regex = false, bool word = false)
    {
        const QString path = m_dir.filePath(QStringLiteral("f.txt"));
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and this
        // function returns a Collector.
        EXPECT_TRUE(writeFile(path, content));
        Collector c;
        c.wholeWord = word;
        searchFileBytes(path, path, CSearchPattern(QByteArray(pattern), regex, false), c);
        return c;
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(SeekloomFileSearch, LinesAreNumberedAsTheReaderTakesThem)
{
    struct Case
    {
        // A QByteArray instead of a C string, since the last case contains a NUL and needs its
        // length given: 2 + 1 + 3 + 1 + 3 = 10 bytes.
        QByteArray content;
        std::vector<std::string> hits;
    } cases[] = {
        // CR LF is one line end; a single LF swallows the empty line.
        {"abc\r\n\r\nabc\r\n", {"1:1:abc", "3:1:abc"}},
        {"abc\n\nabc\n", {"1:1:abc", "2:1:abc"}},
        {"abc\r\rabc", {"1:1:abc", "2:1:abc"}},
        {"abc\n\n\nabc", {"1:1:abc", "3:1:abc"}},
        {"\nabc", {"1:1:abc"}},
        {"x\n\rabc", {"2:1:abc"}},
        {"abc", {"1:1:abc"}},
        // A NUL byte hides the rest of its line.
        {QByteArray("ab\0abc\nabc", 10), {"2:1:abc"}},
    };
    for (const Case& c : cases) {
        const Collector r = search(c.content, "abc");
        EXPECT_EQ(describe(r.hits), c.hits) << c.content.toStdString();
        EXPECT_TRUE(r.errors.empty());
    }
}

TEST_F(SeekloomFileSearch, ReaderGivesAnEmptyLineAfterAFinalLineEnd)
{
    const QString path = m_dir.filePath(QStringLiteral("r.txt"));
    // The expected count is the number of successful next() calls. Empty content still gives one
    // line, and "a\n" gives "a" and then an empty line.
    for (const auto& [content, lines] :
         std::vector<std::pair<QByteArray, int>>{{"a\r\n", 2}, {"a\n", 2}, {"a", 1}, {"", 1}, {"a\r\nb", 2}}) {
        ASSERT_TRUE(writeFile(path, content));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The reader works on the descriptor owned by f, so f has to stay open until the loop is
        // done.
        LineReader reader(f.handle());
        int count = 0;
        while (reader.next())
            ++count;
        EXPECT_EQ(count, lines) << content.toStdString();
    }
}

TEST_F(SeekloomFileSearch, LongLinesAreCutAndReportedOncePerFile)
{
    QByteArray longLine(3000, 'x');
    // Replacing three bytes by three keeps the length at 3000 and puts the match at offset 2500.
    longLine.replace(2500, 3, "abc");
    const QByteArray content = longLine + "\n" + longLine + "\nabc " + QByteArray(2100, 'y') + "\nabc\n";
    const Collector r = search(content, "abc");
    // The match at 2500 lies beyond the 2048 bytes kept; the third line
    // is cut too, but its match lies inside them.
    ASSERT_EQ(r.hits.size(), 2u);
    // The first two lines give no hit but still count, so the third line keeps its number.
    EXPECT_EQ(r.hits[0].LineNumber, 3);
    // The match is at column 1 of a line of 4 + 2100 = 2104 bytes, so the text would be that long
    // if the line were not cut.
    EXPECT_EQ(r.hits[0].TextFound.size(), 2046);
    EXPECT_EQ(r.hits[1].LineNumber, 4);
    // Three lines are too long, yet the message comes once.
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].code, MsgLongLine);

    // Lines longer than the read buffer keep their numbering.
    QByteArray huge(600 * 1024, 'z');
    // One huge line stands between two matches and one ends the file without a line end. The hit
    // at 3:4 shows that the rest of a cut line is consumed and not counted as further lines.
    const Collector h = search("abc\n" + huge + "\nzz abc\n" + huge, "abc");
    EXPECT_EQ(describe(h.hits), (std::vector<std::string>{"1:1:abc", "3:4:abc"}));
    EXPECT_EQ(h.errors.size(), 1u);
}

TEST_F(SeekloomFileSearch, MatchesOfALineFollowTheSettings)
{
    // Hits carry the text from the match to the end of the line. After a match the search goes on
    // one byte past its start, so "aa" in "aaaa" hits at columns 1, 2 and 3, while "^abc" takes
    // just the first match of its line. Whole-word mode refuses "concat" and "cats". Columns count
    // bytes: the last case expects 11, where counting characters would give 10, because the first
    // accented letter takes two bytes.
    struct Case
    {
        const char* pattern;
        bool regex;
        bool word;
        const char* line;
        std::vector<std::string> hits;
    } cases[] = {
        {"aa", false, false, "aaaa", {"1:1:aaaa", "1:2:aaa", "1:3:aa"}},
        {"cat", false, true, "cat, concat cats", {"1:1:cat, concat cats"}},
        {"c[aeiou]t", true, true, "a cot.", {"1:3:cot."}},
        {"^cot", true, true, "cot x", {"1:1:cot x"}},
        {"^abc", true, false, "abcabc", {"1:1:abcabc"}},
        {"*abc", true, false, "xxabc", {"1:1:xxabc", "1:2:xabc", "1:3:abc"}},
        {"caf\xC3\xA9", false, true, "un caf\xC3\xA9s caf\xC3\xA9", {"1:11:caf\xC3\xA9"}},
    };
    for (const Case& c : cases) {
        const Collector r = search(QByteArray(c.line), c.pattern, c.regex, c.word);
        EXPECT_EQ(describe(r.hits), c.hits) << c.pattern << " in " << c.line;
    }
}

TEST_F(SeekloomFileSearch, NoRecordAfterAnAbortAndUnreadableFilesAreReported)
{
    const QString path = m_dir.filePath(QStringLiteral("many.txt"));
    // Four matches against a limit of two: a search that asked aborted() just once per file would
    // store more than two.
    ASSERT_TRUE(writeFile(path, "abc\nabc\nabc\nabc\n"));
    Collector c;
    c.abortAfter = 2;
    searchFileBytes(path, path, CSearchPattern("abc", false, false), c);
    EXPECT_EQ(c.hits.size(), 2u);

    Collector missing;
    const QString gone = m_dir.filePath(QStringLiteral("gone.txt"));
    searchFileBytes(gone, gone, CSearchPattern("abc", false, false), missing);
    // ASSERT, because the next lines read errors[0], which must exist.
    ASSERT_EQ(missing.errors.size(), 1u);
    EXPECT_EQ(missing.errors[0].code, MsgUnableToOpenFile);
    EXPECT_EQ(missing.errors[0].detail, gone);
    // A FIFO is never opened for reading (it could block for ever).
    const QString fifo = m_dir.filePath(QStringLiteral("fifo.txt"));
    // Mode 0600 lets the owner read it, so the expected error comes from the kind of file and not
    // from its permissions.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    Collector f;
    searchFileBytes(fifo, fifo, CSearchPattern("abc", false, false), f);
    EXPECT_EQ(f.errors.size(), 1u);
}

TEST_F(SeekloomFileSearch, TheLookAheadFindsWhatLineByLineSearchingFinds)
{
    // Many lines, matches near buffer boundaries and in CR LF, LF and CR
    // lines: the simple pattern's whole-buffer look-ahead must give the
    // same hits as a pattern that is searched line by line.
    // Files of one line-end kind are counted in bulk, so each kind gets a
    // file of its own as well as a mixed one.
    const char* const ends[] = {"\n", "\r\n", "\r", "\n\n", "\n\n\n", "\n\r", "\r\n\r\n"};
    std::vector<QByteArray> contents(3);
    for (int i = 0; i < 40000; ++i) {
        const QByteArray line =
            (i % 37 == 0) ? "lorem Needle ipsum" : (i % 997 == 0 ? QByteArray(3000, 'w') : "lorem ipsum dolor sit");
        // 37 and 7 share no factor, so the matching lines meet each of the seven line ends in
        // turn.
        contents[0] += line + ends[i % 7];
        contents[1] += line + (i % 13 == 0 ? "\n\n" : (i % 101 == 0 ? "\n\n\n" : "\n"));
        contents[2] += line + "\r\n";
    }
    for (const QByteArray& content : contents) {
        const Collector simple = search(content, "needle");
        const Collector lineByLine = search(content, "need?le", true); // a chain: no look-ahead
        // Without this check two empty results would compare as equal and the test would prove
        // nothing.
        ASSERT_FALSE(simple.hits.empty());
        ASSERT_EQ(simple.hits.size(), lineByLine.hits.size());
        // Line numbers are enough here, as a matching line holds the word once. ASSERT stops at
        // the first difference instead of printing hundreds.
        for (size_t i = 0; i < simple.hits.size(); ++i)
            ASSERT_EQ(simple.hits[i].LineNumber, lineByLine.hits[i].LineNumber) << i;
        EXPECT_EQ(simple.errors.size(), 1u); // the long lines
        EXPECT_EQ(lineByLine.errors.size(), 1u);
    }
}

// A sink that writes hits out as they come takes them as text, without a
// record per hit; it gets every hit of the records, in the same order,
// with the same line, column, text and file, and none after an abort.
TEST_F(SeekloomFileSearch, ASinkTakingHitsAsTextGetsWhatTheRecordsHold)
{
    // Rebuilds records from the text calls in the inherited list, so that aborted() keeps counting
    // and describe() can compare both sinks. addHit is overridden just to notice hits that arrive
    // the other way.
    class TextSink : public Collector
    {
    public:
        void addHit(FindHit) override { ++records; }
        void addHitText(const QString& filePath, int lineNumber, int columnNumber, const char* text,
                        int length) override
        {
            FindHit hit;
            hit.FilePath = filePath;
            hit.LineNumber = lineNumber;
            hit.ColumnNumber = columnNumber;
            // Copies exactly length bytes, so the text needs no terminating NUL and need not
            // outlive the call.
            hit.TextFound = QByteArray(text, length);
            hits.push_back(std::move(hit));
        }
        int records = 0;
    };
    QByteArray content = "aaaa x aa\r\nnothing\n" + QByteArray(3000, 'a') + "\rtail aa";
    // Two lines of every three match, which makes 2000 hits. The lines before them add more, hence
    // the strict "greater than 2000" below.
    for (int i = 0; i < 3000; ++i)
        content += (i % 3 ? "\nlorem aa ipsum" : "\nlorem ipsum");
    const QString path = m_dir.filePath(QStringLiteral("f.txt"));
    ASSERT_TRUE(writeFile(path, content));
    const struct
    {
        const char* pattern;
        bool regex;
        int abortAfter;
    } cases[] = {{"aa", false, -1}, {"a?a", true, -1}, {"aa", false, 5}};
    // Both sinks get the same pattern and limit. "a?a" also matches "aa" but is a chain, so the
    // line-by-line path is covered along with the plain one.
    for (const auto& c : cases) {
        Collector records;
        records.abortAfter = c.abortAfter;
        searchFileBytes(path, path, CSearchPattern(QByteArray(c.pattern), c.regex, false), records);
        TextSink text;
        text.abortAfter = c.abortAfter;
        searchFileBytes(path, path, CSearchPattern(QByteArray(c.pattern), c.regex, false), text);
        EXPECT_EQ(text.records, 0) << c.pattern;
        if (c.abortAfter < 0)
            ASSERT_GT(records.hits.size(), 2000u) << c.pattern;
        else
            ASSERT_EQ(records.hits.size(), size_t(c.abortAfter)) << c.pattern;
        EXPECT_EQ(describe(text.hits), describe(records.hits)) << c.pattern;
        for (const FindHit& h : text.hits)
            ASSERT_EQ(h.FilePath, path);
    }
}

TEST(SeekloomFileTypes, ExtensionIsLookedForInsideTheList)
{
    // The extension, dot included and case ignored, is looked up as a substring of the list. So
    // ".tx" is found in "*.TXT", but ".docx" is not in "*.DOC". A dot in a folder name, as in
    // "/x.d/noext", does not start an extension.
    struct Case
    {
        const char* name;
        const char* types;
        bool matches;
    } cases[] = {
        {"a.txt", "*.TXT", true},       {"a.TXT", "*.txt", true},     {"a.tx", "*.TXT", true},
        {"a.doc", "*.TXT;*.DOC", true}, {"a.docx", "*.DOC", false},   {"a.do", "*.DOC", true},
        {"noext", "*.TXT", false},      {"noext", "*.*", true},       {"a.txt", "", false},
        {"", "*.TXT", false},           {"/x.d/noext", "*.D", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesFileTypes(QString::fromLatin1(c.name), QString::fromLatin1(c.types)), c.matches)
            << c.name << " " << c.types;
}

namespace {

// Notes the paths the walk hands over without opening them, so the tests see order and selection
// alone.
class WalkRecorder : public WalkClient
{
public:
    bool aborted() const override { return false; }
    QString fileTypes() const override { return types; }
    bool lookInSubfolders() const override { return subfolders; }
    void pauseAfterEntry() override { ++pauses; }
    void searchLocalFile(const QString& path, const QByteArray&) override { files << path; }

    QString types = QStringLiteral("*.*");
    bool subfolders = true;
    int pauses = 0;
    QStringList files;
};

} // namespace

TEST(SeekloomFolderWalk, OwnFilesComeBeforeSubfoldersAndLinkLoopsEnd)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The trailing slash is needed both by the names appended below and by the folder path given
    // to searchFolder.
    const QString root = dir.path() + QLatin1Char('/');
    QDir(root).mkpath(QStringLiteral("b/deep"));
    QDir(root).mkpath(QStringLiteral("A"));
    for (const char* f : {"z.txt", "B.txt", "a.txt", "b/x.txt", "b/deep/y.txt", "A/q.txt", "skip.bin"})
        ASSERT_TRUE(writeFile(root + QLatin1String(f), "abc\n"));
    // A loop of folder links, a link to a file and a FIFO.
    ASSERT_EQ(::symlink("..", QFile::encodeName(root + "b/deep/up").constData()), 0);
    // The linked file is expected under the link's own name, in addition to a.txt itself.
    ASSERT_EQ(
        ::symlink(QFile::encodeName(root + "a.txt").constData(), QFile::encodeName(root + "link.txt").constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(root + "pipe.txt").constData(), 0600), 0);

    WalkRecorder w;
    w.types = QStringLiteral("*.TXT");
    searchFolder(root, w);
    // Names sort without regard to case: a byte order would put B.txt before a.txt. pipe.txt fits
    // the type list but is no regular file, and b/x.txt appears once although the link "up" leads
    // back to b.
    const QStringList expected{root + "a.txt",   root + "B.txt",   root + "link.txt",    root + "z.txt",
                               root + "A/q.txt", root + "b/x.txt", root + "b/deep/y.txt"};
    EXPECT_EQ(w.files, expected);

    WalkRecorder flat;
    flat.subfolders = false;
    searchFolder(root, flat);
    EXPECT_EQ(flat.files.size(), 5); // a, B, link, skip.bin, z; the FIFO is passed over
    EXPECT_FALSE(flat.files.contains(root + "pipe.txt"));
    // Four plain files, the file link, the FIFO and the folders A and b make eight.
    EXPECT_EQ(flat.pauses, 8); // every entry of the top folder, folders included
}

TEST(SeekloomFolderWalk, PathsAreKeptWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString folder = dir.path();
    // The length is built from many short names because a single name is limited to 255 bytes on
    // common Linux file systems.
    while (folder.size() < 300)
        folder += QStringLiteral("/a_rather_long_folder_name_for_the_test");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/target.txt");
    ASSERT_TRUE(writeFile(path, "find me\n"));
    Collector c;
    searchFileBytes(path, path, CSearchPattern("me", false, false), c);
    ASSERT_EQ(c.hits.size(), 1u);
    EXPECT_EQ(c.hits[0].FilePath, path);
    EXPECT_GT(c.hits[0].FilePath.size(), 300);
}

TEST(SeekloomFolderWalk, FoldersAndFilesBeyondThePathLimitAreSearched)
{
    // 30 levels of 200-byte names: the deepest paths are over 6,000 bytes.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray top = QFile::encodeName(dir.path()) + "/deep";
    ASSERT_EQ(::mkdir(top.constData(), 0700), 0);
    // Declared after dir, so it is destroyed first and the deep tree is gone before QTemporaryDir
    // removes its folder. As a destructor it also runs when an ASSERT leaves the test early.
    struct Cleanup
    {
        QByteArray top;
        ~Cleanup() { removeDeepTree(AT_FDCWD, top.constData()); }
    } cleanup{top};
    constexpr int kLevels = 30;
    makeDeepTree(top, kLevels, "deep hit\n", "deep hit\n");

    WalkRecorder w;
    searchFolder(QFile::decodeName(top) + QLatin1Char('/'), w);
    ASSERT_EQ(w.files.size(), kLevels);
    // Files of a folder come before its subfolders, so the last path recorded is the deepest one.
    const QString deepest = w.files.last();
    EXPECT_GT(deepest.size(), 6000);
    Collector c;
    // The encoded bytes name the file to open; the QString is what the hit reports as FilePath.
    searchFileBytes(QFile::encodeName(deepest), deepest, CSearchPattern("hit", false, false), c);
    EXPECT_TRUE(c.errors.empty());
    ASSERT_EQ(c.hits.size(), 1u);
    EXPECT_EQ(c.hits[0].FilePath, deepest);
}
