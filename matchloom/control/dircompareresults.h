// The findings of a folder comparison. The compare-folders windows read
// them while the worker still appends, so the table is locked and a record
// is counted only once it is whole. Also writes the table as the engine's
// tab-separated file.
#pragma once

#include <QString>

#include <deque>
#include <mutex>
#include <vector>

namespace matchloom {

struct DirCompareResult
{
    // Flags as signed values: -1, 0, 1 (ContentDifferent also 2).
    qint8 IsFile = 0;
    qint8 OnlyInMaster = 0;
    qint8 OnlyInSource = 0;
    qint8 DateDifferent = 0;
    qint8 SizeDifferent = 0;
    qint8 ContentDifferent = 0;
    QString DirSource;
    QString DirMaster;
    QString FileName;
};

class DirCompareResultList
{
public:
    void clear();
    void append(const DirCompareResult& record);
    int count() const;
    bool get(int index, DirCompareResult* record) const;
    std::vector<DirCompareResult> snapshot() const;

    // The tab file's bytes for the given records: the header line, then one
    // line per record, every line ended by CR LF, text in UTF-8; a tab, CR
    // or LF inside a name or folder is written as "?".
    static QByteArray tabFileBytes(const std::vector<DirCompareResult>& records);

private:
    mutable std::mutex m_lock;
    // A deque: appending never moves the records already stored, so the
    // worker's append stays short however long the table grows.
    std::deque<DirCompareResult> m_records;
};

} // namespace matchloom
