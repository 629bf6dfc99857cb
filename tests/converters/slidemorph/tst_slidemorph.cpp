// Slidemorph against a recording presentation application: the tables and
// naming rules, the slide-range rule and the validation order, the text of
// shapes, the calls each route makes and the code, ErrorString, events and
// log line of every failure.
#include "recordingimpress.h"

#include "converters/slidemorph/slidemorphx.h"
#include "platform/com/com.h"
#include "platform/office/officeerrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::com::AutomationError;
using namespace platform::office;
using namespace slidemorph;

namespace {

// A missing or unreadable file gives an empty array, so comparing with an expected text fails
// without a separate check. An expected empty result needs an existence check as well.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sets no text and no text frame of its own, so it serves as the shape that the text routes pass
// over.
PresentationShape picture()
{
    PresentationShape s;
    s.type = ShapePicture;
    return s;
}

// The group carries no text itself; whatever a route reports for it has to come from its items.
PresentationShape group(std::vector<PresentationShape> items)
{
    PresentationShape s;
    s.type = ShapeGroup;
    s.groupItems = std::move(items);
    return s;
}

PresentationShape table2x2()
{
    PresentationShape s;
    s.type = ShapeTable;
    s.rows = 2;
    s.columns = 2;
    // Cells are stored row by row, so cell (2,1) is at index (2-1)*2 + (1-1) = 2, which is "a2".
    s.cells = QStringList{QStringLiteral("a1"), QStringLiteral("b1"), QStringLiteral("a2"), QStringLiteral("b2")};
    return s;
}

// The deck most tests use: four slides.
std::vector<FakeSlide> sampleDeck()
{
    // Slide 1 has title and notes, slide 2 a picture and a group but no notes, slide 3 a table and
    // an empty placeholder, and slide 4 one text box. Many expected texts, numbers and progress
    // values below depend on this layout.
    std::vector<FakeSlide> deck(4);
    deck[0].shapes = {textShape(ShapePlaceholder, QStringLiteral("Q3 Results"), PlaceholderCenterTitle),
                      textShape(ShapePlaceholder, QStringLiteral("Draft"), PlaceholderSubtitle)};
    // The picture takes place 1 among the notes shapes, so the first notes text is labelled
    // Notes(2), not Notes(1).
    deck[0].notes = {picture(), textShape(ShapePlaceholder, QStringLiteral("Say hello"), PlaceholderBody),
                     textShape(ShapeTextBox, QStringLiteral("Extra box"))};
    deck[1].shapes = {
        textShape(ShapePlaceholder, QStringLiteral("Agenda"), PlaceholderTitle),
        textShape(ShapePlaceholder, QStringLiteral("One\rTwo"), PlaceholderBody), picture(),
        group({textShape(ShapeTextBox, QStringLiteral("A")), textShape(ShapeTextBox, QStringLiteral("B"))})};
    // The empty body has a text frame but no text, which some routes turn into a blank line and
    // others into a bare label.
    deck[2].shapes = {table2x2(), textShape(ShapePlaceholder, QString(), PlaceholderBody)};
    deck[2].notes = {picture(), textShape(ShapePlaceholder, QStringLiteral("Third notes"), PlaceholderBody)};
    deck[3].shapes = {textShape(ShapeTextBox, QStringLiteral("Last"))};
    return deck;
}

// Runs a SlidemorphX against the fakes, with input, output and log in a temporary folder. Signals
// are collected in m_events and m_progress, the applications' calls in m_script. The control and
// both factories share one script, so a test can change its failures or decks between conversions.
class SlidemorphTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_input = path("deck.pptx");
        QFile f(m_input);
        // The control checks that the input exists on disk, so a real file is needed. Its content
        // does not matter, since the fake looks the deck up by path.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("presentation");
        f.close();
        // The key must be the very string that the control passes to Open.
        m_script->files[m_input] = sampleDeck();
        m_ctrl = makeControl();
    }

    // Factories and log path are set before the control is handed out, so a conversion can start
    // neither a real application nor write a log outside the test's folder.
    std::unique_ptr<SlidemorphX> makeControl()
    {
        auto ctrl = std::make_unique<SlidemorphX>();
        ctrl->setPowerPointFactory(RecordingImpress::factory(m_script));
        ctrl->setWordFactory(RecordingSlideWord::factory(m_script));
        ctrl->setLogFilePath(path("log/Slidemorph.log"));
        QObject::connect(ctrl.get(), &SlidemorphX::onerror, [this](int code, const QString& text) {
            // Code and text are joined into one string, so a single comparison covers both and
            // their order.
            m_events << QStringLiteral("onerror(%1,%2)").arg(code).arg(text);
        });
        // Progress has no arguments, so the percentage is read back from the control at the moment
        // of the signal.
        QObject::connect(ctrl.get(), &SlidemorphX::Progress,
                         [this, c = ctrl.get()] { m_progress << c->PercentageComplete(); });
        return ctrl;
    }

    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }

    // Sets the range each time, because a conversion writes the range it really used back into
    // StartSlide and EndSlide. Without this the next call would start from the previous range. The
    // default 0, 0 stands for the whole deck.
    int convert(int type, const QString& output, int start = 0, int end = 0)
    {
        m_ctrl->setTargetFileType(type);
        m_ctrl->setInputFile(m_input);
        m_ctrl->setOutputFile(output);
        m_ctrl->setStartSlide(start);
        m_ctrl->setEndSlide(end);
        return m_ctrl->ConvertFile();
    }

    // Drops the empty piece after the last line end, so the size equals the number of entries; a
    // log that was never written gives an empty list.
    QStringList logLines() const
    {
        const QString text = QString::fromUtf8(readAll(path("log/Slidemorph.log")));
        QStringList lines = text.split(QStringLiteral("\r\n"));
        lines.removeAll(QString());
        return lines;
    }

    QTemporaryDir m_dir;
    QString m_input;
    // Shared with the factories and the applications they create, so it outlives any one of them.
    std::shared_ptr<ImpressScript> m_script = std::make_shared<ImpressScript>();
    std::unique_ptr<SlidemorphX> m_ctrl;
    QStringList m_events;
    QList<float> m_progress;
};

// --- Tables ---------------------------------------------------------------------

TEST_F(SlidemorphTest, DefaultsAndTrimmedNames)
{
    EXPECT_TRUE(m_ctrl->OptimizeForSpeed());
    EXPECT_EQ(m_ctrl->TargetFileType(), 6);
    EXPECT_EQ(m_ctrl->StartSlide(), 0);
    EXPECT_EQ(m_ctrl->EndSlide(), 0);
    EXPECT_FALSE(m_ctrl->MultiFileOutput());
    EXPECT_FALSE(m_ctrl->ShowSlideAndShapeNumber());
    EXPECT_FALSE(m_ctrl->IncludeNotes());
    EXPECT_FALSE(m_ctrl->NotesOnly());
    EXPECT_EQ(m_ctrl->PercentageComplete(), 0.0f);
    EXPECT_EQ(m_ctrl->ErrorString(), QString());
    // The value comes as a variant, and its type is checked as well: a 16-bit integer, not an int.
    EXPECT_EQ(m_ctrl->lNumberOfFileTypes().metaType().id(), QMetaType::Short);
    EXPECT_EQ(m_ctrl->lNumberOfFileTypes().toInt(), 24);
    EXPECT_EQ(m_ctrl->GetAllPossibleErrorsCount(), 17);

    // Outer blanks and tabs are cut off, while the blank inside "/a b/" must survive.
    m_ctrl->setInputFile(QStringLiteral("  /a b/in.ppt \t"));
    m_ctrl->setOutputFile(QStringLiteral(" /a b/out.txt "));
    EXPECT_EQ(m_ctrl->InputFile(), QStringLiteral("/a b/in.ppt"));
    EXPECT_EQ(m_ctrl->OutputFile(), QStringLiteral("/a b/out.txt"));
    EXPECT_EQ(m_script->created, 0) << "a new control starts no application";
}

