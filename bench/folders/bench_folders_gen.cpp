// Seeded generator of two folder trees for the folder comparison benchmark.
//
//   bench_folders_gen <folder> [seed] [files]
//
// Writes <folder>/master and <folder>/source: <files> files (default 50,000)
// in folders of 200, each 100 to 4,000 bytes. The source tree is a copy
// with 300 files changed in one byte (same size), 200 files grown, 100
// files only in the master tree and 100 only in the source tree. Every file
// gets the same last-write time, so only sizes, contents and presence
// differ.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

void makeFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
        std::perror(path.c_str());
        std::exit(2);
    }
}

void writeFile(const std::string& path, const std::string& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
        std::perror(path.c_str());
        std::exit(2);
    }
    const struct timespec times[2] = {{1600000000, 0}, {1600000000, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_folders_gen <folder> [seed] [files]\n");
        return 2;
    }
    const std::string root = argv[1];
    const unsigned seed = argc > 2 ? unsigned(std::strtoul(argv[2], nullptr, 10)) : 1u;
    const int files = argc > 3 ? std::atoi(argv[3]) : 50000;
    std::mt19937 rng(seed);
    const std::string master = root + "/master";
    const std::string source = root + "/source";
    makeFolder(root);
    makeFolder(master);
    makeFolder(source);

    enum Kind { Same, Changed, Grown, OnlyMaster, OnlySource };
    std::vector<Kind> kinds(static_cast<size_t>(files), Same);
    std::vector<int> order(static_cast<size_t>(files));
    for (int i = 0; i < files; ++i)
        order[size_t(i)] = i;
    std::shuffle(order.begin(), order.end(), rng);
    size_t next = 0;
    auto assign = [&](Kind k, int count) {
        for (int i = 0; i < count && next < order.size(); ++i)
            kinds[size_t(order[next++])] = k;
    };
    assign(Changed, 300);
    assign(Grown, 200);
    assign(OnlyMaster, 100);
    assign(OnlySource, 100);

    std::uniform_int_distribution<int> size(100, 4000);
    std::uniform_int_distribution<int> letter('a', 'z');
    for (int i = 0; i < files; ++i) {
        char folder[32];
        char name[32];
        std::snprintf(folder, sizeof folder, "/d%03d", i / 200);
        std::snprintf(name, sizeof name, "/f%05d.txt", i);
        if (i % 200 == 0) {
            makeFolder(master + folder);
            makeFolder(source + folder);
        }
        std::string bytes(size_t(size(rng)), ' ');
        for (char& c : bytes)
            c = char(letter(rng));
        const Kind k = kinds[size_t(i)];
        if (k != OnlySource)
            writeFile(master + folder + name, bytes);
        if (k == OnlyMaster)
            continue;
        if (k == Changed)
            bytes[bytes.size() / 2] = bytes[bytes.size() / 2] == 'x' ? 'y' : 'x';
        if (k == Grown)
            bytes += "grown\n";
        writeFile(source + folder + name, bytes);
    }
    return 0;
}
