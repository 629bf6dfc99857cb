#include "kestrane/documents/componentconverters.h"

#include "fieldsmith/fieldsmith.h"
#include "kestrane/common/globals.h"
#include "kestrane/common/modtranslate.h"
#include "kestrane/common/modutilityfile.h"
#include "kestrane/common/modutilityfilesystemobject.h"
#include "kestrane/common/modutilitystring.h"
#include "kestrane/documents/clscomparefileoptions.h"
#include "kestrane/documents/filetypes.h"
#include "platform/com/com.h"
#include "platform/core/folders.h"
#include "platform/core/runfiles.h"
#include "platform/core/safesave.h"
#include "platform/core/scratchfiles.h"
#include "platform/core/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QScopeGuard>

#include <atomic>
#include <cmath>
#include <exception>

namespace {

const QString kTextmorphProgId = QStringLiteral("Textmorph2.Textmorph2Ctrl");
const QString kLf = QStringLiteral("\n");
// The library's answer to a file that is no workbook of its format.
constexpr int kNotAWorkbook = -13;

// Why the spreadsheet, presentation or PDF conversion running now failed,
// in words for the one sentence the window shows (failureReason()).
thread_local QString t_failureReason;

void noteReason(const QString& reason)
{
    t_failureReason = reason.trimmed();
}

// A route's technical lines go to the log (and a batch run's standard
// error); the window tells the user in one sentence naming the file.
void logLine(const QString& text)
{
    LogDetail(text);
}

void logToFileOnly(const QString& text)
{
    LogMessage(text, gsLogFile, false);
}

// Whatever a failed conversion left in the window's private copy must not
// be loaded later; the copy itself stays for its owner to remove.
void emptyOutput(const QString& path)
{
    if (!QFileInfo::exists(path))
        return;
    if (platform::scratch::isPrivate(path))
        platform::scratch::writeFile(path, QByteArray());
    else
        platform::safesave::saveWhole(path, QByteArray());
}

QString notAvailable(const QString& component)
{
    return Translate(QStringLiteral("The component needed for this document type is not available: ")) + component;
}

bool readAll(const QString& path, QByteArray* bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *bytes = f.readAll();
    return true;
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    return platform::safesave::saveWhole(path, bytes);
}

// Lines as the delimited-text library sees them in text mode: a line is
// empty when nothing stands between two line ends.
QByteArray withoutEmptyLines(const QByteArray& in)
{
    QByteArray out;
    out.reserve(in.size());
    qsizetype start = 0;
    while (start < in.size()) {
        qsizetype end = in.indexOf('\n', start);
        const bool last = end < 0;
        if (last)
            end = in.size();
        QByteArray line = in.mid(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty()) {
            out += line;
            if (!last)
                out += "\r\n";
        }
        start = end + 1;
    }
    return out;
}

} // namespace

ComponentConverters::ComponentConverters(QObject* textmorph)
    : m_textmorph(textmorph)
{}

ComponentConverters::~ComponentConverters() = default;

QObject* ComponentConverters::control(QPointer<QObject>& held, const ControlSource& source)
{
    if (!held && source)
        held = source();
    return held;
}

QObject* ComponentConverters::textmorph()
{
    if (control(m_textmorph, m_textmorphSource))
        return m_textmorph;
    if (m_triedTextmorph)
        return nullptr;
    m_triedTextmorph = true;
    QString reason;
    m_ownTextmorph.reset(platform::com::tryCreateObject(kTextmorphProgId, &reason));
    if (!m_ownTextmorph)
        return nullptr;
    platform::com::setProperty(m_ownTextmorph.get(), QStringLiteral("OptimizeForSpeed"), false);
    m_textmorph = m_ownTextmorph.get();
    return m_textmorph;
}

platform::com::FlatLibrary* ComponentConverters::fieldsmith()
{
    if (!m_fieldsmith)
        m_fieldsmith = std::make_unique<platform::com::FlatLibrary>(QStringLiteral("Fieldsmith"));
    return m_fieldsmith->load() ? m_fieldsmith.get() : nullptr;
}

bool ComponentConverters::ConverterWordDoc(const QString& txtSourceFile, const QString& txtTargetFile,
                                           int ConversionType, const QStringList& passwords)
{
    // The control's reasons go to the log only: the caller shows the one
    // box the user reads, with the reason in it where there is one.
    m_wordFailureReason.clear();
    QObject* tm = textmorph();
    if (!tm) {
        m_wordFailureReason = ReportTextmorphError(-3);
        LogDetail(m_wordFailureReason);
        return false;
    }
    // From the first word-processor document on, the control keeps its word
    // processor until the window lets it go (OptimizeForSpeed off when it
    // unloads): both documents of a comparison, and every reload, use one
    // office process instead of starting one per document. A window that
    // loads no such document starts none.
    if (!m_keepingWordProcessor) {
        m_keepingWordProcessor = true;
        try {
            platform::com::setProperty(tm, QStringLiteral("OptimizeForSpeed"), true);
        } catch (const platform::com::AutomationError&) {
            // A control without the property converts as before.
        }
    }
    int result = -10;
    try {
        static const char* const names[] = {"InputFile_PassWord", "InputFile_PassWord_TW", "InputFileTemplate_PassWord",
                                            "InputFileTemplate_PassWord_TW"};
        for (int i = 0; i < 4; ++i)
            platform::com::setProperty(tm, QLatin1String(names[i]), passwords.value(i));
        result = platform::com::invoke(tm, QStringLiteral("OpenWordSaveAs"),
                                       QVariantList{txtSourceFile, txtTargetFile, ConversionType})
                     .toInt();
    } catch (const platform::com::AutomationError& e) {
        LogDetail(e.description());
        return false;
    }
    if (result == 0)
        return true;
    m_wordFailureReason = ReportTextmorphError(result);
    QString text = m_wordFailureReason;
    if (result == -2)
        text += QStringLiteral(" \n  ") + txtSourceFile;
    else if (result == -10)
        text = platform::com::getProperty(tm, QStringLiteral("ErrorString")).toString();
    if (text.isEmpty())
        text = QStringLiteral("The word processor ended with code %1: ").arg(result) + txtSourceFile;
    LogDetail(text);
    return false;
}

