// Loading documents into the editors: text in its encodings and line ends,
// rich text with the clean-up options, the unchanged-file shortcut, the
// reload flags, failures, and the buttons and drops that lead there.
#include "kestrane/documents/componentconverters.h"
#include "loadingfixture.h"

#include <QDateTime>
#include <QTextCursor>
#include <QTextDocument>

using namespace loadingtest;

namespace {

// Encodes text as UTF-16 with a leading byte-order mark. Each code unit is split by value, not by
// its layout in memory, so the bytes are the same on any machine: U+20AC is written as 20 AC when
// bigEndian is set and as AC 20 otherwise.
QByteArray utf16(const QString& text, bool bigEndian)
{
    QByteArray out = bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
    for (QChar c : text) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        out.append(bigEndian ? hi : lo);
        out.append(bigEndian ? lo : hi);
    }
    return out;
}

} // namespace

// Adds nothing to LoadingTest; it only gives these tests a suite name of their own.
class DocumentLoading : public LoadingTest
{};

// Runs the same text through the real converters, not the fake ones the other loading tests use,
// so the decoding checked here is the real one.
TEST_F(DocumentLoading, TextInEachEncodingAndLineEndReadsTheSame)
{
    // Each object is built from the one before it, so the three have to be declared in this order;
    // as locals they are destroyed in the reverse order.
    ComponentConverters real;
    FileConversion realConversion(w->host, w->settings, real);
    DocumentLoader realLoader(w->host, w->settings, realConversion);
    // The editor text is expected with CR LF even for the files that hold a bare LF, so both kinds
    // of line end must read back alike.
    const QString expected = QStringLiteral("h\u00e9llo\r\nw\u00f6rld \u20ac");
    // In cp1252.txt the byte E9 is followed by a plain letter, which is not valid UTF-8, so the
    // case passes only if the loader falls back to the single-byte code page, where 80 is the euro
    // sign. short16.txt is four bytes in all, FF FE E9 00, so its byte-order mark has to decide.
    struct Case
    {
        const char* name;
        QByteArray bytes;
    } const cases[] = {
        {"utf8-lf.txt", QByteArray("h\xC3\xA9llo\nw\xC3\xB6rld \xE2\x82\xAC")},
        {"utf8-crlf.txt", QByteArray("h\xC3\xA9llo\r\nw\xC3\xB6rld \xE2\x82\xAC")},
        {"cp1252.txt", QByteArray("h\xE9llo\r\nw\xF6rld \x80")},
        {"utf16le.txt", utf16(QStringLiteral("h\u00e9llo\r\nw\u00f6rld \u20ac"), false)},
        {"utf16be.txt", utf16(QStringLiteral("h\u00e9llo\nw\u00f6rld \u20ac"), true)},
        {"short16.txt", utf16(QStringLiteral("\u00e9"), false)}, // too short for a statistical test
    };
    for (const Case& c : cases) {
        const QString path = writeDoc(QString::fromUtf8(c.name), c.bytes);
        // The second argument forces the load. A failure ends the test here, since the editor
        // would still hold the text of the case before.
        ASSERT_TRUE(realLoader.LoadOriginalFile(path, true)) << c.name;
        const QString want =
            QLatin1String(c.name) == QLatin1String("short16.txt") ? QStringLiteral("\u00e9") : expected;
        EXPECT_EQ(w->box(4)->Text(), want) << c.name;
        // A load also records the path in the compare options, as the original document.
        EXPECT_EQ(w->CFO->sFileOriginal.Data(), path);
    }
    // Checked once after the loop, so a temporary copy left behind by whichever case is caught
    // here.
    EXPECT_TRUE(leftoverCopies().isEmpty());
}

