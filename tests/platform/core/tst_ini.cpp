/*
 * Checks reading, listing, updating and deleting keys in ini files through the public functions,
 * on real files in a Sandbox. The read tests share one sample text, while the write tests compare
 * the complete bytes of the file afterwards, so line ends, order, spelling and encoding count as
 * much as values. The later tests cover what happens around a write: a session that holds its
 * writes back until it ends, the mode of the replaced file, and two processes that write to one
 * file at the same time.
 */
#include "platform/core/ini.h"
#include "scopedenv.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Shared by the read and listing tests, so a changed line here can move expectations in several of
// them. Two sections differ only in the case of their name, and Key1 appears twice, to show that
// the first one counts. The Utf line holds UTF-8 bytes and is broken before "e" because a hex
// escape takes in every hex digit that follows, and "e" is one.
const QByteArray kSample = "; settings of the test\r\n"
                           "stray=before any section\r\n"
                           "[Main]\r\n"
                           "  Key1 =  value one  \r\n"
                           "key2=\"quoted value\"\r\n"
                           "Key3='single'\r\n"
                           "Key4=\"unbalanced\r\n"
                           "Key7=\"\"\r\n"
                           "KEY1=second\r\n"
                           ";Key5=commented\r\n"
                           "Num=  -42abc\r\n"
                           "Plus=+17\r\n"
                           "Bad=abc\r\n"
                           "Empty=\r\n"
                           "Wrap=4294967297\r\n"
                           "Long=abcdefghij\r\n"
                           "Utf=Gr\xC3\xBC\xC3\x9F"
                           "e\r\n"
                           "\r\n"
                           "[main]\r\n"
                           "Key6=in the second section of that name\r\n"
                           "[ Other ]\r\n"
                           " spaced key = x = y\r\n";

// Every case passes DEF as the default, so DEF in the expected column means that the key was not
// found, while an empty text means that it was found without a value or cut to nothing.
TEST(Ini, ReadStringFollowsProfileRules)
{
    Sandbox box;
    const QString file = box.writeFile(QStringLiteral("t.ini"), kSample);
    const struct
    {
        const char* section;
        const char* key;
        const char* expected;
        // Counts the terminator as well, so a size of n returns at most n - 1 characters: 5 cuts
        // "abcdefghij" to "abcd", 3 cuts the default DEF to "DE", and 1 leaves nothing.
        int buffer;
    } cases[] = {
        {"Main", "key1", "value one", 500},    // case, trimming, first match
        {"MAIN", "KEY2", "quoted value", 500}, // one pair of quotes stripped
        {"Main", "Key3", "single", 500},
        {"Main", "Key4", "\"unbalanced", 500}, // unmatched quote kept
        {"Main", "Key7", "", 500},
        {"Main", "Key5", "DEF", 500},          // comment lines are no keys
        {"Main", "Key6", "DEF", 500},          // only the first section of a name
        {"Main", "stray", "DEF", 500},         // lines before any section
        {"Other", "spaced key", "x = y", 500}, // first "=" splits
        {"Main", "Empty", "", 500},            // present but empty is not missing
        {"Nowhere", "Key1", "DEF", 500},
        {"Main", "Long", "abcd", 5},  // fixed read buffer
        {"Main", "Missing", "DE", 3}, // the default is cut as well
        {"Main", "Long", "", 1},
        {"Main", "Utf", "Grüße", 500},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::ini::readString(file, QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                                            QStringLiteral("DEF"), c.buffer),
                  QString::fromUtf8(c.expected))
            << c.section << "/" << c.key;
    }
    // A file that does not exist is no error for a reader; it simply has no keys.
    EXPECT_EQ(platform::ini::readString(box.path(QStringLiteral("work/missing.ini")), QStringLiteral("Main"),
                                        QStringLiteral("Key1"), QStringLiteral("DEF")),
              QStringLiteral("DEF"));
}