// Walks the whole table in index order and asks each lookup about the same code, so the table, the
// extensions, the routes and the single-file answers cannot drift apart.
TEST_F(SlidemorphTest, FileTypeTableWithExtensionsRoutesAndSingleFileAnswers)
{
    // One table entry: its text and code, the extension without a dot, the route that converts it
    // and whether one output file can hold several slides.
    struct Row
    {
        const char* description;
        int code;
        const char* ext;
        Route route;
        bool single;
    };
    const Row rows[] = {
        {"RTF/DOC - Rich Text Format", 6, "rtf", Route::SaveAs, true},
        {"TXT-Text Format", 200, "txt", Route::Text, true},
        {"HTM-Single File Web Page", 12, "htm", Route::SaveAs, true},
        {"HTML v3-Web Page", 13, "htm", Route::SaveAs, true},
        {"HTML Dual-Web Page", 14, "htm", Route::SaveAs, true},
        {"GIF-Graphics Interchange Format", 16, "gif", Route::Export, false},
        {"JPEG-File Interchange Format", 17, "jpg", Route::Export, false},
        {"BMP-Bitmap Format", 19, "bmp", Route::Export, false},
        {"TIF-Tag Image File Format", 21, "tif", Route::Export, false},
        {"WMF-Windows Metafile", 15, "wmf", Route::SaveAs, false},
        {"PNG-Portable Network Graphics Format", 18, "png", Route::Export, false},
        {"PPS-PowerPoint Show", 7, "pps", Route::SaveAs, true},
        {"PPT-Power Point File", 1, "ppt", Route::SaveAs, true},
        {"MHT-Web Archive", 20, "mht", Route::SaveAs, false},
        {"PPT-PowerPoint 95", 2, "ppt", Route::SaveAs, true},
        {"POT-Design Template", 5, "pot", Route::SaveAs, true},
        {"PowerPoint Far East", 10, "ppt", Route::SaveAs, true},
        {"PPT-PowerPoint v4", 3, "ppt", Route::SaveAs, true},
        {"PPT-PowerPoint v3", 4, "ppt", Route::SaveAs, true},
        {"EMF-Enhanced Windows Meta File", 100, "emf", Route::Export, false},
        {"DOC-Word Doc export", 101, "doc", Route::Word, true},
        {"HTML-Word export", 108, "htm", Route::Word, true},
        {"RTF-Word export, Rich Text Format", 106, "rtf", Route::Word, true},
        {"Unicode Text", 107, "txt", Route::Word, true},
    };
    int index = 0;
    for (const Row& r : rows) {
        // Indexes start at 1, so the first row is index 1 and the last 24, the number that
        // lNumberOfFileTypes reports.
        ++index;
        SCOPED_TRACE(index);
        QString description;
        int code = 0;
        EXPECT_TRUE(m_ctrl->GetFileType(index, description, code));
        EXPECT_EQ(description, QLatin1String(r.description));
        EXPECT_EQ(code, r.code);
        // With the wildcard flag off the bare extension comes back, "rtf" and not "*.rtf".
        bool wild = false;
        EXPECT_EQ(m_ctrl->LookUpSaveAsExtension(code, wild), QLatin1String(r.ext));
        EXPECT_EQ(SlidemorphX::routeOf(code), r.route);
        EXPECT_EQ(m_ctrl->FileTypeSupportsSingleFileOutput(code), r.single);
    }
    // Outside the table: False, and the out-values are left alone.
    for (int bad : {0, 25, -1}) {
        // Recognisable start values, so that any write to the out-parameters of a failed lookup
        // shows.
        QString description = QStringLiteral("kept");
        int code = 77;
        EXPECT_FALSE(m_ctrl->GetFileType(bad, description, code));
        EXPECT_EQ(description, QStringLiteral("kept"));
        EXPECT_EQ(code, 77);
    }
}

TEST_F(SlidemorphTest, CodesOutsideTheTable)
{
    // Routes of the codes the table does not name.
    for (int code : {0, -1, 8, 9, 22, 99, 102, 105, 109, 199, 201, 100000})
        EXPECT_EQ(SlidemorphX::routeOf(code), Route::Word) << code;
    // The exception: 11 is not in the table either, yet it goes to the save-as route, with the
    // extension "ppt" below.
    EXPECT_EQ(SlidemorphX::routeOf(11), Route::SaveAs);

    struct Ext
    {
        int code;
        bool wild;
        const char* answer;
    };
    // The flag puts "*." in front: 200 gives "*.txt". Code 8 still has an extension, while 9 and
    // 22 have none, which leaves "*." with the flag and an empty text without it.
    const Ext cases[] = {{8, true, "*.ppa"}, {9, true, "*."},  {9, false, ""},
                         {11, false, "ppt"}, {22, true, "*."}, {200, true, "*.txt"}};
    for (const auto& c : cases) {
        // Mutable copies, since the cases are const and the lookup is called with plain variables.
        int code = c.code;
        bool wild = c.wild;
        EXPECT_EQ(m_ctrl->LookUpSaveAsExtension(code, wild), QLatin1String(c.answer)) << c.code;
    }
    // 14 and 101 are table entries; 22, 99 and 0 are not, and such unknown codes are answered with
    // True as well.
    for (int code : {14, 22, 99, 101, 0}) {
        int c = code;
        EXPECT_TRUE(m_ctrl->FileTypeSupportsSingleFileOutput(c)) << code;
    }
}

TEST_F(SlidemorphTest, ErrorTexts)
{
    // Position i holds the text of code -(i+1): the first is -1, the last, at index 17, is -18. An
    // inserted text would shift the codes behind it.
    const char* texts[] = {
        "Unable to open necessary QRM DLL",
        "Input file name not provided.",
        "Output file name not provided.",
        "AVAILABLE FOR USAGE IN GETERRRORSTRING()",
        "Input file not found. Please check the path",
        "Input and Output Filename are same",
        "Invalid Extension Number",
        "Invalid Extension Index",
        "Please ensure MS-Word and MS-Powerpoint are installed in the system before performing this conversion.",
        "Conversion Failed. PowerPoint installed?",
        "Output path not found",
        "Unable to create PowerPoint application...is it installed?",
        "Unable to destroy PowerPoint application...",
        "Unable to Create Word application...is it installed?",
        "Unable to destroy Word application.",
        "Unable to convert to file type specified. PowerPoint version may not support it.",
        "PowerPoint can't export the slide(s) because no installed converter supports this file type.",
        "Target file is read only.",
    };
    for (int i = 0; i < 18; ++i) {
        QVariant code(-(i + 1));
        EXPECT_EQ(m_ctrl->GetErrorString(code), QLatin1String(texts[i])) << -(i + 1);
    }
    // Codes beyond either end give an empty text. A string that holds a number is converted first,
    // so "-2" finds the text of -2, while "abc" and an empty variant find nothing.
    for (const QVariant& other : {QVariant(-19), QVariant(0), QVariant(5), QVariant(QStringLiteral("-2")),
                                  QVariant(QStringLiteral("abc")), QVariant()}) {
        QVariant v = other;
        const QString expected = other == QVariant(QStringLiteral("-2")) ? QLatin1String(texts[1]) : QString();
        EXPECT_EQ(m_ctrl->GetErrorString(v), expected) << qPrintable(other.toString());
    }
}

