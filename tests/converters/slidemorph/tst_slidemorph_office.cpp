// Slidemorph with the real LibreOffice: text of hand-made presentations in
// each format against golden files, failures, the office's life, and the
// control by ProgID through comcall. Skipped when LibreOffice is not
// installed.
#include "officetesthelpers.h"

#include "converters/slidemorph/slidemorphx.h"
#include "platform/com/com.h"
#include "platform/office/loimpressapplication.h"
#include "platform/rtf/rtfreader.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

using namespace officetest;
using namespace platform::office;
using namespace slidemorph;

namespace {

// The expected strings in these tests follow this deck: three slides titled Q3 Results, Agenda and
// Numbers, with notes on slides one and three. A change to the deck means changing the golden
// files and the strings written out in the tests as well.
const QString kDeck = QStringLiteral(KESTRANE_TEST_DATA "/slidemorph/deck.fodp");

// Returns raw bytes, so a comparison is exact down to the line ends, including the lone carriage
// returns between paragraphs of one shape.
QByteArray golden(const char* name)
{
    return readFile(QStringLiteral(KESTRANE_TEST_DATA "/slidemorph/") + QLatin1String(name));
}

class SlidemorphOfficeTest : public ::testing::Test
{
protected:
    // The skip comes before the control is made, and GTEST_SKIP returns from here and keeps the
    // test body from running. Without LibreOffice, m_ctrl therefore stays null.
    void SetUp() override
    {
        if (!officeInstalled())
            GTEST_SKIP() << "LibreOffice is not installed";
        ASSERT_TRUE(m_dir.isValid());
        m_ctrl = std::make_unique<SlidemorphX>();
        // The log goes into the test's own temporary directory, so it starts empty and logLines()
        // sees nothing from earlier tests.
        m_ctrl->setLogFilePath(path("Slidemorph.log"));
        QObject::connect(m_ctrl.get(), &SlidemorphX::onerror, [this](int code, const QString&) { m_errors << code; });
    }

    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }

    // Sets the properties a text conversion depends on before every call, because the control
    // keeps its values from one conversion to the next. A flag left over from an earlier call
    // would otherwise change the text. OptimizeForSpeed is left to the test.
    int toText(const QString& input, const QString& output, bool labels, bool notes, bool notesOnly, bool multi = false)
    {
        m_ctrl->setTargetFileType(200);
        m_ctrl->setInputFile(input);
        m_ctrl->setOutputFile(output);
        m_ctrl->setShowSlideAndShapeNumber(labels);
        m_ctrl->setIncludeNotes(notes);
        m_ctrl->setNotesOnly(notesOnly);
        m_ctrl->setMultiFileOutput(multi);
        // A conversion writes the range it used back into the control: after the whole deck
        // EndSlide reads 3, not 0. Zero and zero, meaning all slides, must be set again, or the
        // next input would be held to the previous one's range.
        m_ctrl->setStartSlide(0);
        m_ctrl->setEndSlide(0);
        return m_ctrl->ConvertFile();
    }

    // Empty pieces, such as the one after a closing line break, are dropped, so the size of the
    // list is the number of entries in the log.
    QStringList logLines() const
    {
        QStringList lines = QString::fromUtf8(readFile(path("Slidemorph.log"))).split(QStringLiteral("\r\n"));
        lines.removeAll(QString());
        return lines;
    }

    // Declared before the control and so destroyed after it: the directory is removed once the
    // control has gone.
    QTemporaryDir m_dir;
    std::unique_ptr<SlidemorphX> m_ctrl;
    // Collects the codes of onerror in order for the whole test. Nothing clears it between
    // conversions, so a check sees everything raised up to that point.
    QList<int> m_errors;
};