QString ComponentConverters::ReportTextmorphError(int lResultConversion)
{
    switch (lResultConversion) {
    case -2: return Translate(QStringLiteral("Source file is invalid"));
    // The conversions run in LibreOffice here.
    case -3: return Translate(QStringLiteral("Failed to Convert.  Check that LibreOffice is installed"));
    case -8: return Translate(QStringLiteral("Source or Target file path is empty"));
    case -9: return Translate(QStringLiteral("File is password protected"));
    default: return QString();
    }
}

QString ComponentConverters::ReportLeafmorphError(int lResult)
{
    const QString passwordHint =
        Translate(QStringLiteral("Change password in the 'Compare Options' tab, then 'PDF' tab item."));
    switch (lResult) {
    case -2: return Translate(QStringLiteral("Leafmorph: File is invalid or could not open"));
    case -5: return Translate(QStringLiteral("Leafmorph: Couldn't read the page catalog"));
    case -6: return Translate(QStringLiteral("Leafmorph: PDF File is damaged"));
    case -7:
        return Translate(QStringLiteral("Leafmorph: File is encrypted and password was incorrect or not supplied"))
               + kLf + kLf + passwordHint;
    case -8:
        return Translate(QStringLiteral("Leafmorph: User does not have permission to read")) + kLf + kLf + passwordHint;
    default: return QString();
    }
}

bool ComponentConverters::ConverterPDFToTxt(const QString& sFileName, const QString& File_cnvt)
{
    t_failureReason.clear();
    // A control of its own for each conversion, released when it ends.
    QString reason;
    std::unique_ptr<QObject> leafmorph(platform::com::tryCreateObject(QStringLiteral("Leafmorph.Leafmorph"), &reason));
    if (!leafmorph) {
        noteReason(notAvailable(QStringLiteral("Leafmorph")));
        logToFileOnly(Translate(QStringLiteral("Leafmorph: Failed to convert.  "))
                      + notAvailable(QStringLiteral("Leafmorph")) + kLf + kLf + sFileName);
        return false;
    }
    const PdfOptions o = pdfOptions ? pdfOptions() : PdfOptions{};
    int result = -11;
    try {
        QObject* lm = leafmorph.get();
        platform::com::setProperty(lm, QStringLiteral("InputFile"), sFileName);
        platform::com::setProperty(lm, QStringLiteral("OutputFile"), File_cnvt);
        platform::com::setProperty(lm, QStringLiteral("PasswordOwner"), o.sBCLPasswordOwner);
        platform::com::setProperty(lm, QStringLiteral("PasswordUser"), o.sBCLPasswordUser);
        platform::com::setProperty(lm, QStringLiteral("TargetFileType"), 1);
        platform::com::setProperty(lm, QStringLiteral("tsSetDupMaxDeltaX"), double(o.lDupMaxDeltaX) / 10.0);
        platform::com::setProperty(lm, QStringLiteral("FirstPage"), o.bBCLUsingPageRange ? o.lBCLPageFrom : 0);
        platform::com::setProperty(lm, QStringLiteral("LastPage"), o.bBCLUsingPageRange ? o.lBCLPageTo : 0);
        result = platform::com::invoke(lm, QStringLiteral("ConvertPDFToFile")).toInt();
    } catch (const platform::com::AutomationError& e) {
        logToFileOnly(Translate(QStringLiteral("Leafmorph: Failed to convert.  ")) + e.description());
        platform::scratch::removeRunFile(File_cnvt);
        return false;
    }
    if (result == 0)
        return true;
    // A partial text of a failed conversion must not be loaded later.
    platform::scratch::removeRunFile(File_cnvt);
    const QString why = ReportLeafmorphError(result);
    noteReason(why.section(QStringLiteral("Leafmorph: "), -1).section(kLf, 0, 0));
    logToFileOnly(Translate(QStringLiteral("Leafmorph: Failed to convert.  ")) + why);
    return false;
}

