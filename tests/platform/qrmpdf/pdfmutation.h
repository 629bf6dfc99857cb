// Test helper: damages a PDF the way the fuzz drivers do (bytes changed,
// cut, repeated or removed, numbers made absurd, stray tokens), from a
// seeded generator so that a failure repeats.
#pragma once

#include <QByteArray>

#include <random>

namespace pdftest {

inline QByteArray mutate(QByteArray data, std::mt19937& rng)
{
    std::uniform_int_distribution<int> kind(0, 5);
    const int steps = 1 + static_cast<int>(rng() % 6);
    for (int s = 0; s < steps && !data.isEmpty(); ++s) {
        const qsizetype at = static_cast<qsizetype>(rng() % static_cast<unsigned>(data.size()));
        switch (kind(rng)) {
        case 0: data[at] = static_cast<char>(rng()); break;
        case 1: data.truncate(at); break;
        case 2:
            data.insert(at, data.mid(static_cast<qsizetype>(rng() % static_cast<unsigned>(data.size())), 64));
            break;
        case 3: {
            // A number made huge, negative or nonsense.
            static const char* numbers[] = {"-1", "99999999999", "0", "1e308", "-2147483648", "NaN", "4294967296"};
            if (data[at] >= '0' && data[at] <= '9')
                data.replace(at, 1, numbers[rng() % 7]);
            break;
        }
        case 4: data.remove(at, static_cast<qsizetype>(rng() % 32)); break;
        default: {
            static const char* tokens[] = {"obj", "endobj", "stream", "<<", ">>", "[",  "]", "(",
                                           ")",   "/Kids",  "/Count", "Tj", "Tf", "Tm", "R"};
            data.insert(at, tokens[rng() % 15]);
        }
        }
    }
    return data;
}

} // namespace pdftest
