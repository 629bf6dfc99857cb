/*
 * Turns a source file into a temporary copy for the compare window to load. ConvertFileIfNecessary
 * first refuses files that should be text but are not, then lets routeOf pick one of six routes
 * from the file and the options, and runs the matching converter. A failure is worded for the user
 * by reportLoadFailure and sets the host's reload flags for both sides. The PDF route may try
 * twice, the second time with the other extraction method. The WarnIf methods ask the user
 * beforehand and can change the options, so their answers count only for conversions that come
 * after them.
 */
#include "kestrane/comparefiles/fileconversion.h"

#include "kestrane/common/globals.h"
#include "kestrane/common/modtranslate.h"
#include "kestrane/common/modutilityfile.h"
#include "kestrane/common/modutilityfilesystemobject.h"
#include "kestrane/common/modutilitystring.h"
#include "kestrane/comparefiles/comparefileshost.h"
#include "kestrane/comparefiles/windowsettings.h"
#include "kestrane/documents/clscomparefileoptions.h"
#include "kestrane/documents/componentconverters.h"
#include "kestrane/documents/documentconverters.h"
#include "kestrane/documents/filetypes.h"
#include "kestrane/widgets/frmpromptwithdisableoption.h"
#include "platform/core/textfile.h"
#include "platform/core/ui.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

namespace {

const QString kLf = QStringLiteral("\n");

// The technical line of a failed load, for the log file only: the user
// reads one sentence (FileConversion::reportLoadFailure).
void logLoadFailure(const QString& text, const QString& sFileName)
{
    LogMessage(QStringLiteral("LoadFileIntoEditor(): ") + Translate(text) + kLf + kLf + sFileName, gsLogFile, false);
}

// Both branches must list their fields in the same order, since the converter receives a bare list
// with no names.
QStringList sidePasswords(const clsCompareFileOptions& CFO, bool bIsOriginalFile)
{
    if (bIsOriginalFile)
        return {CFO.sDOCPassword_TO_Original.Data(), CFO.sDOCPassword_TOTW_Original.Data(),
                CFO.sDOCPasswordTemplate_TO_Original.Data(), CFO.sDOCPasswordTemplate_TOTW_Original.Data()};
    return {CFO.sDOCPassword_TO_Modified.Data(), CFO.sDOCPassword_TOTW_Modified.Data(),
            CFO.sDOCPasswordTemplate_TO_Modified.Data(), CFO.sDOCPasswordTemplate_TOTW_Modified.Data()};
}

// The user's choice of PDF method comes back on every way out of the
// fall-back, so a failure or an exception between the two attempts can
// never leave it inverted for the settings file to keep.
class RestoreOnExit
{
public:
    // Keeps a reference, so the guarded flag must outlive this object; the value restored is the
    // one found at construction.
    explicit RestoreOnExit(bool& value)
        : m_value(value)
        , m_saved(value)
    {}
    ~RestoreOnExit() { m_value = m_saved; }
    RestoreOnExit(const RestoreOnExit&) = delete;
    RestoreOnExit& operator=(const RestoreOnExit&) = delete;

private:
    bool& m_value;
    bool m_saved;
};

// Removes a scratch file on every way out.
class RemoveOnExit
{
public:
    explicit RemoveOnExit(QString path)
        : m_path(std::move(path))
    {}
    ~RemoveOnExit() { DeleteFileWithRetry(m_path, 0, 0); }
    RemoveOnExit(const RemoveOnExit&) = delete;
    RemoveOnExit& operator=(const RemoveOnExit&) = delete;

private:
    QString m_path;
};

bool defaultPdfNotice(QWidget* parent, const QString& sFileName)
{
    // A wait cursor set earlier would stay over the dialog. The arrow is pushed on Qt's cursor
    // stack and popped afterwards, and only when there was an override, so pushes and pops stay
    // equal.
    const bool hadOverride = QApplication::overrideCursor() != nullptr;
    if (hadOverride)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    frmPromptWithDisableOption dlg(parent);
    dlg.setWindowTitle(Translate(QStringLiteral("Conversion Failed")));
    dlg.lblNotification->setText(
        Translate(QStringLiteral("Could not load the PDF file: ")) + FileNameOfPath(sFileName)
        + Translate(QStringLiteral(", we will try an alternate approach and try again ('Quick Extraction' vs. "
                                   "'Robust Extraction'). See 'Compare Options'\\PDF for more details.")));
    dlg.cmdCancel->hide();
    dlg.exec();
    if (hadOverride)
        QApplication::restoreOverrideCursor();
    return dlg.bClickedCheckBox;
}

} // namespace

