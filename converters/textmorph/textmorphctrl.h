// Textmorph control: the conversions, batches and special processing of
// the Textmorph library as members a host calls by name or dispatch id.
// The control keeps no state of its own: OptimizeForSpeed, the processed
// lists and the office application instances belong to the process, so
// every instance sees what another set.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

namespace textmorph {

class TextmorphCtrl : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("ProgID", "TEXTMORPH.TextmorphCtrl.1")
    Q_CLASSINFO("DispId:FilesProcessedCount", "2")
    Q_CLASSINFO("DispId:OptimizeForSpeed", "3")
    Q_CLASSINFO("DispId:ConvertWordDoc", "4")
    Q_CLASSINFO("DispId:ConvertExcelDoc", "5")
    Q_CLASSINFO("DispId:ConvertExcelDocSheetS", "6")
    Q_CLASSINFO("DispId:ConvertWordDocS", "7")
    Q_CLASSINFO("DispId:GetFileProcessed", "8")
    Q_CLASSINFO("DispId:SpecialProcessing", "10")
    Q_CLASSINFO("DispId:ConvertExcelDocSheetFormula", "11")
    Q_CLASSINFO("DispId:ConvertExcelDocSheetSFormula", "12")
    Q_CLASSINFO("DispId:ExcelGetNumberOfSheets", "13")
    Q_CLASSINFO("DispId:ConvertExcelDocSheet", "14")
    Q_CLASSINFO("DispId:FilesProcessedOverride", "15")
    Q_CLASSINFO("DispId:IsUnicodeFile", "16")
    Q_CLASSINFO("DispId:AboutBox", "-552")

    Q_PROPERTY(int FilesProcessedCount READ FilesProcessedCount)
    Q_PROPERTY(bool OptimizeForSpeed READ OptimizeForSpeed WRITE setOptimizeForSpeed NOTIFY OptimizeForSpeedChanged)

public:
    explicit TextmorphCtrl(QObject* parent = nullptr);
    ~TextmorphCtrl() override;

    int FilesProcessedCount() const;
    bool OptimizeForSpeed() const;
    void setOptimizeForSpeed(bool on);
    bool isModified() const { return m_modified; }

    Q_INVOKABLE int ConvertWordDoc(const QString& SourceDoc, const QString& TargetDoc, int TargetType);
    Q_INVOKABLE int ConvertExcelDoc(const QString& SourceFile, const QString& TargetFile, int TargetType);
    Q_INVOKABLE int ConvertExcelDocSheetS(const QString& SourceFiles, const QString& SheetNumber,
                                          const QString& TargetFiles, int TargetType, bool bSubDirectories);
    Q_INVOKABLE int ConvertWordDocS(const QString& SourceDocs, const QString& TargetDocs, int TargetType,
                                    bool bSubDirectories);
    Q_INVOKABLE QString GetFileProcessed(int TargetNumber) const;
    Q_INVOKABLE int SpecialProcessing(int ProcessIdentifier, const QString& TargetFile, const QString& szExtra1);
    Q_INVOKABLE int ConvertExcelDocSheetFormula(const QString& SourceFile, const QString& SheetNumber,
                                                const QString& TargetFile, int TargetType);
    Q_INVOKABLE int ConvertExcelDocSheetSFormula(const QString& SourceFiles, const QString& SheetNumber,
                                                 const QString& TargetFiles, int TargetType, bool bSubDirectories);
    Q_INVOKABLE int ExcelGetNumberOfSheets(const QString& FileName);
    Q_INVOKABLE int ConvertExcelDocSheet(const QString& SourceFile, const QString& SheetNumbers,
                                         const QString& TargetFile, int TargetType);
    Q_INVOKABLE int FilesProcessedOverride(const QString& szFileName);
    Q_INVOKABLE int IsUnicodeFile(const QString& szFileName);
    Q_INVOKABLE void AboutBox();

    // Property-bag persistence: "OptimizeForSpeed" (off by default). A new
    // instance without saved state is reset to the defaults by its host.
    void InitProperties();
    void ReadProperties(const QVariantMap& bag);
    void WriteProperties(QVariantMap& bag) const;

Q_SIGNALS:
    void OptimizeForSpeedChanged();

private:
    bool m_modified = false;
};

} // namespace textmorph
