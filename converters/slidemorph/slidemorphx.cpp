// The presentation conversion control: tables, dispatch, application
// instances, shared services and the routes through the presentation
// application.
#include "converters/slidemorph/slidemorphx.h"

#include "converters/derivedname.h"

#include "platform/com/com.h"
#include "platform/core/folders.h"
#include "platform/core/readfiles.h"
#include "platform/core/runfiles.h"
#include "platform/core/safesave.h"
#include "platform/core/scratchfiles.h"
#include "platform/office/officeerrors.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <dlfcn.h>
#include <functional>

namespace slidemorph {

using platform::com::AutomationError;
using namespace platform::office;

namespace {

// Converts a presentation through a running presentation application, and for some types through a
// word processor as well. ConvertFile() maps the target type to a route; the route starts what it
// needs, opens the input, normalises the slide range, writes one file or one per slide, then
// closes and quits. The routes share the held applications, the slide range and the progress
// counter, and turn an automation error into a result code that is also raised as onerror.
// NormalizeSlideRange() needs an open presentation and must run before the first
// AdvanceProgress(), because it sets the step.
const QString kCrLf = QStringLiteral("\r\n");

// The file of one slide, its name readied to be replaced as a name.
QString derivedTarget(const QString& path)
{
    // A refusal becomes an exception, so the slide loop stops before this file is written and the
    // route's own handler picks the result code.
    if (!converters::releaseDerivedName(path))
        throw platform::com::AutomationError(ErrPathFileAccess, QStringLiteral("'%1' cannot be written.").arg(path));
    // Handing the path back lets a caller wrap the name inside the call that writes it.
    return path;
}

// A range that holds no slide after normalising.
constexpr int kErrSubscriptOutOfRange = 9;
// A file that is already open elsewhere.
constexpr int kErrFileAlreadyOpen = 55;
// The application's "cannot read this shape" failure, which ungrouping the
// shape mends.
constexpr int kErrUngroupNeeded = static_cast<int>(0x80048240u);
// How often one step is tried again after a failure that may pass.
constexpr int kMaxRetries = 3;

// One row of the type list that hosts page through with GetFileType().
struct FileTypeEntry
{
    // Plain Latin-1, since GetFileType() decodes it that way.
    const char* description;
    // The file type number that routeOf() and the extension tables work on; it is unrelated to the
    // row's position.
    int code;
};

// The order is part of the interface: hosts ask by position, counted from 1, so index 1 is type 6
// and index 24 is type 107. A row put in the middle would shift the index of every later one.
const FileTypeEntry kFileTypes[] = {
    {"RTF/DOC - Rich Text Format", 6},
    {"TXT-Text Format", 200},
    {"HTM-Single File Web Page", 12},
    {"HTML v3-Web Page", 13},
    {"HTML Dual-Web Page", 14},
    {"GIF-Graphics Interchange Format", 16},
    {"JPEG-File Interchange Format", 17},
    {"BMP-Bitmap Format", 19},
    {"TIF-Tag Image File Format", 21},
    {"WMF-Windows Metafile", 15},
    {"PNG-Portable Network Graphics Format", 18},
    {"PPS-PowerPoint Show", 7},
    {"PPT-Power Point File", 1},
    {"MHT-Web Archive", 20},
    {"PPT-PowerPoint 95", 2},
    {"POT-Design Template", 5},
    {"PowerPoint Far East", 10},
    {"PPT-PowerPoint v4", 3},
    {"PPT-PowerPoint v3", 4},
    {"EMF-Enhanced Windows Meta File", 100},
    {"DOC-Word Doc export", 101},
    {"HTML-Word export", 108},
    {"RTF-Word export, Rich Text Format", 106},
    {"Unicode Text", 107},
};
constexpr int kFileTypeCount = sizeof(kFileTypes) / sizeof(kFileTypes[0]);

// The folder this library was loaded from.
QString libraryFolder()
{
    // The address of this very function tells dladdr which loaded file it came from. When that
    // fails the answer is empty, and logFilePath() then goes on to the state folder.
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&libraryFolder), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
}

// Drops a held application that no longer answers, so that a new one is
// started: releasing it cleans up its process and folder.
template<typename Application> void dropIfGone(std::unique_ptr<Application>& app)
{
    if (!app)
        return;
    // Reading the name is only a probe: an empty answer or an exception both count as gone. The
    // pointer is null afterwards, which is what the Start methods test before they call the
    // factory.
    try {
        if (app->name().isEmpty())
            app.reset();
    } catch (const std::exception&) {
        app.reset();
    }
}

// Used where labels go into the shapes of a saved copy; shapeBlock() builds its own, which also
// carries the kind of shape.
QString slideLabel(int slide, int shape)
{
    return QStringLiteral("----- Slide(%1) Shape(%2) -----").arg(slide).arg(shape);
}

// Writes the text route's output: UTF-8, each item ended by the caller. The
// text is kept until the file is complete (or the conversion fails) and then
// written through the safe save, so a full disk leaves the earlier file
// whole.
class TextOutput
{
public:
    // Only checks and remembers the target. Nothing reaches the disk before commit(), so a
    // conversion that stops here has not touched an earlier file.
    void open(const QString& path)
    {
        // Text left from an earlier target is dropped first, so it cannot run into the new file.
        close();
        const QFileInfo target(path);
        // An existing file without write permission is refused now, before the slides are read,
        // instead of at the final save. ConvertToText() reports this error as SM_TARGET_READ_ONLY.
        if (!platform::safesave::isWritableTarget(path) || (target.exists() && !target.isWritable()))
            throw AutomationError(ErrPathFileAccess, QStringLiteral("Path/File access error: %1").arg(path));
        m_path = path;
        m_open = true;
    }
    void write(const QString& text) { m_text += text.toUtf8(); }
    // Puts the whole text in place.
    void commit()
    {
        // With no target there is nothing to save. This makes keepWritten() harmless when the
        // failure came before the first open() or after a finished commit().
        if (!m_open)
            return;
        // Path and text are copied out because close() clears both. Closing before the save also
        // means that a failed save is not tried a second time by keepWritten() in the route's
        // handler.
        const QString path = m_path;
        const QByteArray text = m_text;
        close();
        int failure = 0;
        if (!platform::safesave::saveWhole(path, text, nullptr, &failure)) {
            // A target that is also an input of the run keeps its own error number, so that the
            // route can answer SM_SAME_NAMES for it and not SM_TARGET_READ_ONLY.
            throw AutomationError(failure == platform::readfiles::kTargetIsInput ? int(ErrTargetIsInput)
                                                                                 : int(ErrPathFileAccess),
                                  QStringLiteral("Path/File access error: %1").arg(path));
        }
    }
    // A conversion that fails midway keeps the text read so far, written
    // the same way; a failure to write it changes nothing more.
    void keepWritten()
    {
        // Called from a handler that has already reported the real error; a second exception from
        // here would leave ConvertToText() without a result code.
        try {
            commit();
        } catch (const AutomationError&) {
        }
    }
    // Drops what was written; the earlier file stays.
    void close()
    {
        m_open = false;
        m_path.clear();
        m_text.clear();
    }
    bool isOpen() const { return m_open; }

private:
    QString m_path;
    // The whole output of one file, already in UTF-8; it grows in memory until commit() or
    // close().
    QByteArray m_text;
    bool m_open = false;
};

} // namespace

