// Report creation of the compare-files window.
#include "kestrane/comparefiles/createreport.h"

#include "kestrane/common/globals.h"
#include "kestrane/common/modstartnewbrowser.h"
#include "kestrane/common/modtranslate.h"
#include "kestrane/common/modutilityfile.h"
#include "kestrane/common/modutilitystring.h"
#include "kestrane/comparefiles/comparefilesloading.h"
#include "kestrane/comparefiles/frmcomparefiles.h"
#include "kestrane/comparefiles/windowsettings.h"
#include "kestrane/documents/clscomparefileoptions.h"
#include "matchloom/control/cmatchloomctrl.h"
#include "platform/core/commandline.h"
#include "platform/core/folders.h"
#include "platform/core/launcher.h"
#include "platform/core/readfiles.h"
#include "platform/core/runfiles.h"
#include "platform/core/safesave.h"
#include "platform/core/tempnames.h"
#include "platform/core/ui.h"
#include "platform/ui/busycursor.h"
#include "platform/ui/richedit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <QPushButton>

#include <cerrno>
#include <unistd.h>

namespace {

// The folder of a file when the folder is there but cannot be written (a
// program folder under /usr), else the empty text.
QString unwritableFolderOf(const QString& file)
{
    const QString folder = QFileInfo(file).absolutePath();
    return QFileInfo(folder).isDir() && ::access(QFile::encodeName(folder).constData(), W_OK) != 0 ? folder : QString();
}

void setStatus(frmCompareFiles& window, const char* text)
{
    window.setPanelText(3, Translate(QString::fromLatin1(text)));
    QCoreApplication::processEvents();
}

// Puts the whole of source, with its formatting, at the end of the scratch
// box. A section whose text does not end with a paragraph break gets one,
// so the next section's heading starts a line of its own.
void appendSection(RichEdit* scratch, RichEdit* source, bool wholeView)
{
    if (wholeView) {
        source->SelectAll();
    } else {
        source->setSelStart(0);
        source->setSelLength(source->textLength());
    }
    const QString rtf = source->SelRTF();
    const bool endsWithBreak = wholeView || source->Text().endsWith(QLatin1String("\r\n"));
    source->setSelLength(0);
    if (source->textLength() == 0)
        return;
    scratch->setSelStart(scratch->textLength());
    scratch->setSelRTF(rtf);
    if (!endsWithBreak) {
        scratch->setSelStart(scratch->textLength());
        scratch->setSelText(QStringLiteral("\r\n"));
    }
    scratch->setSelStart(scratch->textLength());
}

qint32 createDocumentReport(frmCompareFiles& window, const QString& sReportFile)
{
    const WindowSettings& settings = reportSettings(window);
    RichEdit* scratch = window.rtbScratch;
    window.crtbScratch.Clear();
    if (settings.bReportDOC_ShowAllInOneDifferenceViewer)
        appendSection(scratch, window.rtbAIODiff, true);
    if (settings.bReportDOC_Additions)
        appendSection(scratch, window.rtbAdditions, false);
    if (settings.bReportDOC_ShowDeletions)
        appendSection(scratch, window.rtbDeletions, false);
    if (settings.bReportDOC_ShowChanges)
        appendSection(scratch, window.rtbChanges, false);
    return scratch->SaveFile(sReportFile, RichEdit::rtfRTF) == 0 ? 0 : kReportNotSaved;
}

QString engineErrorText(qint32 result, const QString& sReportFile)
{
    switch (result) {
    case -1: return Translate(QStringLiteral("Compare was aborted, no report can be generated"));
    case -2:
        return Translate(
            QStringLiteral("Compare is in progress, no report can be generated until compare is complete"));
    case -3: return Translate(QStringLiteral("Unable to load master file for comparison"));
    case -4: return Translate(QStringLiteral("Unable to load source file for comparison"));
    case -5: {
        // A folder that is there but cannot be written needs another hint
        // than a missing one.
        const QString unwritable = ReportNotWrittenReason(sReportFile);
        const QString hint =
            !unwritable.isEmpty()
                ? unwritable
                : Translate(QStringLiteral("Check to make sure path exists in the 'Report Options' tab"));
        return Translate(QStringLiteral("Unable to create target file")) + QStringLiteral(": ") + sReportFile
               + QStringLiteral("\r\n\r\n") + hint;
    }
    default: return QString();
    }
}

// Result of the engine when the report file could not be written.
constexpr qint32 kEngineTargetNotWritten = -5;

qint32 createEngineReport(frmCompareFiles& window, const QString& sReportFile, qint32 Report_Format,
                          qint32 Report_Style, bool quietWhenNotWritten)
{
    matchloom::CMatchloomCtrl* engine = window.MLQMacroDiff;
    if (gbBatchMode && !gsReportTitle.isEmpty())
        engine->SetReportFileTitle(gsReportTitle);
    qint32 result = 0;
    // A pass that did not run would leave the engine's previous difference
    // list in place: a report of it would describe other documents. The
    // pass of the comparison on show is used as it is while neither the
    // documents nor the options changed since.
    if (!window.ParagraphPassCurrent() && !window.RunParagraphCompare()) {
        result = -1;
    } else {
        // The engine's input files hold the window's texts as UTF-8 in
        // every user language, so the report never declares Shift_JIS:
        // its lines would not be in it.
        engine->SetReportDoubleWideCharset(false);
        result = engine->FileCompareCreateReport(sReportFile, Report_Format, Report_Style);
        if (result >= 0)
            return 0;
    }
    const QString text = engineErrorText(result, sReportFile);
    if (!text.isEmpty() && !(quietWhenNotWritten && result == kEngineTargetNotWritten))
        LogMessage(text, gsLogFile, gbShowMessageBoxes);
    return result;
}

// The report of CreateReport; a report file the engine could not write is
// not logged when the caller tries another file first.
qint32 createReport(frmCompareFiles& window, const QString& sReportFile, qint32 Report_Format, qint32 Report_Style,
                    bool quietWhenNotWritten)
{
    platform::BusyCursor busy;
    // The report reads the window's two documents: whatever name reaches
    // one of them, the safe save refuses to write the report over it.
    const platform::readfiles::RunScope reading;
    if (window.CFO) {
        for (const QString& document : {window.CFO->sFileOriginal.Data(), window.CFO->sFileModified.Data()}) {
            if (!document.isEmpty())
                platform::readfiles::record(QFile::encodeName(platform::reachablePath(document)).constData());
        }
    }
    if (Report_Format == 4)
        return createDocumentReport(window, sReportFile);
    return createEngineReport(window, sReportFile, Report_Format, Report_Style, quietWhenNotWritten);
}

// Why a report could not be written where it was asked for.
QString whyNotSaved(const frmCompareFiles& window, const QString& sFileName)
{
    if (window.CFO) {
        for (const QString& document : {window.CFO->sFileOriginal.Data(), window.CFO->sFileModified.Data()}) {
            if (!document.isEmpty() && platform::safesave::isSameFile(sFileName, platform::reachablePath(document)))
                return Translate(QStringLiteral("It is one of the compared documents."));
        }
    }
    const QString folder = QFileInfo(sFileName).absolutePath();
    if (!QFileInfo(folder).isDir())
        return Translate(QStringLiteral("The folder does not exist")) + QStringLiteral(": ") + folder;
    const QString unwritable = ReportNotWrittenReason(sFileName);
    if (!unwritable.isEmpty())
        return unwritable;
    return Translate(QStringLiteral("The file may already be open in another program."));
}

// A report that could not be written where asked goes to a temporary file
// of its own, with the format's ending, and the user is told where and why:
// it outlives the run. sFileName then names it. The result of the attempt
// (0 when the report was written).
qint32 reportToTemporaryFile(frmCompareFiles& window, QString& sFileName, qint32 Report_Format, qint32 Report_Style)
{
    static const char* const endings[] = {".htm", ".txt", ".csv", ".DOC"};
    // Outside the run's own folder, which goes when the run ends.
    const QString temporary = platform::createTempFile(
        QStringLiteral("KS_"), QLatin1String(endings[qBound(1, Report_Format, 4) - 1]), platform::tempFolder());
    const qint32 result =
        temporary.isEmpty() ? kReportNotSaved : createReport(window, temporary, Report_Format, Report_Style, true);
    if (result != 0) {
        if (!temporary.isEmpty())
            DeleteFileWithRetry(temporary, 1, 0);
        return result;
    }
    platform::keepTempFile(temporary);
    platform::ui::message(Translate(QStringLiteral("Unable to save report")) + QStringLiteral(": ") + sFileName
                              + QStringLiteral("\r\n") + whyNotSaved(window, sFileName) + QStringLiteral("\r\n\r\n")
                              + Translate(QStringLiteral("The report was written to")) + QStringLiteral(": ")
                              + temporary,
                          Translate(QStringLiteral("Report Creation Error")), platform::ui::Icon::Information,
                          platform::ui::Buttons::Ok, platform::ui::Answer::Ok, &window);
    sFileName = temporary;
    return 0;
}

// An HTML, text or comma-separated report of CreateReportGUI: one the
// engine cannot write where asked (a compared document, a folder that is
// missing or read-only) goes to a temporary file; only when that fails too
// is the engine's message given.
qint32 engineReportGUI(frmCompareFiles& window, QString& sFileName, qint32 Report_Format, qint32 Report_Style)
{
    const qint32 result = createReport(window, sFileName, Report_Format, Report_Style, true);
    if (result != kEngineTargetNotWritten || reportToTemporaryFile(window, sFileName, Report_Format, Report_Style) == 0)
        return result == kEngineTargetNotWritten ? 0 : result;
    LogMessage(engineErrorText(result, sFileName), gsLogFile, gbShowMessageBoxes);
    return result;
}

} // namespace

