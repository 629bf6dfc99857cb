// Special processing against golden files in tests/data/textmorph: every
// in-place process over one small CSV file, the gathering processes over
// two converted files, the UTF-16 gathering, lines far longer than any
// buffer, and the failure codes.
#include "textmorphcore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

using namespace textmorph;

namespace {

// A file that can't be opened reads as a marker text, so a result that was never written can't
// pass for an empty one.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool writeAll(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

QString data(const char* name)
{
    return QStringLiteral(KESTRANE_TEST_DATA "/textmorph/") + QLatin1String(name);
}

// Gives each test its own temporary folder and empty lists of processed files. ProcessedTargets()
// and ProcessedSources() hand out lists that outlive a test, so paths left in them would reach the
// next one.
class SpecialProcessingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ProcessedTargets().clear();
        ProcessedSources().clear();
    }
    void TearDown() override
    {
        ProcessedTargets().clear();
        ProcessedSources().clear();
    }
    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }
    // QFile::copy refuses to overwrite, so an earlier copy is removed first. The copy takes over
    // the fixture's permissions, which may be read-only, so the owner gets read and write before a
    // process has to replace the content. The check is an EXPECT because gtest's ASSERT macros
    // can't be used in a function that returns a value.
    QString copyOf(const char* fixture, const char* name)
    {
        const QString target = path(name);
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(data(fixture), target));
        QFile(target).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return target;
    }

    QTemporaryDir m_dir;
};

TEST_F(SpecialProcessingTest, InPlaceProcessesMatchTheirGoldenFiles)
{
    struct Case
    {
        int process;
        const char* extra;
        const char* golden;
    };
    // The second value is the process's own argument: a list of numbers or ranges for 4 and 5, a
    // character for 20, empty for the others. The list 3,1 is out of order on purpose, so its
    // golden file also fixes what order the fields come out in.
    const Case cases[] = {
        {4, "2", "p4_2.csv"}, {4, "3,1", "p4_3_1.csv"}, {4, "2-3", "p4_2-3.csv"}, {5, "1-2,6", "p5.csv"},
        {6, "", "p6.csv"},    {7, "", "p7.csv"},        {8, "", "p8.csv"},        {9, "", "p9.csv"},
        {10, "", "p10.csv"},  {11, "", "p11.csv"},      {20, ";", "p20.csv"},
    };
    for (const Case& c : cases) {
        const QString file = copyOf("fields.csv", "fields.csv");
        EXPECT_EQ(SpecialProcessing(c.process, file, QLatin1String(c.extra)), TM_OK) << c.golden;
        EXPECT_EQ(readAll(file), readAll(data("expected/") + QLatin1String(c.golden))) << c.golden;
        EXPECT_FALSE(QFile::exists(file + QStringLiteral(".TMP"))) << c.golden;
    }

    // The processed file keeps the rights of the one it replaces.
    const QString file = copyOf("fields.csv", "fields.csv");
    const QFileDevice::Permissions rights = QFileDevice::ReadOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(file, rights | QFileDevice::WriteOwner));
    EXPECT_EQ(SpecialProcessing(6, file, QString()), TM_OK);
    // Qt also reports the rights of the current user as separate flags, so the mask keeps just the
    // ones under test. ReadOther is in the mask but not in the expected value: a result with mode
    // 0644 in place of 0640 would fail here.
    EXPECT_EQ(QFileInfo(file).permissions() & (rights | QFileDevice::WriteOwner | QFileDevice::ReadOther),
              rights | QFileDevice::WriteOwner);
}

TEST_F(SpecialProcessingTest, GatheringProcessesMatchTheirGoldenFiles)
{
    const QString folder = path("docs/in/");
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct
    {
        int process;
        const char* golden;
    } cases[] = {
        {1, "gather1.csv"}, {2, "gather2.csv"}, {12, "gather12.csv"}, {3, "gather3.csv"}, {100, "gather100.csv"}};
    // The inputs are copied anew, but all.csv stays from case to case: from the second case on,
    // the process meets the previous output and must replace it, not add to it.
    for (const auto& c : cases) {
        const QString one = copyOf("book1.csv", "docs/in/book1.csv");
        const QString two = copyOf("book2.csv", "docs/in/book2.csv");
        // Targets and sources pair up by position. The test never creates the two .doc files, so
        // the processes have to manage with their paths alone.
        ProcessedTargets() = QStringList{one, two};
        ProcessedSources() = QStringList{QStringLiteral("/docs/in/book1.doc"), QStringLiteral("/docs/in/book2.doc")};
        const QString out = path("all.csv");
        EXPECT_EQ(SpecialProcessing(c.process, out, QString()), TM_OK) << c.golden;
        EXPECT_EQ(readAll(out), readAll(data("expected/") + QLatin1String(c.golden))) << c.golden;
    }
}

