/*
 * Carries the settings of one compare-files window between the INI file and the members here, the
 * host's window and editors, the options panel and the option record. Reader and Writer turn
 * values into text and back, bound to one file and to the section named by sDescription, which
 * therefore has to be set first. ReadIniFile fills the members and pushes many of them straight
 * into the host and panel; SaveIniFile collects them again, preferring the live state of the
 * controls. Key names and section choices are repeated in both methods, so a change in one needs
 * the same change in the other.
 */
#include "kestrane/comparefiles/windowsettings.h"

#include "kestrane/common/clsmru.h"
#include "kestrane/common/globals.h"
#include "kestrane/common/modutilitystring.h"
#include "kestrane/comparefiles/clsrtbdocument.h"
#include "kestrane/comparefiles/comparefileshost.h"
#include "kestrane/comparefiles/compareoptionspanel.h"
#include "kestrane/documents/clscomparefileoptions.h"
#include "kestrane/documents/settingsio.h"
#include "kestrane/widgets/modutilityform.h"
#include "platform/core/folders.h"
#include "platform/core/ini.h"
#include "platform/core/twips.h"
#include "platform/ui/busycursor.h"
#include "platform/ui/richedit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QMdiSubWindow>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using comparefiles::settingsio::readValue;
using comparefiles::settingsio::writeValue;

// Section of the keys that do not belong to one window: a save by any window replaces them for the
// next window that reads.
const QString kFrmMain = QStringLiteral("frmMain");
// Passed as the default when the ratio is read, so getting this text back means the key is
// missing.
const QString kRatioUnset = QStringLiteral("12345");
// The same idea for the font size. It comes back for a missing key and also for text that is no
// usable number, because readWholeNumber falls back to the default it is given.
constexpr qint32 kFontSizeUnset = -123;
const QString kFontNameUnset = QStringLiteral("NotInitialized");
constexpr double kDefaultRatio = 0.35;

// Fixed words, the same in every locale, which readTrueRule and readFalseRule compare with.
QString boolText(bool b)
{
    return b ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

QString numberText(double d)
{
    // Uses the decimal sign of the user's locale, so 0.35 is written as 0,35 where that is a
    // comma. Group separators are taken out, which leaves 1234.5 without a mark after the
    // thousands.
    return QLocale().toString(d, 'g', 15).remove(QLocale().groupSeparator());
}

// The widget whose place the settings keep: the MDI frame around the
// window when there is one.
QWidget* placedWidget(QWidget* window)
{
    if (!window)
        return nullptr;
    // Inside an MDI area it is the frame that has a position and a window state; moving the inner
    // widget would not move it.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        return sub;
    return window;
}

// One reader bound to the file and the window's section.
struct Reader
{
    QString file;
    QString section;

    // An empty sec stands for the window's own section; only the shared keys pass another one.
    QString text(const QString& key, const QString& def, const QString& sec = QString()) const
    {
        return readValue(file, sec.isEmpty() ? section : sec, key, def);
    }
    // The default travels as text through the same rule as a stored value. It counts only when the
    // key is missing: a stored "yes" reads as false even if def is true.
    bool trueRule(const QString& key, bool def, const QString& sec = QString()) const
    {
        return WindowSettings::readTrueRule(text(key, boolText(def), sec));
    }
    // The opposite leaning: a stored "yes", or any other text but FALSE, reads as true.
    bool falseRule(const QString& key, bool def) const
    {
        return WindowSettings::readFalseRule(text(key, boolText(def)));
    }
    // The default serves twice, as the text for a missing key and as the result for text that does
    // not parse.
    qint32 whole(const QString& key, qint32 def, const QString& sec = QString()) const
    {
        return WindowSettings::readWholeNumber(text(key, QString::number(def), sec), def);
    }
    QString password(const QString& key) const
    {
        return comparefiles::settingsio::unprotectValue(text(key, QString()));
    }
};

// Counterpart of Reader, with the same rule for sec; it writes the forms that Reader's methods
// decode.
struct Writer
{
    QString file;
    QString section;

    void text(const QString& key, const QString& value, const QString& sec = QString()) const
    {
        writeValue(file, sec.isEmpty() ? section : sec, key, value);
    }
    void boolean(const QString& key, bool value, const QString& sec = QString()) const
    {
        text(key, boolText(value), sec);
    }
    void whole(const QString& key, qint32 value, const QString& sec = QString()) const
    {
        text(key, QString::number(value), sec);
    }
    void password(const QString& key, const QString& value) const
    {
        // An empty password is stored as empty text and does not go through protectValue.
        text(key, value.isEmpty() ? QString() : comparefiles::settingsio::protectValue(value));
    }
};

// Start-up names the settings file; a window made before that (tests,
// tools) uses the program's own.
QString settingsFile()
{
    // Asked anew at each read and save, so a change of gsIniFile in between sends the save to the
    // new file.
    return gsIniFile.isEmpty() ? platform::kestraneIniPath() : gsIniFile;
}

QString reportDefault(const QString& name)
{
    return platform::joinPath(platform::programDataFolder(), name);
}

} // namespace

