/*
 * Stands in for a presentation application and a word processor, both driven by one shared
 * ImpressScript. Each call passes through record(), which logs it, refuses it after a quit, and
 * throws if the script holds a failure for its name; the fake does its own work after that.
 * Opening a presentation copies its deck from the script, and later calls address the copy by
 * number, with presentations, slides and shapes counted from 1. Saves and exports of the
 * presentation side write small text files, so a test can tell which slides reached them. The
 * factories number the instances, and that number ends each log entry.
 */
#include "recordingimpress.h"

#include "platform/com/com.h"
#include "platform/office/officeerrors.h"

#include <QFile>

using platform::com::AutomationError;
using namespace platform::office;

// Matches the start of an entry, so "Open(" counts opens with any arguments. "Quit" does not count
// the word processor's quits, which begin with "W.".
int ImpressScript::count(const QString& prefix) const
{
    int n = 0;
    for (const QString& c : calls)
        n += c.startsWith(prefix) ? 1 : 0;
    return n;
}

// The shape has a text frame even when the text is empty; hasText then turns false, which is how
// an unfilled placeholder is built.
PresentationShape textShape(int type, const QString& text, int placeholderType)
{
    PresentationShape s;
    s.type = type;
    s.placeholderType = placeholderType;
    s.hasTextFrame = true;
    s.hasText = !text.isEmpty();
    s.text = text;
    return s;
}

RecordingImpress::RecordingImpress(std::shared_ptr<ImpressScript> script, int id)
    : m_script(std::move(script))
    , m_id(id)
{}

ImpressApplicationFactory RecordingImpress::factory(std::shared_ptr<ImpressScript> script)
{
    return [script]() -> std::unique_ptr<ImpressApplication> {
        // The number is taken over after success further down, so a failed attempt does not use it
        // up: one failure and one success log "create#1" twice.
        const int id = script->created + 1;
        script->calls << QStringLiteral("create#%1").arg(id);
        auto it = script->failures.find(QStringLiteral("create"));
        // A count of 0 is a used-up failure, a positive count falls by one per throw, and a
        // negative one stays in force.
        if (it != script->failures.end() && it->times != 0) {
            if (it->times > 0)
                --it->times;
            throw AutomationError(it->number, QStringLiteral("cannot create"));
        }
        script->created = id;
        return std::make_unique<RecordingImpress>(script, id);
    };
}

// Logging comes first, so a call that fails is still counted. Failures are looked up by the bare
// name, without arguments or instance, so they hit whichever instance calls next.
void RecordingImpress::record(const QString& name, const QString& args)
{
    m_script->calls << QStringLiteral("%1(%2)#%3").arg(name, args).arg(m_id);
    // Checked before the scripted failures, so a call after a quit reports an unavailable server
    // and uses up no failure count.
    if (m_quit)
        throw AutomationError(ErrServerUnavailable, QStringLiteral("The office application has been quit."));
    auto it = m_script->failures.find(name);
    if (it != m_script->failures.end() && it->times != 0) {
        if (it->times > 0)
            --it->times;
        throw AutomationError(it->number, QStringLiteral("%1 failed").arg(name));
    }
}

// Turns a presentation number into its open deck. A closed presentation leaves a null slot, so its
// number is refused here just like one that was never given out.
std::vector<FakeSlide>& RecordingImpress::deck(int presentation)
{
    if (presentation < 1 || presentation > static_cast<int>(m_open.size()) || !m_open[presentation - 1])
        throw AutomationError(ErrInvalidArgument, QStringLiteral("Presentation %1 is not open.").arg(presentation));
    return *m_open[presentation - 1];
}

QString RecordingImpress::name()
{
    record(QStringLiteral("Name"));
    // An application that went away answers with an empty name and does not throw; the call is
    // still logged.
    return m_script->gone.contains(m_id) ? QString() : QStringLiteral("Fake PowerPoint");
}

QString RecordingImpress::version()
{
    record(QStringLiteral("Version"));
    return m_script->versionText;
}

int RecordingImpress::presentationsOpen(const PresentationOpenArguments& a)
{
    const auto flag = [](bool b) { return b ? QStringLiteral("T") : QStringLiteral("F"); };
    // The flags are logged in the order read-only, untitled, with window, so "T,T,F" is a
    // read-only, untitled open without a window.
    record(QStringLiteral("Open"),
           QStringLiteral("%1,%2,%3,%4").arg(a.fileName, flag(a.readOnly), flag(a.untitled), flag(a.withWindow)));
    auto it = m_script->files.find(a.fileName);
    if (it == m_script->files.end())
        throw AutomationError(ErrCannotOpen,
                              QStringLiteral("PowerPoint could not open the file. (%1)").arg(a.fileName));
    // A copy, so deleting slides or inserting labels leaves the script's deck as it was, and
    // opening one file twice gives two independent decks.
    m_open.push_back(std::make_unique<std::vector<FakeSlide>>(it->second));
    return static_cast<int>(m_open.size());
}