TEST_F(SlidemorphOfficeTest, TextOfEachFormatMatchesTheGoldenFiles)
{
    // The same deck as an OpenDocument, an Open XML and a binary
    // presentation, written by the presentation application itself.
    struct Copy
    {
        const char* name;
        int format;
    };
    // The number is handed over as fileFormat when saving and has to agree with the extension
    // beside it.
    const Copy copies[] = {{"deck.odp", 35}, {"deck.pptx", 24}, {"deck.ppt", 1}};
    {
        // The office that writes the copies lives in its own block and quits before the control
        // converts anything. Left running, it would be counted by the later check for exactly one
        // office.
        LoImpressApplication app;
        PresentationOpenArguments open;
        open.fileName = kDeck;
        // One open presentation serves all three saves; the number returned identifies it to the
        // application.
        const int p = app.presentationsOpen(open);
        for (const auto& c : copies) {
            PresentationSaveAsArguments save;
            save.fileName = path(c.name);
            save.fileFormat = c.format;
            app.presentationSaveAs(p, save);
        }
        app.quit();
    }

    // The deck itself is an input too, so four files are held against the same golden texts.
    QStringList inputs{kDeck};
    for (const auto& c : copies)
        inputs << path(c.name);
    for (const QString& input : inputs) {
        SCOPED_TRACE(qPrintable(QFileInfo(input).fileName()));
        // The output names repeat for each input. A later input overwrites the result of the one
        // before, and the comparison must follow its conversion at once.
        EXPECT_EQ(toText(input, path("labels.txt"), true, true, false), 0);
        EXPECT_EQ(readFile(path("labels.txt")), golden("deck-labels.txt"));
        EXPECT_EQ(toText(input, path("plain.txt"), false, false, false), 0);
        EXPECT_EQ(readFile(path("plain.txt")), golden("deck-plain.txt"));
        EXPECT_EQ(toText(input, path("notes.txt"), true, true, true), 0);
        EXPECT_EQ(readFile(path("notes.txt")), golden("deck-notes.txt"));
        // With an output per slide, the slide number and another extension are appended to the
        // full output name: per.txt gives per.txtSlide1.txt, not perSlide1.txt.
        EXPECT_EQ(toText(input, path("per.txt"), true, true, false, true), 0);
        // Notes were asked for, yet the expected per-slide text holds none: the comparison is
        // exact, so a note appearing here fails the test.
        EXPECT_EQ(readFile(path("per.txtSlide1.txt")), "Q3 Results\r\nDraft\r\n");
        EXPECT_EQ(readFile(path("per.txtSlide2.txt")), "Agenda\r\nFirst point\rSecond point\r\n");
        EXPECT_EQ(readFile(path("per.txtSlide3.txt")), "Numbers\r\n");
        EXPECT_EQ(m_ctrl->EndSlide(), 3);
    }
    EXPECT_TRUE(m_errors.isEmpty());
    // OptimizeForSpeed was never set here and is on by default, so the office stays between
    // conversions. Four inputs with four conversions each make sixteen runs in one process.
    EXPECT_EQ(officeChildren().size(), 1) << "one office served every conversion";
    m_ctrl->UserControl_Terminate();
    EXPECT_TRUE(officeChildren().isEmpty());
}

TEST_F(SlidemorphOfficeTest, FailuresEndTheOfficeAndLogOneLine)
{
    // With the option off, an office started for a conversion has to end with it, also when the
    // conversion fails. The checks for no remaining children rest on this.
    m_ctrl->setOptimizeForSpeed(false);
    // A missing input.
    EXPECT_EQ(toText(path("missing.pptx"), path("out.txt"), false, false, false), -10);
    EXPECT_EQ(m_ctrl->ErrorString(), QStringLiteral("Conversion Failed. PowerPoint installed?"));
    // An assertion rather than an expectation, because first() on the next line must not be called
    // on an empty list.
    ASSERT_EQ(logLines().size(), 1);
    // The caller gets the general code -10, while the log keeps the application's own error number
    // between the colon and the dash. Here that is 5792, and for the protected file below it is
    // 4198.
    EXPECT_TRUE(logLines().first().contains(QStringLiteral(" : 5792 - "))) << qPrintable(logLines().first());
    EXPECT_TRUE(officeChildren().isEmpty());

    // A password-protected presentation fails without asking anybody.
    const QString secret = path("secret.odp");
    {
        LoImpressApplication app;
        PresentationOpenArguments open;
        open.fileName = kDeck;
        PresentationSaveAsArguments save;
        save.fileName = secret;
        save.fileFormat = 35;
        save.password = QStringLiteral("s3cret");
        // The inner call opens the deck and its result tells the outer call which presentation to
        // save with the password.
        app.presentationSaveAs(app.presentationsOpen(open), save);
        app.quit();
    }
    EXPECT_EQ(toText(secret, path("secret.txt"), false, false, false), -10);
    ASSERT_EQ(logLines().size(), 2);
    EXPECT_TRUE(logLines().last().contains(QStringLiteral(" : 4198 - "))) << qPrintable(logLines().last());
    EXPECT_FALSE(logLines().last().contains(QStringLiteral("s3cret")));

    // A file that is not a presentation.
    ASSERT_TRUE(writeFile(path("page.html"), sampleHtml("Slidemorph")));
    EXPECT_EQ(toText(path("page.html"), path("page.txt"), false, false, false), -10);
    EXPECT_EQ(logLines().size(), 3);
    // One onerror for each of the three failed conversions; writing the protected file with a
    // separate application added none.
    EXPECT_EQ(m_errors, (QList<int>{-10, -10, -10}));
    EXPECT_TRUE(officeChildren().isEmpty()) << "no office is left running when OptimizeForSpeed is off";

    // The version comes from an office of its own, which ends at once.
    QString version;
    // The version comes back twice, as a number and as text through the argument. The cast cuts
    // the fraction off: for 24.2 the text has to begin with "24.".
    const double number = m_ctrl->PowerPointVersion(version);
    EXPECT_GE(number, 7.0);
    EXPECT_TRUE(version.startsWith(QString::number(static_cast<int>(number)) + QLatin1Char('.')))
        << qPrintable(version);
    EXPECT_TRUE(officeChildren().isEmpty());
}