TEST_F(SlidemorphTest, PerSlideFileNames)
{
    struct Case
    {
        Route route;
        const char* output;
        int type;
        int slide;
        const char* name;
    };
    // Text appends to the full name, even after an extension. Save-as first removes its own
    // extension, ignoring case, and adds it again in lower case. Export keeps the given name and
    // appends an upper-case extension. The word-processor route puts an underscore before "Slide"
    // and can cut four characters: "/tmp/docs/report" becomes "/tmp/docs/re", whereas "/out/deck"
    // stays whole. Type 8 ends in a bare dot there.
    const Case cases[] = {
        {Route::Text, "/out/deck.txt", 200, 1, "/out/deck.txtSlide1.txt"},
        {Route::SaveAs, "/out/deck.ppt", 1, 2, "/out/deckSlide2.ppt"},
        {Route::SaveAs, "/out/deck", 1, 3, "/out/deckSlide3.ppt"},
        {Route::SaveAs, "/out/DECK.PPT", 1, 10, "/out/DECKSlide10.ppt"},
        {Route::Export, "/out/pic", 17, 1, "/out/picSlide1.JPG"},
        {Route::Export, "/out/pic.png", 18, 2, "/out/pic.pngSlide2.PNG"},
        {Route::Word, "/out/deck.txt", 107, 1, "/out/deck_Slide1.TXT"},
        {Route::Word, "/tmp/docs/report", 101, 1, "/tmp/docs/re_Slide1.DOC"},
        {Route::Word, "/out/deck", 106, 4, "/out/deck_Slide4.RTF"},
        {Route::Word, "/out/deck.xyz", 8, 1, "/out/deck_Slide1."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SlidemorphX::perSlideFileName(c.route, QLatin1String(c.output), c.type, c.slide),
                  QLatin1String(c.name))
            << c.output;
    }
}

// --- Text of shapes ------------------------------------------------------------------

TEST_F(SlidemorphTest, ShapeBlocks)
{
    // A placeholder with a frame but no text; it is expected to look like a picture, with a label
    // that names no kind and no text.
    PresentationShape emptyPlaceholder = textShape(ShapePlaceholder, QString(), PlaceholderTitle);
    PresentationShape other = textShape(ShapePlaceholder, QStringLiteral("Footer"), PlaceholderObject);
    // A group inside a group, with a picture between the texts. The expected text is flat, A then
    // B, and the picture leaves no gap.
    PresentationShape nested = group({textShape(ShapeTextBox, QStringLiteral("A")), picture(),
                                      group({textShape(ShapeAutoShape, QStringLiteral("B"))})});
    PresentationShape emptyGroup = group({picture()});
    // The same shape with and without its label. The plain form should be the labelled one minus
    // its first line.
    struct Case
    {
        PresentationShape shape;
        const char* labelled;
        const char* plain;
    };
    // The labels tell the placeholder kinds apart, and a centred title is also called Title. Where
    // no text is found the kind is missing and two blanks remain before the dashes. A group ends
    // with one more line end than its items, and a table lists each cell as "(row,column): " with
    // the text on the next line. The "\r" inside a text is kept.
    const Case cases[] = {
        {textShape(ShapePlaceholder, QStringLiteral("Q3 Results"), PlaceholderCenterTitle),
         "----- Slide(1) Shape(2) ** Title ** -----\r\nQ3 Results\r\n", "Q3 Results\r\n"},
        {textShape(ShapePlaceholder, QStringLiteral("Draft"), PlaceholderSubtitle),
         "----- Slide(1) Shape(2) ** SubTitle ** -----\r\nDraft\r\n", "Draft\r\n"},
        {textShape(ShapePlaceholder, QStringLiteral("One\rTwo"), PlaceholderBody),
         "----- Slide(1) Shape(2) ** Body ** -----\r\nOne\rTwo\r\n", "One\rTwo\r\n"},
        {other, "----- Slide(1) Shape(2) ** Other Placeholder ** -----\r\nFooter\r\n", "Footer\r\n"},
        {textShape(ShapeAutoShape, QStringLiteral("Box")), "----- Slide(1) Shape(2) ** TextBox ** -----\r\nBox\r\n",
         "Box\r\n"},
        {picture(), "----- Slide(1) Shape(2)  -----\r\n", ""},
        {emptyPlaceholder, "----- Slide(1) Shape(2)  -----\r\n", ""},
        {nested, "----- Slide(1) Shape(2) ** Group ** -----\r\nA\r\nB\r\n\r\n", "A\r\nB\r\n\r\n"},
        {emptyGroup, "----- Slide(1) Shape(2)  -----\r\n", ""},
        {table2x2(),
         "----- Slide(1) Shape(2) ** Table ** -----\r\n(1,1): \r\na1\r\n(1,2): \r\nb1\r\n(2,1): \r\na2\r\n(2,2): "
         "\r\nb2\r\n",
         "(1,1): \r\na1\r\n(1,2): \r\nb1\r\n(2,1): \r\na2\r\n(2,2): \r\nb2\r\n"},
    };
    for (const auto& c : cases) {
        // Slide 1 and shape 2 are just the numbers for the label; the plain form must not show
        // them.
        EXPECT_EQ(SlidemorphX::shapeBlock(c.shape, 1, 2, true), QLatin1String(c.labelled));
        EXPECT_EQ(SlidemorphX::shapeBlock(c.shape, 1, 2, false), QLatin1String(c.plain));
    }
}

// A shape as late-bound callers see it: Type, GroupItems, HasTextFrame,
// TextFrame.HasText, TextFrame.TextRange.Text.
class LateShape : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Type MEMBER m_type)
    Q_PROPERTY(QVariantList GroupItems MEMBER m_items)
    Q_PROPERTY(bool HasTextFrame MEMBER m_hasTextFrame)
    Q_PROPERTY(QObject* TextFrame READ textFrame)
    Q_PROPERTY(bool HasText READ hasText)
    Q_PROPERTY(QObject* TextRange READ textRange)
    Q_PROPERTY(QString Text MEMBER m_text)
public:
    // Groups and pictures report no text frame; the other types do, even when their text is empty.
    LateShape(int type, const QString& text, QObject* parent)
        : QObject(parent)
        , m_type(type)
        , m_hasTextFrame(type != ShapeGroup && type != ShapePicture)
        , m_text(text)
    {}
    // The object plays three parts, shape, frame and text range, so the chain
    // TextFrame.TextRange.Text ends at its own text.
    QObject* textFrame() { return this; }
    bool hasText() const { return !m_text.isEmpty(); }
    QObject* textRange() { return this; }
    LateShape* add(int type, const QString& text = {})
    {
        // The new shape is a child of this one, so the outermost shape on the stack frees the
        // whole tree.
        auto* s = new LateShape(type, text, this);
        m_items << QVariant::fromValue<QObject*>(s);
        // Returned so that a nested group can be filled in the same expression.
        return s;
    }

private:
    int m_type;
    QVariantList m_items;
    bool m_hasTextFrame;
    QString m_text;
};

TEST_F(SlidemorphTest, TextFromGroupShapeReadsAnyObjectByItsMembers)
{
    LateShape top(ShapeGroup, QString(), nullptr);
    top.add(ShapeTextBox, QStringLiteral("A"));
    top.add(ShapePicture);
    // A text box without text; it must add no blank line between A and B.
    top.add(ShapeTextBox);
    top.add(ShapeGroup)->add(ShapeAutoShape, QStringLiteral("B"));
    EXPECT_EQ(m_ctrl->TextFromGroupShape(&top), QStringLiteral("A\r\nB\r\n"));
    LateShape box(ShapeTextBox, QStringLiteral("not a group"), nullptr);
    // A shape that is not a group gives nothing, even though it has text of its own.
    EXPECT_EQ(m_ctrl->TextFromGroupShape(&box), QString());
    EXPECT_EQ(m_ctrl->TextFromGroupShape(nullptr), QString());
}