void RecordingImpress::presentationClose(int presentation)
{
    record(QStringLiteral("Close"), QString::number(presentation));
    // Called for its check alone: closing the same number twice throws.
    deck(presentation);
    // The slot is emptied, not removed, so the numbers of the other presentations stay valid.
    m_open[presentation - 1].reset();
}

int RecordingImpress::slidesCount(int presentation)
{
    record(QStringLiteral("SlidesCount"), QString::number(presentation));
    return static_cast<int>(deck(presentation).size());
}

int RecordingImpress::shapesCount(int presentation, int slide)
{
    record(QStringLiteral("ShapesCount"), QStringLiteral("%1,%2").arg(presentation).arg(slide));
    // at() throws for a slide number out of range; this is a standard exception, not an
    // AutomationError.
    return static_cast<int>(deck(presentation).at(slide - 1).shapes.size());
}

PresentationShape RecordingImpress::shape(int presentation, int slide, int shapeNumber)
{
    record(QStringLiteral("Shape"), QStringLiteral("%1,%2,%3").arg(presentation).arg(slide).arg(shapeNumber));
    return deck(presentation).at(slide - 1).shapes.at(shapeNumber - 1);
}

int RecordingImpress::notesShapesCount(int presentation, int slide)
{
    record(QStringLiteral("NotesCount"), QStringLiteral("%1,%2").arg(presentation).arg(slide));
    return static_cast<int>(deck(presentation).at(slide - 1).notes.size());
}

PresentationShape RecordingImpress::notesShape(int presentation, int slide, int shapeNumber)
{
    record(QStringLiteral("NotesShape"), QStringLiteral("%1,%2,%3").arg(presentation).arg(slide).arg(shapeNumber));
    return deck(presentation).at(slide - 1).notes.at(shapeNumber - 1);
}

// Leaves the deck unchanged. Tests count these entries and end the matching failure through its
// times value.
void RecordingImpress::ungroupShape(int presentation, int slide, int shapeNumber)
{
    record(QStringLiteral("Ungroup"), QStringLiteral("%1,%2,%3").arg(presentation).arg(slide).arg(shapeNumber));
}

SlideSize RecordingImpress::slideSize(int presentation)
{
    record(QStringLiteral("SlideSize"), QString::number(presentation));
    deck(presentation);
    // A fixed size for each deck; the word-processor tests expect it back as page width 720 and
    // height 405.
    return {720, 405};
}

void RecordingImpress::slideDelete(int presentation, int slide)
{
    record(QStringLiteral("Delete"), QStringLiteral("%1,%2").arg(presentation).arg(slide));
    auto& d = deck(presentation);
    // The slides behind it move down by one: after deleting slide 1, the old slide 2 answers as
    // slide 1. The number must lie within the deck.
    d.erase(d.begin() + (slide - 1));
}

void RecordingImpress::shapeInsertTextBefore(int presentation, int slide, int shapeNumber, const QString& text)
{
    record(QStringLiteral("InsertBefore"), QStringLiteral("%1,%2,%3").arg(presentation).arg(slide).arg(shapeNumber));
    auto& s = deck(presentation).at(slide - 1).shapes.at(shapeNumber - 1);
    s.text = text + s.text;
    // Inserted text makes an empty shape one that has text, even if the flag was false before.
    s.hasText = true;
}

void RecordingImpress::presentationSaveAs(int presentation, const PresentationSaveAsArguments& a)
{
    record(QStringLiteral("SaveAs"), QStringLiteral("%1,%2,%3").arg(presentation).arg(a.fileName).arg(a.fileFormat));
    // The file holds the texts of the saved slides, one line per shape.
    QByteArray data;
    for (const FakeSlide& slide : deck(presentation)) {
        // Pictures, groups and tables have no text of their own and yield an empty line. Notes are
        // not written, and a "--" line closes each slide.
        for (const PresentationShape& s : slide.shapes)
            data += s.text.toUtf8() + '\n';
        data += "--\n";
    }
    QFile f(a.fileName);
    if (!f.open(QIODevice::WriteOnly))
        throw AutomationError(ErrCannotSave, QStringLiteral("cannot save"));
    f.write(data);
}

void RecordingImpress::slideExport(int presentation, int slide, const QString& fileName, const QString& filterName)
{
    record(QStringLiteral("Export"),
           QStringLiteral("%1,%2,%3,%4").arg(presentation).arg(slide).arg(fileName, filterName));
    // The result is unused; at() throws if the slide does not exist.
    deck(presentation).at(slide - 1);
    // The picture names its slide, so a paste shows which slide it was.
    QFile f(fileName);
    // A file that cannot be opened is passed over silently; a later paste of it is then logged as
    // "nothing".
    if (f.open(QIODevice::WriteOnly))
        f.write("slide " + QByteArray::number(slide));
}

