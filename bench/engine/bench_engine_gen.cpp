// Seeded generator of input pairs for the line comparison benchmark.
//
//   bench_engine_gen <folder> [seed] [megabytes]
//
// Writes into <folder>:
//   scattered.{m,s}  <megabytes> of text, 1% of lines changed, spread evenly
//   clustered.{m,s}  the same amount of change in 10 clusters
//   repeats.{m,s}    1,000,000 lines of mostly "}", blank and brace lines
//   identical.{m,s}  two identical files of <megabytes>
//   different.{m,s}  two unrelated files of <megabytes>/5

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// Builds five pairs of text files from one seed. main opens a pair of Writer objects for each data
// set, draws lines from a TextSource and sends them to one or both files. TextSource holds the
// random engine, and some callers also use it to choose edits, so the order of draws is part of
// the output: an added or moved draw changes everything after it. Each pair sits in its own scope,
// whose end flushes and closes both files.
class Writer
{
public:
    explicit Writer(const std::string& path)
        : m_file(std::fopen(path.c_str(), "wb"))
    {
        if (!m_file) {
            std::perror(path.c_str());
            std::exit(2);
        }
        // The buffer must be set before the first write to the stream; 1 << 20 makes it 1 MiB.
        std::setvbuf(m_file, nullptr, _IOFBF, 1 << 20);
    }
    ~Writer() { std::fclose(m_file); }
    void line(const std::string& text)
    {
        std::fwrite(text.data(), 1, text.size(), m_file);
        std::fputc('\n', m_file);
        // Counts the newline too, so the size loops measure file bytes and a blank line still
        // counts as 1.
        m_bytes += text.size() + 1;
    }
    std::uint64_t bytes() const { return m_bytes; }

private:
    std::FILE* m_file;
    std::uint64_t m_bytes = 0;
};

class TextSource
{
public:
    // Builds a vocabulary of 8000 random words up front. The standard fixes mt19937's sequence but
    // not the distributions' algorithms, so one seed may give different files with another
    // standard library.
    explicit TextSource(std::uint32_t seed)
        : m_rng(seed)
    {
        std::uniform_int_distribution<int> len(2, 10);
        std::uniform_int_distribution<int> letter('a', 'z');
        for (int i = 0; i < 8000; ++i) {
            std::string w;
            for (int k = len(m_rng); k > 0; --k)
                w += char(letter(m_rng));
            m_words.push_back(w);
        }
    }
    // A line of prose or code-like text, 20 to 100 characters.
    std::string line()
    {
        std::uniform_int_distribution<std::size_t> pick(0, m_words.size() - 1);
        std::uniform_int_distribution<int> count(3, 12);
        std::uniform_int_distribution<int> indent(0, 3);
        // Indents by 0, 4, 8 or 12 spaces.
        std::string s(std::size_t(indent(m_rng)) * 4, ' ');
        for (int k = count(m_rng); k > 0; --k) {
            s += m_words[pick(m_rng)];
            s += ' ';
        }
        // Turns the last word's trailing space into a semicolon; count is at least 3, so the
        // string is never empty here.
        s.back() = ';';
        return s;
    }
    // Hands out the engine itself, not a copy, so outside draws advance the text sequence.
    std::mt19937& rng() { return m_rng; }

private:
    std::mt19937 m_rng;
    std::vector<std::string> m_words;
};

// Master and source share every line except the edited ones; isEdited
// decides per line index, and an edit replaces, deletes or inserts.
template<typename IsEdited>
void writeEditedPair(const std::string& base, TextSource& text, std::uint64_t bytes, IsEdited isEdited)
{
    Writer m(base + ".m");
    Writer s(base + ".s");
    std::uniform_int_distribution<int> kind(0, 2);
    // Only the master's size ends the loop. Every branch writes one line to it, so i is also the
    // master's line index, while the source may end up shorter or longer.
    for (std::uint64_t i = 0; m.bytes() < bytes; ++i) {
        const std::string line = text.line();
        if (!isEdited(i)) {
            m.line(line);
            s.line(line);
            continue;
        }
        switch (kind(text.rng())) {
        case 0:
            m.line(line);
            s.line(line + " x");
            break;
        case 1: m.line(line); break;
        default:
            m.line(line);
            // The new line goes in before the shared one, leaving the shared line as a match after
            // the insertion.
            s.line(text.line());
            s.line(line);
            break;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder> [seed] [megabytes]\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const std::uint32_t seed = argc > 2 ? std::uint32_t(std::strtoul(argv[2], nullptr, 10)) : 1;
    const std::uint64_t mb = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 100;
    // Megabytes here are 1 << 20 bytes, so the default 100 gives 104,857,600.
    const std::uint64_t bytes = mb << 20;

    {
        TextSource text(seed);
        // A separate engine decides which lines are edited, so those decisions take no draws from
        // the text.
        std::mt19937 pick(seed + 1);
        std::bernoulli_distribution edited(0.01);
        writeEditedPair(dir + "/scattered", text, bytes, [&](std::uint64_t) { return edited(pick); });
    }
    {
        // About 60 bytes a line: ten clusters, each holding a tenth of 1%.
        TextSource text(seed + 2);
        const std::uint64_t lines = bytes / 60;
        const std::uint64_t clusterLength = lines / 1000;
        const std::uint64_t spacing = lines / 10;
        writeEditedPair(dir + "/clustered", text, bytes, [&](std::uint64_t i) {
            return i % spacing >= spacing / 2 && i % spacing < spacing / 2 + clusterLength;
        });
    }
    {
        TextSource text(seed + 3);
        static const char* const common[] = {
            "}", "", "{", "    }", "        }", "    {", "};", "        return;", "    else", "#endif"};
        std::mt19937& rng = text.rng();
        // The upper bound must stay the last index of common, which has ten entries.
        std::uniform_int_distribution<int> which(0, 9);
        std::bernoulli_distribution rare(0.05);
        std::bernoulli_distribution edited(0.01);
        std::uniform_int_distribution<int> kind(0, 2);
        Writer m(dir + "/repeats.m");
        Writer s(dir + "/repeats.s");
        for (int i = 0; i < 1000000; ++i) {
            const std::string line = rare(rng) ? text.line() : std::string(common[which(rng)]);
            if (!edited(rng)) {
                m.line(line);
                s.line(line);
                continue;
            }
            switch (kind(rng)) {
            case 0:
                m.line(line);
                // The replacement may happen to equal the old line, in which case the edit leaves
                // no difference.
                s.line(common[which(rng)]);
                break;
            case 1: m.line(line); break;
            default:
                m.line(line);
                s.line(common[which(rng)]);
                s.line(line);
                break;
            }
        }
    }
    {
        TextSource text(seed + 4);
        Writer m(dir + "/identical.m");
        Writer s(dir + "/identical.s");
        while (m.bytes() < bytes) {
            const std::string line = text.line();
            m.line(line);
            s.line(line);
        }
    }
    {
        TextSource a(seed + 5);
        TextSource b(seed + 6);
        Writer m(dir + "/different.m");
        Writer s(dir + "/different.s");
        // Each file is filled to its own size, so the two line counts can differ.
        while (m.bytes() < bytes / 5)
            m.line(a.line());
        while (s.bytes() < bytes / 5)
            s.line(b.line());
    }
    return 0;
}
