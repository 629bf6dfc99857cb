#include "kestrane/comparefiles/documentloader.h"

#include "kestrane/common/clsmru.h"
#include "kestrane/common/globals.h"
#include "kestrane/common/modstartnewbrowser.h"
#include "kestrane/common/modtranslate.h"
#include "kestrane/common/modutilityfile.h"
#include "kestrane/common/modutilitystring.h"
#include "kestrane/comparefiles/clsrtbdocument.h"
#include "kestrane/comparefiles/comparefileshost.h"
#include "kestrane/comparefiles/fileconversion.h"
#include "kestrane/comparefiles/windowsettings.h"
#include "kestrane/documents/clscomparefileoptions.h"
#include "kestrane/documents/documentconverters.h"
#include "kestrane/documents/filetypes.h"
#include "kestrane/widgets/modutilityform.h"
#include "platform/core/commandline.h"
#include "platform/core/launcher.h"
#include "platform/core/readfiles.h"
#include "platform/core/safesave.h"
#include "platform/core/scratchfiles.h"
#include "platform/core/ui.h"
#include "platform/ui/busycursor.h"
#include "platform/ui/richedit.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>
#include <QThread>

namespace {

const QString kLf = QStringLiteral("\n");
const QString kCrLf = QStringLiteral("\r\n");
constexpr int kOpenDelayMs = 2000;
constexpr int kOpenPauseMs = 100;
constexpr int kMaxLoadDelay = 20;

// A load replaces an editor's whole text: no edit the user could undo. With
// the history off for the load, the document keeps no copy of the text it
// replaced (one per reload otherwise), and what the user types afterwards
// is undoable as before.
class LoadWithoutUndo
{
public:
    explicit LoadWithoutUndo(RichEdit* box)
        : m_document(box ? box->document() : nullptr)
        , m_enabled(m_document && m_document->isUndoRedoEnabled())
    {
        if (m_document)
            m_document->setUndoRedoEnabled(false);
    }
    ~LoadWithoutUndo()
    {
        if (m_document)
            m_document->setUndoRedoEnabled(m_enabled);
    }
    LoadWithoutUndo(const LoadWithoutUndo&) = delete;
    LoadWithoutUndo& operator=(const LoadWithoutUndo&) = delete;

private:
    QTextDocument* m_document;
    bool m_enabled;
};

// The converted copy: created exclusively in the private temporary folder
// and removed however the load ends, so no copy of a (possibly decrypted)
// document outlives the call.
class TempCopy
{
public:
    TempCopy()
        : m_path(MakeTempFileName(QStringLiteral("RTF")))
    {}
    ~TempCopy()
    {
        if (!m_path.isEmpty())
            DeleteFileWithRetry(m_path);
    }
    TempCopy(const TempCopy&) = delete;
    TempCopy& operator=(const TempCopy&) = delete;
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

QString dateText(const QDateTime& t)
{
    return t.isValid() ? t.toString(Qt::ISODateWithMs) : QString();
}

void showFileMissing(QWidget* parent, const QString& notice, const QString& sFile)
{
    // A batch run shows no boxes: its log must still say what was missing.
    if (gbBatchMode) {
        LogMessage(notice + kCrLf + kCrLf + sFile, gsLogFile, gbShowMessageBoxes);
        return;
    }
    // A box titled "Error" carries the error icon.
    platform::ui::message(notice + kCrLf + kCrLf + sFile, Translate(QStringLiteral("Error")),
                          platform::ui::Icon::Critical, platform::ui::Buttons::Ok, platform::ui::Answer::Ok, parent);
}

bool sameFile(const QString& a, const QString& b)
{
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

bool isCopiedAsItStands(const QString& ext)
{
    return ext.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0
           || extensionContainsAny(ext, {"DAT", "BAS", "FRM", "CPP", "TXT", "RTF", "JHTM", "XHTM", "HTM"});
}

// Files whose copy keeps its numbering and paragraph marks as they are.
bool keepsNumbering(const QString& extension)
{
    const QString ext = extension.toUpper();
    return ext == QLatin1String("C")
           || extensionContainsAny(ext, {"JHTM", "XHTM", "HTM", "DAT", "BAS", "FRM", "CPP", "XLS", "TXT"});
}

} // namespace

bool LoadedFileInfo::read(const QString& sFile, LoadedFileInfo* info)
{
    const QFileInfo fi(sFile);
    if (!fi.exists())
        return false;
    info->Path = fi.canonicalFilePath();
    info->DateLastModified = dateText(fi.lastModified());
    info->DateLastAccessed = dateText(fi.lastRead());
    info->DateCreated = dateText(fi.birthTime());
    info->Attributes = qint32(fi.permissions());
    info->Size = qint32(fi.size());
    return true;
}

DocumentLoader::DocumentLoader(CompareFilesHost& host, WindowSettings& settings, FileConversion& conversion)
    : m_host(host)
    , m_settings(settings)
    , m_conversion(conversion)
{}

void DocumentLoader::pause(int milliseconds)
{
    if (wait) {
        wait(milliseconds);
        return;
    }
    QCoreApplication::processEvents();
    QThread::msleep(milliseconds);
}

bool DocumentLoader::LoadOriginalFile(const QString& sFile, bool bForceLoad)
{
    return loadSide(sFile, bForceLoad, true);
}

bool DocumentLoader::LoadModifiedFile(const QString& sFile, bool bForceLoad)
{
    return loadSide(sFile, bForceLoad, false);
}

bool DocumentLoader::isCurrent(const QString& sFileGiven, bool original) const
{
    if (sFileGiven.trimmed().isEmpty())
        return true;
    const QString sFile = platform::reachablePath(sFileGiven);
    const clsCompareFileOptions* CFO = m_host.options();
    const bool* reload = original ? m_host.bReloadOriginal : m_host.bReloadModified;
    LoadedFileInfo now;
    return CFO && CFO->bOptimizeFileLoading && !(reload && *reload) && FileExists(sFile)
           && LoadedFileInfo::read(sFile, &now) && now == loadedFileInfo[original ? 0 : 1];
}

bool DocumentLoader::loadSide(const QString& sFileGiven, bool bForceLoad, bool original)
{
    // A name kept by an earlier run may be one the program reaches only
    // through a link; the settings and lists keep the user's own name.
    const QString sFile = platform::reachablePath(sFileGiven);
    // No file named: the editor holds what the user typed or pasted, and
    // that is what is compared. There is nothing to reload.
    if (sFile.trimmed().isEmpty())
        return true;
    if (!FileExists(sFile)) {
        // The two sides have always translated this notice differently.
        const QString notice = original ? Translate(QStringLiteral("File does not exist:"))
                                        : Translate(QStringLiteral("File does not exist")) + QStringLiteral(":");
        showFileMissing(m_host.window, notice, sFile);
        failedLoad(sFile, original);
        return false;
    }
    clsCompareFileOptions* CFO = m_host.options();
    const bool optimize = CFO && CFO->bOptimizeFileLoading;
    bool* reload = original ? m_host.bReloadOriginal : m_host.bReloadModified;
    LoadedFileInfo& stored = loadedFileInfo[original ? 0 : 1];

    LoadedFileInfo now;
    const bool stamped = optimize && LoadedFileInfo::read(sFile, &now);
    if (stamped && !bForceLoad && !(reload && *reload) && now == stored)
        return true;

    // A refresh would replace what the user typed with the file: ask first.
    // "No" compares the editor as it stands.
    if (!bForceLoad && !gbBatchMode && hasUnsavedEdits(original)) {
        const QString question = Translate(original ? QStringLiteral("The original document has been edited.")
                                                    : QStringLiteral("The modified document has been edited."))
                                 + kCrLf + kCrLf
                                 + Translate(QStringLiteral("Reload it from its file and discard the edits?")) + kCrLf
                                 + kCrLf + sFile;
        if (platform::ui::message(question, Translate(QStringLiteral("Compare Files")), platform::ui::Icon::Question,
                                  platform::ui::Buttons::YesNo, platform::ui::Answer::No, m_host.window)
            != platform::ui::Answer::Yes)
            return true;
    }

    if (CFO)
        (original ? CFO->sFileOriginal : CFO->sFileModified).setData(platform::userPath(sFile));
    clsMRU* mru = (original ? m_settings.mruOriginal : m_settings.mruModified).get();
    if (mru)
        mru->AddUniqueItemToCollection(platform::userPath(sFile));

    m_lastLoadUnseen = false;
    if (!LoadFileIntoEditor(sFile, original ? 4 : 5)) {
        failedLoad(sFile, original);
        return false;
    }

    QComboBox* box = original ? m_host.cbSelectOriginal : m_host.cbSelectModified;
    if (box && mru)
        FillComboFromMRU(box, *mru);
    m_host.updateCaption();
    // The stamp is taken again after the load: reading the file has moved
    // its last-access time, and the next comparison must see the file as
    // this load left it. The editor of a side whose text went unseen is
    // empty: the next load of the file must not be skipped as current.
    if (m_lastLoadUnseen || (stamped && !LoadedFileInfo::read(sFile, &stored)))
        stored = LoadedFileInfo();
    return true;
}

void DocumentLoader::failedLoad(const QString& sFile, bool original)
{
    // Nothing of the file is in: the next refresh tries it again.
    loadedFileInfo[original ? 0 : 1] = LoadedFileInfo();
    if (bool* reload = original ? m_host.bReloadOriginal : m_host.bReloadModified)
        *reload = true;
    // An editor showing another file's load would show it under this name:
    // it is emptied. The same file's last good load, and text the user
    // typed, stay.
    clsRTBDocument* doc = m_host.editors[original ? 4 : 5];
    if (!doc || !doc->RichTB() || doc->RichTB()->textLength() == 0)
        return;
    const auto shown = m_loadedTexts.constFind(qHash(doc->RichTB()->Text()));
    if (shown == m_loadedTexts.cend() || sameFile(shown.value(), sFile))
        return;
    const LoadWithoutUndo noUndo(doc->RichTB());
    doc->RichTB()->setTextRTF(QString());
}

bool DocumentLoader::hasUnsavedEdits(bool original) const
{
    clsRTBDocument* doc = m_host.editors[original ? 4 : 5];
    if (!doc || !doc->RichTB() || doc->RichTB()->textLength() == 0)
        return false;
    return !m_loadedTexts.contains(qHash(doc->RichTB()->Text()));
}

void DocumentLoader::markSaved(bool original, const QString& file)
{
    clsRTBDocument* doc = m_host.editors[original ? 4 : 5];
    if (doc && doc->RichTB() && doc->RichTB()->textLength() > 0)
        m_loadedTexts.insert(qHash(doc->RichTB()->Text()), file);
}

bool DocumentLoader::LoadFileIntoEditor(const QString& sFileName, qint32 lEditor)
{
    platform::BusyCursor busy;
    QCoreApplication::processEvents();
    if (sFileName.isEmpty()) {
        LogMessage(Translate(QStringLiteral("Unable to load file. Filename empty")), gsLogFile, gbShowMessageBoxes);
        return false;
    }
    clsCompareFileOptions* CFO = m_host.options();
    const QString sExt = fileExtension(sFileName);
    const bool spreadsheet = extensionContainsAny(sExt, {"CSV", "XLS"});
    const TempCopy copy;
    if (copy.path().isEmpty()) {
        LogMessage(QStringLiteral("LoadFileIntoEditor(): ") + Translate(QStringLiteral("Unable to copy file.")) + kLf
                       + kLf + sFileName,
                   gsLogFile, gbShowMessageBoxes);
        return false;
    }
    const QString& File_cnvt = copy.path();

    if (lEditor == 4 || lEditor == 5) {
        if (!CFO)
            return false;
        const bool original = lEditor == 4;
        // Nothing this run writes may replace a compared document.
        platform::readfiles::record(QFile::encodeName(sFileName).constData());
        // A run whose views nobody sees reads a file that would only be
        // copied, with nothing rewriting the copy, from where it is.
        m_lastLoadUnseen = false;
        if (m_conversion.refusedAsNotText(sFileName, *CFO))
            return false;
        if (m_host.takeUnseenText && !CFO->bRemoveBlankLines
            && (CFO->bRemoveFormatting || !CFO->bModifyOriginalDocuments || keepsNumbering(sExt))
            && m_conversion.copiesAsItStands(sFileName, *CFO))
            m_lastLoadUnseen = m_host.takeUnseenText(original, sFileName);
        if (!m_lastLoadUnseen && !m_conversion.ConvertFileIfNecessary(sFileName, File_cnvt, *CFO, original))
            return false;
        (original ? CFO->sFileOriginal : CFO->sFileModified).setData(platform::userPath(sFileName));
        if (clsMRU* mru = (original ? m_settings.mruOriginal : m_settings.mruModified).get())
            mru->AddUniqueItemToCollection(platform::userPath(sFileName));
    } else {
        if (isCopiedAsItStands(sExt)) {
            if (CFO && m_conversion.refusedAsNotText(sFileName, *CFO))
                return false;
            short err = 0;
            if (!CopyFileSafe(sFileName, File_cnvt, err)) {
                LogMessage(QStringLiteral("LoadFileIntoEditor(): ") + Translate(QStringLiteral("Unable to copy file."))
                               + kLf + kLf + sFileName,
                           gsLogFile, gbShowMessageBoxes);
                return false;
            }
        } else if (!m_conversion.converters().ConverterWordDoc(sFileName, File_cnvt,
                                                               (CFO && CFO->bRemoveFormatting) ? 2 : 6,
                                                               {QString(), QString(), QString(), QString()})) {
            m_conversion.reportWordFailure(sFileName);
            return false;
        }
    }

    if ((lEditor == 4 || lEditor == 5) && CFO && CFO->bRemoveBlankLines) {
        if (spreadsheet) {
            m_conversion.converters().csvRemoveEmptyLines(File_cnvt, File_cnvt);
            CFO->bRemoveFormatting = true;
        } else {
            m_conversion.converters().DeleteEmptyLinesFromTextFile(File_cnvt, File_cnvt);
        }
    }

    const QString softHyphen(QChar(0x00AD));
    if (lEditor >= 1 && lEditor <= 3) {
        clsRTBDocument* doc = m_host.editors[lEditor];
        if (doc && doc->RichTB()) {
            const LoadWithoutUndo noUndo(doc->RichTB());
            doc->RichTB()->setTextRTF(QString());
            doc->LoadFile(File_cnvt);
            if (!gbDoubleByteLanguage)
                doc->FindAndReplaceString(softHyphen, QStringLiteral("-"), false);
        }
    } else if (lEditor == 4 || lEditor == 5) {
        clsRTBDocument* doc = m_host.editors[lEditor];
        const LoadWithoutUndo noUndo(doc ? doc->RichTB() : nullptr);
        if (doc && doc->RichTB())
            doc->RichTB()->setTextRTF(QString());
        if (!m_lastLoadUnseen && !spreadsheet && !CFO->bRemoveFormatting && CFO->bModifyOriginalDocuments)
            RemoveNumberedListAndEmptyLines(File_cnvt, sFileName);
        if (!m_lastLoadUnseen)
            m_lastLoadUnseen = m_host.takeUnseenText && m_host.takeUnseenText(lEditor == 4, File_cnvt);
        if (!m_lastLoadUnseen && doc && doc->RichTB()) {
            doc->LoadFile(File_cnvt);
            if (!gbDoubleByteLanguage && !CFO->bRemoveFormatting)
                doc->FindAndReplaceString(softHyphen, QStringLiteral("-"), false);
        }
        if (!m_lastLoadUnseen && doc && doc->RichTB())
            m_loadedTexts.insert(qHash(doc->RichTB()->Text()), sFileName);
        bool* reload = lEditor == 4 ? m_host.bReloadOriginal : m_host.bReloadModified;
        if (reload)
            *reload = false;
        // A new text needs a new paragraph index before the next comparison.
        bool* reindex = lEditor == 4 ? m_host.bReindexOriginal : m_host.bReindexModified;
        if (reindex)
            *reindex = true;
    }
    return true;
}

QByteArray DocumentLoader::removeNumberingAndEmptyParagraphs(QByteArray source, bool bRemoveBlankLines)
{
    // Renamed, the numbering words mean nothing to the rich-text reader, and
    // it skips the number texts: the list numbers are not compared. Files
    // written by current word processors carry their numbers only in
    // \listtext groups (no \pn), so those are switched off the same way.
    source.replace("\\pn", "\\pzn");
    source.replace("\\listtext", "\\pzntext");
    if (bRemoveBlankLines) {
        source.replace("\\par \r\n", "");
        source.replace("\\par\r\n", "");
    }
    return source;
}

bool DocumentLoader::openWithDelay(QFile& file, int lDelay)
{
    const int attempts = lDelay / kOpenPauseMs + 1;
    for (int i = 0; i < attempts; ++i) {
        QCoreApplication::processEvents();
        if (file.open(QIODevice::ReadOnly))
            return true;
        pause(kOpenPauseMs);
    }
    return false;
}

void DocumentLoader::RemoveNumberedListAndEmptyLines(const QString& sFile, const QString& sOriginalFile)
{
    if (keepsNumbering(fileExtension(sOriginalFile)))
        return;
    clsCompareFileOptions* CFO = m_host.options();
    if (!CFO)
        return;
    QFile in(sFile);
    if (!openWithDelay(in, kOpenDelayMs))
        return;
    const QByteArray text = in.readAll();
    const bool readOk = in.error() == QFileDevice::NoError;
    in.close();
    if (!readOk) {
        LogMessage(QStringLiteral("NumberedList 3 - %1 :%2").arg(int(in.error())).arg(in.errorString()), gsLogFile,
                   false);
        QApplication::beep();
        return;
    }
    const QByteArray rewritten = removeNumberingAndEmptyParagraphs(text, CFO->bRemoveBlankLines);
    if (CFO->lLoadDelay > 0)
        pause(CFO->lLoadDelay * 1000);
    // The converted copy is this run's own: it is replaced whole, never
    // written through a link, and a failure leaves the earlier text. A
    // copy another program holds is tried again for a while.
    QString error;
    bool written = false;
    for (int i = 0; i < kOpenDelayMs / kOpenPauseMs + 1 && !written; ++i) {
        QCoreApplication::processEvents();
        written = platform::scratch::isPrivate(sFile) ? platform::scratch::writeFile(sFile, rewritten, &error)
                                                      : platform::safesave::saveWhole(sFile, rewritten, &error);
        if (!written)
            pause(kOpenPauseMs);
    }
    if (!written) {
        if (CFO->lLoadDelay < kMaxLoadDelay)
            CFO->lLoadDelay = CFO->lLoadDelay + 1;
        LogMessage(QStringLiteral("NumberedList 10 - %1").arg(error), gsLogFile, false);
        QApplication::beep();
    }
}

void DocumentLoader::ShowLoadFileDialog(qint32 lEditor)
{
    QString initial;
    if (lEditor == 4 && m_host.cbSelectOriginal)
        initial = FolderOfPath(m_host.cbSelectOriginal->currentText());
    else if (lEditor == 5 && m_host.cbSelectModified)
        initial = FolderOfPath(m_host.cbSelectModified->currentText());
    const QString filter = Translate(QStringLiteral("All files")) + QStringLiteral("(*.*)|*.*|")
                           + Translate(QStringLiteral("Text")) + QStringLiteral(" (*.txt;*.C;*.cpp etc)|")
                           + QStringLiteral("*.txt;*.C;*.cpp;*.frm|") + QStringLiteral("MS Word (*.doc)|*.doc|")
                           + QStringLiteral("Adobe Arobat (*.PDF)|*.PDF|") + QStringLiteral("MS Excel (*.XLS)|*.XLS|")
                           + Translate(QStringLiteral("Rich Text Format")) + QStringLiteral(" (*.RTF)|*.RTF|")
                           + QStringLiteral("HTML (*.htm;*.html)|*.htm;*.html|")
                           + QStringLiteral("PowerPoint (*.ppt;*.pps;*.pot)|*.ppt;*.pps;*.pot");
    int index = m_settings.lLastSelectedFileFilterIndex;
    const QString name =
        platform::ui::pickOpenFile(m_host.window, Translate(QStringLiteral("Load File")), filter, &index, initial);
    m_settings.lLastSelectedFileFilterIndex = index;
    if (name.isEmpty())
        return;
    if (lEditor == 4)
        LoadOriginalFile(name, false);
    else if (lEditor == 5)
        LoadModifiedFile(name, false);
    else
        LoadFileIntoEditor(name, lEditor);
}

void DocumentLoader::browse(bool original)
{
    ShowLoadFileDialog(original ? 4 : 5);
    QComboBox* box = original ? m_host.cbSelectOriginal : m_host.cbSelectModified;
    clsMRU* mru = (original ? m_settings.mruOriginal : m_settings.mruModified).get();
    if (box && mru)
        FillComboFromMRU(box, *mru);
    if (fileBoxChanged)
        fileBoxChanged(original);
    m_host.updateCaption();
}

void DocumentLoader::cmdBrowseOriginal_Click()
{
    browse(true);
}

void DocumentLoader::cmdBrowseModified_Click()
{
    browse(false);
}

void DocumentLoader::drop(const QStringList& files, bool original)
{
    QComboBox* box = original ? m_host.cbSelectOriginal : m_host.cbSelectModified;
    if (!box)
        return;
    for (const QString& f : files)
        box->setCurrentText(f);
    loadSide(box->currentText(), true, original);
    m_host.updateCaption();
}

void DocumentLoader::dropOnOriginal(const QStringList& files)
{
    drop(files, true);
}

void DocumentLoader::dropOnModified(const QStringList& files)
{
    drop(files, false);
}

void DocumentLoader::cmdReLoadOriginal_Click()
{
    if (m_host.cbSelectOriginal)
        LoadOriginalFile(m_host.cbSelectOriginal->currentText(), true);
    if (m_host.focusOriginalEditor)
        m_host.focusOriginalEditor();
}

void DocumentLoader::cmdReLoadModified_Click()
{
    if (m_host.cbSelectModified)
        LoadModifiedFile(m_host.cbSelectModified->currentText(), true);
    if (m_host.focusModifiedFileBox)
        m_host.focusModifiedFileBox();
}

void DocumentLoader::launch(bool original)
{
    QComboBox* box = original ? m_host.cbSelectOriginal : m_host.cbSelectModified;
    if (!box)
        return;
    const QString name = platform::reachablePath(box->currentText());
    if (!FileExists(name)) {
        showFileMissing(m_host.window, Translate(QStringLiteral("File does not exist")) + QStringLiteral(":"), name);
        return;
    }
    if (clsCompareFileOptions* CFO = m_host.options())
        (original ? CFO->sFileOriginal : CFO->sFileModified).setData(platform::userPath(name));
    clsMRU* mru = (original ? m_settings.mruOriginal : m_settings.mruModified).get();
    if (mru)
        mru->AddUniqueItemToCollection(platform::userPath(name));
    QString reason;
    if (!platform::openFile(name, &reason))
        TellNotOpened(name, m_host.window, reason);
    if (mru)
        FillComboFromMRU(box, *mru);
    m_host.updateCaption();
}

void DocumentLoader::cmdLaunchOriginal_Click()
{
    launch(true);
}

void DocumentLoader::cmdLaunchModified_Click()
{
    launch(false);
}
