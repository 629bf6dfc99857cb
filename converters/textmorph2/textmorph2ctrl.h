// Textmorph2: converts a word-processor document into another format by
// driving the word processor (open with up to four passwords, save in the
// format a save-format number names, close, quit unless kept running), and
// passes three text-file utilities and a Unicode test through to Fieldsmith.
//
// Failures follow the control result convention: a negative code is
// returned, ErrorString is set, then OnError is raised.
#pragma once

#include "platform/office/wordapplication.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace textmorph2 {

// Results of OpenWordSaveAs.
enum Textmorph2ErrorCodes : int {
    // Also returned when the word processor broke off with ErrServerFault, provided the call left
    // a non-empty target that is new or whose size or modification time changed.
    TM2_OK = 0,
    TM2_SOURCE_MISSING = -2,
    // Covers a word processor that is not installed as well as one whose creation or first setup
    // threw.
    TM2_CANNOT_START = -3,
    // Replaces whatever result the conversion had, so a target may well have been written.
    TM2_CANNOT_QUIT = -4,
    TM2_PATH_EMPTY = -8,
    // Ends the remaining steps at once, though QuitWord still runs. OnError carries TM2_AUTOMATION
    // for it; only the return value is this code.
    TM2_PASSWORD = -9,
    // Sticks once set: if the save fails and the close then succeeds, the call still returns -10.
    TM2_AUTOMATION = -10,
};

class Textmorph2Ctrl : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("ProgID", "Textmorph2.Textmorph2Ctrl")
    Q_CLASSINFO("DispId:FilesJustCreatedCount", "1745027115")
    Q_CLASSINFO("DispId:FilesJustCreated", "1610809389")
    Q_CLASSINFO("DispId:Verbose", "1745027114")
    Q_CLASSINFO("DispId:StateFile", "1745027113")
    Q_CLASSINFO("DispId:UseStateFile", "1745027112")
    Q_CLASSINFO("DispId:ErrorString", "1745027111")
    Q_CLASSINFO("DispId:OptimizeForSpeed", "1745027110")
    Q_CLASSINFO("DispId:WordVersion", "1745027108")
    Q_CLASSINFO("DispId:InputFile_PassWord", "1745027107")
    Q_CLASSINFO("DispId:InputFile_PassWord_TW", "1745027106")
    Q_CLASSINFO("DispId:InputFileTemplate_PassWord", "1745027105")
    Q_CLASSINFO("DispId:InputFileTemplate_PassWord_TW", "1745027104")
    Q_CLASSINFO("DispId:ConvertSpecificPages", "1745027136")
    Q_CLASSINFO("DispId:IsFileUnicode", "1610809397")
    Q_CLASSINFO("DispId:ShowAbout", "1610809398")
    Q_CLASSINFO("DispId:StateFileSave", "1610809400")
    Q_CLASSINFO("DispId:StateFileLoad", "1610809401")
    Q_CLASSINFO("DispId:OpenWordSaveAs", "1610809402")
    Q_CLASSINFO("DispId:ConcatenateTwoTextFiles", "1610809403")
    Q_CLASSINFO("DispId:ConcatenateTwoTextFilesEx", "1610809404")
    Q_CLASSINFO("DispId:DeleteEmptyLinesFromTextFile", "1610809405")
    Q_CLASSINFO("DispId:WordIsInstalled", "1610809406")
    Q_CLASSINFO("DispId:OnError", "1")

    Q_PROPERTY(int FilesJustCreatedCount READ FilesJustCreatedCount)
    Q_PROPERTY(bool Verbose READ Verbose WRITE setVerbose)
    Q_PROPERTY(QString StateFile READ StateFile WRITE setStateFile)
    Q_PROPERTY(bool UseStateFile READ UseStateFile WRITE setUseStateFile)
    Q_PROPERTY(QString ErrorString READ ErrorString WRITE setErrorString)
    Q_PROPERTY(bool OptimizeForSpeed READ OptimizeForSpeed WRITE setOptimizeForSpeed)
    Q_PROPERTY(double WordVersion READ WordVersion)
    Q_PROPERTY(QString InputFile_PassWord READ InputFile_PassWord WRITE setInputFile_PassWord)
    Q_PROPERTY(QString InputFile_PassWord_TW READ InputFile_PassWord_TW WRITE setInputFile_PassWord_TW)
    Q_PROPERTY(QString InputFileTemplate_PassWord READ InputFileTemplate_PassWord WRITE setInputFileTemplate_PassWord)
    Q_PROPERTY(
        QString InputFileTemplate_PassWord_TW READ InputFileTemplate_PassWord_TW WRITE setInputFileTemplate_PassWord_TW)
    Q_PROPERTY(QString ConvertSpecificPages READ ConvertSpecificPages WRITE setConvertSpecificPages)

