// Translator: language files in each encoding, appends, error paths, the
// language list, the first start and the language choice.
#include "tst_translatorfixture.h"

#include "kestrane/common/versioninfo.h"
#include "kestrane/widgets/translateform.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>

#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The part before the dash is the language name the tests pass to setLanguage; the rest is the
// product name with its quotes.
const QString kSampleName = QStringLiteral("Testish-'Kestrane'.txt");

// Gives an empty string when the data file can't be opened. The encoding fixture asserts on that,
// so a missing file isn't mistaken for a translator failure.
QString sampleText()
{
    QFile file(QStringLiteral(KESTRANE_TEST_DATA "/frame/Testish-'Kestrane'.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// Copies the code units as they lie in memory, two bytes each and without a byte order mark. The
// result is little endian only on a little-endian machine, which the table of encodings takes for
// granted.
QByteArray utf16(const QString& text)
{
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// One way of storing a language file. The mark is kept apart from encode because it belongs once
// at the start of the file, while encode is also used for the lines expected at its end.
struct Encoding
{
    const char* name;
    QByteArray bom;
    bool wide;
    // Depends on the width alone: -1 for two-byte text and 0 for UTF-8, with or without a mark.
    short expectedFormat;

    QByteArray encode(const QString& text) const { return wide ? utf16(text) : text.toUtf8(); }
};

// GoogleTest finds this function through the argument's namespace and prints the name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const Encoding& encoding, std::ostream* os)
{
    *os << encoding.name;
}

const Encoding kEncodings[] = {
    {"Utf8", QByteArray(), false, 0},
    {"Utf8WithBom", QByteArray("\xEF\xBB\xBF"), false, 0},
    {"Utf16LeWithBom", QByteArray("\xFF\xFE"), true, -1},
    {"Utf16LeWithoutBom", QByteArray(), true, -1},
};

// Runs each test once per encoding on the same sample text. m_original keeps the exact bytes
// written, so a test can prove that the file is untouched or work out what it must look like after
// an append.
class LanguageFileEncodingTest : public TranslatorTest, public ::testing::WithParamInterface<Encoding>
{
protected:
    void SetUp() override
    {
        TranslatorTest::SetUp();
        // A fatal failure here keeps the test body from running. Without it an unreadable sample
        // would produce a language file that is empty or holds only the mark.
        ASSERT_FALSE(sampleText().isEmpty());
        m_original = GetParam().bom + GetParam().encode(sampleText());
        writeBytes(languagePath(kSampleName), m_original);
        setLanguage(QStringLiteral("Testish"));
    }

    QByteArray m_original;
};

TEST_P(LanguageFileEncodingTest, TranslatesEveryEntryKindOfTheFile)
{
    // The locale is US English, yet Testish is loaded: once a language has been saved, that choice
    // decides.
    InitializeTranslator(usEnglish());
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    ASSERT_TRUE(m_messages.empty()) << m_messages.front().text.toStdString();
    EXPECT_EQ(gsLanguage, QStringLiteral("Testish"));
    EXPECT_EQ(giLanguageFileFormat, GetParam().expectedFormat);

    // Lookup respects case, as Save and save have different translations. Close comes back as it
    // is, and so do blanks and the empty text, none of which may count as missing.
    const struct
    {
        const char* english;
        QString shown;
    } cases[] = {
        {"&File", QStringLiteral("&File#")},
        {"Save", QStringLiteral("Sauver")},
        {"save", QStringLiteral("sauver (minuscule)")},
        {"Open", QStringLiteral("Ouvrir")},
        {"Close", QStringLiteral("Close")},
        {"Say \"hi\"", QStringLiteral("Dis \"salut\"")},
        {"Language", QStringLiteral("Langue ñ é 日本語")},
        {"   ", QStringLiteral("   ")},
        {"", QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Translate(QString::fromUtf8(c.english)), c.shown) << c.english;
    // Nothing above was missing, so nothing was added to the file.
    EXPECT_EQ(readBytes(gsLanguageFile), m_original);
}

TEST_P(LanguageFileEncodingTest, AppendsEachMissingTextOncePerRunInTheFilesEncoding)
{
    const QString added = QStringLiteral("Not yet translated ü");
    const QString pastEnd = QStringLiteral("Hidden");
    // An appended entry is the quoted English text alone, with no translation field, ended by
    // CRLF. It is built with encode and so carries no mark, which would be wrong in the middle of
    // a file.
    auto line = [&](const QString& text) {
        return GetParam().encode(QStringLiteral("\"") + text + QStringLiteral("\"\r\n"));
    };

    InitializeTranslator(usEnglish());
    EXPECT_EQ(Translate(added), added);
    EXPECT_EQ(Translate(added), added);
    // An entry after the end line is never read, so it counts as missing.
    EXPECT_EQ(Translate(pastEnd), pastEnd);
    // The new lines stand in the order of first lookup, and the repeated lookup of added leaves no
    // second line.
    const QByteArray afterFirstRun = m_original + line(added) + line(pastEnd);
    EXPECT_EQ(readBytes(gsLanguageFile), afterFirstRun);

    // The sample ends its data with a "**** line, so what was appended lies
    // past it and is missing again in the next run.
    InitializeTranslator(usEnglish());
    EXPECT_EQ(Translate(added), added);
    // Only added was looked up in this run, so the file grows by a single line and now holds that
    // text twice, once from each run.
    EXPECT_EQ(readBytes(gsLanguageFile), afterFirstRun + line(added));
    EXPECT_TRUE(m_messages.empty());
}

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores. New entries in kEncodings have to keep to that and be unique.
INSTANTIATE_TEST_SUITE_P(Encodings, LanguageFileEncodingTest, ::testing::ValuesIn(kEncodings),
                         [](const ::testing::TestParamInfo<Encoding>& p) { return std::string(p.param.name); });

TEST_F(TranslatorTest, EnglishNeverTouchesALanguageFile)
{
    writeBytes(languagePath(kSampleName), sampleText().toUtf8());
    setLanguage(QStringLiteral("English"));
    InitializeTranslator(usEnglish());

    // With no file name set, there is nothing an unknown text could be appended to.
    EXPECT_TRUE(gsLanguageFile.isEmpty());
    EXPECT_EQ(Translate(QStringLiteral("Save")), QStringLiteral("Save"));
    EXPECT_EQ(Translate(QStringLiteral("Something new")), QStringLiteral("Something new"));
    EXPECT_EQ(readBytes(languagePath(kSampleName)), sampleText().toUtf8());
    // The one file is the sample written above; no file for English was created beside it.
    EXPECT_EQ(QDir(m_home.filePath(QStringLiteral("Languages"))).entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(TranslatorTest, AppendAfterALastLineWithoutLineBreakStartsANewLine)
{
    const QByteArray original("\"Save\",\"Sauver\"");
    writeBytes(languagePath(kSampleName), original);
    setLanguage(QStringLiteral("Testish"));
    InitializeTranslator(usEnglish());

    Translate(QStringLiteral("Fresh"));
    // The line break goes in before the new entry. Otherwise "Fresh" would be glued to the Save
    // line, and the next run could not read it as an entry of its own.
    const QByteArray appended = original + "\r\n\"Fresh\"\r\n";
    EXPECT_EQ(readBytes(gsLanguageFile), appended);

    // Both entries read back in the next run; nothing is appended again.
    InitializeTranslator(usEnglish());
    EXPECT_EQ(Translate(QStringLiteral("Save")), QStringLiteral("Sauver"));
    EXPECT_EQ(Translate(QStringLiteral("Fresh")), QStringLiteral("Fresh"));
    EXPECT_EQ(readBytes(gsLanguageFile), appended);
}

TEST_F(TranslatorTest, WideFileOfOddLengthGetsEachTextOnceAndReadable)
{
    // The last character of the file was cut in half: "\n" without its
    // zero byte.
    const QByteArray original = utf16le(QStringLiteral("\"Save\",\"Sauver\"\r\n")).chopped(1);
    writeBytes(languagePath(kSampleName), original);
    setLanguage(QStringLiteral("Testish"));
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        InitializeTranslator(usEnglish());
        ASSERT_EQ(giLanguageFileFormat, -1);
        EXPECT_EQ(Translate(QStringLiteral("Save")), QStringLiteral("Sauver"));
        EXPECT_EQ(Translate(QStringLiteral("Fresh")), QStringLiteral("Fresh"));
        // The text has 17 characters, 34 bytes, of which 33 are left. The zero byte fills the half
        // character so that the appended text starts at an even offset; without it each following
        // character would be read from the halves of two. The expected bytes are the same in all
        // three runs, so runs two and three must read Fresh back and not add it again.
        EXPECT_EQ(readBytes(gsLanguageFile), original + '\0' + utf16le(QStringLiteral("\"Fresh\"\r\n")));
    }
}

TEST_F(TranslatorTest, LanguageCodesThatLeaveTheLanguagesFolderAreRefused)
{
    // A file the code would reach, outside the Languages folder.
    const QString outside = m_home.filePath(QStringLiteral("x-'Kestrane'.txt"));
    // The file exists and is valid, so the refusal of ../x can't be put down to a missing or
    // broken file. It must also stay unchanged when an unknown text is looked up later.
    writeBytes(outside, "\"Save\",\"Sauver\"\r\n");
    // The codes cover a parent folder with a file name, the bare parent, a subfolder, and the
    // backslash as separator.
    for (const char* code : {"../x", "..", "sub/x", "..\\x"}) {
        SCOPED_TRACE(code);
        setLanguage(QString::fromUtf8(code));
        m_messages.clear();
        InitializeTranslator(usEnglish());
        EXPECT_EQ(gsLanguage, QStringLiteral("English"));
        EXPECT_EQ(savedLanguage(), QString::fromUtf8(code)) << "a refused file changes no saved choice";
        EXPECT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(Translate(QStringLiteral("Save")), QStringLiteral("Save"));
        Translate(QStringLiteral("Anything at all"));
        EXPECT_EQ(readBytes(outside), QByteArray("\"Save\",\"Sauver\"\r\n"));
    }
}

TEST_F(TranslatorTest, BrokenLanguageFilesFallBackToEnglishWithTheirMessage)
{
    // The message shows how far loading got. Without a regular file of that name, even if a folder
    // has it, the file can't be located; without any quote it can't be read; with a line that
    // can't be taken apart it can't be processed.
    const struct
    {
        const char* name;
        std::function<void(const QString& path)> prepare;
        QString error;
    } cases[] = {
        {"missing", [](const QString&) {}, QStringLiteral("Unable to locate Language file")},
        {"no quote in either encoding", [](const QString& p) { writeBytes(p, "Save,Sauver\r\n"); },
         QStringLiteral("Unable to read Language file")},
        {"empty", [](const QString& p) { writeBytes(p, QByteArray()); },
         QStringLiteral("Unable to read Language file")},
        {"a folder of that name", [](const QString& p) { QDir().mkpath(p); },
         QStringLiteral("Unable to locate Language file")},
        {"line too short", [](const QString& p) { writeBytes(p, "\"Save\",\"Sauver\"\r\n\"\r\n"); },
         QStringLiteral("Unable to process Language file")},
        {"empty field before separator", [](const QString& p) { writeBytes(p, "\",\"x\"\r\n"); },
         QStringLiteral("Unable to process Language file")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = languagePath(kSampleName);
        QFile::remove(path);
        // The case before may have left a file or a folder under this name, so both ways of
        // removing it are tried.
        QDir(path).removeRecursively();
        c.prepare(path);
        const QByteArray before = readBytes(path);
        setLanguage(QStringLiteral("Testish"));
        // A saved font is set up as well, so the empty gsLanguageFont checked below shows that the
        // fallback drops the font together with the language.
        platform::ini::writeString(gsIniFile, QStringLiteral("Language"), QStringLiteral("Language_Font"),
                                   QStringLiteral("Serif"));
        m_messages.clear();

        InitializeTranslator(usEnglish());

        // Fatal, because the lines below index into the list.
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(m_messages[0].title, QStringLiteral("Error"));
        EXPECT_EQ(m_messages[0].text,
                  c.error + QStringLiteral(": \r\n") + path + QStringLiteral("\r\nDefaulting to English"));
        EXPECT_EQ(gsLanguage, QStringLiteral("English"));
        EXPECT_EQ(savedLanguage(), QStringLiteral("Testish")) << "the user's choice outlives a broken file";
        EXPECT_TRUE(gsLanguageFont.isEmpty());
        // After the fallback an unknown text must not be appended to the broken file, which the
        // byte comparison next shows.
        Translate(QStringLiteral("Anything at all"));
        EXPECT_EQ(readBytes(path), before);
    }
}

TEST_F(TranslatorTest, FailedAppendWarnsOnceAndStillShowsTheText)
{
    writeBytes(languagePath(kSampleName), sampleText().toUtf8());
    setLanguage(QStringLiteral("Testish"));
    InitializeTranslator(usEnglish());
    ASSERT_TRUE(m_messages.empty());
    // Something that cannot be opened for appending, even by root.
    ASSERT_TRUE(QFile::remove(gsLanguageFile));
    // The swap comes after loading, so the entries are already in memory. That is why Save can
    // still be translated at the end.
    ASSERT_TRUE(QDir().mkpath(gsLanguageFile));

    EXPECT_EQ(Translate(QStringLiteral("Fresh")), QStringLiteral("Fresh"));
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].text, QStringLiteral("Unable to add to Language file"));
    EXPECT_EQ(m_messages[0].title, QStringLiteral("Error"));
    EXPECT_EQ(Translate(QStringLiteral("Fresh")), QStringLiteral("Fresh"));
    EXPECT_EQ(m_messages.size(), 1u);
    // The warning's own texts were looked up, not appended or stored.
    EXPECT_EQ(Translate(QStringLiteral("Save")), QStringLiteral("Sauver"));
}

// Runs job in a child process as a user other than root, who owns the
// install (root writes to read-only folders); the child's exit status is
// the answer.
int asAnotherUser(const std::function<int()>& job)
{
    const pid_t child = ::fork();
    if (child == 0) {
        // The order matters: groups first, then the group id, then the user id, because a process
        // that has given up root may no longer change the other two. Status 100 reports that a
        // step failed.
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(100);
        ::_exit(job());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal gives 101. Both trouble codes lie above the job's own results,
    // which are at most 7, so the caller can test for a value below 100.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

TEST_F(TranslatorTest, ReadOnlyInstallCollectsTextsInAUserCopy)
{
    const QString install = m_home.filePath(QStringLiteral("install"));
    ASSERT_TRUE(QDir().mkpath(install + QStringLiteral("/Languages")));
    const QString shipped = install + QStringLiteral("/Languages/") + kSampleName;
    const QByteArray original("\"Save\",\"Sauver\"\r\n");
    writeBytes(shipped, original);
    // The right for others to read matters here, since the child is neither owner nor root and
    // still has to copy this file.
    QFile::setPermissions(shipped, QFile::ReadOwner | QFile::ReadOther);
    // The folders lose their write permission too. With the file alone protected, a new one could
    // still be created in its place.
    const auto readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    QFile::setPermissions(install + QStringLiteral("/Languages"), readOnly);
    QFile::setPermissions(install, readOnly);
    setLanguage(QStringLiteral("Testish"));
    const QString copy = m_home.filePath(QStringLiteral("config/kestrane/Languages/")) + kSampleName;

    // As root the program runs as another user, who owns everything of the
    // test but the install.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_TRUE(QDir(m_home.path()).mkpath(QStringLiteral("config")));
        ASSERT_TRUE(QDir(m_home.path()).mkpath(QStringLiteral("runtime")));
        QFile::setPermissions(m_home.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The dot stands for the home folder itself. The install is left out of the list, so it
        // stays with root and the child can't write there.
        for (const char* mine : {".", "config", "runtime", "Kestrane.INI"})
            ASSERT_EQ(::chown(QFile::encodeName(m_home.filePath(QLatin1String(mine))).constData(), 65534, 65534), 0)
                << mine;
    }
    // May run in a forked child, where a failed GoogleTest check would not reach the parent.
    // Failures are therefore collected as bits 1, 2 and 4 and handed back as the exit status; 5,
    // for example, means the first and the third check failed.
    const auto run = [&] {
        if (root)
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_home.filePath(QStringLiteral("runtime"))));
        qputenv("KESTRANE_HOME", QFile::encodeName(install));
        int failed = 0;
        InitializeTranslator(usEnglish());
        Translate(QStringLiteral("Fresh"));
        // The user's copy has to start with everything from the shipped file, because the next
        // start reads the copy in its place.
        if (readBytes(copy) != original + "\"Fresh\"\r\n")
            failed |= 1;
        // The next start reads the user's copy first.
        InitializeTranslator(usEnglish());
        if (gsLanguageFile != copy)
            failed |= 2;
        Translate(QStringLiteral("Fresh"));
        if (!m_messages.empty())
            failed |= 4;
        return failed;
    };
    const int failed = root ? asAnotherUser(run) : run();
    ASSERT_LT(failed, 100) << "the other user could not be taken on";
    EXPECT_EQ(failed & 1, 0) << "the missing text went to the user's copy";
    EXPECT_EQ(failed & 2, 0) << "the next start read the user's copy";
    EXPECT_EQ(failed & 4, 0) << "nothing was said";
    // Still a single Fresh line after two starts, so the second one read the text back from the
    // copy. This can be checked in the parent as well, since the child's files outlast it while
    // its memory doesn't.
    EXPECT_EQ(readBytes(copy), original + "\"Fresh\"\r\n");
    EXPECT_EQ(readBytes(shipped), original);
    // Without write permission on these folders an ordinary user could not delete their contents
    // when the test cleans up.
    QFile::setPermissions(install, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(install + QStringLiteral("/Languages"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(TranslatorTest, LanguageFilesAreFoundAndListedWithoutRegardToCase)
{
    // Differs in case from both the saved language and the usual product name and suffix, so on a
    // case-sensitive file system an exact name would not find it.
    writeBytes(languagePath(QStringLiteral("testish-'KESTRANE'.TXT")), sampleText().toUtf8());
    writeBytes(languagePath(QStringLiteral("Deutsch-'Kestrane'.txt")), "\"Save\",\"Speichern\"\r\n");
    // This name and the next lack the product part and must stay out of the list.
    writeBytes(languagePath(QStringLiteral("notes.txt")), "\"x\"\r\n");
    writeBytes(languagePath(QStringLiteral("Other-Product.txt")), "\"x\"\r\n");

    setLanguage(QStringLiteral("Testish"));
    InitializeTranslator(usEnglish());
    EXPECT_EQ(Translate(QStringLiteral("Save")), QStringLiteral("Sauver"));

    // Set by hand with no reload, to show that the list marks the entry matching this global and
    // not the language loaded last.
    gsLanguage = QStringLiteral("Deutsch");
    QListWidget list;
    FillLanguageList(&list);
    QStringList shown;
    for (int i = 0; i < list.count(); ++i)
        shown << list.item(i)->text();
    // English comes first although Deutsch would sort before it. A name is the part of the file
    // name before the dash, kept in the file's own case, hence the small testish.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("English"), QStringLiteral("Deutsch"), QStringLiteral("testish")}));
    ASSERT_NE(list.currentItem(), nullptr);
    EXPECT_EQ(list.currentItem()->text(), QStringLiteral("Deutsch"));

    ASSERT_TRUE(QDir(m_home.filePath(QStringLiteral("Languages"))).removeRecursively());
    // Filling the same list again must replace its entries, three before and one now. English
    // needs no file, and it becomes the current row even though gsLanguage still says Deutsch.
    FillLanguageList(&list);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("English"));
    EXPECT_EQ(list.currentRow(), 0);
}

TEST_F(TranslatorTest, LanguageFileIsNamedAfterTheProduct)
{
    // The single quotes are part of the product name itself, which is how they get into the names
    // of the language files.
    EXPECT_EQ(programVersionRecord().productName, QStringLiteral("'Kestrane'"));
    EXPECT_EQ(LanguageFilePath(QStringLiteral("German")), languagePath(QStringLiteral("German-'Kestrane'.txt")));
}

TEST_F(TranslatorTest, LocalesMapToWindowsLocaleIds)
{
    // The low ten bits of an id are the language and the bits above them the regional variant:
    // 2057 is 2 * 1024 + 9 for British English, 2052 is 2 * 1024 + 4 for Chinese in China. The C
    // locale counts as US English, and a locale without a mapping, here Zulu, gives 0, which is
    // not double-byte.
    const struct
    {
        QLocale locale;
        short lcid;
        bool doubleByte;
    } cases[] = {
        {QLocale::c(), 1033, false},
        {QLocale(QLocale::English, QLocale::UnitedStates), 1033, false},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), 2057, false},
        {QLocale(QLocale::English, QLocale::Australia), 3081, false},
        {QLocale(QLocale::German, QLocale::Germany), 1031, false},
        {QLocale(QLocale::Japanese, QLocale::Japan), 1041, true},
        {QLocale(QLocale::Korean, QLocale::SouthKorea), 1042, true},
        {QLocale(QLocale::Chinese, QLocale::Taiwan), 1028, true},
        {QLocale(QLocale::Chinese, QLocale::China), 2052, true},
        {QLocale(QLocale::Chinese, QLocale::HongKong), 3076, true},
        {QLocale(QLocale::Chinese, QLocale::Singapore), 4100, true},
        {QLocale(QLocale::Chinese, QLocale::Macao), 5124, true},
        {QLocale(QLocale::Zulu, QLocale::SouthAfrica), 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        EXPECT_EQ(LocaleToLcid(c.locale), c.lcid);
        EXPECT_EQ(IsDoubleByteLcid(c.lcid), c.doubleByte);
    }
}

TEST_F(TranslatorTest, FirstStartTakesEnglishWithoutAskingInAHeadlessRun)
{
    const struct
    {
        QLocale locale;
        bool doubleByte;
    } cases[] = {
        {QLocale::c(), false},
        {QLocale(QLocale::German, QLocale::Germany), false},
        {QLocale(QLocale::Japanese, QLocale::Japan), true},
    };
    // The results below hold only for a run in which nobody can answer a question, so that is
    // settled first.
    ASSERT_TRUE(platform::ui::isNonInteractive());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        // Makes each round a first start. Otherwise the English saved by the round before would be
        // read back and prove nothing.
        QFile::remove(gsIniFile);
        InitializeTranslator(c.locale);
        EXPECT_EQ(gsLanguage, QStringLiteral("English"));
        EXPECT_EQ(savedLanguage(), QStringLiteral("English"));
        // The flag follows the locale and not the language: with a Japanese locale it is set
        // although the program runs in English.
        EXPECT_EQ(gbDoubleByteLanguage, c.doubleByte);
    }
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(TranslatorTest, LanguageChoiceSavesAndAppliesAsTheMenuAndTheFirstStartNeed)
{
    // From the menu a new language is saved but not applied: gsLanguage stays English, a notice
    // announces the next run, and a font chosen with it waits too. A font alone applies at once
    // without a notice. On the first start, with notice false, the language takes effect
    // immediately. An empty language means the choice was cancelled.
    const struct
    {
        const char* name;
        QString language;
        QString font;
        bool notice;
        bool saved;
        bool noticeAfter;
        QString savedLanguage;
        QString languageNow;
        QString fontNow;
    } cases[] = {
        {"menu, new language", QStringLiteral("German"), QString(), true, true, true, QStringLiteral("German"),
         QStringLiteral("English"), QString()},
        {"menu, new language and font", QStringLiteral("German"), QStringLiteral("Serif"), true, true, true,
         QStringLiteral("German"), QStringLiteral("English"), QString()},
        {"menu, same language", QStringLiteral("English"), QString(), true, false, false, QStringLiteral("<none>"),
         QStringLiteral("English"), QString()},
        {"menu, font only", QStringLiteral("English"), QStringLiteral("Serif"), true, true, false,
         QStringLiteral("<none>"), QStringLiteral("English"), QStringLiteral("Serif")},
        {"cancel", QString(), QString(), true, false, false, QStringLiteral("<none>"), QStringLiteral("English"),
         QString()},
        {"first start", QStringLiteral("German"), QString(), false, true, false, QStringLiteral("German"),
         QStringLiteral("German"), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(gsIniFile);
        gsLanguage = QStringLiteral("English");
        gsLanguageFont.clear();
        m_messages.clear();
        // A copy is needed because the call takes it as input, whether a notice is wanted, and
        // hands back in it whether one was shown.
        bool notice = c.notice;

        EXPECT_EQ(ApplyLanguageChoice(c.language, c.font, notice), c.saved);
        EXPECT_EQ(notice, c.noticeAfter);
        EXPECT_EQ(savedLanguage(), c.savedLanguage);
        EXPECT_EQ(gsLanguage, c.languageNow);
        EXPECT_EQ(gsLanguageFont, c.fontNow);
        // Gives the chosen font even in the second row, where gsLanguageFont stays empty, so it
        // doesn't answer from that global.
        EXPECT_EQ(GetLanguageFont(), c.font);
        // Ties the message to the flag handed back, and stops the test before the index below
        // could go past an empty list.
        ASSERT_EQ(m_messages.size(), c.noticeAfter ? 1u : 0u);
        if (c.noticeAfter) {
            EXPECT_EQ(m_messages[0].text, QStringLiteral("Your changes will take effect next time you run 'Kestrane'"));
            EXPECT_EQ(m_messages[0].title, QStringLiteral("Kestrane"));
        }
    }
}

} // namespace