QString ComponentConverters::ReportBCLError(int lResult)
{
    const QString passwordHint =
        Translate(QStringLiteral("Change password in the 'Compare Options' tab, then 'PDF' tab item."));
    switch (lResult) {
    case 0: return Translate(QStringLiteral("Successfully Converted."));
    case -10000: return Translate(QStringLiteral("LCCBB: Failed to set Conversion Options"));
    case -9999:
        return Translate(
            QStringLiteral("Unable to load conversion library. Program installed incorrectly, please reinstall."));
    case -7:
        return Translate(QStringLiteral("No copy permission - Owner's password required.")) + kLf + kLf + passwordHint;
    case -6:
        return Translate(QStringLiteral("No open permission - User\u2019s and/or owner\u2019s password(s) required."))
               + kLf + kLf + passwordHint;
    case -4: return Translate(QStringLiteral("Invalid page range numbers."));
    case -2: return Translate(QStringLiteral("Conversion error. Could be a file sharing violation."));
    case -1: return Translate(QStringLiteral("Invalid input or output file names"));
    default: return Translate(QStringLiteral("Unknown error."));
    }
}

QString ComponentConverters::PdfOptionsXml(const PdfOptions& o)
{
    const QChar q(u'"');
    auto element = [&](const char* kind, const char* name, const QString& value) {
        return QLatin1Char('<') + QLatin1String(kind) + QStringLiteral(" name=") + q + QLatin1String(name) + q
               + QStringLiteral(" value=") + q + value.toHtmlEscaped() + q + QStringLiteral("/>");
    };
    auto flag = [&](const char* name, bool value) {
        return element("bool", name, value ? QStringLiteral("1") : QStringLiteral("0"));
    };
    auto number = [&](const char* name, qint32 value) { return element("numeric", name, QString::number(value)); };
    // The pair is written as typed; the length counts the unescaped text.
    const QString passwords = o.sBCLPasswordUser + QLatin1Char(',') + o.sBCLPasswordOwner;
    QString xml = QStringLiteral("<?XML version = ") + q + QStringLiteral("1.0") + q + QStringLiteral(" encoding = ")
                  + q + QStringLiteral("ISO-8859-1") + q + QStringLiteral("?>");
    xml += QStringLiteral("<conversion>");
    xml += QStringLiteral("<product name=") + q + QStringLiteral("Drake") + q + QStringLiteral("/>");
    xml += QStringLiteral("<options>");
    xml += flag("MergeParagraph", o.bBCLMergeParagraph);
    xml += flag("MergeText", o.bBCLMergeText);
    xml += flag("PreserveTextPosition", o.bBCLPreserveTextPosition);
    xml += flag("ShrinkFonts", o.bBCLShrinkFonts);
    xml += flag("AdjustFontNames", o.bBCLAdjustFontNames);
    xml += flag("bBCLAdjustSpacing", o.bBCLAdjustSpacing);
    xml += flag("ExtractText", o.bBCLExtractText);
    xml += flag("ExtractImages", o.bBCLExtractImages);
    xml += flag("ExtractHyperlinks", o.bBCLExtractHyperlinks);
    xml += number("ImageFormat", o.lBCLImageFormat);
    xml += number("JpegQuality", o.lBCLJPEGQuality);
    xml += flag("UsingPageRange", o.bBCLUsingPageRange);
    xml += number("PageFrom", o.lBCLPageFrom);
    xml += number("PageTo", o.lBCLPageTo);
    xml += QStringLiteral("<numeric name = ") + q + QStringLiteral("PasswordLen") + q + QStringLiteral(" value = ") + q
           + QString::number(passwords.size() + 1) + q + QStringLiteral(" />");
    xml += element("string", "Passwords", passwords);
    xml += number("ConversionMethod", o.lBCLConversionMethod);
    xml += number("DocumentType", o.lBCLDocumentType);
    xml += flag("DetectHeader", o.bBCLDetectHeader);
    xml += QStringLiteral("</options>");
    xml += QStringLiteral("</conversion>");
    return xml;
}

QString ComponentConverters::PdfProgressText(int progress, int limit)
{
    if (limit == 0)
        return QString();
    return Translate(QStringLiteral("Importing PDF: ")) + QString::number(double(progress) * 100.0 / limit, 'f', 1)
           + Translate(QStringLiteral("% Complete "));
}

bool ComponentConverters::ConverterPDFToRTF(const QString& sInputFile, const QString& sOutputFile)
{
    t_failureReason.clear();
    QObject* drake = this->drake();
    if (!drake) {
        noteReason(notAvailable(QStringLiteral("PdfRtf")));
        logToFileOnly(Translate(QStringLiteral("LCCBB: Failed to convert.  ")) + ReportBCLError(-9999) + kLf + kLf
                      + sInputFile);
        return false;
    }
    const PdfOptions o = pdfOptions ? pdfOptions() : PdfOptions{};
    int result = -2;
    try {
        platform::com::invoke(drake, QStringLiteral("ResetConverter"));
        const int status =
            platform::com::invoke(drake, QStringLiteral("SetOptionsXML"), QVariantList{PdfOptionsXml(o)}).toInt();
        if (status != 0) {
            result = -10000;
        } else {
            // The name goes as it stands: on a file system that tells case
            // apart, "A.PDF" spelt "A.pdf" would name no file. The converter
            // takes either spelling.
            result = platform::com::invoke(drake, QStringLiteral("ConvertToRTF"),
                                           QVariantList{sInputFile.trimmed(), sOutputFile.trimmed(), QString()})
                         .toInt();
        }
    } catch (const platform::com::AutomationError& e) {
        logToFileOnly(Translate(QStringLiteral("LCCBB: Failed to convert.  ")) + e.description());
        emptyOutput(sOutputFile);
        return false;
    }
    if (result == 0)
        return true;
    emptyOutput(sOutputFile);
    const QString why = ReportBCLError(result);
    noteReason(why.section(kLf, 0, 0));
    logToFileOnly(Translate(QStringLiteral("LCCBB: Failed to convert.  ")) + why);
    return false;
}

