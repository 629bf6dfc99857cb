// Writes a seeded, reproducible CSV file of a given size for the Fieldsmith
// benchmark: mixed plain and quoted fields (quoted ones hold commas), runs of
// trailing commas, blank and comma-only lines, LF line ends.
//
// Usage: fieldsmith_gencsv <output> <megabytes> [seed]
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <output> <megabytes> [seed]\n", argv[0]);
        return 2;
    }
    const unsigned long long target = std::strtoull(argv[2], nullptr, 10) * 1000 * 1000;
    std::mt19937_64 random(argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 20261216);
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789 ";
    std::string line;
    unsigned long long written = 0;
    while (written < target) {
        line.clear();
        const unsigned kind = random() % 100;
        if (kind < 2) {
            line = kind == 0 ? "" : ", ,,";
        } else {
            const int fields = 4 + static_cast<int>(random() % 16);
            for (int f = 0; f < fields; ++f) {
                if (f > 0)
                    line += ',';
                const unsigned shape = random() % 10;
                const int length = static_cast<int>(random() % 12);
                if (shape == 0) {
                    line += '"';
                    for (int i = 0; i < length; ++i)
                        line += i == length / 2 ? ',' : letters[random() % 36];
                    line += '"';
                } else if (shape == 1) {
                    line += "  ";
                    line += std::to_string(random() % 100000);
                } else {
                    for (int i = 0; i < length; ++i)
                        line += letters[random() % (sizeof letters - 1)];
                }
            }
            if (random() % 5 == 0)
                line += ",,";
        }
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), out);
        written += line.size();
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