// --- Text route ---------------------------------------------------------------------------

TEST_F(SlidemorphTest, TextOfTheWholeDeckWithLabelsAndNotes)
{
    m_ctrl->setShowSlideAndShapeNumber(true);
    m_ctrl->setIncludeNotes(true);
    EXPECT_EQ(convert(200, path("out.txt")), 0);
    // Each shape block is followed by one more line end, while a notes block is not. Notes follow
    // the shapes of their own slide, the picture among the notes is left out though its number
    // still counts, and slides 2 and 4 have no notes to add.
    EXPECT_EQ(readAll(path("out.txt")),
              "----- Slide(1) Shape(1) ** Title ** -----\r\nQ3 Results\r\n\r\n"
              "----- Slide(1) Shape(2) ** SubTitle ** -----\r\nDraft\r\n\r\n"
              "----- Slide(1) Notes(2) -----\r\nSay hello\r\n"
              "----- Slide(1) Notes(3) -----\r\nExtra box\r\n"
              "----- Slide(2) Shape(1) ** Title ** -----\r\nAgenda\r\n\r\n"
              "----- Slide(2) Shape(2) ** Body ** -----\r\nOne\rTwo\r\n\r\n"
              "----- Slide(2) Shape(3)  -----\r\n\r\n"
              "----- Slide(2) Shape(4) ** Group ** -----\r\nA\r\nB\r\n\r\n\r\n"
              "----- Slide(3) Shape(1) ** Table ** -----\r\n(1,1): \r\na1\r\n(1,2): \r\nb1\r\n(2,1): \r\na2\r\n"
              "(2,2): \r\nb2\r\n\r\n"
              "----- Slide(3) Shape(2)  -----\r\n\r\n"
              "----- Slide(3) Notes(2) -----\r\nThird notes\r\n"
              "----- Slide(4) Shape(1) ** TextBox ** -----\r\nLast\r\n\r\n");
    // The range was given as 0, 0 and comes back as the slides that were converted.
    EXPECT_EQ(m_ctrl->StartSlide(), 1);
    EXPECT_EQ(m_ctrl->EndSlide(), 4);
    // Zero at the start, 25 for each of the four slides, then a closing 100, which therefore
    // appears twice.
    EXPECT_EQ(m_progress, (QList<float>{0, 25, 50, 75, 100, 100}));
    EXPECT_TRUE(m_events.isEmpty());
    EXPECT_EQ(m_script->calls.first(), QStringLiteral("create#1"));
    // Read-only, untitled and without a window: the text route has no need to change the source.
    EXPECT_TRUE(m_script->calls.contains(QStringLiteral("Open(%1,T,T,F)#1").arg(m_input)));
    EXPECT_TRUE(m_script->calls.contains(QStringLiteral("Close(1)#1")));
    EXPECT_EQ(m_script->count(QStringLiteral("Quit")), 0) << "kept running by OptimizeForSpeed";
}

TEST_F(SlidemorphTest, TextOptionsAndRanges)
{
    // startAfter and endAfter hold the range that the control should report once the conversion is
    // over.
    struct Case
    {
        const char* name;
        bool labels, notes, notesOnly;
        int start, end;
        const char* text;
        int startAfter, endAfter;
    };
    // A reversed range 3 to 1 is turned round to 1 to 3, an end of 99 is cut to 4, and a start of
    // -5 is raised to 1. NotesOnly counts just together with IncludeNotes; alone it leaves the
    // slide text in place. Slide 2 has no notes and so leaves no trace in the second case.
    const Case cases[] = {
        {"plain slide 1", false, false, false, 1, 1, "Q3 Results\r\n\r\nDraft\r\n\r\n", 1, 1},
        {"notes only, labelled, reversed range", true, true, true, 3, 1,
         "----- Slide(1) Notes(2) -----\r\nSay hello\r\n----- Slide(1) Notes(3) -----\r\nExtra box\r\n"
         "----- Slide(3) Notes(2) -----\r\nThird notes\r\n",
         1, 3},
        {"notes only without notes has no effect", false, false, true, 4, 99, "Last\r\n\r\n", 4, 4},
        {"notes after the slide", false, true, false, -5, 1,
         "Q3 Results\r\n\r\nDraft\r\n\r\nSay hello\r\nExtra box\r\n", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One control serves all cases, so each option is set each time and nothing is left over
        // from the case before.
        m_ctrl->setShowSlideAndShapeNumber(c.labels);
        m_ctrl->setIncludeNotes(c.notes);
        m_ctrl->setNotesOnly(c.notesOnly);
        EXPECT_EQ(convert(200, path("out.txt"), c.start, c.end), 0);
        EXPECT_EQ(readAll(path("out.txt")), QByteArray(c.text));
        EXPECT_EQ(m_ctrl->StartSlide(), c.startAfter);
        EXPECT_EQ(m_ctrl->EndSlide(), c.endAfter);
    }
}

TEST_F(SlidemorphTest, TextOneFilePerSlide)
{
    m_ctrl->setMultiFileOutput(true);
    // Labels and notes are switched on to show that this mode ignores them.
    m_ctrl->setShowSlideAndShapeNumber(true);
    m_ctrl->setIncludeNotes(true);
    EXPECT_EQ(convert(200, path("deck.txt"), 1, 3), 0);
    // Only the text frames, one line each; no labels, groups, tables or notes.
    EXPECT_EQ(readAll(path("deck.txtSlide1.txt")), "Q3 Results\r\nDraft\r\n");
    // The picture and the group of slide 2 are left out; a group's texts are not searched in this
    // mode.
    EXPECT_EQ(readAll(path("deck.txtSlide2.txt")), "Agenda\r\nOne\rTwo\r\n");
    // The empty body has a text frame and so yields a blank line, while the table yields nothing.
    EXPECT_EQ(readAll(path("deck.txtSlide3.txt")), "\r\n");
    // The range ends at 3, so slide 4 gets no file, and no combined file appears under the plain
    // output name.
    EXPECT_FALSE(QFileInfo::exists(path("deck.txtSlide4.txt")));
    EXPECT_FALSE(QFileInfo::exists(path("deck.txt")));
    EXPECT_EQ(m_progress.last(), 100.0f);
}

TEST_F(SlidemorphTest, RangeStartingPastTheLastSlideIsAnError)
{
    // 5 is the first number past the four slides; 6 shows that the rule is not tied to that edge.
    for (int start : {5, 6}) {
        SCOPED_TRACE(start);
        m_events.clear();
        // A file left by the round before would make the existence check below meaningless.
        QFile::remove(path("out.txt"));
        EXPECT_EQ(convert(200, path("out.txt"), start, start), -10);
        // The code is the general -10, but the text is a special one with the real numbers, so
        // errorText(-10) does not apply here.
        EXPECT_EQ(
            m_ctrl->ErrorString(),
            QStringLiteral("The slide range starts at slide %1, but the presentation has 4 slide(s).").arg(start));
        EXPECT_EQ(m_events, QStringList{QStringLiteral("onerror(-10,%1)").arg(m_ctrl->ErrorString())});
        EXPECT_FALSE(QFileInfo::exists(path("out.txt"))) << "no empty result that looks like a success";
    }
    // One line for each of the two failed text conversions.
    EXPECT_EQ(logLines().size(), 2);
    // The same rule on the other routes.
    EXPECT_EQ(convert(17, path("pic"), 9, 9), -10);
    EXPECT_EQ(convert(1, path("out.ppt"), 9, 9), -10);
    EXPECT_TRUE(m_ctrl->ErrorString().startsWith(QStringLiteral("The slide range starts at slide 9")));
    // Neither count can be negative, so a sum of 0 proves that nothing was exported and nothing
    // saved.
    EXPECT_EQ(m_script->count(QStringLiteral("Export")) + m_script->count(QStringLiteral("SaveAs")), 0);
}

TEST_F(SlidemorphTest, TextRouteFailures)
{
    // A null failingCall means that no call is made to fail. logLines is the number of lines which
    // this case adds to the log.
    struct Case
    {
        const char* name;
        const char* failingCall;
        int number;
        const char* output;
        int code;
        int logLines;
    };
    // The code depends on the step and on the error number: 48 at creation gives -1, while
    // ErrCannotStart gives -9. A failure while reading one shape is passed over and the result is
    // 0 without a log line, but the same error while counting the shapes ends the conversion with
    // -10. The missing folder gives -18, as this route opens the output without checking the path
    // first.
    const Case cases[] = {
        {"no office", "create", ErrCannotStart, "out.txt", -9, 1},
        {"missing library", "create", 48, "out.txt", -1, 1},
        {"cannot open", "Open", ErrCannotOpen, "out.txt", -10, 1},
        {"office died", "Shape", ErrServerFault, "out.txt", 0, 0},
        {"output not writable", nullptr, 0, "missing/out.txt", -18, 1},
        {"office died while counting", "ShapesCount", ErrServerFault, "out.txt", -10, 1},
    };
    // The log grows over the cases, so the expected size is a running total.
    int expectedLog = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A scripted failure stays in force until it is removed, so the one of the previous case
        // has to go first.
        m_script->failures.clear();
        if (c.failingCall)
            m_script->failOn(QLatin1String(c.failingCall), c.number);
        m_events.clear();
        const int code = convert(200, path(c.output));
        EXPECT_EQ(code, c.code);
        // After a success ErrorString still holds the text of an earlier case, so it is not
        // compared.
        if (c.code != 0) {
            EXPECT_EQ(m_ctrl->ErrorString(), SlidemorphX::errorText(c.code));
            EXPECT_EQ(m_events,
                      QStringList{QStringLiteral("onerror(%1,%2)").arg(c.code).arg(SlidemorphX::errorText(c.code))});
        }
        expectedLog += c.logLines;
        EXPECT_EQ(logLines().size(), expectedLog);
    }
    const QStringList lines = logLines();
    // The first case failed with ErrCannotStart, which the line shows as number 429, followed by
    // the description of the error that was thrown.
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral(" : 429 - cannot create"))) << qPrintable(lines.first());
    // The line starts with a date such as two digits, a month word and four digits, then a comma
    // and the time; just the shape is checked, since the moment varies.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d-\\w+-\\d{4}, .+ : ")).match(lines.first()).hasMatch())
        << qPrintable(lines.first());
}

