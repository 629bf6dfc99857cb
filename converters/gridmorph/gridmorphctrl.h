// Gridmorph: the spreadsheet conversion control. It drives the spreadsheet
// application (two instances, held open between calls when asked) to save
// a workbook, whole or sheet by sheet, in another file format, resolves
// sheet selections against a workbook, and passes delimited-text
// clean-ups through to Fieldsmith.
//
// Failures of the methods that drive the application follow the control
// result convention: a negative code is returned, ErrorString is set and
// OnError is raised (each method says which failures raise it). The
// Fieldsmith wrappers return the library's codes only.
#pragma once

#include "platform/office/calcapplication.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace gridmorph {

// The control's negative codes shared by its methods.
enum GridmorphErrorCodes : int {
    // Values are written out one by one because callers compare against the numbers, so a new
    // entry must not shift an old one. The enum is unscoped with an int base, so an entry converts
    // without a cast when a method declared to return int returns it.
    GM_OK = 0,
    GM_SOURCE_MISSING = -2,
    GM_CANNOT_START = -3,
    GM_CANNOT_QUIT = -4,
    GM_AUTOMATION = -10,
    GM_INVALID_SHEET = -11,
    // The catch-all of RunFrame: an exception thrown by the work ends up as this -200, whatever
    // its cause. A failure that should be told apart needs its own code, returned through
    // frameError.
    GM_FRAME_FAILED = -200,
    GM_ORIGINAL_MISSING = -202,
    GM_TARGET_MISSING = -203,
    // The code frameSheet gives when the sheet argument of a cell operation is not found.
    GM_SHEET_MISSING = -204,
    GM_TARGET_SHEET_MISSING = -205,
    GM_SHEET_NAME_TAKEN = -206,
    GM_TARGET_WILDCARD = -207,
    GM_TARGET_FOLDER = -208,
    GM_ANCHOR_MISSING = -210,
    GM_SHEET_EXISTS = -212,
    GM_SHEETS_INVALID = -213,
    GM_MOVE_MISSING = -215,
    GM_RENAME_MISSING = -216,
};

