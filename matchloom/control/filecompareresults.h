// The difference records of the last file comparison and the counters kept
// beside them. A worker appends while the host may read, so every access
// goes through one lock and readers see only whole records.
#pragma once

#include <mutex>
#include <vector>

namespace matchloom {

struct FileCompareResult
{
    int ChangeType = 0; // character code: 'a', 'c' or 'd'
    int MasterStart = 0;
    int MasterEnd = 0;
    int SourceStart = 0;
    int SourceEnd = 0;
};

struct FileCompareCounters
{
    int changes = 0;
    int additions = 0;
    int deletions = 0;
};

class FileCompareResultList
{
public:
    // Empties the records and zeroes the counters.
    void clear();
    // Appends under the next index and counts the change type.
    void append(const FileCompareResult& record);
    int count() const;
    bool get(int index, FileCompareResult* record) const;
    std::vector<FileCompareResult> snapshot() const;
    FileCompareCounters counters() const;

private:
    mutable std::mutex m_lock;
    std::vector<FileCompareResult> m_records;
    FileCompareCounters m_counters;
};

} // namespace matchloom