WindowSettings& reportSettings(frmCompareFiles& window)
{
    return window.loading()->settings;
}

qint32 CreateReport(frmCompareFiles& window, const QString& sReportFile, qint32 Report_Format, qint32 Report_Style)
{
    return createReport(window, sReportFile, Report_Format, Report_Style, false);
}

QString ReportNotWrittenReason(const QString& sReportFile)
{
    const int failure = platform::safesave::lastFailure();
    if (failure == ENOSPC || failure == EDQUOT || failure == platform::readfiles::kTargetIsInput)
        return platform::safesave::failureText(failure);
    const QString folder = unwritableFolderOf(sReportFile);
    return folder.isEmpty() ? QString()
                            : Translate(QStringLiteral("The folder is not writable")) + QStringLiteral(": ") + folder;
}

bool LaunchReport(const QString& sReportFile, qint32 Report_Format, QString* reason)
{
    // The program is handed a whole path: a relative name that begins with
    // "-" would be read as one of its options.
    const QString file = QFileInfo(sReportFile).absoluteFilePath();
    switch (Report_Format) {
    case 1: return OpenUrlInNewBrowser(file) || platform::openFile(file, reason);
    case 2: return platform::openInTextEditor(file, reason);
    case 3:
    case 4: return platform::openFile(file, reason);
    default: return false;
    }
}