TEST_F(SpecialProcessingTest, Utf16GatheringKeepsOneByteOrderMark)
{
    const QString one = path("one.txt");
    const QString two = path("two.txt");
    // A mark at the start of each file and one inside the second; an odd
    // last byte is dropped.
    ASSERT_TRUE(writeAll(one, QByteArray("\xFF\xFE"
                                         "a\0\r\0\n\0",
                                         8)));
    // The lengths are given because the data holds zero bytes, at which a plain C string would
    // end. The literals are split after \xFE because a following a, b or c would be read as one
    // more hex digit of the escape.
    ASSERT_TRUE(writeAll(two, QByteArray("\xFF\xFE"
                                         "b\0\xFF\xFE"
                                         "c\0"
                                         "x",
                                         9)));
    ProcessedTargets() = QStringList{one, two};
    const QString out = path("all.txt");
    EXPECT_EQ(SpecialProcessing(13, out, QString()), TM_OK);
    // The first file gives the mark and 6 bytes, the second gives b and c with 2 bytes each: 2 + 6
    // + 4 = 12. Both marks of the second file and the lone x are gone.
    EXPECT_EQ(readAll(out), QByteArray("\xFF\xFE"
                                       "a\0\r\0\n\0"
                                       "b\0c\0",
                                       12));
}

TEST_F(SpecialProcessingTest, LongLinesStayWhole)
{
    // A row far longer than the 32,000-byte line buffer of the old format.
    QByteArray row;
    // 9000 times four bytes plus "end" makes 36,003 bytes in 9001 fields.
    for (int i = 0; i < 9000; ++i)
        row += "abc,";
    row += "end";
    const QByteArray quoted = '"' + QByteArray(row).replace(",", "\",\"") + '"';
    const QByteArray padded = QByteArray(row).replace(",", " , ");
    // The second input line, x, has no line end, and the processes differ in that: 8, 9 and 10 add
    // one, 6 and 7 don't. For process 4 the list 2-9001 drops the first four bytes of the row,
    // "abc,", and leaves nothing of x but a line end, hence the doubled \r\n.
    const struct
    {
        int process;
        const char* extra;
        QByteArray expected;
    } cases[] = {
        {4, "2-9001", row.mid(4) + " \r\n\r\n"}, // the last field keeps the blank of its line end
        {7, "", padded + "\r\nx"},
        {8, "", row + "\r\nx\r\n"},
        {9, "", quoted + "\r\n\"x\"\r\n"},
        {10, "", row + "\r\nx\r\n"},
        {6, "", row + "\r\nx"},
    };
    for (const auto& c : cases) {
        const QString file = path("long.csv");
        ASSERT_TRUE(writeAll(file, row + "\r\nx"));
        EXPECT_EQ(SpecialProcessing(c.process, file, QLatin1String(c.extra)), TM_OK) << c.process;
        const QByteArray got = readAll(file);
        // The size is compared first because it prints as a short number. The content goes through
        // EXPECT_TRUE so that a mismatch doesn't print two arrays of some 36,000 bytes or more.
        EXPECT_EQ(got.size(), c.expected.size()) << c.process;
        EXPECT_TRUE(got == c.expected) << c.process;
    }
}

TEST_F(SpecialProcessingTest, FailuresAreCodesAndTouchNothing)
{
    const QString file = copyOf("fields.csv", "fields.csv");
    const QByteArray before = readAll(file);
    const struct
    {
        int process;
        QString target;
        const char* extra;
        int code;
    } cases[] = {
        {14, file, "", TM_UNKNOWN_PROCESS},
        {-1, file, "", TM_UNKNOWN_PROCESS},
        {5, file, "1-2-3", TM_BAD_SHEET_LIST},
        {5, file, "3-", TM_BAD_SHEET_LIST}, // would otherwise drop every line
        {4, file, "", TM_BAD_SHEET_LIST},
        {20, file, "", TM_BAD_SHEET_LIST},
        {4, file, "*", TM_OK},
        {5, file, "1,*", TM_OK},
        {7, path("missing.csv"), "", TM_SOURCE_MISSING},
        {1, path("no/such/folder/out.csv"), "", TM_EMPTY_OR_NO_WILDCARD},
        {7, QString(), "", TM_CONVERSION_FAILED}, // no file named, nothing processed
    };
    // One file serves all cases, as none may change it, not even the two that return TM_OK for a
    // list with * in it.
    for (const auto& c : cases) {
        EXPECT_EQ(SpecialProcessing(c.process, c.target, QLatin1String(c.extra)), c.code) << c.process << c.extra;
        EXPECT_EQ(readAll(file), before) << c.process << c.extra;
    }
}