FileConversion::FileConversion(CompareFilesHost& host, WindowSettings& settings, DocumentConverters& converters)
    : m_host(host)
    , m_settings(settings)
    , m_converters(converters)
{
    // The PDF and presentation routes read the window's options when they
    // run.
    if (auto* components = dynamic_cast<ComponentConverters*>(&converters)) {
        // The lambdas hold this object's pointer, so the converters must not run them after it is
        // gone. They build the options at each call, which lets a change of settings reach the
        // next conversion.
        components->pdfOptions = [this] { return documents::PdfOptions(m_settings); };
        components->presentationOptions = [this] { return documents::PresentationOptions(m_settings); };
    }
}

qint32 FileConversion::lFileType(const QString& sFileName)
{
    const clsCompareFileOptions* o = m_host.options();
    // The leading :: picks the global function; without it the name would mean this member. With
    // no options, formatting counts as kept.
    return ::lFileType(sFileName, o && o->bRemoveFormatting,
                       [this](const QString& f) { return m_converters.IsFileUnicode(f); });
}

// The first match wins, so the order of the tests matters: a file reaches the Unicode check only
// if no office or PDF rule claimed it. An .rtf file goes to the word processor when formatting is
// removed and otherwise falls to the later tests; an .html file does the same by whether its
// source is compared.
FileConversion::Route FileConversion::routeOf(const QString& sFileName, const clsCompareFileOptions& CFO)
{
    const QString sExt = fileExtension(sFileName);
    if (extensionContainsAny(sExt, {"CSV", "XLS"}) || bIsOpenDocumentSpreadsheet(sFileName))
        return Route::Spreadsheet;
    if ((CFO.bRemoveFormatting && extensionContainsAny(sExt, {"RTF"}))
        || (!CFO.bHTMLCompareSource && extensionContainsAny(sExt, {"JHTM", "XHTM", "XML", "PHP", "HTML", "HTM"}))
        || extensionContainsAny(sExt, {"BK", "TMP", "DOT", "REG", "WPD", "WPS", "MCW", "ANS", "ASC", "DOC"})
        || bIsOpenDocumentText(sFileName))
        return Route::WordProcessor;
    if (extensionContainsAny(sExt, {"PDF"}))
        return Route::Pdf;
    if (extensionContainsAny(sExt, {"PPT"}) || bIsOpenDocumentPresentation(sFileName))
        return Route::Presentation;
    if (bIsFileText(sFileName) && m_converters.IsFileUnicode(sFileName))
        return Route::UnicodeText;
    return Route::Copy;
}

bool FileConversion::copiesAsItStands(const QString& sFileName, const clsCompareFileOptions& CFO)
{
    return routeOf(sFileName, CFO) == Route::Copy;
}

bool FileConversion::takenAsText(const QString& sFileName, const clsCompareFileOptions& CFO)
{
    if (bIsFileText(sFileName))
        return true;
    // Markup whose source is compared and rich text are read as they stand.
    return routeOf(sFileName, CFO) == Route::Copy
           && extensionContainsAny(fileExtension(sFileName), {"HTM", "XML", "PHP", "RTF"});
}

bool FileConversion::refusedAsNotText(const QString& sFileName, const clsCompareFileOptions& CFO)
{
    if (!takenAsText(sFileName, CFO))
        return false;
    // An empty reason means the content passed as text. Otherwise the failure is logged, reported
    // and flagged here, so the caller only has to stop.
    const QString why = platform::textfile::notTextReason(sFileName);
    if (why.isEmpty())
        return false;
    logLoadFailure(QStringLiteral("Unable to copy file."), sFileName);
    reportLoadFailure(sFileName, Translate(why), QString());
    m_host.setBothReloadFlags();
    return true;
}

