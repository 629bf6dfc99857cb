/*
 * Turns a pair of paths into one comparison status, working down from folders to open files.
 * ComparePaths looks at both paths first, then settles the result from their types and sizes,
 * hands two folders to DiffFolderPair, or opens both files and passes them to DiffFilePair.
 * DiffFolderPair sorts and merges the two name lists and calls ComparePaths again one level
 * deeper, where folder pairs are not entered, so the recursion ends there. Of the results in a
 * folder the highest is kept, which puts trouble (2) above different (1) and different above same
 * (0).
 */
#include "matchloom/diff/comparepaths.h"

#include "matchloom/diff/difffile.h"
#include "matchloom/diff/diffsearch.h"
#include "matchloom/diff/diffsettings.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace matchloom::diff {

namespace {

struct PathStatus
{
    bool ok = false;
    bool isFolder = false;
    bool isRegular = false;
    long long size = 0;
};

// stat follows symbolic links, so a link is judged by its target. A missing path or a dangling
// link leaves ok and both type flags false.
PathStatus statusOf(const std::string& path)
{
    PathStatus s;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return s;
    s.ok = true;
    s.isFolder = S_ISDIR(st.st_mode);
    s.isRegular = S_ISREG(st.st_mode);
    s.size = static_cast<long long>(st.st_size);
    return s;
}

// "a/b.txt" gives "b.txt", a path without a slash is returned whole, and one that ends in a slash
// gives an empty name.
std::string lastComponent(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Closes on every path out of the comparison.
class OpenFile
{
public:
    // O_NONBLOCK keeps the open from waiting if a FIFO has taken the file's place, and O_NOCTTY
    // keeps a terminal from becoming the controlling one.
    explicit OpenFile(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK))
    {}
    ~OpenFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int fd() const { return m_fd; }
    // False when the close failed.
    bool close()
    {
        const int fd = m_fd;
        // The descriptor is forgotten before it is closed, so the destructor cannot close the same
        // number twice; by then it might belong to another file.
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

} // namespace

// A backslash at the end counts as a separator too, so no slash is added after it.
std::string FolderFilePath(const std::string& folder, const std::string& name)
{
    if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
        return folder + name;
    return folder + '/' + name;
}

bool ListFolder(const std::string& path, std::vector<std::string>& names)
{
    names.clear();
    if (path.empty())
        return false;
    const PathStatus status = statusOf(path);
    if (!status.ok || !status.isFolder)
        return false;
    DIR* dir = ::opendir(path.c_str());
    if (!dir)
        return false;
    // Every entry is kept: a cap on the number of names would leave files
    // of large folders uncompared without a word.
    while (const dirent* entry = ::readdir(dir)) {
        // This also drops "." and "..", which readdir reports among the entries.
        if (entry->d_name[0] == '.')
            continue;
        names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return true;
}

int DiffFolderPair(const std::string& folder0, const std::string& folder1, int depth, const DiffSettings& settings)
{
    std::vector<std::string> names[2];
    const bool listed0 = ListFolder(folder0, names[0]);
    const bool listed1 = ListFolder(folder1, names[1]);
    if (!listed0 || !listed1)
        return 2;
    // std::string compares as unsigned bytes: upper case before lower case.
    std::sort(names[0].begin(), names[0].end());
    std::sort(names[1].begin(), names[1].end());

    int status = 0;
    std::size_t i = 0;
    std::size_t j = 0;
    // Merge of two sorted lists: equal names advance both sides, a smaller name only its own.
    // Names a, c against b, c give a alone, b alone, then the pair c. The comparison must agree
    // with the sort above, or pairs would be missed.
    while (i < names[0].size() || j < names[1].size()) {
        int order;
        if (i == names[0].size())
            order = 1;
        else if (j == names[1].size())
            order = -1;
        else
            order = names[0][i].compare(names[1][j]);
        int one;
        if (order == 0) {
            one = ComparePaths(&folder0, &names[0][i], &folder1, &names[1][j], depth + 1, settings);
            ++i;
            ++j;
        } else if (order < 0) {
            // The null name makes ComparePaths answer 1 without looking at the disk.
            one = ComparePaths(&folder0, &names[0][i], &folder1, nullptr, depth + 1, settings);
            ++i;
        } else {
            one = ComparePaths(&folder0, nullptr, &folder1, &names[1][j], depth + 1, settings);
            ++j;
        }
        // Trouble with one pair does not end the walk; results 1, 2 and 0 give 2 after all three
        // were compared.
        status = std::max(status, one);
    }
    return status;
}

int ComparePaths(const std::string* folder0, const std::string* name0, const std::string* folder1,
                 const std::string* name1, int depth, const DiffSettings& settings)
{
    if (!name0 || !name1)
        return 1;
    std::string path[2] = {folder0 ? FolderFilePath(*folder0, *name0) : *name0,
                           folder1 ? FolderFilePath(*folder1, *name1) : *name1};
    PathStatus status[2];
    status[0] = statusOf(path[0]);
    status[1] = path[1] == path[0] ? status[0] : statusOf(path[1]);
    if (!status[0].ok || !status[1].ok)
        return 2;

    // A file named against a folder is compared with the file of the same name inside it:
    // "x/a.txt" against "y" becomes "x/a.txt" against "y/a.txt".
    if (depth == 0 && status[0].isFolder != status[1].isFolder) {
        const int dirSide = status[0].isFolder ? 0 : 1;
        path[dirSide] = FolderFilePath(path[dirSide], lastComponent(path[1 - dirSide]));
        status[dirSide] = statusOf(path[dirSide]);
        if (!status[dirSide].ok)
            return 2;
    }

    // Two subfolders met during a walk count as the same without being opened.
    if (status[0].isFolder && status[1].isFolder)
        return depth == 0 ? DiffFolderPair(path[0], path[1], depth, settings) : 0;
    if (status[0].isFolder != status[1].isFolder)
        return 1;
    // During a walk a device or FIFO counts as a difference; named directly, it is trouble, as the
    // next test shows.
    if (depth > 0 && (!status[0].isRegular || !status[1].isRegular))
        return 1;
    // Only regular files are ever opened: a FIFO or device named on the
    // command line could block the run for ever.
    if (!status[0].isRegular || !status[1].isRegular)
        return 2;
    // Different sizes prove different bytes, so a status-only run can answer without opening the
    // files. That fails once something may be ignored: "a b" and "ab" differ in size but can be
    // equal without their spaces.
    if (settings.brief && !settings.someIgnorable && status[0].isRegular && status[1].isRegular
        && status[0].size != status[1].size)
        return 1;

    OpenFile open0(path[0]);
    OpenFile open1(path[1]);
    if (open0.fd() < 0 || open1.fd() < 0)
        return 2;

    DiffFile files[2];
    const int fds[2] = {open0.fd(), open1.fd()};
    for (int f = 0; f < 2; ++f) {
        files[f].fd = fds[f];
        files[f].path = path[f];
        // The size that sizes the buffer is the open file's own.
        // Opened without blocking and checked again, in case the path was
        // replaced by something else since it was looked at.
        struct stat st;
        if (::fstat(fds[f], &st) != 0 || !S_ISREG(st.st_mode))
            return 2;
        files[f].isRegular = true;
        files[f].sizeOnDisk = static_cast<long long>(st.st_size);
    }
    int result = DiffFilePair(files, settings);
    // Both closes run before either result is tested, so a failure of the first does not skip the
    // second. A failed close turns the result into trouble.
    const bool closed0 = open0.close();
    const bool closed1 = open1.close();
    if (!closed0 || !closed1)
        result = 2;
    return result;
}

} // namespace matchloom::diff