// Only the factories are stored. No application starts before a conversion or a version query
// calls one of them.
SlidemorphX::SlidemorphX(QObject* parent)
    : QObject(parent)
    , m_pptFactory(libreOfficeImpressFactory())
    , m_wordFactory(libreOfficeSlideWordFactory())
{}

SlidemorphX::~SlidemorphX()
{
    // A running application ends with the control: nothing else on this
    // platform would ever end its process. No event reaches a host here.
    blockSignals(true);
    // Clears the optimise-for-speed flag first; with that flag set, the Quit methods would leave
    // both applications running.
    UserControl_Terminate();
}

// Takes effect at the next start. An instance already held stays in use until it is quit or stops
// answering, and a version number already read is kept.
void SlidemorphX::setPowerPointFactory(ImpressApplicationFactory factory)
{
    m_pptFactory = std::move(factory);
}

void SlidemorphX::setWordFactory(SlideWordApplicationFactory factory)
{
    m_wordFactory = std::move(factory);
}

// --- Tables -----------------------------------------------------------------

QString SlidemorphX::errorText(int code)
{
    // A code without an entry, 0 included, gives an empty string. RaiseConversionError() falls
    // back on this table when it is given no text of its own.
    switch (code) {
    case -1: return QStringLiteral("Unable to open necessary QRM DLL");
    case -2: return QStringLiteral("Input file name not provided.");
    case -3: return QStringLiteral("Output file name not provided.");
    case -4: return QStringLiteral("AVAILABLE FOR USAGE IN GETERRRORSTRING()");
    case -5: return QStringLiteral("Input file not found. Please check the path");
    case -6: return QStringLiteral("Input and Output Filename are same");
    case -7: return QStringLiteral("Invalid Extension Number");
    case -8: return QStringLiteral("Invalid Extension Index");
    case -9:
        return QStringLiteral("Please ensure MS-Word and MS-Powerpoint are installed in the system before "
                              "performing this conversion.");
    case -10: return QStringLiteral("Conversion Failed. PowerPoint installed?");
    case -11: return QStringLiteral("Output path not found");
    case -12: return QStringLiteral("Unable to create PowerPoint application...is it installed?");
    case -13: return QStringLiteral("Unable to destroy PowerPoint application...");
    case -14: return QStringLiteral("Unable to Create Word application...is it installed?");
    case -15: return QStringLiteral("Unable to destroy Word application.");
    case -16: return QStringLiteral("Unable to convert to file type specified. PowerPoint version may not support it.");
    case -17:
        return QStringLiteral("PowerPoint can't export the slide(s) because no installed converter supports this "
                              "file type.");
    case -18: return QStringLiteral("Target file is read only.");
    default: return QString();
    }
}

// Decides which application call does the work. The tests run from the listed types to a
// catch-all, so the word-processor route gets 101 and 106 to 108, but also any number that no test
// names, such as 0 or 8.
Route SlidemorphX::routeOf(int t)
{
    if ((t >= 1 && t <= 7) || (t >= 10 && t <= 15) || t == 20)
        return Route::SaveAs;
    if ((t >= 16 && t <= 19) || t == 21 || t == 100)
        return Route::Export;
    if (t == 200)
        return Route::Text;
    return Route::Word;
}

// The extension comes without its dot and has three letters for every known type, which
// perSlideFileName() relies on when it cuts four characters. Several types share one: 1 to 4, 10
// and 11 all give ppt. An unknown type gives an empty string.
QString SlidemorphX::saveAsExtension(int t)
{
    switch (t) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 10:
    case 11: return QStringLiteral("ppt");
    case 5: return QStringLiteral("pot");
    case 6:
    case 106: return QStringLiteral("rtf");
    case 7: return QStringLiteral("pps");
    case 8: return QStringLiteral("ppa");
    case 12:
    case 13:
    case 14:
    case 108: return QStringLiteral("htm");
    case 15: return QStringLiteral("wmf");
    case 16: return QStringLiteral("gif");
    case 17: return QStringLiteral("jpg");
    case 18: return QStringLiteral("png");
    case 19: return QStringLiteral("bmp");
    case 20: return QStringLiteral("mht");
    case 21: return QStringLiteral("tif");
    case 100: return QStringLiteral("emf");
    case 101: return QStringLiteral("doc");
    case 107:
    case 200: return QStringLiteral("txt");
    default: return QString();
    }
}

// Serves two purposes: the filter name handed to slideExport(), and the extension of the per-slide
// files on the export and word-processor routes. Changing an entry therefore changes file names
// too.
QString SlidemorphX::exportFilterName(int t)
{
    switch (t) {
    case 15: return QStringLiteral("WMF");
    case 16: return QStringLiteral("GIF");
    case 17: return QStringLiteral("JPG");
    case 18: return QStringLiteral("PNG");
    case 19: return QStringLiteral("BMP");
    case 20: return QStringLiteral("MHT");
    case 21: return QStringLiteral("TIF");
    case 100: return QStringLiteral("EMF");
    case 101: return QStringLiteral("DOC");
    case 106: return QStringLiteral("RTF");
    case 107:
    case 200: return QStringLiteral("TXT");
    case 108: return QStringLiteral("HTM");
    default: return QString();
    }
}

