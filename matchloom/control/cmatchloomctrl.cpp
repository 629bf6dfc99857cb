// The comparison engine control: members, runs, event pump, state file.
#include "matchloom/control/cmatchloomctrl.h"

#include "matchloom/control/dircomparer.h"
#include "matchloom/control/filecomparearguments.h"
#include "matchloom/diff/comparetexts.h"
#include "matchloom/diff/rundiff.h"
#include "matchloom/reports/reportwriter.h"
#include "platform/core/folders.h"
#include "platform/core/readfiles.h"
#include "platform/core/safesave.h"
#include "platform/core/workerclock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThread>

#include <sys/stat.h>

namespace matchloom {

namespace {

// Records a file the call reads (nothing for an empty name).
void recordInput(const QString& path)
{
    if (!path.isEmpty())
        platform::readfiles::record(QFile::encodeName(path).constData());
}

std::atomic<CMatchloomCtrl::LineComparisonFn> g_lineComparison{&matchloom::diff::RunDiff};

// Folder paths the walk appends names to must end in "/"; a value read
// from the state file bypasses the setter that ensures it.
QString withTrailingSlash(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

} // namespace

CMatchloomCtrl::CMatchloomCtrl(QObject* parent)
    : CMatchloomCtrl(QString(), parent)
{}

CMatchloomCtrl::CMatchloomCtrl(const QString& stateFileName, QObject* parent)
    : QObject(parent)
    , m_queue(
          [this] { QCoreApplication::postEvent(this, new QEvent(platform::pumpEventType()), Qt::LowEventPriority); })
{
    m_stateFileName = stateFileName;
    LoadState();
}

CMatchloomCtrl::~CMatchloomCtrl()
{
    m_dirStop = true;
    DirCompareAbort();
    FileCompareAbort();
    // The workers use this object: it must not go while one still runs,
    // however long the line comparison takes after the 30 s of the aborts.
    if (m_dirThread)
        m_dirThread->wait();
    if (m_fileThread)
        m_fileThread->wait();
    // The report's word-comparing instance saves its own state when it
    // goes, under the default name; it goes first so that a control with
    // that name too keeps its own settings, not the helper's.
    m_reports.reset();
    SaveState();
    // Undelivered pump events are removed by ~QObject: queued entries are
    // dropped without being fired.
}

void CMatchloomCtrl::loadPropertyBag(const QVariantMap& bag)
{
    m_stateFileName = bag.value(QStringLiteral("StateFile")).toString();
    LoadState();
}

QVariantMap CMatchloomCtrl::propertyBag() const
{
    QVariantMap bag;
    bag.insert(QStringLiteral("_Version"), 0x10000);
    bag.insert(QStringLiteral("StateFile"), m_stateFileName);
    return bag;
}

// --- Properties -------------------------------------------------------------

template<typename T> void CMatchloomCtrl::setOption(T MatchloomOptions::*member, const T& value)
{
    m_options.*member = value;
    markModified();
}

QString CMatchloomCtrl::DirSource() const
{
    return m_options.DirSource;
}
QString CMatchloomCtrl::DirMaster() const
{
    return m_options.DirMaster;
}

void CMatchloomCtrl::SetDirSource(const QString& value)
{
    m_options.DirSource = value;
    if (value.isEmpty())
        return;
    if (value.size() >= 2 && !value.endsWith(QLatin1Char('/')))
        m_options.DirSource += QLatin1Char('/');
    markModified();
}

void CMatchloomCtrl::SetDirMaster(const QString& value)
{
    m_options.DirMaster = value;
    if (value.isEmpty())
        return;
    if (value.size() >= 2 && !value.endsWith(QLatin1Char('/')))
        m_options.DirMaster += QLatin1Char('/');
    markModified();
}

int CMatchloomCtrl::ThreadPriority() const
{
    return m_options.ThreadPriority;
}

void CMatchloomCtrl::SetThreadPriority(int value)
{
    if (value < Idle || value > TimeCritical)
        return;
    setOption(&MatchloomOptions::ThreadPriority, value);
}

QString CMatchloomCtrl::DirFileTypes() const
{
    return m_options.DirFileTypes;
}
void CMatchloomCtrl::SetDirFileTypes(const QString& value)
{
    setOption(&MatchloomOptions::DirFileTypes, value);
}
bool CMatchloomCtrl::DirShowOnlyInMaster() const
{
    return m_options.DirShowOnlyInMaster;
}
void CMatchloomCtrl::SetDirShowOnlyInMaster(bool value)
{
    setOption(&MatchloomOptions::DirShowOnlyInMaster, value);
}
bool CMatchloomCtrl::DirShowOnlyInSource() const
{
    return m_options.DirShowOnlyInSource;
}
void CMatchloomCtrl::SetDirShowOnlyInSource(bool value)
{
    setOption(&MatchloomOptions::DirShowOnlyInSource, value);
}
bool CMatchloomCtrl::DirDoSubDirectories() const
{
    return m_options.DirDoSubDirectories;
}
void CMatchloomCtrl::SetDirDoSubDirectories(bool value)
{
    setOption(&MatchloomOptions::DirDoSubDirectories, value);
}
bool CMatchloomCtrl::DirShowSameInBothPlaces() const
{
    return m_options.DirShowSameInBothPlaces;
}
void CMatchloomCtrl::SetDirShowSameInBothPlaces(bool value)
{
    setOption(&MatchloomOptions::DirShowSameInBothPlaces, value);
}
bool CMatchloomCtrl::DirShowDifferentInBothPlaces() const
{
    return m_options.DirShowDifferentInBothPlaces;
}
void CMatchloomCtrl::SetDirShowDifferentInBothPlaces(bool value)
{
    setOption(&MatchloomOptions::DirShowDifferentInBothPlaces, value);
}
QString CMatchloomCtrl::FileMaster() const
{
    return m_options.FileMaster;
}
void CMatchloomCtrl::SetFileMaster(const QString& value)
{
    setOption(&MatchloomOptions::FileMaster, value);
}
QString CMatchloomCtrl::FileSource() const
{
    return m_options.FileSource;
}
void CMatchloomCtrl::SetFileSource(const QString& value)
{
    setOption(&MatchloomOptions::FileSource, value);
}
bool CMatchloomCtrl::FileIgnoreCase() const
{
    return m_options.FileIgnoreCase;
}
void CMatchloomCtrl::SetFileIgnoreCase(bool value)
{
    setOption(&MatchloomOptions::FileIgnoreCase, value);
}
bool CMatchloomCtrl::FileIgnoreWhiteSpace() const
{
    return m_options.FileIgnoreWhiteSpace;
}
void CMatchloomCtrl::SetFileIgnoreWhiteSpace(bool value)
{
    setOption(&MatchloomOptions::FileIgnoreWhiteSpace, value);
}
bool CMatchloomCtrl::FileIgnoreEmptyLines() const
{
    return m_options.FileIgnoreEmptyLines;
}
void CMatchloomCtrl::SetFileIgnoreEmptyLines(bool value)
{
    setOption(&MatchloomOptions::FileIgnoreEmptyLines, value);
}
bool CMatchloomCtrl::FileQuickCompare() const
{
    return m_options.FileQuickCompare;
}
void CMatchloomCtrl::SetFileQuickCompare(bool value)
{
    setOption(&MatchloomOptions::FileQuickCompare, value);
}
QString CMatchloomCtrl::StateFileName() const
{
    return m_stateFileName;
}

void CMatchloomCtrl::SetStateFileName(const QString& value)
{
    // Only where the state goes at destruction changes; nothing is read.
    m_stateFileName = value;
    markModified();
}

bool CMatchloomCtrl::DirContentCompare() const
{
    return m_options.DirContentCompare;
}
void CMatchloomCtrl::SetDirContentCompare(bool value)
{
    setOption(&MatchloomOptions::DirContentCompare, value);
}
QString CMatchloomCtrl::ReportFileMaster() const
{
    return m_options.ReportFileMaster;
}
void CMatchloomCtrl::SetReportFileMaster(const QString& value)
{
    setOption(&MatchloomOptions::ReportFileMaster, value);
}
QString CMatchloomCtrl::ReportFileTitle() const
{
    return m_options.ReportFileTitle;
}
void CMatchloomCtrl::SetReportFileTitle(const QString& value)
{
    setOption(&MatchloomOptions::ReportFileTitle, value);
}
QString CMatchloomCtrl::ReportFileSource() const
{
    return m_options.ReportFileSource;
}
void CMatchloomCtrl::SetReportFileSource(const QString& value)
{
    setOption(&MatchloomOptions::ReportFileSource, value);
}
bool CMatchloomCtrl::DirIgnoreDateDifferences() const
{
    return m_options.DirIgnoreDateDifferences;
}
void CMatchloomCtrl::SetDirIgnoreDateDifferences(bool value)
{
    setOption(&MatchloomOptions::DirIgnoreDateDifferences, value);
}
bool CMatchloomCtrl::FileShowChangesInLargerSections() const
{
    return m_options.FileShowChangesInLargerSections;
}
void CMatchloomCtrl::SetFileShowChangesInLargerSections(bool value)
{
    setOption(&MatchloomOptions::FileShowChangesInLargerSections, value);
}
bool CMatchloomCtrl::FileCompareFaster() const
{
    return m_options.FileCompareFaster;
}
void CMatchloomCtrl::SetFileCompareFaster(bool value)
{
    setOption(&MatchloomOptions::FileCompareFaster, value);
}
bool CMatchloomCtrl::FileUseLineBracket() const
{
    return m_options.FileUseLineBracket;
}
void CMatchloomCtrl::SetFileUseLineBracket(bool value)
{
    setOption(&MatchloomOptions::FileUseLineBracket, value);
}
int CMatchloomCtrl::FileLineBracket() const
{
    return m_options.FileLineBracket;
}
void CMatchloomCtrl::SetFileLineBracket(int value)
{
    setOption(&MatchloomOptions::FileLineBracket, value);
}
QString CMatchloomCtrl::FileIgnoreRegularExpression() const
{
    return m_options.FileIgnoreRegularExpression;
}
void CMatchloomCtrl::SetFileIgnoreRegularExpression(const QString& value)
{
    setOption(&MatchloomOptions::FileIgnoreRegularExpression, value);
}
bool CMatchloomCtrl::FileUseIgnoreRegularExpression() const
{
    return m_options.FileUseIgnoreRegularExpression;
}
void CMatchloomCtrl::SetFileUseIgnoreRegularExpression(bool value)
{
    setOption(&MatchloomOptions::FileUseIgnoreRegularExpression, value);
}
bool CMatchloomCtrl::ReportHTMLHighDetail() const
{
    return m_options.ReportHTMLHighDetail;
}
void CMatchloomCtrl::SetReportHTMLHighDetail(bool value)
{
    setOption(&MatchloomOptions::ReportHTMLHighDetail, value);
}
bool CMatchloomCtrl::ReportDoubleWideCharset() const
{
    return m_options.ReportDoubleWideCharset;
}
void CMatchloomCtrl::SetReportDoubleWideCharset(bool value)
{
    setOption(&MatchloomOptions::ReportDoubleWideCharset, value);
}

// --- Errors -----------------------------------------------------------------

QString CMatchloomCtrl::errorText(int code)
{
    switch (code) {
    case ErrStatePath:
        return QStringLiteral(
            "An error ocurred while creating a fully qualified path name to the Matchloom initialization file.");
    case ErrSearchInProcess: return QStringLiteral("Search is in process, abort current search first.");
    case ErrUnableToOpenFile: return QStringLiteral("Unable to open file:  ");
    case ErrInvalidSearchPath: return QStringLiteral("Invalid Search Path: ");
    case ErrInvalidMasterFile: return QStringLiteral("Invalid Master File, may not exist.");
    case ErrInvalidSourceFile: return QStringLiteral("Invalid Source File, may not exist.");
    default: return QString();
    }
}

bool CMatchloomCtrl::FireErrorDetail(int code, const QString& detail)
{
    const QString text = errorText(code);
    if (text.isEmpty())
        return false;
    Q_EMIT OnError(code, text.left(299) + detail);
    return true;
}

// --- State file -------------------------------------------------------------

QString CMatchloomCtrl::GetStatePath(bool* ok)
{
    *ok = true;
    if (m_stateFileName.contains(QLatin1Char('/')))
        return m_stateFileName;
    const QString folder = platform::systemFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        *ok = false;
        FireError(ErrStatePath);
        return QString();
    }
    const QString name = m_stateFileName.isEmpty() ? QStringLiteral("MLQ") : m_stateFileName;
    return platform::joinPath(folder, name + QStringLiteral(".INI"));
}

bool CMatchloomCtrl::LoadState()
{
    bool ok = false;
    const QString path = GetStatePath(&ok);
    if (!ok)
        return false;
    m_options.load(path);
    return true;
}

bool CMatchloomCtrl::SaveState()
{
    bool ok = false;
    const QString path = GetStatePath(&ok);
    if (!ok)
        return false;
    m_options.save(path);
    return true;
}

// --- Worker events ------------------------------------------------------------

bool CMatchloomCtrl::event(QEvent* e)
{
    if (e->type() == platform::pumpEventType()) {
        pumpWorkerEvents();
        return true;
    }
    return QObject::event(e);
}

void CMatchloomCtrl::PostEvent(int timer, int code, const QString& text)
{
    if (timer == 1) {
        m_queue.post(WorkerEvent::Error, code, text);
        return;
    }
    m_queue.post(WorkerEvent::Completion, code, text, [this, code] {
        if (code == 3) {
            m_fileCompareTime = platform::elapsedSince(m_fileStartTick);
            m_fileCompareActive = false;
        }
        return true;
    });
}

void CMatchloomCtrl::pumpWorkerEvents()
{
    // A handler that processes events must not start a second drain: the
    // running one picks up whatever arrives, so the order stays the order
    // posted.
    if (m_pumping)
        return;
    m_pumping = true;
    QPointer<CMatchloomCtrl> self(this);
    for (;;) {
        // The entries are fired outside the lock: a handler may abort or
        // start a comparison while a worker waits to post.
        const WorkerEventQueue::Batch batch = m_queue.takeAll();
        if (batch.entries.empty())
            break;
        for (const WorkerEvent& entry : batch.entries) {
            if (m_queue.generation() != batch.generation)
                break; // a new folder comparison emptied the queue
            bool completion = false;
            if (entry.kind == WorkerEvent::Error) {
                FireErrorDetail(entry.code, entry.text);
            } else if (entry.code == 2) {
                completion = true;
                Q_EMIT DirCompareCompleted();
            } else if (entry.code == 3) {
                completion = true;
                Q_EMIT FileCompareCompleted(m_fileResults.count());
            }
            if (!self)
                return;
            QThread::msleep(2);
            if (completion)
                break; // a completion empties the queue
        }
    }
    m_pumping = false;
}

// --- Workers ------------------------------------------------------------------

void CMatchloomCtrl::startWorker(std::unique_ptr<QThread>& slot, QThread* thread)
{
    // The previous worker of this kind has cleared its Active flag; it may
    // still be leaving its thread function.
    if (slot)
        slot->wait();
    slot.reset(thread);
    thread->start(platform::workerPriority(m_options.ThreadPriority));
}

// --- File comparison ------------------------------------------------------------

bool CMatchloomCtrl::existsForFileRun(const QString& path)
{
    // A file or a folder (the line comparison compares folders too); never
    // a FIFO or device, whose reading could block the run for ever.
    if (path.isEmpty())
        return false;
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode);
}