namespace {

const QString kBannerEdge = QStringLiteral("=============");

void logStep(const char* prefix, const char* text)
{
    noteReason(Translate(QLatin1String(text)));
    logLine(QLatin1String(prefix) + Translate(QLatin1String(text)));
}

void logLoadFailure(const QString& text, const QString& sFileName)
{
    logLine(QStringLiteral("LoadFileIntoEditor(): ") + Translate(text) + kLf + kLf + sFileName);
}

// The sheet files of one preparation: whatever is still listed when the
// route ends, by success, failure or an exception, is deleted.
class SheetFiles
{
public:
    explicit SheetFiles(QString keep)
        : m_keep(std::move(keep))
    {}
    ~SheetFiles()
    {
        for (const QString& f : std::as_const(m_files))
            if (f != m_keep)
                platform::scratch::removeRunFile(f);
    }
    SheetFiles(const SheetFiles&) = delete;
    SheetFiles& operator=(const SheetFiles&) = delete;
    void add(const QString& f) { m_files << f; }
    void forget(const QString& f) { m_files.removeAll(f); }

private:
    QString m_keep;
    QStringList m_files;
};

struct SideSettings
{
    QString sheets;
    bool useRows = false;
    QString rows;
    bool useCols = false;
    QString cols;
};

SideSettings sideSettings(const clsCompareFileOptions& CFO, bool bIsOriginalFile)
{
    if (bIsOriginalFile)
        return {CFO.sExcelSheetNumberMaster.Data(), CFO.bExcelUseRowsMaster.Data(), CFO.sExcelRowsMaster.Data(),
                CFO.bExcelUseColsMaster.Data(), CFO.sExcelColsMaster.Data()};
    return {CFO.sExcelSheetNumberSource.Data(), CFO.bExcelUseRowsSource.Data(), CFO.sExcelRowsSource.Data(),
            CFO.bExcelUseColsSource.Data(), CFO.sExcelColsSource.Data()};
}

// True when the file starts as a compound file does, the container of the
// older workbooks.
bool isCompoundFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(8) == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
}

// A text of a string getter taken up to its first NUL.
QString bufferText(const QByteArray& buffer)
{
    const qsizetype nul = buffer.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? buffer : buffer.left(nul));
}

} // namespace

platform::com::FlatLibrary* ComponentConverters::tablion()
{
    if (!m_tablion)
        m_tablion = std::make_unique<platform::com::FlatLibrary>(QStringLiteral("Tablion"));
    return m_tablion->load() ? m_tablion.get() : nullptr;
}

int ComponentConverters::fieldsmithCall(const char* symbol, const QString& a, const QString& b)
{
    platform::com::FlatLibrary* lib = fieldsmith();
    auto fn = lib ? reinterpret_cast<int (*)(const char*, const char*)>(lib->tryResolve(symbol)) : nullptr;
    if (!fn)
        return -3;
    return fn(a.toUtf8().constData(), b.toUtf8().constData());
}

bool ComponentConverters::excelIsInstalled()
{
    QObject* ctrl = gridmorph();
    if (!ctrl)
        return false;
    try {
        return platform::com::invoke(ctrl, QStringLiteral("ExcelIsInstalled")).toBool();
    } catch (const platform::com::AutomationError&) {
        return false;
    }
}

