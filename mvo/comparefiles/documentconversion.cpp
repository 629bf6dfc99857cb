#include "mvo/comparefiles/documentconversion.h"

#include "mvo/common/globals.h"
#include "mvo/common/modutility.h"
#include "mvo/widgets/passwordprompt.h"
#include "platform/com/com.h"
#include "platform/core/safesave.h"
#include "platform/core/scratchfiles.h"
#include "platform/core/textfile.h"
#include "platform/core/ui.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QStringList>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

const char kTextmorphProgId[] = "TEXTMORPH.TextmorphCtrl.1";
const char kLeafmorphProgId[] = "Leafmorph.Leafmorph";

// Dispatch ids of the conversion control's members used here.
enum TextmorphDispId : int {
    DispConvertWordDoc = 4,
    DispSpecialProcessing = 10,
    DispConvertExcelDocSheetFormula = 11,
    DispConvertExcelDocSheet = 14,
};

constexpr int kPdfPasswordWrong = -7;

QPointer<QObject>& textmorphSlot()
{
    static QPointer<QObject> control;
    return control;
}

// Shown in a box when someone is there to read it; in a batch run written
// to the log, and shown only when message boxes were asked for.
void report(const QString& text)
{
    const bool shown = gbShowMessageBoxesClassic || !platform::ui::batchMode();
    LogMessage(text, gsLogFileClassic, shown);
    // A batch run without boxes tells a script why on stderr, before the
    // run's own line that the pair could not be compared.
    if (!shown) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        std::fflush(stderr);
    }
}

// A member of the conversion control by dispatch id: its result code, or
// nullopt (after a message) when the control is missing or the call fails.
// A failed call names document when one is given.
std::optional<int> callTextmorph(int dispId, QVariantList args, bool quiet = false, const QString& document = QString())
{
    QString why;
    QObject* control = Textmorph1(&why);
    if (!control) {
        if (!quiet)
            report(why);
        return std::nullopt;
    }
    try {
        return platform::com::invokeById(control, dispId, args).toInt();
    } catch (const platform::com::AutomationError& e) {
        if (!quiet)
            report(QStringLiteral("Failed to Convert: ") + e.description()
                   + (document.isEmpty() ? QString() : QStringLiteral(" \n  ") + document));
        return std::nullopt;
    }
}

// Result code to message; false for every code but 0. A code without a
// message fails silently.
bool answer(std::optional<int> result, const std::initializer_list<std::pair<int, QString>>& messages)
{
    if (!result)
        return false;
    if (*result == 0)
        return true;
    for (const auto& [code, text] : messages) {
        if (code == *result) {
            report(text);
            break;
        }
    }
    return false;
}

// A name that says the file is text (markup whose source is compared
// included).
bool hasTextName(const QString& document)
{
    static const QStringList text{QStringLiteral("txt"), QStringLiteral("text"), QStringLiteral("log"),
                                  QStringLiteral("csv"), QStringLiteral("tsv"),  QStringLiteral("tab"),
                                  QStringLiteral("prn"), QStringLiteral("c"),    QStringLiteral("cpp"),
                                  QStringLiteral("h"),   QStringLiteral("bas"),  QStringLiteral("frm"),
                                  QStringLiteral("mod"), QStringLiteral("ini"),  QStringLiteral("xml"),
                                  QStringLiteral("htm"), QStringLiteral("html")};
    const QString name = document.section(QLatin1Char('/'), -1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && text.contains(name.mid(dot + 1), Qt::CaseInsensitive);
}

bool copyDocument(const QString& document, const QString& target)
{
    // Files are what their names say: a document package or a PDF under a
    // text name would be compared as its bytes.
    const QString why = hasTextName(document) ? platform::textfile::notTextReason(document) : QString();
    if (!why.isEmpty()) {
        report(QStringLiteral("%1 could not be read: %2.").arg(document, why));
        return false;
    }
    short error = 0;
    if (CopyFileSafe(document, target, error))
        return true;
    report(QStringLiteral("Unable to copy %1 (error %2)").arg(document).arg(error));
    return false;
}

bool spreadsheetChain(const QString& document, const QString& target, bool compareFormulas,
                      const SpreadsheetSideClassic& side)
{
    if (!ConvertExcelDocToText(document, side.sheets, target, kSheetTargetCsvClassic, compareFormulas))
        return false;
    // Trailing commas, then a blank on both sides of every comma outside
    // quotes, in every file the conversion wrote.
    if (!DoSpecialProcessing(8, QString(), QString()) || !DoSpecialProcessing(7, QString(), QString()))
        return false;
    if (side.useRows && !DoSpecialProcessing(5, QString(), side.rows))
        return false;
    if (side.useColumns && !DoSpecialProcessing(4, QString(), side.columns))
        return false;
    // Several sheets were written one file each: joined into the target.
    const bool several = side.sheets.contains(QLatin1Char('*')) || side.sheets.contains(QLatin1Char(','))
                         || side.sheets.contains(QLatin1Char('-'));
    return !several || DoSpecialProcessing(1, target, QStringLiteral("0"));
}

} // namespace

