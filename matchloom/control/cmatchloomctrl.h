// The comparison engine control: compares two text files line by line and
// two folder trees on workers, keeps the results for its host, and keeps
// its options in a state file. Hosts call it directly through this typed
// interface or late-bound (by member name or dispatch id) through
// platform/com; the dispatch ids below are fixed, hosts call by them.
//
// Every member and event runs on the thread that owns the control (the
// host's UI thread). Workers hand their completions and errors back
// through a queue that is drained when that thread processes events, so a
// host that does not run its event loop sees no completion and polls
// FileCompareActive / DirCompareActive instead.
#pragma once

#include "matchloom/control/dircompareresults.h"
#include "matchloom/control/filecompareresults.h"
#include "matchloom/control/matchloomoptions.h"
#include "matchloom/control/workereventqueue.h"

#include <QList>
#include <QObject>

#include <QString>
#include <QVariantMap>
#include <functional>

#include <atomic>
#include <memory>
#include <vector>

class QThread;

namespace matchloom {

struct AlignmentChange
{
    int ChangeType = 0;
    int LineStart = 0;
    int LineEnd = 0;
    int NumLines = 0;
};

class ReportWriter;

class CMatchloomCtrl : public QObject
{
    Q_OBJECT

    Q_CLASSINFO("ProgID", "MATCHLOOM.MatchloomCtrl.1")
    Q_CLASSINFO("DispId:DirSource", "1")
    Q_CLASSINFO("DispId:DirMaster", "2")
    Q_CLASSINFO("DispId:DirCompareTime", "3")
    Q_CLASSINFO("DispId:ThreadPriority", "4")
    Q_CLASSINFO("DispId:DirFileTypes", "5")
    Q_CLASSINFO("DispId:DirShowOnlyInMaster", "6")
    Q_CLASSINFO("DispId:DirShowOnlyInSource", "7")
    Q_CLASSINFO("DispId:DirDoSubDirectories", "8")
    Q_CLASSINFO("DispId:DirCompareResultsCount", "9")
    Q_CLASSINFO("DispId:DirShowSameInBothPlaces", "10")
    Q_CLASSINFO("DispId:DirShowDifferentInBothPlaces", "11")
    Q_CLASSINFO("DispId:FileMaster", "12")
    Q_CLASSINFO("DispId:FileSource", "13")
    Q_CLASSINFO("DispId:FileCompareActive", "14")
    Q_CLASSINFO("DispId:FileCompareTime", "15")
    Q_CLASSINFO("DispId:FileIgnoreCase", "16")
    Q_CLASSINFO("DispId:FileIgnoreWhiteSpace", "17")
    Q_CLASSINFO("DispId:FileIgnoreEmptyLines", "18")
    Q_CLASSINFO("DispId:FileQuickCompare", "19")
    Q_CLASSINFO("DispId:DirCompareActive", "20")
    Q_CLASSINFO("DispId:StateFileName", "22")
    Q_CLASSINFO("DispId:DirContentCompare", "23")
    Q_CLASSINFO("DispId:ReportFileMaster", "24")
    Q_CLASSINFO("DispId:ReportFileTitle", "25")
    Q_CLASSINFO("DispId:ReportFileSource", "26")
    Q_CLASSINFO("DispId:DirIgnoreDateDifferences", "27")
    Q_CLASSINFO("DispId:FileShowChangesInLargerSections", "28")
    Q_CLASSINFO("DispId:FileCompareFaster", "29")
    Q_CLASSINFO("DispId:FileUseLineBracket", "30")
    Q_CLASSINFO("DispId:FileLineBracket", "31")
    Q_CLASSINFO("DispId:FileIgnoreRegularExpression", "32")
    Q_CLASSINFO("DispId:FileUseIgnoreRegularExpression", "33")
    Q_CLASSINFO("DispId:ReportHTMLHighDetail", "34")
    Q_CLASSINFO("DispId:ReportDoubleWideCharset", "35")
    Q_CLASSINFO("DispId:DirCompareBegin", "36")
    Q_CLASSINFO("DispId:DirCompareAbort", "37")
    Q_CLASSINFO("DispId:DirCompareResultsGet", "38")
    Q_CLASSINFO("DispId:FileCompareBegin", "39")
    Q_CLASSINFO("DispId:FileCompareAbort", "40")
    Q_CLASSINFO("DispId:DirSaveDataToTabFile", "41")
    Q_CLASSINFO("DispId:FileCompareResultsCount", "42")
    Q_CLASSINFO("DispId:FileCompareResultsGet", "43")
    Q_CLASSINFO("DispId:FileCompareBeginSynchronous", "44")
    Q_CLASSINFO("DispId:FileCompareCreateReport", "45")
    Q_CLASSINFO("DispId:AlignmentChangeAdd", "46")
    Q_CLASSINFO("DispId:AlignmentChangeClear", "47")
    Q_CLASSINFO("DispId:AlignmentChangeUndo", "48")
    Q_CLASSINFO("DispId:AboutBox", "-552")
    // Events have their own id space (the event interface).
    Q_CLASSINFO("EventId:DirCompareCompleted", "1")
    Q_CLASSINFO("EventId:OnError", "2")
    Q_CLASSINFO("EventId:DirCompareStarted", "3")
    Q_CLASSINFO("EventId:FileCompareStarted", "4")
    Q_CLASSINFO("EventId:FileCompareCompleted", "5")

