// Slidemorph: converts a presentation, or a range of its slides, into plain
// text taken from its slides and notes, into one of the presentation
// application's own formats, into one picture per slide, or through the
// word processor into its formats, by driving those applications.
//
// Failures follow the control result convention: a negative code of
// SlidemorphErrorCodes is returned, ErrorString is set, then onerror is
// raised.
#pragma once

#include "platform/office/impressapplication.h"
#include "platform/office/slidewordapplication.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace slidemorph {

// TargetFileType codes the control names (others are accepted too).
enum SlideFileType : int {
    SFT_PPT = 1,
    SFT_PPT95 = 2,
    SFT_PPT4 = 3,
    SFT_PPT3 = 4,
    SFT_POT = 5,
    SFT_RTF = 6,
    SFT_PPS = 7,
    SFT_PPA = 8,
    SFT_FAR_EAST = 10,
    SFT_HTM = 12,
    SFT_HTML3 = 13,
    SFT_HTML_DUAL = 14,
    SFT_WMF = 15,
    SFT_GIF = 16,
    SFT_JPG = 17,
    SFT_PNG = 18,
    SFT_BMP = 19,
    SFT_MHT = 20,
    SFT_TIF = 21,
    SFT_EMF = 100,
    SFT_WORD_DOC = 101,
    SFT_WORD_RTF = 106,
    SFT_WORD_UNICODE = 107,
    SFT_WORD_HTML = 108,
    SFT_TEXT = 200,
};

enum SlidemorphErrorCodes : int {
    SM_OK = 0,
    SM_LIBRARY = -1,
    SM_NO_INPUT_NAME = -2,
    SM_NO_OUTPUT_NAME = -3,
    SM_FREE_ENTRY = -4,
    SM_INPUT_MISSING = -5,
    SM_SAME_NAMES = -6,
    SM_BAD_EXTENSION_NUMBER = -7,
    SM_BAD_EXTENSION_INDEX = -8,
    SM_NOT_INSTALLED = -9,
    SM_CONVERSION_FAILED = -10,
    SM_OUTPUT_PATH_MISSING = -11,
    SM_CANNOT_CREATE_PPT = -12,
    SM_CANNOT_DESTROY_PPT = -13,
    SM_CANNOT_CREATE_WORD = -14,
    SM_CANNOT_DESTROY_WORD = -15,
    SM_CANNOT_SAVE_AS = -16,
    SM_CANNOT_EXPORT = -17,
    SM_TARGET_READ_ONLY = -18,
};

// The route ConvertFile takes for a type code.
enum class Route { SaveAs, Export, Text, Word };

class SlidemorphX : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("ProgID", "Slidemorph.SlidemorphX")
    // Dispatch ids follow the interface's slot order (0 to 21): methods
    // 0x60030000 + slot, properties 0x68030000 + slot.
    Q_CLASSINFO("DispId:UserControl_Terminate", "1610809344")
    Q_CLASSINFO("DispId:OptimizeForSpeed", "1745027073")
    Q_CLASSINFO("DispId:InputFile", "1745027074")
    Q_CLASSINFO("DispId:OutputFile", "1745027075")
    Q_CLASSINFO("DispId:TargetFileType", "1745027076")
    Q_CLASSINFO("DispId:StartSlide", "1745027077")
    Q_CLASSINFO("DispId:EndSlide", "1745027078")
    Q_CLASSINFO("DispId:MultiFileOutput", "1745027079")
    Q_CLASSINFO("DispId:ShowSlideAndShapeNumber", "1745027080")
    Q_CLASSINFO("DispId:PercentageComplete", "1745027081")
    Q_CLASSINFO("DispId:ErrorString", "1745027082")
    Q_CLASSINFO("DispId:PowerPointVersion", "1610809355")
    Q_CLASSINFO("DispId:FileTypeSupportsSingleFileOutput", "1610809356")
    Q_CLASSINFO("DispId:GetAllPossibleErrorsCount", "1610809357")
    Q_CLASSINFO("DispId:GetErrorString", "1610809358")
    Q_CLASSINFO("DispId:lNumberOfFileTypes", "1745027087")
    Q_CLASSINFO("DispId:GetFileType", "1610809360")
    Q_CLASSINFO("DispId:LookUpSaveAsExtension", "1610809361")
    Q_CLASSINFO("DispId:ConvertFile", "1610809362")
    Q_CLASSINFO("DispId:IncludeNotes", "1745027091")
    Q_CLASSINFO("DispId:NotesOnly", "1745027092")
    Q_CLASSINFO("DispId:TextFromGroupShape", "1610809365")
    Q_CLASSINFO("DispId:Progress", "1")
    Q_CLASSINFO("DispId:onerror", "2")

    Q_PROPERTY(bool OptimizeForSpeed READ OptimizeForSpeed WRITE setOptimizeForSpeed)
    Q_PROPERTY(QString InputFile READ InputFile WRITE setInputFile)
    Q_PROPERTY(QString OutputFile READ OutputFile WRITE setOutputFile)
    Q_PROPERTY(int TargetFileType READ TargetFileType WRITE setTargetFileType)
    Q_PROPERTY(int StartSlide READ StartSlide WRITE setStartSlide)
    Q_PROPERTY(int EndSlide READ EndSlide WRITE setEndSlide)
    Q_PROPERTY(bool MultiFileOutput READ MultiFileOutput WRITE setMultiFileOutput)
    Q_PROPERTY(bool ShowSlideAndShapeNumber READ ShowSlideAndShapeNumber WRITE setShowSlideAndShapeNumber)
    Q_PROPERTY(float PercentageComplete READ PercentageComplete)
    Q_PROPERTY(QString ErrorString READ ErrorString WRITE setErrorString)
    Q_PROPERTY(QVariant lNumberOfFileTypes READ lNumberOfFileTypes)
    Q_PROPERTY(bool IncludeNotes READ IncludeNotes WRITE setIncludeNotes)
    Q_PROPERTY(bool NotesOnly READ NotesOnly WRITE setNotesOnly)