bool ComponentConverters::bPrepareExcelFileForComparing(const QString& sFileName, const QString& File_cnvt,
                                                        clsCompareFileOptions& CFO, bool bIsOriginalFile,
                                                        const QString& sExt)
{
    if (lockConversion && !lockConversion())
        return false;
    struct Unlock
    {
        ComponentConverters* self;
        ~Unlock()
        {
            if (self->lockConversion && self->unlockConversion)
                self->unlockConversion();
        }
    } unlock{this};
    t_failureReason.clear();
    try {
        // The library reads only the older record format: the newer
        // workbooks and the OpenDocument sheets go to the spreadsheet
        // application or nowhere.
        const bool applicationOnly = bNeedsSpreadsheetApplication(sFileName);
        const bool isWorkbook = applicationOnly || sExt.contains(QLatin1String("XLS"), Qt::CaseInsensitive);
        const bool noPasswords =
            CFO.sExcelPasswordOriginal.Data().isEmpty() && CFO.sExcelPasswordOriginal_TW.Data().isEmpty()
            && CFO.sExcelPasswordModified.Data().isEmpty() && CFO.sExcelPasswordModified_TW.Data().isEmpty();
        // The cheap test first: asking whether the application can be
        // started starts it.
        const bool libraryFirst =
            !applicationOnly
            && ((noPasswords && CFO.bExcelQuickTextExtraction.Data()) || (isWorkbook && !excelIsInstalled()));
        if (!libraryFirst && bPrepareExcelFileForComparingGMORF(sFileName, File_cnvt, CFO, bIsOriginalFile, sExt))
            return true;
        if (applicationOnly) {
            // One line that says why: the library route is no way out here.
            // With the application there, it failed on the file itself, and
            // the line does not send the user looking for it.
            const QString why = excelIsInstalled()
                                    ? QString()
                                    : QStringLiteral(" ")
                                          + Translate(QStringLiteral("This kind of workbook is read only through the "
                                                                     "spreadsheet application (LibreOffice Calc)."));
            noteReason(why);
            logLine(QStringLiteral("LoadFileIntoEditor(): ")
                    + Translate(QStringLiteral("Unable to convert spreadsheet.")) + why + kLf + kLf + sFileName);
            return false;
        }
        // A workbook the library refuses as not of its format (a newer
        // workbook under an old name, an older record stream without the
        // compound file, a page saved as .xls) is the application's to
        // read, with the same options; the library's reason is told only
        // when that fails as well. A compound file it refuses is a damaged
        // workbook or no workbook at all, and stays with the library's
        // reason.
        int refused = 0;
        if (bPrepareExcelFileForComparingGMORF_DLL(sFileName, File_cnvt, CFO, bIsOriginalFile, sExt,
                                                   libraryFirst ? &refused : nullptr))
            return true;
        if (refused == 0)
            return false;
        if (!isCompoundFile(sFileName)
            && bPrepareExcelFileForComparingGMORF(sFileName, File_cnvt, CFO, bIsOriginalFile, sExt))
            return true;
        logLibraryFailure(refused, sFileName);
        return false;
    } catch (const platform::com::AutomationError& e) {
        noteReason(e.description());
        logLoadFailure(e.description(), sFileName);
    } catch (const std::exception& e) {
        noteReason(QString::fromUtf8(e.what()));
        logLoadFailure(QString::fromUtf8(e.what()), sFileName);
    }
    return false;
}

QString ComponentConverters::failureReason() const
{
    return t_failureReason;
}

void ComponentConverters::logLibraryFailure(int result, const QString& sFileName)
{
    logLoadFailure(QStringLiteral("Unable to convert spreadsheet."), sFileName);
    QByteArray error(256, '\0');
    if (platform::com::FlatLibrary* lib = tablion())
        lib->resolve<void (*)(int, char*, unsigned)>("GetErrorString")(result, error.data(), 255);
    noteReason(bufferText(error));
    logLoadFailure(bufferText(error), sFileName);
}

