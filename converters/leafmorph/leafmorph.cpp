// The PDF conversion control: properties, the conversion through the PDF
// text-extraction library, and the About box.
#include "converters/leafmorph/leafmorph.h"

#include "converters/leafmorph/leafmorphnumbers.h"
#include "platform/com/com.h"
#include "platform/core/folders.h"
#include "platform/core/readfiles.h"
#include "platform/core/ui.h"

#include <QApplication>
#include <QMessageBox>

namespace leafmorph {

using platform::com::AutomationError;

namespace {

// In the order of the interface; the conversion hands them to the library
// in the order of kSetterOrder.
const LayoutValueInfo kLayoutValues[LayoutValueCount] = {
    {"tsWordMinSpaceWidth", "SetwordMinSpaceWidth", 0.15, "0.15"},
    {"tsWordMaxSpaceWidth", "SetwordMaxSpaceWidth", 2.0, "2"},
    {"tsWordDefMinSpaceWidth", "SetwordDefMinSpaceWidth", 0.09, "0.09"},
    {"tsWordDefMaxSpaceWidth", "SetwordDefMaxSpaceWidth", 1.5, "1.5"},
    {"tsSetDupMaxDeltaX", "SetdupMaxDeltaX", 0.0, "0.0"},
    {"tsSetDupMaxDeltaY", "SetdupMaxDeltaY", 0.4, "0.4"},
    {"tsLineOverlapSlack", "SetlineOverlapSlack", 0.3, "0.3"},
    {"tsLineMaxBaselineDelta", "SetlineMaxBaselineDelta", 0.1, "0.1"},
    {"tsLineMaxFontSizeRatio", "SetlineMaxFontSizeRatio", 1.4, "1.4"},
    {"tsLineMinDeltaX", "SetlineMinDeltaX", -0.5, "-0.5"},
    {"tsLineMinSubscriptOverlap", "SetlineMinSubscriptOverlap", 0.3, "0.3"},
    {"tsLineMinSuperscriptOverlap", "SetlineMinSuperscriptOverlap", 0.3, "0.3"},
    {"tsLineMinSuperscriptFontSizeRatio", "SetlineMinSuperscriptFontSizeRatio", 0.4, "0.4"},
    {"tsLineMaxSuperscriptFontSizeRatio", "SetlineMaxSuperscriptFontSizeRatio", 1.01, "1.01"},
    {"tsLineMinSubscriptFontSizeRatio", "SetlineMinSubscriptFontSizeRatio", 0.4, "0.4"},
    {"tsLineMaxSubscriptFontSizeRatio", "SetlineMaxSubscriptFontSizeRatio", 1.01, "1.01"},
    {"tsLineMaxSubscriptDeltaX", "SetlineMaxSubscriptDeltaX", 0.2, "0.2"},
    {"tsLineMaxSuperscriptDeltaX", "SetlineMaxSuperscriptDeltaX", 0.2, "0.2"},
    {"tsBlockMaxSpacing", "SetblkMaxSpacing", 2.0, "2"},
    {"tsBlockMaxFontSizeRatio", "SetblkMaxFontSizeRatio", 1.3, "1.3"},
    {"tsBlockkOverlapSlack", "SetblkOverlapSlack", 0.5, "0.5"},
    {"tsFlowMaxDeltaY", "SetflowMaxDeltaY", 1.0, "1"},
};

// The order in which a conversion calls the layout setters.
const LayoutValue kSetterOrder[LayoutValueCount] = {
    TsLineMaxSubscriptDeltaX,
    TsLineMaxSuperscriptDeltaX,
    TsBlockMaxSpacing,
    TsFlowMaxDeltaY,
    TsBlockkOverlapSlack,
    TsBlockMaxFontSizeRatio,
    TsLineMaxSubscriptFontSizeRatio,
    TsLineMinSubscriptFontSizeRatio,
    TsLineMaxSuperscriptFontSizeRatio,
    TsLineMinSuperscriptFontSizeRatio,
    TsLineMinSuperscriptOverlap,
    TsLineMinSubscriptOverlap,
    TsLineMinDeltaX,
    TsLineMaxFontSizeRatio,
    TsLineMaxBaselineDelta,
    TsLineOverlapSlack,
    TsSetDupMaxDeltaY,
    TsSetDupMaxDeltaX,
    TsWordDefMaxSpaceWidth,
    TsWordDefMinSpaceWidth,
    TsWordMaxSpaceWidth,
    TsWordMinSpaceWidth,
};

// Closes a document the library opened when a library call fails
// half-way (a missing export), so the error leaves nothing open.
class HandleGuard
{
public:
    HandleGuard(QrmPdfApi& library, int32_t& handle)
        : m_library(library)
        , m_handle(handle)
    {}
    ~HandleGuard()
    {
        if (m_armed && m_handle != 0) {
            try {
                m_library.ClosePDF(&m_handle);
            } catch (...) {
            }
        }
    }
    void release() { m_armed = false; }

private:
    QrmPdfApi& m_library;
    int32_t& m_handle;
    bool m_armed = true;
};

int openResultToCode(int result)
{
    switch (result) {
    case 1: return LM_OPEN_INVALID;
    case 2: return LM_OPEN_CATALOG;
    case 3: return LM_OPEN_DAMAGED;
    case 4: return LM_OPEN_PASSWORD;
    case 5: return LM_OPEN_PERMISSION;
    default: return LM_OPEN_INVALID; // no meaning here: reported as a file that could not be opened
    }
}

} // namespace

const LayoutValueInfo& layoutValueInfo(LayoutValue value)
{
    return kLayoutValues[value];
}

QString errorText(int code, const QString& inputFile)
{
    switch (code) {
    case LM_OPEN_INVALID:
        return QStringLiteral("Leafmorph\\OpenPDF: File is invalid or could not open") + QLatin1Char('\n')
               + QStringLiteral("  ") + inputFile;
    case LM_OPEN_CATALOG: return QStringLiteral("Leafmorph\\OpenPDF: Couldn't read the page catalog");
    case LM_OPEN_DAMAGED: return QStringLiteral("Leafmorph\\OpenPDF: PDF File is damaged");
    case LM_OPEN_PASSWORD:
        return QStringLiteral("Leafmorph\\OpenPDF: File is encrypted and password was incorrect or not supplied");
    case LM_OPEN_PERMISSION: return QStringLiteral("Leafmorph\\OpenPDF: User does not have permission to read");
    case LM_INVALID_ARGUMENTS: return QStringLiteral("Leafmorph: Invalid arguments");
    case LM_CONVERT_FAILED: return QStringLiteral("Leafmorph: Failed to convert");
    default: return QString();
    }
}

Leafmorph::Leafmorph(QObject* parent)
    : QObject(parent)
    , m_library(qrmPdfLibrary())
{
    InitProperties();
}

Leafmorph::~Leafmorph()
{
    // A destructor must not throw: a settings file that cannot be written
    // is left as it was.
    try {
        writeLocation();
        SaveSettingsUser();
    } catch (...) {
    }
}

void Leafmorph::setLibrary(std::shared_ptr<QrmPdfApi> library)
{
    m_library = std::move(library);
}

QString Leafmorph::defaultSettingsFile()
{
    const QString folder = platform::systemFolder();
    if (folder.isEmpty())
        return QString();
    return platform::joinPath(folder, QStringLiteral("Leafmorph.INI"));
}

void Leafmorph::InitProperties()
{
    m_inputFile = QStringLiteral(" ");
    m_outputFile = QStringLiteral(" ");
    m_ignoreProtect = true;
    m_passwordUser = QStringLiteral(" ");
    m_passwordOwner = QStringLiteral(" ");
    m_pageBreakString.clear();
    m_firstPage = 0;
    m_lastPage = 0;
    m_errorString = QStringLiteral(" ");
    m_targetFileType = PDF_TARGET_TEXT;
    m_stateFileUser = defaultSettingsFile();
    m_logFileEnable = false;
    RestoreDefaultTextSettings();
}

void Leafmorph::ReadProperties(const QVariantMap&)
{
    readLocation();
    LoadSettingsUser();
}

void Leafmorph::WriteProperties(QVariantMap&)
{
    writeLocation();
    SaveSettingsUser();
}

void Leafmorph::RestoreDefaultTextSettings()
{
    for (int i = 0; i < LayoutValueCount; ++i)
        m_ts[i] = kLayoutValues[i].defaultValue;
}

namespace {

Leafmorph::DialogHandler& convertDialog()
{
    static Leafmorph::DialogHandler handler;
    return handler;
}

Leafmorph::DialogHandler& advancedDialog()
{
    static Leafmorph::DialogHandler handler;
    return handler;
}

} // namespace

void Leafmorph::setDialogHandlers(DialogHandler convert, DialogHandler advanced)
{
    convertDialog() = std::move(convert);
    advancedDialog() = std::move(advanced);
}

namespace {

// The dialogs belong to interactive hosts; a batch or headless run (or a
// host without a widget application) never gets a window it cannot close.
bool windowsCanShow()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) && !platform::ui::isNonInteractive();
}

} // namespace

