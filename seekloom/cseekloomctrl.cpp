// The find-in-files control: members, the run, the event queue, the state
// file and the hit list.
#include "seekloom/cseekloomctrl.h"
#include "seekloom/seekloompages.h"

#include "platform/core/folders.h"
#include "platform/core/readfiles.h"
#include "platform/core/safesave.h"
#include "platform/core/scratchfiles.h"
#include "platform/core/tempnames.h"
#include "platform/core/ui.h"
#include "platform/core/workerclock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThread>

#include <sys/stat.h>

namespace seekloom {

namespace {

// One lock for every instance of the control in the process: the event
// queues, the pending marks and the three search texts.
std::mutex g_lock;
std::atomic_bool g_failNextStart{false};

// Regular file, or a link to one.
bool isRegularFile(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// The file of folder that name names. The type list (and so a single
// name in it) is kept in upper case, so a name that does not exist as
// written is looked for without regard to case; the first in name order
// counts.
QString namedFile(const QString& folder, const QString& name)
{
    const QString exact = folder + name;
    struct stat st;
    if (::lstat(QFile::encodeName(exact).constData(), &st) == 0 || name.contains(QLatin1Char('/')))
        return exact;
    QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder + entry;
    }
    return exact;
}

QString withSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

// --- The worker's view of the control ---------------------------------------------

class CSeekloomCtrl::Worker : public SearchSink, public WalkClient
{
public:
    explicit Worker(CSeekloomCtrl& c)
        : m_c(c)
    {}

    bool aborted() const override { return m_c.m_abort; }
    bool wholeWordOnly() const override { return m_c.m_wholeWordOnly; }
    void addHit(FindHit hit) override
    {
        std::lock_guard<std::mutex> guard(m_c.m_hitLock);
        m_c.m_hits.push_back(std::move(hit));
    }
    void postError(int code, const QString& detail) override { m_c.PostEvent(2, code, detail); }

    QString fileTypes() const override
    {
        std::lock_guard<std::mutex> guard(g_lock);
        return m_c.m_searchExt;
    }
    bool lookInSubfolders() const override { return m_c.m_lookInSubfolders; }
    void pauseAfterEntry() override { QThread::msleep(ulong(m_c.pauseMilliseconds())); }

    // One file: through a private text copy when it is an office document.
    void searchLocalFile(const QString& path, const QByteArray& localPath) override
    {
        QString text;
        {
            std::lock_guard<std::mutex> guard(g_lock);
            text = m_c.m_searchString;
        }
        const CSearchPattern pattern(text.toUtf8(), m_c.m_regularExpression, m_c.m_caseSensitive);
        // Begin refused such a pattern; one the host set during the run
        // finds nothing rather than what the user never wrote.
        if (!pattern.isValid())
            return;
        QString why;
        if (!searchFileOrDocument(path, localPath, pattern, m_c.m_supportOfficeDocs, m_c.m_converter, *this, &why))
            postError(ErrUnableToOpenFile, path);
    }