namespace {

// Appends the pieces of a transformed sheet to a text.
void appendPiece(void* context, const char* bytes, size_t size)
{
    static_cast<QByteArray*>(context)->append(bytes, qsizetype(size));
}

// The bytes a text becomes when it is appended to a file in text mode: a
// line feed gets the carriage return it lacks.
QByteArray asAppendedText(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

// Trim, padding, control characters and the crops of every sheet file (of
// the comma-separated input, when not a workbook), in memory; the sheets
// headed and joined into File_cnvt, written once. False after logging the
// failed step's message. A sheet file is gone once read.
bool cleanAndJoinSheets(platform::com::FlatLibrary* lib, const QStringList& files, const QStringList& sheets,
                        const QString& File_cnvt, const clsCompareFileOptions& CFO, bool bIsOriginalFile,
                        bool isWorkbook, bool trimNames, SheetFiles& sheetFiles)
{
    const SideSettings side = sideSettings(CFO, bIsOriginalFile);
    using StepsFn = int (*)(const char*, const FieldsmithStep*, int, FieldsmithTextSink, void*, int*);
    auto transformSteps = lib ? reinterpret_cast<StepsFn>(lib->tryResolve("TransformCSVFileSteps")) : nullptr;
    // The clean-ups of every sheet, run in memory on the text of its file:
    // trim, padding, control characters and the crops, each on what the one
    // before left, as the file transforms would leave it.
    const QByteArray rows = side.rows.toUtf8();
    const QByteArray cols = side.cols.toUtf8();
    const qint32 pad = CFO.lPadLength.Data();
    const char* const kNotProcessed = "Unable to process CSV file.";
    struct Step
    {
        FieldsmithStep step;
        const char* prefix;
        const char* reason;
    };
    std::vector<Step> steps{
        {{FieldsmithTrimCSVFile, 0, nullptr, 0, nullptr}, "SP_TRIM_CSV_FILE: ", "Unable to trim CSV file."}};
    if (pad > 1000 || pad < 1)
        steps.push_back({{FieldsmithPadCSVFileWithASpaces, 0, nullptr, 0, nullptr},
                         "SP_PAD_CSV_FILE_WITH_SPACES: ",
                         kNotProcessed});
    else
        steps.push_back({{FieldsmithPadCSVFileForFixedLengthFields, pad, " ", 1, "*"},
                         "SP_PAD_CSV_FILE_WITH_SPACES: ",
                         kNotProcessed});
    steps.push_back({{FieldsmithRemoveControlCharacters, 0, nullptr, 0, nullptr},
                     "SP_REMOVE_CTRL_CHARS_FROM_FILE: ",
                     kNotProcessed});
    if (side.useRows)
        steps.push_back({{FieldsmithCropCSVFileToSpecificRows, 0, nullptr, 0, rows.constData()},
                         "SP_CROP_CSV_TO_ROWS: ",
                         kNotProcessed});
    if (side.useCols)
        steps.push_back({{FieldsmithCropCSVFileToSpecificColumns, 0, nullptr, 0, cols.constData()},
                         "SP_CROP_CSV_TO_COLUMNS: ",
                         kNotProcessed});
    std::vector<FieldsmithStep> chain;
    for (const Step& s : steps)
        chain.push_back(s.step);

    // The sheets are joined in memory and the copy is written once, as a
    // scratch file: only this run reads it.
    QByteArray joined;
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (isWorkbook) {
            QString head;
            if (CFO.bExcelAddNewLineBetweenSheets.Data() && i > 0)
                head = QStringLiteral("\r\n");
            if (CFO.bExcelAddSheetNameBetweenSheets.Data()) {
                const QString name = trimNames ? sheets.value(i).trimmed() : sheets.value(i);
                head += kBannerEdge + QLatin1Char(' ') + name + QLatin1Char(' ') + kBannerEdge;
            }
            // A sheet after the first is appended in text mode after a line
            // end, its head line with it; the first one's head stands as
            // written.
            const QByteArray headLine = head.isEmpty() ? QByteArray() : head.toUtf8() + "\r\n";
            if (i == 0) {
                joined = headLine;
            } else {
                if (!joined.isEmpty() && !joined.endsWith('\n'))
                    joined += "\r\n";
                joined += asAppendedText(headLine);
            }
        }
        int failed = -1;
        const int result = transformSteps ? transformSteps(QFile::encodeName(files[i]).constData(), chain.data(),
                                                           int(chain.size()), appendPiece, &joined, &failed)
                                          : FieldsmithCannotRead;
        if (!transformSteps)
            failed = 0;
        // A sheet file is gone once read; a comma-separated input is the
        // user's.
        if (isWorkbook && files[i] != File_cnvt) {
            platform::scratch::removeRunFile(files[i]);
            sheetFiles.forget(files[i]);
        }
        if (result != FieldsmithDone) {
            if (!isWorkbook && result == FieldsmithCannotRead && failed == 0 && transformSteps) {
                logLoadFailure(QStringLiteral("Unable to copy file."), files[i]);
                return false;
            }
            const Step& s = steps[std::size_t(qBound(0, failed, int(steps.size()) - 1))];
            logStep(s.prefix, s.reason);
            return false;
        }
    }
    if (files.isEmpty())
        return true;
    if (!platform::safesave::writeScratch(File_cnvt, joined)) {
        logStep("SP_CONCATENATE_ALL: ", kNotProcessed);
        return false;
    }
    return true;
}

} // namespace

bool ComponentConverters::AddStringToTopOfTextFile(const QString& sFileToPrepend, const QString& sStringToAdd)
{
    if (sStringToAdd.isEmpty())
        return true;
    // A private scratch file of its own for every call: two windows or two
    // programs never share it, and nobody can plant a file in its place.
    // A name of its own for every call in the run's own folder: two windows
    // never share it, and the folder goes with the run.
    static std::atomic<int> calls{0};
    const QString folder = platform::runFolder();
    if (folder.isEmpty())
        return false;
    const QString append = folder + QStringLiteral("Temp_Append_%1.txt").arg(++calls);
    const auto gone = qScopeGuard([&append] { platform::scratch::removeFile(append); });
    if (!platform::scratch::writeFile(append, sStringToAdd.toUtf8() + "\r\n"))
        return false;
    platform::com::FlatLibrary* lib = fieldsmith();
    using ConcatFn = int (*)(const char*, const char*, int, int);
    auto concat = lib ? reinterpret_cast<ConcatFn>(lib->tryResolve("ConcatenateTwoTextFilesEx")) : nullptr;
    if (!concat || concat(sFileToPrepend.toUtf8().constData(), append.toUtf8().constData(), 0, 0) != 0)
        return false;
    return MoveFile(append, sFileToPrepend);
}