bool CMatchloomCtrl::checkAndPrepareFileRun(bool needsFiles)
{
    if (m_fileCompareActive) {
        FireError(ErrSearchInProcess);
        return false;
    }
    if (needsFiles && !existsForFileRun(m_options.FileMaster)) {
        FireError(ErrInvalidMasterFile);
        return false;
    }
    if (needsFiles && !existsForFileRun(m_options.FileSource)) {
        FireError(ErrInvalidSourceFile);
        return false;
    }
    dropPendingTexts();
    // The previous run's completion, if not fired yet, would reach the host
    // while this run fills the records it reads.
    m_queue.dropCompletions(3);
    m_fileResults.clear();
    m_fileStartTick = platform::tickCount();
    m_fileCompareTime = int(m_fileStartTick.load());
    m_fileStop = false;
    if (m_reports)
        m_reports->clearReadMarks();
    m_differentWithoutRecords = false;
    m_fileCompareActive = true;
    Q_EMIT FileCompareStarted();
    return true;
}

int CMatchloomCtrl::runFileComparison(const QList<QByteArray>& args)
{
    QList<QByteArray> copies = args;
    std::vector<char*> argv;
    argv.reserve(size_t(copies.size()) + 1);
    for (QByteArray& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    m_differentWithoutRecords = false;
    const int status = g_lineComparison.load()(int(copies.size()), argv.data(), &CMatchloomCtrl::StoreHunk, this);
    if ((status == 1 || status == 2) && m_fileResults.count() == 0)
        m_differentWithoutRecords = true;
    postFileCompletion();
    return status;
}

void CMatchloomCtrl::postFileCompletion()
{
    // Deciding under the queue lock closes the gap between the abort test
    // and the post: an abort either comes first (no completion) or finds
    // the run already ended.
    const bool posted = m_queue.post(WorkerEvent::Completion, 3, QString(), [this] {
        if (m_fileStop)
            return false;
        m_fileCompareTime = platform::elapsedSince(m_fileStartTick);
        m_fileCompareActive = false;
        return true;
    });
    if (!posted)
        m_fileCompareActive = false;
}

bool CMatchloomCtrl::FileCompareTextsSynchronous(const QByteArray& master, const QByteArray& source)
{
    if (!checkAndPrepareFileRun(false))
        return false;
    m_differentWithoutRecords = false;
    const int status = diff::CompareTexts(std::string_view(master.constData(), size_t(master.size())),
                                          std::string_view(source.constData(), size_t(source.size())),
                                          fileCompareOptions(m_options), &CMatchloomCtrl::StoreHunk, this);
    if ((status == 1 || status == 2) && m_fileResults.count() == 0)
        m_differentWithoutRecords = true;
    // Shared, not copied: the caller's bytes stay as they are.
    m_pendingMaster = master;
    m_pendingSource = source;
    m_textsPending = true;
    postFileCompletion();
    return status == 0 || status == 1;
}

void CMatchloomCtrl::dropPendingTexts()
{
    m_textsPending = false;
    m_pendingMaster.clear();
    m_pendingSource.clear();
}

bool CMatchloomCtrl::writePendingTexts()
{
    if (!m_textsPending)
        return true;
    const auto write = [](const QString& path, const QByteArray& bytes) {
        return platform::safesave::writeScratch(path, bytes);
    };
    if (!write(m_options.FileMaster, m_pendingMaster) || !write(m_options.FileSource, m_pendingSource))
        return false;
    dropPendingTexts();
    return true;
}

void CMatchloomCtrl::StoreHunk(void* context, char changeType, long masterStart, long masterEnd, long sourceStart,
                               long sourceEnd)
{
    auto* self = static_cast<CMatchloomCtrl*>(context);
    FileCompareResult r;
    r.ChangeType = int(static_cast<unsigned char>(changeType));
    r.MasterStart = int(masterStart);
    r.MasterEnd = int(masterEnd);
    r.SourceStart = int(sourceStart);
    r.SourceEnd = int(sourceEnd);
    self->m_fileResults.append(r);
}

void CMatchloomCtrl::setLineComparison(LineComparisonFn fn)
{
    g_lineComparison = fn ? fn : &matchloom::diff::RunDiff;
}

bool CMatchloomCtrl::FileCompareBeginSynchronous()
{
    if (!checkAndPrepareFileRun())
        return false;
    const int status = runFileComparison(buildFileCompareArguments(m_options));
    return status == 0 || status == 1;
}

bool CMatchloomCtrl::FileCompareBegin()
{
    if (!checkAndPrepareFileRun())
        return false;
    const QList<QByteArray> args = buildFileCompareArguments(m_options);
    QThread* thread = QThread::create([this, args] { runFileComparison(args); });
    startWorker(m_fileThread, thread);
    if (!thread->isRunning() && !thread->isFinished()) {
        // No worker to end the run: leave the running state at once.
        m_fileCompareActive = false;
        return false;
    }
    return true;
}

void CMatchloomCtrl::FileCompareAbort()
{
    m_queue.withLock([this] {
        m_fileStop = true;
        if (m_fileCompareActive)
            m_fileCompareTime = platform::elapsedSince(m_fileStartTick);
    });
    // A synchronous run on this very thread cannot be waited for.
    if (m_fileThread && m_fileThread->isRunning() && QThread::currentThread() != m_fileThread.get())
        m_fileThread->wait(QDeadlineTimer(30000));
}

int CMatchloomCtrl::FileCompareResultsCount()
{
    if (m_differentWithoutRecords)
        return -1;
    return m_fileResults.count();
}

bool CMatchloomCtrl::FileCompareResultsGet(int ResultIndex, int& ChangeType, int& MasterStart, int& MasterEnd,
                                           int& SourceStart, int& SourceEnd)
{
    FileCompareResult r;
    if (!m_fileResults.get(ResultIndex, &r))
        return false;
    ChangeType = r.ChangeType;
    MasterStart = r.MasterStart;
    MasterEnd = r.MasterEnd;
    SourceStart = r.SourceStart;
    SourceEnd = r.SourceEnd;
    return true;
}

int CMatchloomCtrl::FileCompareCreateReport(const QString& TargetFile, int Format, int Style)
{
    if (m_fileStop)
        return -1;
    if (m_fileCompareActive)
        return -2;
    // A comparison of texts in memory still leaves the two files a report
    // has always left for its host, but the report takes its lines from
    // the texts themselves rather than reading the files back.
    ReportWriter::ComparedTexts texts;
    const bool inMemory = m_textsPending;
    if (inMemory)
        texts = ReportWriter::ComparedTexts{m_pendingMaster, m_pendingSource};
    // One call is one run, and the two compared files are its inputs: the
    // report is never written over either of them, under any of its names.
    const platform::readfiles::RunScope run;
    if (m_reportsWriteTexts && !writePendingTexts())
        return -1;
    recordInput(m_options.FileMaster);
    recordInput(m_options.FileSource);
    if (!m_reports)
        m_reports = std::make_unique<ReportWriter>(*this);
    return m_reports->create(TargetFile, Format, Style, inMemory ? &texts : nullptr);
}

bool CMatchloomCtrl::DiffWordLists()
{
    if (m_fileCompareActive)
        return false;
    if (!QFileInfo::exists(m_options.FileMaster) || !QFileInfo::exists(m_options.FileSource))
        return false;
    m_fileStartTick = platform::tickCount();
    m_fileCompareTime = int(m_fileStartTick.load());
    m_fileStop = false;
    dropPendingTexts();
    // The previous run's completion, if not fired yet, would reach the host
    // while this run fills the records it reads.
    m_queue.dropCompletions(3);
    m_fileResults.clear();
    m_fileCompareActive = true;

    QList<QByteArray> args;
    args << QByteArrayLiteral("Matchloom") << QFile::encodeName(m_options.FileMaster)
         << QFile::encodeName(m_options.FileSource);
    if (m_options.FileIgnoreCase)
        args << QByteArrayLiteral("-i");
    if (m_options.FileIgnoreWhiteSpace)
        args << QByteArrayLiteral("-w");
    if (m_options.FileIgnoreEmptyLines)
        args << QByteArrayLiteral("-B");
    if (m_options.FileQuickCompare)
        args << QByteArrayLiteral("-q");
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    m_differentWithoutRecords = false;
    const int status = g_lineComparison.load()(int(args.size()), argv.data(), &CMatchloomCtrl::StoreHunk, this);
    m_fileCompareActive = false;
    if (status > 0 && m_fileResults.count() == 0)
        m_differentWithoutRecords = true;
    m_fileCompareTime = platform::elapsedSince(m_fileStartTick);
    return status != 2;
}

bool CMatchloomCtrl::AlignmentChangeAdd(int ChangeType, int LineStart, int LineEnd, int NumLines)
{
    m_alignmentChanges.append(AlignmentChange{ChangeType, LineStart, LineEnd, NumLines});
    m_alignmentPending = true;
    return true;
}

bool CMatchloomCtrl::AlignmentChangeClear()
{
    m_alignmentChanges.clear();
    m_alignmentPending = true;
    return true;
}

bool CMatchloomCtrl::AlignmentChangeUndo()
{
    m_alignmentPending = true;
    if (!m_alignmentChanges.isEmpty())
        m_alignmentChanges.removeLast();
    return true;
}

// --- Folder comparison ------------------------------------------------------------

bool CMatchloomCtrl::DirCompareBegin()
{
    if (m_dirCompareActive) {
        FireError(ErrSearchInProcess);
        return false;
    }
    if (m_options.DirSource.isEmpty() || m_options.DirMaster.isEmpty()) {
        FireError(ErrInvalidSearchPath);
        return false;
    }
    if (m_options.DirFileTypes.isEmpty())
        m_options.DirFileTypes = QStringLiteral("*.*");
    m_dirStartTick = platform::tickCount();
    m_dirCompareTime = int(m_dirStartTick.load());
    m_dirStop = false;
    m_dirEntriesListed = 0;
    m_dirResults.clear();
    m_queue.clear();
    m_dirCompareActive = true;
    Q_EMIT DirCompareStarted();

    DirComparer::Options o;
    o.master = withTrailingSlash(m_options.DirMaster);
    o.source = withTrailingSlash(m_options.DirSource);
    o.fileTypes = m_options.DirFileTypes;
    o.showOnlyInMaster = m_options.DirShowOnlyInMaster;
    o.showOnlyInSource = m_options.DirShowOnlyInSource;
    o.showSameInBothPlaces = m_options.DirShowSameInBothPlaces;
    o.showDifferentInBothPlaces = m_options.DirShowDifferentInBothPlaces;
    o.doSubDirectories = m_options.DirDoSubDirectories;
    o.contentCompare = m_options.DirContentCompare;
    o.ignoreDateDifferences = m_options.DirIgnoreDateDifferences;
    o.threadPriority = m_options.ThreadPriority;
    o.listingPace = m_dirListingPaced;
    o.listed = &m_dirEntriesListed;

    QThread* thread = QThread::create([this, o] {
        DirComparer comparer(
            o, m_dirStop, [this](const DirCompareResult& r) { m_dirResults.append(r); },
            [this](int code) { m_queue.post(WorkerEvent::Error, code, QString()); });
        comparer.run();
        const bool posted = m_queue.post(WorkerEvent::Completion, 2, QString(), [this] {
            if (m_dirStop)
                return false;
            m_dirCompareTime = platform::elapsedSince(m_dirStartTick);
            m_dirCompareActive = false;
            return true;
        });
        if (!posted)
            m_dirCompareActive = false;
    });
    startWorker(m_dirThread, thread);
    if (!thread->isRunning() && !thread->isFinished()) {
        m_dirCompareActive = false;
        return false;
    }
    return true;
}

void CMatchloomCtrl::DirCompareAbort()
{
    m_queue.withLock([this] {
        m_dirStop = true;
        if (m_dirCompareActive)
            m_dirCompareTime = platform::elapsedSince(m_dirStartTick);
    });
    if (m_dirThread && m_dirThread->isRunning() && QThread::currentThread() != m_dirThread.get())
        m_dirThread->wait(QDeadlineTimer(30000));
}

bool CMatchloomCtrl::DirCompareResultsGet(int ResultIndex, QString& FileName, QString& DirMaster, QString& DirSource,
                                          int& IsFile, int& OnlyInSource, int& OnlyInMaster, int& SizeDifferent,
                                          int& DateDifferent, int& ContentDifferent)
{
    DirCompareResult r;
    if (!m_dirResults.get(ResultIndex, &r))
        return false;
    FileName = r.FileName;
    DirMaster = r.DirMaster;
    DirSource = r.DirSource;
    IsFile = r.IsFile;
    OnlyInSource = r.OnlyInSource;
    OnlyInMaster = r.OnlyInMaster;
    SizeDifferent = r.SizeDifferent;
    DateDifferent = r.DateDifferent;
    ContentDifferent = r.ContentDifferent;
    return true;
}

bool CMatchloomCtrl::DirSaveDataToTabFile(const QString& FileName)
{
    // Written whole or not at all, and never over something that is not a
    // regular file: a full disk keeps the earlier report and fails as one
    // that cannot be created. The files the comparison listed are the
    // call's inputs, and the report never replaces one of them.
    const platform::readfiles::RunScope run;
    const std::vector<DirCompareResult> results = m_dirResults.snapshot();
    for (const DirCompareResult& r : results) {
        if (r.IsFile == 0)
            continue;
        recordInput(r.DirMaster + r.FileName);
        recordInput(r.DirSource + r.FileName);
    }
    if (!platform::safesave::saveWhole(FileName, DirCompareResultList::tabFileBytes(results))) {
        FireErrorDetail(ErrUnableToOpenFile, FileName);
        return false;
    }
    return true;
}

// --- About ------------------------------------------------------------------------

namespace {
std::function<void()>& aboutBoxHandler()
{
    static std::function<void()> handler;
    return handler;
}
} // namespace

void CMatchloomCtrl::setAboutBoxHandler(std::function<void()> handler)
{
    aboutBoxHandler() = std::move(handler);
}

void CMatchloomCtrl::AboutBox()
{
    if (const auto& show = aboutBoxHandler())
        show();
}

} // namespace matchloom