// The clean-up is a static function from bytes to bytes, so it is tested without a window or
// files. ListNumbersAreComparedOnlyWithTheListOptionOff shows what the renamed numbering words do
// to the loaded text.
TEST(RichTextCleanUp, NumberingHiddenAndLineEndParagraphsRemoved)
{
    // Numbering words are renamed with a z, not cut out, so the braces around them stay balanced;
    // the list-text word becomes the same \pzntext. With removeBlank, "a\par CRLF \par CRLF b\par
    // CRLF" loses all three marks together with their line ends, even the one with a space before
    // its CR LF, which leaves "ab". The last case guards \pard, which begins with the same letters
    // as \par.
    struct Case
    {
        QByteArray in;
        bool removeBlank;
        QByteArray out;
    } const cases[] = {
        {"{\\pntext 1.}{\\*\\pn\\pnlvlbody}Item\\par\r\n", false, "{\\pzntext 1.}{\\*\\pzn\\pznlvlbody}Item\\par\r\n"},
        {"{\\listtext\\pard\\plain 1.\\tab}Item\\par", false, "{\\pzntext\\pard\\plain 1.\\tab}Item\\par"},
        {"a\\par\r\n\\par \r\nb\\par\r\n", false, "a\\par\r\n\\par \r\nb\\par\r\n"},
        {"a\\par\r\n\\par \r\nb\\par\r\n", true, "ab"},
        {"a\\par\nb\\par b", true, "a\\par\nb\\par b"}, // only marks that end a CR LF line
        {"\\pard\\plain x", true, "\\pard\\plain x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DocumentLoader::removeNumberingAndEmptyParagraphs(c.in, c.removeBlank), c.out) << c.in.constData();
}

// The text joins into "onetwo" only when both options are on and the file is not a text file. Each
// other case changes one of these three conditions.
TEST_F(DocumentLoading, RichTextCopyIsRewrittenOnlyWhereTheOptionsAllow)
{
    // A paragraph mark at a CR LF line end joins two paragraphs once
    // removed: that shows whether the rewrite ran.
    const QByteArray rtf = "{\\rtf1\\ansi\r\none\\par\r\ntwo\\par}";
    struct Case
    {
        const char* name;
        bool modify, removeBlank;
        const char* text;
    } const cases[] = {
        {"doc.rtf", true, true, "onetwo"},
        {"doc.rtf", false, true, "one\r\ntwo"},
        {"doc.rtf", true, false, "one\r\ntwo"},
        {"doc.txt", true, true, "one\r\ntwo"}, // text files are never rewritten
    };
    for (const Case& c : cases) {
        // A fresh fake keeps recorded calls and settings of one case out of the next.
        fake = FakeConverters();
        w->CFO->bModifyOriginalDocuments = c.modify;
        w->CFO->bRemoveBlankLines = c.removeBlank;
        const QString path = writeDoc(QString::fromUtf8(c.name), rtf);
        // Three cases write the same doc.rtf, so the load is forced: a load skipped as unchanged
        // would leave the result of an earlier case in the editor.
        ASSERT_TRUE(loader->LoadModifiedFile(path, true)) << c.name;
        EXPECT_EQ(w->box(5)->Text(), QString::fromUtf8(c.text)) << c.name << c.modify << c.removeBlank;
    }
}

// With bModifyOriginalDocuments on, the numbers drop out of the text in both notations; with it
// off they are read as "1.", a tab and the item. The plain document shows that text without
// numbering comes through the rewrite unharmed.
TEST_F(DocumentLoading, ListNumbersAreComparedOnlyWithTheListOptionOff)
{
    // Numbered paragraphs in both ways rich text carries their numbers:
    // the older paragraph numbering (a \pntext number with a \pn
    // description) and list text (what current word processors write).
    const QByteArray pn = "{\\rtf1\\ansi\r\n{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}Apple\\par\r\n"
                          "{\\pntext 2.\\tab}{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}Pear\\par\r\n}";
    const QByteArray list = "{\\rtf1\\ansi\r\n{\\listtext\\pard\\plain 1.\\tab}\\ls1 Apple\\par\r\n"
                            "{\\listtext\\pard\\plain 2.\\tab}\\ls1 Pear\\par\r\n}";
    const QByteArray plain = "{\\rtf1\\ansi\r\nApple\\par\r\nPear\\par\r\n}";
    struct Case
    {
        const char* name;
        QByteArray rtf;
        bool modify;
        QString text;
    } const cases[] = {
        {"pn-on.rtf", pn, true, QStringLiteral("Apple\r\nPear")},
        {"pn-off.rtf", pn, false, QStringLiteral("1.\tApple\r\n2.\tPear")},
        {"list-on.rtf", list, true, QStringLiteral("Apple\r\nPear")},
        {"list-off.rtf", list, false, QStringLiteral("1.\tApple\r\n2.\tPear")},
        {"plain-on.rtf", plain, true, QStringLiteral("Apple\r\nPear")},
    };
    for (const Case& c : cases) {
        fake = FakeConverters();
        w->CFO->bModifyOriginalDocuments = c.modify;
        // Blank-line removal has to be off: it would also cut the \par marks at the CR LF line
        // ends and join the items into "ApplePear".
        w->CFO->bRemoveBlankLines = false;
        ASSERT_TRUE(loader->LoadOriginalFile(writeDoc(QString::fromUtf8(c.name), c.rtf), true)) << c.name;
        EXPECT_EQ(w->box(4)->Text(), c.text) << c.name;
    }
}

// A soft hyphen becomes a plain "-" only when the locale is not double-byte and formatting is
// kept. Either condition alone is enough to keep U+00AD in the text.
TEST_F(DocumentLoading, SoftHyphensFollowTheLocaleAndTheFormattingOption)
{
    struct Case
    {
        bool doubleByte, removeFormatting;
        QString expected;
    } const cases[] = {
        {false, false, QStringLiteral("co-operate")},
        {true, false, QStringLiteral("co\u00ADoperate")},
        {false, true, QStringLiteral("co\u00ADoperate")},
    };
    // C2 AD is the soft hyphen U+00AD in UTF-8.
    const QString path = writeDoc(QStringLiteral("hyphen.txt"), "co\xC2\xADoperate");
    for (const Case& c : cases) {
        // This is a global, not a member of the window, so each case sets it explicitly.
        gbDoubleByteLanguage = c.doubleByte;
        w->CFO->bRemoveFormatting = c.removeFormatting;
        ASSERT_TRUE(loader->LoadOriginalFile(path, true));
        EXPECT_EQ(w->box(4)->Text(), c.expected) << c.doubleByte << c.removeFormatting;
    }
    // The views always replace them unless the locale keeps them.
    gbDoubleByteLanguage = false;
    // bRemoveFormatting is still true from the last case, and there it kept the soft hyphen in the
    // compared document. The view replaces it all the same, so views do not follow that option.
    ASSERT_TRUE(loader->LoadFileIntoEditor(path, 1));
    EXPECT_EQ(w->box(1)->Text(), QStringLiteral("co-operate"));
}

TEST_F(DocumentLoading, BlankLineRemovalByKindOfFile)
{
    w->CFO->bRemoveBlankLines = true;
    ASSERT_TRUE(loader->LoadOriginalFile(writeDoc(QStringLiteral("a.csv"), "x"), true));
    // The lists are compared in order: the spreadsheet is converted first and its empty lines are
    // removed afterwards.
    EXPECT_EQ(fake.calls, (QStringList{"excel", "csvEmpty"}));
    EXPECT_TRUE(w->CFO->bRemoveFormatting) << "a spreadsheet with blank-line removal is compared as text";

    fake.calls.clear();
    // The spreadsheet load has just switched this option on, so it is put back before the text
    // file is tried.
    w->CFO->bRemoveFormatting = false;
    ASSERT_TRUE(loader->LoadOriginalFile(writeDoc(QStringLiteral("a.txt"), "x"), true));
    // A text file needs no converter, so the removal is the only call recorded.
    EXPECT_EQ(fake.calls, QStringList{"txtEmpty"});

    // The real removal, with or without the delimited-text library.
    ComponentConverters real;
    // Source and target are the same path, so the removal must work in place. Of the lines "a",
    // "", "" and "b" the two empty ones go, and the bare LF ends of the others come back as CR LF.
    const QString path = writeDoc(QStringLiteral("blank.txt"), "a\n\n\r\nb\n");
    real.DeleteEmptyLinesFromTextFile(path, path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("a\r\nb\r\n"));
}

// A skipped load and a real one both return true, so the test tells them apart by the editor:
// "edited" survives a skipped load, while a real one brings back "first".
TEST_F(DocumentLoading, UnchangedFileIsNotLoadedAgainUnlessSomethingAsks)
{
    const QString path = writeDoc(QStringLiteral("same.txt"), "first");
    // This first load leaves the record of the file that the cases below are measured against.
    ASSERT_TRUE(loader->LoadOriginalFile(path, false));
    EXPECT_EQ(w->box(4)->Text(), QStringLiteral("first"));

    enum Trigger { None, ReloadFlag, Force, Touched, OptimizeOff };
    struct Case
    {
        Trigger trigger;
        bool loads;
    } const cases[] = {{None, false}, {ReloadFlag, true}, {Force, true}, {Touched, true}, {OptimizeOff, true}};
    // The cases share one file and one loader, so their order counts. Touched moves the file's
    // time and its load takes note of the new one, which leaves the switched-off option as the
    // only reason for the last case to load.
    for (const Case& c : cases) {
        w->box(4)->setText(QStringLiteral("edited"));
        w->CFO->bOptimizeFileLoading = c.trigger != OptimizeOff;
        if (c.trigger == ReloadFlag)
            w->bReloadOriginal = true;
        if (c.trigger == Touched) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            // Only the time changes, not the content. A full minute ahead is far enough for the
            // times to differ even on a file system that stores them coarsely.
            f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(60), QFileDevice::FileModificationTime);
        }
        ASSERT_TRUE(loader->LoadOriginalFile(path, c.trigger == Force));
        EXPECT_EQ(w->box(4)->Text(), c.loads ? QStringLiteral("first") : QStringLiteral("edited")) << c.trigger;
        // The loop never lowers the flag itself, so after the ReloadFlag case only the load can
        // have cleared it.
        EXPECT_FALSE(w->bReloadOriginal) << "a load clears its side's reload flag";
    }
}

