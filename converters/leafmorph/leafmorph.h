// Leafmorph: converts a PDF document, or a range of its pages, to a plain
// text or HTML file through the PDF text-extraction library (qrmpdf), with
// 22 layout values it hands to the library before every conversion, and
// keeps its properties in settings files instead of its container's
// storage.
//
// Failures follow the control result convention: a negative code is
// returned, ErrorString is set and OnError is raised.
#pragma once

#include "converters/leafmorph/qrmpdfapi.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <array>
#include <functional>
#include <memory>

namespace leafmorph {

// Results of ConvertPDFToFile.
enum LeafmorphErrorCodes : int {
    LM_OK = 0,
    LM_OPEN_INVALID = -2,
    LM_OPEN_CATALOG = -5,
    LM_OPEN_DAMAGED = -6,
    LM_OPEN_PASSWORD = -7,
    LM_OPEN_PERMISSION = -8,
    LM_INVALID_ARGUMENTS = -9,
    LM_CONVERT_FAILED = -11,
};

// Values of TargetFileType.
enum PdfTargetFileType : int {
    PDF_TARGET_TEXT = 1,
    PDF_TARGET_HTML = 2,
};

// The 22 layout values, in the order of the interface.
enum LayoutValue : int {
    TsWordMinSpaceWidth,
    TsWordMaxSpaceWidth,
    TsWordDefMinSpaceWidth,
    TsWordDefMaxSpaceWidth,
    TsSetDupMaxDeltaX,
    TsSetDupMaxDeltaY,
    TsLineOverlapSlack,
    TsLineMaxBaselineDelta,
    TsLineMaxFontSizeRatio,
    TsLineMinDeltaX,
    TsLineMinSubscriptOverlap,
    TsLineMinSuperscriptOverlap,
    TsLineMinSuperscriptFontSizeRatio,
    TsLineMaxSuperscriptFontSizeRatio,
    TsLineMinSubscriptFontSizeRatio,
    TsLineMaxSubscriptFontSizeRatio,
    TsLineMaxSubscriptDeltaX,
    TsLineMaxSuperscriptDeltaX,
    TsBlockMaxSpacing,
    TsBlockMaxFontSizeRatio,
    TsBlockkOverlapSlack,
    TsFlowMaxDeltaY,
    LayoutValueCount
};

// One layout value: property, the library's setter, the default as the
// settings file writes it.
struct LayoutValueInfo
{
    const char* property;
    const char* setter;
    double defaultValue;
    const char* defaultText;
};
const LayoutValueInfo& layoutValueInfo(LayoutValue value);

// The texts of the open failures and of the two conversion failures.
QString errorText(int code, const QString& inputFile);

class Leafmorph : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("ProgID", "Leafmorph.Leafmorph")
    // Dispatch ids: one per member in the interface's order, methods in the
    // 0x6003xxxx range and properties in the 0x6803xxxx range.
    Q_CLASSINFO("DispId:RestoreDefaultTextSettings", "1610809344")
    Q_CLASSINFO("DispId:ShowConvertPDFDialog", "1610809345")
    Q_CLASSINFO("DispId:ShowConvertPDFAdvancedDialog", "1610809346")
    Q_CLASSINFO("DispId:ConvertPDFToFile", "1610809347")
    Q_CLASSINFO("DispId:SaveSettingsUser", "1610809348")
    Q_CLASSINFO("DispId:LoadSettingsUser", "1610809349")
    Q_CLASSINFO("DispId:ShowAbout", "1610809350")
    Q_CLASSINFO("DispId:InputFile", "1745027079")
    Q_CLASSINFO("DispId:OutputFile", "1745027080")
    Q_CLASSINFO("DispId:IgnoreProtect", "1745027081")
    Q_CLASSINFO("DispId:PasswordUser", "1745027082")
    Q_CLASSINFO("DispId:PasswordOwner", "1745027083")
    Q_CLASSINFO("DispId:FirstPage", "1745027084")
    Q_CLASSINFO("DispId:LastPage", "1745027085")
    Q_CLASSINFO("DispId:ErrorString", "1745027086")
    Q_CLASSINFO("DispId:TargetFileType", "1745027087")
    Q_CLASSINFO("DispId:StateFileUser", "1745027088")
    Q_CLASSINFO("DispId:tsWordMinSpaceWidth", "1745027089")
    Q_CLASSINFO("DispId:tsWordMaxSpaceWidth", "1745027090")
    Q_CLASSINFO("DispId:tsWordDefMinSpaceWidth", "1745027091")
    Q_CLASSINFO("DispId:tsWordDefMaxSpaceWidth", "1745027092")
    Q_CLASSINFO("DispId:tsSetDupMaxDeltaX", "1745027093")
    Q_CLASSINFO("DispId:tsSetDupMaxDeltaY", "1745027094")
    Q_CLASSINFO("DispId:tsLineOverlapSlack", "1745027095")
    Q_CLASSINFO("DispId:tsLineMaxBaselineDelta", "1745027096")
    Q_CLASSINFO("DispId:tsLineMaxFontSizeRatio", "1745027097")
    Q_CLASSINFO("DispId:tsLineMinDeltaX", "1745027098")
    Q_CLASSINFO("DispId:tsLineMinSubscriptOverlap", "1745027099")
    Q_CLASSINFO("DispId:tsLineMinSuperscriptOverlap", "1745027100")
    Q_CLASSINFO("DispId:tsLineMinSuperscriptFontSizeRatio", "1745027101")
    Q_CLASSINFO("DispId:tsLineMaxSuperscriptFontSizeRatio", "1745027102")
    Q_CLASSINFO("DispId:tsLineMinSubscriptFontSizeRatio", "1745027103")
    Q_CLASSINFO("DispId:tsLineMaxSubscriptFontSizeRatio", "1745027104")
    Q_CLASSINFO("DispId:tsLineMaxSubscriptDeltaX", "1745027105")
    Q_CLASSINFO("DispId:tsLineMaxSuperscriptDeltaX", "1745027106")
    Q_CLASSINFO("DispId:tsBlockMaxSpacing", "1745027107")
    Q_CLASSINFO("DispId:tsBlockMaxFontSizeRatio", "1745027108")
    Q_CLASSINFO("DispId:tsBlockkOverlapSlack", "1745027109")
    Q_CLASSINFO("DispId:tsFlowMaxDeltaY", "1745027110")
    Q_CLASSINFO("DispId:PageBreakString", "1745027111")
    Q_CLASSINFO("DispId:LogFileEnable", "1745027112")
    Q_CLASSINFO("DispId:OnError", "1")

