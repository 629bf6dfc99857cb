// Generates a seeded tree of text files for the find-in-files benchmark:
// about the requested number of megabytes in files of 256 KB, 64 files per
// folder, lines of 6 to 14 words without empty lines, LF or CR LF line
// ends per file, and a rare marker word ("quokka", now and then
// capitalised, sometimes twice in a line) that the benchmark looks for.
//
// With "letters" as a fourth argument the lines are random lowercase
// letters and blanks instead (27 bytes, each about as common, so no byte of
// a word is rare), lines of 40 to 120 bytes, with the marker word now and
// then.
//
//   bench_search_gen OUTPUT_DIR SEED MEGABYTES [letters]
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>

namespace {

struct Rng
{
    uint64_t s;
    uint64_t next()
    {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
    unsigned below(unsigned n) { return unsigned(next() % n); }
};

const char* const kWords[] = {
    "lorem",      "ipsum",        "dolor",
    "sit",        "amet",         "consectetur",
    "adipiscing", "elit",         "sed",
    "do",         "eiusmod",      "tempor",
    "incididunt", "ut",           "labore",
    "et",         "dolore",       "magna",
    "aliqua",     "enim",         "ad",
    "minim",      "veniam",       "quis",
    "nostrud",    "exercitation", "ullamco",
    "laboris",    "nisi",         "aliquip",
    "ex",         "ea",           "commodo",
    "consequat",  "duis",         "aute",
    "irure",      "in",           "reprehenderit",
    "voluptate",  "velit",        "esse",
    "cillum",     "fugiat",       "nulla",
    "pariatur",   "excepteur",    "sint",
    "occaecat",   "cupidatat",    "non",
    "proident",   "sunt",         "culpa",
    "qui",        "officia",      "deserunt",
    "mollit",     "anim",         "id",
    "est",        "laborum",      "okka",
    "quo",
};

bool makeDir(const std::string& path)
{
    return ::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && !(argc == 5 && std::strcmp(argv[4], "letters") == 0)) {
        std::fprintf(stderr, "usage: bench_search_gen OUTPUT_DIR SEED MEGABYTES [letters]\n");
        return 2;
    }
    const bool letters = argc == 5;
    const std::string out = argv[1];
    Rng rng{uint64_t(std::strtoull(argv[2], nullptr, 10)) * 2654435761u + 88172645463325252ull};
    const long long total = std::atoll(argv[3]) * 1024LL * 1024LL;
    const size_t fileSize = 256 * 1024;
    if (!makeDir(out))
        return 1;
    const size_t wordCount = sizeof(kWords) / sizeof(kWords[0]);
    long long written = 0;
    for (int n = 0; written < total; ++n) {
        const std::string folder = out + "/d" + std::to_string(n / 64 / 16) + "/e" + std::to_string(n / 64);
        if (n % 64 == 0 && (!makeDir(out + "/d" + std::to_string(n / 64 / 16)) || !makeDir(folder)))
            return 1;
        const std::string path = folder + "/f" + std::to_string(n) + ".txt";
        std::string text;
        text.reserve(fileSize + 256);
        const bool crlf = rng.below(4) == 0;
        while (letters && text.size() < fileSize) {
            const unsigned length = 40 + rng.below(81);
            for (unsigned i = 0; i < length; ++i) {
                const unsigned r = rng.below(27);
                text += r == 26 ? ' ' : char('a' + r);
            }
            const unsigned r = rng.below(2000);
            if (r < 3)
                text += r == 0 ? " Quokka" : " quokka";
            text += crlf ? "\r\n" : "\n";
        }
        while (!letters && text.size() < fileSize) {
            const unsigned words = 6 + rng.below(9);
            for (unsigned w = 0; w < words; ++w) {
                if (w)
                    text += ' ';
                const unsigned r = rng.below(20000);
                if (r < 3)
                    text += r == 0 ? "Quokka" : "quokka";
                else
                    text += kWords[rng.below(unsigned(wordCount))];
            }
            text += crlf ? "\r\n" : "\n";
        }
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0)
            return 1;
        written += (long long)text.size();
    }
    std::printf("%lld bytes\n", written);
    return 0;
}