QString SlidemorphX::perSlideFileName(Route route, const QString& outputFile, int t, int slide)
{
    const QString n = QString::number(slide);
    switch (route) {
    case Route::Text: return outputFile + QStringLiteral("Slide") + n + QStringLiteral(".txt");
    case Route::Export:
        return outputFile + QStringLiteral("Slide") + n + QLatin1Char('.') + exportFilterName(t).toUpper();
    case Route::SaveAs: {
        const QString ext = saveAsExtension(t);
        QString stem = outputFile.trimmed();
        // The host's own extension is taken off before the slide number goes on: /out/talk.ppt
        // loses its last four characters and slide 3 becomes /out/talkSlide3.ppt.
        if (stem.contains(QLatin1Char('.') + ext, Qt::CaseInsensitive))
            stem.chop(4);
        return stem + QStringLiteral("Slide") + n + QLatin1Char('.') + ext;
    }
    case Route::Word: {
        const QString filter = exportFilterName(t);
        QString stem = outputFile.trimmed();
        // The same cut, with an underscore before the slide part and the filter name as extension:
        // /out/talk.doc for type 101 and slide 3 becomes /out/talk_Slide3.DOC.
        if (stem.contains(filter, Qt::CaseInsensitive))
            stem.chop(4);
        return stem + QStringLiteral("_Slide") + n + QLatin1Char('.') + filter;
    }
    }
    return {};
}

// Also the highest index GetFileType() accepts. The variant holds a short, so a host that looks at
// its type sees a 16-bit integer.
QVariant SlidemorphX::lNumberOfFileTypes() const
{
    return QVariant::fromValue<short>(kFileTypeCount);
}

// False for 15 to 21 and for 100. Everything else answers True, a number outside the table
// included.
bool SlidemorphX::FileTypeSupportsSingleFileOutput(int& lFiletype)
{
    return !((lFiletype >= 15 && lFiletype <= 21) || lFiletype == 100);
}

int SlidemorphX::GetAllPossibleErrorsCount()
{
    return 17;
}

QString SlidemorphX::GetErrorString(QVariant& intErrorNumber)
{
    bool ok = false;
    // Anything that converts to an integer will do, so the text "-5" finds the same entry as the
    // number. A value that does not convert gives an empty string, not an error.
    const int code = intErrorNumber.toInt(&ok);
    return ok ? errorText(code) : QString();
}

bool SlidemorphX::GetFileType(int lExtindex, QString& sFileType, int& lFiletype)
{
    // An index outside the table answers False and leaves both as they were.
    if (lExtindex < 1 || lExtindex > kFileTypeCount)
        return false;
    // The index counts from 1 and the array from 0: index 2 reads row 1 and answers "TXT-Text
    // Format" with type 200.
    sFileType = QString::fromLatin1(kFileTypes[lExtindex - 1].description);
    lFiletype = kFileTypes[lExtindex - 1].code;
    return true;
}

QString SlidemorphX::LookUpSaveAsExtension(int& lFiletype, bool& bIncludeWildCard)
{
    const QString ext = saveAsExtension(lFiletype);
    // Type 1 gives ppt, or *.ppt with the wild card, ready for a file dialog's filter.
    return bIncludeWildCard ? QStringLiteral("*.") + ext : ext;
}

// --- Text of shapes -----------------------------------------------------------

QString SlidemorphX::groupText(const PresentationShape& shape)
{
    if (shape.type != ShapeGroup)
        return {};
    QString text;
    // Nested groups are flattened in item order by recursion. Each piece of text ends with its own
    // line end, so the result is either empty or already closed by CR LF.
    for (const PresentationShape& item : shape.groupItems) {
        if (item.type == ShapeGroup)
            text += groupText(item);
        else if (item.hasTextFrame && item.hasText)
            text += item.text + kCrLf;
    }
    return text;
}

// Builds one shape's entry for the single text file: an optional header line and the text below
// it. The text frame is tested first, so a shape that has text is never treated as a group or a
// table. A shape that yields nothing still gets its header when labels are on, with the kind left
// blank.
QString SlidemorphX::shapeBlock(const PresentationShape& shape, int slide, int shapeNumber, bool labels)
{
    QString kind;
    QString body;
    if (shape.hasTextFrame && shape.hasText) {
        body = shape.text + kCrLf;
        if (shape.type == ShapePlaceholder) {
            switch (shape.placeholderType) {
            case PlaceholderTitle:
            case PlaceholderCenterTitle: kind = QStringLiteral("** Title **"); break;
            case PlaceholderBody: kind = QStringLiteral("** Body **"); break;
            case PlaceholderSubtitle: kind = QStringLiteral("** SubTitle **"); break;
            default: kind = QStringLiteral("** Other Placeholder **"); break;
            }
        } else {
            kind = QStringLiteral("** TextBox **");
        }
    } else if (shape.type == ShapeGroup) {
        const QString text = groupText(shape);
        if (!text.isEmpty()) {
            kind = QStringLiteral("** Group **");
            // groupText() already ends with a line end, so this second one leaves an empty line
            // after the group.
            body = text + kCrLf;
        }
    } else if (shape.type == ShapeTable) {
        kind = QStringLiteral("** Table **");
        for (int r = 1; r <= shape.rows; ++r) {
            for (int c = 1; c <= shape.columns; ++c) {
                body += QStringLiteral("(%1,%2): ").arg(r).arg(c) + kCrLf;
                // Rows and columns count from 1, while the cells lie row by row from 0. In a table
                // of 4 columns, cell (2,3) is entry (2-1)*4 + (3-1) = 6. A missing entry reads as
                // an empty text, so the cell keeps its line.
                body += shape.cells.value((r - 1) * shape.columns + (c - 1)) + kCrLf;
            }
        }
    }
    QString block;
    if (labels)
        block = QStringLiteral("----- Slide(%1) Shape(%2) %3 -----").arg(slide).arg(shapeNumber).arg(kind) + kCrLf;
    return block + body;
}