    Q_PROPERTY(QString InputFile READ InputFile WRITE setInputFile)
    Q_PROPERTY(QString OutputFile READ OutputFile WRITE setOutputFile)
    Q_PROPERTY(QString IgnoreProtect READ IgnoreProtect WRITE setIgnoreProtect)
    Q_PROPERTY(QString PasswordUser READ PasswordUser WRITE setPasswordUser)
    Q_PROPERTY(QString PasswordOwner READ PasswordOwner WRITE setPasswordOwner)
    Q_PROPERTY(int FirstPage READ FirstPage WRITE setFirstPage)
    Q_PROPERTY(int LastPage READ LastPage WRITE setLastPage)
    Q_PROPERTY(QString ErrorString READ ErrorString WRITE setErrorString)
    Q_PROPERTY(int TargetFileType READ TargetFileType WRITE setTargetFileType)
    Q_PROPERTY(QString StateFileUser READ StateFileUser WRITE setStateFileUser)
    Q_PROPERTY(double tsWordMinSpaceWidth READ tsWordMinSpaceWidth WRITE settsWordMinSpaceWidth)
    Q_PROPERTY(double tsWordMaxSpaceWidth READ tsWordMaxSpaceWidth WRITE settsWordMaxSpaceWidth)
    Q_PROPERTY(double tsWordDefMinSpaceWidth READ tsWordDefMinSpaceWidth WRITE settsWordDefMinSpaceWidth)
    Q_PROPERTY(double tsWordDefMaxSpaceWidth READ tsWordDefMaxSpaceWidth WRITE settsWordDefMaxSpaceWidth)
    Q_PROPERTY(double tsSetDupMaxDeltaX READ tsSetDupMaxDeltaX WRITE settsSetDupMaxDeltaX)
    Q_PROPERTY(double tsSetDupMaxDeltaY READ tsSetDupMaxDeltaY WRITE settsSetDupMaxDeltaY)
    Q_PROPERTY(double tsLineOverlapSlack READ tsLineOverlapSlack WRITE settsLineOverlapSlack)
    Q_PROPERTY(double tsLineMaxBaselineDelta READ tsLineMaxBaselineDelta WRITE settsLineMaxBaselineDelta)
    Q_PROPERTY(double tsLineMaxFontSizeRatio READ tsLineMaxFontSizeRatio WRITE settsLineMaxFontSizeRatio)
    Q_PROPERTY(double tsLineMinDeltaX READ tsLineMinDeltaX WRITE settsLineMinDeltaX)
    Q_PROPERTY(double tsLineMinSubscriptOverlap READ tsLineMinSubscriptOverlap WRITE settsLineMinSubscriptOverlap)
    Q_PROPERTY(double tsLineMinSuperscriptOverlap READ tsLineMinSuperscriptOverlap WRITE settsLineMinSuperscriptOverlap)
    Q_PROPERTY(double tsLineMinSuperscriptFontSizeRatio READ tsLineMinSuperscriptFontSizeRatio WRITE
                   settsLineMinSuperscriptFontSizeRatio)
    Q_PROPERTY(double tsLineMaxSuperscriptFontSizeRatio READ tsLineMaxSuperscriptFontSizeRatio WRITE
                   settsLineMaxSuperscriptFontSizeRatio)
    Q_PROPERTY(double tsLineMinSubscriptFontSizeRatio READ tsLineMinSubscriptFontSizeRatio WRITE
                   settsLineMinSubscriptFontSizeRatio)
    Q_PROPERTY(double tsLineMaxSubscriptFontSizeRatio READ tsLineMaxSubscriptFontSizeRatio WRITE
                   settsLineMaxSubscriptFontSizeRatio)
    Q_PROPERTY(double tsLineMaxSubscriptDeltaX READ tsLineMaxSubscriptDeltaX WRITE settsLineMaxSubscriptDeltaX)
    Q_PROPERTY(double tsLineMaxSuperscriptDeltaX READ tsLineMaxSuperscriptDeltaX WRITE settsLineMaxSuperscriptDeltaX)
    Q_PROPERTY(double tsBlockMaxSpacing READ tsBlockMaxSpacing WRITE settsBlockMaxSpacing)
    Q_PROPERTY(double tsBlockMaxFontSizeRatio READ tsBlockMaxFontSizeRatio WRITE settsBlockMaxFontSizeRatio)
    Q_PROPERTY(double tsBlockkOverlapSlack READ tsBlockkOverlapSlack WRITE settsBlockkOverlapSlack)
    Q_PROPERTY(double tsFlowMaxDeltaY READ tsFlowMaxDeltaY WRITE settsFlowMaxDeltaY)
    Q_PROPERTY(QString PageBreakString READ PageBreakString WRITE setPageBreakString)
    Q_PROPERTY(bool LogFileEnable READ LogFileEnable WRITE setLogFileEnable)

public:
    // A new instance: the defaults, the default settings file as
    // StateFileUser; the settings files are not read.
    explicit Leafmorph(QObject* parent = nullptr);
    // Writes the settings files, as the container's save does.
    ~Leafmorph() override;