// Every return of false has already reported the failure and set both reload flags, so a caller
// needs no message of its own.
bool FileConversion::ConvertFileIfNecessary(const QString& sFileName, const QString& File_cnvt,
                                            clsCompareFileOptions& CFO, bool bIsOriginalFile)
{
    if (refusedAsNotText(sFileName, CFO))
        return false;
    const QStringList passwords = sidePasswords(CFO, bIsOriginalFile);
    bool ok = false;
    switch (routeOf(sFileName, CFO)) {
    case Route::Spreadsheet:
        ok = m_converters.bPrepareExcelFileForComparing(sFileName, File_cnvt, CFO, bIsOriginalFile,
                                                        fileExtension(sFileName));
        if (!ok)
            reportLoadFailure(sFileName, m_converters.failureReason(),
                              Translate(QStringLiteral("%1 could not be read as a spreadsheet.")));
        break;
    case Route::WordProcessor:
        ok = m_converters.ConverterWordDoc(sFileName, File_cnvt, CFO.bRemoveFormatting ? 2 : 6, passwords);
        if (!ok)
            reportWordFailure(sFileName);
        break;
    // convertPdf reports its own failure, since it knows whether the file was a PDF at all.
    case Route::Pdf: ok = convertPdf(sFileName, File_cnvt, CFO, passwords); break;
    case Route::Presentation:
        ok = m_converters.bPreparePowerPointFileForComparing(sFileName, File_cnvt, CFO, bIsOriginalFile);
        if (!ok)
            reportLoadFailure(sFileName, m_converters.failureReason(),
                              Translate(QStringLiteral("%1 could not be read as a presentation.")));
        break;
    case Route::UnicodeText:
        // UTF-16 text is decoded here; no office application is needed.
        ok = m_converters.ConvertUnicodeText(sFileName, File_cnvt);
        if (!ok) {
            logLoadFailure(QStringLiteral("Unable to convert Word file."), sFileName);
            reportLoadFailure(sFileName, QString(), QString());
        }
        break;
    case Route::Copy: {
        short err = 0;
        ok = CopyFileSafe(sFileName, File_cnvt, err);
        if (!ok) {
            logLoadFailure(QStringLiteral("Unable to copy file."), sFileName);
            reportLoadFailure(sFileName, QString(), QString());
        }
        break;
    }
    }
    if (!ok)
        m_host.setBothReloadFlags();
    return ok;
}

void FileConversion::reportLoadFailure(const QString& sFileName, const QString& reason, const QString& withoutReason)
{
    // Final full stops are cut because the sentence adds its own: "File is damaged.." becomes
    // "File is damaged". A reason made only of dots ends up empty and counts as no reason.
    QString why = reason.trimmed();
    while (why.endsWith(QLatin1Char('.')))
        why.chop(1);
    QString text;
    // Three wordings in order of preference: with the reason, then the caller's own sentence, then
    // the bare one. The two-argument arg() fills both places in one pass, so a %2 inside a file
    // name stays as it is.
    if (!why.isEmpty())
        text = Translate(QStringLiteral("%1 could not be read: %2.")).arg(sFileName, why);
    else if (!withoutReason.isEmpty())
        text = withoutReason.arg(sFileName);
    else
        text = Translate(QStringLiteral("%1 could not be read.")).arg(sFileName);
    // A batch run tells it on standard error and in its log; a window in a
    // box, where boxes are shown.
    if (gbBatchMode) {
        LogDetail(text);
        return;
    }
    LogMessage(text, gsLogFile, false);
    if (!gbShowMessageBoxes)
        return;
    platform::ui::message(text, QStringLiteral("Kestrane"), platform::ui::Icon::Warning, platform::ui::Buttons::Ok,
                          platform::ui::Answer::Ok, m_host.window);
}