// The report paths depend on a folder known only at run time, so they are set here and not beside
// the members. They also remain in force after a read without bLoadFormState, which does not touch
// them.
WindowSettings::WindowSettings()
    : sDefaultReportDOC(reportDefault(QStringLiteral("KestraneReport.DOC")))
    , sDefaultReportTXT(reportDefault(QStringLiteral("KestraneReport.TXT")))
    , sDefaultReportCSV(reportDefault(QStringLiteral("KestraneReport.CSV")))
    , sDefaultReportHTM(reportDefault(QStringLiteral("KestraneReport.HTM")))
{}

// Defined here because the header only declares clsMRU, and a unique_ptr needs the complete type
// to delete its object.
WindowSettings::~WindowSettings() = default;

// Letter case does not matter but blanks do: "true" is true, while " TRUE" and empty text are
// false.
bool WindowSettings::readTrueRule(const QString& text)
{
    return text.toUpper() == QLatin1String("TRUE");
}

// Not the mirror image of readTrueRule: empty or unknown text gives true here and false there, so
// the rule chosen for a key decides what damaged text means.
bool WindowSettings::readFalseRule(const QString& text)
{
    return text.toUpper() != QLatin1String("FALSE");
}

// Tries the user's locale first and then the C locale, so that a number with a decimal point can
// still be read where the locale uses a comma.
qint32 WindowSettings::readWholeNumber(const QString& text, qint32 def)
{
    bool ok = false;
    const QString t = text.trimmed();
    double d = QLocale().toDouble(t, &ok);
    if (!ok)
        d = QLocale::c().toDouble(t, &ok);
    // A NaN has to be stopped here: every ordered comparison with it is false, so it would pass
    // the range test below and reach a conversion that is undefined for it.
    if (!ok || !std::isfinite(d))
        return def;
    // For example, 2.5 gives 2 and 3.5 gives 4.
    const double r = std::nearbyint(d); // halves to even in the default rounding mode
    // Tested after rounding, so 2147483647.4 is still accepted as 2147483647, while 2147483647.5
    // rounds to 2147483648 and gives def.
    if (r < double(std::numeric_limits<qint32>::min()) || r > double(std::numeric_limits<qint32>::max()))
        return def;
    return qint32(r);
}