    Q_PROPERTY(QString DirSource READ DirSource WRITE SetDirSource)
    Q_PROPERTY(QString DirMaster READ DirMaster WRITE SetDirMaster)
    Q_PROPERTY(int DirCompareTime READ DirCompareTime)
    Q_PROPERTY(int ThreadPriority READ ThreadPriority WRITE SetThreadPriority)
    Q_PROPERTY(QString DirFileTypes READ DirFileTypes WRITE SetDirFileTypes)
    Q_PROPERTY(bool DirShowOnlyInMaster READ DirShowOnlyInMaster WRITE SetDirShowOnlyInMaster)
    Q_PROPERTY(bool DirShowOnlyInSource READ DirShowOnlyInSource WRITE SetDirShowOnlyInSource)
    Q_PROPERTY(bool DirDoSubDirectories READ DirDoSubDirectories WRITE SetDirDoSubDirectories)
    Q_PROPERTY(int DirCompareResultsCount READ DirCompareResultsCount)
    Q_PROPERTY(bool DirShowSameInBothPlaces READ DirShowSameInBothPlaces WRITE SetDirShowSameInBothPlaces)
    Q_PROPERTY(
        bool DirShowDifferentInBothPlaces READ DirShowDifferentInBothPlaces WRITE SetDirShowDifferentInBothPlaces)
    Q_PROPERTY(QString FileMaster READ FileMaster WRITE SetFileMaster)
    Q_PROPERTY(QString FileSource READ FileSource WRITE SetFileSource)
    Q_PROPERTY(bool FileCompareActive READ FileCompareActive)
    Q_PROPERTY(int FileCompareTime READ FileCompareTime)
    Q_PROPERTY(bool FileIgnoreCase READ FileIgnoreCase WRITE SetFileIgnoreCase)
    Q_PROPERTY(bool FileIgnoreWhiteSpace READ FileIgnoreWhiteSpace WRITE SetFileIgnoreWhiteSpace)
    Q_PROPERTY(bool FileIgnoreEmptyLines READ FileIgnoreEmptyLines WRITE SetFileIgnoreEmptyLines)
    Q_PROPERTY(bool FileQuickCompare READ FileQuickCompare WRITE SetFileQuickCompare)
    Q_PROPERTY(bool DirCompareActive READ DirCompareActive)
    Q_PROPERTY(QString StateFileName READ StateFileName WRITE SetStateFileName)
    Q_PROPERTY(bool DirContentCompare READ DirContentCompare WRITE SetDirContentCompare)
    Q_PROPERTY(QString ReportFileMaster READ ReportFileMaster WRITE SetReportFileMaster)
    Q_PROPERTY(QString ReportFileTitle READ ReportFileTitle WRITE SetReportFileTitle)
    Q_PROPERTY(QString ReportFileSource READ ReportFileSource WRITE SetReportFileSource)
    Q_PROPERTY(bool DirIgnoreDateDifferences READ DirIgnoreDateDifferences WRITE SetDirIgnoreDateDifferences)
    Q_PROPERTY(bool FileShowChangesInLargerSections READ FileShowChangesInLargerSections WRITE
                   SetFileShowChangesInLargerSections)
    Q_PROPERTY(bool FileCompareFaster READ FileCompareFaster WRITE SetFileCompareFaster)
    Q_PROPERTY(bool FileUseLineBracket READ FileUseLineBracket WRITE SetFileUseLineBracket)
    Q_PROPERTY(int FileLineBracket READ FileLineBracket WRITE SetFileLineBracket)
    Q_PROPERTY(
        QString FileIgnoreRegularExpression READ FileIgnoreRegularExpression WRITE SetFileIgnoreRegularExpression)
    Q_PROPERTY(
        bool FileUseIgnoreRegularExpression READ FileUseIgnoreRegularExpression WRITE SetFileUseIgnoreRegularExpression)
    Q_PROPERTY(bool ReportHTMLHighDetail READ ReportHTMLHighDetail WRITE SetReportHTMLHighDetail)
    Q_PROPERTY(bool ReportDoubleWideCharset READ ReportDoubleWideCharset WRITE SetReportDoubleWideCharset)

public:
    enum ThreadPriorities { Idle = 0, Lowest = 1, Normal = 2, Highest = 3, TimeCritical = 4 };
    Q_ENUM(ThreadPriorities)