    // Where the library calls go; the real library unless a test puts a
    // recorder here.
    void setLibrary(std::shared_ptr<QrmPdfApi> library);

    // The default settings file: "Leafmorph.INI" in the per-user system
    // folder (empty when that folder cannot be had).
    static QString defaultSettingsFile();

    // The two dialogs are widgets and live with the component plugin,
    // which installs them here; without them the calls return at once.
    using DialogHandler = std::function<void(Leafmorph&)>;
    static void setDialogHandlers(DialogHandler convert, DialogHandler advanced);

    Q_INVOKABLE void RestoreDefaultTextSettings();
    Q_INVOKABLE void ShowConvertPDFDialog();
    Q_INVOKABLE void ShowConvertPDFAdvancedDialog();
    Q_INVOKABLE int ConvertPDFToFile();
    // False, writing nothing, when the user settings file (or the default
    // settings file) is one a load could not read: it is never written over.
    Q_INVOKABLE bool SaveSettingsUser();
    // Throws AutomationError "Type mismatch" for a value that is no number
    // and for a file that holds none of the settings' keys.
    Q_INVOKABLE bool LoadSettingsUser();
    Q_INVOKABLE void ShowAbout();

    QString InputFile() const { return m_inputFile; }
    void setInputFile(const QString& v) { m_inputFile = v; }
    QString OutputFile() const { return m_outputFile; }
    void setOutputFile(const QString& v) { m_outputFile = v; }
    // "True" or "False"; a set takes the automation's text-to-Boolean
    // conversion and fails with a type mismatch on any other text.
    QString IgnoreProtect() const;
    void setIgnoreProtect(const QString& v);
    QString PasswordUser() const { return m_passwordUser; }
    void setPasswordUser(const QString& v) { m_passwordUser = v; }
    QString PasswordOwner() const { return m_passwordOwner; }
    void setPasswordOwner(const QString& v) { m_passwordOwner = v; }
    int FirstPage() const { return m_firstPage; }
    void setFirstPage(int v) { m_firstPage = v; }
    int LastPage() const { return m_lastPage; }
    void setLastPage(int v) { m_lastPage = v; }
    QString ErrorString() const { return m_errorString; }
    void setErrorString(const QString& v) { m_errorString = v; }
    int TargetFileType() const { return m_targetFileType; }
    void setTargetFileType(int v) { m_targetFileType = v; }
    QString StateFileUser() const { return m_stateFileUser; }
    void setStateFileUser(const QString& v) { m_stateFileUser = v; }
    // True for the settings file the last load of it could not read.
    bool isUnreadableSettingsFile(const QString& file) const;
    double tsWordMinSpaceWidth() const { return m_ts[TsWordMinSpaceWidth]; }
    void settsWordMinSpaceWidth(double vNewValue) { m_ts[TsWordMinSpaceWidth] = vNewValue; }
    double tsWordMaxSpaceWidth() const { return m_ts[TsWordMaxSpaceWidth]; }
    void settsWordMaxSpaceWidth(double vNewValue) { m_ts[TsWordMaxSpaceWidth] = vNewValue; }
    double tsWordDefMinSpaceWidth() const { return m_ts[TsWordDefMinSpaceWidth]; }
    void settsWordDefMinSpaceWidth(double vNewValue) { m_ts[TsWordDefMinSpaceWidth] = vNewValue; }
    double tsWordDefMaxSpaceWidth() const { return m_ts[TsWordDefMaxSpaceWidth]; }
    void settsWordDefMaxSpaceWidth(double vNewValue) { m_ts[TsWordDefMaxSpaceWidth] = vNewValue; }
    double tsSetDupMaxDeltaX() const { return m_ts[TsSetDupMaxDeltaX]; }
    void settsSetDupMaxDeltaX(double vNewValue) { m_ts[TsSetDupMaxDeltaX] = vNewValue; }
    double tsSetDupMaxDeltaY() const { return m_ts[TsSetDupMaxDeltaY]; }
    void settsSetDupMaxDeltaY(double vNewValue) { m_ts[TsSetDupMaxDeltaY] = vNewValue; }
    double tsLineOverlapSlack() const { return m_ts[TsLineOverlapSlack]; }
    void settsLineOverlapSlack(double vNewValue) { m_ts[TsLineOverlapSlack] = vNewValue; }
    double tsLineMaxBaselineDelta() const { return m_ts[TsLineMaxBaselineDelta]; }
    void settsLineMaxBaselineDelta(double vNewValue) { m_ts[TsLineMaxBaselineDelta] = vNewValue; }
    double tsLineMaxFontSizeRatio() const { return m_ts[TsLineMaxFontSizeRatio]; }
    void settsLineMaxFontSizeRatio(double vNewValue) { m_ts[TsLineMaxFontSizeRatio] = vNewValue; }
    double tsLineMinDeltaX() const { return m_ts[TsLineMinDeltaX]; }
    void settsLineMinDeltaX(double vNewValue) { m_ts[TsLineMinDeltaX] = vNewValue; }
    double tsLineMinSubscriptOverlap() const { return m_ts[TsLineMinSubscriptOverlap]; }
    void settsLineMinSubscriptOverlap(double vNewValue) { m_ts[TsLineMinSubscriptOverlap] = vNewValue; }
    double tsLineMinSuperscriptOverlap() const { return m_ts[TsLineMinSuperscriptOverlap]; }
    void settsLineMinSuperscriptOverlap(double vNewValue) { m_ts[TsLineMinSuperscriptOverlap] = vNewValue; }
    double tsLineMinSuperscriptFontSizeRatio() const { return m_ts[TsLineMinSuperscriptFontSizeRatio]; }
    void settsLineMinSuperscriptFontSizeRatio(double vNewValue) { m_ts[TsLineMinSuperscriptFontSizeRatio] = vNewValue; }
    double tsLineMaxSuperscriptFontSizeRatio() const { return m_ts[TsLineMaxSuperscriptFontSizeRatio]; }
    void settsLineMaxSuperscriptFontSizeRatio(double vNewValue) { m_ts[TsLineMaxSuperscriptFontSizeRatio] = vNewValue; }
    double tsLineMinSubscriptFontSizeRatio() const { return m_ts[TsLineMinSubscriptFontSizeRatio]; }
    void settsLineMinSubscriptFontSizeRatio(double vNewValue) { m_ts[TsLineMinSubscriptFontSizeRatio] = vNewValue; }
    double tsLineMaxSubscriptFontSizeRatio() const { return m_ts[TsLineMaxSubscriptFontSizeRatio]; }
    void settsLineMaxSubscriptFontSizeRatio(double vNewValue) { m_ts[TsLineMaxSubscriptFontSizeRatio] = vNewValue; }
    double tsLineMaxSubscriptDeltaX() const { return m_ts[TsLineMaxSubscriptDeltaX]; }
    void settsLineMaxSubscriptDeltaX(double vNewValue) { m_ts[TsLineMaxSubscriptDeltaX] = vNewValue; }
    double tsLineMaxSuperscriptDeltaX() const { return m_ts[TsLineMaxSuperscriptDeltaX]; }
    void settsLineMaxSuperscriptDeltaX(double vNewValue) { m_ts[TsLineMaxSuperscriptDeltaX] = vNewValue; }
    double tsBlockMaxSpacing() const { return m_ts[TsBlockMaxSpacing]; }
    void settsBlockMaxSpacing(double vNewValue) { m_ts[TsBlockMaxSpacing] = vNewValue; }
    double tsBlockMaxFontSizeRatio() const { return m_ts[TsBlockMaxFontSizeRatio]; }
    void settsBlockMaxFontSizeRatio(double vNewValue) { m_ts[TsBlockMaxFontSizeRatio] = vNewValue; }
    double tsBlockkOverlapSlack() const { return m_ts[TsBlockkOverlapSlack]; }
    void settsBlockkOverlapSlack(double vNewValue) { m_ts[TsBlockkOverlapSlack] = vNewValue; }
    double tsFlowMaxDeltaY() const { return m_ts[TsFlowMaxDeltaY]; }
    void settsFlowMaxDeltaY(double vNewValue) { m_ts[TsFlowMaxDeltaY] = vNewValue; }
    QString PageBreakString() const { return m_pageBreakString; }
    // Stores the text and hands it to the library at once.
    void setPageBreakString(const QString& sPageBreakString);
    bool LogFileEnable() const { return m_logFileEnable; }
    // Stores the flag and calls the library's SetErrQuiet with 0.
    void setLogFileEnable(bool bLogOn);