void Leafmorph::ShowConvertPDFDialog()
{
    if (!windowsCanShow())
        return;
    if (const DialogHandler handler = convertDialog())
        handler(*this);
}

void Leafmorph::ShowConvertPDFAdvancedDialog()
{
    if (!windowsCanShow())
        return;
    if (const DialogHandler handler = advancedDialog())
        handler(*this);
}

void Leafmorph::ShowAbout()
{
    if (!windowsCanShow())
        return;
    QMessageBox::about(nullptr, QStringLiteral("About Leafmorph"),
                       QStringLiteral("Leafmorph\nPDF to text and HTML conversion control\nVersion 1.0"));
}

QString Leafmorph::IgnoreProtect() const
{
    return m_ignoreProtect ? QStringLiteral("True") : QStringLiteral("False");
}

void Leafmorph::setIgnoreProtect(const QString& v)
{
    bool value = false;
    if (!textToBoolean(v, &value))
        throw AutomationError(platform::com::ErrTypeMismatch, QStringLiteral("Type mismatch"));
    m_ignoreProtect = value;
}

void Leafmorph::setPageBreakString(const QString& sPageBreakString)
{
    m_pageBreakString = sPageBreakString;
    m_library->SetPageBreakString(m_pageBreakString);
}

void Leafmorph::setLogFileEnable(bool bLogOn)
{
    m_logFileEnable = bLogOn;
    m_library->SetErrQuiet(0);
}