    void searchFileAtPath(const QString& path)
    {
        struct stat st;
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0)
            searchFile(path);
    }

private:
    CSeekloomCtrl& m_c;
};

// --- Life ---------------------------------------------------------------------------

CSeekloomCtrl::CSeekloomCtrl(QObject* parent)
    : CSeekloomCtrl(QString(), parent)
{}

CSeekloomCtrl::CSeekloomCtrl(const QString& displayName, QObject* parent)
    : QObject(parent)
    , m_displayName(displayName)
    , m_converter(&convertThroughOffice)
{
    LoadState();
}

CSeekloomCtrl::~CSeekloomCtrl()
{
    m_abort = true;
    Abort();
    // The worker uses this object: it must end first, however long an
    // office conversion keeps it after the 3 s of Abort.
    if (m_thread)
        m_thread->wait();
    SaveState();
    // Undelivered pump events are removed by ~QObject; queued entries go
    // with the object without being fired.
}

// --- Properties -----------------------------------------------------------------------

void CSeekloomCtrl::storeFlag(std::atomic_bool& flag, bool value)
{
    flag = value;
    m_modified = true;
}

int CSeekloomCtrl::SearchCount() const
{
    std::lock_guard<std::mutex> guard(m_hitLock);
    return int(m_hits.size());
}

QString CSeekloomCtrl::SearchPath() const
{
    std::lock_guard<std::mutex> guard(g_lock);
    return m_searchPath;
}

void CSeekloomCtrl::SetSearchPath(const QString& value)
{
    {
        std::lock_guard<std::mutex> guard(g_lock);
        m_searchPath = value;
        if (value.size() >= 2 && !value.endsWith(QLatin1Char('/')))
            m_searchPath += QLatin1Char('/');
    }
    if (!value.isEmpty())
        m_modified = true;
}

QString CSeekloomCtrl::SearchExt() const
{
    std::lock_guard<std::mutex> guard(g_lock);
    return m_searchExt;
}

void CSeekloomCtrl::SetSearchExt(const QString& value)
{
    {
        std::lock_guard<std::mutex> guard(g_lock);
        m_searchExt = value.toUpper();
    }
    m_modified = true;
}

QString CSeekloomCtrl::SearchString() const
{
    std::lock_guard<std::mutex> guard(g_lock);
    return m_searchString;
}

void CSeekloomCtrl::SetSearchString(const QString& value)
{
    {
        std::lock_guard<std::mutex> guard(g_lock);
        m_searchString = value;
    }
    m_modified = true;
}

void CSeekloomCtrl::SetThreadPriority(int value)
{
    if (value < Idle || value > TimeCritical)
        return;
    m_threadPriority = value;
    m_modified = true;
}

// --- Errors -------------------------------------------------------------------------------

QString CSeekloomCtrl::errorText(int code)
{
    switch (code) {
    case ErrWritingState: return QStringLiteral("An error ocurred while writing to Seekloom initialization file. ");
    case ErrStatePath:
        return QStringLiteral(
            "An error ocurred while creating a fully qualified path name to the Seekloom initialization file.");
    case ErrSearchInProcess: return QStringLiteral("Search is in process, abort current search first.");
    case ErrInvalidParameters: return QStringLiteral("The parameters sent are not valid.");
    case ErrUnableToOpenFile: return QStringLiteral("Unable to open file:  ");
    case ErrLongLine: return QStringLiteral("Binary File Encountered (Line Exceeded 2048 characters)");
    case ErrInvalidRecordNumber: return QStringLiteral("RecordNumber argument is invalid");
    case ErrInvalidSearchString: return QStringLiteral("Invalid Search String:  ");
    case ErrInvalidSearchPath: return QStringLiteral("Invalid Search Folder/Path: ");
    case ErrInvalidFileType: return QStringLiteral("Invalid Search File Type: ");
    case ErrCannotStartSearch: return QStringLiteral("Unable to start the search: ");
    default: return QString();
    }
}

bool CSeekloomCtrl::FireErrorDetail(int code, const QString& detail)
{
    const QString text = errorText(code);
    if (text.isEmpty())
        return false;
    Q_EMIT OnError(code, text.left(299) + detail);
    return true;
}

// --- State file -------------------------------------------------------------------------------

QString CSeekloomCtrl::GetStatePath(bool* ok)
{
    *ok = false;
    const QString folder = platform::systemFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        FireError(ErrStatePath);
        return QString();
    }
    QString name = m_displayName.isEmpty() ? objectName() : m_displayName;
    if (name.isEmpty())
        name = QStringLiteral("Seekloom_v2");
    // A name is a file name in that folder, never a way out of it.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    *ok = true;
    return platform::joinPath(folder, name + QStringLiteral(".INI"));
}