    double layoutValue(LayoutValue v) const { return m_ts[v]; }
    void setLayoutValue(LayoutValue v, double value) { m_ts[v] = value; }

    // Container moments: a new instance (the constructor's state), a load
    // from saved state (the location key, then the user settings file)
    // and a save (the location key, then SaveSettingsUser). The bag
    // itself is not used: the settings files take its place.
    void InitProperties();
    void ReadProperties(const QVariantMap& bag);
    void WriteProperties(QVariantMap& bag);

Q_SIGNALS:
    void OnError(int lErr, const QString& sErr);

private:
    int fail(int code, const QString& text);
    bool writeLocation();
    void readLocation();

    std::shared_ptr<QrmPdfApi> m_library;

    QString m_inputFile;
    QString m_outputFile;
    bool m_ignoreProtect = true;
    QString m_passwordUser;
    QString m_passwordOwner;
    QString m_pageBreakString;
    int m_firstPage = 0;
    int m_lastPage = 0;
    QString m_errorString;
    int m_targetFileType = PDF_TARGET_TEXT;
    QString m_stateFileUser;
    // The settings files a load could not read, until one reads them.
    QStringList m_unreadableFiles;
    bool m_logFileEnable = false;
    std::array<double, LayoutValueCount> m_ts{};
};

} // namespace leafmorph