TEST_F(SlidemorphOfficeTest, AKilledOfficeIsReplacedAtTheNextConversion)
{
    EXPECT_EQ(toText(kDeck, path("a.txt"), false, false, false), 0);
    const QList<pid_t> first = officeChildren();
    // The process number is used for the kill below, so the test stops here unless there is
    // exactly one.
    ASSERT_EQ(first.size(), 1);
    ::kill(first.first(), SIGKILL);
    // SIGKILL cannot be caught, so the office had no chance to close its connection properly. The
    // control has to cope with the dead process inside this call and still return 0, without a
    // failed attempt in between.
    EXPECT_EQ(toText(kDeck, path("b.txt"), false, false, false), 0);
    EXPECT_EQ(readFile(path("b.txt")), golden("deck-plain.txt"));
    const QList<pid_t> second = officeChildren();
    ASSERT_EQ(second.size(), 1);
    EXPECT_NE(second.first(), first.first());
    // Destroys the control without calling UserControl_Terminate first, so the destructor alone
    // has to end the office that was kept running.
    m_ctrl.reset();
    EXPECT_TRUE(officeChildren().isEmpty()) << "destroying the control ends the office";
}

TEST_F(SlidemorphOfficeTest, ComcallDrivesTheControlByItsProgId)
{
    // One run of comcall gets all the words and works through them in order on one control. Values
    // set early therefore apply to a later call, and the same property can be read before and
    // after a conversion.
    QStringList args{QStringLiteral("--wait"), QStringLiteral("0"), QStringLiteral("Slidemorph.SlidemorphX")};
    // These are read before anything is set, so the answers are the control's defaults.
    for (const char* p :
         {"OptimizeForSpeed", "TargetFileType", "StartSlide", "EndSlide", "MultiFileOutput", "ShowSlideAndShapeNumber",
          "IncludeNotes", "NotesOnly", "PercentageComplete", "ErrorString", "InputFile", "lNumberOfFileTypes"})
        args << QStringLiteral("get") << QLatin1String(p);
    for (int code = -1; code >= -18; --code)
        args << QStringLiteral("call") << QStringLiteral("GetErrorString") << QString::number(code);
    args << QStringLiteral("call") << QStringLiteral("GetAllPossibleErrorsCount");
    // The range is given backwards, 3 to 2, and is read back after the conversion as 2 to 3. The
    // second conversion is called by its numeric id instead of its name. With target type 1 a
    // missing input gives -5, where the text conversion of the test above gives -10.
    args << QStringLiteral("set") << QStringLiteral("OptimizeForSpeed=false") << QStringLiteral("set")
         << QStringLiteral("TargetFileType=200") << QStringLiteral("set") << QStringLiteral("InputFile=") + kDeck
         << QStringLiteral("set") << QStringLiteral("OutputFile=") + path("comcall.txt") << QStringLiteral("set")
         << QStringLiteral("StartSlide=3") << QStringLiteral("set") << QStringLiteral("EndSlide=2")
         << QStringLiteral("call") << QStringLiteral("ConvertFile") << QStringLiteral("get")
         << QStringLiteral("StartSlide") << QStringLiteral("get") << QStringLiteral("EndSlide") << QStringLiteral("get")
         << QStringLiteral("PercentageComplete") << QStringLiteral("set")
         << QStringLiteral("InputFile=") + path("missing.ppt") << QStringLiteral("set")
         << QStringLiteral("TargetFileType=1") << QStringLiteral("call") << QStringLiteral("id:1610809362")
         << QStringLiteral("get") << QStringLiteral("ErrorString");
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An inherited path must not decide which component comcall loads, and the state directory is
    // moved into the temporary one so that the run leaves nothing in the user's.
    env.remove(QStringLiteral("KESTRANE_COMPONENT_PATH"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), path("state"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(KESTRANE_BIN_DIR "/comcall"), args);
    // Allows three minutes, since an office has to start inside the process; the default of thirty
    // seconds could be too short. The output is read only after the process has ended.
    ASSERT_TRUE(process.waitForFinished(180000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    // The last conversion returned -5, yet the exit code is 0: a method that reports a failure as
    // its result is not a failure of comcall.
    EXPECT_EQ(process.exitCode(), 0) << qPrintable(QString::fromUtf8(process.readAllStandardError()));

    QStringList expected{QStringLiteral("OptimizeForSpeed = true"), QStringLiteral("TargetFileType = 6"),
                         QStringLiteral("StartSlide = 0"),          QStringLiteral("EndSlide = 0"),
                         QStringLiteral("MultiFileOutput = false"), QStringLiteral("ShowSlideAndShapeNumber = false"),
                         QStringLiteral("IncludeNotes = false"),    QStringLiteral("NotesOnly = false"),
                         QStringLiteral("PercentageComplete = 0"),  QStringLiteral("ErrorString = \"\""),
                         QStringLiteral("InputFile = \"\""),        QStringLiteral("lNumberOfFileTypes = 24")};
    // The expected texts come from errorText itself, so this compares what arrives through comcall
    // with the control's own table, not with a fixed wording.
    for (int code = -1; code >= -18; --code)
        expected << QStringLiteral("GetErrorString => \"%1\"").arg(SlidemorphX::errorText(code));
    expected << QStringLiteral("GetAllPossibleErrorsCount => 17");
    const QStringList lines = out.split(QLatin1Char('\n'));
    // The search for each line starts after the previous match, so the lines must come in this
    // order but may have others between them. When one is missing the position stays, and the
    // lines after it are still looked for.
    int at = 0;
    for (const QString& e : expected) {
        const int found = lines.indexOf(e, at);
        EXPECT_GE(found, 0) << qPrintable(e) << "\n" << qPrintable(out);
        if (found >= 0)
            at = found + 1;
    }
    EXPECT_TRUE(out.contains(QStringLiteral("ConvertFile => 0\n"))) << qPrintable(out);
    // One string with its line breaks, so the three values must stand directly below each other.
    // That ties them to the reads after the conversion and not to the defaults printed earlier.
    EXPECT_TRUE(out.contains(QStringLiteral("StartSlide = 2\nEndSlide = 3\nPercentageComplete = 100\n")))
        << qPrintable(out);
    EXPECT_TRUE(out.contains(QStringLiteral("event Progress()"))) << qPrintable(out);
    EXPECT_TRUE(out.contains(QStringLiteral("id:1610809362 => -5"))) << qPrintable(out);
    EXPECT_TRUE(out.contains(QStringLiteral("event onerror(-5, \"Input file not found. Please check the path\")")))
        << qPrintable(out);
    // Begins with the title of slide 2, which shows that the swapped range was really used and not
    // just reported.
    EXPECT_TRUE(readFile(path("comcall.txt")).startsWith("Agenda\r\n\r\nFirst point\rSecond point\r\n"));
}

// The plain text of an RTF file as the suite's reader reads it.
QString rtfText(const QString& path)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QString why;
    // A file that cannot be read gives a text with the reason in it, so the comparison in the test
    // fails and shows why.
    if (!RtfReader::read(readFile(path), cursor, &why))
        return QStringLiteral("not RTF: ") + why;
    return document.toPlainText();
}

TEST_F(SlidemorphOfficeTest, SaveAsAndSlidePictures)
{
    QList<float> progress;
    // The signal carries no value, so the percentage is read at the moment it is raised.
    QObject::connect(m_ctrl.get(), &SlidemorphX::Progress, [&] { progress << m_ctrl->PercentageComplete(); });
    const auto convert = [&](int type, const QString& output, int start, int end, bool labels, bool multi) {
        m_ctrl->setTargetFileType(type);
        m_ctrl->setInputFile(kDeck);
        m_ctrl->setOutputFile(output);
        m_ctrl->setStartSlide(start);
        m_ctrl->setEndSlide(end);
        m_ctrl->setShowSlideAndShapeNumber(labels);
        m_ctrl->setMultiFileOutput(multi);
        // Cleared before each run, so the list holds the reports of the latest conversion alone.
        progress.clear();
        return m_ctrl->ConvertFile();
    };

    // The outline as rich text: the whole deck, then slides 2 to 3 labelled.
    EXPECT_EQ(convert(6, path("deck.rtf"), 0, 0, false, false), 0);
    EXPECT_EQ(progress, (QList<float>{0, 50, 100}));
    EXPECT_EQ(rtfText(path("deck.rtf")),
              QStringLiteral("Q3 Results\nDraft\nAgenda\nFirst point\nSecond point\nA\nB\nNumbers\n"));
    // A range given backwards is accepted here too: 3 to 2 converts slides 2 and 3, in the order
    // of the deck.
    EXPECT_EQ(convert(6, path("part.rtf"), 3, 2, true, false), 0);
    EXPECT_EQ(rtfText(path("part.rtf")),
              QStringLiteral("----- Slide(2) Shape(1) -----\nAgenda\n----- Slide(2) Shape(2) -----\nFirst point\n"
                             "Second point\nA\nB\n----- Slide(3) Shape(1) -----\nNumbers\n"));

    // The application's own formats, one presentation per slide.
    EXPECT_EQ(convert(1, path("deck.ppt"), 2, 3, true, true), 0);
    // Files are numbered by the slide's place in the deck, not counted from one, so a range from 2
    // to 3 leaves no file for slide 1. Unlike the text output, the number goes before the
    // extension.
    EXPECT_FALSE(QFileInfo::exists(path("deckSlide1.ppt")));
    // These four bytes open an OLE compound file, the container of the binary Office formats.
    for (const char* name : {"deckSlide2.ppt", "deckSlide3.ppt"})
        EXPECT_TRUE(readFile(path(name)).startsWith("\xD0\xCF\x11\xE0")) << name;
    // Each holds its one slide.
    EXPECT_EQ(toText(path("deckSlide3.ppt"), path("s3.txt"), false, false, false), 0);
    // The expected text is pieced together: the title of slide 3, then the golden text from its
    // first "(1,1)" to the end. Anything left over from slides 1 and 2 would break the equality.
    EXPECT_EQ(readFile(path("s3.txt")),
              QByteArray("Numbers\r\n\r\n") + golden("deck-plain.txt").mid(golden("deck-plain.txt").indexOf("(1,1)")));

    // One picture per slide in each picture format.
    struct Picture
    {
        int type;
        const char* ext;
        QByteArray magic;
    };
    // The last signature needs its length given, because a C string would end at the first zero
    // byte and compare just one byte. "MM" is the mark of a TIFF with the high byte first.
    const Picture pictures[] = {{16, "GIF", "GIF8"},    {17, "JPG", "\xFF\xD8\xFF"},
                                {18, "PNG", "\x89PNG"}, {19, "BMP", "BM"},
                                {21, "TIF", "MM"},      {100, "EMF", QByteArray("\x01\x00\x00\x00", 4)}};
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.ext);
        // The output has no extension and separate files are not asked for, yet pictures come one
        // per slide, with the number and an upper-case extension appended: picSlide1.GIF.
        EXPECT_EQ(convert(p.type, path("pic"), 1, 2, false, false), 0);
        for (int slide : {1, 2}) {
            const QString name = path("pic") + QStringLiteral("Slide%1.%2").arg(slide).arg(QLatin1String(p.ext));
            EXPECT_TRUE(readFile(name).startsWith(p.magic)) << qPrintable(name);
        }
        EXPECT_FALSE(QFileInfo::exists(path("pic") + QStringLiteral("Slide3.%1").arg(QLatin1String(p.ext))));
    }
    // Checked before the refusals below, which are expected to fail.
    EXPECT_TRUE(m_errors.isEmpty());

    // Formats this office cannot write.
    for (int type : {2, 3, 4, 10, 20}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(convert(type, path("old.ppt"), 0, 0, false, false), -16);
        EXPECT_EQ(m_ctrl->ErrorString(), SlidemorphX::errorText(-16));
    }
    m_ctrl->UserControl_Terminate();
    EXPECT_TRUE(officeChildren().isEmpty());
}

