// Difference records of a file comparison.
#include "matchloom/control/filecompareresults.h"

namespace matchloom {

// Records and counters are emptied under one hold of the lock, so no append can land between the
// two steps and leave them out of step.
void FileCompareResultList::clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_records.clear();
    m_counters = FileCompareCounters();
}

void FileCompareResultList::append(const FileCompareResult& record)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_records.push_back(record);
    // A record with another code, such as the default 0, is stored but counted nowhere, so the
    // three counters can add up to less than count().
    switch (record.ChangeType) {
    case 'c': ++m_counters.changes; break;
    case 'a': ++m_counters.additions; break;
    case 'd': ++m_counters.deletions; break;
    default: break;
    }
}

int FileCompareResultList::count() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return int(m_records.size());
}

bool FileCompareResultList::get(int index, FileCompareResult* record) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // An index out of range leaves *record untouched. A loop up to an earlier count() must still
    // check the result, as clear() may run between the calls.
    if (index < 0 || index >= int(m_records.size()))
        return false;
    *record = m_records[size_t(index)];
    return true;
}

// The copy is made under one lock, so it shows the list at a single moment, which a loop over
// get() cannot promise while a worker appends.
std::vector<FileCompareResult> FileCompareResultList::snapshot() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_records;
}

FileCompareCounters FileCompareResultList::counters() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_counters;
}

} // namespace matchloom