QString SlidemorphX::TextFromGroupShape(QObject* oSh)
{
    // Late bound, as the members are named, so any object that answers
    // them will do.
    using platform::com::getProperty;
    // Null and anything that is not a group give an empty text, so a host can pass any shape.
    if (!oSh || getProperty(oSh, QStringLiteral("Type")).toInt() != ShapeGroup)
        return {};
    QString text;
    const QVariantList items = getProperty(oSh, QStringLiteral("GroupItems")).toList();
    for (const QVariant& v : items) {
        QObject* item = v.value<QObject*>();
        if (!item)
            continue;
        // Groups go through the recursion before the text frame is looked at, which gives the same
        // order of text as groupText().
        if (getProperty(item, QStringLiteral("Type")).toInt() == ShapeGroup) {
            text += TextFromGroupShape(item);
            continue;
        }
        if (!getProperty(item, QStringLiteral("HasTextFrame")).toBool())
            continue;
        // Each step down, from frame to range, may come back without an object; the item is then
        // left out without a line of its own.
        QObject* frame = getProperty(item, QStringLiteral("TextFrame")).value<QObject*>();
        if (!frame || !getProperty(frame, QStringLiteral("HasText")).toBool())
            continue;
        QObject* range = getProperty(frame, QStringLiteral("TextRange")).value<QObject*>();
        if (range)
            text += getProperty(range, QStringLiteral("Text")).toString() + kCrLf;
    }
    return text;
}

// --- Application instances ------------------------------------------------------

bool SlidemorphX::StartPowerPoint()
{
    // An instance kept from an earlier conversion may have died since, so it is probed before it
    // is used again. A failure to start comes as the factory's exception, not as a False result.
    dropIfGone(m_ppt);
    if (!m_ppt)
        m_ppt = m_pptFactory();
    return true;
}

bool SlidemorphX::QuitPowerPoint()
{
    // With optimise-for-speed on, the instance is kept for the next conversion and this counts as
    // success, as does having nothing to quit.
    if (m_optimizeForSpeed || !m_ppt)
        return true;
    try {
        m_ppt->quit();
        m_ppt.reset();
        return true;
    } catch (const std::exception&) {
        // The reference goes even when quitting failed; otherwise the next start would find the
        // same broken instance. The host gets its event from here, so callers only pass on the
        // result code.
        m_ppt.reset();
        RaiseConversionError(SM_CANNOT_DESTROY_PPT, QString());
        return false;
    }
}

bool SlidemorphX::StartWord()
{
    dropIfGone(m_word);
    if (!m_word) {
        // Held before it is configured: if one of the next two calls throws, QuitWord() still has
        // an instance to end. A kept instance is not configured again.
        m_word = m_wordFactory();
        m_word->setDisplayAlerts(0);
        m_word->setVisible(false);
    }
    return true;
}

bool SlidemorphX::QuitWord()
{
    if (m_optimizeForSpeed || !m_word)
        return true;
    try {
        m_word->quit(false);
        m_word.reset();
        return true;
    } catch (const std::exception&) {
        // Quitting gets a second try before the reference is dropped. The error is raised even if
        // that try succeeds.
        try {
            m_word->quit(false);
        } catch (const std::exception&) {
            // Gone either way once the reference is dropped.
        }
        m_word.reset();
        RaiseConversionError(SM_CANNOT_DESTROY_WORD, QString());
        return false;
    }
}

void SlidemorphX::UserControl_Terminate()
{
    // The flag stays off afterwards, so later conversions on this control quit their applications
    // each time.
    m_optimizeForSpeed = false;
    QuitPowerPoint();
    QuitWord();
}

double SlidemorphX::PowerPointVersion(QString& sPowerPointVersion)
{
    // Zero stands for not known yet. A successful reading is kept for the life of the control,
    // while a failed one leaves zero and is tried again at the next call.
    if (m_versionNumber == 0) {
        // An instance of its own, ended again right away: the held one is
        // neither used nor changed.
        std::unique_ptr<ImpressApplication> app;
        try {
            app = m_pptFactory();
            m_versionText = app->version();
            bool ok = false;
            // The version may be written with the system's decimal sign or with a point, so both
            // readings are tried. A text such as 7.4.2 is a number in neither: the caller then
            // gets the text together with 0.
            double number = QLocale::system().toDouble(m_versionText, &ok);
            if (!ok)
                number = QLocale::c().toDouble(m_versionText, &ok);
            if (ok)
                m_versionNumber = number;
        } catch (const std::exception&) {
        }
        // Also reached when reading the version threw, so the extra instance does not outlive the
        // call.
        if (app) {
            try {
                app->quit();
            } catch (const std::exception&) {
            }
        }
    }
    sPowerPointVersion = m_versionText;
    return m_versionNumber;
}

// --- Shared services -----------------------------------------------------------------

void SlidemorphX::SetPercentageComplete(float value)
{
    // Stored before the signal, so that a host reading the percentage in its handler sees the new
    // value.
    m_percentageComplete = value;
    Q_EMIT Progress();
}

void SlidemorphX::AdvanceProgress()
{
    // Steps are fractions: three slides advance by 33.33 each, and rounding may end just beside
    // 100. The cap stops an overshoot, and the routes that need an exact end set 100 themselves.
    SetPercentageComplete(m_percentageComplete + m_progressStep >= 100 ? 100.0f
                                                                       : m_percentageComplete + m_progressStep);
}

void SlidemorphX::RaiseConversionError(int code, const QString& text)
{
    // The text is kept before the event goes out, so the handler and later readers find the same
    // message. An empty text asks for the table's entry.
    m_errorString = text.isEmpty() ? errorText(code) : text;
    Q_EMIT onerror(code, m_errorString);
}

// Turns the host's range into one that fits the open presentation and writes it back to the
// members. With 10 slides, 0 to 0 becomes 1 to 10, 3 to 99 becomes 3 to 10, and 5 to 0 is swapped
// and becomes 1 to 5. The swap has to come first, since the later tests take the lower number as
// the start.
void SlidemorphX::NormalizeSlideRange(int presentation)
{
    if (m_startSlide > m_endSlide)
        std::swap(m_startSlide, m_endSlide);
    if (m_startSlide <= 0)
        m_startSlide = 1;
    const int n = m_ppt->slidesCount(presentation);
    if (m_endSlide > n || m_endSlide <= 0)
        m_endSlide = n;
    // A range that starts after the last slide would convert nothing and
    // still look like a success.
    if (m_startSlide > m_endSlide) {
        // 12 to 15 of 10 slides ends up here, as the end drops to 10. So does a presentation
        // without slides, which keeps the divisor below at 1 or more.
        throw AutomationError(
            kErrSubscriptOutOfRange,
            QStringLiteral("The slide range starts at slide %1, but the presentation has %2 slide(s).")
                .arg(m_startSlide)
                .arg(n));
    }
    // Percent per slide: slides 3 to 6 give 100 / 4 = 25.
    m_progressStep = 100.0f / static_cast<float>(m_endSlide - m_startSlide + 1);
}