TEST_F(DocumentLoading, FailedConversionKeepsTheEditorAndLeavesNoCopy)
{
    const QString path = writeDoc(QStringLiteral("letter.docx"), "x");
    // The fake converter's output is what reaches the editor, not the "x" in the file, so changing
    // it shows which conversion the text came from.
    fake.output = "version one";
    ASSERT_TRUE(loader->LoadModifiedFile(path, false));
    EXPECT_EQ(w->box(5)->Text(), QStringLiteral("version one"));

    fake.wordOk = false;
    // Forced, because the file has not changed since the good load and could otherwise be skipped
    // without reaching the converter.
    EXPECT_FALSE(loader->LoadModifiedFile(path, true));
    EXPECT_EQ(w->box(5)->Text(), QStringLiteral("version one"));
    // Both flags go up although only the modified side failed.
    EXPECT_TRUE(w->bReloadOriginal && w->bReloadModified);
    EXPECT_TRUE(leftoverCopies().isEmpty());

    // The stamp of the good load does not let the next refresh skip the
    // side: the reload flag forces it through once the converter works.
    fake.wordOk = true;
    fake.output = "version two";
    // Not forced and the file is untouched, so it is the flag raised by the failure that must
    // bring "version two" in.
    ASSERT_TRUE(loader->LoadModifiedFile(path, false));
    EXPECT_EQ(w->box(5)->Text(), QStringLiteral("version two"));
    EXPECT_TRUE(leftoverCopies().isEmpty());
}

