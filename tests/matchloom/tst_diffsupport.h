/*
 * Runs the line comparison in-process for tests. Workspace writes the input texts to a temporary
 * folder, runDiff builds a program-style argument vector for RunDiff, and collect turns its
 * callbacks into the records of an Outcome. Records also have a compact text form that can be
 * parsed and printed, so an expected list fits on one line. The folder goes when its Workspace
 * does, so that object must outlive the runs that use its paths.
 */
#pragma once
// Runs the line comparison on texts written to a private temporary folder
// and collects its records.

#include "matchloom/diff/rundiff.h"

#include <QTemporaryDir>

#include <fstream>
#include <string>
#include <vector>

namespace difftest {

struct Record
{
    char type;
    long masterStart, masterEnd, sourceStart, sourceEnd;
    bool operator==(const Record&) const = default;
};

struct Outcome
{
    int status = -1;
    std::vector<Record> records;
};

inline void collect(void* context, char type, long ms, long me, long ss, long se)
{
    static_cast<std::vector<Record>*>(context)->push_back(Record{type, ms, me, ss, se});
}

// "c5,5,5,5 d1,1,0,0" -> records.
inline std::vector<Record> parseRecords(const std::string& text)
{
    std::vector<Record> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == ' ') {
            ++pos;
            continue;
        }
        Record r{};
        r.type = text[pos++];
        long* fields[] = {&r.masterStart, &r.masterEnd, &r.sourceStart, &r.sourceEnd};
        for (long* f : fields) {
            // stol reports the characters it took: "12,5" gives 12 and used 2, then the comma is
            // skipped. A field without a number throws.
            std::size_t used = 0;
            *f = std::stol(text.substr(pos), &used);
            pos += used;
            if (pos < text.size() && text[pos] == ',')
                ++pos;
        }
        out.push_back(r);
    }
    return out;
}

inline std::string formatRecords(const std::vector<Record>& records)
{
    std::string out;
    for (const Record& r : records) {
        if (!out.empty())
            out += ' ';
        out += r.type;
        out += std::to_string(r.masterStart) + ',' + std::to_string(r.masterEnd) + ',' + std::to_string(r.sourceStart)
               + ',' + std::to_string(r.sourceEnd);
    }
    return out;
}

class Workspace
{
public:
    bool isValid() const { return m_dir.isValid(); }

    std::string path(const std::string& name) const { return m_dir.path().toStdString() + '/' + name; }

    std::string write(const std::string& name, const std::string& bytes) const
    {
        const std::string p = path(name);
        // The stream closes on return, so the bytes are written out before the caller passes the
        // path on.
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        return p;
    }

private:
    QTemporaryDir m_dir;
};

// argv[0] is the program name; the vector is copied because the parse may
// reorder it.
inline Outcome runDiff(const std::vector<std::string>& args)
{
    std::vector<std::string> copy = args;
    copy.insert(copy.begin(), "Matchloom");
    // These pointers lead into the strings of copy, which must not grow or shrink from here on.
    std::vector<char*> argv;
    for (std::string& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    Outcome o;
    o.status = matchloom::diff::RunDiff(int(copy.size()), argv.data(), &collect, &o.records);
    return o;
}

} // namespace difftest