DocumentKindClassic DocumentKindOf(const QString& path, bool htmlCompareSource)
{
    const QString upper = path.toUpper();
    // The office's own formats count by the name's whole extension only,
    // each beside its counterpart: a folder "a.ods" or a name "x.odt.txt"
    // is not a document of that kind.
    const QString name = upper.mid(upper.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    if (upper.contains(QLatin1String(".XLS")) || extension == QLatin1String(".ODS"))
        return DocumentKindClassic::Spreadsheet;
    static const QStringList word{QStringLiteral(".BK"),  QStringLiteral(".TMP"), QStringLiteral(".RTF"),
                                  QStringLiteral(".REG"), QStringLiteral(".WPD"), QStringLiteral(".WPS"),
                                  QStringLiteral(".MCW"), QStringLiteral(".ANS"), QStringLiteral(".ASC"),
                                  QStringLiteral(".DOC")};
    for (const QString& ending : word) {
        if (upper.contains(ending))
            return DocumentKindClassic::WordProcessor;
    }
    if (extension == QLatin1String(".ODT"))
        return DocumentKindClassic::WordProcessor;
    if (!htmlCompareSource && (upper.contains(QLatin1String(".HTML")) || upper.contains(QLatin1String(".HTM"))))
        return DocumentKindClassic::WordProcessor;
    if (upper.contains(QLatin1String(".PDF")))
        return DocumentKindClassic::Pdf;
    return DocumentKindClassic::Copy;
}

QObject* Textmorph1(QString* error)
{
    QPointer<QObject>& control = textmorphSlot();
    if (!control) {
        QString why;
        control =
            platform::com::tryCreateObject(QString::fromLatin1(kTextmorphProgId), &why, QCoreApplication::instance());
        if (!control && error)
            *error = why;
    }
    return control;
}

void SetTextmorph1(QObject* control)
{
    QPointer<QObject>& slot = textmorphSlot();
    if (slot && slot != control && slot->parent() == QCoreApplication::instance())
        delete slot.data();
    slot = control;
}

bool ConvertExcelDocToText(const QString& source, const QString& sheets, const QString& target, long targetType,
                           bool compareFormulas)
{
    const int member = compareFormulas ? DispConvertExcelDocSheetFormula : DispConvertExcelDocSheet;
    return answer(callTextmorph(member, {source, sheets, target, int(targetType)}, false, source),
                  {{-2, QStringLiteral("Source or Target file path is empty")},
                   {-3, QStringLiteral("Source file is invalid")},
                   {-4, QStringLiteral("Failed to Convert \n  ") + source},
                   {-5, QStringLiteral("Invalid sheet number specified")},
                   {-6, QStringLiteral("Source and Target File are the same.")},
                   {-100, QStringLiteral("Failed to Convert.  Check that MS Excel is installed")}});
}

bool ConvertWordDocToText(const QString& source, const QString& target, long targetType)
{
    return answer(callTextmorph(DispConvertWordDoc, {source, target, int(targetType)}, false, source),
                  {{-2, QStringLiteral("Source or Target file path is empty")},
                   {-3, QStringLiteral("Source file is invalid \n  ") + source},
                   {-4, QStringLiteral("Failed to Convert \n  ") + source},
                   {-6, QStringLiteral("Source and Target File are the same.")},
                   {-100, QStringLiteral("Failed to Convert.  Check that MS Word is installed")}});
}

bool DoSpecialProcessing(long process, const QString& target, const QString& extra)
{
    return answer(callTextmorph(DispSpecialProcessing, {int(process), target, extra}),
                  {{-2, QStringLiteral("SpecialProcessing: Unable to open target file")},
                   {-3, QStringLiteral("SpecialProcessing: Unable to open a file for special processing")},
                   {-4, QStringLiteral("SpecialProcessing: TargetFile is not valid")},
                   {-5, QStringLiteral("SpecialProcessing: Extra Parameter not valid")},
                   {-10, QStringLiteral("SpecialProcessing: Unknown Process Identifier")}});
}

void SpecialProcessingQuietly(long process, const QString& target)
{
    callTextmorph(DispSpecialProcessing, {int(process), target, QString()}, true);
}

bool ConvertPDFDoc(const QString& pdf, const QString& target, long targetFileType)
{
    using namespace platform::com;
    QString why;
    const std::unique_ptr<QObject> leafmorph(tryCreateObject(QString::fromLatin1(kLeafmorphProgId), &why));
    if (!leafmorph) {
        report(QStringLiteral("ConvertPDFDoc: ") + why);
        return false;
    }
    QString password;
    bool asked = false;
    try {
        for (;;) {
            setProperty(leafmorph.get(), QStringLiteral("InputFile"), pdf);
            setProperty(leafmorph.get(), QStringLiteral("OutputFile"), target);
            setProperty(leafmorph.get(), QStringLiteral("PasswordOwner"), password);
            setProperty(leafmorph.get(), QStringLiteral("PasswordUser"), password);
            setProperty(leafmorph.get(), QStringLiteral("TargetFileType"), int(targetFileType));
            const int result = invoke(leafmorph.get(), QStringLiteral("ConvertPDFToFile")).toInt();
            if (result == 0)
                return true;
            // Asked once per document; nobody is asked in a batch run, where
            // the document fails with the control's own text.
            if (result == kPdfPasswordWrong && CanAskPasswordClassic()) {
                if (asked)
                    return false;
                asked = true;
                const QString prompt = pdf + QStringLiteral("\nis password protected.\nPlease enter a valid password");
                if (!AskPasswordClassic(prompt, QStringLiteral("Password"), password) || password.isEmpty())
                    return false;
                continue;
            }
            report(QStringLiteral("ConvertPDFDoc: ")
                   + getProperty(leafmorph.get(), QStringLiteral("ErrorString")).toString());
            return false;
        }
    } catch (const AutomationError& e) {
        report(QStringLiteral("ConvertPDFDoc: ") + e.description());
        return false;
    }
}

bool ProduceTextFileClassic(const QString& document, const QString& target, bool htmlCompareSource,
                            bool compareFormulas, const SpreadsheetSideClassic& side)
{
    // The working file of a comparison lies in the run's private folder;
    // any other target goes as any file does, never one the run reads.
    platform::scratch::removeRunFile(target);
    switch (DocumentKindOf(document, htmlCompareSource)) {
    case DocumentKindClassic::Spreadsheet: return spreadsheetChain(document, target, compareFormulas, side);
    case DocumentKindClassic::WordProcessor: return ConvertWordDocToText(document, target, kWordTargetTextClassic);
    case DocumentKindClassic::Pdf: return ConvertPDFDoc(document, target, kPdfTargetTextClassic);
    case DocumentKindClassic::Copy: return copyDocument(document, target);
    }
    return false;
}