// Serves both the word-processor route and the removal of formatting in pdfAttempt. The reason
// comes from wordFailureReason, not from the failureReason that the other converters use.
void FileConversion::reportWordFailure(const QString& sFileName)
{
    logLoadFailure(QStringLiteral("Unable to convert Word file."), sFileName);
    reportLoadFailure(
        sFileName, m_converters.wordFailureReason(),
        Translate(QStringLiteral("%1 could not be read; check that it opens in LibreOffice, then compare again.")));
}

// Runs one method, chosen by bDoQuickTextExtraction at the moment of the call; convertPdf flips
// that flag between two calls to get the other one. Extracted text needs no more work, while RTF
// gets a second pass when formatting is to be removed.
bool FileConversion::pdfAttempt(const QString& sFileName, const QString& File_cnvt, clsCompareFileOptions& CFO,
                                const QStringList& passwords)
{
    if (m_settings.bDoQuickTextExtraction)
        return m_converters.ConverterPDFToTxt(sFileName, File_cnvt);
    if (!m_converters.ConverterPDFToRTF(sFileName, File_cnvt))
        return false;
    if (CFO.bRemoveFormatting) {
        // The second pass writes beside the copy, so copy.rtf gives copy.rtf2, and does not write
        // into the file it is reading.
        const QString stripped = File_cnvt + QStringLiteral("2");
        RemoveOnExit scratch(stripped);
        if (m_converters.ConverterWordDoc(File_cnvt, stripped, 2, passwords)) {
            // The old copy goes first to free its name for the stripped one. After the move the
            // guard finds nothing left at the scratch path.
            DeleteFileWithRetry(File_cnvt);
            MoveFile(stripped, File_cnvt);
        } else {
            reportWordFailure(sFileName);
        }
    }
    return true;
}

bool FileConversion::convertPdf(const QString& sFileName, const QString& File_cnvt, clsCompareFileOptions& CFO,
                                const QStringList& passwords)
{
    // Must stand before the flag is flipped below, as it saves the value it finds. With quick
    // extraction off, the attempts run as RTF and then as text, and the flag ends off again.
    RestoreOnExit restore(m_settings.bDoQuickTextExtraction);
    if (pdfAttempt(sFileName, File_cnvt, CFO, passwords))
        return true;
    // A file that is no PDF at all fails the other method as well: the
    // notice would only put a second box before the failure's.
    const bool isPdf = platform::textfile::looksLikePdf(sFileName);
    // Shown only for a real PDF outside batch mode, and until the user ticks its box.
    // showPdfFallbackNotice, when set, replaces the dialog, and its answer is stored the same way.
    if (isPdf && !gbBatchMode && !m_settings.bWarnedAboutSwitchingPDFConversionMethods) {
        m_settings.bWarnedAboutSwitchingPDFConversionMethods =
            showPdfFallbackNotice ? showPdfFallbackNotice(sFileName) : defaultPdfNotice(m_host.window, sFileName);
    }
    m_settings.bDoQuickTextExtraction = !m_settings.bDoQuickTextExtraction;
    if (pdfAttempt(sFileName, File_cnvt, CFO, passwords))
        return true;
    // The two methods write their reasons to the log file only; the user
    // reads one sentence.
    logLoadFailure(QStringLiteral("Unable to convert PDF file."), sFileName);
    reportLoadFailure(sFileName,
                      isPdf ? m_converters.failureReason() : Translate(QStringLiteral("it is not a PDF document")),
                      Translate(QStringLiteral("%1 could not be read as a PDF document.")));
    return false;
}

// On Yes the option is set before the panel is refreshed, so that the panel can pick up the new
// value, and the confirmation comes last. Returns whether the user agreed; the WarnIf callers do
// not use the answer.
bool FileConversion::askToRemoveFormatting(const QString& question)
{
    const auto answer = platform::ui::message(Translate(question), Translate(QStringLiteral("Compare")),
                                              platform::ui::Icon::Information, platform::ui::Buttons::YesNo,
                                              platform::ui::Answer::No, m_host.window);
    if (answer != platform::ui::Answer::Yes)
        return false;
    if (clsCompareFileOptions* o = m_host.options())
        o->bRemoveFormatting = true;
    if (RefreshCompareOptionsGUI)
        RefreshCompareOptionsGUI();
    platform::ui::message(Translate(QStringLiteral("Your compare options have been updated")),
                          Translate(QStringLiteral("Compare Options Updated")), platform::ui::Icon::Information,
                          platform::ui::Buttons::Ok, platform::ui::Answer::Ok, m_host.window);
    return true;
}

