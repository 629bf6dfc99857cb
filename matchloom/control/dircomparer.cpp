// Folder comparison walk of the engine control.
#include "matchloom/control/dircomparer.h"

#include "matchloom/control/dircompareresults.h"

#include <QFile>
#include <QHash>
#include <QMultiHash>
#include <QThread>

#include <algorithm>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace matchloom {

namespace {

// Regular file, or a symlink whose target is one; the stat of the target
// gives size and time, as a listing of the target would.
bool statFile(const QByteArray& path, struct stat* st)
{
    if (::stat(path.constData(), st) != 0)
        return false;
    return S_ISREG(st->st_mode);
}

// A real directory only: lstat, so a symlinked folder is never taken.
bool isRealDirectory(const QByteArray& path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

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

} // namespace

DirComparer::DirComparer(const Options& options, const std::atomic_bool& stop, RecordSink record, ErrorSink error)
    : m_options(options)
    , m_stop(stop)
    , m_record(std::move(record))
    , m_error(std::move(error))
{}

void DirComparer::run()
{
    DirCompareResult root;
    root.DirMaster = m_options.master;
    root.DirSource = m_options.source;
    m_record(root);
    compareFolders(m_options.master, m_options.source);
}

bool DirComparer::MatchesFileTypes(const QString& name, const QString& types)
{
    if (types.contains(QLatin1String(".*")))
        return true;
    if (types.isEmpty() || name.isEmpty())
        return false;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    return types.toUpper().contains(name.mid(dot).toUpper());
}

int DirComparer::CompareFileContents(const QString& masterPath, const QString& sourcePath, const ErrorSink& error)
{
    const QByteArray m = QFile::encodeName(masterPath);
    const QByteArray s = QFile::encodeName(sourcePath);
    struct stat st;
    if (::stat(m.constData(), &st) != 0) {
        error(600);
        return 0;
    }
    if (::stat(s.constData(), &st) != 0) {
        error(601);
        return 0;
    }
    // O_NONBLOCK so that a name swapped for a FIFO since the listing cannot
    // block the worker; the fstat then refuses it.
    Fd fm(::open(m.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    Fd fs(::open(s.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fm.get() < 0 || fs.get() < 0)
        return 2;
    struct stat sm, ss;
    if (::fstat(fm.get(), &sm) != 0 || ::fstat(fs.get(), &ss) != 0 || !S_ISREG(sm.st_mode) || !S_ISREG(ss.st_mode))
        return 2;
    for (int fd : {fm.get(), fs.get()}) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0)
            ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    const qint64 n = std::min<qint64>(sm.st_size, ss.st_size);
    constexpr qint64 kChunk = 64 * 1024;
    std::vector<char> a(kChunk), b(kChunk);
    qint64 done = 0;
    while (done < n) {
        const qint64 want = std::min(kChunk, n - done);
        const qint64 ga = readFully(fm.get(), a.data(), want);
        const qint64 gb = readFully(fs.get(), b.data(), want);
        if (ga != gb || std::memcmp(a.data(), b.data(), size_t(ga)) != 0)
            return 1;
        if (ga < want)
            break; // both files shrank since the stat: the sizes decide
        done += ga;
    }
    return sm.st_size != ss.st_size ? 1 : 0;
}

void DirComparer::pace() const
{
    const int ms = 41 - 10 * m_options.threadPriority;
    if (ms > 0)
        QThread::msleep(ulong(ms));
}

std::vector<DirComparer::Entry> DirComparer::list(const QString& folder, EntryKind kind) const
{
    std::vector<Entry> entries;
    const QByteArray encodedFolder = QFile::encodeName(folder);
    DIR* dir = ::opendir(encodedFolder.constData());
    if (!dir)
        return entries;
    while (!stopped()) {
        errno = 0;
        const dirent* de = ::readdir(dir);
        if (!de)
            break;
        const char* raw = de->d_name;
        const bool dots = std::strcmp(raw, ".") == 0 || std::strcmp(raw, "..") == 0;
        if (!dots) {
            const QByteArray path = encodedFolder + raw;
            const QString name = QFile::decodeName(raw);
            Entry e;
            bool take = false;
            if (kind == EntryKind::Files) {
                struct stat st;
                if (MatchesFileTypes(name, m_options.fileTypes) && statFile(path, &st)) {
                    e.size = qint64(st.st_size);
                    e.mtimeSec = qint64(st.st_mtim.tv_sec);
                    e.mtimeNsec = qint64(st.st_mtim.tv_nsec);
                    take = true;
                }
            } else {
                take = isRealDirectory(path);
            }
            if (take) {
                e.name = name;
                e.upper = name.toUpper();
                e.sortKey = e.upper.toUtf8();
                entries.push_back(std::move(e));
            }
        }
        pace();
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(), [](const Entry& x, const Entry& y) {
        if (x.sortKey != y.sortKey)
            return x.sortKey < y.sortKey;
        return QFile::encodeName(x.name) < QFile::encodeName(y.name);
    });
    return entries;
}

std::vector<int> DirComparer::pair(const std::vector<Entry>& master, const std::vector<Entry>& source)
{
    std::vector<int> partner(master.size(), -1);
    std::vector<bool> taken(source.size(), false);
    QHash<QString, int> exact;
    QMultiHash<QString, int> folded;
    for (int j = int(source.size()) - 1; j >= 0; --j) {
        exact.insert(source[size_t(j)].name, j);
        // Inserted last to first so that values() lists them in sorted order.
        folded.insert(source[size_t(j)].upper, j);
    }
    for (size_t i = 0; i < master.size(); ++i) {
        const int j = exact.value(master[i].name, -1);
        if (j >= 0) {
            partner[i] = j;
            taken[size_t(j)] = true;
        }
    }
    for (size_t i = 0; i < master.size(); ++i) {
        if (partner[i] >= 0)
            continue;
        for (auto it = folded.constFind(master[i].upper); it != folded.cend() && it.key() == master[i].upper; ++it) {
            if (!taken[size_t(it.value())]) {
                partner[i] = it.value();
                taken[size_t(it.value())] = true;
                break;
            }
        }
    }
    return partner;
}

void DirComparer::compareFolders(const QString& master, const QString& source)
{
    const QString slash = QStringLiteral("/");

    // Files.
    const std::vector<Entry> masterFiles = list(master, EntryKind::Files);
    const std::vector<Entry> sourceFiles = list(source, EntryKind::Files);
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
            if (!m_options.ignoreDateDifferences)
                r.DateDifferent = qint8(compareTimes(m, s));
            r.SizeDifferent = m.size > s.size ? 1 : (m.size < s.size ? -1 : 0);
            if (m_options.contentCompare)
                r.ContentDifferent = qint8(CompareFileContents(master + m.name, source + s.name, m_error));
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

    // Subfolders.
    const std::vector<Entry> masterDirs = list(master, EntryKind::Subfolders);
    const std::vector<Entry> sourceDirs = list(source, EntryKind::Subfolders);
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
        m_record(r);
        if (j >= 0 && m_options.doSubDirectories)
            compareFolders(r.DirMaster, r.DirSource);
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
