// One folder comparison as the folder worker runs it: lists both sides
// level by level, pairs the names, compares dates, sizes and (optionally)
// contents, and hands every finding to its sink in record order.
//
// On Linux only regular files (and symlinks to them) are files and only
// real directories are subfolders: FIFOs, sockets and devices are never
// opened, and a symlinked folder is neither listed nor followed, so a
// link loop cannot recurse for ever. Names are matched by their upper-cased
// form as before, but where one folder holds two names that differ only
// in case, exact names pair first, so neither file is lost. The walk opens
// folders and files by the bytes the listing gave: a name that is no valid
// UTF-8 is still entered, read and paired with its own counterpart, though
// the records can only show it with replacement characters.
//
// Each folder is read once per side: one pass over its entries gives both
// its files and its subfolders, the entry type comes from the listing, and
// only files are stat'ed (relative to the open folder). Contents are read
// in large blocks into buffers kept for the whole run, and not at all when
// the two sizes already differ.
#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <vector>

namespace matchloom {

struct DirCompareResult;

class DirComparer
{
public:
    struct Options
    {
        QString master; // both end with "/"
        QString source;
        QString fileTypes;
        bool showOnlyInMaster = true;
        bool showOnlyInSource = true;
        bool showSameInBothPlaces = true;
        bool showDifferentInBothPlaces = true;
        bool doSubDirectories = false;
        bool contentCompare = true;
        bool ignoreDateDifferences = false;
        int threadPriority = 0; // paces the listings: 41 - 10 x value ms per entry
        // Off only in the folder benchmarks, which time the walk itself;
        // the control keeps it on for every host.
        bool listingPace = true;
        // Counts every entry listed, when given.
        std::atomic<qint64>* listed = nullptr;
    };
    using RecordSink = std::function<void(const DirCompareResult&)>;
    using ErrorSink = std::function<void(int code)>;

    DirComparer(const Options& options, const std::atomic_bool& stop, RecordSink record, ErrorSink error);
    ~DirComparer();
    DirComparer(const DirComparer&) = delete;
    DirComparer& operator=(const DirComparer&) = delete;

    // The root record, then CompareFolders(master, source).
    void run();

    // The file-type test: a substring test of the upper-cased extension in
    // the upper-cased list; ".*" anywhere in the list takes every name.
    static bool MatchesFileTypes(const QString& name, const QString& types);

    // 0 equal, 1 different, 2 a file cannot be opened (or is no regular
    // file). A path that no longer exists reports 600 (master) or 601
    // (source) through error and answers 0.
    static int CompareFileContents(const QString& masterPath, const QString& sourcePath, const ErrorSink& error);

    struct Entry
    {
        QByteArray raw; // the name as the folder holds it
        QString name;
        // The upper-cased name's bytes; for a name that is no valid UTF-8
        // its own bytes, ASCII letters upper-cased, so that two such names
        // never fold together.
        QByteArray sortKey;
        qint64 size = 0;
        qint64 mtimeSec = 0;
        qint64 mtimeNsec = 0;
        // No regular file: a FIFO, socket or device, or a symlink leading
        // to one or to nothing. Listed but never opened.
        bool special = false;
    };
    // One folder's files (those of the file types) and subfolders, each
    // sorted by the bytes of the upper-cased names (exact names break
    // ties). A folder that cannot be read lists empty.
    struct Listing
    {
        std::vector<Entry> files;
        std::vector<Entry> subfolders;
    };

    // Pairs two sorted listings: for every master index the source index
    // of its counterpart, or -1.
    static std::vector<int> pair(const std::vector<Entry>& master, const std::vector<Entry>& source);

private:
    class Folder;
    void compareFolders(const QString& master, const QString& source, const QByteArray& masterPath,
                        const QByteArray& sourcePath, bool top);
    Listing list(Folder& folder) const;
    bool takesFileName(const QString& name) const;
    int compareContents(const Folder& master, const Entry& m, const Folder& source, const Entry& s);
    bool stopped() const { return m_stop.load(); }
    void pace() const;

    Options m_options;
    const std::atomic_bool& m_stop;
    RecordSink m_record;
    ErrorSink m_error;
    bool m_allFileTypes = false;
    QString m_upperFileTypes;
    std::vector<char> m_masterBuffer;
    std::vector<char> m_sourceBuffer;
};

} // namespace matchloom
