// The find-in-files control: searches a file, one named file of a folder,
// a folder or a folder tree for a text or a small wildcard pattern on a
// worker, keeps the hits for its host and writes them as a tab-separated
// report. Hosts call it through this typed interface or late-bound (by
// member name or by the dispatch ids below, which are fixed) through
// platform/com.
//
// Every member and event belongs to the thread that owns the control (the
// host's UI thread). ScanStarted fires inside Begin; the worker's errors
// and its completion are queued and fired when that thread processes
// events, 2 ms apart after each error, so a host that does not run its
// event loop polls SearchActive and SearchCount instead. The worker never
// shows anything: every problem it meets is an OnError event.
#pragma once

#include "seekloom/filesearch.h"
#include "seekloom/officetext.h"
#include "seekloom/seekloomstate.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class QThread;

namespace seekloom {

class CSeekloomCtrl : public QObject
{
    Q_OBJECT

    Q_CLASSINFO("ProgID", "SEEKLOOM.SeekloomCtrl.1")
    Q_CLASSINFO("DispId:SearchCount", "1")
    Q_CLASSINFO("DispId:CaseSensitive", "2")
    Q_CLASSINFO("DispId:LookInSubfolders", "3")
    Q_CLASSINFO("DispId:WholeWordOnly", "4")
    Q_CLASSINFO("DispId:SearchPath", "5")
    Q_CLASSINFO("DispId:SearchExt", "6")
    Q_CLASSINFO("DispId:SearchString", "7")
    Q_CLASSINFO("DispId:RegularExpression", "8")
    Q_CLASSINFO("DispId:SearchActive", "9")
    Q_CLASSINFO("DispId:SearchTime", "10")
    Q_CLASSINFO("DispId:ThreadPriority", "11")
    Q_CLASSINFO("DispId:SupportOfficeDocs", "13")
    Q_CLASSINFO("DispId:Abort", "14")
    Q_CLASSINFO("DispId:GetFileData", "15")
    Q_CLASSINFO("DispId:SaveDataToTabFile", "16")
    Q_CLASSINFO("DispId:Begin", "17")
    Q_CLASSINFO("DispId:SaveOfficeDocAsText", "18")
    Q_CLASSINFO("DispId:_SearchString", "0")
    Q_CLASSINFO("DispId:AboutBox", "-552")
    Q_CLASSINFO("EventId:ScanStarted", "1")
    Q_CLASSINFO("EventId:ScanCompleted", "2")
    Q_CLASSINFO("EventId:OnError", "3")

    Q_PROPERTY(int SearchCount READ SearchCount)
    Q_PROPERTY(bool CaseSensitive READ CaseSensitive WRITE SetCaseSensitive)
    Q_PROPERTY(bool LookInSubfolders READ LookInSubfolders WRITE SetLookInSubfolders)
    Q_PROPERTY(bool WholeWordOnly READ WholeWordOnly WRITE SetWholeWordOnly)
    Q_PROPERTY(QString SearchPath READ SearchPath WRITE SetSearchPath)
    Q_PROPERTY(QString SearchExt READ SearchExt WRITE SetSearchExt)
    Q_PROPERTY(QString SearchString READ SearchString WRITE SetSearchString)
    Q_PROPERTY(bool RegularExpression READ RegularExpression WRITE SetRegularExpression)
    Q_PROPERTY(bool SearchActive READ SearchActive)
    Q_PROPERTY(int SearchTime READ SearchTime)
    Q_PROPERTY(int ThreadPriority READ ThreadPriority WRITE SetThreadPriority)
    Q_PROPERTY(bool SupportOfficeDocs READ SupportOfficeDocs WRITE SetSupportOfficeDocs)
    Q_PROPERTY(QString _SearchString READ SearchString WRITE SetSearchString)

public:
    enum ThreadPriorities { Idle = 0, Lowest = 1, Normal = 2, Highest = 3, TimeCritical = 4 };
    Q_ENUM(ThreadPriorities)

    // Numbers OnError carries.
    enum ErrorCodes {
        ErrWritingState = 500,
        ErrStatePath = 501,
        ErrSearchInProcess = 502,
        ErrInvalidParameters = 503,
        ErrUnableToOpenFile = 504,
        ErrLongLine = 505,
        ErrInvalidRecordNumber = 506,
        ErrInvalidSearchString = 507,
        ErrInvalidSearchPath = 508,
        ErrInvalidFileType = 509,
        ErrCannotStartSearch = 510,
    };

    // Creates the control and reads its state file under the name the
    // container gives it ("Seekloom_v2" for none).
    explicit CSeekloomCtrl(QObject* parent = nullptr);
    explicit CSeekloomCtrl(const QString& displayName, QObject* parent = nullptr);
    // Aborts a run and waits for its worker, whatever it is doing, then
    // writes the state file under the name the container gives now.
    ~CSeekloomCtrl() override;