// The DispId entries are plain strings in the meta-object, paired with members by spelling alone.
// Neither moc nor the compiler checks them, so renaming a property or method means changing its
// entry by hand, and a number must stay with its member. As a QObject the control cannot be
// copied; it is shared by pointer.
class GridmorphCtrl : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("ProgID", "Gridmorph.GridmorphCtrl")
    Q_CLASSINFO("DispId:FilesJustCreatedCount", "1745027196")
    Q_CLASSINFO("DispId:FilesJustCreated", "1610809470")
    Q_CLASSINFO("DispId:SheetsJustProcessedCount", "1745027208")
    Q_CLASSINFO("DispId:SheetsJustProcessed", "1610809482")
    Q_CLASSINFO("DispId:CO_DelimitationCharacter", "1745027214")
    Q_CLASSINFO("DispId:CO_MultiFileOutput", "1745027213")
    Q_CLASSINFO("DispId:CO_Range", "1745027212")
    Q_CLASSINFO("DispId:Verbose", "1745027131")
    Q_CLASSINFO("DispId:StateFile", "1745027130")
    Q_CLASSINFO("DispId:UseStateFile", "1745027129")
    Q_CLASSINFO("DispId:ErrorString", "1745027128")
    Q_CLASSINFO("DispId:OptimizeForSpeed", "1745027127")
    Q_CLASSINFO("DispId:SkipEmptySheets", "1745027125")
    Q_CLASSINFO("DispId:ExcelVersion", "1745027124")
    Q_CLASSINFO("DispId:InputFile_PassWord", "1745027180")
    Q_CLASSINFO("DispId:InputFile_PassWord_TW", "1745027179")
    Q_CLASSINFO("DispId:OutputFile_PassWord", "1745027178")
    Q_CLASSINFO("DispId:OutputFile_PassWord_TW", "1745027177")
    Q_CLASSINFO("DispId:InitTranslator", "1610809506")
    Q_CLASSINFO("DispId:IsFileUnicode", "1610809479")
    Q_CLASSINFO("DispId:ShowAbout", "1610809411")
    Q_CLASSINFO("DispId:StateFileSave", "1610809413")
    Q_CLASSINFO("DispId:StateFileLoad", "1610809414")
    Q_CLASSINFO("DispId:OpenXLSSaveAs", "1610809415")
    Q_CLASSINFO("DispId:bDetectNamedSheets", "1610809497")
    Q_CLASSINFO("DispId:GetSheetNames", "1610809420")
    Q_CLASSINFO("DispId:CopySheetDataEx", "1610809422")
    Q_CLASSINFO("DispId:CopySheetData", "1610809423")
    Q_CLASSINFO("DispId:ShowSheetSelectionDialog", "1610809424")
    Q_CLASSINFO("DispId:CopySheet", "1610809425")
    Q_CLASSINFO("DispId:DeleteSheet", "1610809426")
    Q_CLASSINFO("DispId:AddSheet", "1610809427")
    Q_CLASSINFO("DispId:MoveSheet", "1610809428")
    Q_CLASSINFO("DispId:RenameSheet", "1610809429")
    Q_CLASSINFO("DispId:DeleteRowsOrColumns", "1610809430")
    Q_CLASSINFO("DispId:SearchAndReplaceCellContent", "1610809431")
    Q_CLASSINFO("DispId:ChangeNumberFormat", "1610809433")
    Q_CLASSINFO("DispId:TransposeSheetData", "1610809434")
    Q_CLASSINFO("DispId:ChangePassword", "1610809467")
    Q_CLASSINFO("DispId:txtChangeCharacterIgnoreWithinQuotes", "1610809435")
    Q_CLASSINFO("DispId:csvEncaseEachFieldWithQuotes", "1610809436")
    Q_CLASSINFO("DispId:csvChangeDelimitationCharacter", "1610809437")
    Q_CLASSINFO("DispId:csvPadWithSpaces", "1610809438")
    Q_CLASSINFO("DispId:csvRemoveEmptyLines", "1610809439")
    Q_CLASSINFO("DispId:csvCropCSVFileRows", "1610809440")
    Q_CLASSINFO("DispId:csvCropCSVFileCols", "1610809441")
    Q_CLASSINFO("DispId:csvPadForFixedLengthFields", "1610809442")
    Q_CLASSINFO("DispId:csvRemoveControlCharactersFromFile", "1610809443")
    Q_CLASSINFO("DispId:csvTrimCSVFile", "1610809444")
    Q_CLASSINFO("DispId:ConcatenateTwoTextFiles", "1610809445")
    Q_CLASSINFO("DispId:ConcatenateTwoTextFilesEx", "1610809446")
    Q_CLASSINFO("DispId:DeleteEmptyLinesFromTextFile", "1610809447")
    Q_CLASSINFO("DispId:ExcelIsInstalled", "1610809448")
    Q_CLASSINFO("DispId:OnError", "1")

    Q_PROPERTY(int FilesJustCreatedCount READ FilesJustCreatedCount)
    Q_PROPERTY(int SheetsJustProcessedCount READ SheetsJustProcessedCount)
    Q_PROPERTY(int CO_DelimitationCharacter READ CO_DelimitationCharacter WRITE setCO_DelimitationCharacter)
    Q_PROPERTY(bool CO_MultiFileOutput READ CO_MultiFileOutput WRITE setCO_MultiFileOutput)
    Q_PROPERTY(QString CO_Range READ CO_Range WRITE setCO_Range)
    Q_PROPERTY(bool Verbose READ Verbose WRITE setVerbose)
    Q_PROPERTY(QString StateFile READ StateFile WRITE setStateFile)
    Q_PROPERTY(bool UseStateFile READ UseStateFile WRITE setUseStateFile)
    Q_PROPERTY(QString ErrorString READ ErrorString WRITE setErrorString)
    Q_PROPERTY(bool OptimizeForSpeed READ OptimizeForSpeed WRITE setOptimizeForSpeed)
    Q_PROPERTY(bool SkipEmptySheets READ SkipEmptySheets WRITE setSkipEmptySheets)
    Q_PROPERTY(double ExcelVersion READ ExcelVersion)
    Q_PROPERTY(QString InputFile_PassWord READ InputFile_PassWord WRITE setInputFile_PassWord)
    Q_PROPERTY(QString InputFile_PassWord_TW READ InputFile_PassWord_TW WRITE setInputFile_PassWord_TW)
    Q_PROPERTY(QString OutputFile_PassWord READ OutputFile_PassWord WRITE setOutputFile_PassWord)
    Q_PROPERTY(QString OutputFile_PassWord_TW READ OutputFile_PassWord_TW WRITE setOutputFile_PassWord_TW)