public:
    explicit Textmorph2Ctrl(QObject* parent = nullptr);
    ~Textmorph2Ctrl() override;

    // Where "Word.Application" comes from; LibreOffice unless a test puts
    // a fake here.
    void setWordFactory(platform::office::WordApplicationFactory factory);
    // How WordIsInstalled finds out; the installation on disk unless a
    // test puts its own answer here.
    void setInstalledProbe(std::function<bool()> probe);
    // How WordVersion reads the version without starting the word
    // processor; the installation on disk unless a test puts its own here.
    void setVersionProbe(std::function<QString()> probe);

    int FilesJustCreatedCount() const { return static_cast<int>(m_filesJustCreated.size()); }
    bool Verbose() const { return m_verbose; }
    // Takes effect when StartWord creates a word processor; one already running keeps the alert
    // setting it was started with.
    void setVerbose(bool v) { m_verbose = v; }
    QString StateFile() const { return m_stateFile; }
    void setStateFile(const QString& v) { m_stateFile = v; }
    bool UseStateFile() const { return m_useStateFile; }
    void setUseStateFile(bool v) { m_useStateFile = v; }
    QString ErrorString() const { return m_errorString; }
    void setErrorString(const QString& v) { m_errorString = v; }
    bool OptimizeForSpeed() const { return m_optimizeForSpeed; }
    // The flag drops to false first, because QuitWord leaves the word processor running while it
    // is set. Switching on starts one at once, and the property stays false if that fails.
    void setOptimizeForSpeed(bool v);
    // Text that is no plain number answers 0: "16.0" gives 16, "7.6.4" gives 0.
    double WordVersion();
    QString InputFile_PassWord() const { return m_inputFilePassWord; }
    void setInputFile_PassWord(const QString& v) { m_inputFilePassWord = v; }
    QString InputFile_PassWord_TW() const { return m_inputFilePassWordTW; }
    void setInputFile_PassWord_TW(const QString& v) { m_inputFilePassWordTW = v; }
    QString InputFileTemplate_PassWord() const { return m_inputFileTemplatePassWord; }
    void setInputFileTemplate_PassWord(const QString& v) { m_inputFileTemplatePassWord = v; }
    QString InputFileTemplate_PassWord_TW() const { return m_inputFileTemplatePassWordTW; }
    void setInputFileTemplate_PassWord_TW(const QString& v) { m_inputFileTemplatePassWordTW = v; }
    QString ConvertSpecificPages() const { return m_convertSpecificPages; }
    void setConvertSpecificPages(const QString& v) { m_convertSpecificPages = v; }

    // The index is 1-based: with two entries 1 and 2 are valid, while 0 and 3 throw
    // AutomationError.
    Q_INVOKABLE QString FilesJustCreated(int lIndex) const;
    Q_INVOKABLE bool IsFileUnicode(const QString& sFileToTest);
    Q_INVOKABLE void ShowAbout();
    Q_INVOKABLE QVariant StateFileSave();
    Q_INVOKABLE QVariant StateFileLoad();
    // A failed open does not stop the save and close from being tried, so one call can raise
    // OnError several times; ErrorString ends up with the first cause.
    Q_INVOKABLE int OpenWordSaveAs(const QString& sSourceFile, const QString& sTargetFile, int lTargetType);
    // Returns Fieldsmith's own codes, which overlap the enum above with other meanings: -2 is an
    // unwritable target here, not a missing source. ErrorString and OnError are not touched.
    Q_INVOKABLE int ConcatenateTwoTextFiles(const QString& sSourceFile, const QString& sTargetFile);
    // Only lPlaceFilePath 1 selects the form with path headers, which needs an existing target and
    // replaces it whole. There any nonzero lAddPageBreak adds a form feed; in the plain append
    // only 1 does, so 2 adds none.
    Q_INVOKABLE int ConcatenateTwoTextFilesEx(const QString& sSourceFile, const QString& sTargetFile, int lAddPageBreak,
                                              int lPlaceFilePath);
    Q_INVOKABLE int DeleteEmptyLinesFromTextFile(const QString& sSourceFile, const QString& sTargetFile);
    Q_INVOKABLE bool WordIsInstalled();

    // Property-bag persistence: only the state file and its switch are kept.
    void InitProperties();
    void ReadProperties(const QVariantMap& bag);
    void WriteProperties(QVariantMap& bag);

Q_SIGNALS:
    void OnError(int lErr, const QString& sErr);

private:
    void SetDefaultProperties();
    // Must return true before m_word is used. A live instance is reused as it is.
    bool StartWord();
    // If quitting throws, m_word is kept, and the next StartWord tests whether it still answers.
    bool QuitWord();
    // Asks for the version, since a non-null m_word does not prove that its process still runs.
    bool WordIsAlive();
    // Sets ErrorString before raising OnError, so a handler can already read it, and hands the
    // code back for use in a return statement.
    int fail(int code, const QString& text);

    platform::office::WordApplicationFactory m_factory;
    std::function<bool()> m_installedProbe;
    std::function<QString()> m_versionProbe;
    std::unique_ptr<platform::office::WordApplication> m_word;

    QString m_stateFile;
    bool m_useStateFile = true;
    bool m_verbose = false;
    bool m_optimizeForSpeed = false;
    // Starts as a single space and is not reset by a successful conversion, so judge success by
    // the return code.
    QString m_errorString;
    QString m_inputFilePassWord;
    QString m_inputFilePassWordTW;
    QString m_inputFileTemplatePassWord;
    QString m_inputFileTemplatePassWordTW;
    QString m_convertSpecificPages;
    QStringList m_filesJustCreated;
    // Set before the probe runs, so even a throwing probe is asked just once; replacing the probe
    // afterwards changes nothing.
    bool m_installedTested = false;
    bool m_installed = false;
};

} // namespace textmorph2