bool ComponentConverters::bPrepareExcelFileForComparingGMORF_DLL(const QString& sFileName, const QString& File_cnvt,
                                                                 const clsCompareFileOptions& CFO, bool bIsOriginalFile,
                                                                 const QString& sExt, int* refusedAsNotItsFormat)
{
    const SideSettings side = sideSettings(CFO, bIsOriginalFile);
    SheetFiles cleanup(File_cnvt);
    QStringList files;
    QStringList sheets;
    const bool isWorkbook = sExt.contains(QLatin1String("XLS"), Qt::CaseInsensitive);
    if (isWorkbook) {
        platform::com::FlatLibrary* lib = tablion();
        if (!lib) {
            logLoadFailure(QStringLiteral("Unable to convert spreadsheet."), sFileName);
            noteReason(notAvailable(QStringLiteral("Tablion")));
            logLine(QStringLiteral("LoadFileIntoEditor(): ") + notAvailable(QStringLiteral("Tablion")) + kLf + kLf
                    + sFileName);
            return false;
        }
        using IntFn = int (*)(int);
        using TextFn = int (*)(const char*);
        using VoidFn = int (*)();
        using GetFn = int (*)(int, char*, unsigned);
        const QByteArray sheetList = side.sheets.toUtf8();
        const QByteArray input = sFileName.toUtf8();
        const QByteArray output = File_cnvt.toUtf8();
        lib->resolve<IntFn>("OptOutputFileMultipleSet")(-1);
        lib->resolve<TextFn>("OptSheetsSet")(sheetList.constData());
        lib->resolve<IntFn>("OptXLSExportTypeSet")(CFO.bExcelCompareFormulas.Data() ? 1 : 0);
        lib->resolve<IntFn>("OptXLSExportDataAlwaysSet")(CFO.bExcelIncludeValues.Data() ? 1 : 0);
        lib->resolve<TextFn>("OptXLSRangeSet")("");
        lib->resolve<IntFn>("OptDelimiterUsedSet")(44);
        lib->resolve<TextFn>("OptInputFileSet")(input.constData());
        lib->resolve<IntFn>("OptInputFileTypeSet")(-4143);
        lib->resolve<IntFn>("OptOutputFileTypeSet")(6);
        lib->resolve<TextFn>("OptOutputFileSet")(output.constData());
        lib->resolve<IntFn>("OptCreateFileEvenIfSheetEmptySet")(1);
        // The sheet files are this route's scratch, read once and removed:
        // written without a sync. The option goes off again for whatever
        // converts next.
        auto scratch = reinterpret_cast<IntFn>(lib->tryResolve("OptOutputFileScratchSet"));
        if (scratch)
            scratch(1);
        const int result = lib->resolve<VoidFn>("ConvertFile")();
        if (scratch)
            scratch(0);
        const int count = result == 0 ? lib->resolve<VoidFn>("FilesJustCreatedCount")() : 0;
        // Every file the conversion made is ours to remove, also those it
        // made before it failed.
        auto getFile = lib->resolve<GetFn>("FilesJustCreated");
        auto getSheet = lib->resolve<GetFn>("SheetsJustProcessed");
        QByteArray buffer(1001, '\0');
        for (int i = 1; i <= count; ++i) {
            buffer.fill('\0');
            if (getFile(i, buffer.data(), 1000) != 0) {
                for (const QString& f : std::as_const(files))
                    cleanup.add(f);
                logStep("Tablion_DLL: ", "Unable to process XLS file.");
                return false;
            }
            files << bufferText(buffer);
            cleanup.add(files.last());
            buffer.fill('\0');
            getSheet(i, buffer.data(), 1000);
            sheets << bufferText(buffer);
        }
        if (result != 0) {
            if (refusedAsNotItsFormat && result == kNotAWorkbook) {
                *refusedAsNotItsFormat = result;
                return false;
            }
            logLibraryFailure(result, sFileName);
            return false;
        }
    } else {
        // A comma-separated file is read where it is; its cleaned text is
        // the copy.
        files << sFileName;
    }
    return cleanAndJoinSheets(fieldsmith(), files, sheets, File_cnvt, CFO, bIsOriginalFile, isWorkbook, true, cleanup);
}

bool ComponentConverters::bPrepareExcelFileForComparingGMORF(const QString& sFileName, const QString& File_cnvt,
                                                             const clsCompareFileOptions& CFO, bool bIsOriginalFile,
                                                             const QString& sExt)
{
    QObject* ctrl = gridmorph();
    if (!ctrl)
        return false;
    const SideSettings side = sideSettings(CFO, bIsOriginalFile);
    SheetFiles cleanup(File_cnvt);
    QStringList files;
    QStringList sheets;
    const bool isWorkbook =
        bIsOpenDocumentSpreadsheet(sFileName) || sExt.contains(QLatin1String("XLS"), Qt::CaseInsensitive);
    try {
        platform::com::setProperty(ctrl, QStringLiteral("InputFile_PassWord"),
                                   bIsOriginalFile ? CFO.sExcelPasswordOriginal.Data()
                                                   : CFO.sExcelPasswordModified.Data());
        platform::com::setProperty(ctrl, QStringLiteral("InputFile_PassWord_TW"),
                                   bIsOriginalFile ? CFO.sExcelPasswordOriginal_TW.Data()
                                                   : CFO.sExcelPasswordModified_TW.Data());
        if (isWorkbook) {
            QVariantList args{sFileName, side.sheets, File_cnvt, 6, CFO.bExcelCompareFormulas.Data()};
            const int result = platform::com::invoke(ctrl, QStringLiteral("OpenXLSSaveAs"), args).toInt();
            const int count = platform::com::getProperty(ctrl, QStringLiteral("FilesJustCreatedCount")).toInt();
            for (int i = 1; i <= count; ++i) {
                files << platform::com::invoke(ctrl, QStringLiteral("FilesJustCreated"), QVariantList{i}).toString();
                cleanup.add(files.last());
                sheets
                    << platform::com::invoke(ctrl, QStringLiteral("SheetsJustProcessed"), QVariantList{i}).toString();
            }
            if (result != 0)
                return false;
        }
    } catch (const platform::com::AutomationError&) {
        return false;
    }
    if (!isWorkbook)
        files << sFileName;
    return cleanAndJoinSheets(fieldsmith(), files, sheets, File_cnvt, CFO, bIsOriginalFile, isWorkbook, false, cleanup);
}