void RecordingImpress::quit()
{
    record(QStringLiteral("Quit"));
    // Set after record(), so a quit that was made to fail leaves the instance answering.
    m_quit = true;
}

RecordingSlideWord::RecordingSlideWord(std::shared_ptr<ImpressScript> script, int id)
    : m_script(std::move(script))
    , m_id(id)
{}

SlideWordApplicationFactory RecordingSlideWord::factory(std::shared_ptr<ImpressScript> script)
{
    return [script]() -> std::unique_ptr<SlideWordApplication> {
        // Word processors have their own counter, so the first one is #1 however many presentation
        // applications were started.
        const int id = script->wordsCreated + 1;
        script->calls << QStringLiteral("W.create#%1").arg(id);
        auto it = script->failures.find(QStringLiteral("W.create"));
        if (it != script->failures.end() && it->times != 0) {
            if (it->times > 0)
                --it->times;
            throw AutomationError(it->number, QStringLiteral("cannot create"));
        }
        script->wordsCreated = id;
        return std::make_unique<RecordingSlideWord>(script, id);
    };
}

void RecordingSlideWord::record(const QString& name, const QString& args)
{
    m_script->calls << QStringLiteral("W.%1(%2)#%3").arg(name, args).arg(m_id);
    if (m_quit)
        throw AutomationError(ErrServerUnavailable, QStringLiteral("The office application has been quit."));
    // The prefix is part of the failure name: a failure for "Quit" hits the presentation
    // application, one for "W.Quit" this class.
    auto it = m_script->failures.find(QStringLiteral("W.") + name);
    if (it != m_script->failures.end() && it->times != 0) {
        if (it->times > 0)
            --it->times;
        throw AutomationError(it->number, QStringLiteral("W.%1 failed").arg(name));
    }
}

QString RecordingSlideWord::name()
{
    record(QStringLiteral("Name"));
    return QStringLiteral("Fake Word");
}

void RecordingSlideWord::setDisplayAlerts(short level)
{
    record(QStringLiteral("DisplayAlerts"), QString::number(level));
}

void RecordingSlideWord::setVisible(bool on)
{
    record(QStringLiteral("Visible"), on ? QStringLiteral("T") : QStringLiteral("F"));
}

int RecordingSlideWord::documentsAdd()
{
    record(QStringLiteral("Add"));
    // Documents are numbered 1, 2, 3 per instance, and closing one does not free its number.
    return ++m_documents;
}

void RecordingSlideWord::setPageHeight(int document, double points)
{
    record(QStringLiteral("PageHeight"), QStringLiteral("%1,%2").arg(document).arg(points));
}

void RecordingSlideWord::setPageWidth(int document, double points)
{
    record(QStringLiteral("PageWidth"), QStringLiteral("%1,%2").arg(document).arg(points));
}

void RecordingSlideWord::selectionInsertBreak(int document, int breakType)
{
    record(QStringLiteral("Break"), QStringLiteral("%1,%2").arg(document).arg(breakType));
}

void RecordingSlideWord::selectionPastePicture(int document, const QString& pictureFile)
{
    QFile f(pictureFile);
    // Read before the call is logged, because the picture's content is part of the entry:
    // "W.Paste(1,slide 2)#1" shows which slide was pasted.
    const QByteArray what = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("nothing");
    record(QStringLiteral("Paste"), QStringLiteral("%1,%2").arg(document).arg(QString::fromUtf8(what)));
}

void RecordingSlideWord::selectionInsertParagraphAfter(int document)
{
    record(QStringLiteral("Paragraph"), QString::number(document));
}

void RecordingSlideWord::selectionInsertAfter(int document, const QString& text)
{
    record(QStringLiteral("Text"), QStringLiteral("%1,%2").arg(document).arg(text));
}

void RecordingSlideWord::documentSaveAs(int document, const QString& fileName, int fileFormat)
{
    record(QStringLiteral("SaveAs"), QStringLiteral("%1,%2,%3").arg(document).arg(fileName).arg(fileFormat));
    // Formats 0 to 24 are accepted. The call is already logged, so a test sees the refused number
    // too. No file is written.
    if (fileFormat < 0 || fileFormat > 24)
        throw AutomationError(ErrInvalidArgument,
                              QStringLiteral("The file format %1 is not supported.").arg(fileFormat));
}

void RecordingSlideWord::documentClose(int document, bool saveChanges)
{
    record(QStringLiteral("Close"), QStringLiteral("%1,%2").arg(document).arg(saveChanges ? "T" : "F"));
}

void RecordingSlideWord::quit(bool saveChanges)
{
    record(QStringLiteral("Quit"), saveChanges ? QStringLiteral("T") : QStringLiteral("F"));
    // As above, a failed quit does not get here, so the caller can ask again.
    m_quit = true;
}