// The processed text goes straight into the file's place: whatever is named
// beside it (a user's file, a link to another file, a folder) stays as it was.
TEST_F(SpecialProcessingTest, InPlaceProcessesLeaveWhatIsBesideTheFileAlone)
{
    const QString other = path("other.txt");
    const QByteArray theirs("another file, not to be written\r\n");
    // Each kind pairs a way to put something at the .TMP path with a test that it is still there
    // unchanged. The link needs two checks: it must still point to other.txt, and other.txt must
    // not have been written through it.
    const struct
    {
        const char* beside;
        std::function<bool(const QString&)> make;
        std::function<bool(const QString&)> intact;
    } kinds[] = {
        {"a user's file", [&](const QString& at) { return writeAll(at, "the user's own\r\n"); },
         [&](const QString& at) { return readAll(at) == "the user's own\r\n"; }},
        {"a link to another file", [&](const QString& at) { return QFile::link(other, at); },
         [&](const QString& at) { return QFileInfo(at).symLinkTarget() == other && readAll(other) == theirs; }},
        {"a folder", [&](const QString& at) { return QDir().mkpath(at); },
         [&](const QString& at) { return QFileInfo(at).isDir(); }},
    };
    for (const auto& kind : kinds) {
        for (const auto& [process, extra, golden] : {std::tuple{4, "2", "p4_2.csv"}, std::tuple{6, "", "p6.csv"},
                                                     std::tuple{7, "", "p7.csv"}, std::tuple{11, "", "p11.csv"}}) {
            SCOPED_TRACE(std::string(kind.beside) + ", process " + std::to_string(process));
            const QString file = copyOf("fields.csv", "fields.csv");
            const QString beside = file + QStringLiteral(".TMP");
            ASSERT_TRUE(writeAll(other, theirs));
            ASSERT_TRUE(kind.make(beside));
            EXPECT_EQ(SpecialProcessing(process, file, QLatin1String(extra)), TM_OK);
            EXPECT_EQ(readAll(file), readAll(data("expected/") + QLatin1String(golden)));
            EXPECT_TRUE(kind.intact(beside));
            // QFile::remove takes away the file or the link itself, not the link's target; the
            // folder is left to removeRecursively. The path must be free again, or the next link
            // couldn't be made.
            QFile::remove(beside);
            QDir(beside).removeRecursively();
        }
    }
}

TEST_F(SpecialProcessingTest, ProcessedListRunsEachFileAndStopsAtTheFirstFailure)
{
    const QString a = copyOf("book2.csv", "a.csv");
    const QString b = copyOf("book2.csv", "b.csv");
    const QString c = copyOf("book2.csv", "c.csv");
    // With an empty file name the process runs over this list. The same call with an empty list is
    // a failure, TM_CONVERSION_FAILED, as the table of failure codes shows.
    ProcessedTargets() = QStringList{a, b, c};
    EXPECT_EQ(SpecialProcessing(7, QString(), QString()), TM_OK);
    for (const QString& f : {a, b, c})
        EXPECT_EQ(readAll(f), QByteArray("Id , Text\r\n3 , three\r\n ,  , \r\n"));

    const QString d = copyOf("book2.csv", "d.csv");
    const QString e = copyOf("book2.csv", "e.csv");
    ProcessedTargets() = QStringList{d, path("gone.csv"), e};
    // What was processed before the failure stays processed: d has its new content, while e, which
    // comes after the missing file, still equals its fixture.
    EXPECT_EQ(SpecialProcessing(8, QString(), QString()), TM_SOURCE_MISSING);
    EXPECT_EQ(readAll(d), QByteArray("Id,Text\r\n3,three\r\n,\r\n"));
    EXPECT_EQ(readAll(e), readAll(data("book2.csv")));
}

TEST_F(SpecialProcessingTest, GatheringNeverEmptiesOneOfItsInputs)
{
    const QString a = copyOf("book1.csv", "a.csv");
    const QString b = copyOf("book2.csv", "b.csv");
    const QByteArray aBefore = readAll(a);

    // One processed file that is the output: nothing to do.
    ProcessedTargets() = QStringList{a};
    EXPECT_EQ(SpecialProcessing(1, a, QString()), TM_OK);
    EXPECT_EQ(readAll(a), aBefore);

    // No output named: each file would be appended to itself.
    ProcessedTargets() = QStringList{a, b};
    for (int process : {1, 2, 3, 12, 13, 100})
        EXPECT_EQ(SpecialProcessing(process, QString(), QString()), TM_CONVERSION_FAILED) << process;

    // An output that is also an input is refused before it is emptied.
    for (int process : {1, 2, 3, 12, 13, 100}) {
        // With two inputs the output a is refused, unlike the single-input case above, which
        // returns TM_OK. Reading a after each process shows which one damaged it.
        EXPECT_EQ(SpecialProcessing(process, a, QString()), TM_EMPTY_OR_NO_WILDCARD) << process;
        EXPECT_EQ(readAll(a), aBefore) << process;
    }
}

} // namespace
