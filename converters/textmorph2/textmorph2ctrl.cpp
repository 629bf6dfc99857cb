// The word-processor conversion control.
#include "converters/textmorph2/textmorph2ctrl.h"

#include "platform/com/com.h"
#include "platform/core/folders.h"
#include "platform/core/readfiles.h"
#include "platform/core/safesave.h"
#include "platform/core/ui.h"
#include "platform/office/officeerrors.h"
#include "platform/ui/frmabout.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>

#include <functional>

namespace textmorph2 {

using platform::com::AutomationError;
using namespace platform::office;

namespace {

const QString kCannotCreate = QStringLiteral("Unable to create Word Application. Is it installed?");
const QString kCannotDestroy = QStringLiteral("Unable to destroy Word application. Is it installed?");

// The platform's invalid-index error (DISP_E_BADINDEX).
constexpr int kErrBadIndex = static_cast<int>(0x8002000Bu);

platform::com::FlatLibrary& fieldsmith()
{
    static platform::com::FlatLibrary library(QStringLiteral("Fieldsmith"));
    return library;
}

// What is known of a file, to tell a target this call wrote from one that
// was there before.
struct FileStamp
{
    bool exists = false;
    qint64 size = 0;
    QDateTime modified;

    static FileStamp of(const QString& path)
    {
        const QFileInfo info(path);
        if (!info.isFile())
            return {};
        return {true, info.size(), info.lastModified()};
    }
};

VersionRecord textmorph2VersionRecord()
{
    VersionRecord r;
    r.major = 2;
    r.title = QStringLiteral("Textmorph2");
    r.productName = QStringLiteral("Textmorph2");
    r.fileDescription = QStringLiteral("Word-processor document conversion control");
    r.copyright = suiteCopyright();
    r.supportMail = suiteSupportMail();
    return r;
}

} // namespace

Textmorph2Ctrl::Textmorph2Ctrl(QObject* parent)
    : QObject(parent)
    , m_factory(libreOfficeWordFactory())
    , m_installedProbe(wordProcessorInstalled)
    , m_versionProbe(wordProcessorVersion)
{
    InitProperties();
}

Textmorph2Ctrl::~Textmorph2Ctrl()
{
    if (m_useStateFile)
        StateFileSave();
    // A word processor kept running by OptimizeForSpeed ends with the
    // control: on this platform nothing else would ever end its process.
    m_word.reset();
}

void Textmorph2Ctrl::setWordFactory(WordApplicationFactory factory)
{
    m_factory = std::move(factory);
}

void Textmorph2Ctrl::setInstalledProbe(std::function<bool()> probe)
{
    m_installedProbe = std::move(probe);
}

void Textmorph2Ctrl::setVersionProbe(std::function<QString()> probe)
{
    m_versionProbe = std::move(probe);
}

void Textmorph2Ctrl::InitProperties()
{
    SetDefaultProperties();
}

void Textmorph2Ctrl::SetDefaultProperties()
{
    m_stateFile = platform::joinPath(platform::systemFolder(), QStringLiteral("TMORF") + QStringLiteral(".INI"));
    m_useStateFile = true;
    m_verbose = false;
    m_optimizeForSpeed = false;
    m_errorString = QStringLiteral(" ");
    m_inputFilePassWord.clear();
    m_inputFilePassWordTW.clear();
    m_inputFileTemplatePassWord.clear();
    m_inputFileTemplatePassWordTW.clear();
    m_convertSpecificPages.clear();
}

void Textmorph2Ctrl::ReadProperties(const QVariantMap& bag)
{
    m_stateFile = bag.value(QStringLiteral("msStateFile")).toString();
    m_useStateFile = bag.value(QStringLiteral("bUseStateFile")).toBool();
    if (m_useStateFile)
        StateFileLoad();
    else
        SetDefaultProperties();
}

void Textmorph2Ctrl::WriteProperties(QVariantMap& bag)
{
    bag.insert(QStringLiteral("msStateFile"), m_stateFile);
    bag.insert(QStringLiteral("bUseStateFile"), m_useStateFile);
    if (m_useStateFile)
        StateFileSave();
}

QVariant Textmorph2Ctrl::StateFileSave()
{
    return {};
}

QVariant Textmorph2Ctrl::StateFileLoad()
{
    return {};
}

QString Textmorph2Ctrl::FilesJustCreated(int lIndex) const
{
    if (lIndex < 1 || lIndex > m_filesJustCreated.size())
        throw AutomationError(kErrBadIndex, QStringLiteral("Invalid index."));
    return m_filesJustCreated.at(lIndex - 1);
}

void Textmorph2Ctrl::ShowAbout()
{
    // Without a widget application or in a batch run nobody could close it.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || platform::ui::isNonInteractive())
        return;
    frmAbout box(textmorph2VersionRecord(), false);
    box.exec();
}

int Textmorph2Ctrl::fail(int code, const QString& text)
{
    m_errorString = text;
    Q_EMIT OnError(code, m_errorString);
    return code;
}

int Textmorph2Ctrl::OpenWordSaveAs(const QString& sSourceFile, const QString& sTargetFile, int lTargetType)
{
    // The files this call reads are its run's: none of them is written over.
    const platform::readfiles::RunScope run;
    m_filesJustCreated.clear();
    int pending = TM2_OK;

    if (!platform::fileExists(sSourceFile))
        return fail(TM2_SOURCE_MISSING,
                    QStringLiteral("Source file does not exist ") + QStringLiteral("\r\r") + sSourceFile);
    if (sSourceFile.trimmed().isEmpty() || sTargetFile.trimmed().isEmpty())
        return fail(TM2_PATH_EMPTY, QStringLiteral("Source or Target file path is empty"));
    if (!StartWord())
        return fail(TM2_CANNOT_START, kCannotCreate);

    const FileStamp before = FileStamp::of(sTargetFile);
    bool serverFault = false;
    bool toQuit = false;
    QString cause;
    // Each step's automation error is reported and, unless it ends the
    // conversion, the next step is still tried.
    const auto step = [&](const std::function<void()>& call) {
        if (toQuit)
            return;
        try {
            call();
        } catch (const AutomationError& e) {
            if (cause.isEmpty())
                cause = e.description();
            pending = fail(TM2_AUTOMATION, e.description());
            if (e.number() == ErrServerFault) {
                pending = TM2_OK;
                serverFault = true;
                toQuit = true;
            } else if (e.number() == ErrPasswordIncorrect) {
                pending = TM2_PASSWORD;
                toQuit = true;
            }
        }
    };

    step([&] {
        WordOpenArguments args;
        args.fileName = sSourceFile;
        args.confirmConversions = false;
        args.readOnly = true;
        args.addToRecentFiles = false;
        args.passwordDocument = m_inputFilePassWord;
        args.passwordTemplate = m_inputFileTemplatePassWord;
        args.revert = false;
        args.writePasswordDocument = m_inputFilePassWordTW;
        args.writePasswordTemplate = m_inputFileTemplatePassWordTW;
        m_word->documentsOpen(args);
    });
    step([&] {
        WordSaveAsArguments args;
        args.fileName = sTargetFile;
        args.fileFormat = lTargetType;
        args.lockComments = false;
        args.password = QString();
        args.addToRecentFiles = false;
        args.writePassword = QString();
        args.readOnlyRecommended = false;
        m_word->activeDocumentSaveAs(args);
    });
    step([&] { m_word->activeDocumentClose(false); });
    // The save and close after a failed open fail only because no document
    // is open: the text a caller logs is why the open failed.
    if (!cause.isEmpty())
        m_errorString = cause;

    // A word processor that died in the middle may have written nothing:
    // the conversion counts only when this call left a target with content.
    if (serverFault) {
        const FileStamp after = FileStamp::of(sTargetFile);
        const bool written = after.exists && after.size > 0
                             && (!before.exists || after.modified != before.modified || after.size != before.size);
        if (!written)
            pending = TM2_AUTOMATION;
    }

    if (!QuitWord()) {
        pending = TM2_CANNOT_QUIT;
        fail(TM2_CANNOT_QUIT, kCannotDestroy);
    }
    return pending;
}

bool Textmorph2Ctrl::StartWord()
{
    if (!WordIsInstalled())
        return false;
    if (WordIsAlive())
        return true;
    // A word processor that went away is released here, so its process
    // and profile are cleaned up before a new one starts.
    m_word.reset();
    try {
        m_word = m_factory();
        m_word->setDisplayAlerts(m_verbose ? -1 : 0);
        m_word->setVisible(false);
        return true;
    } catch (const std::exception&) {
        m_word.reset();
        return false;
    }
}

bool Textmorph2Ctrl::QuitWord()
{
    if (!WordIsInstalled())
        return false;
    if (!WordIsAlive()) {
        m_word.reset();
        return true;
    }
    if (m_optimizeForSpeed)
        return true;
    try {
        m_word->quit();
        m_word.reset();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool Textmorph2Ctrl::WordIsAlive()
{
    if (!m_word)
        return false;
    try {
        m_word->version();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool Textmorph2Ctrl::WordIsInstalled()
{
    // Answered from the installation, never by starting the word processor
    // just to quit it: every compare-files window asks when it loads, also
    // for two text files, and an office start costs more than the rest of
    // the window's start together. A start that fails later still answers
    // its own error (-3).
    if (!m_installedTested) {
        m_installedTested = true;
        try {
            m_installed = m_installedProbe && m_installedProbe();
        } catch (const std::exception&) {
            m_installed = false;
        }
    }
    return m_installed;
}

double Textmorph2Ctrl::WordVersion()
{
    // Answered from the installation when no word processor runs: starting
    // one to read a number and quitting it costs a whole office start. A
    // kept one answers itself, and so does one whose version is not on disk.
    if (!WordIsInstalled()) {
        fail(TM2_CANNOT_START, kCannotCreate);
        return 0;
    }
    if (!m_word) {
        QString onDisk;
        try {
            onDisk = m_versionProbe ? m_versionProbe().trimmed() : QString();
        } catch (const std::exception&) {
        }
        if (!onDisk.isEmpty()) {
            bool ok = false;
            const double version = onDisk.toDouble(&ok);
            return ok ? version : 0;
        }
    }
    if (!StartWord()) {
        fail(TM2_CANNOT_START, kCannotCreate);
        return 0;
    }
    double version = 0;
    try {
        bool ok = false;
        version = m_word->version().trimmed().toDouble(&ok);
        if (!ok)
            version = 0;
    } catch (const std::exception&) {
    }
    if (!QuitWord())
        fail(TM2_CANNOT_QUIT, kCannotDestroy);
    return version;
}

void Textmorph2Ctrl::setOptimizeForSpeed(bool v)
{
    m_optimizeForSpeed = false;
    if (v) {
        if (StartWord())
            m_optimizeForSpeed = true;
        return;
    }
    QuitWord();
}

int Textmorph2Ctrl::ConcatenateTwoTextFiles(const QString& sSourceFile, const QString& sTargetFile)
{
    auto fn = fieldsmith().resolve<int (*)(const char*, const char*)>("ConcatenateTwoTextFiles");
    return fn(sSourceFile.toUtf8().constData(), sTargetFile.toUtf8().constData());
}

int Textmorph2Ctrl::ConcatenateTwoTextFilesEx(const QString& sSourceFile, const QString& sTargetFile, int lAddPageBreak,
                                              int lPlaceFilePath)
{
    auto fn = fieldsmith().resolve<int (*)(const char*, const char*, int, int)>("ConcatenateTwoTextFilesEx");
    return fn(sSourceFile.toUtf8().constData(), sTargetFile.toUtf8().constData(), lAddPageBreak, lPlaceFilePath);
}

int Textmorph2Ctrl::DeleteEmptyLinesFromTextFile(const QString& sSourceFile, const QString& sTargetFile)
{
    auto fn = fieldsmith().resolve<int (*)(const char*, const char*)>("DeleteEmptyLinesFromTextFile");
    return fn(sSourceFile.toUtf8().constData(), sTargetFile.toUtf8().constData());
}

bool Textmorph2Ctrl::IsFileUnicode(const QString& sFileToTest)
{
    auto fn = fieldsmith().resolve<int (*)(const char*)>("IsUnicodeFile");
    return fn(sFileToTest.toUtf8().constData()) != 0;
}

} // namespace textmorph2