TEST_F(SlidemorphTest, PartialTextIsKeptAndThePresentationClosed)
{
    // Slide 1's shapes are written, then reading its notes fails.
    m_script->failOn(QStringLiteral("NotesCount"), ErrServerUnavailable);
    m_ctrl->setIncludeNotes(true);
    EXPECT_EQ(convert(200, path("out.txt")), -10);
    // The text written before the error stays in the file. Slide 1 has two shapes, and its notes
    // were next in turn.
    EXPECT_EQ(readAll(path("out.txt")), "Q3 Results\r\n\r\nDraft\r\n\r\n");
    // The cleanup must also run on the error path, or the kept application would hold the
    // presentation open.
    EXPECT_TRUE(m_script->calls.contains(QStringLiteral("Close(1)#1")));
    ASSERT_EQ(logLines().size(), 1);
    // The log takes number and text from the error itself, whereas the caller gets the general
    // code -10.
    EXPECT_TRUE(logLines().first().endsWith(QStringLiteral(" : 462 - NotesCount failed")));
}

TEST_F(SlidemorphTest, BusyOutputIsRetriedABoundedNumberOfTimes)
{
    // The office reports a file held elsewhere for the whole conversion.
    m_script->failOn(QStringLiteral("Open"), 55);
    EXPECT_EQ(convert(200, path("out.txt")), -10);
    // Failed calls are logged too, so the entries give the number of attempts.
    EXPECT_EQ(m_script->count(QStringLiteral("Open(")), 4) << "one try and three retries";
    // Each retry is announced with code -3, whose text is about the output name, whatever call was
    // busy; the -10 comes once, after the last attempt.
    EXPECT_EQ(m_events.count(QStringLiteral("onerror(-3,Output file name not provided.)")), 3);
    EXPECT_EQ(m_events.last(), QStringLiteral("onerror(-10,Conversion Failed. PowerPoint installed?)"));

    // Once it passes, the conversion goes on and succeeds.
    m_events.clear();
    m_script->failOn(QStringLiteral("Open"), 55, 1);
    EXPECT_EQ(convert(200, path("out.txt")), 0);
    // The one busy attempt still raises its event, although the conversion then succeeds.
    EXPECT_EQ(m_events, QStringList{QStringLiteral("onerror(-3,Output file name not provided.)")});
    EXPECT_EQ(m_ctrl->ErrorString(), QStringLiteral("Output file name not provided.")) << "never cleared";

    // The shape failure that ungrouping mends ungroups and tries again.
    m_script->failOn(QStringLiteral("ShapesCount"), static_cast<int>(0x80048240u), 2);
    EXPECT_EQ(convert(200, path("out.txt")), 0);
    // The count fails twice and each failure leads to one ungroup; the third attempt gets through.
    EXPECT_EQ(m_script->count(QStringLiteral("Ungroup(")), 2);
}

// --- Application instances --------------------------------------------------------------------

TEST_F(SlidemorphTest, ApplicationKeptOrQuitByOptimizeForSpeed)
{
    EXPECT_EQ(convert(200, path("a.txt")), 0);
    EXPECT_EQ(convert(200, path("b.txt")), 0);
    // The second conversion uses the instance that the first one left running.
    EXPECT_EQ(m_script->created, 1);
    // The question is asked before reuse, so two conversions lead to one Name call.
    EXPECT_EQ(m_script->count(QStringLiteral("Name()#1")), 1) << "the held one is asked whether it still answers";

    // The application went away between two conversions: a new one.
    m_script->gone << 1;
    EXPECT_EQ(convert(200, path("c.txt")), 0);
    // The empty name makes the control drop the held instance and start number 2, without an error
    // for the caller.
    EXPECT_EQ(m_script->created, 2);

    m_ctrl->setOptimizeForSpeed(false);
    EXPECT_EQ(convert(200, path("d.txt")), 0);
    EXPECT_EQ(convert(200, path("e.txt")), 0);
    // d.txt still runs on the held number 2 and ends it, so e.txt needs number 3: three instances,
    // and two quits by now.
    EXPECT_EQ(m_script->created, 3);
    EXPECT_EQ(m_script->count(QStringLiteral("Quit()")), 2);

    // A failing quit: -13, the reference is dropped anyway.
    m_script->failOn(QStringLiteral("Quit"), ErrServerFault, 1);
    // Number 4 converts the file, but its one scripted quit failure turns the result into -13.
    EXPECT_EQ(convert(200, path("f.txt")), -13);
    EXPECT_EQ(m_events, QStringList{QStringLiteral("onerror(-13,Unable to destroy PowerPoint application...)")});
    EXPECT_TRUE(logLines().isEmpty());
    EXPECT_EQ(convert(200, path("g.txt")), 0);
    // The failed instance 4 was given up and not asked again, so g.txt started number 5.
    EXPECT_EQ(m_script->created, 5);
}