int Leafmorph::fail(int code, const QString& text)
{
    m_errorString = text;
    Q_EMIT OnError(code, m_errorString);
    return code;
}

int Leafmorph::ConvertPDFToFile()
{
    // The files this call reads are its run's: none of them is written over.
    const platform::readfiles::RunScope run;
    QrmPdfApi& lib = *m_library;
    int32_t handle = 0;
    HandleGuard guard(lib, handle);

    // 1. Open; the result is acted on after the layout values are set.
    const int ignoreProtect = m_ignoreProtect ? -1 : 0;
    int opened = lib.OpenPDF(m_inputFile, ignoreProtect, m_passwordUser, m_passwordOwner, &handle);
    // A document whose user password is empty opens for everyone: the
    // given password failing, the empty one is tried before giving up
    // (the owner's permissions are checked as for any open).
    if (opened == 4 && !m_passwordUser.isEmpty())
        opened = lib.OpenPDF(m_inputFile, ignoreProtect, QString(), m_passwordOwner, &handle);

    // 2. The layout values and the page-break text, whatever the open gave:
    // they are the library's values for the whole process.
    for (LayoutValue v : kSetterOrder)
        lib.SetLayoutValue(kLayoutValues[v].setter, m_ts[v]);
    lib.SetPageBreakString(m_pageBreakString);

    // 3. Not opened.
    if (opened != 0) {
        const int code = openResultToCode(opened);
        fail(code, errorText(code, m_inputFile));
        guard.release();
        lib.ClosePDF(&handle);
        return code;
    }

    // 4. The page range against the page count.
    const int pages = lib.GetNumPages(&handle);
    if (m_lastPage > pages || m_firstPage < 0) {
        m_errorString = errorText(LM_INVALID_ARGUMENTS, m_inputFile);
        guard.release();
        lib.ClosePDF(&handle);
        Q_EMIT OnError(LM_INVALID_ARGUMENTS, m_errorString);
        return LM_INVALID_ARGUMENTS;
    }

    // 5. Convert by type; 6. the result. A target that is the PDF itself,
    // under any of its names, is not written (the safe save refuses it).
    int converted = 0;
    if (m_targetFileType == PDF_TARGET_TEXT)
        converted = lib.ConvertPDFToTextFile(m_firstPage, m_lastPage, &handle, m_outputFile);
    else if (m_targetFileType == PDF_TARGET_HTML)
        converted = lib.ConvertPDFToHTMLFile(m_firstPage, m_lastPage, &handle, m_outputFile);
    const int result = converted != 0 ? LM_OK : fail(LM_CONVERT_FAILED, errorText(LM_CONVERT_FAILED, m_inputFile));

    // 7. Close.
    guard.release();
    lib.ClosePDF(&handle);
    return result;
}

} // namespace leafmorph