    QString displayName() const { return m_displayName; }
    void setDisplayName(const QString& name) { m_displayName = name; }
    // True once a property was stored through its setter.
    bool isModified() const { return m_modified; }

    // --- Properties -----------------------------------------------------------
    int SearchCount() const;
    bool CaseSensitive() const { return m_caseSensitive; }
    void SetCaseSensitive(bool value) { storeFlag(m_caseSensitive, value); }
    bool LookInSubfolders() const { return m_lookInSubfolders; }
    void SetLookInSubfolders(bool value) { storeFlag(m_lookInSubfolders, value); }
    bool WholeWordOnly() const { return m_wholeWordOnly; }
    void SetWholeWordOnly(bool value) { storeFlag(m_wholeWordOnly, value); }
    QString SearchPath() const;
    void SetSearchPath(const QString& value);
    QString SearchExt() const;
    void SetSearchExt(const QString& value);
    QString SearchString() const;
    void SetSearchString(const QString& value);
    bool RegularExpression() const { return m_regularExpression; }
    void SetRegularExpression(bool value) { storeFlag(m_regularExpression, value); }
    bool SearchActive() const { return m_searchActive; }
    int SearchTime() const { return m_searchTime; }
    int ThreadPriority() const { return m_threadPriority; }
    void SetThreadPriority(int value);
    bool SupportOfficeDocs() const { return m_supportOfficeDocs; }
    void SetSupportOfficeDocs(bool value) { storeFlag(m_supportOfficeDocs, value); }

    // --- Methods ----------------------------------------------------------------
    Q_INVOKABLE void Abort();
    Q_INVOKABLE bool GetFileData(int RecordNumber, QString& FilePath, int& LineNumber, int& ColumnNumber,
                                 QString& TextFound);
    Q_INVOKABLE bool SaveDataToTabFile(const QString& FileName);
    Q_INVOKABLE bool Begin();
    Q_INVOKABLE bool SaveOfficeDocAsText(const QString& SourceFile, const QString& TargetFile);
    Q_INVOKABLE void AboutBox();

    // --- For C++ code --------------------------------------------------------------
    // Fires OnError with the number's text followed by the detail; false
    // (nothing fired) for a number without text.
    bool FireErrorDetail(int code, const QString& detail);
    bool FireError(int code) { return FireErrorDetail(code, QString()); }
    static QString errorText(int code);

    QString GetStatePath(bool* ok);
    bool LoadState();
    bool SaveState();

    // Queues a worker event from any thread: number 0 the completion,
    // any other an error with its detail.
    void PostEvent(int timer, int code, const QString& text);

    std::vector<FindHit> hits() const;
    // The tab-separated report of the hits, as SaveDataToTabFile writes it.
    QByteArray tabFileBytes() const;

    // The office conversion the worker and SaveOfficeDocAsText use (tests
    // put a fake in its place); the office layer by default.
    void setOfficeConverter(OfficeTextConverter converter);
    // Tests: make the next worker fail to start.
    static void failNextWorkerStart();

Q_SIGNALS:
    void ScanStarted();
    void ScanCompleted();
    void OnError(int ErrorCode, const QString& ErrorString);

protected:
    bool event(QEvent* e) override;

private:
    class Worker;
    struct QueuedEvent
    {
        int code = 0;
        QString text;
    };

    void storeFlag(std::atomic_bool& flag, bool value);
    void pumpEvents();
    void runWorker();
    int pauseMilliseconds() const { return 41 - 10 * m_threadPriority; }

    QString m_displayName;
    bool m_modified = false;

    std::atomic_bool m_caseSensitive{false};
    std::atomic_bool m_lookInSubfolders{false};
    std::atomic_bool m_wholeWordOnly{false};
    std::atomic_bool m_regularExpression{false};
    std::atomic_bool m_supportOfficeDocs{true};
    std::atomic_int m_threadPriority{Normal};
    // The three texts are read and written under the process-wide lock.
    QString m_searchPath;
    QString m_searchExt;
    QString m_searchString;

    std::atomic_bool m_searchActive{false};
    std::atomic_bool m_abort{true};
    std::atomic_int m_searchTime{0};
    qint64 m_startTick = 0;    // under the lock
    bool m_timeFrozen = false; // under the lock: Abort stored this run's time

    mutable std::mutex m_hitLock;
    std::vector<FindHit> m_hits;

    // Under the process-wide lock.
    std::vector<QueuedEvent> m_queue;
    int m_pendingTimer = 0;
    unsigned m_generation = 0;
    bool m_pumping = false;

    OfficeTextConverter m_converter;
    std::unique_ptr<QThread> m_thread;
};

} // namespace seekloom
