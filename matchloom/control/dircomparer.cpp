// Folder comparison walk of the engine control.
#include "matchloom/control/dircomparer.h"

#include "matchloom/control/dircompareresults.h"
#include "platform/core/folders.h"
#include "platform/core/longpath.h"
#include "platform/core/readfiles.h"

#include <QFile>
#include <QHash>
#include <QMultiHash>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace matchloom {

namespace {

// Contents are read in blocks of this size; identical files are read
// whole, so the block size decides the number of reads.
constexpr qint64 kContentBlock = 128 * 1024;

int compareTimes(const DirComparer::Entry& m, const DirComparer::Entry& s)
{
    if (m.mtimeSec != s.mtimeSec)
        return m.mtimeSec > s.mtimeSec ? 1 : -1;
    if (m.mtimeNsec != s.mtimeNsec)
        return m.mtimeNsec > s.mtimeNsec ? 1 : -1;
    return 0;
}

class Fd
{
public:
    explicit Fd(int fd)
        : m_fd(fd)
    {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Reads up to n bytes; fewer only at the end of the file or on error.
qint64 readFully(int fd, char* buffer, qint64 n)
{
    qint64 done = 0;
    while (done < n) {
        const ssize_t got = ::read(fd, buffer + done, size_t(n - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += got;
    }
    return done;
}

bool existsAt(int folder, const char* name)
{
    struct stat st;
    return ::fstatat(folder, name, &st, 0) == 0;
}

// The content comparison of two files, each named relative to a folder
// descriptor (AT_FDCWD for a whole path). Both buffers hold `block` bytes.
// With `listed` the two files are regular files of the given sizes as the
// walk's listing found them; without, the open files are asked.
struct ListedSizes
{
    qint64 master;
    qint64 source;
};

int compareContentsAt(int masterFolder, const char* masterName, int sourceFolder, const char* sourceName, char* a,
                      char* b, qint64 block, const ListedSizes* listed, const DirComparer::ErrorSink& error)
{
    // O_NONBLOCK so that a name swapped for a FIFO since the listing can
    // block the worker neither at the open nor at a read (the reads are
    // bounded by the sizes too); reading a regular file does not heed it.
    constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    const Fd fm(::openat(masterFolder, masterName, kFlags));
    if (fm.get() < 0 && !existsAt(masterFolder, masterName)) {
        error(600);
        return 0;
    }
    const Fd fs(::openat(sourceFolder, sourceName, kFlags));
    if (fs.get() < 0 && !existsAt(sourceFolder, sourceName)) {
        error(601);
        return 0;
    }
    if (fm.get() < 0 || fs.get() < 0)
        return 2;
    ListedSizes sizes{0, 0};
    if (listed) {
        sizes = *listed;
    } else {
        struct stat sm, ss;
        if (::fstat(fm.get(), &sm) != 0 || ::fstat(fs.get(), &ss) != 0 || !S_ISREG(sm.st_mode) || !S_ISREG(ss.st_mode))
            return 2;
        sizes = {qint64(sm.st_size), qint64(ss.st_size)};
    }
    // Files of different lengths differ whatever their common bytes hold.
    if (sizes.master != sizes.source)
        return 1;
    const qint64 n = sizes.master;
    qint64 done = 0;
    while (done < n) {
        const qint64 want = std::min(block, n - done);
        const qint64 ga = readFully(fm.get(), a, want);
        const qint64 gb = readFully(fs.get(), b, want);
        if (ga != gb || std::memcmp(a, b, size_t(ga)) != 0)
            return 1;
        if (ga < want)
            break; // both files shrank alike since the stat
        done += ga;
    }
    return 0;
}

} // namespace

// One open folder of the walk: its listing is read through it and its
// files are opened relative to it, so no path is resolved twice.
class DirComparer::Folder
{
public:
    // A subfolder is opened without following a symlink: one that replaced
    // the listed folder since is not entered.
    Folder(const QByteArray& path, bool followLink)
    {
        const int fd = platform::openLongPath(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
        if (fd < 0)
            return;
        m_dir = ::fdopendir(fd);
        if (!m_dir)
            ::close(fd);
    }
    ~Folder()
    {
        if (m_dir)
            ::closedir(m_dir);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    DIR* dir() const { return m_dir; }
    int fd() const { return m_dir ? ::dirfd(m_dir) : -1; }

private:
    DIR* m_dir = nullptr;
};

DirComparer::DirComparer(const Options& options, const std::atomic_bool& stop, RecordSink record, ErrorSink error)
    : m_options(options)
    , m_stop(stop)
    , m_record(std::move(record))
    , m_error(std::move(error))
    , m_allFileTypes(options.fileTypes.contains(QLatin1String(".*")))
    , m_upperFileTypes(options.fileTypes.toUpper())
{}

DirComparer::~DirComparer() = default;

void DirComparer::run()
{
    DirCompareResult root;
    root.DirMaster = m_options.master;
    root.DirSource = m_options.source;
    m_record(root);
    compareFolders(m_options.master, m_options.source, QFile::encodeName(m_options.master),
                   QFile::encodeName(m_options.source), true);
}

bool DirComparer::MatchesFileTypes(const QString& name, const QString& types)
{
    return platform::matchesFileTypes(name, types);
}

// MatchesFileTypes with the list prepared once per run.
bool DirComparer::takesFileName(const QString& name) const
{
    if (m_allFileTypes)
        return true;
    if (m_upperFileTypes.isEmpty() || name.isEmpty())
        return false;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    return m_upperFileTypes.contains(QStringView(name).mid(dot).toString().toUpper());
}

int DirComparer::CompareFileContents(const QString& masterPath, const QString& sourcePath, const ErrorSink& error)
{
    const QByteArray m = QFile::encodeName(masterPath);
    const QByteArray s = QFile::encodeName(sourcePath);
    std::vector<char> a(static_cast<size_t>(kContentBlock)), b(static_cast<size_t>(kContentBlock));
    return compareContentsAt(AT_FDCWD, m.constData(), AT_FDCWD, s.constData(), a.data(), b.data(), kContentBlock,
                             nullptr, error);
}

int DirComparer::compareContents(const Folder& master, const Entry& m, const Folder& source, const Entry& s)
{
    if (m_masterBuffer.empty()) {
        m_masterBuffer.resize(size_t(kContentBlock));
        m_sourceBuffer.resize(size_t(kContentBlock));
    }
    // The listing stat'ed both files a moment ago: no second stat.
    const ListedSizes listed{m.size, s.size};
    return compareContentsAt(master.fd(), m.raw.constData(), source.fd(), s.raw.constData(), m_masterBuffer.data(),
                             m_sourceBuffer.data(), kContentBlock, &listed, m_error);
}

void DirComparer::pace() const
{
    if (!m_options.listingPace)
        return;
    const int ms = 41 - 10 * m_options.threadPriority;
    if (ms > 0)
        QThread::msleep(ulong(ms));
}

DirComparer::Listing DirComparer::list(Folder& folder) const
{
    Listing listing;
    DIR* dir = folder.dir();
    if (!dir)
        return listing;
    const int fd = folder.fd();
    while (!stopped()) {
        errno = 0;
        const dirent* de = ::readdir(dir);
        if (!de)
            break;
        const char* raw = de->d_name;
        const bool dots = raw[0] == '.' && (raw[1] == 0 || (raw[1] == '.' && raw[2] == 0));
        if (!dots) {
            // The listing's type where the file system gives one; a stat
            // only for files, whose size and time are needed, and for
            // entries of unknown type.
            unsigned char type = de->d_type;
            struct stat st;
            bool haveStat = false; // st holds a regular file's own stat
            if (type == DT_UNKNOWN) {
                if (::fstatat(fd, raw, &st, AT_SYMLINK_NOFOLLOW) == 0)
                    type = S_ISDIR(st.st_mode)   ? DT_DIR
                           : S_ISLNK(st.st_mode) ? DT_LNK
                           : S_ISREG(st.st_mode) ? DT_REG
                                                 : DT_FIFO; // any other kind: not a regular file
                else
                    type = 0;
                haveStat = type == DT_REG;
            }
            Entry e;
            std::vector<Entry>* into = nullptr;
            if (type == DT_DIR) {
                e.name = QFile::decodeName(raw);
                into = &listing.subfolders;
            } else if (type != 0) {
                // A symlink to a regular file counts as that file: the
                // target's size and time are taken, as a listing of the
                // target would give them. A symlink to a folder is not
                // followed. Anything else (a FIFO, socket or device, a
                // symlink to one or to nothing) is listed as a file that
                // cannot be read, so it is never left out unseen.
                e.name = QFile::decodeName(raw);
                if (takesFileName(e.name)) {
                    const bool regular = (type == DT_REG || type == DT_LNK)
                                         && (haveStat || ::fstatat(fd, raw, &st, 0) == 0) && S_ISREG(st.st_mode);
                    if (regular) {
                        e.size = qint64(st.st_size);
                        e.mtimeSec = qint64(st.st_mtim.tv_sec);
                        e.mtimeNsec = qint64(st.st_mtim.tv_nsec);
                        into = &listing.files;
                    } else if (type != DT_LNK || ::fstatat(fd, raw, &st, 0) != 0 || !S_ISDIR(st.st_mode)) {
                        e.special = true;
                        into = &listing.files;
                    }
                }
            }
            if (into) {
                e.raw = QByteArray(raw);
                e.sortKey = QFile::encodeName(e.name) == e.raw ? e.name.toUpper().toUtf8() : e.raw.toUpper();
                into->push_back(std::move(e));
            }
            if (m_options.listed)
                m_options.listed->fetch_add(1, std::memory_order_relaxed);
        }
        pace();
    }
    const auto byName = [](const Entry& x, const Entry& y) {
        if (x.sortKey != y.sortKey)
            return x.sortKey < y.sortKey;
        return x.raw < y.raw;
    };
    std::sort(listing.files.begin(), listing.files.end(), byName);
    std::sort(listing.subfolders.begin(), listing.subfolders.end(), byName);
    return listing;
}

std::vector<int> DirComparer::pair(const std::vector<Entry>& master, const std::vector<Entry>& source)
{
    std::vector<int> partner(master.size(), -1);
    std::vector<bool> taken(source.size(), false);
    // Exact names are the listed bytes (unique in a folder); folded ones
    // the sort keys, which keep undecodable bytes apart.
    QHash<QByteArray, int> exact;
    QMultiHash<QByteArray, int> folded;
    exact.reserve(qsizetype(source.size()));
    folded.reserve(qsizetype(source.size()));
    for (int j = int(source.size()) - 1; j >= 0; --j) {
        exact.insert(source[size_t(j)].raw, j);
        // Inserted last to first so that values() lists them in sorted order.
        folded.insert(source[size_t(j)].sortKey, j);
    }
    for (size_t i = 0; i < master.size(); ++i) {
        const int j = exact.value(master[i].raw, -1);
        if (j >= 0) {
            partner[i] = j;
            taken[size_t(j)] = true;
        }
    }
    for (size_t i = 0; i < master.size(); ++i) {
        if (partner[i] >= 0)
            continue;
        for (auto it = folded.constFind(master[i].sortKey); it != folded.cend() && it.key() == master[i].sortKey;
             ++it) {
            if (!taken[size_t(it.value())]) {
                partner[i] = it.value();
                taken[size_t(it.value())] = true;
                break;
            }
        }
    }
    return partner;
}

void DirComparer::compareFolders(const QString& master, const QString& source, const QByteArray& masterPath,
                                 const QByteArray& sourcePath, bool top)
{
    const QString slash = QStringLiteral("/");

    std::vector<Entry> masterDirs;
    std::vector<Entry> sourceDirs;
    {
        // Both folders stay open for the files' contents and are closed
        // before the walk goes down, so a deep tree holds two descriptors.
        Folder masterFolder(masterPath, top);
        Folder sourceFolder(sourcePath, top);
        Listing masterListing = list(masterFolder);
        Listing sourceListing = list(sourceFolder);
        masterDirs = std::move(masterListing.subfolders);
        sourceDirs = std::move(sourceListing.subfolders);
        const std::vector<Entry>& masterFiles = masterListing.files;
        const std::vector<Entry>& sourceFiles = sourceListing.files;

        const std::vector<int> filePartner = pair(masterFiles, sourceFiles);
        std::vector<bool> sourceFilePaired(sourceFiles.size(), false);
        for (int j : filePartner) {
            if (j >= 0)
                sourceFilePaired[size_t(j)] = true;
        }
        for (size_t i = 0; i < masterFiles.size() && !stopped(); ++i) {
            const Entry& m = masterFiles[i];
            DirCompareResult r;
            r.IsFile = 1;
            const int j = filePartner[i];
            if (j < 0) {
                r.OnlyInMaster = 1;
            } else {
                const Entry& s = sourceFiles[size_t(j)];
                // Both files of a pair are inputs of the run that compares
                // them, read or judged by their sizes and times: its report
                // and log never land in one of them.
                platform::readfiles::record((masterPath + '/' + m.raw).constData());
                platform::readfiles::record((sourcePath + '/' + s.raw).constData());
                if (m.special || s.special) {
                    // No file to read on one side at least: an error, as
                    // for a file that cannot be opened.
                    r.ContentDifferent = 2;
                } else {
                    if (!m_options.ignoreDateDifferences)
                        r.DateDifferent = qint8(compareTimes(m, s));
                    r.SizeDifferent = m.size > s.size ? 1 : (m.size < s.size ? -1 : 0);
                    if (m_options.contentCompare)
                        r.ContentDifferent = qint8(compareContents(masterFolder, m, sourceFolder, s));
                }
            }
            const bool found = j >= 0;
            const bool differs = r.DateDifferent != 0 || r.SizeDifferent != 0 || r.ContentDifferent != 0;
            const bool keep = (m_options.showDifferentInBothPlaces && found && differs)
                              || (m_options.showSameInBothPlaces && found && !differs)
                              || (m_options.showOnlyInMaster && r.OnlyInMaster == 1);
            if (!keep)
                continue;
            r.DirMaster = master;
            r.DirSource = source;
            r.FileName = m.name;
            m_record(r);
        }
        if (m_options.showOnlyInSource) {
            for (size_t j = 0; j < sourceFiles.size() && !stopped(); ++j) {
                if (sourceFilePaired[j])
                    continue;
                DirCompareResult r;
                r.IsFile = 1;
                r.OnlyInSource = 1;
                r.DirMaster = master;
                r.DirSource = source;
                r.FileName = sourceFiles[j].name;
                m_record(r);
            }
        }
    }

    // Subfolders.
    const std::vector<int> dirPartner = pair(masterDirs, sourceDirs);
    std::vector<bool> sourceDirPaired(sourceDirs.size(), false);
    for (int j : dirPartner) {
        if (j >= 0)
            sourceDirPaired[size_t(j)] = true;
    }
    for (size_t i = 0; i < masterDirs.size() && !stopped(); ++i) {
        const int j = dirPartner[i];
        DirCompareResult r;
        r.IsFile = 0;
        r.OnlyInMaster = j < 0 ? 1 : 0;
        r.DirMaster = master + masterDirs[i].name + slash;
        if (j >= 0)
            r.DirSource = source + sourceDirs[size_t(j)].name + slash;
        r.FileName = masterDirs[i].name;
        bool readable = true;
        if (j >= 0 && m_options.doSubDirectories) {
            // A subfolder that cannot be opened on either side is an error,
            // not an empty folder: its other side is not listed as if its
            // entries were missing here.
            const Folder masterProbe(masterPath + masterDirs[i].raw + '/', false);
            const Folder sourceProbe(sourcePath + sourceDirs[size_t(j)].raw + '/', false);
            readable = masterProbe.dir() && sourceProbe.dir();
            if (!readable)
                r.ContentDifferent = 2;
        }
        m_record(r);
        if (j >= 0 && m_options.doSubDirectories && readable)
            compareFolders(r.DirMaster, r.DirSource, masterPath + masterDirs[i].raw + '/',
                           sourcePath + sourceDirs[size_t(j)].raw + '/', false);
    }
    if (m_options.showOnlyInSource || m_options.showDifferentInBothPlaces) {
        for (size_t j = 0; j < sourceDirs.size() && !stopped(); ++j) {
            if (sourceDirPaired[j])
                continue;
            DirCompareResult r;
            r.IsFile = 0;
            r.OnlyInSource = 1;
            r.DirSource = source + sourceDirs[j].name + slash;
            r.FileName = sourceDirs[j].name;
            m_record(r);
        }
    }
}

} // namespace matchloom