TEST_F(SlidemorphOfficeTest, WordProcessorDocumentsOfTheSlides)
{
    // Each conversion has to end what it started, so the last check can expect no office without a
    // call to UserControl_Terminate.
    m_ctrl->setOptimizeForSpeed(false);
    const auto convert = [&](int type, const QString& output, bool notes, bool notesOnly, bool multi) {
        m_ctrl->setTargetFileType(type);
        m_ctrl->setInputFile(kDeck);
        m_ctrl->setOutputFile(output);
        m_ctrl->setStartSlide(1);
        m_ctrl->setEndSlide(3);
        m_ctrl->setIncludeNotes(notes);
        m_ctrl->setNotesOnly(notesOnly);
        m_ctrl->setMultiFileOutput(multi);
        return m_ctrl->ConvertFile();
    };
    // Counts the places where the word begins by searching again one byte after each hit.
    const auto count = [](const QByteArray& data, const QByteArray& word) {
        int n = 0;
        for (int at = data.indexOf(word); at >= 0; at = data.indexOf(word, at + 1))
            ++n;
        return n;
    };

    // Rich text: three pages, one slide picture each, the notes after them.
    EXPECT_EQ(convert(106, path("deck.rtf"), true, false, false), 0);
    const QByteArray rtf = readFile(path("deck.rtf"));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    // The control word puts a page break before its paragraph, so two of them make three pages.
    EXPECT_EQ(count(rtf, "\\pagebb"), 2) << "a page per slide";
    EXPECT_EQ(count(rtf, "\\emfblip"), 3) << "a picture per slide";
    EXPECT_LT(rtf.indexOf("Speaker notes one"), rtf.indexOf("Extra note"));
    // Behind the last page break means on the third page, so the notes of slide 3 stand with their
    // own slide.
    EXPECT_GT(rtf.indexOf("Notes three"), rtf.lastIndexOf("\\pagebb"));

    // The word processor's document format.
    EXPECT_EQ(convert(101, path("deck.doc"), false, false, false), 0);
    EXPECT_TRUE(readFile(path("deck.doc")).startsWith("\xD0\xCF\x11\xE0"));
    // Web page.
    EXPECT_EQ(convert(108, path("deck.htm"), false, false, false), 0);
    // Lower-cased first, since HTML allows tags in either case.
    EXPECT_TRUE(readFile(path("deck.htm")).toLower().contains("<img"));

    // Unicode text, a document per slide, the notes alone.
    EXPECT_EQ(convert(107, path("deck.txt"), true, true, true), 0);
    // Gives the text as UTF-16 units without a byte order mark. Each Latin-1 character becomes one
    // unit, hence two bytes per character: "Notes three" has 11 characters and gives 22 bytes.
    // QByteArray copies them before the temporary string is destroyed.
    const auto utf16 = [](const char* text) {
        return QByteArray(reinterpret_cast<const char*>(QString::fromLatin1(text).utf16()),
                          static_cast<int>(qstrlen(text)) * 2);
    };
    // These documents follow another naming rule: an underscore, the slide number and an
    // upper-case extension, so deck.txt becomes deck_Slide1.TXT. The plain name must not appear,
    // which is checked below.
    const QByteArray first = readFile(path("deck_Slide1.TXT"));
    EXPECT_TRUE(first.startsWith("\xFF\xFE"));
    EXPECT_TRUE(first.contains(utf16("Speaker notes one\r\nExtra note")));
    EXPECT_TRUE(readFile(path("deck_Slide3.TXT")).contains(utf16("Notes three")));
    EXPECT_FALSE(QFileInfo::exists(path("deck.txt")));

    // A format the word processor refuses: no file, nothing left running.
    EXPECT_EQ(convert(8, path("deck.ppa"), false, false, false), -10);
    EXPECT_FALSE(QFileInfo::exists(path("deck.ppa")));
    EXPECT_EQ(m_errors, QList<int>{-10});
    EXPECT_TRUE(officeChildren().isEmpty());
}

} // namespace