    // Codes OnError carries.
    enum ControlErrorCodes {
        ErrStatePath = 501,
        ErrSearchInProcess = 502,
        ErrUnableToOpenFile = 504,
        ErrInvalidSearchPath = 508,
        ErrInvalidMasterFile = 600,
        ErrInvalidSourceFile = 601,
    };

    // Creates the control and reads its state file (the default name "MLQ"
    // when stateFileName is empty), as a container's reset would.
    explicit CMatchloomCtrl(QObject* parent = nullptr);
    explicit CMatchloomCtrl(const QString& stateFileName, QObject* parent = nullptr);
    // Stops both workers (waiting for them), then writes the state file.
    ~CMatchloomCtrl() override;

    // Property-bag persistence with the host's form: "StateFile" only.
    // Loading reads the state file named there.
    void loadPropertyBag(const QVariantMap& bag);
    QVariantMap propertyBag() const;
    // True once a property was set through its setter.
    bool isModified() const { return m_modified; }

    // --- Properties ---------------------------------------------------------
    QString DirSource() const;
    void SetDirSource(const QString& value);
    QString DirMaster() const;
    void SetDirMaster(const QString& value);
    int DirCompareTime() const { return m_dirCompareTime.load(); }
    int ThreadPriority() const;
    void SetThreadPriority(int value);
    QString DirFileTypes() const;
    void SetDirFileTypes(const QString& value);
    bool DirShowOnlyInMaster() const;
    void SetDirShowOnlyInMaster(bool value);
    bool DirShowOnlyInSource() const;
    void SetDirShowOnlyInSource(bool value);
    bool DirDoSubDirectories() const;
    void SetDirDoSubDirectories(bool value);
    int DirCompareResultsCount() const { return m_dirResults.count(); }
    bool DirShowSameInBothPlaces() const;
    void SetDirShowSameInBothPlaces(bool value);
    bool DirShowDifferentInBothPlaces() const;
    void SetDirShowDifferentInBothPlaces(bool value);
    QString FileMaster() const;
    void SetFileMaster(const QString& value);
    QString FileSource() const;
    void SetFileSource(const QString& value);
    bool FileCompareActive() const { return m_fileCompareActive.load(); }
    int FileCompareTime() const { return m_fileCompareTime.load(); }
    bool FileIgnoreCase() const;
    void SetFileIgnoreCase(bool value);
    bool FileIgnoreWhiteSpace() const;
    void SetFileIgnoreWhiteSpace(bool value);
    bool FileIgnoreEmptyLines() const;
    void SetFileIgnoreEmptyLines(bool value);
    bool FileQuickCompare() const;
    void SetFileQuickCompare(bool value);
    bool DirCompareActive() const { return m_dirCompareActive.load(); }
    QString StateFileName() const;
    void SetStateFileName(const QString& value);
    bool DirContentCompare() const;
    void SetDirContentCompare(bool value);
    QString ReportFileMaster() const;
    void SetReportFileMaster(const QString& value);
    QString ReportFileTitle() const;
    void SetReportFileTitle(const QString& value);
    QString ReportFileSource() const;
    void SetReportFileSource(const QString& value);
    bool DirIgnoreDateDifferences() const;
    void SetDirIgnoreDateDifferences(bool value);
    bool FileShowChangesInLargerSections() const;
    void SetFileShowChangesInLargerSections(bool value);
    bool FileCompareFaster() const;
    void SetFileCompareFaster(bool value);
    bool FileUseLineBracket() const;
    void SetFileUseLineBracket(bool value);
    int FileLineBracket() const;
    void SetFileLineBracket(int value);
    QString FileIgnoreRegularExpression() const;
    void SetFileIgnoreRegularExpression(const QString& value);
    bool FileUseIgnoreRegularExpression() const;
    void SetFileUseIgnoreRegularExpression(bool value);
    bool ReportHTMLHighDetail() const;
    void SetReportHTMLHighDetail(bool value);
    bool ReportDoubleWideCharset() const;
    void SetReportDoubleWideCharset(bool value);