// With bLoadFormState false only the warnings, word wrap, scroll type, option record and
// conversion settings are read; the place, margins, report, font and recent lists are left alone.
// The panel may be null, and so may the host's callbacks that are tested before use.
void WindowSettings::ReadIniFile(CompareFilesHost& host, CompareOptionsPanel* panel, bool bLoadFormState)
{
    platform::BusyCursor busy;
    const Reader r{settingsFile(), sDescription};

    // Dialog state, word wrap and scroll locks.
    lLastSelectedFileFilterIndex = r.whole(QStringLiteral("lLastSelectedFileFilterIndex"), 1);
    // The warning flags use the false rule: a missing key means not yet warned, but any stored
    // text other than FALSE counts as warned.
    bWarnedAboutSwitchingPDFConversionMethods =
        r.falseRule(QStringLiteral("bWarnedAboutSwitchingPDFConversionMethods"), false);
    bWarnedAboutLargeWordDocAlready = r.falseRule(QStringLiteral("bWarnedAboutLargeWordDocAlready"), false);
    bWarnedAboutPPTAlready = r.falseRule(QStringLiteral("bWarnedAboutPPTAlready"), false);
    bWarnedAboutHTMLAlready = r.falseRule(QStringLiteral("bWarnedAboutHTMLAlready"), false);
    bWarnedAboutXLSWordWrapAlready = r.falseRule(QStringLiteral("bWarnedAboutXLSWordWrapAlready"), false);
    bWordWrap = r.trueRule(QStringLiteral("mnuWordWrap"), true);
    if (host.SetWordWrap)
        host.SetWordWrap(bWordWrap);
    lSynchType = qint16(r.whole(QStringLiteral("TextSynchType"), 3));
    if (host.SetSynchType)
        host.SetSynchType(lSynchType);

    // A new option record for this section.
    if (host.CFO) {
        // The record is filled before it is handed to the host, so the host does not hold a
        // half-read one.
        auto record = std::make_shared<clsCompareFileOptions>();
        record->sDescription = sDescription;
        record->LoadStateFromFile(r.file);
        *host.CFO = record;
    }

    if (bLoadFormState) {
        // State and place; a minimised or maximised window is not placed.
        QWidget* w = placedWidget(host.window);
        const QStringList stored = platform::ini::keys(r.file, sDescription);
        // Looks for the keys themselves, not their values, since a default value could not be told
        // from a stored one. One of the five is enough, in any letter case. SaveIniFile writes
        // WindowState for every window it places, so this is false only until the first such save.
        const bool placed = std::any_of(stored.begin(), stored.end(), [](const QString& key) {
            for (const char* name : {"WindowState", "Left", "Top", "Width", "Height"})
                if (key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                    return true;
            return false;
        });
        // Only an MDI frame is maximised on a first start. A window of its own without stored keys
        // goes to the next branch and opens at the default place and size.
        if (w && !placed && qobject_cast<QMdiSubWindow*>(w)) {
            // Never placed (a first start): the window fills the main
            // window's client area rather than open as a small box in it.
            w->setWindowState(Qt::WindowMaximized);
        } else if (w) {
            // 1 is minimised and 2 maximised, as SaveIniFile writes them; every other number is
            // handled as a normal window.
            const int state = platform::ini::readInt(r.file, sDescription, QStringLiteral("WindowState"), 0);
            if (state == 1)
                w->setWindowState(Qt::WindowMinimized);
            else if (state == 2)
                w->setWindowState(Qt::WindowMaximized);
            if (state != 1 && state != 2) {
                // Places are stored in twips, 1440 to the inch, so they depend on the screen's
                // resolution only here. At 96 dpi a pixel is 15 twips, and the default width of
                // 6500 comes to about 433 pixels.
                const double dpi = w->logicalDpiX();
                auto px = [&](const char* key, int def) {
                    return platform::twipsToPixels(
                        platform::ini::readInt(r.file, sDescription, QLatin1String(key), def), dpi);
                };
                const int left = px("Left", 1000);
                const int top = px("Top", 1000);
                const int width = px("Width", 6500);
                const int height = px("Height", 6500);
                // SaveIniFile takes the same rectangle from geometry(), so a save and a read do
                // not shift the window by the width of its border.
                w->setGeometry(left, top, width, height);
            }
        }
        // The compare options page shows the record just read.
        if (panel)
            panel->RefreshCompareOptionsGUI();
        // Print margins.
        if (panel) {
            // The margins stay text from file to box and back; no number is parsed here, and the
            // default has a decimal point in every locale.
            panel->txtRightMargin->setText(r.text(QStringLiteral("txtRightMargin"), QStringLiteral("0.5")));
            panel->txtLeftMargin->setText(r.text(QStringLiteral("txtLeftMargin"), QStringLiteral("0.5")));
            panel->txtBottomMargin->setText(r.text(QStringLiteral("txtBottomMargin"), QStringLiteral("0.5")));
            panel->txtTopMargin->setText(r.text(QStringLiteral("txtTopMargin"), QStringLiteral("0.5")));
        }
        // Default report.
        sDefaultReportDOC =
            r.text(QStringLiteral("msgReportFileDOC_MD"), reportDefault(QStringLiteral("KestraneReport.DOC")));
        sDefaultReportTXT =
            r.text(QStringLiteral("msgReportFileTXT_MD"), reportDefault(QStringLiteral("KestraneReport.TXT")));
        sDefaultReportCSV =
            r.text(QStringLiteral("msgReportFileCSV_MD"), reportDefault(QStringLiteral("KestraneReport.CSV")));
        sDefaultReportHTM =
            r.text(QStringLiteral("msgReportFileHTM_MD"), reportDefault(QStringLiteral("KestraneReport.HTM")));
        sReportTitleHTML = r.text(QStringLiteral("msgReportTitleHTM_MD"), QStringLiteral("Kestrane"));
        sReportMasterTitleHTML = r.text(QStringLiteral("txtReportMasterTitleHTML"), QString());
        sReportSourceTitleHTML = r.text(QStringLiteral("txtReportSourceTitleHTML"), QString());
        bReportDOC_ShowAllInOneDifferenceViewer =
            r.trueRule(QStringLiteral("bReportDOC_ShowAllInOneDifferenceViewer"), true);
        bReportDOC_Additions = r.trueRule(QStringLiteral("bReportDOC_Additions"), true);
        bReportDOC_ShowDeletions = r.trueRule(QStringLiteral("bReportDOC_ShowDeletions"), true);
        bReportDOC_ShowChanges = r.trueRule(QStringLiteral("bReportDOC_ShowChanges"), true);
        const qint32 format = r.whole(QStringLiteral("mlReportDefaultFileType_MD"), 4);
        // A stored 7, for instance, becomes 0 and selects no button, while a missing key has
        // already become 4.
        rbDefaultReport = (format >= 1 && format <= 4) ? format : 0;
        lReportStyle = r.whole(QStringLiteral("mlReportDefaultStyle_MD"), 1);
        bReportHTMLShowHighDetailSummary = r.trueRule(QStringLiteral("bReportHTMLShowHighDetailSummary"), false);
        // Divider ratios.
        const QString ratio = r.text(QStringLiteral("dRatioTopEditor"), kRatioUnset);
        // Compared as text before parsing, so a missing key gives 0.35 whatever the locale.
        dRatioTopEditor = ratio == kRatioUnset ? kDefaultRatio : StringToDouble(ratio, kDefaultRatio);
        // The divider's place across the width is not stored, so each such read asks for the
        // middle again.
        if (host.centreVerticalDivider)
            host.centreVerticalDivider();
        // Recent-file lists.
        mruOriginal = std::make_unique<clsMRU>();
        mruModified = std::make_unique<clsMRU>();
        // The editor font; unset values take the original editor's.
        clsRTBDocument* original = host.editors[4];
        RichEdit* originalBox = original ? original->RichTB() : nullptr;
        const qint32 size = r.whole(QStringLiteral("dFontSize"), kFontSizeUnset);
        // The size must be taken from the original editor before ChangeFontAll below gives that
        // editor its new font.
        dFontSize = (size == kFontSizeUnset && originalBox) ? originalBox->fontSize() : double(size);
        sFontName = r.text(QStringLiteral("sFontName"), QStringLiteral("Courier"));
        if (sFontName == kFontNameUnset && originalBox)
            sFontName = originalBox->fontName();
        // Slot 4 holds the original's editor, as used above. Both slots get the same font, and a
        // slot without an editor or a box is passed over.
        for (int code : {4, 5}) {
            if (host.editors[code] && host.editors[code]->RichTB())
                host.editors[code]->ChangeFontAll(sFontName, dFontSize);
        }
        // The lists and their boxes.
        mruOriginal->Setup(20, r.file, sDescription + QStringLiteral("mruOriginal"));
        // The suffix keeps the two lists of one window apart, and the description keeps them apart
        // from those of other windows. Setup comes before the boxes are filled from the lists.
        mruModified->Setup(20, r.file, sDescription + QStringLiteral("mruModified"));
        if (host.cbSelectOriginal)
            FillComboFromMRU(host.cbSelectOriginal, *mruOriginal);
        if (host.cbSelectModified)
            FillComboFromMRU(host.cbSelectModified, *mruModified);
        // Caption and the file boxes of the options page.
        host.updateCaption();
        if (panel) {
            panel->cbSelectOriginal_Change();
            panel->cbSelectModified_Change();
        }
        // Comes last in this block, when the window's place, the ratio and the request to centre
        // the divider are all set.
        if (host.Form_Resize)
            host.Form_Resize();
    }

    // No document loaded yet.
    if (clsCompareFileOptions* o = host.options()) {
        // Done after the record has been loaded, so that no file name the load may have set is
        // left in it.
        o->sFileOriginal.setData(QString());
        o->sFileModified.setData(QString());
    }
    // Needed again although the block above has done it: the file names have been cleared since,
    // and that block may have been skipped.
    host.updateCaption();

    // PDF conversions.
    bBCLExtractText = r.trueRule(QStringLiteral("bBCLExtractText"), true);
    bBCLMergeParagraph = r.trueRule(QStringLiteral("bBCLMergeParagraph"), true);
    bBCLMergeText = r.trueRule(QStringLiteral("bBCLMergeText"), true);
    // This value and the two after it are fixed: they are set at each read, whatever the file
    // holds, and SaveIniFile does not write them.
    bBCLPreserveTextPosition = false;
    bBCLExtractImages = true;
    lBCLImageFormat = 1;
    bBCLDetectHeader = r.trueRule(QStringLiteral("bBCLDetectHeader"), false, kFrmMain);
    bDoQuickTextExtraction = r.trueRule(QStringLiteral("bDoQuickTextExtraction"), false);
    bBCLShrinkFonts = r.trueRule(QStringLiteral("bBCLShrinkFonts"), false);
    bBCLAdjustFontNames = r.trueRule(QStringLiteral("bBCLAdjustFontNames"), false);
    bBCLAdjustSpacing = r.trueRule(QStringLiteral("bBCLAdjustSpacing"), false);
    bBCLExtractHyperlinks = r.trueRule(QStringLiteral("bBCLExtractHyperlinks"), false);
    sBCLPasswordUser = r.password(QStringLiteral("sBCLPasswordUser"));
    sBCLPasswordOwner = r.password(QStringLiteral("sBCLPasswordOwner"));
    bBCLUsingPageRange = r.trueRule(QStringLiteral("bBCLUsingPageRange"), false);
    // The page limits are read even when bBCLUsingPageRange is false, so the numbers are still
    // there when the range is switched on.
    lBCLPageFrom = r.whole(QStringLiteral("lBCLPageFrom"), 1);
    lBCLPageTo = r.whole(QStringLiteral("lBCLPageTo"), 1);
    lBCLDocumentType = r.whole(QStringLiteral("lBCLDocumentType"), 1, kFrmMain);
    lBCLConversionMethod = r.whole(QStringLiteral("lBCLConversionMethod"), 3, kFrmMain);
    lDupMaxDeltaX = r.whole(QStringLiteral("lDupMaxDeltaX"), 0);

    // Presentation conversion.
    bConvertAllSlides = r.trueRule(QStringLiteral("bConvertAllSlides"), true);
    lFromSlideOriginal = r.whole(QStringLiteral("lFromSlideOriginal"), 1);
    lToSlideOriginal = r.whole(QStringLiteral("lToSlideOriginal"), 2);
    lFromSlideModified = r.whole(QStringLiteral("lFromSlideModified"), 1);
    lToSlideModified = r.whole(QStringLiteral("lToSlideModified"), 2);
    bShowSlideAndShapeNumber = r.trueRule(QStringLiteral("bShowSlideAndShapeNumber"), false);
    bIncludeNotes = r.trueRule(QStringLiteral("bIncludeNotes"), false);
    bIncludeNotesOnly = r.trueRule(QStringLiteral("bIncludeNotesOnly"), false);
}

// Reads the window, the host's callbacks and the panel's controls, so it has to run while they
// still exist. It also ends the recent-file lists, which come back only with a ReadIniFile that
// loads the form state.
void WindowSettings::SaveIniFile(CompareFilesHost& host, CompareOptionsPanel* panel)
{
    // A window that was never set up has only default values; writing them would fill a section
    // without a name and replace the shared frmMain keys.
    if (sDescription.isEmpty())
        return;
    const Writer w{settingsFile(), sDescription};

    // State, and the place only of a window in its normal state.
    if (QWidget* win = placedWidget(host.window)) {
        // Minimised is tested first, so a maximised window that has been minimised is stored as 1.
        const int state = win->isMinimized() ? 1 : win->isMaximized() ? 2 : 0;
        w.whole(QStringLiteral("WindowState"), state);
        // In the other states the four place keys keep what the file already holds.
        if (state == 0) {
            const double dpi = win->logicalDpiX();
            const QRect g = win->geometry();
            // Twips keep the physical size across screens: 100 pixels at 96 dpi are stored as
            // 1500, which is 150 pixels at 144 dpi.
            w.text(QStringLiteral("Left"), QString::number(platform::pixelsToTwips(g.x(), dpi)));
            w.text(QStringLiteral("Top"), QString::number(platform::pixelsToTwips(g.y(), dpi)));
            w.text(QStringLiteral("Width"), QString::number(platform::pixelsToTwips(g.width(), dpi)));
            w.text(QStringLiteral("Height"), QString::number(platform::pixelsToTwips(g.height(), dpi)));
        }
    }
    // Warnings already shown.
    w.boolean(QStringLiteral("bWarnedAboutSwitchingPDFConversionMethods"), bWarnedAboutSwitchingPDFConversionMethods);
    w.boolean(QStringLiteral("bWarnedAboutLargeWordDocAlready"), bWarnedAboutLargeWordDocAlready);
    w.boolean(QStringLiteral("bWarnedAboutPPTAlready"), bWarnedAboutPPTAlready);
    w.boolean(QStringLiteral("bWarnedAboutHTMLAlready"), bWarnedAboutHTMLAlready);
    w.boolean(QStringLiteral("bWarnedAboutXLSWordWrapAlready"), bWarnedAboutXLSWordWrapAlready);
    // What the host reports wins over the member, which may be older; the member itself is not
    // updated. The scroll type below follows the same rule.
    w.boolean(QStringLiteral("mnuWordWrap"), host.wordWrap ? host.wordWrap() : bWordWrap);
    w.whole(QStringLiteral("TextSynchType"), host.synchType ? host.synchType() : lSynchType);
    const clsCompareFileOptions* o = host.options();
    // The panel's button decides when there is a panel, otherwise the record does; with neither
    // the value is false.
    const bool reloadSelected = panel ? panel->rbReloadOnRefresh->isChecked() : (o && o->bReloadOnRefresh);
    w.boolean(QStringLiteral("rbReloadOnRefresh"), reloadSelected);
    // Print margins.
    if (panel) {
        // Without a panel the margin keys in the file stay as they are.
        w.text(QStringLiteral("txtRightMargin"), panel->txtRightMargin->text());
        w.text(QStringLiteral("txtLeftMargin"), panel->txtLeftMargin->text());
        w.text(QStringLiteral("txtBottomMargin"), panel->txtBottomMargin->text());
        w.text(QStringLiteral("txtTopMargin"), panel->txtTopMargin->text());
    }
    // Default report names.
    w.text(QStringLiteral("msgReportFileDOC_MD"), sDefaultReportDOC);
    w.text(QStringLiteral("msgReportFileTXT_MD"), sDefaultReportTXT);
    w.text(QStringLiteral("msgReportFileCSV_MD"), sDefaultReportCSV);
    w.text(QStringLiteral("msgReportFileHTM_MD"), sDefaultReportHTM);
    w.text(QStringLiteral("msgReportTitleHTM_MD"), sReportTitleHTML);
    w.text(QStringLiteral("txtReportMasterTitleHTML"), sReportMasterTitleHTML);
    w.text(QStringLiteral("txtReportSourceTitleHTML"), sReportSourceTitleHTML);
    // With no button selected nothing is written, so the number stored earlier stays in the file.
    if (rbDefaultReport >= 1 && rbDefaultReport <= 4)
        w.whole(QStringLiteral("mlReportDefaultFileType_MD"), rbDefaultReport);
    w.whole(QStringLiteral("mlReportDefaultStyle_MD"), lReportStyle);
    w.boolean(QStringLiteral("bReportHTMLShowHighDetailSummary"), bReportHTMLShowHighDetailSummary);
    w.boolean(QStringLiteral("bReportDOC_ShowAllInOneDifferenceViewer"), bReportDOC_ShowAllInOneDifferenceViewer);
    w.boolean(QStringLiteral("bReportDOC_Additions"), bReportDOC_Additions);
    w.boolean(QStringLiteral("bReportDOC_ShowDeletions"), bReportDOC_ShowDeletions);
    w.boolean(QStringLiteral("bReportDOC_ShowChanges"), bReportDOC_ShowChanges);
    // Divider ratios and the editor font.
    w.text(QStringLiteral("dRatioTopEditor"), numberText(dRatioTopEditor));
    w.text(QStringLiteral("dFontSize"), numberText(dFontSize));
    w.text(QStringLiteral("sFontName"), sFontName);
    // The option record.
    if (o)
        o->SaveStateToFile(w.file);
    // File filter of the last browse.
    w.whole(QStringLiteral("lLastSelectedFileFilterIndex"), lLastSelectedFileFilterIndex);
    // Lists exist only after a read with the window's place.
    if (mruOriginal)
        mruOriginal->ShutDown();
    if (mruModified)
        mruModified->ShutDown();
    // Once the lists are gone, a second save finds null pointers and skips their shutdown.
    mruOriginal.reset();
    mruModified.reset();
    // PDF conversion settings.
    w.boolean(QStringLiteral("bDoQuickTextExtraction"), bDoQuickTextExtraction);
    // Goes to the shared section, as do the document type and conversion method below; each must
    // name the section that ReadIniFile reads it from.
    w.boolean(QStringLiteral("bBCLDetectHeader"), bBCLDetectHeader, kFrmMain);
    w.boolean(QStringLiteral("bBCLShrinkFonts"), bBCLShrinkFonts);
    w.boolean(QStringLiteral("bBCLAdjustFontNames"), bBCLAdjustFontNames);
    w.boolean(QStringLiteral("bBCLAdjustSpacing"), bBCLAdjustSpacing);
    w.boolean(QStringLiteral("bBCLExtractHyperlinks"), bBCLExtractHyperlinks);
    w.password(QStringLiteral("sBCLPasswordUser"), sBCLPasswordUser);
    w.password(QStringLiteral("sBCLPasswordOwner"), sBCLPasswordOwner);
    w.boolean(QStringLiteral("bBCLUsingPageRange"), bBCLUsingPageRange);
    w.whole(QStringLiteral("lBCLPageFrom"), lBCLPageFrom);
    w.whole(QStringLiteral("lBCLPageTo"), lBCLPageTo);
    w.whole(QStringLiteral("lBCLDocumentType"), lBCLDocumentType, kFrmMain);
    w.whole(QStringLiteral("lBCLConversionMethod"), lBCLConversionMethod, kFrmMain);
    w.boolean(QStringLiteral("bBCLMergeParagraph"), bBCLMergeParagraph);
    w.boolean(QStringLiteral("bBCLMergeText"), bBCLMergeText);
    w.boolean(QStringLiteral("bBCLExtractText"), bBCLExtractText);
    w.whole(QStringLiteral("lDupMaxDeltaX"), lDupMaxDeltaX);
    // Presentation conversion settings.
    w.boolean(QStringLiteral("bConvertAllSlides"), bConvertAllSlides);
    // The slide limits are written even when all slides are converted, so a range once entered is
    // kept.
    w.whole(QStringLiteral("lFromSlideOriginal"), lFromSlideOriginal);
    w.whole(QStringLiteral("lToSlideOriginal"), lToSlideOriginal);
    w.whole(QStringLiteral("lFromSlideModified"), lFromSlideModified);
    w.whole(QStringLiteral("lToSlideModified"), lToSlideModified);
    w.boolean(QStringLiteral("bShowSlideAndShapeNumber"), bShowSlideAndShapeNumber);
    w.boolean(QStringLiteral("bIncludeNotes"), bIncludeNotes);
    w.boolean(QStringLiteral("bIncludeNotesOnly"), bIncludeNotesOnly);
}