int SlidemorphX::ValidateFileNames()
{
    // The checks form a chain and the first that fails decides the code, so an empty name is
    // reported as such and never looked up on disk.
    int code = SM_OK;
    if (m_inputFile.isEmpty())
        code = SM_NO_INPUT_NAME;
    else if (m_outputFile.isEmpty())
        code = SM_NO_OUTPUT_NAME;
    else if (!QFileInfo(m_inputFile).isFile())
        code = SM_INPUT_MISSING;
    else if (m_inputFile.toUpper() == m_outputFile.toUpper()
             || platform::safesave::isSameFile(m_inputFile, m_outputFile))
        code = SM_SAME_NAMES;
    else {
        const int slash = m_outputFile.lastIndexOf(QLatin1Char('/'));
        // A bare name such as out.ppt has no slash and counts as a missing path. The slash is kept
        // in the tested part, so that /out.ppt tests the root folder and not an empty string.
        if (slash < 0 || !QFileInfo(m_outputFile.left(slash + 1)).isDir())
            code = SM_OUTPUT_PATH_MISSING;
    }
    if (code != SM_OK)
        RaiseConversionError(code, QString());
    return code;
}

QString SlidemorphX::logFilePath() const
{
    // Three places in order: the file the host named, the folder of this library if it can be
    // written to, and last the user's state folder.
    if (!m_logFile.isEmpty())
        return m_logFile;
    const QString beside = libraryFolder();
    if (!beside.isEmpty() && QFileInfo(beside).isWritable())
        return QDir(beside).filePath(QStringLiteral("Slidemorph.log"));
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty())
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir(state).filePath(QStringLiteral("kestrane/Slidemorph.log"));
}

void SlidemorphX::AppendToLogFile(const QString& message)
{
    const QString path = logFilePath();
    // The state folder may not exist on a first run. Failures here and in the append below are
    // ignored, because a log line must not change the result of a conversion.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QLocale locale = QLocale::system();
    const QDateTime now = QDateTime::currentDateTime();
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // A long time format can end in the time zone, which a bare time does not have. Without the
    // letter t, "HH:mm:ss t" leaves a trailing space that trimmed() removes.
    timeFormat.remove(QLatin1Char('t'));
    const QString line = locale.toString(now.date(), QStringLiteral("dd-MMM-yyyy")) + QStringLiteral(", ")
                         + locale.toString(now.time(), timeFormat.trimmed()) + QStringLiteral(" : ") + message + kCrLf;
    // A line that does not fit (a full disk) is left out whole.
    platform::safesave::appendWhole(path, line.toUtf8());
}

void SlidemorphX::closeQuietly(int& presentation)
{
    if (presentation <= 0 || !m_ppt)
        return;
    const int p = presentation;
    // Set to 0 before the close, so that the caller's variable no longer names the presentation
    // even if closing throws, and a second call does nothing.
    presentation = 0;
    try {
        m_ppt->presentationClose(p);
    } catch (const std::exception&) {
    }
}

// --- Dispatch ------------------------------------------------------------------------

int SlidemorphX::ConvertFile()
{
    // The files this call reads are its run's: none of them is written over.
    const platform::readfiles::RunScope run;
    // No route writes over the presentation it reads, under any of its
    // names (the save-as route checks the names itself).
    if (routeOf(m_targetFileType) != Route::SaveAs && platform::safesave::isSameFile(m_inputFile, m_outputFile)) {
        RaiseConversionError(SM_SAME_NAMES, QString());
        return SM_SAME_NAMES;
    }
    // Only the save-as route runs ValidateFileNames(); the others leave a bad name to the open or
    // the save. All four raise their own events, so the result is passed on as it is.
    switch (routeOf(m_targetFileType)) {
    case Route::SaveAs: return ConvertBySaveAs();
    case Route::Export: return ExportSlideImages();
    case Route::Text: return ConvertToText();
    case Route::Word: return ConvertThroughWord();
    }
    return SM_CONVERSION_FAILED;
}

// --- Text route ------------------------------------------------------------------------