// A failed load of another file never leaves the previous document on
// show under the new name.
TEST_F(DocumentLoading, FailedLoadOfAnotherFileEmptiesTheEditor)
{
    const QString first = writeDoc(QStringLiteral("a.docx"), "x");
    const QString second = writeDoc(QStringLiteral("b.docx"), "x");
    const QString gone = docPath(QStringLiteral("c.docx"));
    // The two names fail in different ways: b.docx exists but its conversion fails, while c.docx
    // was never written.
    for (const QString& failing : {second, gone}) {
        SCOPED_TRACE(failing.toStdString());
        fake.wordOk = true;
        fake.output = "rows of a";
        // Each round first puts the text of a.docx back, because the round before ended with an
        // empty editor and there would be nothing left to clear.
        ASSERT_TRUE(loader->LoadOriginalFile(first, true));
        ASSERT_EQ(w->box(4)->Text(), QStringLiteral("rows of a"));
        fake.wordOk = false;
        EXPECT_FALSE(loader->LoadOriginalFile(failing, true));
        EXPECT_EQ(w->box(4)->Text(), QString());
        EXPECT_TRUE(leftoverCopies().isEmpty());
    }
    // Text the user typed is no file's: a failed load leaves it.
    w->box(4)->setText(QStringLiteral("typed by hand"));
    // After the loop's last failure the editor shows no document, so the text set above counts as
    // typed.
    EXPECT_FALSE(loader->LoadOriginalFile(gone, true));
    EXPECT_EQ(w->box(4)->Text(), QStringLiteral("typed by hand"));
}