public:
    // A parent, when given, owns the control and deletes it, so such a control must not also be
    // deleted by a smart pointer or live on the stack beyond its parent.
    explicit GridmorphCtrl(QObject* parent = nullptr);
    ~GridmorphCtrl() override;

    // Where "Excel.Application" comes from; LibreOffice unless a test puts
    // a fake here.
    void setCalcFactory(platform::office::CalcApplicationFactory factory);

    // The count is read from the list itself, so it cannot disagree with it: after three recorded
    // files it is 3, and before the first it is 0.
    int FilesJustCreatedCount() const { return static_cast<int>(m_filesJustCreated.size()); }
    int SheetsJustProcessedCount() const { return static_cast<int>(m_sheetsJustProcessed.size()); }
    int CO_DelimitationCharacter() const { return m_delimitationCharacter; }
    // The character is held as an int and stored unchecked, so a value outside the character range
    // is accepted here and only matters where it is used.
    void setCO_DelimitationCharacter(int v) { m_delimitationCharacter = v; }
    bool CO_MultiFileOutput() const { return m_multiFileOutput; }
    void setCO_MultiFileOutput(bool v) { m_multiFileOutput = v; }
    QString CO_Range() const { return m_range; }
    void setCO_Range(const QString& v) { m_range = v; }
    bool Verbose() const { return m_verbose; }
    void setVerbose(bool v) { m_verbose = v; }
    QString StateFile() const { return m_stateFile; }
    void setStateFile(const QString& v) { m_stateFile = v; }
    bool UseStateFile() const { return m_useStateFile; }
    void setUseStateFile(bool v) { m_useStateFile = v; }
    QString ErrorString() const { return m_errorString; }
    // Only replaces the text; no OnError is raised. A client can set an empty string before a call
    // to see afterwards whether that call left a message.
    void setErrorString(const QString& v) { m_errorString = v; }
    bool OptimizeForSpeed() const { return m_optimizeForSpeed; }
    // Unlike the other property setters, which only store their value, this one has its body
    // outside the class. Do not replace a call to it with a plain assignment to
    // m_optimizeForSpeed.
    void setOptimizeForSpeed(bool v);
    bool SkipEmptySheets() const { return m_skipEmptySheets; }
    void setSkipEmptySheets(bool v) { m_skipEmptySheets = v; }
    // Not const, unlike the other property getters: a mere read of the property may change the
    // control, and it cannot be read through a const reference.
    double ExcelVersion();
    QString InputFile_PassWord() const { return m_inputPassWord; }
    // The value stays set between calls, and the frame of the workbook-changing methods falls back
    // on it for opening, so it also affects later calls until it is set again.
    void setInputFile_PassWord(const QString& v) { m_inputPassWord = v; }
    QString InputFile_PassWord_TW() const { return m_inputPassWordTW; }
    void setInputFile_PassWord_TW(const QString& v) { m_inputPassWordTW = v; }
    QString OutputFile_PassWord() const { return m_outputPassWord; }
    void setOutputFile_PassWord(const QString& v) { m_outputPassWord = v; }
    QString OutputFile_PassWord_TW() const { return m_outputPassWordTW; }
    void setOutputFile_PassWord_TW(const QString& v) { m_outputPassWordTW = v; }

    // Q_INVOKABLE lets these methods be called by name through the meta-object. For such callers a
    // changed name or parameter type fails at run time, not when compiling.
    Q_INVOKABLE QString FilesJustCreated(int lIndex) const;
    Q_INVOKABLE QString SheetsJustProcessed(int lIndex) const;
    Q_INVOKABLE bool InitTranslator(const QString& sParentIniFile, const QString& sLanguageFile);
    Q_INVOKABLE bool IsFileUnicode(const QString& sFileToTest);
    Q_INVOKABLE void ShowAbout();
    // The result is a QVariant, not an int code, so a caller has to look at the type it holds
    // before comparing it with anything.
    Q_INVOKABLE QVariant StateFileSave();
    Q_INVOKABLE QVariant StateFileLoad();
    // sSheets is a non-const reference, so the caller's own text can be changed by the call. Pass
    // a variable, not a literal, and keep a copy if the same selection is to be used for another
    // workbook.
    Q_INVOKABLE int OpenXLSSaveAs(const QString& sSourceFile, QString& sSheets, const QString& sTargetFile,
                                  int lTargetType, bool bDoFormula);
    // Gets the selection text but no workbook path, so the answer cannot depend on a workbook
    // named by the caller. The text is passed for change as well as for reading.
    Q_INVOKABLE bool bDetectNamedSheets(QString& sSheetsIn);
    Q_INVOKABLE int GetSheetNames(const QString& sPath, QString& sSheets, QStringList& sSheetNames);

    // Both sheet arguments can be rewritten, while paths and ranges cannot. The three bools at the
    // end are adjacent and the compiler will not notice if two are swapped, so check their order
    // at each call.
    Q_INVOKABLE int CopySheetDataEx(const QString& sPathOriginal, QString& sSheetOriginal,
                                    const QString& sRangeToCopyFrom, const QString& sPathTarget, QString& sSheetTarget,
                                    const QString& sRangeToCopyTo, bool bDoFormula, bool bCopyNameOfSheet,
                                    bool bAddSheetsIfNecessary);
    // Takes the same parameters in the same order as CopySheetDataEx, so a call switched from one
    // to the other still compiles; a parameter changed in one should be considered for the other.
    Q_INVOKABLE int CopySheetData(const QString& sPathOriginal, QString& sSheetOriginal,
                                  const QString& sRangeToCopyFrom, const QString& sPathTarget, QString& sSheetTarget,
                                  const QString& sRangeToCopyTo, bool bDoFormula, bool bCopyNameOfSheet,
                                  bool bAddSheetsIfNecessary);
    Q_INVOKABLE QString ShowSheetSelectionDialog(const QString& sXLSFile, bool bMultipleSelect);
    // Here the two paths are non-const references too, unlike in the other workbook methods, so
    // they must be variables. Of the two anchors only sSheetAfter can be changed; sSheetBefore is
    // const.
    Q_INVOKABLE int CopySheet(QString& sPathOriginal, QString& sSheetOriginal, QString& sPathTarget,
                              QString& sSheetTarget, const QString& sSheetBefore, QString& sSheetAfter,
                              int lActionIfAlreadyExists);
    Q_INVOKABLE int DeleteSheet(const QString& sPathOriginal, const QString& sPathTarget, QString& sSheetStart,
                                QString& sSheetEnd, QString& sSheetExcept);
    // The anchors are passed for change, which suits resolveAnchorWord: it puts the sheet's real
    // name in place of a word such as "lastlast". A caller that reuses its variable may therefore
    // find a name where it had put the word.
    Q_INVOKABLE int AddSheet(const QString& sPathOriginal, const QString& sPathTarget, QString& sSheetToAdd,
                             QString& sSheetBefore, QString& sSheetAfter, bool bOverwrite);
    Q_INVOKABLE int MoveSheet(const QString& sPathOriginal, const QString& sPathTarget, QString& sSheetToMove,
                              QString& sSheetBefore, QString& sSheetAfter);
    Q_INVOKABLE int RenameSheet(const QString& sPathOriginal, const QString& sPathTarget, QString& sSheetToRename,
                                QString& sNewSheetName);
    Q_INVOKABLE int DeleteRowsOrColumns(const QString& sPathOriginal, const QString& sPathTarget, QString& sSheet,
                                        const QString& sRowsColsToDelete, bool bDoColumns);
    Q_INVOKABLE int SearchAndReplaceCellContent(const QString& sPathOriginal, const QString& sPathTarget,
                                                QString& sSheet, const QString& sSearchFor, const QString& sReplaceWith,
                                                bool bCaseSensitive, bool bLookAtPart, bool bMatchByte);
    Q_INVOKABLE int ChangeNumberFormat(const QString& sPathOriginal, const QString& sPathTarget, QString& sSheet,
                                       QString& sRangeToChange, QString& sNewFormat);
    Q_INVOKABLE int TransposeSheetData(const QString& sPathOriginal, const QString& sPathTarget, QString& sSheet);
    // Four strings in a row, in the order open, open to write, save, save to write, the same order
    // as the fields of FramePasswords. A mix-up compiles without warning.
    Q_INVOKABLE int ChangePassword(const QString& sPathOriginal, const QString& sPathTarget,
                                   const QString& sOriginalFilePW, const QString& sOriginalFilePWToWrite,
                                   const QString& sTargetFilePW, const QString& sTargetFilePWToWrite);

    // The int of the text-file wrappers is Fieldsmith's own code, so do not compare it with the
    // GM_ values. A message found in ErrorString after one of them may belong to an earlier call.
    Q_INVOKABLE int txtChangeCharacterIgnoreWithinQuotes(const QString& sInputFile, const QString& sOutputFile,
                                                         const QString& sChar, const QString& sCharReplace);
    Q_INVOKABLE int csvEncaseEachFieldWithQuotes(const QString& sPathOriginal, const QString& sPathTarget);
    Q_INVOKABLE int csvChangeDelimitationCharacter(const QString& sInputFile, const QString& sOutputFile,
                                                   const QString& sChar);
    Q_INVOKABLE int csvPadWithSpaces(const QString& sInputFile, const QString& sOutputFile);
    Q_INVOKABLE int csvRemoveEmptyLines(const QString& sInputFile, const QString& sOutputFile);
    Q_INVOKABLE int csvCropCSVFileRows(const QString& sInputFile, const QString& sOutputFile,
                                       const QString& sRowsToUse);
    Q_INVOKABLE int csvCropCSVFileCols(const QString& sInputFile, const QString& sOutputFile,
                                       const QString& sColsToUse);
    Q_INVOKABLE int csvPadForFixedLengthFields(const QString& sInputFile, const QString& sOutputFile, int lLength,
                                               const QString& sCharToUse, bool bPadLeft, const QString& sColumn);
    Q_INVOKABLE int csvRemoveControlCharactersFromFile(const QString& sInputFile, const QString& sOutputFile);
    Q_INVOKABLE int csvTrimCSVFile(const QString& sInputFile, const QString& sOutputFile);
    Q_INVOKABLE int ConcatenateTwoTextFiles(const QString& sSourceFile, const QString& sTargetFile);
    // The last two options are ints, not bools, so do not narrow them to true and false when
    // passing them on.
    Q_INVOKABLE int ConcatenateTwoTextFilesEx(const QString& sSourceFile, const QString& sTargetFile, int lAddPageBreak,
                                              int lPlaceFilePath);
    Q_INVOKABLE int DeleteEmptyLinesFromTextFile(const QString& sSourceFile, const QString& sTargetFile);
    Q_INVOKABLE bool ExcelIsInstalled();

    // Property-bag persistence: only the state file and its switch are kept.
    void InitProperties();
    void ReadProperties(const QVariantMap& bag);
    // The passwords, the CO_ options and the speed switch do not go into the bag, so a control
    // restored from one has to be given them again.
    void WriteProperties(QVariantMap& bag);

    // The translator's INI file and language file as InitTranslator stored
    // them.
    QString translatorIniFile() const { return m_translatorIni; }
    QString translatorLanguageFile() const { return m_translatorLanguageFile; }