int SlidemorphX::ConvertToText()
{
    // 0 means that none is open. Slide and counter live outside the try block because the retry
    // below reads them to find the shape that failed.
    int presentation = 0;
    TextOutput out;
    int slide = 0;
    int counter = 0;
    // One step, tried again (a bounded number of times) after the failures
    // that the next try may mend.
    const auto step = [&](const std::function<void()>& fn) {
        // Attempts count from 0 and the limit is tested before another round, so a step runs at
        // most four times: once, and three more. The step starts again from its beginning, so each
        // one has to be small enough to repeat.
        for (int attempt = 0;; ++attempt) {
            try {
                fn();
                return;
            } catch (const AutomationError& e) {
                if (attempt >= kMaxRetries)
                    throw;
                if (e.number() == kErrFileAlreadyOpen) {
                    RaiseConversionError(SM_NO_OUTPUT_NAME, QString());
                    out.close();
                } else if (e.number() == kErrUngroupNeeded && presentation > 0 && slide > 0) {
                    try {
                        // A failure to ungroup is swallowed: the repeated step shows whether the
                        // shape can be read now. With counter still 0 no shape is meant, which is
                        // the case while the shapes are being counted.
                        m_ppt->ungroupShape(presentation, slide, counter);
                    } catch (const std::exception&) {
                    }
                } else {
                    throw;
                }
            }
        }
    };
    const bool labels = m_showSlideAndShapeNumber;

    try {
        StartPowerPoint();
        PresentationOpenArguments open;
        open.fileName = m_inputFile;
        open.readOnly = true;
        open.untitled = true;
        open.withWindow = false;
        // The variable is set only when the open succeeds; after a failure it is still 0 and the
        // handler has nothing to close.
        step([&] { presentation = m_ppt->presentationsOpen(open); });
        step([&] { NormalizeSlideRange(presentation); });
        SetPercentageComplete(0);

        if (!m_multiFileOutput) {
            step([&] { out.open(m_outputFile); });
            for (slide = m_startSlide; slide <= m_endSlide; ++slide) {
                // Slide text is left out only when both flags are set. Notes-only without
                // include-notes still writes the slides.
                if (!m_includeNotes || !m_notesOnly) {
                    int shapes = 0;
                    // Set back so that a failure while counting is not blamed on the last shape of
                    // the slide before.
                    counter = 0;
                    step([&] { shapes = m_ppt->shapesCount(presentation, slide); });
                    for (counter = 1; counter <= shapes; ++counter) {
                        PresentationShape shape;
                        // Read once and without the retry helper, unlike the notes and the
                        // per-slide files below. One unreadable shape costs its own text, not the
                        // conversion.
                        try {
                            shape = m_ppt->shape(presentation, slide, counter);
                        } catch (const std::exception&) {
                            // A shape that cannot be read still gets its
                            // header and an empty body.
                        }
                        // The extra line end sets entries apart with an empty line; with labels
                        // off, a shape without text leaves just that line.
                        step([&] { out.write(shapeBlock(shape, slide, counter, labels) + kCrLf); });
                    }
                }
                if (m_includeNotes) {
                    int shapes = 0;
                    counter = 0;
                    step([&] { shapes = m_ppt->notesShapesCount(presentation, slide); });
                    for (counter = 1; counter <= shapes; ++counter) {
                        // The notes page's own shape: an extra text box on
                        // it is read like the notes placeholder.
                        PresentationShape shape;
                        step([&] { shape = m_ppt->notesShape(presentation, slide, counter); });
                        // Pictures and the like on the notes page are passed over, but the counter
                        // runs on, so a label can read Notes(2) with no Notes(1) before it.
                        if (!shape.hasTextFrame)
                            continue;
                        if (labels) {
                            step([&] {
                                out.write(QStringLiteral("----- Slide(%1) Notes(%2) -----").arg(slide).arg(counter)
                                          + kCrLf);
                            });
                        }
                        step([&] { out.write(shape.text + kCrLf); });
                    }
                }
                AdvanceProgress();
            }
            // The single file is written here, in one go, after the last slide.
            step([&] { out.commit(); });
            SetPercentageComplete(100);
        } else {
            for (slide = m_startSlide; slide <= m_endSlide; ++slide) {
                // Each slide has its own open and commit. If slide 5 fails, the files of the
                // slides before it are already complete and stay.
                step([&] {
                    out.open(derivedTarget(perSlideFileName(Route::Text, m_outputFile, m_targetFileType, slide)));
                });
                int shapes = 0;
                counter = 0;
                step([&] { shapes = m_ppt->shapesCount(presentation, slide); });
                for (counter = 1; counter <= shapes; ++counter) {
                    PresentationShape shape;
                    step([&] { shape = m_ppt->shape(presentation, slide, counter); });
                    // Only shapes with a text frame count here; labels and notes are not written
                    // in this branch. A frame without text still gives an empty line.
                    if (shape.hasTextFrame)
                        step([&] { out.write((shape.hasText ? shape.text : QString()) + kCrLf); });
                }
                step([&] { out.commit(); });
                AdvanceProgress();
            }
            SetPercentageComplete(100);
        }
        step([&] {
            m_ppt->presentationClose(presentation);
            // Cleared inside the step, after the close. If closing throws, the number is still
            // there for the handler to try again.
            presentation = 0;
        });
        // The output is already in place here; an application that will not quit still makes the
        // call report an error.
        return QuitPowerPoint() ? SM_OK : SM_CANNOT_DESTROY_PPT;
    } catch (const AutomationError& e) {
        // Errors without a case keep this code. The text stays empty to get the table's message;
        // only the slide range error brings its own sentence, as it names the numbers.
        int code = SM_CONVERSION_FAILED;
        QString text;
        switch (e.number()) {
        case ErrCannotStart: code = SM_NOT_INSTALLED; break;
        case 48: code = SM_LIBRARY; break;
        case ErrPathFileAccess: code = SM_TARGET_READ_ONLY; break;
        case ErrTargetIsInput: code = SM_SAME_NAMES; break;
        case kErrSubscriptOutOfRange: text = e.description(); break;
        default: break;
        }
        RaiseConversionError(code, text);
        closeQuietly(presentation);
        // Must come after the error is raised and before the return, while out still holds the
        // text. What was read so far ends up in the target file.
        out.keepWritten();
        // The host sees only the mapped code, so the log keeps the application's own number and
        // words.
        if (QuitPowerPoint())
            AppendToLogFile(QString::number(e.number()) + QStringLiteral(" - ") + e.description());
        return code;
    }
}

// --- Save-as and export routes ------------------------------------------------------------