bool CSeekloomCtrl::LoadState()
{
    bool ok = false;
    const QString path = GetStatePath(&ok);
    if (!ok)
        return false;
    SeekloomState s;
    s.load(path);
    m_caseSensitive = s.CaseSensitive;
    m_wholeWordOnly = s.WholeWordOnly;
    m_lookInSubfolders = s.LookInSubfolders;
    m_regularExpression = s.RegularExpression;
    m_supportOfficeDocs = s.SupportOfficeDocs;
    m_threadPriority = s.ThreadPriority;
    return true;
}

bool CSeekloomCtrl::SaveState()
{
    bool ok = false;
    const QString path = GetStatePath(&ok);
    if (!ok)
        return false;
    SeekloomState s;
    s.CaseSensitive = m_caseSensitive;
    s.WholeWordOnly = m_wholeWordOnly;
    s.LookInSubfolders = m_lookInSubfolders;
    s.RegularExpression = m_regularExpression;
    s.SupportOfficeDocs = m_supportOfficeDocs;
    s.ThreadPriority = m_threadPriority;
    s.save(path);
    return true;
}

// --- Events ---------------------------------------------------------------------------------

void CSeekloomCtrl::PostEvent(int timer, int code, const QString& text)
{
    std::lock_guard<std::mutex> guard(g_lock);
    m_queue.push_back(QueuedEvent{code, text});
    if (m_pendingTimer == 0) {
        m_pendingTimer = timer;
        QCoreApplication::postEvent(this, new QEvent(platform::pumpEventType()), Qt::LowEventPriority);
    }
}

bool CSeekloomCtrl::event(QEvent* e)
{
    if (e->type() == platform::pumpEventType()) {
        pumpEvents();
        return true;
    }
    return QObject::event(e);
}

void CSeekloomCtrl::pumpEvents()
{
    // A handler that runs the event loop must not start a second delivery:
    // the running one takes whatever arrives, so the order stays the order
    // posted.
    if (m_pumping)
        return;
    m_pumping = true;
    QPointer<CSeekloomCtrl> self(this);
    for (;;) {
        std::vector<QueuedEvent> batch;
        unsigned generation = 0;
        {
            std::lock_guard<std::mutex> guard(g_lock);
            batch.swap(m_queue);
            generation = m_generation;
            if (batch.empty()) {
                m_pendingTimer = 0;
                break;
            }
        }
        // Fired outside the lock: a handler may abort or begin a run while
        // the worker waits to post.
        for (const QueuedEvent& entry : batch) {
            {
                std::lock_guard<std::mutex> guard(g_lock);
                if (m_generation != generation)
                    break; // Begin emptied the queue
            }
            if (entry.code == 0) {
                Q_EMIT ScanCompleted();
                if (!self)
                    return;
            } else {
                FireErrorDetail(entry.code, entry.text);
                if (!self)
                    return;
                QThread::msleep(2);
            }
        }
    }
    m_pumping = false;
}

// --- The run ------------------------------------------------------------------------------------

bool CSeekloomCtrl::Begin()
{
    if (m_searchActive) {
        FireError(ErrSearchInProcess);
        return false;
    }
    QString text;
    QString path;
    QString ext;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        text = m_searchString;
        path = m_searchPath;
        ext = m_searchExt;
    }
    if (text.isEmpty()) {
        FireError(ErrInvalidSearchString);
        return false;
    }
    if (path.isEmpty()) {
        FireError(ErrInvalidSearchPath);
        return false;
    }
    if (ext.isEmpty()) {
        FireError(ErrInvalidFileType);
        return false;
    }
    // A pattern that does not compile would search for something the user
    // never wrote.
    if (m_regularExpression && !CSearchPattern(text.toUtf8(), true, m_caseSensitive).isValid()) {
        FireErrorDetail(ErrInvalidSearchString, text + QStringLiteral(" (a \"[\" without its \"]\")"));
        return false;
    }
    // The previous worker has cleared SearchActive; it may still be leaving
    // its thread function.
    if (m_thread)
        m_thread->wait();
    {
        std::lock_guard<std::mutex> guard(g_lock);
        m_startTick = platform::tickCount();
        m_timeFrozen = false;
        m_queue.clear();
        ++m_generation;
    }
    m_searchTime = int(m_startTick);
    m_abort = false;
    {
        std::lock_guard<std::mutex> guard(m_hitLock);
        m_hits.clear();
    }
    m_searchActive = true;
    Q_EMIT ScanStarted();

    QThread* thread = QThread::create([this] { runWorker(); });
    m_thread.reset(thread);
    if (!g_failNextStart.exchange(false))
        thread->start(platform::workerPriority(m_threadPriority));
    if (!thread->isRunning() && !thread->isFinished()) {
        // No worker will end this run: end it here.
        m_abort = true;
        m_searchActive = false;
        m_searchTime = 0;
        m_thread.reset();
        FireErrorDetail(ErrCannotStartSearch, QStringLiteral("no thread could be created."));
        return false;
    }
    return true;
}