// Text after the digits is dropped, so "-42abc" gives -42. Text without leading digits gives 0 and
// not the default; 99 comes back just for a missing key or an empty value. Wrap holds 4294967297,
// which is 2^32 + 1 and so comes out as 1 in 32 bits.
TEST(Ini, ReadIntTakesSignAndLeadingDigits)
{
    Sandbox box;
    const QString file = box.writeFile(QStringLiteral("t.ini"), kSample);
    const struct
    {
        const char* key;
        int expected;
    } cases[] = {
        {"Num", -42}, {"Plus", 17}, {"Bad", 0}, {"Empty", 99}, {"Missing", 99}, {"Wrap", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::ini::readInt(file, QStringLiteral("Main"), QString::fromUtf8(c.key), 99), c.expected)
            << c.key;
}

TEST(Ini, ReadsLfFilesAndWindows1252Bytes)
{
    Sandbox box;
    // The byte E9 followed by a line feed is not valid UTF-8, so the line is read as Windows-1252,
    // where E9 is "é". The lines end in a bare LF, which a reader has to accept as well as CR LF.
    const QString file = box.writeFile(QStringLiteral("t.ini"), "[A]\nname=caf\xE9\nnext=1\n");
    EXPECT_EQ(platform::ini::readString(file, QStringLiteral("a"), QStringLiteral("NAME"), QString()),
              QStringLiteral("café"));
    EXPECT_EQ(platform::ini::readInt(file, QStringLiteral("A"), QStringLiteral("next"), 0), 1);
}

// The encoding is settled line by line. If one bad byte switched the whole file to Windows-1252,
// the UTF-8 title above it would come out garbled.
TEST(Ini, OneStrayByteSpoilsOnlyItsOwnLine)
{
    Sandbox box;
    // Split before "e" so that the letter is not read as part of the hex escape.
    const QByteArray other = "[A]\r\ntitle=Gr\xC3\xBC\xC3\x9F"
                             "e\r\n";
    const QString file = box.writeFile(QStringLiteral("t.ini"), other + "name=caf\xE9\r\n");
    EXPECT_EQ(platform::ini::readString(file, QStringLiteral("A"), QStringLiteral("title"), QString()),
              QStringLiteral("Grüße"));
    EXPECT_EQ(platform::ini::readString(file, QStringLiteral("A"), QStringLiteral("name"), QString()),
              QStringLiteral("café"));
    ASSERT_TRUE(platform::ini::writeString(file, QStringLiteral("A"), QStringLiteral("new"), QStringLiteral("ü")));
    // Adding a key leaves the other lines as they were, byte for byte: E9 stays in the name line,
    // while the new line is written as UTF-8, with C3 BC for "ü".
    EXPECT_EQ(box.readFile(file), other + "name=caf\xE9\r\nnew=\xC3\xBC\r\n");
    ASSERT_TRUE(platform::ini::writeString(file, QStringLiteral("A"), QStringLiteral("name"), QStringLiteral("thé")));
    // Replacing the value turns that one line into UTF-8, so "é" is now C3 A9 where the single
    // byte E9 stood.
    EXPECT_EQ(box.readFile(file), other + "name=th\xC3\xA9\r\nnew=\xC3\xBC\r\n");
}

TEST(Ini, ListsSectionsAndKeysInFileOrder)
{
    Sandbox box;
    const QString file = box.writeFile(QStringLiteral("t.ini"), kSample);
    // The sample has [Main], [main] and [ Other ]. Names that differ only in case are listed once
    // in their first spelling, and blanks inside the brackets are dropped.
    EXPECT_EQ(platform::ini::sections(file), (QStringList{QStringLiteral("Main"), QStringLiteral("Other")}));
    const QStringList keys = platform::ini::keys(file, QStringLiteral("main"));
    // The line before the first section header is not listed, or "stray" could come first.
    EXPECT_EQ(keys.first(), QStringLiteral("Key1"));
    // Key1 and KEY1 both stand in the section but count as one key, so a caller that walks the
    // list does not handle it twice.
    EXPECT_EQ(
        keys.filter(QRegularExpression(QStringLiteral("^key1$"), QRegularExpression::CaseInsensitiveOption)).size(), 1);
    EXPECT_FALSE(keys.contains(QStringLiteral("Key5")));
    EXPECT_TRUE(platform::ini::keys(file, QStringLiteral("none")).isEmpty());
}

// Picks the call a case makes. Writing an empty value is not a deletion: the key stays in the file
// as "k=".
enum class Op { Write, Delete };

// A write replaces the value in the first matching line and keeps the spelling of the key found
// there; a new key goes after the last filled line of its section, before the blank line that
// follows. The stored file has CR LF throughout. Each CR or LF inside a value becomes one blank,
// so "a", CR LF, "[B]", LF, "x=1" is stored as "a  [B] x=1" and cannot open a section of its own.
TEST(Ini, UpdatesInPlaceOrAppends)
{
    const struct
    {
        const char* name;
        QByteArray before; // empty: no file
        Op op;
        const char* section;
        const char* key;
        const char* value;
        QByteArray after;
    } cases[] = {
        {"replace keeps spelling and order", "[A]\r\nk=1\r\nj=2\r\n", Op::Write, "a", "K", "3",
         "[A]\r\nk=3\r\nj=2\r\n"},
        {"only the first of two equal keys", "[A]\r\nk=1\r\nK=2\r\n", Op::Write, "A", "k", "3",
         "[A]\r\nk=3\r\nK=2\r\n"},
        {"new key before the blank line", "[A]\r\nk=1\r\n\r\n[B]\r\nx=1\r\n", Op::Write, "A", "new", "v",
         "[A]\r\nk=1\r\nnew=v\r\n\r\n[B]\r\nx=1\r\n"},
        {"new section at the end", "[A]\r\nk=1\r\n", Op::Write, "B", "x", "1", "[A]\r\nk=1\r\n[B]\r\nx=1\r\n"},
        {"new file", "", Op::Write, "S", "k", "v", "[S]\r\nk=v\r\n"},
        {"empty value", "[A]\r\nk=1\r\n", Op::Write, "A", "k", "", "[A]\r\nk=\r\n"},
        {"LF file comes back CR LF, comments kept", "; c\n[A]\nk=1\n", Op::Write, "A", "k", "2",
         "; c\r\n[A]\r\nk=2\r\n"},
        {"line breaks cannot add keys", "[A]\r\n", Op::Write, "A", "k", "a\r\n[B]\nx=1", "[A]\r\nk=a  [B] x=1\r\n"},
        {"byte-order mark kept", "\xEF\xBB\xBF[A]\r\nk=1\r\n", Op::Write, "A", "k", "2", "\xEF\xBB\xBF[A]\r\nk=2\r\n"},
        {"delete a key", "[A]\r\nk=1\r\nj=2\r\n", Op::Delete, "A", "K", "", "[A]\r\nj=2\r\n"},
        {"delete a section", "[A]\r\nk=1\r\n[B]\r\nx=1\r\n", Op::Delete, "a", "", "", "[B]\r\nx=1\r\n"},
        {"delete a missing key leaves the bytes", "[A]\nk=1\n", Op::Delete, "A", "zz", "", "[A]\nk=1\n"},
    };
    for (const auto& c : cases) {
        // A new sandbox per case, so that no file is left over from the case before.
        Sandbox box;
        const QString file = box.path(QStringLiteral("work/t.ini"));
        if (!c.before.isEmpty())
            box.writeFile(QStringLiteral("t.ini"), c.before);
        const QString section = QString::fromUtf8(c.section);
        const QString key = QString::fromUtf8(c.key);
        const bool ok = c.op == Op::Write ? platform::ini::writeString(file, section, key, QString::fromUtf8(c.value))
                                          : platform::ini::deleteKey(file, section, key);
        // Deleting a key that is not there counts as success too. That case starts from an LF file
        // and expects LF back, which shows that the file is not rewritten when nothing changes.
        EXPECT_TRUE(ok) << c.name;
        EXPECT_EQ(Sandbox::readFile(file), c.after) << c.name;
    }
}

TEST(Ini, BatchWriteAndWriteFailures)
{
    Sandbox box;
    const QString file = box.path(QStringLiteral("work/t.ini"));
    EXPECT_TRUE(platform::ini::writeStrings(file, QStringLiteral("L"),
                                            {{QStringLiteral("L2"), QStringLiteral("b")},
                                             {QStringLiteral("L1"), QStringLiteral("a")},
                                             {QStringLiteral("l2"), QStringLiteral("c")}}));
    // L2 and l2 are the same key. The last value wins, but the line keeps the place and spelling
    // of the first, so the result is L2=c ahead of L1=a.
    EXPECT_EQ(Sandbox::readFile(file), QByteArray("[L]\r\nL2=c\r\nL1=a\r\n"));

    // The parent folders do not exist and a write does not create them, so it reports failure.
    EXPECT_FALSE(platform::ini::writeString(box.path(QStringLiteral("work/no/such/t.ini")), QStringLiteral("A"),
                                            QStringLiteral("k"), QStringLiteral("v")));
    // A write needs a section and a key. A key made of blanks is refused as well: names are
    // trimmed on reading, so nothing would be left of it to look up.
    EXPECT_FALSE(platform::ini::writeString(file, QString(), QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_FALSE(platform::ini::writeString(file, QStringLiteral("A"), QStringLiteral("  "), QStringLiteral("v")));
}

// A session reads a file once: later reads answer from that read, with the
// session's own writes and its locked list updates on top, also when the
// file changed right after (its time then cannot tell). Its writes are
// stored once at its end, merged with what another writer stored meanwhile.
TEST(Ini, ASessionReadsOnceAndStoresOnce)
{
    Sandbox box;
    const QString file = box.writeFile(QStringLiteral("s.ini"), "[A]\r\nk=1\r\nlist=x\r\n");
    const QString other = box.writeFile(QStringLiteral("o.ini"), "[A]\r\nk=1\r\n");
    // Plays the other program: it writes the bytes directly, past the ini functions and whatever
    // they remember. The file object closes when the lambda returns, so the new content can be
    // seen by the next read.
    const auto rewrite = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    {
        // The inner block sets the life of the session. Its held-back writes reach the file when
        // it is destroyed, so the check of the final bytes has to stand after the block.
        platform::ini::Session session;
        EXPECT_EQ(platform::ini::readString(file, QStringLiteral("A"), QStringLiteral("k"), {}), QStringLiteral("1"));
        // Another writer, at once and with a file of the same size.
        rewrite(file, "[A]\r\nk=2\r\nlist=x\r\n");
        // The file now says 2, but the answer still comes from the first read.
        EXPECT_EQ(platform::ini::readString(file, QStringLiteral("A"), QStringLiteral("k"), {}), QStringLiteral("1"));
        EXPECT_TRUE(platform::ini::writeString(file, QStringLiteral("A"), QStringLiteral("mine"), QStringLiteral("m")));
        EXPECT_EQ(platform::ini::readString(file, QStringLiteral("A"), QStringLiteral("mine"), {}),
                  QStringLiteral("m"));
        EXPECT_EQ(Sandbox::readFile(file), QByteArray("[A]\r\nk=2\r\nlist=x\r\n")) << "stored only at the end";
        // A list update goes to the file at once, and the session reads it.
        EXPECT_TRUE(platform::ini::updateSection(file, QStringLiteral("A"), [](const auto& read) {
            // The callback receives a function that reads the section and returns the keys to
            // store. Reading through that function, and not from an earlier result, is what lets
            // the update build on the current value: "x" becomes "xy".
            return QList<QPair<QString, QString>>{
                {QStringLiteral("list"), read(QStringLiteral("list"), {}) + QStringLiteral("y")}};
        }));
        EXPECT_EQ(platform::ini::readString(file, QStringLiteral("A"), QStringLiteral("list"), {}),
                  QStringLiteral("xy"));
        // The update brought in the file as it stood, so the session now sees the other writer's 2
        // where it answered 1 before.
        EXPECT_EQ(platform::ini::readString(file, QStringLiteral("A"), QStringLiteral("k"), {}), QStringLiteral("2"));
        // A file the session has not read yet is read when first asked.
        rewrite(other, "[A]\r\nk=3\r\n");
        EXPECT_EQ(platform::ini::readString(other, QStringLiteral("A"), QStringLiteral("k"), {}), QStringLiteral("3"));
    }
    // All three sources survive the merge: k=2 from the other writer, list=xy from the update and
    // mine=m from the session. Storing the session's first copy as a whole would have put k back
    // to 1.
    EXPECT_EQ(Sandbox::readFile(file), QByteArray("[A]\r\nk=2\r\nlist=xy\r\nmine=m\r\n"));
    // After the session every read looks at the file again.
    rewrite(other, "[A]\r\nk=4\r\n");
    // The new content has the same size as the old and may carry the same time, so a remembered
    // copy checked by those two alone could still answer 3.
    EXPECT_EQ(platform::ini::readString(other, QStringLiteral("A"), QStringLiteral("k"), {}), QStringLiteral("4"));
}

TEST(Ini, ReplaceKeepsPermissionsAndLeavesNoScratchFiles)
{
    Sandbox box;
    const QString file = box.writeFile(QStringLiteral("t.ini"), "[A]\r\nk=1\r\n");
    // A mode that a newly made file would hardly get by itself: 0644 is usual under umask 022, and
    // temporary files tend to be 0600. If the old mode were not carried over, the check below
    // would show it.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    // Several writes in a row, so that anything left behind by one of them shows up in the
    // listing.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(platform::ini::writeString(file, QStringLiteral("A"), QStringLiteral("k"), QString::number(i)));
    struct stat st
    {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, mode_t(0640));
    // Hidden files are asked for because a scratch or lock file whose name starts with a dot would
    // otherwise be missed.
    EXPECT_EQ(QDir(box.path(QStringLiteral("work"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("t.ini")});
}

// Several processes sharing one settings file (a second program, the file
// manager's extension) must never lose each other's keys.
TEST(Ini, ConcurrentWritersFromTwoProcessesLoseNothing)
{
    Sandbox box;
    const QString file = box.path(QStringLiteral("work/shared.ini"));
    constexpr int kWriters = 2;
    constexpr int kKeys = 120;
    pid_t pids[kWriters];
    for (int w = 0; w < kWriters; ++w) {
        // Real processes and not threads, because a lock that works only inside one process would
        // pass a threaded test and still lose keys here.
        pids[w] = ::fork();
        ASSERT_GE(pids[w], 0);
        // The child must leave through _exit. Returning would run the rest of the test program a
        // second time, and a normal exit would run the clean-up code and flush the output buffers
        // copied from the parent.
        if (pids[w] == 0) {
            bool ok = true;
            for (int k = 0; k < kKeys; ++k) {
                // Spreads the keys over S0, S1 and S2, so both writers keep changing the same
                // sections: key 4 goes to S1 in either process.
                const QString section = QStringLiteral("S%1").arg(k % 3);
                // The write stands before "&& ok", so it is carried out even after an earlier one
                // failed; the other way round the rest would be skipped.
                ok = platform::ini::writeString(file, section, QStringLiteral("w%1k%2").arg(w).arg(k),
                                                QString::number(k))
                     && ok;
            }
            ::_exit(ok ? 0 : 1);
        }
    }
    for (pid_t pid : pids) {
        int status = 0;
        // Both children must have ended before the file is read, or keys still to be written would
        // count as lost.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // The exit status has a meaning only after a normal exit, so that is tested first.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    int found = 0;
    for (int w = 0; w < kWriters; ++w) {
        for (int k = 0; k < kKeys; ++k) {
            const QString section = QStringLiteral("S%1").arg(k % 3);
            // Adds 1 for each key that holds its own number. The default -1 equals no k, so a lost
            // key is not counted, not even key 0. With 2 writers and 120 keys the sum must be 240.
            // A key stored under a second section of the same name would be missed too, as reads
            // stop at the first.
            found += platform::ini::readInt(file, section, QStringLiteral("w%1k%2").arg(w).arg(k), -1) == k;
        }
    }
    EXPECT_EQ(found, kWriters * kKeys);
    EXPECT_EQ(platform::ini::sections(file).size(), 3);
}

} // namespace
