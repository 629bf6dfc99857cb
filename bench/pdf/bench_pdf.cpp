// PDF text extraction benchmark: the qrmpdf library against pdftotext
// (poppler-utils) on documents LibreOffice makes from generated text, 100
// and 300 pages, each tool run in a child process so that its wall time
// and its peak memory (maximum resident set) are measured the same way.
//
//   bench_pdf [--runs N] [--keep DIR]
// Prints one line per document and tool, the run with the median wall
// time of N runs (default 5), and the ratios of the two tools' times. CPU
// time is the steadier figure on a busy machine.
#include "platform/qrmpdf/qrmpdf.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Sample
{
    double seconds = 0;    // wall time
    double cpuSeconds = 0; // user and system time of the child
    long maxRssKb = 0;
};

// Runs argv in a child; wall time and the child's peak memory.
Sample measure(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage
    {};
    wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench_pdf: %s failed\n", args[0].c_str());
        std::exit(1);
    }
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                       + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return {std::chrono::duration<double>(end - start).count(), cpu, usage.ru_maxrss};
}

Sample median(std::vector<Sample> runs)
{
    std::sort(runs.begin(), runs.end(), [](const Sample& a, const Sample& b) { return a.seconds < b.seconds; });
    return runs[runs.size() / 2];
}

// Generated prose, about 45 lines of 12 words a page as LibreOffice sets it.
void writeText(const std::string& path, int pages)
{
    static const char* words[] = {"comparison", "document", "kestrane", "paragraph", "window",   "report",   "engine",
                                  "change",     "insert",   "delete",   "version",   "original", "modified", "line",
                                  "word",       "page",     "the",      "of",        "and",      "a"};
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f)
        std::exit(1);
    unsigned seed = 1;
    for (int para = 0; para < pages * 6 + pages / 8; ++para) {
        for (int w = 0; w < 100; ++w) {
            seed = seed * 1103515245u + 12345u;
            std::fprintf(f, w ? " %s" : "%s", words[(seed >> 16) % 20]);
        }
        std::fputs("\n\n", f);
    }
    std::fclose(f);
}

int extract(const char* in, const char* out)
{
    int32_t h = 0;
    if (OpenPDF(in, -1, "", "", &h) != 0)
        return 1;
    const int ok = ConvertPDFToTextFile(0, 0, &h, out);
    ClosePDF(&h);
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--extract") == 0)
        return extract(argv[2], argv[3]);

    int runs = 5;
    std::string dir;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--keep") == 0 && i + 1 < argc)
            dir = argv[++i];
    }
    if (dir.empty()) {
        char tmpl[] = "/tmp/bench_pdf.XXXXXX";
        if (!mkdtemp(tmpl))
            return 1;
        dir = tmpl;
    }
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return 1;
    self[n] = '\0';

    for (int pages : {100, 300}) {
        const std::string base = dir + "/doc" + std::to_string(pages);
        const std::string pdf = base + ".pdf";
        if (access(pdf.c_str(), R_OK) != 0) {
            writeText(base + ".txt", pages);
            measure({"soffice", "-env:UserInstallation=file://" + dir + "/profile", "--headless", "--norestore",
                     "--convert-to", "pdf", "--outdir", dir, base + ".txt"});
        }
        int32_t h = 0;
        OpenPDF(pdf.c_str(), -1, "", "", &h);
        const int pageCount = GetNumPages(&h);
        ClosePDF(&h);

        std::vector<Sample> ours, theirs;
        for (int r = 0; r < runs; ++r) {
            ours.push_back(measure({self, "--extract", pdf, base + ".qrm.txt"}));
            theirs.push_back(measure({"pdftotext", pdf, base + ".ptt.txt"}));
        }
        const Sample a = median(ours);
        const Sample b = median(theirs);
        std::printf("%3d pages  qrmpdf    wall %6.3f s  cpu %6.3f s  %7ld KB\n", pageCount, a.seconds, a.cpuSeconds,
                    a.maxRssKb);
        std::printf("%3d pages  pdftotext wall %6.3f s  cpu %6.3f s  %7ld KB\n", pageCount, b.seconds, b.cpuSeconds,
                    b.maxRssKb);
        std::printf("%3d pages  ratio     wall %6.2f    cpu %6.2f\n", pageCount, a.seconds / b.seconds,
                    a.cpuSeconds / b.cpuSeconds);
    }
    return 0;
}