void CSeekloomCtrl::failNextWorkerStart()
{
    g_failNextStart = true;
}

void CSeekloomCtrl::runWorker()
{
    Worker worker(*this);
    QString path = SearchPath();
    struct stat st;
    const QByteArray encoded = QFile::encodeName(path);
    bool exists = ::stat(encoded.constData(), &st) == 0;
    bool folder = exists && S_ISDIR(st.st_mode);
    if (!exists && path.size() > 1 && path.endsWith(QLatin1Char('/')) && isRegularFile(path.chopped(1))) {
        // The setter ends every path with "/"; a file named so is still the file.
        path.chop(1);
        exists = true;
    }
    if (!exists) {
        PostEvent(2, ErrInvalidSearchPath, path);
    } else if (folder) {
        QString ext = worker.fileTypes();
        if (!ext.contains(QLatin1Char('*'))) {
            // One named file of the folder.
            {
                std::lock_guard<std::mutex> guard(g_lock);
                m_searchPath = m_searchPath.trimmed();
                m_searchExt = m_searchExt.trimmed();
                path = m_searchPath;
                ext = m_searchExt;
            }
            worker.searchFileAtPath(namedFile(withSlash(path), ext));
        } else {
            searchFolder(withSlash(path), worker);
        }
    } else {
        worker.searchFileAtPath(path);
    }

    // The end of the run and an Abort meet under the lock: either the
    // abort came first (no completion, its time stays) or the run ended.
    std::lock_guard<std::mutex> guard(g_lock);
    if (!m_abort) {
        m_queue.push_back(QueuedEvent{0, QString()});
        if (m_pendingTimer == 0) {
            m_pendingTimer = 1;
            QCoreApplication::postEvent(this, new QEvent(platform::pumpEventType()), Qt::LowEventPriority);
        }
    }
    if (!m_timeFrozen)
        m_searchTime = platform::elapsedSince(m_startTick);
    m_searchActive = false;
}

void CSeekloomCtrl::Abort()
{
    {
        std::lock_guard<std::mutex> guard(g_lock);
        m_abort = true;
        if (m_searchActive && !m_timeFrozen) {
            m_searchTime = platform::elapsedSince(m_startTick);
            m_timeFrozen = true;
        }
    }
    for (int i = 0; i < 30 && m_searchActive; ++i)
        QThread::msleep(100);
}

// --- Hits -------------------------------------------------------------------------------------------

std::vector<FindHit> CSeekloomCtrl::hits() const
{
    std::lock_guard<std::mutex> guard(m_hitLock);
    return m_hits;
}