QString ComponentConverters::PresentationProgressText(double percentageComplete)
{
    return Translate(QStringLiteral("Importing PPT: ")) + QString::number(std::nearbyint(percentageComplete), 'f', 0)
           + Translate(QStringLiteral("% Complete "));
}

bool ComponentConverters::bPreparePowerPointFileForComparing(const QString& sFileName, const QString& File_cnvt,
                                                             clsCompareFileOptions& CFO, bool bIsOriginalFile)
{
    t_failureReason.clear();
    auto fail = [&](const QString& reason) {
        noteReason(reason);
        logLine(QStringLiteral("LoadFileIntoEditor(): ") + Translate(QStringLiteral("Unable to convert PPT file.  "))
                + kLf + kLf + reason + kLf + kLf + sFileName);
        emptyOutput(File_cnvt);
        return false;
    };
    QObject* ctrl = slidemorph();
    if (!ctrl)
        return fail(notAvailable(QStringLiteral("Slidemorph")));
    const PresentationOptions o = presentationOptions ? presentationOptions() : PresentationOptions{};
    int result = -10;
    try {
        using platform::com::setProperty;
        setProperty(ctrl, QStringLiteral("MultiFileOutput"), false);
        setProperty(ctrl, QStringLiteral("TargetFileType"), CFO.bRemoveFormatting ? 200 : 6);
        setProperty(ctrl, QStringLiteral("InputFile"), sFileName);
        setProperty(ctrl, QStringLiteral("OutputFile"), File_cnvt);
        setProperty(ctrl, QStringLiteral("ShowSlideAndShapeNumber"), o.bShowSlideAndShapeNumber);
        setProperty(ctrl, QStringLiteral("IncludeNotes"), o.bIncludeNotes);
        setProperty(ctrl, QStringLiteral("NotesOnly"), o.bIncludeNotesOnly);
        if (o.bConvertAllSlides) {
            setProperty(ctrl, QStringLiteral("StartSlide"), 0);
            setProperty(ctrl, QStringLiteral("EndSlide"), 0);
        } else {
            setProperty(ctrl, QStringLiteral("StartSlide"),
                        bIsOriginalFile ? o.lFromSlideOriginal : o.lFromSlideModified);
            setProperty(ctrl, QStringLiteral("EndSlide"), bIsOriginalFile ? o.lToSlideOriginal : o.lToSlideModified);
        }
        result = platform::com::invoke(ctrl, QStringLiteral("ConvertFile")).toInt();
    } catch (const platform::com::AutomationError& e) {
        return fail(e.description());
    }
    if (result == 0)
        return true;
    return fail(platform::com::getProperty(ctrl, QStringLiteral("ErrorString")).toString());
}

bool ComponentConverters::IsFileUnicode(const QString& sFileName)
{
    QFile f(sFileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(10);
    // A byte-order mark decides at once, also for files too short for the
    // library's statistical test (which pads them with zero words).
    const auto enc = platform::textfile::detectEncoding(head);
    if (enc == platform::textfile::Encoding::Utf16LE || enc == platform::textfile::Encoding::Utf16BE)
        return true;
    platform::com::FlatLibrary* lib = fieldsmith();
    if (!lib)
        return false;
    auto fn = reinterpret_cast<int (*)(const char*)>(lib->tryResolve("IsUnicodeFile"));
    return fn && fn(sFileName.toUtf8().constData()) == 1;
}

bool ComponentConverters::ConvertUnicodeText(const QString& sFileName, const QString& File_cnvt)
{
    QByteArray bytes;
    if (!readAll(sFileName, &bytes))
        return false;
    const auto enc = platform::textfile::detectEncoding(bytes);
    QString text;
    if (enc == platform::textfile::Encoding::Utf16LE || enc == platform::textfile::Encoding::Utf16BE) {
        text = platform::textfile::decode(bytes);
    } else {
        // Recognised as UTF-16 without a mark: little-endian, as written on
        // the systems such files come from.
        text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    }
    return writeAll(File_cnvt, text.toUtf8());
}

void ComponentConverters::csvRemoveEmptyLines(const QString& sIn, const QString& sOut)
{
    if (platform::com::FlatLibrary* lib = fieldsmith()) {
        if (auto fn =
                reinterpret_cast<int (*)(const char*, const char*)>(lib->tryResolve("RemoveEmptyLinesFromCSVFile"))) {
            fn(sIn.toUtf8().constData(), sOut.toUtf8().constData());
            return;
        }
    }
    DeleteEmptyLinesFromTextFile(sIn, sOut);
}

void ComponentConverters::DeleteEmptyLinesFromTextFile(const QString& sIn, const QString& sOut)
{
    if (platform::com::FlatLibrary* lib = fieldsmith()) {
        if (auto fn =
                reinterpret_cast<int (*)(const char*, const char*)>(lib->tryResolve("DeleteEmptyLinesFromTextFile"))) {
            fn(sIn.toUtf8().constData(), sOut.toUtf8().constData());
            return;
        }
    }
    // Without the library the same rewrite is done here, so the option
    // still works.
    QByteArray bytes;
    if (readAll(sIn, &bytes))
        writeAll(sOut, withoutEmptyLines(bytes));
}