TEST_F(SlidemorphTest, FailedQuitAfterAFailureWritesNoLogLine)
{
    m_ctrl->setOptimizeForSpeed(false);
    m_script->failOn(QStringLiteral("Shape"), ErrServerFault);
    // Open copies the deck from the script, so this change reaches the next conversion. Slide 1
    // now has no shapes to read, and the shape count is what fails.
    m_script->files[m_input][0].shapes.clear();
    m_script->failOn(QStringLiteral("ShapesCount"), ErrServerFault);
    m_script->failOn(QStringLiteral("Quit"), ErrServerFault);
    EXPECT_EQ(convert(200, path("out.txt")), -10) << "a failing quit does not replace the code";
    // The conversion error is reported first and the failing quit after it; both raise an event,
    // but just the first decides the return value.
    EXPECT_EQ(m_events, (QStringList{QStringLiteral("onerror(-10,Conversion Failed. PowerPoint installed?)"),
                                     QStringLiteral("onerror(-13,Unable to destroy PowerPoint application...)")}));
    // The same count failure writes a log line when the application is kept and no quit follows,
    // as the failure table of the text route shows.
    EXPECT_TRUE(logLines().isEmpty());
}

TEST_F(SlidemorphTest, TerminateEndsTheApplicationOnce)
{
    m_ctrl->UserControl_Terminate();
    // Terminate switches the option off, even on a control that has not converted anything.
    EXPECT_FALSE(m_ctrl->OptimizeForSpeed());
    EXPECT_TRUE(m_script->calls.isEmpty()) << "nothing to end on a control that never converted";

    // Needed again after Terminate; with the option off the conversion would quit the application
    // itself and leave nothing to end.
    m_ctrl->setOptimizeForSpeed(true);
    EXPECT_EQ(convert(200, path("a.txt")), 0);
    m_ctrl->UserControl_Terminate();
    m_ctrl->UserControl_Terminate();
    // The first call ends the kept application and drops it, so the second finds nothing to do.
    EXPECT_EQ(m_script->count(QStringLiteral("Quit()")), 1);
    EXPECT_FALSE(m_ctrl->OptimizeForSpeed());
    EXPECT_TRUE(m_events.isEmpty());

    // Destroying the control ends a kept application too.
    m_ctrl->setOptimizeForSpeed(true);
    EXPECT_EQ(convert(200, path("b.txt")), 0);
    m_ctrl.reset();
    // One quit from Terminate and one from the destructor.
    EXPECT_EQ(m_script->count(QStringLiteral("Quit()")), 2);
}

TEST_F(SlidemorphTest, PowerPointVersionUsesItsOwnInstanceAndEndsIt)
{
    // Preset so that the check after the failed attempt proves that the text was emptied, not left
    // alone.
    QString text = QStringLiteral("unchanged");
    m_script->failOn(QStringLiteral("create"), ErrCannotStart, 1);
    // A failure shows as 0.0 and an empty text; no event is raised and ErrorString stays empty, so
    // the return value is the sole sign.
    EXPECT_EQ(m_ctrl->PowerPointVersion(text), 0.0);
    EXPECT_EQ(text, QString());
    EXPECT_TRUE(m_events.isEmpty());
    EXPECT_EQ(m_ctrl->ErrorString(), QString());

    EXPECT_EQ(m_ctrl->PowerPointVersion(text), 7.4);
    EXPECT_EQ(text, QStringLiteral("7.4"));
    // The number 1 appears twice because the failed creation did not use it up. The instance is
    // asked for its version and ended at once, whatever OptimizeForSpeed says.
    EXPECT_EQ(m_script->calls, (QStringList{QStringLiteral("create#1"), QStringLiteral("create#1"),
                                            QStringLiteral("Version()#1"), QStringLiteral("Quit()#1")}));
    // Cached: nothing is started again.
    EXPECT_EQ(m_ctrl->PowerPointVersion(text), 7.4);
    EXPECT_EQ(m_script->created, 1);
}

// --- Save-as and export routes -------------------------------------------------------------------