bool CSeekloomCtrl::GetFileData(int RecordNumber, QString& FilePath, int& LineNumber, int& ColumnNumber,
                                QString& TextFound)
{
    FindHit hit;
    {
        std::lock_guard<std::mutex> guard(m_hitLock);
        if (RecordNumber < 0 || size_t(RecordNumber) >= m_hits.size()) {
            hit.LineNumber = -1;
        } else {
            hit = m_hits[size_t(RecordNumber)];
        }
    }
    if (hit.LineNumber < 0) {
        FireError(ErrInvalidRecordNumber);
        return false;
    }
    FilePath = hit.FilePath;
    LineNumber = hit.LineNumber;
    ColumnNumber = hit.ColumnNumber;
    // Text files are mostly UTF-8; other bytes are taken as Latin-1, so
    // nothing turns into replacement characters.
    const QString utf8 = QString::fromUtf8(hit.TextFound);
    TextFound = utf8.contains(QChar::ReplacementCharacter) ? QString::fromLatin1(hit.TextFound) : utf8;
    return true;
}

QByteArray CSeekloomCtrl::tabFileBytes() const
{
    QByteArray out("File\tLine\tCol\tItemFound\r\n");
    std::lock_guard<std::mutex> guard(m_hitLock);
    for (const FindHit& h : m_hits) {
        out += hitFileField(h.FilePath);
        out += '\t';
        out += QByteArray::number(h.LineNumber);
        out += '\t';
        out += QByteArray::number(h.ColumnNumber);
        out += '\t';
        out += h.TextFound;
        out += "\r\n";
    }
    return out;
}

bool CSeekloomCtrl::SaveDataToTabFile(const QString& FileName)
{
    // Written whole or not at all, and never over something that is not a
    // regular file: a full disk keeps the earlier file. The files the search
    // found hits in are the call's inputs, and the report never replaces one.
    const platform::readfiles::RunScope run;
    {
        std::lock_guard<std::mutex> guard(m_hitLock);
        const QString* last = nullptr; // a file's hits follow one another
        for (const FindHit& h : m_hits) {
            if (!last || h.FilePath != *last)
                platform::readfiles::record(QFile::encodeName(h.FilePath).constData());
            last = &h.FilePath;
        }
    }
    if (!platform::safesave::saveWhole(FileName, tabFileBytes())) {
        FireErrorDetail(ErrUnableToOpenFile, FileName);
        return false;
    }
    return true;
}

// --- Office documents ---------------------------------------------------------------------------------

void CSeekloomCtrl::setOfficeConverter(OfficeTextConverter converter)
{
    m_converter = converter ? std::move(converter) : OfficeTextConverter(&convertThroughOffice);
}

bool CSeekloomCtrl::SaveOfficeDocAsText(const QString& SourceFile, const QString& TargetFile)
{
    const OfficeKind kind = officeKindOf(SourceFile);
    // A pipe or a device would keep the office waiting.
    if (kind == OfficeKind::None || TargetFile.isEmpty() || isSpecialFile(QFile::encodeName(SourceFile)))
        return false;
    // One call is one run: the document it converts is never written over,
    // under any of its names.
    const platform::readfiles::RunScope run;
    platform::readfiles::record(QFile::encodeName(SourceFile).constData());
    if (platform::safesave::isSameFile(SourceFile, TargetFile) || !platform::safesave::isWritableTarget(TargetFile))
        return false;
    // The office writes into a private copy; the target is replaced with
    // the text only once all of it is there, so a conversion that fails
    // leaves the earlier target as it was.
    const QString copy = platform::createTempFile(QStringLiteral("SKL"), QStringLiteral(".TXT"));
    if (copy.isEmpty())
        return false;
    QString why;
    bool saved = m_converter(kind, SourceFile, copy, &why) == ConversionResult::Converted;
    if (saved) {
        QFile text(copy);
        saved = text.open(QIODevice::ReadOnly);
        const QByteArray bytes = saved ? text.readAll() : QByteArray();
        saved = saved && text.error() == QFileDevice::NoError && platform::safesave::saveWhole(TargetFile, bytes);
    }
    platform::scratch::removeFile(copy);
    return saved;
}

// --- About ------------------------------------------------------------------------------------------------

void CSeekloomCtrl::AboutBox()
{
    showSeekloomAboutBox();
}

} // namespace seekloom