    // --- Methods ------------------------------------------------------------
    Q_INVOKABLE bool DirCompareBegin();
    Q_INVOKABLE void DirCompareAbort();
    Q_INVOKABLE bool DirCompareResultsGet(int ResultIndex, QString& FileName, QString& DirMaster, QString& DirSource,
                                          int& IsFile, int& OnlyInSource, int& OnlyInMaster, int& SizeDifferent,
                                          int& DateDifferent, int& ContentDifferent);
    Q_INVOKABLE bool FileCompareBegin();
    Q_INVOKABLE void FileCompareAbort();
    Q_INVOKABLE bool DirSaveDataToTabFile(const QString& FileName);
    Q_INVOKABLE int FileCompareResultsCount();
    Q_INVOKABLE bool FileCompareResultsGet(int ResultIndex, int& ChangeType, int& MasterStart, int& MasterEnd,
                                           int& SourceStart, int& SourceEnd);
    Q_INVOKABLE bool FileCompareBeginSynchronous();
    Q_INVOKABLE int FileCompareCreateReport(const QString& TargetFile, int Format, int Style);
    // The file comparison of two texts held in memory, for hosts that have
    // them already: the same options, results, counts and events as
    // FileCompareBeginSynchronous on files holding these bytes, without
    // reading or writing a file. The texts are kept for this run's reports,
    // which write them to FileMaster and FileSource, the files a report
    // reads, before they are made.
    bool FileCompareTextsSynchronous(const QByteArray& master, const QByteArray& source);
    Q_INVOKABLE bool AlignmentChangeAdd(int ChangeType, int LineStart, int LineEnd, int NumLines);
    Q_INVOKABLE bool AlignmentChangeClear();
    Q_INVOKABLE bool AlignmentChangeUndo();
    Q_INVOKABLE void AboutBox();
    // The About box belongs to the control's widget library, which only the
    // component plugin links; the plugin installs it here (no box without it).
    static void setAboutBoxHandler(std::function<void()> handler);

    // --- For the report writers and other C++ code of the engine -------------
    // Queues a worker event from any thread: timer 1 an error (fired as
    // OnError), any other timer a completion (code 2 folder, 3 file; a
    // file completion also ends the file run's Active state).
    void PostEvent(int timer, int code, const QString& text);
    // Fires OnError with the code's text and the detail; false (nothing
    // fired) for a code without text.
    bool FireErrorDetail(int code, const QString& detail);
    bool FireError(int code) { return FireErrorDetail(code, QString()); }
    // The text of an error code, empty for an unknown code.
    static QString errorText(int code);

    QString GetStatePath(bool* ok);
    bool LoadState();
    bool SaveState();

    // The difference hook of the line comparison: context is the control
    // whose run is under way.
    static void StoreHunk(void* context, char changeType, long masterStart, long masterEnd, long sourceStart,
                          long sourceEnd);