void FileConversion::WarnIfPPTAndRetainingFormatting(const QString& sFileOrig, const QString& sFileMod)
{
    const clsCompareFileOptions* o = m_host.options();
    if (gbBatchMode || (o && o->bRemoveFormatting) || m_settings.bWarnedAboutPPTAlready)
        return;
    // Sought anywhere in the name without regard to case, so talk.pptx matches as well as
    // TALK.PPT.
    if (!sFileOrig.contains(QLatin1String(".PPT"), Qt::CaseInsensitive)
        && !sFileMod.contains(QLatin1String(".PPT"), Qt::CaseInsensitive))
        return;
    askToRemoveFormatting(QStringLiteral(
        "When comparing PPT, it is best to remove formatting and do a textual compare.  Remove formatting?"));
    // Set after either answer, so a No is not followed by the same question; files that are not
    // presentations return earlier and leave it open.
    m_settings.bWarnedAboutPPTAlready = true;
}

void FileConversion::WarnIfHTMLAndRetainingFormatting(const QString& sFileOrig, const QString& sFileMod)
{
    const clsCompareFileOptions* o = m_host.options();
    // Either option makes the question pointless: the source is compared as it stands, or the
    // formatting is already to be removed.
    if (gbBatchMode || m_settings.bWarnedAboutHTMLAlready || (o && (o->bHTMLCompareSource || o->bRemoveFormatting)))
        return;
    auto markup = [](const QString& f) {
        return f.contains(QLatin1String(".HTM"), Qt::CaseInsensitive)
               || f.contains(QLatin1String(".XML"), Qt::CaseInsensitive);
    };
    if (!markup(sFileOrig) && !markup(sFileMod))
        return;
    askToRemoveFormatting(QStringLiteral(
        "When comparing HTML/XML, it is best to remove formatting and do a textual compare.  Remove formatting?"));
    m_settings.bWarnedAboutHTMLAlready = true;
}

void FileConversion::WarnIfXLSAndWordWrapIsTrue(const QString& sFileOrig, const QString& sFileMod)
{
    // The wordWrap callback is tested before it is called; without one the wrap state is unknown
    // and nothing is asked.
    if (gbBatchMode || m_settings.bWarnedAboutXLSWordWrapAlready || !m_host.wordWrap || !m_host.wordWrap())
        return;
    if (!sFileOrig.contains(QLatin1String(".XLS"), Qt::CaseInsensitive)
        && !sFileMod.contains(QLatin1String(".XLS"), Qt::CaseInsensitive))
        return;
    const auto answer = platform::ui::message(
        Translate(QStringLiteral(
            "When comparing XLS, it is best to turn the 'Word Wrap' view option off.  Turn of 'Word Wrap'?")),
        Translate(QStringLiteral("Compare")), platform::ui::Icon::Information, platform::ui::Buttons::YesNo,
        platform::ui::Answer::No, m_host.window);
    if (answer == platform::ui::Answer::Yes) {
        if (m_host.SetWordWrap)
            m_host.SetWordWrap(false);
        const QString title = Translate(QStringLiteral("View Options Updated"));
        platform::ui::message(Translate(QStringLiteral("Your view options have been updated")), title,
                              platform::ui::Icon::Information, platform::ui::Buttons::Ok, platform::ui::Answer::Ok,
                              m_host.window);
        platform::ui::message(Translate(QStringLiteral("You can restore 'Word Wrap' from the 'View' menu.")), title,
                              platform::ui::Icon::Information, platform::ui::Buttons::Ok, platform::ui::Answer::Ok,
                              m_host.window);
    }
    // Reached after Yes and No alike. The early returns above leave the flag alone, so a later XLS
    // file with word wrap on can still bring up the question.
    m_settings.bWarnedAboutXLSWordWrapAlready = true;
}