qint32 CreateReportGUI(frmCompareFiles& window, bool bLaunch, QString& sFileName)
{
    platform::BusyCursor busy;
    setStatus(window, "Creating Report");
    const WindowSettings& settings = reportSettings(window);

    if (settings.rbDefaultReport == 4 && window.cmdChangeViewFormat->property("Tag").toString() == QLatin1String("1")
        && !window.bViewFreshAIO) {
        // The first click shows and rebuilds the All In One view, the second
        // returns to Side By Side.
        window.cmdChangeViewFormat->click();
        window.cmdChangeViewFormat->click();
    }

    matchloom::CMatchloomCtrl* engine = window.MLQMacroDiff;
    engine->SetReportFileMaster(window.cbSelectOriginal->currentText());
    engine->SetReportFileSource(window.cbSelectModified->currentText());
    engine->SetReportHTMLHighDetail(settings.bReportHTMLShowHighDetailSummary);

    qint32 result = 0;
    switch (settings.rbDefaultReport) {
    case 1: {
        engine->SetReportFileTitle(settings.sReportTitleHTML);
        if (!settings.sReportMasterTitleHTML.isEmpty())
            engine->SetReportFileMaster(settings.sReportMasterTitleHTML);
        if (!settings.sReportSourceTitleHTML.isEmpty())
            engine->SetReportFileSource(settings.sReportSourceTitleHTML);
        if (sFileName.isEmpty())
            sFileName = settings.sDefaultReportHTM;
        result = engineReportGUI(window, sFileName, 1, settings.lReportStyle == 1 ? 1 : 2);
        break;
    }
    case 2:
        if (sFileName.isEmpty())
            sFileName = settings.sDefaultReportTXT;
        result = engineReportGUI(window, sFileName, 2, 0);
        break;
    case 3:
        if (sFileName.isEmpty())
            sFileName = settings.sDefaultReportCSV;
        result = engineReportGUI(window, sFileName, 3, 0);
        break;
    case 4: {
        if (sFileName.isEmpty())
            sFileName = settings.sDefaultReportDOC;
        result = CreateReport(window, sFileName, 4, 0);
        if (result != kReportNotSaved)
            break;
        // A compared document, a folder that is missing or read-only, or
        // another program holding the file: the report goes to a file of
        // its own, and the caller learns its name.
        result = reportToTemporaryFile(window, sFileName, 4, 0);
        if (result == 0)
            break;
        platform::ui::message(Translate(QStringLiteral("Unable to save report")) + QStringLiteral(": ")
                                  + settings.sDefaultReportDOC + QStringLiteral("\r\n\r\n")
                                  + Translate(QStringLiteral(
                                      "The file may already be open (sharing violation), use a temporary file name?")),
                              Translate(QStringLiteral("Report Creation Error")), platform::ui::Icon::Critical,
                              platform::ui::Buttons::Ok, platform::ui::Answer::Ok, &window);
        break;
    }
    default: break;
    }

    if (result == 0 && settings.rbDefaultReport >= 1 && settings.rbDefaultReport <= 4) {
        setStatus(window, "Launching Report");
        QString reason;
        if (bLaunch && !LaunchReport(sFileName, settings.rbDefaultReport, &reason))
            TellNotOpened(QFileInfo(sFileName).absoluteFilePath(), &window, reason);
    }
    setStatus(window, "Ready");
    return result;
}
