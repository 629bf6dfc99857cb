// Findings of a folder comparison and their tab-separated file.
#include "matchloom/control/dircompareresults.h"

#include "platform/core/textfile.h"

namespace matchloom {

// Keeps comparison findings in a table that one thread can fill while others read it. Each access
// to the records takes the same lock, and readers get copies, so nothing they hold changes under
// them. A count can be out of date by the next call. The tab text is built from a vector passed in
// and takes no lock, so a snapshot can be formatted while appending goes on.
void DirCompareResultList::clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_records.clear();
}

void DirCompareResultList::append(const DirCompareResult& record)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_records.push_back(record);
}

int DirCompareResultList::count() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return int(m_records.size());
}

bool DirCompareResultList::get(int index, DirCompareResult* record) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Checked under the same lock as the copy: if clear() runs after a caller's count(), this
    // answers false and leaves *record untouched.
    if (index < 0 || index >= int(m_records.size()))
        return false;
    *record = m_records[size_t(index)];
    return true;
}

std::vector<DirCompareResult> DirCompareResultList::snapshot() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return std::vector<DirCompareResult>(m_records.begin(), m_records.end());
}

QByteArray DirCompareResultList::tabFileBytes(const std::vector<DirCompareResult>& records)
{
    // The columns after the record number follow the out-values of
    // DirCompareResultsGet, not the order of the flags in the record.
    QByteArray out("Record\tFileName\tDirMaster\tDirSource\tIsFile\tOnlyInSource\tOnlyInMaster\t"
                   "SizeDifferent\tDateDifferent\tContentDifferent\r\n");
    int number = 0;
    for (const DirCompareResult& r : records) {
        // Numbered from 0 by position, so for a snapshot() the number equals the index get() takes
        // while the table is not cleared.
        out += QByteArray::number(number++);
        out += '\t';
        out += platform::textfile::tabField(r.FileName).toUtf8();
        out += '\t';
        out += platform::textfile::tabField(r.DirMaster).toUtf8();
        out += '\t';
        out += platform::textfile::tabField(r.DirSource).toUtf8();
        for (int flag : {int(r.IsFile), int(r.OnlyInSource), int(r.OnlyInMaster), int(r.SizeDifferent),
                         int(r.DateDifferent), int(r.ContentDifferent)}) {
            out += '\t';
            out += QByteArray::number(flag);
        }
        out += "\r\n";
    }
    return out;
}

} // namespace matchloom
