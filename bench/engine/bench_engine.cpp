// Runs one comparison with a counting hook and prints the status, the
// number of records, the elapsed time and the peak memory of the process.
//
//   bench_engine <master> <source> [options...]

#include "matchloom/diff/rundiff.h"

#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

struct Counts
{
    long records = 0;
    long changed = 0;
};

void countHunk(void* context, char, long ms, long me, long ss, long se)
{
    auto* c = static_cast<Counts*>(context);
    ++c->records;
    c->changed += (me - ms) + (se - ss);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <master> <source> [options...]\n", argv[0]);
        return 2;
    }
    std::vector<char*> args(argv, argv + argc);
    args.push_back(nullptr);
    Counts counts;
    const auto start = std::chrono::steady_clock::now();
    const int status = matchloom::diff::RunDiff(argc, args.data(), &countHunk, &counts);
    const auto end = std::chrono::steady_clock::now();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("status=%d records=%ld ms=%.1f maxrss_kb=%ld\n", status, counts.records,
                std::chrono::duration<double, std::milli>(end - start).count(), usage.ru_maxrss);
    return status;
}
