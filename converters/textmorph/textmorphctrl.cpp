/*
 * Forwards a host's calls on the control to the library's process-wide routines and hands their
 * results back. The conversions, the special processing and the sheet count run inside guarded, so
 * an exception reaches the host as a result code; the property, list and detection calls go
 * straight through. A host converts first and then asks for the count and names of the files,
 * which hold until a later call changes the process's lists.
 */
#include "textmorphctrl.h"

#include "textmorphcore.h"
#include "textmorphpages.h"

namespace textmorph {

namespace {

const QString kOptimizeForSpeed = QStringLiteral("OptimizeForSpeed");

// Catches an exception of whatever type and answers -100 instead, the code that also stands for an
// application that cannot be started. The callable has finished when guarded returns, so the
// lambdas below can capture their arguments by reference.
template<typename F> int guarded(F&& call)
{
    try {
        return call();
    } catch (...) {
        return TM_APPLICATION_OR_EXCEPTION;
    }
}

} // namespace

TextmorphCtrl::TextmorphCtrl(QObject* parent)
    : QObject(parent)
{}

TextmorphCtrl::~TextmorphCtrl() = default;

int TextmorphCtrl::FilesProcessedCount() const
{
    return processedCount();
}

bool TextmorphCtrl::OptimizeForSpeed() const
{
    return optimizeForSpeed();
}

void TextmorphCtrl::setOptimizeForSpeed(bool on)
{
    // The qualified name reaches the library's setter; the bare name would find this member again
    // and recurse without end. The flag and the signal belong to this instance alone, and both are
    // set off even when the value stays the same.
    textmorph::setOptimizeForSpeed(on);
    m_modified = true;
    Q_EMIT OptimizeForSpeedChanged();
}

int TextmorphCtrl::ConvertWordDoc(const QString& SourceDoc, const QString& TargetDoc, int TargetType)
{
    return guarded([&] { return ConvertWordDOC(SourceDoc, TargetDoc, TargetType); });
}

int TextmorphCtrl::ConvertExcelDoc(const QString& SourceFile, const QString& TargetFile, int TargetType)
{
    return guarded([&] { return ConvertExcelDOC(SourceFile, TargetFile, TargetType); });
}

int TextmorphCtrl::ConvertExcelDocSheetS(const QString& SourceFiles, const QString& SheetNumber,
                                         const QString& TargetFiles, int TargetType, bool bSubDirectories)
{
    return guarded(
        [&] { return ConvertExcelDocSHEETS(SourceFiles, SheetNumber, TargetFiles, TargetType, bSubDirectories); });
}

int TextmorphCtrl::ConvertWordDocS(const QString& SourceDocs, const QString& TargetDocs, int TargetType,
                                   bool bSubDirectories)
{
    return guarded([&] { return ConvertWordDOCS(SourceDocs, TargetDocs, TargetType, bSubDirectories); });
}

QString TextmorphCtrl::GetFileProcessed(int TargetNumber) const
{
    return processedTarget(TargetNumber);
}

int TextmorphCtrl::SpecialProcessing(int ProcessIdentifier, const QString& TargetFile, const QString& szExtra1)
{
    // Qualified because the member has the same name and parameters and would otherwise call
    // itself; the two formula conversions below need the prefix too.
    return guarded([&] { return textmorph::SpecialProcessing(ProcessIdentifier, TargetFile, szExtra1); });
}

int TextmorphCtrl::ConvertExcelDocSheetFormula(const QString& SourceFile, const QString& SheetNumber,
                                               const QString& TargetFile, int TargetType)
{
    return guarded(
        [&] { return textmorph::ConvertExcelDocSheetFormula(SourceFile, SheetNumber, TargetFile, TargetType); });
}

int TextmorphCtrl::ConvertExcelDocSheetSFormula(const QString& SourceFiles, const QString& SheetNumber,
                                                const QString& TargetFiles, int TargetType, bool bSubDirectories)
{
    return guarded([&] {
        return textmorph::ConvertExcelDocSheetSFormula(SourceFiles, SheetNumber, TargetFiles, TargetType,
                                                       bSubDirectories);
    });
}

int TextmorphCtrl::ExcelGetNumberOfSheets(const QString& FileName)
{
    // The result is a count, not a conversion code: 0 means the application could not be started,
    // -1 an unreadable count, -100 an exception.
    return guarded([&] { return CountWorksheets(FileName); });
}

int TextmorphCtrl::ConvertExcelDocSheet(const QString& SourceFile, const QString& SheetNumbers,
                                        const QString& TargetFile, int TargetType)
{
    return guarded([&] { return ConvertExcelDocSHEET(SourceFile, SheetNumbers, TargetFile, TargetType); });
}

int TextmorphCtrl::FilesProcessedOverride(const QString& szFileName)
{
    processedOverride(szFileName);
    return TM_OK;
}

int TextmorphCtrl::IsUnicodeFile(const QString& szFileName)
{
    return isUnicodeFile(szFileName);
}

void TextmorphCtrl::AboutBox()
{
    showTextmorphAboutBox();
}

void TextmorphCtrl::InitProperties()
{
    textmorph::setOptimizeForSpeed(false);
}

void TextmorphCtrl::ReadProperties(const QVariantMap& bag)
{
    // A bag without the key gives false, so loading an empty one switches the setting off for the
    // whole process. Unlike the property's setter, this neither marks the control modified nor
    // sends the change signal.
    textmorph::setOptimizeForSpeed(bag.value(kOptimizeForSpeed, false).toBool());
}

void TextmorphCtrl::WriteProperties(QVariantMap& bag) const
{
    bag.insert(kOptimizeForSpeed, optimizeForSpeed());
}

} // namespace textmorph