public:
    explicit SlidemorphX(QObject* parent = nullptr);
    // Ends the applications, as UserControl_Terminate does.
    ~SlidemorphX() override;

    // Where "PowerPoint.Application" comes from; LibreOffice unless a test
    // puts a fake here.
    void setPowerPointFactory(platform::office::ImpressApplicationFactory factory);
    // Where "Word.Application" comes from, the same way.
    void setWordFactory(platform::office::SlideWordApplicationFactory factory);
    // The log file; by default Slidemorph.log beside the library, or in the
    // per-user state folder when that folder cannot be written.
    void setLogFilePath(const QString& path) { m_logFile = path; }
    QString logFilePath() const;

    bool OptimizeForSpeed() const { return m_optimizeForSpeed; }
    void setOptimizeForSpeed(bool v) { m_optimizeForSpeed = v; }
    QString InputFile() const { return m_inputFile; }
    void setInputFile(const QString& v) { m_inputFile = v.trimmed(); }
    QString OutputFile() const { return m_outputFile; }
    void setOutputFile(const QString& v) { m_outputFile = v.trimmed(); }
    int TargetFileType() const { return m_targetFileType; }
    void setTargetFileType(int v) { m_targetFileType = v; }
    int StartSlide() const { return m_startSlide; }
    void setStartSlide(int v) { m_startSlide = v; }
    int EndSlide() const { return m_endSlide; }
    void setEndSlide(int v) { m_endSlide = v; }
    bool MultiFileOutput() const { return m_multiFileOutput; }
    void setMultiFileOutput(bool v) { m_multiFileOutput = v; }
    bool ShowSlideAndShapeNumber() const { return m_showSlideAndShapeNumber; }
    void setShowSlideAndShapeNumber(bool v) { m_showSlideAndShapeNumber = v; }
    float PercentageComplete() const { return m_percentageComplete; }
    QString ErrorString() const { return m_errorString; }
    void setErrorString(const QString& v) { m_errorString = v; }
    QVariant lNumberOfFileTypes() const;
    bool IncludeNotes() const { return m_includeNotes; }
    void setIncludeNotes(bool v) { m_includeNotes = v; }
    bool NotesOnly() const { return m_notesOnly; }
    void setNotesOnly(bool v) { m_notesOnly = v; }

    Q_INVOKABLE void UserControl_Terminate();
    Q_INVOKABLE double PowerPointVersion(QString& sPowerPointVersion);
    Q_INVOKABLE bool FileTypeSupportsSingleFileOutput(int& lFiletype);
    Q_INVOKABLE int GetAllPossibleErrorsCount();
    Q_INVOKABLE QString GetErrorString(QVariant& intErrorNumber);
    Q_INVOKABLE bool GetFileType(int lExtindex, QString& sFileType, int& lFiletype);
    Q_INVOKABLE QString LookUpSaveAsExtension(int& lFiletype, bool& bIncludeWildCard);
    Q_INVOKABLE int ConvertFile();
    Q_INVOKABLE QString TextFromGroupShape(QObject* oSh);

    // The tables and naming rules, for hosts written in C++ and for tests.
    static QString errorText(int code);
    static Route routeOf(int targetFileType);
    static QString saveAsExtension(int targetFileType);
    static QString exportFilterName(int targetFileType);
    static QString perSlideFileName(Route route, const QString& outputFile, int targetFileType, int slide);
    // The text of one shape as the text route writes it (its block ends
    // with CR LF; the route adds one more), and a group's text.
    static QString shapeBlock(const platform::office::PresentationShape& shape, int slide, int shapeNumber,
                              bool labels);
    static QString groupText(const platform::office::PresentationShape& shape);

Q_SIGNALS:
    void Progress();
    void onerror(int intErrorNumber, const QString& strErrorText);

private:
    // Application instances.
    bool StartPowerPoint();
    bool QuitPowerPoint();
    bool StartWord();
    bool QuitWord();

    // Shared services of the routes.
    void SetPercentageComplete(float value);
    void AdvanceProgress();
    void RaiseConversionError(int code, const QString& text);
    void NormalizeSlideRange(int presentation);
    int ValidateFileNames();
    void AppendToLogFile(const QString& message);

    // The routes.
    int ConvertToText();
    int ConvertBySaveAs();
    int ExportSlideImages();
    int ConvertThroughWord();
    bool SavePresentationAs(int presentation, const QString& fileName, int fileType);
    void closeQuietly(int& presentation);

    platform::office::ImpressApplicationFactory m_pptFactory;
    std::unique_ptr<platform::office::ImpressApplication> m_ppt;
    platform::office::SlideWordApplicationFactory m_wordFactory;
    std::unique_ptr<platform::office::SlideWordApplication> m_word;

    bool m_optimizeForSpeed = true;
    QString m_inputFile;
    QString m_outputFile;
    int m_targetFileType = SFT_RTF;
    int m_startSlide = 0;
    int m_endSlide = 0;
    bool m_multiFileOutput = false;
    bool m_showSlideAndShapeNumber = false;
    bool m_includeNotes = false;
    bool m_notesOnly = false;
    float m_percentageComplete = 0;
    float m_progressStep = 0;
    QString m_errorString;
    QString m_logFile;

    double m_versionNumber = 0;
    QString m_versionText;
};

} // namespace slidemorph