bool SlidemorphX::SavePresentationAs(int presentation, const QString& fileName, int fileType)
{
    // A refused save answers False, which the caller turns into SM_CANNOT_SAVE_AS. Only a target
    // that is an input of the run goes on as an exception, because it has a code of its own.
    try {
        PresentationSaveAsArguments args;
        args.fileName = fileName;
        args.fileFormat = fileType;
        args.embedTrueTypeFonts = false;
        m_ppt->presentationSaveAs(presentation, args);
        return true;
    } catch (const AutomationError& e) {
        if (e.number() == ErrTargetIsInput)
            throw; // the presentation itself, under another name
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

int SlidemorphX::ConvertBySaveAs()
{
    // Checked before the application starts, so a bad name costs no process. The event has already
    // been raised in there.
    const int invalid = ValidateFileNames();
    if (invalid != SM_OK)
        return invalid;

    // A save the application refused: -16 with the table's text.
    struct SaveFailed
    {};
    // Both numbers are 0 while nothing is open and are set back after each close, so the clean-up
    // at the end closes just what is left.
    int source = 0;
    int copy = 0;
    int code = SM_CONVERSION_FAILED;
    QString text;
    try {
        StartPowerPoint();
        PresentationOpenArguments open;
        open.fileName = m_inputFile;
        open.readOnly = false;
        open.untitled = false;
        open.withWindow = false;
        source = m_ppt->presentationsOpen(open);
        NormalizeSlideRange(source);
        SetPercentageComplete(0);
        // Taken from the source and used by copyOf() as well, since each fresh copy starts with
        // the same number of slides.
        const int n = m_ppt->slidesCount(source);

        // A copy of the source that keeps only the slides first..last, in
        // place of a new presentation the slides are pasted into: the
        // result is the same and the desktop clipboard is left alone.
        const auto copyOf = [&](int first, int last) {
            PresentationOpenArguments args = open;
            args.readOnly = false;
            args.untitled = true;
            const int p = m_ppt->presentationsOpen(args);
            // Slides go from the back to the front, so a deletion never moves one still to be
            // handled. Keeping 3 to 4 of 6 deletes 6 and 5, then 2 and 1.
            for (int i = n; i > last; --i)
                m_ppt->slideDelete(p, i);
            for (int i = first - 1; i >= 1; --i)
                m_ppt->slideDelete(p, i);
            return p;
        };

        // When the whole presentation goes to one file without labels, no copy is needed and the
        // source is saved directly. An SFT_MHT target takes this way whatever the range and the
        // flags say.
        if ((m_endSlide - m_startSlide + 1 == n && !m_showSlideAndShapeNumber && !m_multiFileOutput)
            || m_targetFileType == SFT_MHT) {
            if (!SavePresentationAs(source, m_outputFile, m_targetFileType)) {
                throw SaveFailed();
            }
            SetPercentageComplete(50);
            m_ppt->presentationClose(source);
            source = 0;
            SetPercentageComplete(100);
        } else if (!m_multiFileOutput) {
            copy = copyOf(m_startSlide, m_endSlide);
            for (int i = m_startSlide; i <= m_endSlide; ++i) {
                if (m_showSlideAndShapeNumber) {
                    // The copy starts at its own slide 1, but the label shows the number in the
                    // source: for a range from 5, slide 6 is slide 2 of the copy and is labelled
                    // Slide(6).
                    const int k = i - m_startSlide + 1;
                    const int shapes = m_ppt->shapesCount(copy, k);
                    for (int j = 1; j <= shapes; ++j) {
                        // Shapes without a text frame have no place for a label. The text goes
                        // into the copy, so the source is not changed.
                        if (m_ppt->shape(copy, k, j).hasTextFrame)
                            m_ppt->shapeInsertTextBefore(copy, k, j, slideLabel(i, j) + QLatin1Char('\n'));
                    }
                }
                AdvanceProgress();
            }
            if (!SavePresentationAs(copy, m_outputFile, m_targetFileType)) {
                throw SaveFailed();
            }
            m_ppt->presentationClose(copy);
            copy = 0;
            m_ppt->presentationClose(source);
            source = 0;
        } else {
            for (int i = m_startSlide; i <= m_endSlide; ++i) {
                // Each slide gets a fresh copy cut down to that slide, so every round opens the
                // presentation again and deletes all the others.
                copy = copyOf(i, i);
                AdvanceProgress();
                if (!SavePresentationAs(
                        copy, derivedTarget(perSlideFileName(Route::SaveAs, m_outputFile, m_targetFileType, i)),
                        m_targetFileType)) {
                    throw SaveFailed();
                }
                // Closed before the next round opens another, so there is never more than one copy
                // open beside the source.
                m_ppt->presentationClose(copy);
                copy = 0;
            }
            m_ppt->presentationClose(source);
            source = 0;
        }
        return QuitPowerPoint() ? SM_OK : SM_CANNOT_DESTROY_PPT;
    } catch (const SaveFailed&) {
        code = SM_CANNOT_SAVE_AS;
    } catch (const AutomationError& e) {
        // Other automation errors, the slide range error among them, keep SM_CONVERSION_FAILED and
        // bring their own description.
        if (e.number() == ErrTargetIsInput)
            code = SM_SAME_NAMES;
        else
            text = e.description();
    }
    RaiseConversionError(code, text);
    // Presentations left open would keep their files while the application
    // keeps running.
    closeQuietly(copy);
    closeQuietly(source);
    // The result is ignored so that the first error stays the answer; a failed quit raises a
    // second event.
    QuitPowerPoint();
    return code;
}

int SlidemorphX::ExportSlideImages()
{
    // A second opening of the input, needed only for a version that starts with 8; otherwise it
    // stays 0 and closing it does nothing.
    int first = 0;
    int presentation = 0;
    int slide = 0;
    // The same bounded retry as on the text route, at most four runs of one step.
    const auto step = [&](const std::function<void()>& fn) {
        for (int attempt = 0;; ++attempt) {
            try {
                fn();
                return;
            } catch (const AutomationError& e) {
                if (attempt >= kMaxRetries)
                    throw;
                if (e.number() == kErrFileAlreadyOpen) {
                    RaiseConversionError(SM_NO_OUTPUT_NAME, QString());
                } else if (e.number() == kErrUngroupNeeded && presentation > 0 && slide > 0) {
                    m_ppt->ungroupShape(presentation, slide, slide);
                } else {
                    throw;
                }
            }
        }
    };
    try {
        StartPowerPoint();
        const QString version = m_ppt->version();
        PresentationOpenArguments open;
        open.fileName = m_inputFile;
        // Version 8.0 takes this branch, 16.0 does not. The windowed presentation stays open
        // during the export, and the slides come from the windowless one opened below.
        if (version.startsWith(QLatin1Char('8'))) {
            open.readOnly = false;
            open.untitled = false;
            open.withWindow = true;
            first = m_ppt->presentationsOpen(open);
            open.readOnly = true;
            open.withWindow = false;
        } else {
            open.readOnly = true;
            open.untitled = true;
            open.withWindow = false;
        }
        presentation = m_ppt->presentationsOpen(open);
        NormalizeSlideRange(presentation);
        SetPercentageComplete(0);
        const QString filter = exportFilterName(m_targetFileType);
        for (slide = m_startSlide; slide <= m_endSlide; ++slide) {
            // Advanced before the export, so the percentage counts slides begun, not slides
            // finished.
            AdvanceProgress();
            // This route writes one file per slide whatever the multi-file flag says. The name is
            // made ready inside the step, so each new try does that again.
            step([&] {
                m_ppt->slideExport(
                    presentation, slide,
                    derivedTarget(perSlideFileName(Route::Export, m_outputFile, m_targetFileType, slide)), filter);
            });
        }
        SetPercentageComplete(100);
        m_ppt->presentationClose(presentation);
        presentation = 0;
        closeQuietly(first);
        return QuitPowerPoint() ? SM_OK : SM_CANNOT_DESTROY_PPT;
    } catch (const AutomationError& e) {
        // An error without a case, such as a slide file that cannot be written, stays
        // SM_CONVERSION_FAILED; its number and description go to the log below.
        int code = SM_CONVERSION_FAILED;
        QString text;
        switch (e.number()) {
        case ErrCannotStart: code = SM_NOT_INSTALLED; break;
        case 48: code = SM_LIBRARY; break;
        case ErrGeneralFailure: code = SM_CANNOT_EXPORT; break;
        case ErrTargetIsInput: code = SM_SAME_NAMES; break;
        case kErrSubscriptOutOfRange: text = e.description(); break;
        default: break;
        }
        RaiseConversionError(code, text);
        closeQuietly(presentation);
        closeQuietly(first);
        QuitPowerPoint();
        // Logged whether or not the application could be quit, unlike on the text route.
        AppendToLogFile(QString::number(e.number()) + QStringLiteral(" - ") + e.description());
        return code;
    }
}

// --- Word-processor route ------------------------------------------------------------------

int SlidemorphX::ConvertThroughWord()
{
    int presentation = 0;
    int document = 0;
    // The slide "clipboard": a picture file in a private folder of this
    // conversion.
    const QString privateTemp = platform::runFolder();
    // Made at the first pasted slide, so a notes-only conversion needs no folder. The folder is
    // deleted with this object, on success and on failure alike.
    std::unique_ptr<QTemporaryDir> clip;
    try {
        StartPowerPoint();
        StartWord();
        PresentationOpenArguments open;
        open.fileName = m_inputFile;
        open.readOnly = true;
        open.untitled = true;
        open.withWindow = false;
        presentation = m_ppt->presentationsOpen(open);
        NormalizeSlideRange(presentation);
        SetPercentageComplete(0);

        // The word processor's format number is the type less 100: 106 gives 6, 107 gives 7 and
        // 108 gives 8. SFT_WORD_DOC is the exception and gives 0.
        const int format = m_targetFileType == SFT_WORD_DOC ? 0 : m_targetFileType - 100;
        const SlideSize size = m_ppt->slideSize(presentation);
        const bool pasteSlides = !m_includeNotes || !m_notesOnly;
        const auto newDocument = [&] {
            // Kept in the outer variable at once, so that the handler can close the document if
            // setting the page size fails. The page gets the slide's size, for the picture to
            // fill.
            document = m_word->documentsAdd();
            m_word->setPageHeight(document, size.height);
            m_word->setPageWidth(document, size.width);
        };
        const auto pasteSlide = [&](int slide) {
            if (!clip) {
                if (privateTemp.isEmpty())
                    throw AutomationError(ErrPathFileAccess, QStringLiteral("No private temporary folder."));
                // The name is joined on directly, so the run folder's path has to end with a
                // slash. The six X are replaced to make the folder name unique.
                clip = std::make_unique<QTemporaryDir>(privateTemp + QStringLiteral("slidemorph-XXXXXX"));
                if (!clip->isValid())
                    throw AutomationError(ErrPathFileAccess, QStringLiteral("No private temporary folder."));
            }
            // One name serves every slide, so the order matters: export, paste, then remove before
            // the next slide comes.
            const QString picture = clip->filePath(QStringLiteral("slide.emf"));
            m_ppt->slideExport(presentation, slide, picture, QStringLiteral("EMF"));
            m_word->selectionPastePicture(document, picture);
            platform::scratch::removeFile(picture);
        };
        const auto typeNotes = [&](int slide) {
            // The notes page's own shapes, each with a text frame.
            const int shapes = m_ppt->notesShapesCount(presentation, slide);
            for (int j = 1; j <= shapes; ++j) {
                const PresentationShape shape = m_ppt->notesShape(presentation, slide, j);
                if (!shape.hasTextFrame)
                    continue;
                // The paragraph comes before the text, which sets each note apart from the slide
                // picture or the note above it.
                m_word->selectionInsertParagraphAfter(document);
                m_word->selectionInsertAfter(document, shape.text);
            }
        };

        if (!m_multiFileOutput) {
            newDocument();
            for (int i = m_startSlide; i <= m_endSlide; ++i) {
                if (pasteSlides) {
                    // The break goes between slides only, so the document does not begin with an
                    // empty page. Without pasted slides there are no breaks and the notes follow
                    // one another.
                    if (i > m_startSlide)
                        m_word->selectionInsertBreak(document, WordPageBreak);
                    pasteSlide(i);
                }
                if (m_includeNotes)
                    typeNotes(i);
                AdvanceProgress();
            }
            SetPercentageComplete(100);
            m_word->documentSaveAs(document, m_outputFile, format);
            m_word->documentClose(document, true);
            // Cleared once it is saved and closed, so a later failure does not make the handler
            // close it again.
            document = 0;
        } else {
            for (int i = m_startSlide; i <= m_endSlide; ++i) {
                // Every slide starts a document of its own, so the page size is set again each
                // time and no page break is needed.
                newDocument();
                if (pasteSlides)
                    pasteSlide(i);
                if (m_includeNotes)
                    typeNotes(i);
                m_word->documentSaveAs(
                    document, derivedTarget(perSlideFileName(Route::Word, m_outputFile, m_targetFileType, i)), format);
                m_word->documentClose(document, true);
                document = 0;
                AdvanceProgress();
            }
            SetPercentageComplete(100);
        }
        m_ppt->presentationClose(presentation);
        presentation = 0;
        if (!QuitPowerPoint())
            return SM_CANNOT_DESTROY_PPT;
        return QuitWord() ? SM_OK : SM_CANNOT_DESTROY_WORD;
    } catch (const AutomationError& e) {
        // As on the other routes, errors without a case keep this code, and only the slide range
        // error brings its own text.
        int code = SM_CONVERSION_FAILED;
        QString text;
        switch (e.number()) {
        case ErrCannotStart: code = SM_NOT_INSTALLED; break;
        case 48: code = SM_LIBRARY; break;
        case ErrTargetIsInput: code = SM_SAME_NAMES; break;
        case kErrSubscriptOutOfRange: text = e.description(); break;
        default: break;
        }
        RaiseConversionError(code, text);
        // The document was never saved: closing it must neither ask for a
        // name nor leave a file behind.
        if (document > 0 && m_word) {
            try {
                m_word->documentClose(document, false);
            } catch (const std::exception&) {
            }
        }
        closeQuietly(presentation);
        // A failed quit replaces the code that is returned, although the host has already had the
        // event for the first error.
        if (!QuitPowerPoint())
            code = SM_CANNOT_DESTROY_PPT;
        else if (!QuitWord())
            code = SM_CANNOT_DESTROY_WORD;
        return code;
    }
}

} // namespace slidemorph