Q_SIGNALS:
    // With a direct connection the slots run inside the failing method, before it returns its
    // code. A slot that calls the control again can change ErrorString, so it should use the text
    // passed in sErr.
    void OnError(int lErr, const QString& sErr);

private:
    // Only declared here, and no declaration below uses it, so its fields can change without
    // touching this header.
    struct SheetList;

    // The fields at the end of the class have initializers as well, so when a default changes,
    // compare both places.
    void SetDefaultProperties();
    // The bool tells only whether the step worked. A method that must report a number has to
    // choose it; the enum has GM_CANNOT_START (-3) for starting and GM_CANNOT_QUIT (-4) for
    // quitting.
    bool StartXLApp(int which);
    bool QuitXLApp(int which);
    // Takes the result so far and returns an int, so a method can use the call as its closing
    // return expression and still clean up.
    int CloseWorkbooksAndQuit(platform::office::CalcApplication& app, int code);
    // Returns an int so that a failing branch can be written as one statement, return fail(code,
    // text). Inside the work of RunFrame use frameError instead.
    int fail(int code, const QString& text);

    int ResolveSheetNames(const QString& path, QString& sheetSpec, QStringList& names, bool source);
    // The answer of the three lookups comes in two parts: test the bool first, and use *sheet only
    // when it is true. They are given no application, so the book number must belong to the
    // instance they work on; a number from the other instance would mean something else.
    bool FindWorksheet(int book, const QString& text, int* sheet);
    bool GetWorksheetByName(int book, const QString& name, int* sheet);
    // position and the result in *sheet are both ints but different things: one is a place in the
    // workbook, the other the number that calls such as IsSheetEmpty take. Do not pass one for the
    // other.
    bool GetWorksheetByIndex(int book, int position, int* sheet);
    bool IsSheetEmpty(int book, int sheet);
    // Has no book or sheet parameter, so the right sheet must be made active before the call. It
    // returns nothing, so a caller cannot learn of a failure from a result code.
    void SaveActiveSheetAs(const QString& sFile, int lTargetType, bool bDoFormula);
    // Only the target and its type are passed, so the files to merge have to be recorded in the
    // control before this is called.
    int MergeCreatedFiles(const QString& sTargetFile, int lTargetType);
    // The frame of the workbook-changing methods: checks, open, work, save
    // in the workbook format, close and quit. work returns 0 or a code it
    // set with frameError; a thrown failure becomes -200.
    using FrameWork = std::function<int(platform::office::CalcApplication& app, int book)>;
    // The optionals separate "not given" from "empty": with open unset the frame uses the input
    // password, while open set to an empty string counts as given and blocks that fallback. Keep
    // the fields free of default initializers: several compilers then reject the {} default
    // argument of RunFrame, because the enclosing class is not yet complete there.
    struct FramePasswords
    {
        // Open passwords: the input passwords when not given.
        std::optional<QString> open;
        // Falls back separately from open, so one of the two can be given and the other left to
        // the control's property.
        std::optional<QString> openToWrite;
        // Passwords of the saved target.
        QString save;
        // A plain string, so "not given" and "empty" look alike here; a fallback like that of the
        // open passwords would need an optional.
        QString saveToWrite;
    };
    // The work gets the open application and book and should leave closing to the frame. Called
    // without passwords, the frame opens with the control's input passwords and has empty save
    // passwords.
    int RunFrame(const QString& sPathOriginal, const QString& sPathTarget, const FrameWork& work,
                 const FramePasswords& passwords = {});
    // Finds the sheet argument of the cell operations (quotes removed in
    // the caller's text), or fails the frame with -204.
    int frameSheet(int book, QString& sSheet);
    // Creates a missing target of the range copy in instance 2: one sheet
    // left, named when a name is given. Throws the application's errors.
    bool CreateCopyTarget(const QString& sPathTarget, const QString& sheetName);
    // For use inside the work: return its result rather than throwing. A missing anchor returned
    // as -210 keeps its meaning, whereas an exception thrown for it would be reported as -200.
    int frameError(int code, const QString& text);
    // Resolves "firstfirst" / "lastlast" (any case) to the sheet's name.
    void resolveAnchorWord(int book, QString& anchor, bool after);

    platform::office::CalcApplicationFactory m_factory;
    bool m_defaultFactory = true;
    // XLApp1 and XLApp2 with their open flags.
    std::unique_ptr<platform::office::CalcApplication> m_app[2];
    // Uses the same subscripts as m_app: XLApp2 is m_app[1] and its flag m_appOpen[1]. Holding an
    // object and being open are separate facts, so update both together.
    bool m_appOpen[2] = {false, false};
    // Needed beside m_probeResult, whose false could otherwise mean either a negative answer or no
    // probe yet. Read the result only once this is true.
    bool m_probeDone = false;
    bool m_probeResult = false;

    int m_delimitationCharacter = 0;
    bool m_multiFileOutput = false;
    QString m_range;
    bool m_verbose = false;
    QString m_stateFile;
    bool m_useStateFile = false;
    QString m_errorString;
    bool m_optimizeForSpeed = false;
    bool m_skipEmptySheets = false;
    QString m_inputPassWord;
    QString m_inputPassWordTW;
    QString m_outputPassWord;
    QString m_outputPassWordTW;
    // Nothing ties the length of this list to that of m_sheetsJustProcessed, so loop over each
    // with its own count.
    QStringList m_filesJustCreated;
    QStringList m_sheetsJustProcessed;
    // The translator paths are not part of the property bag, so after a restore InitTranslator has
    // to be called again to set them.
    QString m_translatorIni;
    QString m_translatorLanguageFile;
};

} // namespace gridmorph