    std::vector<FileCompareResult> fileCompareResults() const { return m_fileResults.snapshot(); }
    FileCompareCounters fileCompareCounters() const { return m_fileResults.counters(); }
    bool fileCompareAborted() const { return m_fileStop.load(); }
    std::vector<DirCompareResult> dirCompareResults() const { return m_dirResults.snapshot(); }
    // Folder entries the current (or last) folder run has listed so far, on
    // both sides: how far a long run has come.
    qint64 dirEntriesListed() const { return m_dirEntriesListed.load(); }
    // For the folder benchmarks only, which time the walk itself: false
    // leaves the listings of the next folder runs unpaced. Neither a
    // property nor dispatched nor saved, so every host gets the pace of
    // ThreadPriority.
    void setListingPacedForBenchmark(bool paced) { m_dirListingPaced = paced; }
    // For a host whose input files nobody reads (they are its own
    // temporary files): false keeps the texts of FileCompareTextsSynchronous
    // in memory for its reports and writes no files. Neither a property
    // nor dispatched nor saved: every other host gets the files.
    void setReportsWriteComparedTexts(bool write) { m_reportsWriteTexts = write; }
    QList<AlignmentChange> alignmentChanges() const { return m_alignmentChanges; }
    bool alignmentChangesPending() const { return m_alignmentPending; }
    void setAlignmentChangesApplied() { m_alignmentPending = false; }
    // The report state (line arrays, last word counts); null before the
    // first report.
    const ReportWriter* reportWriter() const { return m_reports.get(); }

    // Compares the word files named by FileMaster and FileSource on the
    // calling thread, as the word-level marking of report rows needs:
    // no events, no worker, only the case, white-space, empty-line and
    // quick options. False when a run of this control is active, a file
    // is missing, or the comparison reports trouble.
    bool DiffWordLists();

    // The line comparison a file run calls; tests put a fake in its place.
    using LineComparisonFn = int (*)(int argc, char** argv, void (*storeHunk)(void*, char, long, long, long, long),
                                     void* context);
    static void setLineComparison(LineComparisonFn fn);

Q_SIGNALS:
    void DirCompareCompleted();
    void OnError(int ErrorCode, const QString& ErrorString);
    void DirCompareStarted();
    void FileCompareStarted();
    void FileCompareCompleted(int CompareResult);

protected:
    bool event(QEvent* e) override;

private:
    void init(const QString& stateFileName);
    void markModified() { m_modified = true; }
    template<typename T> void setOption(T MatchloomOptions::*member, const T& value);

    bool checkAndPrepareFileRun(bool needsFiles = true);
    void postFileCompletion();
    bool writePendingTexts();
    void dropPendingTexts();
    int runFileComparison(const QList<QByteArray>& args);
    void pumpWorkerEvents();
    void postCompletion(int code);
    void startWorker(std::unique_ptr<QThread>& slot, QThread* thread);
    static bool existsForFileRun(const QString& path);

    // Read and written on the owner's thread only; workers take a copy
    // when their run starts.
    MatchloomOptions m_options;
    QString m_stateFileName;
    bool m_modified = false;

    std::atomic_bool m_fileCompareActive{false};
    std::atomic_int m_fileCompareTime{0};
    std::atomic<qint64> m_fileStartTick{0};
    std::atomic_bool m_fileStop{false};
    std::atomic_bool m_differentWithoutRecords{false};
    FileCompareResultList m_fileResults;
    // The texts of an in-memory run, until a report writes them out.
    QByteArray m_pendingMaster;
    QByteArray m_pendingSource;
    bool m_textsPending = false;
    bool m_reportsWriteTexts = true;
    std::unique_ptr<QThread> m_fileThread;

    std::atomic_bool m_dirCompareActive{false};
    std::atomic_int m_dirCompareTime{0};
    std::atomic<qint64> m_dirStartTick{0};
    std::atomic_bool m_dirStop{true};
    DirCompareResultList m_dirResults;
    std::unique_ptr<QThread> m_dirThread;
    bool m_dirListingPaced = true;
    std::atomic<qint64> m_dirEntriesListed{0};

    QList<AlignmentChange> m_alignmentChanges;
    bool m_alignmentPending = false;
    std::unique_ptr<ReportWriter> m_reports;

    WorkerEventQueue m_queue;
    bool m_pumping = false;
};

} // namespace matchloom