TEST_F(SlidemorphTest, SaveAsValidatesNamesFirstInOrder)
{
    // An existing folder for the case that names a folder as input; it must be refused as if no
    // file were there.
    QDir().mkpath(path("out"));
    struct Case
    {
        const char* name;
        QString input;
        QString output;
        int code;
    };
    // The cases follow the order of the checks. The first lacks both names and yields -2, so the
    // input is looked at before the output. A blank output counts as missing, since names are
    // trimmed. The same-name check ignores case, and a name without a folder fails like a missing
    // folder.
    const Case cases[] = {
        {"no input", QString(), QString(), -2},
        {"no output", m_input, QStringLiteral("  "), -3},
        {"missing input", path("nothere.ppt"), path("out.ppt"), -5},
        {"input is a folder", path("out"), path("x.ppt"), -5},
        {"same names ignoring case", m_input, m_input.toUpper(), -6},
        {"no folder part", m_input, QStringLiteral("report.txt"), -11},
        {"missing folder", m_input, path("nofolder/out.ppt"), -11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_events.clear();
        m_ctrl->setInputFile(c.input);
        m_ctrl->setOutputFile(c.output);
        m_ctrl->setTargetFileType(1);
        EXPECT_EQ(m_ctrl->ConvertFile(), c.code);
        EXPECT_EQ(m_ctrl->ErrorString(), SlidemorphX::errorText(c.code));
        // One event per failure: validation stops at the first broken rule.
        EXPECT_EQ(m_events.size(), 1);
    }
    EXPECT_TRUE(m_script->calls.isEmpty()) << "nothing is started before the names are valid";
    EXPECT_TRUE(logLines().isEmpty());
}

TEST_F(SlidemorphTest, SaveAsWholeDeckRangeAndOneFilePerSlide)
{
    // Whole deck: one save of the source, progress 0, 50, 100.
    EXPECT_EQ(convert(6, path("deck.rtf")), 0);
    // All flags are off, unlike the text route's read-only, untitled open.
    EXPECT_TRUE(m_script->calls.contains(QStringLiteral("Open(%1,F,F,F)#1").arg(m_input)));
    // The target type 6 is passed on unchanged as the save format.
    EXPECT_TRUE(m_script->calls.contains(QStringLiteral("SaveAs(1,%1,6)#1").arg(path("deck.rtf"))));
    EXPECT_EQ(m_progress, (QList<float>{0, 50, 100}));

    // Slides 2 to 3 with labels: a copy keeping those two, labelled.
    m_ctrl->setShowSlideAndShapeNumber(true);
    EXPECT_EQ(convert(6, path("part.rtf"), 2, 3), 0);
    // Labels carry the original numbers 2 and 3, although the slides are 1 and 2 in the copy. They
    // are put in front of shapes with a text frame, even the empty body of slide 3; the picture,
    // group and table stay as they are and show as blank lines.
    EXPECT_EQ(readAll(path("part.rtf")),
              "----- Slide(2) Shape(1) -----\nAgenda\n----- Slide(2) Shape(2) -----\nOne\rTwo\n\n\n--\n"
              "\n----- Slide(3) Shape(2) -----\n\n--\n");

    // Web archive: always the whole presentation.
    m_script->calls.clear();
    // A range of 2 to 3 is given, but type 20 saves the source once and deletes no slide.
    EXPECT_EQ(convert(20, path("deck.mht"), 2, 3), 0);
    EXPECT_EQ(m_script->count(QStringLiteral("SaveAs(")), 1);
    EXPECT_EQ(m_script->count(QStringLiteral("Delete(")), 0);

    // One presentation per slide, without labels.
    m_ctrl->setMultiFileOutput(true);
    EXPECT_EQ(convert(1, path("deck.ppt"), 2, 3), 0);
    // Labels are still switched on from above, yet the separate files contain none.
    EXPECT_EQ(readAll(path("deckSlide2.ppt")), "Agenda\nOne\rTwo\n\n\n--\n");
    EXPECT_EQ(readAll(path("deckSlide3.ppt")), "\n\n--\n");
    EXPECT_TRUE(m_events.isEmpty());
}

TEST_F(SlidemorphTest, SaveAsFailuresCloseWhatTheyOpened)
{
    m_ctrl->setOptimizeForSpeed(false);
    m_script->failOn(QStringLiteral("SaveAs"), ErrInvalidArgument);
    m_ctrl->setShowSlideAndShapeNumber(true);
    // A partial range needs a second presentation for the copy, so two are open when the save
    // fails. An invalid argument at that point means an unsupported format, hence -16 and not -10.
    EXPECT_EQ(convert(2, path("old.ppt"), 1, 2), -16);
    EXPECT_EQ(m_ctrl->ErrorString(), SlidemorphX::errorText(-16));
    // The copy is number 2 and the source number 1; both must be closed after the failure.
    EXPECT_TRUE(m_script->calls.contains(QStringLiteral("Close(2)#1")));
    EXPECT_TRUE(m_script->calls.contains(QStringLiteral("Close(1)#1")));

    // Other failures: -10 with the application's own description.
    m_script->failures.clear();
    m_script->failOn(QStringLiteral("Open"), ErrCannotOpen);
    EXPECT_EQ(convert(1, path("x.ppt")), -10);
    // This route passes on the description of the error that was thrown, not the fixed text of
    // -10.
    EXPECT_EQ(m_ctrl->ErrorString(), QStringLiteral("Open failed"));
    m_script->failures.clear();
    m_script->failOn(QStringLiteral("create"), ErrCannotStart);
    EXPECT_EQ(convert(1, path("x.ppt")), -10);
    EXPECT_EQ(m_ctrl->ErrorString(), QStringLiteral("cannot create"));
    EXPECT_TRUE(logLines().isEmpty()) << "the save-as route writes no log";
}

TEST_F(SlidemorphTest, ExportWritesOnePicturePerSlide)
{
    m_ctrl->setOptimizeForSpeed(false);
    // "pic" has no extension, and a numbered name is built for each slide, although
    // MultiFileOutput is off.
    EXPECT_EQ(convert(17, path("pic"), 1, 2), 0);
    EXPECT_TRUE(m_script->calls.contains(QStringLiteral("Open(%1,T,T,F)#1").arg(m_input)));
    EXPECT_TRUE(m_script->calls.contains(QStringLiteral("Quit()#1")));
    EXPECT_TRUE(m_script->calls.contains(QStringLiteral("Export(1,1,%1,JPG)#1").arg(path("picSlide1.JPG"))));
    EXPECT_TRUE(m_script->calls.contains(QStringLiteral("Export(1,2,%1,JPG)#1").arg(path("picSlide2.JPG"))));
    EXPECT_EQ(m_script->count(QStringLiteral("Export(")), 2);
    // Zero, 50 per slide for the two slides, then the closing 100.
    EXPECT_EQ(m_progress, (QList<float>{0, 50, 100, 100}));

    // The old application's version opens the file twice, and both close.
    m_script->versionText = QStringLiteral("8.0");
    m_script->calls.clear();
    m_ctrl->setMultiFileOutput(false);
    EXPECT_EQ(convert(100, path("pic"), 4, 4), 0);
    // With version 8.0 the file is opened once with a window and writable, and once more read-only
    // without a window.
    EXPECT_EQ(m_script->count(QStringLiteral("Open(%1,F,F,T)").arg(m_input)), 1);
    EXPECT_EQ(m_script->count(QStringLiteral("Open(%1,T,F,F)").arg(m_input)), 1);
    EXPECT_EQ(m_script->count(QStringLiteral("Close(")), 2);
    // The picture comes from the second open, presentation 2. The instance is #2 because the
    // earlier conversion ended #1.
    EXPECT_TRUE(m_script->calls.contains(QStringLiteral("Export(2,4,%1,EMF)#2").arg(path("picSlide4.EMF"))));
}

TEST_F(SlidemorphTest, ExportFailures)
{
    // times works as in failOn, with -1 for a lasting failure; onerrors is the number of events to
    // expect.
    struct Case
    {
        const char* call;
        int number;
        int times;
        int code;
        int onerrors;
    };
    // A general failure of Export gives -17, while the busy number 55 is retried. If it lasts,
    // there are three events for the retries and one for the final -10. If it happens once, there
    // is a single event and the result is 0.
    const Case cases[] = {
        {"Export", ErrGeneralFailure, -1, -17, 1},
        {"create", ErrCannotStart, -1, -9, 1},
        {"Open", ErrCannotOpen, -1, -10, 1},
        {"Export", 55, -1, -10, 4},
        {"Export", 55, 1, 0, 1},
    };
    int log = 0;
    m_ctrl->setOptimizeForSpeed(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        m_script->failures.clear();
        m_script->failOn(QLatin1String(c.call), c.number, c.times);
        m_events.clear();
        EXPECT_EQ(convert(18, path("pic"), 1, 1), c.code);
        EXPECT_EQ(m_events.size(), c.onerrors);
        if (c.code != 0) {
            ++log;
            EXPECT_EQ(m_ctrl->ErrorString(), SlidemorphX::errorText(c.code));
            // The line ends with the fake's description, which is "cannot create" for a failed
            // start and the call's name with "failed" otherwise.
            EXPECT_TRUE(logLines().last().endsWith(QStringLiteral("%1 failed").arg(QLatin1String(c.call)))
                        || logLines().last().endsWith(QStringLiteral("cannot create")));
        }
        // The last case succeeds after its retry and must add no line; a retry alone is not
        // logged.
        EXPECT_EQ(logLines().size(), log);
    }
}

// --- Word-processor route ------------------------------------------------------------------------

// The calls of the word processor, and the presentation calls that feed
// it, without the reads that only walk the deck.
QStringList wordCalls(const QStringList& calls)
{
    QStringList out;
    for (const QString& c : calls) {
        // Keeps the word processor's calls, in order, except the question for its name. Entries of
        // the presentation application have no "W." prefix and drop out.
        if (c.startsWith(QLatin1String("W.")) && !c.startsWith(QLatin1String("W.Name")))
            out << c;
    }
    return out;
}

TEST_F(SlidemorphTest, WordDocumentOfSlidesWithNotes)
{
    m_ctrl->setIncludeNotes(true);
    m_ctrl->setOptimizeForSpeed(false);
    EXPECT_EQ(convert(106, path("deck.rtf"), 1, 3), 0);
    // The page takes the slide size, 405 high and 720 wide. Each slide after the first begins with
    // a break, and each notes text is preceded by a paragraph. Slide 2 has no notes and gets just
    // its picture. The pasted "slide 2" is the content of the exported file, which proves the
    // match. Type 106 is saved as format 6, that is 106 - 100.
    EXPECT_EQ(wordCalls(m_script->calls), (QStringList{QStringLiteral("W.create#1"),
                                                       QStringLiteral("W.DisplayAlerts(0)#1"),
                                                       QStringLiteral("W.Visible(F)#1"),
                                                       QStringLiteral("W.Add()#1"),
                                                       QStringLiteral("W.PageHeight(1,405)#1"),
                                                       QStringLiteral("W.PageWidth(1,720)#1"),
                                                       QStringLiteral("W.Paste(1,slide 1)#1"),
                                                       QStringLiteral("W.Paragraph(1)#1"),
                                                       QStringLiteral("W.Text(1,Say hello)#1"),
                                                       QStringLiteral("W.Paragraph(1)#1"),
                                                       QStringLiteral("W.Text(1,Extra box)#1"),
                                                       QStringLiteral("W.Break(1,7)#1"),
                                                       QStringLiteral("W.Paste(1,slide 2)#1"),
                                                       QStringLiteral("W.Break(1,7)#1"),
                                                       QStringLiteral("W.Paste(1,slide 3)#1"),
                                                       QStringLiteral("W.Paragraph(1)#1"),
                                                       QStringLiteral("W.Text(1,Third notes)#1"),
                                                       QStringLiteral("W.SaveAs(1,%1,6)#1").arg(path("deck.rtf")),
                                                       QStringLiteral("W.Close(1,T)#1"),
                                                       QStringLiteral("W.Quit(F)#1")}));
    EXPECT_EQ(m_progress.last(), 100.0f);
    // Both positions come from the one shared log, which is what makes the order across the two
    // applications visible.
    const int saveAt = m_script->calls.indexOf(QStringLiteral("W.SaveAs(1,%1,6)#1").arg(path("deck.rtf")));
    const int pptQuit = m_script->calls.indexOf(QStringLiteral("Quit()#1"));
    EXPECT_GT(pptQuit, saveAt) << "the presentation application quits before the word processor";
    EXPECT_LT(pptQuit, m_script->calls.indexOf(QStringLiteral("W.Quit(F)#1")));
    EXPECT_TRUE(m_events.isEmpty());
}

TEST_F(SlidemorphTest, WordDocumentPerSlideAndNotesOnly)
{
    m_ctrl->setIncludeNotes(true);
    m_ctrl->setNotesOnly(true);
    m_ctrl->setMultiFileOutput(true);
    EXPECT_EQ(convert(107, path("deck.txt"), 1, 2), 0);
    // Skips the start of the word processor: creation, alerts and visibility. Each slide has a
    // document of its own, so there are no breaks. Slide 2 has no notes, yet an empty document 2
    // is still saved for it. Type 107 becomes format 7, and no quit follows because
    // OptimizeForSpeed is on.
    EXPECT_EQ(wordCalls(m_script->calls).mid(3),
              (QStringList{QStringLiteral("W.Add()#1"), QStringLiteral("W.PageHeight(1,405)#1"),
                           QStringLiteral("W.PageWidth(1,720)#1"), QStringLiteral("W.Paragraph(1)#1"),
                           QStringLiteral("W.Text(1,Say hello)#1"), QStringLiteral("W.Paragraph(1)#1"),
                           QStringLiteral("W.Text(1,Extra box)#1"),
                           QStringLiteral("W.SaveAs(1,%1,7)#1").arg(path("deck_Slide1.TXT")),
                           QStringLiteral("W.Close(1,T)#1"), QStringLiteral("W.Add()#1"),
                           QStringLiteral("W.PageHeight(2,405)#1"), QStringLiteral("W.PageWidth(2,720)#1"),
                           QStringLiteral("W.SaveAs(2,%1,7)#1").arg(path("deck_Slide2.TXT")),
                           QStringLiteral("W.Close(2,T)#1")}));
    EXPECT_EQ(m_script->count(QStringLiteral("Export(")), 0) << "notes only: no slide is pasted";
}

TEST_F(SlidemorphTest, WordRouteFailures)
{
    m_ctrl->setOptimizeForSpeed(false);
    // Type 8 reaches the word processor as format -92, which it refuses;
    // the unsaved document is closed without saving.
    EXPECT_EQ(convert(8, path("x.ppa"), 1, 1), -10);
    EXPECT_EQ(m_ctrl->ErrorString(), SlidemorphX::errorText(-10));
    // The format is the type minus 100, so 8 becomes -92, below the range that the fake accepts.
    EXPECT_TRUE(m_script->calls.contains(QStringLiteral("W.SaveAs(1,%1,-92)#1").arg(path("x.ppa"))));
    EXPECT_TRUE(m_script->calls.contains(QStringLiteral("W.Close(1,F)#1")));
    EXPECT_FALSE(m_script->calls.contains(QStringLiteral("W.Close(1,T)#1")));
    // After the refused save, the source presentation has to be closed as well.
    EXPECT_TRUE(m_script->calls.contains(QStringLiteral("Close(1)#1")));
    // With OptimizeForSpeed off, the word processor is ended even though the conversion failed.
    EXPECT_EQ(m_script->count(QStringLiteral("W.Quit(F)")), 1);

    struct Case
    {
        const char* call;
        int number;
        int code;
        // The events in their exact order, so a case with two errors also fixes which of them is
        // reported first.
        QStringList events;
    };
    const Case cases[] = {
        {"W.create", ErrCannotStart, -9, {QStringLiteral("onerror(-9,%1)").arg(SlidemorphX::errorText(-9))}},
        {"W.create", 48, -1, {QStringLiteral("onerror(-1,%1)").arg(SlidemorphX::errorText(-1))}},
        // The file is written, but the presentation application does not
        // quit: -13, and the word processor is not asked to.
        {"Quit", ErrServerFault, -13, {QStringLiteral("onerror(-13,%1)").arg(SlidemorphX::errorText(-13))}},
        {"W.Quit", ErrServerFault, -15, {QStringLiteral("onerror(-15,%1)").arg(SlidemorphX::errorText(-15))}},
        // A failure, then a failing quit: the quit's code wins.
        {"W.Paste",
         ErrServerFault,
         -15,
         {QStringLiteral("onerror(-10,%1)").arg(SlidemorphX::errorText(-10)),
          QStringLiteral("onerror(-15,%1)").arg(SlidemorphX::errorText(-15))}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        m_script->failures.clear();
        m_script->failOn(QLatin1String(c.call), c.number);
        // This case needs two failures at once: the paste breaks the conversion, and the quit then
        // fails during the cleanup.
        if (QLatin1String(c.call) == QLatin1String("W.Paste"))
            m_script->failOn(QStringLiteral("W.Quit"), ErrServerFault);
        m_events.clear();
        // The script's calls are not cleared between the cases, so the quits are counted as a
        // difference.
        const int quitsBefore = m_script->count(QStringLiteral("W.Quit"));
        EXPECT_EQ(convert(101, path("deck.doc"), 1, 1), c.code);
        EXPECT_EQ(m_events, c.events);
        if (c.code == -13) {
            EXPECT_EQ(m_script->count(QStringLiteral("W.Quit")), quitsBefore);
        }
        if (c.code == -15) {
            // Holds for both cases that end in -15: a failed quit is followed by exactly one more
            // attempt, and as the failure lasts, the second fails as well. The caller still gets
            // one -15 event.
            EXPECT_EQ(m_script->count(QStringLiteral("W.Quit")), quitsBefore + 2) << "told to quit once more";
        }
    }
    EXPECT_TRUE(logLines().isEmpty()) << "the word-processor route writes no log";
}

} // namespace

#include "tst_slidemorph.moc"