TEST_F(DocumentLoading, MissingOrEmptyNamesAreReported)
{
    const QString gone = docPath(QStringLiteral("gone.txt"));
    EXPECT_FALSE(loader->LoadOriginalFile(gone, false));
    EXPECT_FALSE(loader->LoadModifiedFile(gone, false));
    // A list of two equal entries: each side reports the missing file once, in the same words.
    EXPECT_EQ(messages, QStringList(2, QStringLiteral("File does not exist:\r\n\r\n") + gone));

    // A batch run writes the notice to its log instead of a box.
    gsLogFile = docPath(QStringLiteral("batch.log"));
    // While this global is set, notices go to gsLogFile, so the log is named first. Both are put
    // back below, before the test goes on to a notice that is expected in messages again.
    gbBatchMode = true;
    EXPECT_FALSE(loader->LoadModifiedFile(gone, false));
    QFile log(gsLogFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log holds exactly this one notice, closed with CR LF.
    EXPECT_EQ(QString::fromUtf8(log.readAll()),
              QStringLiteral("File does not exist:\r\n\r\n") + gone + QStringLiteral("\r\n"));
    gbBatchMode = false;
    gsLogFile.clear();

    messages.clear();
    // An empty name has its own wording, as there is no path to report as missing.
    EXPECT_FALSE(loader->LoadFileIntoEditor(QString(), 2));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Unable to load file. Filename empty")});
}

// Views reach the word processor for a .doc, with the number in the recorded call following the
// formatting option. An .htm file is taken as it is, whereas EachTypeTakesItsRoute sends a markup
// page to the word processor unless its source is compared.
TEST_F(DocumentLoading, ViewsConvertWordDocumentsAndCopyText)
{
    struct Case
    {
        const char* name;
        bool removeFormatting;
        QStringList calls;
    } const cases[] = {
        {"a.doc", false, {"word:6"}},
        {"a.doc", true, {"word:2"}},
        {"a.c", false, {}},
        {"a.htm", false, {}},
    };
    for (const Case& c : cases) {
        fake.calls.clear();
        w->CFO->bRemoveFormatting = c.removeFormatting;
        ASSERT_TRUE(loader->LoadFileIntoEditor(writeDoc(QString::fromUtf8(c.name), "text"), 1)) << c.name;
        EXPECT_EQ(fake.calls, c.calls) << c.name;
    }
}

TEST_F(DocumentLoading, DroppedFilesLoadTheLastOne)
{
    const QStringList files = {writeDoc(QStringLiteral("d1.txt"), "one"), writeDoc(QStringLiteral("d2.txt"), "two"),
                               writeDoc(QStringLiteral("d3.txt"), "three")};
    loader->dropOnModified(files);
    // The last path wins both in the editor and in the file box, which the empty drop below relies
    // on to find its file.
    EXPECT_EQ(w->box(5)->Text(), QStringLiteral("three"));
    EXPECT_EQ(w->cbSelectModified->currentText(), files.last());

    // A drop without files reloads the named file.
    w->box(5)->setText(QStringLiteral("edited"));
    // The file is unchanged since the drop, yet "edited" must be replaced: a drop may not be
    // skipped as already loaded.
    loader->dropOnModified({});
    EXPECT_EQ(w->box(5)->Text(), QStringLiteral("three"));
}

TEST_F(DocumentLoading, LoadFileDialogAndButtons)
{
    w->settings.mruOriginal = std::make_unique<clsMRU>();
    w->box(4)->setText(QStringLiteral("kept"));
    // An empty picked path stands for a cancelled dialog, which must leave the editor alone.
    pickedPath.clear(); // cancelled
    loader->ShowLoadFileDialog(4);
    EXPECT_EQ(w->box(4)->Text(), QStringLiteral("kept"));

    int changes = 0;
    // Adds 1 for the original side and 100 for the modified one, so a total of 1 proves a single
    // call for the right side; one call for each would give 101.
    loader->fileBoxChanged = [&](bool original) { changes += original ? 1 : 100; };
    pickedPath = writeDoc(QStringLiteral("picked.txt"), "picked");
    loader->cmdBrowseOriginal_Click();
    EXPECT_EQ(w->box(4)->Text(), QStringLiteral("picked"));
    EXPECT_EQ(w->settings.lLastSelectedFileFilterIndex, 3);
    EXPECT_EQ(w->cbSelectOriginal->currentText(), pickedPath);
    EXPECT_EQ(changes, 1);

    // Open in the default application: a missing file is reported.
    messages.clear();
    w->cbSelectOriginal->setCurrentText(docPath(QStringLiteral("nothere.txt")));
    loader->cmdLaunchOriginal_Click();
    EXPECT_EQ(messages,
              QStringList{QStringLiteral("File does not exist:\r\n\r\n") + docPath(QStringLiteral("nothere.txt"))});

    // An existing file that no program opens is said, naming the file.
    messages.clear();
    // A null value means the variable was not set, which differs from set but empty. The two are
    // restored differently below, so the environment ends as it began.
    const QByteArray savedOpener = qgetenv("KESTRANE_OPENER");
    // Points the opener at a program that does not exist, so opening fails whatever viewers the
    // machine has.
    qputenv("KESTRANE_OPENER", QFile::encodeName(docPath(QStringLiteral("no-such-viewer"))));
    const QString shown = writeDoc(QStringLiteral("shown.txt"), "x");
    w->cbSelectOriginal->setCurrentText(shown);
    loader->cmdLaunchOriginal_Click();
    if (savedOpener.isNull())
        qunsetenv("KESTRANE_OPENER");
    else
        qputenv("KESTRANE_OPENER", savedOpener);
    // The variable is restored before this check because a failed ASSERT leaves the test at once.
    // The size has to be certain before first() is used.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("The file could not be opened: ") + shown))
        << messages.first().toStdString();
}

TEST_F(DocumentLoading, CopyThatCannotBeRewrittenRaisesTheLoadDelay)
{
    // While the loader waits before the rewrite, the copy turns into a
    // folder: every attempt to reopen it fails, as with a copy another
    // program keeps locked.
    struct Case
    {
        // Each failed rewrite raises the delay by one, up to 20: 1 becomes 2, 19 becomes 20, and
        // 20 stays.
        qint32 delayBefore, delayAfter;
    } const cases[] = {{1, 2}, {19, 20}, {20, 20}};
    for (const Case& c : cases) {
        const QString copy = writeDoc(QStringLiteral("locked.DOC"), "{\\rtf1 a\\pn b}");
        int attempts = 0;
        // Replaces the real waiting, so the test takes no such time. Waits are told apart by
        // length: one of 1000 ms or more is the load delay, during which the copy turns into a
        // folder, and the shorter ones are the pauses between attempts. Even a delay of 1 must
        // therefore wait at least 1000 ms.
        loader->wait = [&](int ms) {
            if (ms >= 1000) {
                QFile::remove(copy);
                QDir().mkpath(copy);
            } else {
                ++attempts;
            }
        };
        w->CFO->lLoadDelay = c.delayBefore;
        loader->RemoveNumberedListAndEmptyLines(copy, QStringLiteral("/d/letter.rtf"));
        EXPECT_EQ(w->CFO->lLoadDelay.Data(), c.delayAfter) << c.delayBefore;
        EXPECT_EQ(attempts, 21) << "about two seconds of attempts, 100 ms apart";
        // The next case writes a file at this same path, so the folder has to go first.
        QDir(copy).removeRecursively();
    }
}

TEST_F(DocumentLoading, LoadsLeaveNoUndoHistoryAndTypingStaysUndoable)
{
    // Each reload replaced the whole text as an undoable step, so the
    // history kept a copy of every earlier text; typing must still undo.
    const QString first = writeDoc(QStringLiteral("first.txt"), "first text");
    const QString second = writeDoc(QStringLiteral("second.txt"), "second text");
    // The original editor, the modified editor and a view are loaded by three different methods,
    // and each must clear the history.
    for (int code : {4, 5, 1}) {
        QTextDocument* document = w->box(code)->document();
        document->setUndoRedoEnabled(true);
        // Gives the editor an undo step of its own, so that an empty history after the loads is
        // their doing and not just the starting state.
        QTextCursor(document).insertText(QStringLiteral("typed before "));
        for (const QString& path : {first, second, first}) {
            if (code == 4)
                ASSERT_TRUE(loader->LoadOriginalFile(path, true));
            else if (code == 5)
                ASSERT_TRUE(loader->LoadModifiedFile(path, true));
            else
                ASSERT_TRUE(loader->LoadFileIntoEditor(path, code));
        }
        EXPECT_EQ(w->box(code)->Text(), QStringLiteral("first text")) << code;
        EXPECT_EQ(document->availableUndoSteps(), 0) << code;
        EXPECT_EQ(document->availableRedoSteps(), 0) << code;
        EXPECT_TRUE(document->isUndoRedoEnabled()) << code;

        // A single insertion must give a single step, and undoing it must return to the loaded
        // text, not to the one loaded before it.
        QTextCursor typing(document);
        typing.movePosition(QTextCursor::End);
        typing.insertText(QStringLiteral("!"));
        EXPECT_EQ(document->availableUndoSteps(), 1) << code;
        document->undo();
        EXPECT_EQ(w->box(code)->Text(), QStringLiteral("first text")) << code;
    }
    // An editor kept without history stays so.
    w->box(4)->document()->setUndoRedoEnabled(false);
    // A load that cleared the history by switching it off and then always on again would fail
    // here: the earlier setting has to be kept.
    ASSERT_TRUE(loader->LoadOriginalFile(second, true));
    EXPECT_FALSE(w->box(4)->document()->isUndoRedoEnabled());
}

// Each condition is broken on its own and put right before the next, so every false answer has one
// cause. The conditions match those in UnchangedFileIsNotLoadedAgainUnlessSomethingAsks.
TEST_F(DocumentLoading, IsCurrentAnswersWhetherALoadWouldLeaveTheEditor)
{
    const QString path = writeDoc(QStringLiteral("current.txt"), "first");
    w->CFO->bOptimizeFileLoading = true;
    EXPECT_TRUE(loader->isCurrent(QString(), true)) << "no file: nothing to load";
    EXPECT_FALSE(loader->isCurrent(path, true)) << "never loaded";
    ASSERT_TRUE(loader->LoadOriginalFile(path, false));
    EXPECT_TRUE(loader->isCurrent(path, true));
    // What was loaded is remembered per side, so a load on the original side does not count for
    // the modified one.
    EXPECT_FALSE(loader->isCurrent(path, false)) << "the other side never loaded it";
    w->bReloadOriginal = true;
    EXPECT_FALSE(loader->isCurrent(path, true));
    w->bReloadOriginal = false;
    w->CFO->bOptimizeFileLoading = false;
    EXPECT_FALSE(loader->isCurrent(path, true));
    w->CFO->bOptimizeFileLoading = true;
    {
        // The inner block closes the file before isCurrent looks at its time.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(60), QFileDevice::FileModificationTime);
    }
    EXPECT_FALSE(loader->isCurrent(path, true));
}
